#pragma once
// The archive that comes with the suite: the schema of every table of
// "archivio.mdb", the rows it ships with (settings rows, code tables,
// municipalities), and the creation of a fresh archive with its workgroup
// file "ruv.mdw".

#include "platform/archive/Archive.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

inline constexpr auto kArchiveFileName = "archivio.mdb";
inline constexpr auto kWorkgroupFileName = "ruv.mdw";
// The e-invoice editor's own archive, beside "archivio.mdb".
inline constexpr auto kInvoiceArchiveFileName = "archivioPa.mdb";

// Refusal to create an archive where one already exists.
class ArchiveExists : public archive::ArchiveError {
 public:
  explicit ArchiveExists(const QString& path);
  QString path() const { return path_; }

 private:
  QString path_;
};

// The workgroup login of a new archive: one text that is both user name and
// password.
QString defaultWorkgroupLogin();

// The statements of a script: cut at every ";" outside quoted texts, with
// "--" comments and blank pieces left out.
QStringList splitStatements(const QString& script);

// The same statements, each with the line (from 1) where its text begins.
struct ScriptStatement {
  QString text;
  int line = 0;
};
std::vector<ScriptStatement> splitStatementLines(const QString& script);

// The CREATE TABLE and CREATE INDEX statements of the archive, in order.
QStringList schemaStatements();
// The INSERT statements of the rows that come with the archive.
QStringList rowStatements();

// A table as its CREATE TABLE statement of the schema declares it: each
// column's name, its kind and its declaration ("Importo CURRENCY").
struct DeclaredColumn {
  QString name;
  archive::FieldKind kind;
  QString declaration;
};
struct DeclaredTable {
  QString name;
  QString statement;
  std::vector<DeclaredColumn> columns;
};
std::vector<DeclaredTable> declaredTables();

// Brings the layout of an archive made by an earlier version to that of a
// new archive, in one transaction: the tables the schema declares and the
// archive lacks are made ("EsportazioniFile: tabella aggiunta"), the columns
// it lacks added ("ditta.CertificatoCADbOnline aggiunta"), and a table that
// keeps a column of another kind (money as plain numbers: "fattura: importi
// come valuta") is made again with its declared kinds, every row and value
// kept, its counter (an Id once given is not given again) and its indexes
// with it. A table with a column the schema does not declare (one an office
// added) is left as it is. The indexes the schema declares and the archive
// lacks are made, on every table that has the columns they name
// ("Spedizioni: indice IX_Spedizioni_TipoPorto_id aggiunto"). A second run
// finds nothing to do: the archive keeps a mark of the check, and while no
// program has changed its layout since, the check reads no table. A layout
// found current is checked without the write lock, and its mark written
// only where the archive can be written: a copy on a read-only folder opens
// to be read. Returns the changes made, empty when the layout was already up
// to date; throws archive::ArchiveError, with nothing changed, when a
// statement fails (an archive that cannot be written and needs changes).
QStringList upgradeArchiveLayout(archive::Connection& connection);

// What every program runs on an archive it takes, before any work on it:
// upgradeArchiveLayout on the open connection, and the connection opened
// again on the connection string when the layout changed, so that what
// follows reads the new one. Returns the changes; throws as the upgrade.
QStringList bringLayoutUpToDate(archive::Connection& connection, const QString& connectionString);

// Creates "archivio.mdb" (schema and rows in one transaction) and, when it is
// missing, "ruv.mdw" with the default login, in the folder (made when
// missing). Throws ArchiveExists when the folder already has an archive, and
// archive::ArchiveError when a statement fails; a failed creation leaves
// neither the archive nor a workgroup file that it made. Returns the
// archive's path. The archive carries the mark of a checked layout.
QString createArchive(const QString& folder);
// The same from given statements (marked only when they are the schema's).
QString createArchive(const QString& folder, const QStringList& schema, const QStringList& rows);

// The tables of "archivioPa.mdb" and the rows of its code tables.
QStringList invoiceSchemaStatements();
QStringList invoiceRowStatements();

// Creates the e-invoice editor's archive at the path, opened with the
// connection string (the deployment's login and the workgroup file of the
// main archive's folder), its tables and rows in one transaction. Throws
// ArchiveExists when the file is there, and archive::ArchiveError when a
// statement fails; a failed creation leaves no file.
void createInvoiceArchive(const QString& archivePath, const QString& connectionString);

// The connection string of an archive in the folder with the default login.
QString connectionString(const QString& folder);

}  // namespace schema
