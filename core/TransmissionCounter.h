#pragma once
// The progressive of the electronic-invoice files ("IT…_00002.xml"): the
// exchange system refuses a file name it has already received, so the
// progressive never goes back. It comes from a counter kept in the archive,
// the table "ContatoreProgressivoInvio" (one row, `Ultimo`: the highest ever
// given), which a deleted document does not lower. An archive made before
// the table existed gets it at its first use, inside the same transaction.

#include <QSet>
#include <QString>

namespace archive {
class Connection;
}

namespace core {

// The next progressive: one above both the counter and the highest the
// archive's documents still hold (`highestStored`), stored as the new
// highest given, in one transaction.
int TakeTransmissionProgressive(archive::Connection& connection, int highestStored);

// A progressive a file was written with (perhaps typed by hand): the counter
// is raised to it when it is a whole number above it, never lowered.
void RaiseTransmissionCounter(archive::Connection& connection, const QString& progressive);

// The firm's next progressive: both programs name their files in one export
// folder, so the invoices and credit notes of the main archive and the
// bodies of the invoice editor's archive draw from the one counter of the
// main archive. One above the counter, the highest internal number or
// progressive the main archive's documents hold and `highestElsewhere`
// (the highest the editor's bodies hold), in one transaction on the main
// archive.
int TakeFirmTransmissionProgressive(archive::Connection& mainArchive, int highestElsewhere = 0);
// The progressive that draw would give now, nothing stored: what an export
// proposes in its save dialog before it draws, after the user's last answer.
int NextFirmTransmissionProgressive(archive::Connection& mainArchive, int highestElsewhere = 0);

// The progressives the invoice editor's archive holds: each whole-number
// progressive of its bodies, and the highest of them and of the counter it
// kept of its own before it drew from the firm's (0 where none).
struct EditorArchiveProgressives {
  int highest = 0;
  QSet<int> held;
};
EditorArchiveProgressives ProgressivesOfEditorArchive(archive::Connection& editorArchive);
// Their highest.
int HighestOfEditorArchive(archive::Connection& editorArchive);

// The same for the editor's archive at `editorArchivePath` (beside the main
// archive), read with the main archive's login; none when there is no such
// file. The main program draws above it: bodies the editor stored before it
// drew from the firm's counter are counted whichever program draws first.
EditorArchiveProgressives ProgressivesOfEditorArchiveAt(const archive::Connection& mainArchive,
                                                        const QString& editorArchivePath);
int HighestOfEditorArchiveAt(const archive::Connection& mainArchive, const QString& editorArchivePath);

}  // namespace core
