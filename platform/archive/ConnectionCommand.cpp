#include "platform/archive/ConnectionImpl.h"

namespace archive {

void bindParameters(sqlite3_stmt* stmt, const QVariantList& values, const QString& statement,
                    std::vector<QByteArray>* keep) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != values.size())
    throw ArchiveError(QStringLiteral("L'istruzione vuole %1 parametri e ne ha %2.").arg(expected).arg(values.size()),
                       statement);
  for (int i = 0; i < expected; ++i) bindVariant(stmt, i + 1, values[i], keep);
}

struct Command::Prepared {
  Connection::Impl* connection = nullptr;
  quint64 generation = 0;
  sqlite3_stmt* stmt = nullptr;  // null for a text that does nothing (blank, SELECT @@IDENTITY)
  bool insert = false;
  bool dml = false;
  std::vector<QByteArray> texts;  // the bound texts while the statement runs
};

Command::Command(Connection& connection) : connection_(connection) {}

void Command::setCommandText(const QString& accessSql) {
  text_ = accessSql;
  prepared_.reset();
}

QString Command::commandText() const { return text_; }
void Command::addParameter(const QVariant& value) { parameters_.append(value); }
void Command::clearParameters() { parameters_.clear(); }

int Command::execute() {
  Connection::Impl& ci = *connection_.impl();
  ci.requireOpen(text_);
  // The text is translated and prepared once while the connection keeps
  // its statements: a loop of executes only binds and steps.
  if (!prepared_ || prepared_->connection != &ci || prepared_->generation != ci.statementGeneration) {
    auto p = std::make_shared<Prepared>();
    const sql::Translated t = ci.translate(text_);
    if (t.kind == sql::StatementKind::Transaction) {
      ci.runTransactionStatement(t, text_);
      return 0;
    }
    p->connection = &ci;
    if (!t.text.trimmed().isEmpty() && !isIdentityQuery(text_, t)) {
      p->stmt = ci.prepare(ci.sqliteText(t), text_);
      p->insert = t.kind == sql::StatementKind::Insert;
      p->dml = p->insert || t.kind == sql::StatementKind::Update || t.kind == sql::StatementKind::Delete;
    }
    p->generation = ci.statementGeneration;
    prepared_ = std::move(p);
  }
  sqlite3_stmt* stmt = prepared_->stmt;
  if (!stmt) return 0;
  // Every use of a statement binds all its parameters (Connection::execute
  // refuses a text with "?"), so texts are bound without copies and the
  // bindings are not cleared.
  std::vector<QByteArray>& texts = prepared_->texts;
  texts.clear();
  texts.reserve(std::size_t(parameters_.size()));
  StatementUse use(ci, stmt, true);
  bindParameters(stmt, parameters_, text_, &texts);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) ci.fail(text_);
  if (!prepared_->dml || sqlite3_stmt_readonly(stmt)) return 0;
  if (prepared_->insert) ci.noteInsert();
  return int(sqlite3_changes64(ci.db));
}

}  // namespace archive
