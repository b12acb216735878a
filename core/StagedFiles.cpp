/*
 * Ties the temporary files of an export to a table row, so that an interrupted export can be
 * completed or undone later. StagingRecord inserts the row and gives out file names carrying its
 * tag; marking the row inside the work's transaction lets the commit decide what becomes of the
 * files. FinishStagedFiles reads the rows a workstation left, finds their files by tag and settles
 * them before deleting each row.
 */
#include "core/StagedFiles.h"

#include "core/Errors.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <vector>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// "nuovo." + the workstation + "." + eight random letters and digits.
QString newTag(const QString& computerName) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString random;
  // kLetters holds 62 characters and bounded(62) gives 0 to 61, so the closing NUL is never
  // picked.
  for (int i = 0; i < 8; ++i) random += QChar::fromLatin1(kLetters[QRandomGenerator::global()->bounded(62)]);
  // FileNamePart drops dots and separators from the workstation's name, so the tag can stand
  // inside a file name: "PC 1" gives "nuovo.PC_1." and the random part.
  return u"nuovo."_s + FileNamePart(computerName).replace(u' ', u'_') + u'.' + random;
}

// The staged files of a tag in the folder, each with the name it waits for.
std::vector<std::pair<QString, QString>> stagedFiles(const QString& folder, const QString& tag) {
  std::vector<std::pair<QString, QString>> files;
  const QString ending = u'.' + tag;
  const QDir dir(folder);
  // Hidden is needed because staged names begin with a dot.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!name.startsWith(u'.') || !name.endsWith(ending) || name.size() <= ending.size() + 1) continue;
    // Strips the leading dot and the ending: ".esiti.txt.nuovo.PC1.k3X9" has 25 characters, 15 of
    // them the ending, so the 9 from position 1 give "esiti.txt".
    files.emplace_back(dir.filePath(name), dir.filePath(name.mid(1, name.size() - 1 - ending.size())));
  }
  return files;
}

}  // namespace

bool HasStagedFilesTable(archive::Connection& connection) {
  try {
    // The count is ignored: what matters is that the statement runs, which needs the table and
    // both columns.
    archive::FirstValue(connection, u"SELECT Count(*) FROM EsportazioniFile WHERE Id = 0 AND Registrata"_s);
    return true;
  } catch (const archive::ArchiveError&) {
    return false;
  }
}

QString MissingStagedFilesTableMessage(const QString& upgradeScript) {
  return u"Attenzione questo archivio non ha ancora la tabella EsportazioniFile, con cui un'esportazione interrotta "
         u"non perde né ripete il suo file: la aggiunge un \"%1\" con CREATE TABLE EsportazioniFile (Id "
         u"COUNTER CONSTRAINT PK_EsportazioniFile PRIMARY KEY, Esportazione_ID LONG, Registrata YESNO, NomeComputer "
         u"TEXT(255), Cartella MEMO, Etichetta TEXT(255));"_s.arg(upgradeScript);
}

void FinishStagedFiles(archive::Connection& connection, const QString& computerName) {
  struct Row {
    qint64 id;
    // True when Registrata is set or Esportazione_ID is not null; recorded() writes the one and
    // belongsTo() the other.
    bool committed;
    QString folder, tag;
  };
  // Rows are copied first, so the query is destroyed before the loop deletes from the table it
  // reads.
  std::vector<Row> rows;
  {
    archive::Query query(&connection);
    query.setSql(u"SELECT Id, Esportazione_ID, Registrata, Cartella, Etichetta FROM EsportazioniFile WHERE "
                 u"NomeComputer = ? ORDER BY Id"_s);
    query.addParameter(computerName);
    query.open();
    for (query.first(); !query.eof(); query.next())
      rows.push_back({query.fieldByName(u"Id"_s).asLargeInt(),
                      query.fieldByName(u"Registrata"_s).asBoolean() || !query.fieldByName(u"Esportazione_ID"_s).isNull(),
                      query.fieldByName(u"Cartella"_s).asString(), query.fieldByName(u"Etichetta"_s).asString()});
  }
  for (const Row& row : rows) {
    // Files placed by an earlier run no longer carry the tag, so repeating is harmless. If
    // PlaceStagedFile throws, this row and the later ones stay; deleting a row before its files
    // are settled would lose the tag that finds them.
    for (const auto& [staged, target] : stagedFiles(row.folder, row.tag)) {
      if (row.committed)
        PlaceStagedFile(staged, target);
      else
        QFile::remove(staged);
    }
    try {
      archive::Execute(connection, u"DELETE FROM EsportazioniFile WHERE Id = ?"_s, {row.id});
    } catch (const archive::ArchiveError&) {
      // Its files are settled; the row goes the next time.
    }
  }
}

// The folder is stored as an absolute path, so a later start finds it whatever its working
// directory.
StagingRecord::StagingRecord(archive::Connection& connection, const QString& computerName, const QString& folder)
    : connection_(connection), folder_(QDir(folder).absolutePath()), tag_(newTag(computerName)) {
  archive::Execute(connection_, u"INSERT INTO EsportazioniFile (NomeComputer, Cartella, Etichetta) VALUES (?, ?, ?)"_s,
                   {computerName, folder_, tag_});
  id_ = connection_.lastIdentity();
}

// Must not throw, as it may run while another exception unwinds. A StagedTextFile declared after
// this object is destroyed first and removes its file before the row goes.
StagingRecord::~StagingRecord() {
  if (kept_) return;
  try {
    archive::Execute(connection_, u"DELETE FROM EsportazioniFile WHERE Id = ?"_s, {id_});
  } catch (const archive::ArchiveError&) {
    // The row of an export that never committed: the next export or start
    // removes it with its files.
  }
}

// Only the file name of the path is used: FinishStagedFiles searches the recorded folder and no
// other.
QString StagingRecord::stagedName(const QString& path) const {
  return StagedNameBeside(QDir(folder_).filePath(QFileInfo(path).fileName()), tag_);
}

void StagingRecord::belongsTo(qint64 batch) {
  archive::Execute(connection_, u"UPDATE EsportazioniFile SET Esportazione_ID = ? WHERE Id = ?"_s, {batch, id_});
}

void StagingRecord::recorded() {
  archive::Execute(connection_, u"UPDATE EsportazioniFile SET Registrata = True WHERE Id = ?"_s, {id_});
}

void StagingRecord::finished() {
  // Set before the delete, so the destructor does not repeat it even when the archive refuses.
  kept_ = true;
  try {
    archive::Execute(connection_, u"DELETE FROM EsportazioniFile WHERE Id = ?"_s, {id_});
  } catch (const archive::ArchiveError&) {
    // The export stands: the row of its committed batch, whose files are in
    // place, goes at the next export or start.
  }
}

}  // namespace core
