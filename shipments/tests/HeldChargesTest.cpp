// A payment and a storage hold of a shipment, held by a remittance, by an
// invoice or by nothing, changed as a user changes them (the "Rimessa" tick
// taken off, deleted, the amount changed, priced again): afterwards no
// payment is in two remittances or free while a remittance holds it, every
// remittance's stored total equals its rows, and every invoice line equals
// the charge it bills.

#include "shipments/PaymentForm.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/StorageHoldForm.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace shipmentstest {
namespace {

// Who has taken the charges before the change. A remittance takes both payments but not the
// storage hold; an invoice takes the first payment's commission and the hold, and leaves the
// second payment alone.
enum class Holder { Remittance, Invoice, Nothing };
// The hold's other charges typed in, and the total recomputed by leaving one
// of the boxes that recompute it or by a click on the form.
enum class Change {
  Untick,
  DeletePayment,
  AmountChange,
  // Button1 of the payment form, which computes the commission afresh from the customer's terms.
  RepricePayment,
  DeleteHold,
  RepriceHold,
  // The three "leaving" changes differ only in the box that loses the focus: DBEdit7, DBEdit4 or
  // DBEdit6.
  RetotalLeavingDossier,
  RetotalLeavingDays,
  RetotalLeavingRedelivery,
  RetotalClickOnForm
};

// The name ends up in the name of the generated test, so it must be unique and hold only letters,
// digits or underscores.
struct Case {
  std::string name;
  Holder holder;
  Change change;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HeldChargesTest : public ShipmentsTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Stores one complete, consistent state for the holder under test: every total and invoice line
  // equals its rows before the change, so a mismatch found afterwards comes from the change. The
  // base class goes first because the statements here use its customer and shipment.
  void SetUp() override {
    ShipmentsTest::SetUp();
    // These terms fix the expected prices: 10% of the 11.50 payment is a commission of 1.15, and
    // with GiorniFranchigia at 0 every day of the hold is charged.
    exec(u"UPDATE Clienti SET GiorniFranchigia = 0, Arrotondamento_chili = 5, Peso_Volume = 0, "
         u"Provvigioni_Contanti_assegni = 10 WHERE Id = %1"_s.arg(customer));
    // 250 kg are 2.5 quintals and already a multiple of the rounding step, and RM leads to the
    // tariff row inserted next. At 2 euros a day per quintal, three days make the 15 stored in the
    // hold below.
    exec(u"UPDATE Spedizioni SET Peso = 250, Volume = 0, DestinatarioProvincia = 'RM' WHERE Id = %1"_s.arg(shipment));
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso, "
         u"Euro_Giacenza_Giorno) VALUES (%1, 'RM', 0, 1000, 8, 9, false, 2)"_s.arg(customer));
    const Holder holder = GetParam().holder;
    const bool remitted = holder == Holder::Remittance, billed = holder == Holder::Invoice;
    // The stored commission is 1 and not the 1.15 the terms give, so a new pricing shows. The two
    // amounts, 11.50 and 21.25, make the remittance's 32.75.
    payment = addPayment(shipment, 11.50, remitted, billed);
    other = addPayment(addShipment(u"S-2"_s), 21.25, remitted, false);
    exec(u"INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'A', 'Assente')"_s.arg(customer));
    // Read before the next insert, since lastId() follows the latest one.
    const int reason = lastId();
    // Priced for three days; its end was moved since.
    exec(u"INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale_Id, Causale, "
         u"DossierGiacenza, ImportoGiorniGiacenza, Totale, Chiusa, Fatturato) VALUES (7, %1, %2, #3/10/2026#, "
         u"#3/20/2026#, %3, 'Assente', 1.5, 15, 16.5, true, %4)"_s.arg(shipment)
             .arg(customer)
             .arg(reason)
             .arg(billed ? u"true"_s : u"false"_s));
    hold = lastId();
    // A remittance is recorded on both sides: a row in RimesseRighe for each payment, and the
    // number and description on the payment itself. The Rimessa tick was already set by
    // addPayment.
    if (remitted) {
      exec(u"INSERT INTO Rimesse (Numero, Data, Cliente_id, TotaleRimessa) VALUES (4, #3/5/2026#, %1, 32.75)"_s.arg(customer));
      const int remittance = lastId();
      for (int p : {payment, other}) {
        exec(u"INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (%1, %2)"_s.arg(remittance).arg(p));
        exec(u"UPDATE Pagamenti SET Rimessa_ID = %1, DescrizioneRimessa = '05/03/2026 num. 4' WHERE Id = %2"_s
                 .arg(remittance)
                 .arg(p));
      }
    }
    // The two lines carry the charges as stored, 1 for the commission and 16.5 for the hold, which
    // is what the last two table checks of the test compare.
    if (billed) {
      exec(u"INSERT INTO fattura (Num, Data, Carico, FattNota, Storico) VALUES (12, #3/5/2026#, false, false, false)"_s);
      const int invoice = lastId();
      exec(u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Spedizione_id, Pagamenti_id, ValoreUnitario) "
           u"VALUES (%1, 'P', %2, %3, 1)"_s.arg(invoice).arg(shipment).arg(payment));
      exec(u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Spedizione_id, Giacenza_id, ValoreUnitario) "
           u"VALUES (%1, 'G', %2, %3, 16.5)"_s.arg(invoice).arg(shipment).arg(hold));
    }
    // The rows were written by plain SQL, so the shared queries are read again first and only then
    // placed on the payment and the hold; the forms open on the current row.
    shipments::ReloadShipmentSatellites();
    form_DB->TableSpedizioniPagamenti->locate(u"Id"_s, payment);
    form_DB->TableGiacenze->locate(u"Id"_s, hold);
  }
  // Placeholder %4 occurs twice, so a remitted payment is stored both closed and ticked as
  // remitted; %5 is the billed flag. Returns the new Id.
  int addPayment(int on, double amount, bool remitted, bool billed) {
    const QString yes = u"true"_s, no = u"false"_s;
    exec(u"INSERT INTO Pagamenti (Spedizione_id, Cliente_id, ImportoContrassegno, ImportoCompetenze, DataScadenza, "
         u"TipologiaPagamento, TipologiaPagamento_codice, Chiusa, Fatturato, Rimessa) VALUES (%1, %2, %3, 1, "
         u"#3/2/2026#, 'Contanti', 'C', %4, %5, %4)"_s.arg(on)
             .arg(customer)
             .arg(amount)
             .arg(remitted ? yes : no, billed ? yes : no));
    return lastId();
  }
  // The record form shown on the current row, worked by the script, closed.
  template <typename Script>
  void onForm(MasterRecordForm& form, Script script) {
    // The script is queued before the form is shown, because it has to run while showForEdit() has
    // the form open. It is captured by value, so the queued call owns its copy.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<MasterRecordForm&>(f), d);
      d.click(u"spdIndietro"_s);
      // The form may still be open after the click on spdIndietro, for example when its save was
      // refused; it is then abandoned so that no modal window outlives the step.
      if (f.isVisible()) f.abandon();
    });
    form.showForEdit();
  }
  // "Elimina" of the shipment editor's tab that holds this button.
  void deleteInEditor(const QString& page, const QString& button) {
    // Set before the editor opens, so that the question asked by the delete finds its answer
    // ready.
    prompts.answerYes();
    edit([&](shipments::TfrmModificaSpedizioni& e, Driver& d) {
      // The sheet may be a page of PageControl1 itself or lie deeper inside one, so the loop
      // selects the page that is the sheet or contains it. The page has to be in front before its
      // button is clicked.
      const QWidget* sheet = e.findChild<QWidget*>(page);
      for (int i = 0; i < e.PageControl1->count(); ++i)
        if (e.PageControl1->widget(i) == sheet || e.PageControl1->widget(i)->isAncestorOf(sheet))
          e.PageControl1->setCurrentIndex(i);
      EXPECT_TRUE(d.click(button)) << button.toStdString();
      d.click(u"spdIndietro"_s);
    });
  }
  int payment = 0, other = 0, hold = 0;
};

