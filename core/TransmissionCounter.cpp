/*
 * Draws, previews and raises the number used in transmission file names, kept in a small archive
 * table. A draw takes the highest of the counter and the numbers it is given or finds in stored
 * documents, adds one and stores the result before it commits. The preview makes the same sum
 * without storing, so a later draw can differ if the archive has changed. The functions for the
 * editor's archive only read, and their highest can be handed to a draw as highestElsewhere.
 */
#include "core/TransmissionCounter.h"

#include "platform/archive/Archive.h"

#include <QFileInfo>
#include <algorithm>

namespace core {

namespace {

// The counter, 0 when it has never given one; the table made when the
// archive lacks it.
int counterValue(archive::Connection& connection) {
  try {
    return archive::FirstValue(connection, QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt();
  } catch (const archive::ArchiveError&) {
    // A failed select is taken to mean that the table is not there yet. The new table has no row;
    // storeCounter adds it.
    archive::Execute(connection, QStringLiteral("CREATE TABLE ContatoreProgressivoInvio (Id COUNTER CONSTRAINT "
                                                "PK_ContatoreProgressivoInvio PRIMARY KEY, Ultimo LONG)"));
    return 0;
  }
}

void storeCounter(archive::Connection& connection, int value) {
  // The update has no condition because the table holds one row. A count of 0 means the row does
  // not exist yet, so it is inserted.
  if (archive::Execute(connection, QStringLiteral("update ContatoreProgressivoInvio set Ultimo = ?"), {value}) == 0)
    archive::Execute(connection, QStringLiteral("insert into ContatoreProgressivoInvio (Ultimo) values (?)"), {value});
}

}  // namespace

int TakeTransmissionProgressive(archive::Connection& connection, int highestStored) {
  archive::TransactionGuard guard(connection);
  // With the counter at 7 and highestStored at 9 this gives 10; with the counter at 12 it gives
  // 13, so deleted documents free no number.
  const int next = std::max(counterValue(connection), highestStored) + 1;
  storeCounter(connection, next);
  guard.commit();
  return next;
}

namespace {

// The highest internal number or progressive the documents hold: typed
// by hand, either may stand above the other.
int highestOfDocuments(archive::Connection& mainArchive) {
  archive::Query q(&mainArchive);
  q.setSql(QStringLiteral("select max(DatiTrasmissione_NumeroInterno), max(DatiTrasmissione_ProgressivoInvio) from "
                          "fattura"));
  q.open();
  return std::max(q.field(0).asInteger(), q.field(1).asInteger());
}

}  // namespace

int TakeFirmTransmissionProgressive(archive::Connection& mainArchive, int highestElsewhere) {
  // Opened before the documents are read, so that their highest number and the draw based on it
  // belong to the same transaction. The called function opens its own guard inside this one.
  archive::TransactionGuard guard(mainArchive);
  const int next =
      TakeTransmissionProgressive(mainArchive, std::max(highestOfDocuments(mainArchive), highestElsewhere));
  guard.commit();
  return next;
}

int NextFirmTransmissionProgressive(archive::Connection& mainArchive, int highestElsewhere) {
  int counter = 0;
  try {
    // Queried directly because counterValue would create a missing table, and a preview must not
    // write.
    counter = archive::FirstValue(mainArchive, QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt();
  } catch (const archive::ArchiveError&) {
    // No counter yet: its first draw makes it.
  }
  return std::max({counter, highestOfDocuments(mainArchive), highestElsewhere}) + 1;
}

EditorArchiveProgressives ProgressivesOfEditorArchive(archive::Connection& editorArchive) {
  archive::Query q(&editorArchive);
  q.setSql(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from PA_FE_Body"));
  q.open();
  EditorArchiveProgressives found;
  for (q.first(); !q.eof(); q.next()) {
    bool numeric = false;
    // Leading zeros do not matter: "00002" is held as 2. Empty text, text with letters and numbers
    // too large for an int are skipped.
    const int n = q.field(0).asString().trimmed().toInt(&numeric);
    if (!numeric) continue;
    found.held.insert(n);
    found.highest = std::max(found.highest, n);
  }
  try {
    // The old counter raises the highest only and is not added to held, so highest may be a number
    // no body carries.
    found.highest = std::max(
        found.highest,
        archive::FirstValue(editorArchive, QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt());
  } catch (const archive::ArchiveError&) {
    // An archive that never had its own counter.
  }
  return found;
}

int HighestOfEditorArchive(archive::Connection& editorArchive) {
  return ProgressivesOfEditorArchive(editorArchive).highest;
}

EditorArchiveProgressives ProgressivesOfEditorArchiveAt(const archive::Connection& mainArchive,
                                                        const QString& editorArchivePath) {
  if (!QFileInfo::exists(editorArchivePath)) return {};
  archive::ConnectionSettings settings = archive::ConnectionSettings::parse(mainArchive.connectionString());
  // Only the file changes; the other settings, the login among them, stay those of the main
  // archive.
  settings.dataSource = editorArchivePath;
  archive::Connection editor;
  editor.open(settings.toString());
  editor.setQueryOnly(true);
  return ProgressivesOfEditorArchive(editor);
}

int HighestOfEditorArchiveAt(const archive::Connection& mainArchive, const QString& editorArchivePath) {
  return ProgressivesOfEditorArchiveAt(mainArchive, editorArchivePath).highest;
}

void RaiseTransmissionCounter(archive::Connection& connection, const QString& progressive) {
  bool numeric = false;
  const int given = progressive.trimmed().toInt(&numeric);
  if (!numeric) return;
  archive::TransactionGuard guard(connection);
  if (given > counterValue(connection)) storeCounter(connection, given);
  // Commits even when nothing was raised, since counterValue may have just created the table.
  guard.commit();
}

}  // namespace core
