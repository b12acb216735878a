#include "schema/Schema.h"

#include "platform/archive/FolderLocks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace schema {

namespace {

QString resourceText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw archive::ArchiveError(QStringLiteral("Risorsa dello schema mancante: %1").arg(path));
  return QString::fromUtf8(f.readAll());
}

// An INSERT of literal values, as the row scripts write them, split into its
// text with a "?" for each value and the values: rows of one table and
// column list then share one prepared statement.
struct BoundInsert {
  QString text;
  QVariantList values;
};

// The literal at `i` of the VALUES list ('text' with '' for a quote, a whole
// or decimal number, True, False, Null); false for anything else.
bool readLiteral(const QString& s, qsizetype& i, QVariant& value) {
  const qsizetype n = s.size();
  if (s[i] == u'\'') {
    QString text;
    for (++i; i < n; ++i) {
      if (s[i] != u'\'') {
        text += s[i];
      } else if (i + 1 < n && s[i + 1] == u'\'') {
        text += u'\'';
        ++i;
      } else {
        ++i;
        value = text;
        return true;
      }
    }
    return false;
  }
  qsizetype end = i;
  while (end < n && (s[end].isLetterOrNumber() || s[end] == u'.' || s[end] == u'-')) ++end;
  const QString word = s.mid(i, end - i);
  i = end;
  if (word.compare(u"true", Qt::CaseInsensitive) == 0) value = true;
  else if (word.compare(u"false", Qt::CaseInsensitive) == 0) value = false;
  else if (word.compare(u"null", Qt::CaseInsensitive) == 0) value = QVariant();
  else {
    bool ok = false;
    const qlonglong whole = word.toLongLong(&ok);
    if (ok) {
      value = whole;
      return true;
    }
    const double decimal = word.toDouble(&ok);
    if (!ok || word.contains(u'e', Qt::CaseInsensitive)) return false;
    value = decimal;
  }
  return true;
}

std::optional<BoundInsert> bindInsert(const QString& statement) {
  const qsizetype values = statement.indexOf(QStringLiteral(" VALUES ("), 0, Qt::CaseInsensitive);
  if (!statement.startsWith(QStringLiteral("INSERT INTO "), Qt::CaseInsensitive) || values < 0 ||
      !statement.endsWith(u')') || statement.left(values).contains(u'\''))
    return std::nullopt;
  BoundInsert bound;
  QString marks;
  qsizetype i = values + 9;
  const qsizetype last = statement.size() - 1;
  while (true) {
    while (i < last && statement[i] == u' ') ++i;
    QVariant value;
    if (i >= last || !readLiteral(statement, i, value)) return std::nullopt;
    bound.values << value;
    marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    while (i < last && statement[i] == u' ') ++i;
    if (i == last) break;
    if (statement[i] != u',') return std::nullopt;
    ++i;
  }
  bound.text = statement.left(values) + QStringLiteral(" VALUES (") + marks + u')';
  return bound;
}

// The rows through one prepared statement per table and column list, each
// row's values bound; a statement of another form runs as it is.
void insertRows(archive::Connection& connection, const QStringList& rows) {
  std::map<QString, std::unique_ptr<archive::Command>> commands;
  for (const QString& statement : rows) {
    const std::optional<BoundInsert> bound = bindInsert(statement);
    if (!bound) {
      connection.execute(statement);
      continue;
    }
    std::unique_ptr<archive::Command>& command = commands[bound->text];
    if (!command) {
      command = std::make_unique<archive::Command>(connection);
      command->setCommandText(bound->text);
    }
    command->clearParameters();
    for (const QVariant& v : bound->values) command->addParameter(v);
    command->execute();
  }
}

}  // namespace

ArchiveExists::ArchiveExists(const QString& path)
    : archive::ArchiveError(QStringLiteral("L'archivio esiste già: %1").arg(path)), path_(path) {}

