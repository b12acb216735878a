/*
 * Builds the form of one anomaly and the list and record forms of the anomaly types, all on
 * queries of the data module. The type forms are generic description forms that differ only in the
 * setups made here. An anomaly keeps both the Id and the description of its type: picking a type
 * copies the two from the types query, while the side buttons add or open a type through the type
 * forms.
 */
#include "shipments/AnomalyForms.h"

#include "core/DataModule.h"

#include <QToolButton>

namespace shipments {

namespace {

// Names the same query and source as the list's setup, so the record form works on the row where
// the list stands.
DescriptionRecordSetup typeRecordSetup() {
  DescriptionRecordSetup s;
  s.query = form_DB->TableTipologiaAnomalie;
  s.source = form_DB->SourceTipologiaAnomalie;
  s.name = QStringLiteral("frmModificaTipologiaAnomalie");
  s.caption = QStringLiteral("Tipologia di Anomalie");
  s.helpContext = 1600;
  s.missing = QStringLiteral("Attenzione manca la Descrizione ");
  s.errorCaption = QStringLiteral("Messaggio di errore");
  return s;
}

DescriptionListSetup typeListSetup() {
  DescriptionListSetup s;
  s.list = CodeListSetup(form_DB->TableTipologiaAnomalie, form_DB->SourceTipologiaAnomalie,
                         QStringLiteral("Sei sicuro di voler eliminare il Record?"));
  s.name = QStringLiteral("frmGrigliaTipologiaAnomalie");
  s.caption = QStringLiteral("Tipologia di Anomalie");
  s.helpContext = 1600;
  return s;
}

}  // namespace

TfrmModificaAnomalie::TfrmModificaAnomalie() : MasterRecordForm(form_DB->TableAnomalie) {
  setObjectName(QStringLiteral("frmModificaAnomalie"));
  setCaption(QStringLiteral("Anomalie"));
  setHelpContext(4900);
  resize(560, 260);
  forms::DataSource* s = form_DB->SourceAnomalie;
  forms::Builder ui(this);
  declareToolBar(ui, false);
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Data"), s, QStringLiteral("Data"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Anomalia"), s, QStringLiteral("Descrizione"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), s, QStringLiteral("Note"));
  auto type = ui.row();
  DBLookupComboBox13 = type.lookup(QStringLiteral("DBLookupComboBox13"), QStringLiteral("Tipologia"), s,
                                   QStringLiteral("TipologiaAnomalia_id"), form_DB->SourceTipologiaAnomalie,
                                   QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton3 = type.sideButton(u"SpeedButton3", u"+", u"");
  SpeedButton4 = type.sideButton(u"SpeedButton4", u"...", u"");
  ui.stretch();

  forms::setKeyNavigation(DBLookupComboBox13, false);
  // Date and description are required; note and type may stay empty.
  setRequired({{DBEdit1, QStringLiteral("Attenzione manca la descrizione dell'Anomalia")},
               {DBEdit3, QStringLiteral("Attenzione manca la Data")}});
  watch({DBEdit3, DBEdit1, DBEdit4});
  // The box itself is bound to TipologiaAnomalia_id. The copied description is named here so that
  // clearing the type drops it too; otherwise the row would keep the text of a type it no longer
  // has.
  watchLookup(DBLookupComboBox13, {QStringLiteral("TipologiaAnomalia")});
  forms::on(DBLookupComboBox13, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox13Click(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
}

// Relies on the types query standing on the picked row. Picking the type with Id 4 writes 4 to
// TipologiaAnomalia_id and its description to TipologiaAnomalia; that text is a copy, and nothing
// here updates it if the type is renamed later.
void TfrmModificaAnomalie::DBLookupComboBox13Click() {
  archive::Query& types = *form_DB->TableTipologiaAnomalie;
  // Without a type to copy, the anomaly is neither put into edit nor marked as changed.
  if (types.isEmpty() || types.fieldByName(QStringLiteral("Id")).isNull()) return;
  query().edit();
  query().fieldByName(QStringLiteral("TipologiaAnomalia_id")).setValue(types.fieldByName(QStringLiteral("Id")).value());
  query().fieldByName(QStringLiteral("TipologiaAnomalia")).setValue(types.fieldByName(QStringLiteral("Descrizione")).value());
  // The type's box is not among those given to watch(), so the click marks the change itself.
  AnomalyFormChanged = true;
}

// The new type is not assigned to the anomaly here; it still has to be picked in the box.
void TfrmModificaAnomalie::SpeedButton3Click() { frmGrigliaTipologiaAnomalie->spdInserisciClick(); }

void TfrmModificaAnomalie::SpeedButton4Click() {
  const int type = query().fieldByName(QStringLiteral("TipologiaAnomalia_id")).asInteger();
  // An Id below 1 means the anomaly has no type, so there is nothing to open.
  if (type < 1) return;
  // Moves the types query to this anomaly's type, because the type form edits the current row;
  // without it another type could open. An Id no longer in the table opens nothing.
  if (!form_DB->TableTipologiaAnomalie->locate(QStringLiteral("Id"), type)) return;
  frmModificaTipologiaAnomalie->showForEdit();
}

TfrmModificaTipologiaAnomalie::TfrmModificaTipologiaAnomalie() : DescriptionRecordForm(typeRecordSetup()) {}

TfrmGrigliaTipologiaAnomalie::TfrmGrigliaTipologiaAnomalie() : DescriptionListForm(typeListSetup()) {}

// Tells the generic list which form edits its rows.
MasterRecordForm& TfrmGrigliaTipologiaAnomalie::recordForm() { return *frmModificaTipologiaAnomalie; }

}  // namespace shipments
