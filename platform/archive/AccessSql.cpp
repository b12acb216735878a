// Temporary pass-through: replaced by the real translator.
#include "platform/archive/AccessSql.h"

#include <sqlite3.h>

namespace archive::sql {

Translated translate(const QString& accessSql) {
  Translated t;
  t.text = accessSql.trimmed();
  if (t.text.endsWith(u';')) t.text.chop(1);
  const QString head = t.text.section(u' ', 0, 0).toLower();
  if (head == u"select") t.kind = StatementKind::Select;
  else if (head == u"insert") t.kind = StatementKind::Insert;
  else if (head == u"update") t.kind = StatementKind::Update;
  else if (head == u"delete") t.kind = StatementKind::Delete;
  else if (head == u"create" || head == u"alter" || head == u"drop") t.kind = StatementKind::Ddl;
  return t;
}

void installFunctions(sqlite3*) {}

FieldKind kindFromDeclaredType(const QString& declaredType) {
  const QString t = declaredType.toUpper();
  if (t.isEmpty()) return FieldKind::Unknown;
  if (t.startsWith(u"VARCHAR") || t.startsWith(u"TEXT")) return FieldKind::String;
  if (t.contains(u"INT")) return FieldKind::Integer;
  if (t.contains(u"DOUB") || t.contains(u"FLOA")) return FieldKind::Float;
  if (t.contains(u"DATE")) return FieldKind::DateTime;
  return FieldKind::Unknown;
}

QString dateTimeToStorage(const QDateTime& value) {
  return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QDateTime dateTimeFromStorage(const QVariant& stored) {
  return QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace archive::sql
