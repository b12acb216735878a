// The rows tab of the purchase invoice editor: the grid of the invoice's
// rows, a new row, the two fixed charge rows, the row editor and the
// deletion, each followed by the invoice's totals.
#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "purchases/PurchaseInvoice.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseRowEditor.h"

#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

archive::Query& rows() { return *form_DB->TableMovimentiCarico; }

}  // namespace

// Called from the constructor while the tabs are being built. The grid must exist before its
// layout menu and the connections below, which all use DBGrid1.
void TfrmCarico::buildRowsTab(forms::Builder& page) {
  auto bar = page.toolBar("ToolBar2");
  spdEliminaDett = bar.button("spdEliminaDett", "Elimina", "Elimina il record corrente ");
  spdInserisciDett = bar.button("spdInserisciDett", "Aggiungi", "Inserisce un nuovo Record");
  SpeedButton8 = bar.button("SpeedButton8", "Spese di Trasporto");
  SpeedButton25 = bar.button("SpeedButton25", "Spese di Incasso");
  spdAvantiDett = bar.button("spdAvantiDett", "Modifica", "Accedi alle modifiche dei Record");
  DBGrid1 = page.grid("DBGrid1", form_DB->SourceMovimentiCarico,
                      {{u"Descrizione"_s, 240, u"Articolo"_s},
                       {u"um"_s, 60, u"Quantita"_s},
                       {u"ValoreUnitario"_s, 90, u"Valore Unitario"_s},
                       {u"Sconto"_s, 60, {}},
                       {u"TotaleImponibile"_s, 90, u"Imponibile"_s},
                       {u"AliquotaIva"_s, 50, u"Iva"_s},
                       {u"PrezzoCompleto"_s, 90, u"Prezzo Finale"_s},
                       {u"Note"_s, 160, {}}});
  QMenu* menu = core::AttachGridLayoutMenu(*DBGrid1, u"frmCarico_DBGrid1"_s, *form_DB->TableGriglie,
                                           core::ComputerName, {u"PopupMenu2"_s, false});
  QAction* byInsertion = new QAction(u"Ordina per Inserimento"_s, menu);
  byInsertion->setObjectName(u"OrdinaperInserimento1"_s);
  // Puts the entry at the top of the menu. If the menu has no actions, value(0) yields null and
  // insertAction then simply appends.
  menu->insertAction(menu->actions().value(0), byInsertion);
  forms::on(byInsertion, &QAction::triggered, this, [this] { OrdinaperInserimento1Click(); });

  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  // A double click on a row does the same as the "Modifica" button.
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this,
            [this](int column) { forms::applyTitleClickSort(rows(), DBGrid1->column(column).fieldName); });
}

