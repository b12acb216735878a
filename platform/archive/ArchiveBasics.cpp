/*
 * Holds small shared pieces of the archive layer: the error type, the mapping from field kinds to
 * type numbers, a scope guard for transactions, and two helpers that run one statement with
 * positional values. The guard and the connection share a counter, guards, by which the connection
 * knows that a scoped save is under way. A guard that goes out of scope without a successful
 * commit() rolls its work back.
 */
#include "platform/archive/Archive.h"
#include "platform/archive/ConnectionImpl.h"

#include <algorithm>

namespace archive {

ArchiveError::ArchiveError(const QString& message, const QString& statement)
    : std::runtime_error((statement.isEmpty() ? message : message + QStringLiteral("\n") + statement).toStdString()),
      message_(message),
      statement_(statement) {}

int adoTypeCode(FieldKind kind) {
  switch (kind) {
    case FieldKind::AutoInc: return 3;
    case FieldKind::Byte: return 17;
    case FieldKind::SmallInt: return 2;
    case FieldKind::Integer: return 3;
    case FieldKind::Single: return 4;
    case FieldKind::Float: return 5;
    case FieldKind::Currency: return 6;
    case FieldKind::Boolean: return 11;
    case FieldKind::DateTime: return 7;
    case FieldKind::String: return 202;
    case FieldKind::Memo: return 203;
    case FieldKind::Blob: return 205;
    case FieldKind::Unknown: break;
  }
  return 12;  // adVariant
}

bool isNumericKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::AutoInc:
    case FieldKind::Byte:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Single:
    case FieldKind::Float:
    case FieldKind::Currency:
      return true;
    default:
      return false;
  }
}

TransactionGuard::TransactionGuard(Connection& connection) : connection_(connection) {
  connection_.beginTransaction();
  // Counted after the begin: if that throws, the destructor does not run and nothing would take
  // the count back.
  ++connection_.impl()->guards;
}

TransactionGuard::~TransactionGuard() {
  if (!done_) {
    Connection::Impl& ci = *connection_.impl();
    // Connection::close() sets the counter to zero even with a guard alive, so the decrement stops
    // there.
    ci.guards = std::max(0, ci.guards - 1);
    try {
      connection_.rollback();
    } catch (...) {
      // A destructor must not throw; the failed work is already reported.
    }
  }
}

void TransactionGuard::commit() {
  // If this throws, done_ stays false and the destructor rolls back.
  connection_.commit();
  done_ = true;
  Connection::Impl& ci = *connection_.impl();
  ci.guards = std::max(0, ci.guards - 1);
}

int Execute(Connection& connection, const QString& accessSql, const QVariantList& values) {
  Command command(connection);
  command.setCommandText(accessSql);
  for (const QVariant& v : values) command.addParameter(v);
  return command.execute();
}

QVariant FirstValue(Connection& connection, const QString& accessSql, const QVariantList& values) {
  Query q(&connection);
  q.setSql(accessSql);
  for (const QVariant& v : values) q.addParameter(v);
  q.open();
  // No row gives an invalid QVariant instead of an error.
  return q.isEmpty() ? QVariant() : q.field(0).value();
}

}  // namespace archive
