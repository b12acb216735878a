#pragma once
// The one-shot upgrade scripts that every program of the suite runs on its
// archive at start ("SQLAggio.sql" of the main program, "SQLAggio_sem.sql"
// of the e-invoice editor): statements cut at the ";" outside literals, run
// in one transaction with the row that records the script, the file deleted
// after the commit.

#include "core/Errors.h"
#include "platform/archive/Archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace shell {

// Sets the text as the command's statement and runs it; a result set, if
// any, is released unread. A provider error reaches the caller
// (archive::ArchiveError).
void ExecuteSql(const QString& text, archive::Command& command);

// The statements of an upgrade script: cut at every ";" that is not inside
// a '...' or "..." literal; the text after the last ";" is the last
// statement; blank pieces and "--" comments, which run nothing, are left out.
QStringList UpgradeScriptStatements(const QString& script);

// A script refused before any of it runs: a statement that, as the archive
// reads it (comments skipped), would begin, end or split the transaction the
// script runs in (BEGIN, COMMIT, ROLLBACK, END, SAVEPOINT, RELEASE), or one
// of a kind an upgrade does not run (CREATE TRIGGER, PRAGMA). The message
// names the file, the line and the statement.
class UpgradeScriptRefused : public core::HelperError {
 public:
  using HelperError::HelperError;
};

// The archive table of the upgrade scripts that ran, by the SHA-256 digest
// of their bytes (Impronta) with the moment they ran (Eseguito).
inline constexpr char16_t kUpgradeTable[] = u"AggiornamentiArchivio";

// Runs the script file, when there is one, on the command's connection: all
// its statements and the row that records its digest in one transaction, so
// that the archive is either upgraded with the script recorded or left as
// it was; the file is deleted after the commit. A script whose digest is
// recorded (a start that ended between the commit and the deletion) is
// deleted without running again. The transaction takes the archive's write
// lock before the script is looked at again and read, so of two
// workstations starting at once only one runs it; the other finds it gone
// or recorded. Returns true when a script ran. Throws UpgradeScriptRefused
// (a transaction statement: nothing runs, the file stays),
// archive::ArchiveError (a failing statement, with UpgradeFailureMessage)
// or core::FileError (the script cannot be read).
bool RunUpgradeScript(archive::Connection& connection, archive::Command& command, const QString& scriptPath);

// The message of a script whose statement (the number-th) failed: the
// script's file name, the reason in Italian and the statement.
QString UpgradeFailureMessage(const QString& path, int number, const QString& statement, const QString& reason);
// The digest a script is recorded by: SHA-256 of its bytes, in hex.
QString UpgradeScriptDigest(const QByteArray& script);

}  // namespace shell
