/*
 * Lets the user pick one invoice from a query that the caller has already loaded. The answer comes
 * back in two parts: core::PurchaseInvoicePickCancelled says whether a choice was made, and the
 * query's current row is the choice. Both handlers that end the picker set the flag before
 * closing, because the caller reads it as soon as the modal window returns.
 */
#include "purchases/PurchaseInvoicePick.h"

#include "core/FilterConditions.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "purchases/PurchaseDocuments.h"
#include "masterdata/MasterList.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

TfrmTrovaFatturaAcquisto::TfrmTrovaFatturaAcquisto() {
  setObjectName(u"frmTrovaFatturaAcquisto"_s);
  setCaption(u"Trova la Fattura di Acquisto"_s);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(820, 520);
  // The builder gets no default data source here, so the grid is given its own explicitly.
  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button("spdIndietro", "Indietro");
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceCercaFattureAcquisto,
                    {{u"DataRegistrazione"_s, 120, u"Data Registrazione"_s},
                     {u"ProgressivoCarico"_s, 107, u"n° Progressivo"_s},
                     {u"Data"_s, 89, {}},
                     {u"NumeroCarico"_s, 104, u"Numero"_s},
                     {u"Fornitore"_s, 352, {}}});
  auto search = ui.group("GroupBox1", "Cerca");
  Edit1 = search.lineEdit("Edit1", "Fornitore");
  core::AttachGridLayoutMenu(*DBGrid1, u"frmTrovaFatturaAcquisto"_s, *form_DB->TableGriglie, core::ComputerName);

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) {
    forms::applyTitleClickSort(*form_DB->TableCercaFattureAcquisto, DBGrid1->column(column).fieldName);
  });
}

void TfrmTrovaFatturaAcquisto::spdIndietroClick() {
  core::PurchaseInvoicePickCancelled = true;
  close();
}

void TfrmTrovaFatturaAcquisto::DBGrid1DblClick() {
  if (form_DB->TableCercaFattureAcquisto->isEmpty()) return;
  // The flag is shared and keeps its last value, so a choice must lower it; otherwise an earlier
  // cancellation would make the caller ignore this row.
  core::PurchaseInvoicePickCancelled = false;
  close();
}

// Narrows the caller's result by the beginning of the supplier name: "Ros" keeps the names that
// start with those letters. The filter is set on the shared query itself, so it also affects which
// row is current.
void TfrmTrovaFatturaAcquisto::Edit1Change() {
  ApplyListFilter(*form_DB->TableCercaFattureAcquisto, core::PrefixCondition(u"Fornitore"_s, Edit1->text()));
}

}  // namespace purchases
