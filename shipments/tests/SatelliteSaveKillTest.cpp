// A stored shipment's charge changed in its editor, then a new payment, file
// or anomaly of it added on its page and saved by its form's "Indietro",
// the program killed (SIGKILL) at each row change from the editor's open:
// at the next start the archive holds the new charge and the new row
// together, or neither. The work runs in a child process, this test
// program started again on the child test.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/tests/ShipmentsFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"

#include <QTabWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

const QString kArchiveVariable = u"VELMORA_SATELLITE_SAVE_ARCHIVE"_s;
const char kSatelliteVariable[] = "VELMORA_SATELLITE_SAVE_KIND";

// A satellite tab of the editor: its page, its "Aggiungi", its form's
// boxes typed, and the rows it stores.
struct Satellite {
  const char* name;
  int page;
  const char* add;
  std::vector<std::pair<const char*, const char*>> typed;  // box, text
  const char* lookup;  // a lookup box the form's save needs chosen, or nullptr
  const char* choice;
  const char* table;
  const char* whole;  // the condition of the row as its form stores it
};

void PrintTo(const Satellite& s, std::ostream* os) { *os << s.name; }

const std::vector<Satellite>& Satellites() {
  static const std::vector<Satellite> all = {
      {"Payment", 7, "SpeedButton5", {{"DBEdit1", "80"}}, "DBLookupComboBox7", "Assegno", "Pagamenti",
       "ImportoContrassegno = 80 and TipologiaPagamento = 'Assegno'"},
      {"File", 8, "SpeedButton9", {{"DBEdit2", "bolla firmata"}, {"DBEdit5", "/archivio/bolla.pdf"}},
       nullptr, nullptr, "SpedizioniFiles", "Descrizione = 'bolla firmata' and Percorso = '/archivio/bolla.pdf'"},
      {"Anomaly", 6, "SpeedButton2", {{"DBEdit1", "collo danneggiato"}}, nullptr, nullptr, "Anomalie",
       "Descrizione = 'collo danneggiato' and (select DescrizioneAnomalie from Spedizioni) = 'Presenza Anomalie'"},
  };
  return all;
}

// One customer, its bordereau and one shipment of it, charged 5.
void seed(archive::Connection& c) {
  c.execute(u"INSERT INTO Clienti (Codice, Cliente, NominativoVisualizzato) VALUES ('C1', 'Rossi Trasporti', "
            u"'Rossi Trasporti')"_s);
  const qint64 customer = c.lastIdentity();
  c.execute(u"INSERT INTO Borderau (Cliente_id, Codice, Data, Chiusa) VALUES (%1, 'B1', #3/1/2026#, false)"_s.arg(customer));
  const qint64 bordereau = c.lastIdentity();
  c.execute(u"INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Data_Bolla_Fattura, Numero_Bolla_Fattura, "
            u"Bancali, Colli, Peso, TipoDestinazione, TipoDestinazione_codice, TipoPorto_id, TipoPorto, "
            u"StatoConsegna_id, StatoConsegna, Chiusa, Reso, RiconsegnaMittente, OrdineRitiro, Fatturato, Storico, "
            u"ImportoCompetenze) VALUES ('S-1', %1, %2, #3/2/2026#, '77', 1, 2, 12.5, 'Capoluogo', 'C', 1, "
            u"'Porto Franco', 3, 'Da Consegnare', false, false, false, false, false, false, 5)"_s.arg(customer)
                .arg(bordereau));
}

class SatelliteSaveKill : public ::testing::TestWithParam<Satellite> {};

TEST_P(SatelliteSaveKill, TheShipmentsChangeAndTheNewRowAreStoredTogetherOrNotAtAll) {
  const Satellite& s = GetParam();
  const int killed = testsupport::KillEachWriteOfANewRecord(
      u"SatelliteSaveChild.*"_s, kArchiveVariable, {{QString::fromLatin1(kSatelliteVariable), QString::fromLatin1(s.name)}},
      seed, [&s](archive::Connection& c) {
        const bool charged =
            testsupport::StoredValue(c, u"select count(*) from Spedizioni where ImportoCompetenze = 33"_s).toInt() == 1;
        const int rows =
            testsupport::StoredValue(c, u"select count(*) from %1"_s.arg(QString::fromLatin1(s.table))).toInt();
        const int whole = testsupport::StoredValue(c, u"select count(*) from %1 where %2"_s.arg(
                                                          QString::fromLatin1(s.table), QString::fromLatin1(s.whole)))
                              .toInt();
        return testsupport::StoredRecords{charged || rows > 0 ? 1 : 0, charged && rows == 1 && whole == 1 ? 1 : 0};
      });
  EXPECT_GE(killed, 1);
}

INSTANTIATE_TEST_SUITE_P(Satellites, SatelliteSaveKill, ::testing::ValuesIn(Satellites()),
                         [](const ::testing::TestParamInfo<Satellite>& info) { return std::string(info.param.name); });

// The child side: the editor opened on the shipment, its charge retyped on
// "Dati Economici", the satellite's page, "Aggiungi", the form filled and
// "Indietro", then the editor's "Indietro"; the process kills itself at the
// given row change, counted from the editor's open.
TEST(SatelliteSaveChild, ChargesTheShipmentAndAddsOne) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of SatelliteSaveKill";
  const QString kind = qEnvironmentVariable(kSatelliteVariable);
  const Satellite* found = nullptr;
  for (const Satellite& s : Satellites())
    if (kind == QString::fromLatin1(s.name)) found = &s;
  ASSERT_NE(found, nullptr);
  const Satellite& s = *found;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  shipmentstest::OpenShipmentLookups();
  archive::Query& shipment = *form_DB->TableSpedizioni;
  shipment.setSql(u"select * from Spedizioni"_s);
  shipment.open();
  shipments::ReloadShipmentSatellites();
  modals.then([&s](forms::Form& f) {
    auto& e = static_cast<shipments::TfrmModificaSpedizioni&>(f);
    Driver d(&f);
    e.PageControl1->setCurrentIndex(1);
    d.focus(u"DBEdit10"_s);
    d.key(u"DBEdit10"_s, Qt::Key_A, Qt::ControlModifier);
    d.key(u"DBEdit10"_s, Qt::Key_Backspace);
    d.type(u"DBEdit10"_s, u"33"_s);
    e.PageControl1->setCurrentIndex(s.page);
    EXPECT_TRUE(d.click(QString::fromLatin1(s.add)));
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  modals.then([&s](forms::Form& f) {
    Driver d(&f);
    for (const auto& [box, text] : s.typed) d.type(QString::fromLatin1(box), QString::fromUtf8(text));
    if (s.lookup) d.choose(QString::fromLatin1(s.lookup), QString::fromLatin1(s.choice));
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  {
    // Let go of the connection before the forms, the data module with it, go.
    const testsupport::KillAtRowChange kill(c);
    shipments::OpenShipmentEditor();
    EXPECT_GT(kill.changes(), 0);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
