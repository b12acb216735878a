/*
 * Edits the invoicing series and lets a new invoice or credit note choose one. The editor and both
 * pickers work on the one shared query TableSerieFatturazione, which each opens on showing if it
 * is closed. In the editor a pending row is either posted through bitSalvaClick or given up when
 * the window closes.
 */
#include "sales/SeriesEditor.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

TfrmSerieFatturazione::TfrmSerieFatturazione() {
  setObjectName("frmSerieFatturazione");
  setCaption("Serie di Fatturazione");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(480, 260);
  forms::Builder ui(this, form_DB->SourceSerieFatturazione);
  auto bar = ui.toolBar();
  spdIndietro = bar.button("spdIndietro", "Indietro");
  DBEdit1 = ui.edit("DBEdit1", "Serie", "Serie");
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  DBEdit3 = ui.edit("DBEdit3", "Note", "Note");
  auto buttons = ui.row();
  DBNavigator1 = buttons.navigator("DBNavigator1");
  Button4 = buttons.button("Button4", "+");
  Button3 = buttons.button("Button3", "-");
  bitSalva = buttons.button("bitSalva", "");
  bitSalva->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  bitSalva->setToolTip(u"Salva"_s);
  buttons.stretch();
  ui.stretch();
  for (forms::DbEdit* box : {DBEdit1, DBEdit2, DBEdit3}) forms::setApostropheAsAcute(box);

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  forms::on(bitSalva, &QPushButton::clicked, this, [this] { bitSalvaClick(); });
}

void TfrmSerieFatturazione::FormShow() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (!series.active()) series.open();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::Button4Click() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  // The filter is emptied before the insert, so the new row starts in the unfiltered list.
  series.setFilter(QString());
  series.insert();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::Button3Click() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (series.recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare la Serie di Fatturazione?"_s, u"Messaggio di avviso"_s))
    return;
  // A row still being inserted was never stored, so it is cancelled; deleting is for stored rows.
  if (series.state() == archive::DataSetState::Insert) {
    series.cancel();
    return;
  }
  series.edit();
  series.deleteRecord();
}

// Checks run before the post, and a refused row is held with the focus back on Serie. True also
// means there was nothing to post.
bool TfrmSerieFatturazione::bitSalvaClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (DBEdit1->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca la Serie"_s, u"Messaggio di avviso"_s);
    core::HoldRefusedRow(series);
    DBEdit1->setFocus();
    return false;
  }
  if (series.state() == archive::DataSetState::Browse) return true;
  // The function is empty until it is set, and calling an empty std::function throws, hence the
  // test.
  if (SeriesExportProblem) {
    if (const QString problem = SeriesExportProblem(*form_DB->Connessione, DBEdit1->text()); !problem.isEmpty()) {
      forms::showMessage(problem, u"Messaggio di avviso"_s);
      core::HoldRefusedRow(series);
      DBEdit1->setFocus();
      return false;
    }
  }
  return core::PostNewRecord(series, u"Id"_s);
}

void TfrmSerieFatturazione::FormClose() {
  core::GiveUpHeldRow(*form_DB->TableSerieFatturazione);
}

void TfrmSerieFatturazione::spdIndietroClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  // The order of the tests matters: the state is read only on an open query, and the save runs
  // only for a pending row. With nothing pending the window closes even if Serie is empty, which
  // bitSalvaClick would refuse.
  if (series.active() && series.state() != archive::DataSetState::Browse && !bitSalvaClick()) return;
  close();
}

// The builder gets no source of its own because the lookup joins two: it writes to the document's
// row and lists the series. Serie is both key and shown text, so the document stores the series
// itself and not its Id.
SeriesPicker::SeriesPicker(const char16_t* name, const char16_t* caption, forms::DataSource* document) {
  setObjectName(QString::fromUtf16(name));
  setCaption(QString::fromUtf16(caption));
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(380, 120);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAvanti = bar.button("spdAvanti", "Avanti");
  auto line = ui.row();
  DBLookupComboBox1 = line.lookup("DBLookupComboBox1", "Serie", document, "SerieFatturazione",
                                  form_DB->SourceSerieFatturazione, "Serie", "Serie");
  Button1 = line.sideButton("Button1", ".....", u"Le serie di fatturazione");
  ui.stretch();
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { close(); });
  // The editor works on the same query that fills this list.
  forms::on(Button1, &QToolButton::clicked, this, [] { frmSerieFatturazione->showModal(); });
}

void SeriesPicker::FormShow() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (!series.active()) series.open();
}

// The pickers differ in the document they write to: Source3 here, SourceNotaCredito for the credit
// note.
TfrmSceltaSerieFatturazione::TfrmSceltaSerieFatturazione()
    : SeriesPicker(u"frmSceltaSerieFatturazione", u"Seleziona la Serie di Fatturazione", form_DB->Source3) {}

TfrmSceltaFatturazioneNotaCr::TfrmSceltaFatturazioneNotaCr()
    : SeriesPicker(u"frmSceltaFatturazioneNotaCr", u"Scegli la Serie Fatturazione", form_DB->SourceNotaCredito) {}

}  // namespace sales