QString defaultWorkgroupLogin() { return QStringLiteral("velmora"); }

std::vector<ScriptStatement> splitStatementLines(const QString& script) {
  std::vector<ScriptStatement> out;
  QString current;
  int line = 1;
  int start = 0;  // the line of the current statement's first visible character
  QChar quote;    // the open quote character, null outside quoted text
  const auto take = [&] {
    if (!current.trimmed().isEmpty()) out.push_back({current.trimmed(), start});
    current.clear();
    start = 0;
  };
  const qsizetype n = script.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = script[i];
    if (c == u'\n') ++line;
    if (!quote.isNull()) {
      current += c;
      if (c == quote) quote = QChar();  // a doubled quote reopens at once on the next character
      continue;
    }
    if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
      while (i + 1 < n && script[i + 1] != u'\n') ++i;
      continue;
    }
    if (c == u';') {
      take();
      continue;
    }
    if (start == 0 && !c.isSpace()) start = line;
    if (c == u'\'' || c == u'"') quote = c;
    current += c;
  }
  take();
  return out;
}

QStringList splitStatements(const QString& script) {
  QStringList out;
  for (const ScriptStatement& s : splitStatementLines(script)) out << s.text;
  return out;
}

QStringList schemaStatements() { return splitStatements(resourceText(QStringLiteral(":/schema/archivio.sql"))); }

