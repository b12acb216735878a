#pragma once
// The files of an outcome export while they wait beside their names for the
// export's commit, recorded in EsportazioniFile so that a stop at any point
// leaves each file either sent with its batch and marks or not at all.
//
// An export records its folder and a tag of its own in a committed row
// first, writes its files under the tag (core::StagedNameBeside), names its
// batch on the row in the transaction of the batch and the marks, and puts
// the files in place after the commit. The workstation's next export or
// start finishes what a stop left: the files of a committed batch are put
// in place, those of an export that never committed are removed.
//
//   StagingRecord staging(connection, core::ComputerName, folder);
//   core::StagedTextFile file(path, staging.stagedName(path), lines);
//   ... batch row, marks ...
//   staging.belongsTo(batch);
//   transaction.commit();
//   file.place();
//   staging.finished();

#include <QString>

namespace archive {
class Connection;
}

namespace partnerexport {

// Whether the archive has the table EsportazioniFile (an archive made
// before it has none, until an upgrade script adds it).
bool HasStagedFilesTable(archive::Connection& connection);

// The message of an export on an archive without the table, with the
// statement of "SQLAggio.sql" that adds it.
QString MissingStagedFilesTableMessage();

// This workstation's staged files of earlier exports: those of a committed
// batch put in place, those of an export that never committed removed, and
// their rows deleted. Throws core::FileError for a file that cannot be put
// in place; its row stays for the next time.
void FinishStagedFiles(archive::Connection& connection, const QString& computerName);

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
  // The export's batch on the row, in the transaction of the batch row.
  void belongsTo(qint64 batch);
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

}  // namespace partnerexport
