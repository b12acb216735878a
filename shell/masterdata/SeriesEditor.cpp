#include "shell/masterdata/SeriesEditor.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QToolButton>

TfrmSerieFatturazione::TfrmSerieFatturazione() {
  setObjectName(QStringLiteral("frmSerieFatturazione"));
  setCaption(QStringLiteral("Serie di Fatturazione"));
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(560, 420);
  forms::DataSource* series = form_DB->SourceSerieFatturazione;

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAggiungi = bar.button(QStringLiteral("spdAggiungi"), QStringLiteral("+"), QStringLiteral("Nuova serie"));
  spdElimina = bar.button(QStringLiteral("spdElimina"), QStringLiteral("-"), QStringLiteral("Elimina la serie"));
  spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("Salva"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  DBNavigator1 = ui.navigator(QStringLiteral("DBNavigator1"), series);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Serie"), series, QStringLiteral("Serie"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), series, QStringLiteral("Descrizione"));
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("Note"), series, QStringLiteral("Note"));
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), series,
                    {{QStringLiteral("Serie"), 100}, {QStringLiteral("Descrizione"), 300}});

  forms::on(spdAggiungi, &QToolButton::clicked, this, [this] { spdAggiungiClick(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

void TfrmSerieFatturazione::FormShow() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (!series.active()) series.open();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::spdAggiungiClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (!spdSalvaClick()) return;
  series.append();
  DBEdit1->setFocus();
}

void TfrmSerieFatturazione::spdEliminaClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (series.state() == archive::DataSetState::Insert) {
    series.cancel();
    return;
  }
  if (series.isEmpty()) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare la serie di fatturazione ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  core::DeleteRecord(series, QStringLiteral("Id"));
}

bool TfrmSerieFatturazione::spdSalvaClick() {
  archive::Query& series = *form_DB->TableSerieFatturazione;
  if (series.state() == archive::DataSetState::Browse) return true;
  return core::PostNewRecord(series, QStringLiteral("Id"));
}

void TfrmSerieFatturazione::spdIndietroClick() {
  if (spdSalvaClick()) close();
}