QStringList rowStatements() {
  QStringList out;
  const QDir rows(QStringLiteral(":/schema/rows"));
  for (const QString& name : rows.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    out << splitStatements(resourceText(rows.filePath(name)));
  return out;
}

QStringList invoiceSchemaStatements() {
  return splitStatements(resourceText(QStringLiteral(":/schema/archiviopa.sql")));
}

QStringList invoiceRowStatements() {
  return splitStatements(resourceText(QStringLiteral(":/schema/rowspa/archiviopa.sql")));
}

void createInvoiceArchive(const QString& archivePath, const QString& connectionString) {
  if (QFileInfo::exists(archivePath)) throw ArchiveExists(archivePath);
  const QStringList tables = invoiceSchemaStatements();
  const QStringList rows = invoiceRowStatements();
  archive::createEmptyArchive(archivePath);
  try {
    archive::Connection connection;
    connection.open(connectionString);
    {
      archive::TransactionGuard transaction(connection);
      for (const QString& statement : tables) connection.execute(statement);
      insertRows(connection, rows);
      transaction.commit();
    }
    connection.close();
  } catch (...) {
    QFile::remove(archivePath);
    throw;
  }
}

QString connectionString(const QString& folder) {
  const QDir dir(folder);
  archive::ConnectionSettings s;
  s.provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
  s.dataSource = dir.absoluteFilePath(QString::fromLatin1(kArchiveFileName));
  s.mode = QStringLiteral("Share Deny None");
  s.systemDatabase = dir.absoluteFilePath(QString::fromLatin1(kWorkgroupFileName));
  s.userId = defaultWorkgroupLogin();
  s.password = defaultWorkgroupLogin();
  return s.toString();
}

namespace {

archive::FieldKind kindOf(const QString& type) {
  using archive::FieldKind;
  const QString t = type.toUpper();
  if (t == u"COUNTER") return FieldKind::AutoInc;
  if (t == u"LONG") return FieldKind::Integer;
  if (t == u"SHORT") return FieldKind::SmallInt;
  if (t == u"DOUBLE") return FieldKind::Float;
  if (t == u"CURRENCY") return FieldKind::Currency;
  if (t == u"YESNO") return FieldKind::Boolean;
  if (t == u"DATETIME") return FieldKind::DateTime;
  if (t.startsWith(u"TEXT")) return FieldKind::String;
  if (t == u"MEMO") return FieldKind::Memo;
  if (t == u"LONGBINARY") return FieldKind::Blob;
  return FieldKind::Unknown;
}

}  // namespace

std::vector<DeclaredTable> declaredTables() {
  static const QRegularExpression create(QStringLiteral(R"(^CREATE TABLE (\w+) \((.*)\)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  std::vector<DeclaredTable> out;
  for (const QString& statement : schemaStatements()) {
    const auto m = create.match(statement);
    if (!m.hasMatch()) continue;
    DeclaredTable table{m.captured(1), statement, {}};
    int depth = 0;
    QString piece;
    const QString body = m.captured(2) + u',';
    for (const QChar c : body) {
      if (c == u'(') ++depth;
      if (c == u')') --depth;
      if (c == u',' && depth == 0) {
        const QString declaration = piece.simplified();
        const QStringList words = declaration.split(u' ');
        if (words.size() >= 2)
          table.columns.push_back({words[0], kindOf(words[1]), declaration});
        piece.clear();
      } else {
        piece += c;
      }
    }
    out.push_back(table);
  }
  return out;
}

namespace {

// The kinds of the archive's columns of a table; empty when it has none.
std::map<QString, archive::FieldKind, std::less<>> archiveColumns(archive::Connection& connection, const QString& table) {
  std::map<QString, archive::FieldKind, std::less<>> out;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
  try {
    q.open();
  } catch (const archive::ArchiveError&) {
    return out;
  }
  for (int i = 0; i < q.fieldCount(); ++i) out.emplace(q.field(i).name().toLower(), q.field(i).kind());
  return out;
}

// The names of the archive's indexes, in lower case, as the engine keeps
// them (the table's name, "_" and the index's name).
QSet<QString> archiveIndexes(archive::Connection& connection) {
  QSet<QString> out;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
  q.open();
  for (q.first(); !q.eof(); q.next()) out.insert(q.field(0).asString().toLower());
  return out;
}

// The last autonumber the archive gave in the table (0 when it gave none):
// the engine keeps it apart from the rows, so that an Id once given, even
// of a row deleted since, is never given again.
qint64 lastCounter(archive::Connection& connection, const QString& table) {
  return archive::FirstValue(connection, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table})
      .toLongLong();
}

// The table's counter put back to `last` when the table's own is lower (a
// table made again starts from the highest Id it holds, or from none).
void keepCounter(archive::Connection& connection, const QString& table, qint64 last) {
  if (last <= lastCounter(connection, table)) return;
  if (archive::Execute(connection, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {last, table}) == 0)
    archive::Execute(connection, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, last});
}

// The table made again from its declaration: its rows copied out to a work
// table and back, its counter and its indexes kept.
void remakeTable(archive::Connection& connection, const DeclaredTable& table) {
  const QString work = table.name + QStringLiteral("_Aggiornamento");
  QStringList names;
  for (const DeclaredColumn& c : table.columns)
    if (!c.declaration.startsWith(QStringLiteral("CONSTRAINT "), Qt::CaseInsensitive)) names << c.name;
  const QString columns = names.join(QStringLiteral(", "));
  QString create = table.statement;
  create.replace(0, QStringLiteral("CREATE TABLE ").size() + table.name.size(), QStringLiteral("CREATE TABLE ") + work);
  create.replace(QStringLiteral("CONSTRAINT PK_") + table.name + u' ', QStringLiteral("CONSTRAINT PK_") + work + u' ');
  const qint64 counter = lastCounter(connection, table.name);
  connection.execute(create);
  connection.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(work, columns, table.name));
  connection.execute(QStringLiteral("DROP TABLE ") + table.name);
  connection.execute(table.statement);
  connection.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table.name, columns, work));
  connection.execute(QStringLiteral("DROP TABLE ") + work);
  keepCounter(connection, table.name, counter);
  const QString onTable = QStringLiteral(" ON ") + table.name + QStringLiteral(" (");
  for (const QString& statement : schemaStatements())
    if (statement.startsWith(QStringLiteral("CREATE "), Qt::CaseInsensitive) && statement.contains(onTable) &&
        statement.contains(QStringLiteral(" INDEX "), Qt::CaseInsensitive))
      connection.execute(statement);
}

}  // namespace

