#include "fleet/PurchaseInvoicePick.h"

#include <QLineEdit>
#include <QToolButton>

#include "core/DataModule.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "platform/forms/DbGrid.h"
#include "shell/masterdata/MasterList.h"

namespace fleet {

TfrmTrovaFatturaAcquisto::TfrmTrovaFatturaAcquisto() {
  setObjectName(QStringLiteral("frmTrovaFatturaAcquisto"));
  setCaption(QStringLiteral("Trova la Fattura di Acquisto"));
  setPlacement(Placement::Centred);
  resize(760, 480);
  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  Edit1 = ui.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Fornitore"));
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), form_DB->SourceCercaFattureAcquisto,
                    {{QStringLiteral("DataRegistrazione"), 110, QStringLiteral("Data Reg.")},
                     {QStringLiteral("ProgressivoCarico"), 80, QStringLiteral("N° Reg.")},
                     {QStringLiteral("Data"), 100},
                     {QStringLiteral("NumeroCarico"), 100, QStringLiteral("Numero")},
                     {QStringLiteral("Fornitore"), 300}});
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
}

void TfrmTrovaFatturaAcquisto::Edit1Change() {
  ApplyListFilter(*form_DB->TableCercaFattureAcquisto, ListFilterText({{Edit1, QStringLiteral("Fornitore")}}));
}

void TfrmTrovaFatturaAcquisto::DBGrid1DblClick() {
  if (form_DB->TableCercaFattureAcquisto->isEmpty()) return;
  chosen = true;
  close();
}

bool PickPurchaseInvoice() {
  archive::Query& invoices = *form_DB->TableCercaFattureAcquisto;
  invoices.close();
  invoices.setFilter(QString());
  invoices.setSql(
      QStringLiteral("SELECT ID, DataRegistrazione, ProgressivoCarico, Data, NumeroCarico, Fornitore FROM fattura "
                     "WHERE Carico = true AND FattNota = false ORDER BY DataRegistrazione DESC, ProgressivoCarico"));
  invoices.open();
  frmTrovaFatturaAcquisto->Edit1->clear();
  frmTrovaFatturaAcquisto->chosen = false;
  frmTrovaFatturaAcquisto->showModal();
  const bool picked = frmTrovaFatturaAcquisto->chosen && !invoices.isEmpty();
  frmTrovaFatturaAcquisto->chosen = false;
  return picked;
}

}  // namespace fleet
