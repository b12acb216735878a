/*
 * Runs the cumulative payment through two windows: a chooser that moves instalments between an
 * offered and a chosen list, and a form that takes date, mode, bank and text and pays the chosen
 * ones. OpenCumulativePayment resets the workstation's choice, reads both lists and shows the
 * chooser. Each move writes to the archive, then reads both lists and the totals again, so the
 * screen follows the archive and not a count kept in memory. The payment form refreshes the same
 * shared queries and the chooser's totals before it closes.
 */
#include "accounting/CumulativePaymentWindows.h"

#include "accounting/DueDates.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The lists of both windows are these shared queries of form_DB: a requery in one window changes
// what the other shows.
archive::Query& offered() { return *form_DB->TableScadenzeCumulative; }
archive::Query& chosen() { return *form_DB->TableTempScadenzeCumulative; }
archive::Connection& connection() { return *form_DB->Connessione; }

// A chosen instalment remains in the offered query until it is paid; this filter on its flag is
// what keeps it out of the left list and out of the amount still to pay.
constexpr char16_t kNotChosenFilter[] = u"TemporaneaSelezionata=false";

// The handler keeps a reference to the query, so the query must outlive the grid. That suits the
// queries of form_DB, not a local one.
void sortOnTitle(forms::DbGrid* grid, archive::Query& query) {
  forms::on(grid, &forms::DbGrid::titleClick, grid, [grid, &query](int column) {
    forms::applyTitleClickSort(query, grid->column(column).fieldName);
  });
}

std::vector<double> amountsOf(archive::Query& rows) {
  std::vector<double> amounts;
  // A query not yet open counts as no amounts, which gives a total of 0.
  if (!rows.active()) return amounts;
  const int amount = rows.fieldIndex(u"Importo"_s);
  // Read by row number, so the row the user stands on need not be moved to add up the list.
  for (int row = 0, n = rows.recordCount(); row < n; ++row) amounts.push_back(rows.valueAt(row, amount).toDouble());
  return amounts;
}

// The three amounts from the two lists as they are now: the chosen
// instalments and the offered ones not chosen.
void recomputeTotals() { accounting::SetCumulativeTotals(amountsOf(chosen()), amountsOf(offered())); }

}  // namespace

