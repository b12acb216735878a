#pragma once
// The files of an export while they wait beside their names for the commit
// of the work that records them (an outcome export's batch and marks, an
// electronic invoice's progressive and mark), recorded in EsportazioniFile
// of the archive that records them, so that a stop at any point leaves each
// file either in place with its record or not at all: a file the archive
// does not record is never seen under its name.
//
// An export records its folder and a tag of its own in a committed row
// first, writes its files under the tag (StagedNameBeside), marks the row
// as recorded in the transaction of its work, and puts the files in place
// after the commit. The workstation's next export or start finishes what a
// stop left: the files of a recorded row are put in place, those of an
// export that never committed are removed.
//
//   StagingRecord staging(connection, core::ComputerName, folder);
//   archive::TransactionGuard transaction(connection);
//   core::StagedTextFile file(path, staging.stagedName(path), lines);
//   ... batch row, marks ...
//   staging.belongsTo(batch);      // or staging.recorded()
//   transaction.commit();
//   file.place();
//   staging.finished();

#include <QString>

namespace archive {
class Connection;
}

namespace core {

// Whether the archive has the table EsportazioniFile as this version writes
// it (an archive made before it has none, until an upgrade script adds it).
bool HasStagedFilesTable(archive::Connection& connection);

// The message of an export on an archive without the table, with the
// statement of the upgrade script (`upgradeScript`: "SQLAggio.sql" of the
// main archive, "SQLAggio_sem.sql" of the invoice editor's) that adds it.
QString MissingStagedFilesTableMessage(const QString& upgradeScript);

// This workstation's staged files of earlier exports: those of a recorded
// row put in place, those of an export that never committed removed, and
// their rows deleted. Throws core::FileError for a file that cannot be put
// in place; its row stays for the next time.
void FinishStagedFiles(archive::Connection& connection, const QString& computerName);

// Said after a file that could not be put in place at a start: its work
// stands, the file follows it.
inline const QString kPlacedAtNextStartMessage = QStringLiteral(
    "L'esportazione è registrata: il file prende il suo nome alla prossima esportazione o al prossimo avvio del "
    "programma.");

class StagingRecord {
 public:
  // The row of this export, committed on its own: no transaction may be
  // open on the connection.
  StagingRecord(archive::Connection& connection, const QString& computerName, const QString& folder);
  // Deletes the row unless kept for the next export.
  ~StagingRecord();
  StagingRecord(const StagingRecord&) = delete;
  StagingRecord& operator=(const StagingRecord&) = delete;

  // The staged name of a file of the export in the recorded folder.
  QString stagedName(const QString& path) const;
  // The row recorded with the work its files belong to, in that work's
  // transaction: an outcome export's batch, or (recorded) a document's mark.
  void belongsTo(qint64 batch);
  void recorded();
  // Every file in place: the row goes. A refusal of the archive leaves it
  // to the next export or start, without a word: the export is done.
  void finished();
  // A file could not be put in place after the commit: the row stays, so
  // the next export or start puts it there.
  void keepForNextTime() { kept_ = true; }

 private:
  archive::Connection& connection_;
  qint64 id_ = 0;
  QString folder_;
  QString tag_;
  bool kept_ = false;
};

}  // namespace core
