#include "masterdata/UpgradeScript.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "core/TextFiles.h"
#include "platform/archive/AccessSql.h"
#include "schema/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw core::FileError(u"Impossibile leggere il file %1: %2"_s.arg(path, file.errorString()));
  return file.readAll();
}

// Whether a script of that digest ran on the archive. An archive made before
// the scripts were recorded gets the table here, inside the caller's
// transaction.
bool upgradeRecorded(archive::Connection& connection, const QString& digest) {
  const QString table = QString::fromUtf16(kUpgradeTable);
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT Count(*) AS N FROM %1 WHERE Impronta = '%2'").arg(table, core::QuoteSql(digest)));
  try {
    q.open();
  } catch (const archive::ArchiveError&) {
    connection.execute(QStringLiteral("CREATE TABLE %1 (Id COUNTER CONSTRAINT PK_%1 PRIMARY KEY, Impronta TEXT(64), "
                                      "Eseguito DATETIME)")
                           .arg(table));
    return false;
  }
  return q.field(0).asInteger() > 0;
}

// The script's statements, each judged as the archive will run it (its
// comments skipped): one that controls transactions refuses the whole
// script, since the script runs in one transaction of its own, and so does
// one of a kind an upgrade does not run (a trigger, a PRAGMA). A text the
// archive cannot read is left to fail when it runs, undoing the rest.
QStringList checkedStatements(const QString& script, const QString& path) {
  QStringList out;
  for (const schema::ScriptStatement& s : schema::splitStatementLines(script)) {
    archive::sql::StatementKind kind = archive::sql::StatementKind::Select;
    try {
      kind = archive::sql::statementKind(s.text);
    } catch (const archive::ArchiveError&) {
    }
    const QString where = u"Lo script di aggiornamento \"%1\" non è stato eseguito: alla riga %2 c'è l'istruzione \"%3\", "_s
                              .arg(QFileInfo(path).fileName())
                              .arg(s.line)
                              .arg(s.text.section(u'\n', 0, 0).simplified());
    const QString fix = u" L'archivio non è stato modificato: togliere l'istruzione dal file e riavviare il programma."_s;
    if (kind == archive::sql::StatementKind::Transaction)
      throw UpgradeScriptRefused(
          where + u"che controlla le transazioni. Le istruzioni dello script vengono eseguite tutte insieme o nessuna, "
                  u"quindi lo script non può contenere BEGIN, COMMIT, ROLLBACK, END, SAVEPOINT o RELEASE."_s + fix);
    if (kind == archive::sql::StatementKind::Other)
      throw UpgradeScriptRefused(
          where + u"che non è tra quelle che un aggiornamento esegue: lo script può contenere solo CREATE, ALTER e DROP "
                  u"di tabelle e indici, INSERT, UPDATE, DELETE e SELECT."_s + fix);
    out << s.text;
  }
  return out;
}

}  // namespace

void ExecuteSql(const QString& text, archive::Command& command) {
  command.setCommandText(text);
  command.execute();
}

QStringList UpgradeScriptStatements(const QString& script) { return schema::splitStatements(script); }

bool RunUpgradeScript(archive::Connection& connection, archive::Command& command, const QString& path) {
  if (!QFileInfo(path).isFile()) return false;

  bool ran = false;
  {
    // The transaction starts by taking the archive's write lock: a
    // workstation that ran the script meanwhile has recorded it.
    archive::TransactionGuard transaction(connection);
    if (!QFileInfo(path).isFile()) {
      transaction.commit();
      return false;
    }
    const QByteArray bytes = readBytes(path);
    const QStringList statements = checkedStatements(core::DecodeText(bytes, core::TextEncoding::Windows1252), path);
    const QString digest = UpgradeScriptDigest(bytes);
    if (!upgradeRecorded(connection, digest)) {
      for (qsizetype i = 0; i < statements.size(); ++i) {
        try {
          ExecuteSql(statements[i], command);
        } catch (const archive::ArchiveError& e) {
          throw archive::ArchiveError(UpgradeFailureMessage(path, int(i) + 1, statements[i], e.message()),
                                      statements[i]);
        }
      }
      // Recorded with the changes: committed together or not at all.
      connection.execute(QStringLiteral("INSERT INTO %1 (Impronta, Eseguito) VALUES ('%2', Now())")
                             .arg(QString::fromUtf16(kUpgradeTable), core::QuoteSql(digest)));
      ran = true;
    }
    transaction.commit();
  }
  // Only once the upgrade is committed and recorded: a crash before this
  // leaves a script that the next start finds recorded and deletes unrun.
  QFile::remove(path);
  return ran;
}

QString UpgradeFailureMessage(const QString& path, int number, const QString& statement, const QString& reason) {
  // The engine's commonest reasons in Italian; any other as it is given.
  static const QRegularExpression noTable(u"^no such table: (?:main\\.)?(.+)$"_s);
  static const QRegularExpression noColumn(u"^(?:table \\S+ has )?no (?:such )?column(?: named)?:? (.+)$"_s);
  static const QRegularExpression tableExists(u"^table (.+) already exists$"_s);
  static const QRegularExpression duplicateColumn(u"^duplicate column name: (.+)$"_s);
  static const QRegularExpression syntax(u"^near (.+): syntax error$"_s);
  QString why = u"l'archivio risponde: "_s + reason;
  if (const auto m = noTable.match(reason); m.hasMatch()) why = u"la tabella %1 non esiste"_s.arg(m.captured(1));
  else if (const auto m = noColumn.match(reason); m.hasMatch()) why = u"il campo %1 non esiste"_s.arg(m.captured(1));
  else if (const auto m = tableExists.match(reason); m.hasMatch()) why = u"la tabella %1 esiste già"_s.arg(m.captured(1));
  else if (const auto m = duplicateColumn.match(reason); m.hasMatch())
    why = u"il campo %1 esiste già"_s.arg(m.captured(1));
  else if (const auto m = syntax.match(reason); m.hasMatch()) why = u"errore di sintassi vicino a %1"_s.arg(m.captured(1));
  return u"Lo script di aggiornamento \u00AB%1\u00BB non è stato eseguito: l'istruzione n. %2 non è riuscita (%3).\n\n%4"
         u"\n\nL'archivio è rimasto com'era e lo script resta nella cartella dell'archivio: correggerlo e riavviare "
         u"il programma."_s.arg(QFileInfo(path).fileName())
      .arg(number)
      .arg(why, statement.trimmed());
}

QString UpgradeScriptDigest(const QByteArray& script) {
  return QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex());
}

}  // namespace shell