namespace {

// The mark a checked archive keeps in its header (the engine's user
// version): the declared layout's digest mixed with the archive's count of
// schema changes (the engine's schema version) when the check ended. While
// the mark holds, no program has changed the archive's layout since: there
// is nothing to bring up to date.
qint32 layoutMark(archive::Connection& connection) {
  static const quint32 layout = [] {
    const QByteArray digest =
        QCryptographicHash::hash(resourceText(QStringLiteral(":/schema/archivio.sql")).toUtf8(), QCryptographicHash::Sha1);
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(digest[i]);
    return v;
  }();
  const quint32 changes = quint32(connection.layoutChanges());
  const qint32 mark = qint32(layout ^ (changes * 2654435761u));
  return mark == 0 ? 1 : mark;  // 0 is the mark of an archive never checked
}

}  // namespace

namespace {

// Whether this process can write the archive: a file it may write, in a
// folder where it can make the save's journal.
bool archiveWritable(archive::Connection& connection) {
  return !connection.readOnly() && archive::folderWritable(QFileInfo(connection.archivePath()).absolutePath());
}

// Whether an archive's column of a kind holds what the schema declares: an
// autonumber reads as a whole number where its table's key is declared
// apart.
bool sameKind(archive::FieldKind declared, archive::FieldKind present) {
  using archive::FieldKind;
  if (declared == FieldKind::AutoInc) return present == FieldKind::AutoInc || present == FieldKind::Integer;
  return declared == present;
}

// What brings the archive's layout to the declared one, one line each; with
// `apply` the changes are made too, without it the archive is only read.
QStringList layoutDifferences(archive::Connection& connection, bool apply) {
  QStringList changes;
  for (const DeclaredTable& table : declaredTables()) {
    const auto present = archiveColumns(connection, table.name);
    if (present.empty()) {
      // A table added since the archive was made comes as a new archive has
      // it (its indexes below).
      if (apply) connection.execute(table.statement);
      changes << QStringLiteral("%1: tabella aggiunta").arg(table.name);
      continue;
    }
    // A table with a column of the office's own is left as it is.
    size_t known = 0;
    for (const DeclaredColumn& c : table.columns)
      if (c.kind != archive::FieldKind::Unknown && present.contains(c.name.toLower())) ++known;
    if (known != present.size()) continue;
    bool otherKinds = false;
    bool moneyAsNumber = false;
    for (const DeclaredColumn& c : table.columns) {
      if (c.kind == archive::FieldKind::Unknown) continue;
      const auto found = present.find(c.name.toLower());
      if (found == present.end()) {
        if (apply) connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.name, c.declaration));
        changes << QStringLiteral("%1.%2 aggiunta").arg(table.name, c.name);
      } else if (!sameKind(c.kind, found->second)) {
        (c.kind == archive::FieldKind::Currency ? moneyAsNumber : otherKinds) = true;
      }
    }
    if (moneyAsNumber || otherKinds) {
      if (apply) remakeTable(connection, table);
      changes << (moneyAsNumber ? QStringLiteral("%1: importi come valuta").arg(table.name)
                                : QStringLiteral("%1: colonne del tipo dichiarato").arg(table.name));
    }
  }
  // The indexes the schema declares and the archive lacks, on tables that
  // have every column they name (a table just made has them all).
  const QSet<QString> indexes = archiveIndexes(connection);
  static const QRegularExpression createIndex(
      QStringLiteral(R"(^CREATE (?:UNIQUE )?INDEX (\w+) ON (\w+) \(([^)]*)\))"), QRegularExpression::CaseInsensitiveOption);
  for (const QString& statement : schemaStatements()) {
    const QRegularExpressionMatch m = createIndex.match(statement);
    if (!m.hasMatch()) continue;
    const QString table = m.captured(2);
    if (indexes.contains((table + u'_' + m.captured(1)).toLower())) continue;
    const QString added = QStringLiteral("%1: tabella aggiunta").arg(table);
    if (!changes.contains(added)) {
      const auto present = archiveColumns(connection, table);
      const QStringList columns = m.captured(3).split(u',');
      if (present.empty() || !std::all_of(columns.begin(), columns.end(), [&](const QString& c) {
            // A column may be followed by its direction ("Importo DESC").
            return present.contains(c.trimmed().section(u' ', 0, 0).toLower());
          }))
        continue;
    }
    if (apply) connection.execute(statement);
    changes << QStringLiteral("%1: indice %2 aggiunto").arg(table, m.captured(1));
  }
  return changes;
}

}  // namespace