TfrmPagaFatture::TfrmPagaFatture() {
  setObjectName("frmPagaFatture");
  setCaption("Paga fatture");
  setHelpContext(9900);
  setPlacement(Placement::Centred);
  resize(1040, 560);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  auto grids = ui.row();
  auto left = grids.group("GroupBox1", "Scadenze fatture");
  DBGrid1 = left.grid("DBGrid1", form_DB->SourceScadenzeCumulative,
                      {{u"DataScadenza"_s, 80, u"Data Scad."_s}, {u"Operazione"_s, 190}, {u"Importo"_s, 80}});
  auto moves = grids.group("GroupBox3", {});
  btnAggiungi = moves.button("btnAggiungi", "Aggiungi");
  BitBtn1 = moves.button("BitBtn1", "Aggiungi Tutte");
  BitBtn3 = moves.button("BitBtn3", "Togli");
  BitBtn4 = moves.button("BitBtn4", "Togli Tutte");
  moves.stretch();
  auto right = grids.group("GroupBox2", "Scadenze in pagamento");
  DBGrid2 = right.grid("DBGrid2", form_DB->SourceTempScadenzeCumulative,
                       {{u"DataScadenza"_s, 80, u"Data Scad."_s}, {u"Operazione"_s, 190}, {u"Importo"_s, 80}});
  auto totals = ui.row();
  totals.label("Label1", "Totale fatture:");
  lblTotaleFatture = totals.label("lblTotaleFatture", "0,00");
  totals.label("Label2", "Totale in pagamento:");
  lblTotaleInPagamento = totals.label("lblTotaleInPagamento", "0,00");
  totals.label("Label3", "Totale da pagare:");
  lblTotaleDaPagare = totals.label("lblTotaleDaPagare", "0,00");
  totals.stretch();
  BitBtn2 = totals.button("BitBtn2", "Paga fatture");
  // Each button with an Alt key of its own besides its Tab stop.
  for (QPushButton* b : {btnAggiungi, BitBtn1, BitBtn3, BitBtn4, BitBtn2}) forms::giveAltKey(b);

  // Each grid sorts its own query, so a new order in one list leaves the other alone.
  sortOnTitle(DBGrid1, offered());
  sortOnTitle(DBGrid2, chosen());
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { btnAggiungiClick(); });
  forms::on(DBGrid2, &forms::DbGrid::dblClick, this, [this] { BitBtn3Click(); });
  forms::on(btnAggiungi, &QPushButton::clicked, this, [this] { btnAggiungiClick(); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

// Recomputes before it writes the labels, but does not read the archive again: callers requery
// both lists first. With 100,00 and 50,50 chosen and 200,00 still offered, the labels show 350,50
// in all, 150,50 in payment and 200,00 to pay.
void TfrmPagaFatture::showTotals() {
  recomputeTotals();
  lblTotaleFatture->setText(regional::formatAmount(accounting::TotaleFatture));
  lblTotaleInPagamento->setText(regional::formatAmount(accounting::TotaleInPagamento));
  lblTotaleDaPagare->setText(regional::formatAmount(accounting::TotaleDaPagare));
}

void TfrmPagaFatture::requeryBoth() {
  {
    // The totals come from both lists: read at one moment.
    const archive::ReadSnapshot snapshot(connection());
    offered().requery();
    chosen().requery();
  }
  showTotals();
}

// Every move, also one with no row to move, ends with both lists read
// again and the totals recomputed from them.
void TfrmPagaFatture::btnAggiungiClick() {
  archive::Query& left = offered();
  // With an empty list there is no current row to take an Id from; the lists are still read again
  // below.
  if (left.recordCount() > 0)
    accounting::ChooseInstalment(connection(), core::ComputerName, left.fieldByName(u"Id"_s).asInteger());
  requeryBoth();
}

void TfrmPagaFatture::BitBtn1Click() {
  archive::Query& left = offered();
  // All Ids are gathered before the first is chosen, so the loop does not depend on a list whose
  // rows are being flagged.
  std::vector<int> ids;
  for (int row = 0, n = left.recordCount(); row < n; ++row) ids.push_back(left.valueAt(row, left.fieldIndex(u"Id"_s)).toInt());
  // Each instalment is chosen in a transaction of its own: an error at the third leaves the first
  // two chosen.
  for (const int id : ids) accounting::ChooseInstalment(connection(), core::ComputerName, id);
  requeryBoth();
}

void TfrmPagaFatture::BitBtn3Click() {
  archive::Query& right = chosen();
  // Two different keys: id is the row of the chosen list, which is deleted, and Scadenza_Id the
  // instalment, whose flag is cleared. Row 3 holding instalment 41 means row 3 goes and 41 is
  // offered again.
  if (right.recordCount() > 0)
    accounting::UnchooseInstalment(connection(), right.fieldByName(u"id"_s).asInteger(),
                                   right.fieldByName(u"Scadenza_Id"_s).asInteger());
  requeryBoth();
}

void TfrmPagaFatture::BitBtn4Click() {
  // No test for an empty list is needed: with nothing chosen, no flag is changed and no row
  // deleted.
  accounting::UnchooseAll(connection(), core::ComputerName);
  requeryBoth();
}

void TfrmPagaFatture::BitBtn2Click() {
  // A chosen instalment deleted or paid elsewhere meanwhile leaves the list.
  requeryBoth();
  // Tested after the requery, so a choice emptied from another workstation is noticed before the
  // payment form opens.
  if (chosen().recordCount() < 1) {
    forms::showMessage(u"Attenzione è necessario scegliere una scadenza in pagamento prima di proseguire!"_s,
                       u"Messaggio di avviso"_s);
    return;
  }
  TfrmPagaFattureModPagamento& payment = *frmPagaFattureModPagamento;
  // Today's date is proposed at each opening; this method leaves mode, bank and text as the form
  // holds them.
  payment.maskData->setText(regional::formatDate(QDate::currentDate()));
  payment.showModal();
}

TfrmPagaFattureModPagamento::TfrmPagaFattureModPagamento() {
  setObjectName("frmPagaFattureModPagamento");
  setCaption("Paga fatture");
  setHelpContext(9900);
  setPlacement(Placement::Centred);
  resize(520, 300);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  auto date = ui.row();
  maskData = date.dateEdit("maskData", "Data Pagamento effettuato");
  Button1 = date.sideButton("Button1", "Oggi", "Pagato oggi");
  date.stretch();
  // This lookup and the bank's are given no field to write to: the payment reads their key values
  // when it is confirmed.
  DBLookupComboBox1 =
      ui.lookup("DBLookupComboBox1", "Modalità di pagamento", form_DB->SourceModPaga, "Id", "Descrizione");
  DBLookupComboBox4 = ui.lookup("DBLookupComboBox4", "Banca", form_DB->Source5, "ID", "Banca");
  Edit2 = ui.lineEdit("Edit2", "Dettagli pagamento");
  // The text goes into Dettagli of every instalment paid, so its length is held here, before it
  // reaches the archive.
  Edit2->setMaxLength(150);
  BitBtn2 = ui.button("BitBtn2", "Paga fatture");
  forms::giveAltKey(BitBtn2);
  ui.stretch();
  forms::setKeyNavigation(DBLookupComboBox1, false);
  forms::setKeyNavigation(DBLookupComboBox4, false);

  forms::on(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

void TfrmPagaFattureModPagamento::Button1Click() { maskData->setText(regional::formatDate(QDate::currentDate())); }

void TfrmPagaFattureModPagamento::BitBtn2Click() {
  // An empty date and one that cannot be read get different messages; both stop before the
  // question and before anything is written.
  if (maskData->isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario definire la data pagamento..."_s, u"Messaggio di avviso!!"_s);
    return;
  }
  const std::optional<QDate> date = maskData->date();
  if (!date) {
    forms::showMessage(u"Attenzione la data pagamento non è una data valida"_s, u"Messaggio di avviso!!"_s);
    maskData->setFocus();
    return;
  }
  if (!forms::askYesNo(u"Sei sicuro di voler pagare le scadenze ?"_s, u"Messaggio di avviso"_s)) return;
  accounting::CumulativePaymentChoice choice;
  choice.paidOn = *date;
  const QVariant mode = DBLookupComboBox1->keyValue();
  // A lookup left blank leaves the choice null, which means that each instalment keeps its own
  // value. With a mode picked and no bank, all get that mode and each keeps its bank.
  if (mode.isValid() && !mode.isNull()) choice.paymentModeId = mode;
  const QVariant bank = DBLookupComboBox4->keyValue();
  if (bank.isValid() && !bank.isNull()) choice.bankId = bank;
  choice.details = Edit2->text();
  // An error here skips everything below, so the window stays open with its entries.
  // MirrorsPayments decides whether cash-book rows are written too.
  const accounting::CumulativePaymentOutcome outcome =
      accounting::PayChosenInstalments(connection(), core::ComputerName, choice, accounting::MirrorsPayments());

  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  // This list belongs to another window: it is refreshed when open, and not opened when closed.
  if (list.active()) list.requery();
  chosen().requery();
  offered().requery();
  // Set again so that instalments taken out of the payment, their flag now false, show on the
  // left. Paid ones are already left out by the Pagato=False of the query itself.
  offered().setFilter(QString::fromUtf16(kNotChosenFilter));
  // When anything is named here nothing was paid, so this branch returns before the success
  // message.
  if (!outcome.changed.isEmpty()) {
    // Back to the chooser, its lists as they are now.
    forms::showMessage(u"Attenzione il pagamento non è stato registrato: queste scadenze sono cambiate da quando sono "
                       u"state scelte (un'altra postazione ha modificato il documento):\n"_s +
                           outcome.changed.join(u"\n"_s) +
                           u"\nNon sono più nel pagamento: sceglierle di nuovo tra le scadenze da pagare."_s,
                       u"Messaggio di avviso"_s);
    // The lists were read just above, so the chooser needs its totals alone.
    frmPagaFatture->showTotals();
    close();
    return;
  }
  // Told apart from the success message, since these instalments kept the payment made elsewhere
  // while the others went through.
  if (!outcome.alreadyPaid.isEmpty())
    forms::showMessage(u"Attenzione queste scadenze sono state già pagate da un'altra postazione e non sono state "
                       u"modificate:\n"_s +
                           outcome.alreadyPaid.join(u"\n"_s),
                       u"Messaggio di avviso"_s);
  forms::showMessage(u"pagamenti registrati con successo!"_s, u"Messaggio di avviso"_s);
  frmPagaFatture->showTotals();
  close();
}

namespace accounting {

void OpenCumulativePayment(Counterpart counterpart, int id) {
  // Has to come before the lists are read: it deletes this workstation's chosen rows and clears
  // the counterpart's flags, so the chooser starts with nothing in payment.
  StartCumulativePayment(connection(), core::ComputerName, counterpart, id);
  archive::Query& left = offered();
  {
    // Both lists, and so the totals, of one moment.
    const archive::ReadSnapshot snapshot(connection());
    chosen().requery();
    left.close();
    // The old filter is dropped before the new query opens, so the test for no instalments below
    // looks at all that the counterpart still owes.
    left.setFilter(QString());
    left.setSql(OfferedInstalmentsSql(counterpart, id));
    left.open();
  }
  // Nothing to pay: the chooser is not shown, and the choice has already been reset.
  if (left.isEmpty()) {
    forms::showMessage(u"Non sono presenti scadenze non pagate"_s, u"Messaggio di avviso"_s);
    return;
  }
  TfrmPagaFatture& chooser = *frmPagaFatture;
  // The filter must be on before the totals are computed, and stays on while the chooser is open,
  // so each chosen instalment leaves the left list at the next requery.
  left.setFilter(QString::fromUtf16(kNotChosenFilter));
  chooser.showTotals();
  chooser.showModal();
}

}  // namespace accounting