// Makes one change as a user would, then checks the tables as a whole, whichever holder is set and
// whether or not the change was accepted. Only after that does it look at the result expected of
// this particular change: refused with the holder named, or carried out.
TEST_P(HeldChargesTest, EveryEuroStaysInOnePlaceAndEveryTotalEqualsItsRows) {
  const Change change = GetParam().change;
  const bool retotal = change == Change::RetotalLeavingDossier || change == Change::RetotalLeavingDays ||
                       change == Change::RetotalLeavingRedelivery || change == Change::RetotalClickOnForm;
  switch (change) {
    case Change::Untick:
      onForm(*shipments::frmModificaSpedizioniPagamenti, [](MasterRecordForm& f, Driver& d) {
        auto* box = f.findChild<QCheckBox*>(u"DBCheckBox3"_s);
        // Only the remittance cases start with the tick on; in the others there is nothing to take
        // off and the form is simply closed.
        if (!box->isChecked()) return;
        if (!d.click(u"DBCheckBox3"_s)) {
          // Read only: taken off all the same, the save refuses it.
          f.query().edit();
          f.query().fieldByName(u"Rimessa"_s).setAsBoolean(false);
          // The field was written past its box, so the flag is set by hand for the form to have
          // something to save.
          f.modified = true;
        }
      });
      break;
    case Change::DeletePayment:
      deleteInEditor(u"TabSheet8"_s, u"SpeedButton4"_s);
      break;
    case Change::AmountChange:
      onForm(*shipments::frmModificaSpedizioniPagamenti, [](MasterRecordForm&, Driver& d) {
        // The old amount is selected and erased first, as typing would otherwise add to it. The
        // comma is the decimal separator typed in this box.
        d.focus(u"DBEdit1"_s);
        d.key(u"DBEdit1"_s, Qt::Key_A, Qt::ControlModifier);
        d.key(u"DBEdit1"_s, Qt::Key_Backspace);
        d.type(u"DBEdit1"_s, u"20,00"_s);
      });
      break;
    case Change::RepricePayment:
      onForm(*shipments::frmModificaSpedizioniPagamenti,
             [](MasterRecordForm&, Driver& d) { d.click(u"Button1"_s); });
      break;
    case Change::DeleteHold:
      deleteInEditor(u"TabSheet6"_s, u"SpeedButton13"_s);
      break;
    case Change::RepriceHold:
      onForm(*shipments::frmModificaGiacenze, [](MasterRecordForm&, Driver& d) { d.click(u"Button1"_s); });
      break;
    case Change::RetotalLeavingDossier:
    case Change::RetotalLeavingDays:
    case Change::RetotalLeavingRedelivery:
    case Change::RetotalClickOnForm: {
      // A click on the form also falls to the last choice, DBEdit6, but then left is not used.
      const QString left = change == Change::RetotalLeavingDossier ? u"DBEdit7"_s
                           : change == Change::RetotalLeavingDays  ? u"DBEdit4"_s
                                                                   : u"DBEdit6"_s;
      const bool click = change == Change::RetotalClickOnForm;
      onForm(*shipments::frmModificaGiacenze, [left, click](MasterRecordForm& f, Driver& d) {
        d.focus(u"DBEdit56"_s);
        d.type(u"DBEdit56"_s, u"5"_s);
        if (click) {
          // Four pixels in from the bottom right corner, to hit the form itself and not one of its
          // boxes.
          QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(f.width() - 4, f.height() - 4));
        } else {
          // Focus enters the box and moves on to DBEdit5, because it is the leaving that
          // recomputes the total.
          d.focus(left);
          d.focus(u"DBEdit5"_s);
        }
      });
      break;
    }
  }
  EXPECT_EQ(modals.leftOpen(), 0);

  EXPECT_EQ(count(u"RimesseRighe where Pagamento_id in (select Pagamento_id from RimesseRighe group by Pagamento_id "
                  u"having count(*) > 1)"_s),
            0)
      << "a payment in two remittances";
  // One condition catches both faults: a deleted payment is missing from the inner list, and so is
  // one whose tick was taken off.
  EXPECT_EQ(count(u"RimesseRighe where Pagamento_id not in (select Id from Pagamenti where Rimessa = true)"_s), 0)
      << "a remittance row whose payment is gone or free for the next remittance";
  // In SQL a sum over no rows or only nulls is null, and a null comparison would let a wrong total
  // pass unseen, hence the iif to 0. With the first payment changed to 20 the remitted total has
  // to become 20 + 21.25 = 41.25.
  EXPECT_EQ(count(u"Rimesse where abs(TotaleRimessa - (select iif(sum(Pagamenti.ImportoContrassegno) is null, 0, "
                  u"sum(Pagamenti.ImportoContrassegno)) + iif(sum(Pagamenti.ImportoPortoAssegnato) is null, 0, "
                  u"sum(Pagamenti.ImportoPortoAssegnato)) from RimesseRighe INNER JOIN Pagamenti ON "
                  u"RimesseRighe.Pagamento_id = Pagamenti.Id where RimesseRighe.Rimessa_id = Rimesse.Id)) > 0.001"_s),
            0)
      << "a remittance total that its rows do not make";
  // The line is matched on both the payment's Id and its commission, with a tolerance for floating
  // point, so a deleted payment and a repriced one both count as errors.
  EXPECT_EQ(count(u"FatturaDettaglio_Righe where TipoRiga = 'P' and Pagamenti_id not in (select Id from Pagamenti "
                  u"where abs(ImportoCompetenze - FatturaDettaglio_Righe.ValoreUnitario) < 0.001)"_s),
            0)
      << "a payment line that bills another charge or nothing";
  EXPECT_EQ(count(u"FatturaDettaglio_Righe where TipoRiga = 'G' and Giacenza_id not in (select Id from Giacenze "
                  u"where abs(Totale - FatturaDettaglio_Righe.ValoreUnitario) < 0.001)"_s),
            0)
      << "a hold line that bills another charge or nothing";

  const Holder holder = GetParam().holder;
  // A remittance holds the payment, not its commission nor the hold.
  const bool held = holder == Holder::Invoice || (holder == Holder::Remittance && change == Change::DeletePayment);
  // Two changes are left out because no refusal is expected: the amount may change even when the
  // commission is billed, and a billed payment has no tick to take off.
  if (held && change != Change::AmountChange && change != Change::Untick) {
    const QString name = holder == Holder::Invoice ? u"fattura n. 12 del 05/03/2026"_s : u"rimessa n. 4"_s;
    EXPECT_TRUE(prompts.lastText().contains(name)) << prompts.lastText().toStdString();
  }
  // This also covers the remittance cases other than deleting the payment, so a remitted payment's
  // commission can be priced again and the hold of its shipment deleted.
  if (!held) {
    // Nothing holds them: each change does what it says.
    if (change == Change::DeletePayment) {
      EXPECT_EQ(count(u"Pagamenti where Id = %1"_s.arg(payment)), 0);
    }
    if (change == Change::DeleteHold) {
      EXPECT_EQ(count(u"Giacenze where Id = %1"_s.arg(hold)), 0);
    }
    if (change == Change::RepricePayment) {
      EXPECT_DOUBLE_EQ(stored(u"select ImportoCompetenze from Pagamenti where Id = %1"_s.arg(payment)).toDouble(), 1.15);
    }
    if (change == Change::RepriceHold) {
      // 10 to 20 March is eleven days with both ends counted: 11 x 2.5 x 2 = 55, plus the 1.50 of
      // dossier.
      EXPECT_DOUBLE_EQ(stored(u"select Totale from Giacenze where Id = %1"_s.arg(hold)).toDouble(), 56.5);
    }
  }
  // Recomputing the total only adds the stored parts. The days stay at 15 although the dates now
  // span eleven days, and on a billed hold the typed 5 must not reach the table.
  if (retotal) {
    // 15 of days, 1,50 of dossier and the 5 typed.
    EXPECT_DOUBLE_EQ(stored(u"select Totale from Giacenze where Id = %1"_s.arg(hold)).toDouble(),
                     holder == Holder::Invoice ? 16.5 : 21.5);
  }
  // Expected for every holder, the invoice included, since its line bills the commission and not
  // this amount.
  if (change == Change::AmountChange) {
    EXPECT_DOUBLE_EQ(stored(u"select ImportoContrassegno from Pagamenti where Id = %1"_s.arg(payment)).toDouble(), 20);
  }
}

// Crosses the three holders with the ten changes into thirty cases, named like RemittedUntick or
// FreeRepriceHold. A new Change value is tested only once it is added to the list here and handled
// in the switch of the test.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (const auto& [holder, by] : {std::pair{Holder::Remittance, "Remitted"}, std::pair{Holder::Invoice, "Invoiced"},
                                   std::pair{Holder::Nothing, "Free"}})
    for (const auto& [change, name] :
         {std::pair{Change::Untick, "Untick"}, std::pair{Change::DeletePayment, "DeletePayment"},
          std::pair{Change::AmountChange, "AmountChange"}, std::pair{Change::RepricePayment, "RepricePayment"},
          std::pair{Change::DeleteHold, "DeleteHold"}, std::pair{Change::RepriceHold, "RepriceHold"},
          std::pair{Change::RetotalLeavingDossier, "RetotalLeavingDossier"},
          std::pair{Change::RetotalLeavingDays, "RetotalLeavingDays"},
          std::pair{Change::RetotalLeavingRedelivery, "RetotalLeavingRedelivery"},
          std::pair{Change::RetotalClickOnForm, "RetotalClickOnForm"}})
      all.push_back({std::string(by) + name, holder, change});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldChargesTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shipmentstest
