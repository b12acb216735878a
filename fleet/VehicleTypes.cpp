/*
 * Sets up the lists and record forms of the makes, vehicle kinds and vehicle cost types. Each list
 * form is configured by a DescriptionListSetup and names its record form through recordForm. Other
 * rows refer to these records by copied text as well as by id, so each storeRecord runs a rename
 * step in the callback of its post, and the two stand or fall together. The kinds do so only when
 * descriptionTyped says the text may have changed.
 */
#include "fleet/VehicleTypes.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "fleet/SideButtons.h"
#include "fleet/TankStock.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"

namespace fleet {

namespace {

// The table called Modelli holds what the windows call makes (Marche); the field Modello of a kind
// likewise holds a make.
DescriptionListSetup makeListSetup() {
  DescriptionListSetup s;
  s.list = CodeListSetup(form_DB->TableModelli, form_DB->SourceModelli,
                         QStringLiteral("Sei sicuro di voler eliminare il Modello?"));
  s.list.gridKey = QStringLiteral("frmModelli_Griglia");
  s.name = QStringLiteral("frmModelli");
  s.caption = QStringLiteral("Marche");
  s.helpContext = 1500;
  s.width = 400;
  return s;
}

// Besides the description, this list has a second column and search box on Modello. The box is
// named Edit4 here, and TfrmVeicoli exposes it under that name.
DescriptionListSetup kindListSetup() {
  DescriptionListSetup s;
  s.list = CodeListSetup(form_DB->TableVeicoli, form_DB->SourceVeicoli,
                         QStringLiteral("Sei sicuro di voler eliminare il Veicolo"));
  s.list.titleSort = true;
  s.list.gridKey = QStringLiteral("frmVeicoli");
  s.list.defaultsKey = QStringLiteral("Veicoli");
  s.name = QStringLiteral("frmVeicoli");
  s.caption = QStringLiteral("Tipo Veicoli");
  s.helpContext = 9500;
  s.width = 400;
  s.searchLabel = QStringLiteral("Ricerca per Descrizione");
  s.extra = {QStringLiteral("Modello"), QStringLiteral("Marca"), 300, QStringLiteral("Edit4"),
             QStringLiteral("Per Modello")};
  return s;
}

DescriptionListSetup costTypeListSetup() {
  DescriptionListSetup s;
  s.list = CodeListSetup(form_DB->TableTipologiaCostiVetture, form_DB->SourceTipologiaCostiVetture,
                         QStringLiteral("Sei sicuro di voler eliminare la tipologia di costo per le vetture?"));
  s.name = QStringLiteral("frmGrigliaTipologiaCostiVetture");
  s.caption = QStringLiteral("Tipo Costi per Vetture");
  s.helpContext = 9500;
  s.width = 400;
  return s;
}

// A null key gives 0, so the SQL text built from the result stays valid.
int idOf(archive::Query& query) {
  const archive::Field f = query.fieldByName(QStringLiteral("Id"));
  return f.isNull() ? 0 : f.asInteger();
}

}  // namespace

// ---- makes ----

TfrmModelliDett::TfrmModelliDett() : MasterRecordForm(form_DB->TableModelli) {
  setObjectName(QStringLiteral("frmModelliDett"));
  setCaption(QStringLiteral("Marche"));
  setHelpContext(1500);
  resize(460, 160);
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), form_DB->SourceModelli,
                    QStringLiteral("Descrizione"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")}});
  watch({DBEdit2});
}

void TfrmModelliDett::FormShow() { DBEdit2->setFocus(); }

// The kinds refer to a make by its description, so RenameMake needs both the old and the new text
// to find and change them.
bool TfrmModelliDett::storeRecord() {
  archive::Query& make = query();
  // The old description is read from the table by a separate query, because the form's own record
  // already holds the edited text. A make not yet stored has no row there, and before stays empty.
  archive::Query stored(make.connection());
  stored.setSql(QStringLiteral("SELECT Descrizione FROM Modelli WHERE Id = ") + QString::number(idOf(make)));
  stored.open();
  const QString before = stored.isEmpty() ? QString() : stored.field(0).asString();
  // The rename runs within the post, so a make is not stored under a new name while its copies
  // keep the old one.
  return core::PostRecordWith(make, QStringLiteral("Id"), [&] {
    RenameMake(*make.connection(), before, make.fieldByName(QStringLiteral("Descrizione")).asString());
  });
}

TfrmModelli::TfrmModelli() : DescriptionListForm(makeListSetup()) {
  setPlacement(Placement::Centred);
  resize(520, 480);
  // The makes' grid menu only stores the layout.
  for (const char* item : {"EliminaColonna1", "ResetGriglia1"})
    if (QAction* action = forms::menuItem(PopupMenu1, QString::fromLatin1(item))) action->setVisible(false);
}

MasterRecordForm& TfrmModelli::recordForm() { return *frmModelliDett; }

// Opens the make with this description for editing. Returns false, with no form shown, when the
// text is empty or no make carries it.
bool ShowMakeRecord(const QString& make) {
  if (make.isEmpty()) return false;
  archive::Query& makes = *form_DB->TableModelli;
  if (!makes.locate(QStringLiteral("Descrizione"), make)) {
    // The filter on the makes may be hiding the one wanted, so it is dropped and the search
    // repeated. It is not put back, so the list stays unfiltered afterwards.
    makes.setFilter(QString());
    if (!makes.locate(QStringLiteral("Descrizione"), make)) return false;
  }
  frmModelliDett->showForEdit();
  return true;
}

// ---- vehicle kinds ----

TfrmVeicoliDettaglio::TfrmVeicoliDettaglio() : MasterRecordForm(form_DB->TableVeicoli) {
  setObjectName(QStringLiteral("frmVeicoliDettaglio"));
  setCaption(QStringLiteral("Tipo Veicoli"));
  setHelpContext(9500);
  resize(520, 200);
  forms::DataSource* kind = form_DB->SourceVeicoli;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), kind, QStringLiteral("Descrizione"));
  auto make = ui.row();
  // The lookup's key and its shown field are both Descrizione, so the kind stores the make's text
  // in Modello and not its id. That is why renaming a make has to reach other tables.
  DBLookupComboBox1 =
      make.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Marca"), kind, QStringLiteral("Modello"),
                  form_DB->SourceModelli, QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton8 =
      SideButton(make, QStringLiteral("SpeedButton8"), QStringLiteral("..."), QStringLiteral("Apri la marca"));
  SpeedButton9 = SideButton(make, QStringLiteral("SpeedButton9"), QStringLiteral("+"),
                            QStringLiteral("Inserisci una nuova marca"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")}});
  watch({DBEdit2});
  watchLookup(DBLookupComboBox1);
  // The key itself is not examined: an arrow key sets the flags just as a letter does. The cost is
  // at worst a rename that changes nothing, while a missed change would leave old copies behind.
  const auto typed = [this](int, Qt::KeyboardModifiers) {
    descriptionTyped = true;
    modified = true;
    return false;
  };
  forms::onKeyDown(DBEdit2, typed);
  forms::onKeyDown(DBLookupComboBox1, typed);
  forms::on(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
}

void TfrmVeicoliDettaglio::FormShow() { DBEdit2->setFocus(); }

// The context menu can paste text with no key pressed, so a right click in the description also
// counts as typing. The event still goes on to the base class, which does its own filtering.
bool TfrmVeicoliDettaglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit2 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    descriptionTyped = true;
  return MasterRecordForm::eventFilter(watched, event);
}

bool TfrmVeicoliDettaglio::storeRecord() {
  archive::Query& kind = query();
  // Copied once, so the callback and the refresh after it act on the same decision.
  const bool rename = descriptionTyped;
  if (!core::PostRecordWith(kind, QStringLiteral("Id"), [&] {
        if (rename) kind.connection()->execute(KindRenameSql(idOf(kind)));
      }))
    return false;
  // The flag is cleared only after a successful post. A refused save returns earlier and keeps it,
  // so the next attempt still carries the rename.
  if (rename) {
    descriptionTyped = false;
    archive::Query& vehicles = *form_DB->TableVetture;
    // The rename runs as direct SQL, not through the vehicles query, so the current vehicle is
    // read again if that query is open.
    if (vehicles.active()) core::RefreshRecord(vehicles, QStringLiteral("ID"));
  }
  return true;
}

// Passes the make's text, as the kind holds no id for it. A kind without a make opens nothing,
// since ShowMakeRecord turns down an empty name.
void TfrmVeicoliDettaglio::SpeedButton8Click() {
  ShowMakeRecord(query().fieldByName(QStringLiteral("Modello")).asString());
}

void TfrmVeicoliDettaglio::SpeedButton9Click() { frmModelli->spdInserisciClick(); }

// Edit4 is a second pointer to the base class's extraBox, usable once the base constructor has
// run.
TfrmVeicoli::TfrmVeicoli() : DescriptionListForm(kindListSetup()) { Edit4 = extraBox; }

MasterRecordForm& TfrmVeicoli::recordForm() { return *frmVeicoliDettaglio; }

// ---- vehicle cost types ----

TfrmTipologiaCostiVettureDettaglio::TfrmTipologiaCostiVettureDettaglio()
    : MasterRecordForm(form_DB->TableTipologiaCostiVetture) {
  setObjectName(QStringLiteral("frmTipologiaCostiVettureDettaglio"));
  setCaption(QStringLiteral("Tipologia Costo per Vetture"));
  setHelpContext(9500);
  resize(500, 180);
  forms::DataSource* type = form_DB->SourceTipologiaCostiVetture;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), type, QStringLiteral("Descrizione"));
  DBCheckBox2 =
      ui.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Straordinario"), type, QStringLiteral("Straordinaria"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")}}, QStringLiteral("Messaggio di Errore"));
  // A tick counts as a change, so "Indietro" stores it.
  watch({DBEdit2, DBCheckBox2});
}

void TfrmTipologiaCostiVettureDettaglio::FormShow() { DBEdit2->setFocus(); }

// Unlike the kinds, the rename runs at every save, with no test of whether the description was
// touched. Costs keep a copy of it in TipologiaCosto, which would otherwise go on showing the old
// text. The id is read inside the callback, at the moment the statement is built.
bool TfrmTipologiaCostiVettureDettaglio::storeRecord() {
  archive::Query& type = query();
  return core::PostRecordWith(type, QStringLiteral("Id"),
                              [&] { type.connection()->execute(CostTypeRenameSql(idOf(type))); });
}

TfrmGrigliaTipologiaCostiVetture::TfrmGrigliaTipologiaCostiVetture() : DescriptionListForm(costTypeListSetup()) {
  setPlacement(Placement::Centred);
  resize(520, 480);
}

MasterRecordForm& TfrmGrigliaTipologiaCostiVetture::recordForm() { return *frmTipologiaCostiVettureDettaglio; }

}  // namespace fleet
