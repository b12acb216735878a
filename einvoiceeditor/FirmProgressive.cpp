#include "einvoiceeditor/FirmProgressive.h"

#include "core/TransmissionCounter.h"
#include "einvoiceeditor/DataModule.h"
#include "platform/archive/Archive.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

// The main archive's connection writable while it lives.
class MainArchiveWrites {
 public:
  MainArchiveWrites() : main_(*form_DB->connessioneVelmora) { main_.setQueryOnly(false); }
  ~MainArchiveWrites() { main_.setQueryOnly(true); }
  MainArchiveWrites(const MainArchiveWrites&) = delete;
  MainArchiveWrites& operator=(const MainArchiveWrites&) = delete;
  archive::Connection& connection() { return main_; }

 private:
  archive::Connection& main_;
};

// The highest numeric progressive of the stored bodies, and the counter of
// this program's own archive (0 where it never had one).
int highestOfBodies() {
  archive::Query q(form_DB->Connessione);
  q.setSql(u"select DatiTrasmissione_ProgressivoInvio from PA_FE_Body"_s);
  q.open();
  int highest = 0;
  for (q.first(); !q.eof(); q.next()) {
    bool numeric = false;
    const int n = q.field(0).asString().toInt(&numeric);
    if (numeric) highest = std::max(highest, n);
  }
  try {
    highest = std::max(highest, archive::FirstValue(*form_DB->Connessione,
                                                    u"select max(Ultimo) from ContatoreProgressivoInvio"_s)
                                    .toInt());
  } catch (const archive::ArchiveError&) {
    // An archive that never had its own counter.
  }
  return highest;
}

}  // namespace

int TakeFirmProgressive() {
  const int bodies = highestOfBodies();
  MainArchiveWrites main;
  return core::TakeFirmTransmissionProgressive(main.connection(), bodies);
}

void RaiseFirmProgressive(const QString& progressive) {
  MainArchiveWrites main;
  core::RaiseTransmissionCounter(main.connection(), progressive);
}

void RaiseFirmProgressiveToBodies() { RaiseFirmProgressive(QString::number(highestOfBodies())); }

}  // namespace quintelo
