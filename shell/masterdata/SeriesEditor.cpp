/*
 * Edits the invoicing series directly on a shared query, whose state tells the form what is
 * pending: Browse means nothing to post, Insert means a new row not yet stored. Adding and leaving
 * both go through spdSalvaClick first and stop if it returns false.
 */
#include "shell/masterdata/SeriesEditor.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmSerieFatturazione::TfrmSerieFatturazione() {
  setObjectName("frmSerieFatturazione");
  setCaption("Serie di Fatturazione");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(560, 420);
  // The source given to the builder serves the navigator, the boxes and the grid, so below they
  // name only their field.
  forms::Builder ui(this, form_DB->SourceSerieFatturazione);
  auto bar = ui.toolBar();
  spdAggiungi = bar.button("spdAggiungi", "+", "Nuova serie");
  spdElimina = bar.button("spdElimina", "-", "Elimina la serie");
  spdSalva = bar.button("spdSalva", "Salva");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  DBNavigator1 = ui.navigator("DBNavigator1");
  DBEdit1 = ui.edit("DBEdit1", "Serie", "Serie");
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  DBMemo1 = ui.memo("DBMemo1", "Note", "Note");
  DBGrid1 = ui.grid("DBGrid1", {{"Serie", 100}, {"Descrizione", 300}});

  forms::on(spdAggiungi, &QToolButton::clicked, this, [this] { spdAggiungiClick(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

void TfrmSerieFatturazione::FormShow() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  // The query stays open after the form closes, so a later showing finds it as it was left.
  if (!series.active()) series.open();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::spdAggiungiClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  // Pending changes are posted first; if that is refused, the user stays on the unfinished row and
  // no new one is started.
  if (!spdSalvaClick()) return;
  series.append();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::spdEliminaClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  // A row still being inserted isn't stored yet, so it is dropped without a question. The return
  // keeps the code from going on to delete the stored row that becomes current after cancel().
  if (series.state() == archive::DataSetState::Insert) {
    series.cancel();
    return;
  }
  if (series.isEmpty()) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare la serie di fatturazione ?"_s,
                       u"Messaggio di avviso"_s))
    return;
  core::DeleteRecord(series, u"Id"_s);
}

bool TfrmSerieFatturazione::spdSalvaClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (series.state() == archive::DataSetState::Browse) return true;
  // Reached in every state but Browse, so changes to an existing series are posted here as well as
  // new ones.
  return core::PostNewRecord(series, u"Id"_s);
}

void TfrmSerieFatturazione::spdIndietroClick() {
  if (spdSalvaClick()) close();
}