QStringList upgradeArchiveLayout(archive::Connection& connection) {
  // An archive whose mark holds is left without taking the write lock (every
  // helper program and print job asks).
  if (connection.headerMark() == layoutMark(connection)) return {};
  // The layout read first, without the write lock: an archive whose layout
  // is the declared one needs no writing, and one that cannot be written (a
  // copy on a read-only folder) is still opened to read.
  qint64 checkedLayout = 0;
  {
    archive::ReadSnapshot snapshot(connection);
    checkedLayout = connection.layoutChanges();
    if (!layoutDifferences(connection, false).isEmpty()) checkedLayout = -1;
  }
  if (checkedLayout >= 0 && !archiveWritable(connection)) return {};
  // The mark is read again, and the layout checked again, once the
  // transaction holds the lock.
  archive::TransactionGuard transaction(connection);
  if (connection.headerMark() == layoutMark(connection)) return {};
  const QStringList changes =
      connection.layoutChanges() == checkedLayout ? QStringList() : layoutDifferences(connection, true);
  connection.setHeaderMark(layoutMark(connection));
  transaction.commit();
  return changes;
}

QStringList bringLayoutUpToDate(archive::Connection& connection, const QString& connectionString) {
  const QStringList changes = upgradeArchiveLayout(connection);
  if (changes.isEmpty()) return changes;
  connection.close();
  connection.open(connectionString);
  return changes;
}

QString createArchive(const QString& folder) { return createArchive(folder, schemaStatements(), rowStatements()); }

QString createArchive(const QString& folder, const QStringList& schema, const QStringList& rows) {
  QDir dir(folder);
  if (!dir.exists() && !QDir().mkpath(folder))
    throw archive::ArchiveError(QStringLiteral("Impossibile creare la cartella %1").arg(folder));
  const QString archivePath = dir.absoluteFilePath(QString::fromLatin1(kArchiveFileName));
  const QString workgroupPath = dir.absoluteFilePath(QString::fromLatin1(kWorkgroupFileName));
  if (QFileInfo::exists(archivePath)) throw ArchiveExists(archivePath);

  // A workgroup file already in the folder keeps its logins.
  const bool madeWorkgroup = !QFileInfo::exists(workgroupPath);
  try {
    if (madeWorkgroup) archive::createWorkgroupFile(workgroupPath, defaultWorkgroupLogin(), defaultWorkgroupLogin());
    archive::createEmptyArchive(archivePath);
    archive::Connection connection;
    connection.open(connectionString(folder));
    {
      archive::TransactionGuard transaction(connection);
      for (const QString& statement : schema) connection.execute(statement);
      insertRows(connection, rows);
      // An archive of the declared layout carries the mark of a checked one:
      // every program then opens it without writing.
      if (schema == schemaStatements()) connection.setHeaderMark(layoutMark(connection));
      transaction.commit();
    }
    connection.close();
  } catch (...) {
    QFile::remove(archivePath);
    if (madeWorkgroup) QFile::remove(workgroupPath);
    throw;
  }
  return archivePath;
}

}  // namespace schema
