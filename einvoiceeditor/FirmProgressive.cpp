/*
 * Draws, previews and raises the transmission number kept in the main archive. The highest number
 * in this program's own archive is read first and handed to the core functions with the main
 * connection. Calls that write hold a MainArchiveWrites for their scope; the preview does without.
 */
#include "einvoiceeditor/FirmProgressive.h"

#include "core/TransmissionCounter.h"
#include "einvoiceeditor/DataModule.h"
#include "platform/archive/Archive.h"

namespace quintelo {

namespace {

// The main archive's connection writable while it lives.
class MainArchiveWrites {
 public:
  MainArchiveWrites() : main_(*form_DB->connessioneVelmora) { main_.setQueryOnly(false); }
  // Runs also when a core call throws, so the connection goes back to query only on that path too.
  ~MainArchiveWrites() { main_.setQueryOnly(true); }
  MainArchiveWrites(const MainArchiveWrites&) = delete;
  MainArchiveWrites& operator=(const MainArchiveWrites&) = delete;
  archive::Connection& connection() { return main_; }

 private:
  archive::Connection& main_;
};

// The highest progressive of this program's archive.
int highestOfBodies() { return core::HighestOfEditorArchive(*form_DB->Connessione); }

}  // namespace

int TakeFirmProgressive() {
  const int bodies = highestOfBodies();
  MainArchiveWrites main;
  return core::TakeFirmTransmissionProgressive(main.connection(), bodies);
}

int NextFirmProgressive() {
  return core::NextFirmTransmissionProgressive(*form_DB->connessioneVelmora, highestOfBodies());
}

void RaiseFirmProgressive(const QString& progressive) {
  MainArchiveWrites main;
  core::RaiseTransmissionCounter(main.connection(), progressive);
}

void RaiseFirmProgressiveToBodies() { RaiseFirmProgressive(QString::number(highestOfBodies())); }

}  // namespace quintelo
