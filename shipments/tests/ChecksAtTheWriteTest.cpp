// Another workstation acts while this one has a question open or the
// shipment editor on a row: a satellite taken by a document meanwhile is
// not deleted, and a charge billed meanwhile is not changed by the save;
// each refusal names the document.

#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <string>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace shipmentstest {
namespace {

// Invoice 12 of 05/03/2026 (Id 50) and remittance 4 (Id 40), as another
// workstation stores them.
const QString kInvoice = u"INSERT INTO fattura (Id, Num, Data, Carico, FattNota, Storico) VALUES (50, 12, #3/5/2026#, "
                         u"false, false, false)"_s;
const QString kBilledAs = u"fattura n. 12 del 05/03/2026"_s;

struct Taken {
  std::string name;
  const char16_t* page;    // the editor's tab
  const char16_t* button;  // its "Elimina"
  const char16_t* table;   // the row's table
  bool payment;            // a payment, else a storage hold
  bool remitted;           // taken into a remittance, else billed
  const char16_t* named;
};
void PrintTo(const Taken& c, std::ostream* os) { *os << c.name; }

class TakenWhileAsked : public ShipmentsTest, public ::testing::WithParamInterface<Taken> {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    exec(u"INSERT INTO Pagamenti (Spedizione_id, Cliente_id, ImportoContrassegno, ImportoCompetenze, DataScadenza, "
         u"TipologiaPagamento, TipologiaPagamento_codice, Chiusa, Fatturato, Rimessa) VALUES (%1, %2, 150, 1, "
         u"#3/2/2026#, 'Contanti', 'C', false, false, false)"_s.arg(shipment).arg(customer));
    payment = lastId();
    exec(u"INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale, Totale, Chiusa, "
         u"Fatturato) VALUES (7, %1, %2, #3/10/2026#, #3/20/2026#, 'Assente', 16.5, true, false)"_s.arg(shipment).arg(customer));
    hold = lastId();
    shipments::ReloadShipmentSatellites();
  }
  QStringList taking() const {
    const Taken& c = GetParam();
    if (c.remitted)
      return {u"INSERT INTO Rimesse (Id, Numero, Data, Cliente_id, TotaleRimessa) VALUES (40, 4, #3/5/2026#, %1, 150)"_s.arg(customer),
              u"INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (40, %1)"_s.arg(payment),
              u"UPDATE Pagamenti SET Rimessa = true, Rimessa_ID = 40 WHERE Id = %1"_s.arg(payment)};
    const QString line = c.payment ? u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Spedizione_id, Pagamenti_id, "
                                     u"ValoreUnitario) VALUES (50, 'P', %1, %2, 1)"_s.arg(shipment).arg(payment)
                                   : u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Spedizione_id, Giacenza_id, "
                                     u"ValoreUnitario) VALUES (50, 'G', %1, %2, 16.5)"_s.arg(shipment).arg(hold);
    return {kInvoice, line};
  }
  int payment = 0, hold = 0;
};

TEST_P(TakenWhileAsked, TheDeleteChecksTheHolderInsideItsTransaction) {
  const Taken& c = GetParam();
  bool taken = false;
  prompts.onMessage([&](const forms::MessageRequest& m) {
    if (m.buttons == forms::MessageButtons::YesNo && !taken)
      taken = testsupport::RunOnOtherWorkstation(archive_->connectionString(), taking());
  });
  prompts.answerYes();
  edit([&](shipments::TfrmModificaSpedizioni& e, Driver& d) {
    const QWidget* sheet = e.findChild<QWidget*>(QString::fromUtf16(c.page));
    for (int i = 0; i < e.PageControl1->count(); ++i)
      if (e.PageControl1->widget(i) == sheet || e.PageControl1->widget(i)->isAncestorOf(sheet))
        e.PageControl1->setCurrentIndex(i);
    EXPECT_TRUE(d.click(QString::fromUtf16(c.button)));
    d.click(u"spdIndietro"_s);
  });
  prompts.onMessage({});
  ASSERT_TRUE(taken);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"%1 where Id = %2"_s.arg(QString::fromUtf16(c.table)).arg(c.payment ? payment : hold)), 1);
  EXPECT_TRUE(prompts.lastText().startsWith(u"Impossibile eliminare"_s)) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf16(c.named))) << prompts.lastText().toStdString();
  EXPECT_EQ(count(u"RimesseRighe where Pagamento_id not in (select Id from Pagamenti)"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Satellites, TakenWhileAsked,
    ::testing::Values(Taken{"PaymentIntoARemittance", u"TabSheet8", u"SpeedButton4", u"Pagamenti", true, true, u"rimessa n. 4"},
                      Taken{"PaymentBilled", u"TabSheet8", u"SpeedButton4", u"Pagamenti", true, false, u"fattura n. 12 del 05/03/2026"},
                      Taken{"HoldBilled", u"TabSheet6", u"SpeedButton13", u"Giacenze", false, false, u"fattura n. 12 del 05/03/2026"}),
    [](const ::testing::TestParamInfo<Taken>& info) { return info.param.name; });

// The shipment's charge typed in the editor and saved, with the billing of
// another workstation done before the editor opened or while it is open:
// the save is refused naming the invoice, and the line and the charge stay
// equal.
TEST_F(ShipmentsTest, ABilledChargeIsRefusedAtTheSaveNamingTheInvoice) {
  exec(u"UPDATE Spedizioni SET ImportoCompetenze = 10 WHERE Id = %1"_s.arg(shipment));
  const QStringList billing = {
      kInvoice,
      u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Spedizione_id, ValoreUnitario) VALUES (50, 'S', %1, 10)"_s.arg(shipment),
      u"UPDATE Spedizioni SET Fatturato = true WHERE Id = %1"_s.arg(shipment)};
  for (const bool billedFirst : {true, false}) {
    SCOPED_TRACE(billedFirst ? "billed before the editor opened" : "billed while the editor is open");
    exec(u"DELETE FROM FatturaDettaglio_Righe"_s);
    exec(u"DELETE FROM fattura"_s);
    exec(u"UPDATE Spedizioni SET Fatturato = false, ImportoCompetenze = 10 WHERE Id = %1"_s.arg(shipment));
    standOn(shipment);
    prompts.clear();
    if (billedFirst) {
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), billing));
    }
    prompts.answerYes();  // leave without saving, once refused
    edit([&](shipments::TfrmModificaSpedizioni& e, Driver& d) {
      if (!billedFirst) {
        EXPECT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), billing));
      }
      e.PageControl1->setCurrentIndex(1);  // the charges
      d.focus(u"DBEdit10"_s);
      d.key(u"DBEdit10"_s, Qt::Key_A, Qt::ControlModifier);
      d.key(u"DBEdit10"_s, Qt::Key_Backspace);
      d.type(u"DBEdit10"_s, u"15,00"_s);
      e.spdSalvaClick();  // the tool bar's Salva, hidden on this window
      EXPECT_TRUE(e.saveFailed);
      d.click(u"spdIndietro"_s);
      if (e.isVisible()) e.abandon();
    });
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages().front().text.contains(kBilledAs)) << prompts.messages().front().text.toStdString();
    EXPECT_DOUBLE_EQ(storedField(shipment, "ImportoCompetenze").toDouble(), 10);
  }
}

}  // namespace
}  // namespace shipmentstest