// Appends a row filled with starting values and hands it, still unposted, to the row editor.
// `fixed` marks the two charge rows, whose price is derived from `gross`; for an ordinary row
// `gross` is ignored. `account` is the name of the setting that holds the account id, not the id
// itself.
void TfrmCarico::addRow(const QString& description, const QString& code, double gross, bool fixed,
                        const QString& account) {
  archive::Query& q = rows();
  archive::Query& head = *form_DB->TableMovimentiCaricoTestata;
  const double vat = core::CurrentOption(u"AliquotaIva"_s).toDouble();
  const int before = q.recordCount();
  q.append();
  // Numbering starts from 1: with three rows loaded the new one gets 4.
  q.fieldByName(u"NumeroRiga"_s).setValue(before + 1);
  const archive::Field& date = head.fieldByName(u"Data"_s);
  // The row takes the invoice's date, or today's if the invoice has none.
  q.fieldByName(u"Data"_s).setValue(date.isNull() ? QVariant(QDate::currentDate()) : date.value());
  q.fieldByName(u"Descrizione"_s).setValue(description);
  q.fieldByName(u"Codice"_s).setValue(code);
  q.fieldByName(u"Sconto"_s).setValue(0);
  if (fixed) {
    // The charge is configured with VAT included, so the net price is worked back from it: 12.20
    // at 22 percent corresponds to 10.00. The quantity is 1, so the same figure serves as unit
    // price and as taxable total, while PrezzoCompleto keeps the configured amount exactly.
    const double price = core::NetUnitPriceFromGross(1, gross, vat, 0, 0, 0, 0);
    q.fieldByName(u"ValoreUnitario"_s).setValue(price);
    q.fieldByName(u"TotaleImponibile"_s).setValue(price);
    q.fieldByName(u"PrezzoCompleto"_s).setValue(gross);
  } else {
    q.fieldByName(u"ValoreUnitario"_s).setValue(1);
    q.fieldByName(u"PrezzoCompleto"_s).setValue(1.22);
  }
  q.fieldByName(u"AliquotaIva"_s).setValue(core::CurrentOption(u"AliquotaIva"_s));
  q.fieldByName(u"Iva_ID"_s).setValue(core::CurrentOption(u"Iva_ID"_s));
  q.fieldByName(u"ContabilitaConti_ID"_s).setValue(core::CurrentOption(account));
  // This link needs an invoice that already has its Id, which is why PageControl1Change stores a
  // new invoice before it lets the user onto this tab.
  q.fieldByName(u"Fattura_ID"_s).setValue(head.fieldByName(u"Id"_s).value());
  q.fieldByName(u"Storico"_s).setValue(false);
  q.fieldByName(u"Um"_s).setValue(1);
  q.fieldByName(u"Scarico"_s).setValue(false);
  frmModificaCaricoRighe->showNewRow();
}

void TfrmCarico::spdInserisciDettClick() {
  addRow(u"Descrizione Articolo"_s, u"Codice Art"_s, 0, false, u"conto_ID_Predefinito_su_FattureAcquisto_Generale"_s);
}

// The two charge buttons differ only in description, code and the settings that supply amount and
// account; a further fixed charge could follow the same pattern.
void TfrmCarico::SpeedButton8Click() {
  addRow(u"Spese di Trasporto"_s, u"spsTrasp"_s, core::CurrentOption(u"Spese_di_Trasporto"_s).toDouble(), true,
         u"conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto"_s);
}

void TfrmCarico::SpeedButton25Click() {
  addRow(u"Spese di Incasso"_s, u"spsIncasso"_s, core::CurrentOption(u"Spese_di_Incasso"_s).toDouble(), true,
         u"conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso"_s);
}

void TfrmCarico::spdAvantiDettClick() { frmModificaCaricoRighe->showRow(); }

// Deletes the current row and brings the invoice's totals into line as one operation. The user is
// asked first, unless core::CancellingInsert is set, in which case the deletion runs without a
// question.
void TfrmCarico::spdEliminaDettClick() {
  archive::Query& q = rows();
  if (q.isEmpty()) return;
  if (!core::CancellingInsert &&
      !forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, u"Messaggio di avviso"_s))
    return;
  core::RunRowOperation(*form_DB->TableMovimentiCaricoTestata, u"Id"_s, q, u"ID"_s, [&] {
    core::DeleteRecord(q, u"ID"_s);
    // Remembers the row the cursor landed on after the deletion, because the recalculation may
    // move it. If the last row was deleted the value is 0 and no repositioning is attempted.
    const int landed = q.isEmpty() ? 0 : q.fieldByName(u"Id"_s).asInteger();
    // Throwing, rather than returning, tells RunRowOperation that the work did not complete; a
    // plain return would pass for success with totals that no longer match the rows.
    if (!RecalcPurchaseInvoiceTotals()) throw forms::Abort();
    if (landed > 0) q.locate(u"Id"_s, landed);
  });
}

// Sorts through the same routine as a click on a column title, but on Id, which is not among the
// grid's columns and so cannot be reached by clicking.
void TfrmCarico::OrdinaperInserimento1Click() { forms::applyTitleClickSort(rows(), u"Id"_s); }

}  // namespace purchases
