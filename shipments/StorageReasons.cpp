/*
 * Lays out the edit form for one storage reason: two fields bound to the shared CausaliGiacenze
 * source, both declared required, so it works on whichever row that query has current.
 */
#include "shipments/StorageReasons.h"

#include "core/DataModule.h"

TfrmModificaCausaliGiacenze::TfrmModificaCausaliGiacenze() : MasterRecordForm(form_DB->TableCausaliGiacenze) {
  setObjectName(QStringLiteral("frmModificaCausaliGiacenze"));
  setCaption(QStringLiteral("Causali Giacenze x Cliente"));
  setHelpContext(7400);
  resize(460, 200);
  forms::DataSource* reason = form_DB->SourceCausaliGiacenze;

  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Codice"), reason, QStringLiteral("Codice"));
  DBEdit5 = ui.edit(QStringLiteral("DBEdit5"), QStringLiteral("Descrizione"), reason, QStringLiteral("Descrizione"));
  ui.stretch();

  // Both lists take the pointers ui.edit returned above, so they must follow the fields' creation.
  setRequired({{DBEdit4, QStringLiteral("Attenzione manca il Codice")},
               {DBEdit5, QStringLiteral("Attenzione manca la Descrizione")}});
  watch({DBEdit4, DBEdit5});
}

void TfrmModificaCausaliGiacenze::FormShow() { DBEdit4->setFocus(); }
