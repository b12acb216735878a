/*
 * Builds the record forms for a vehicle's costs, deadlines and fuel cards, and adds what each
 * needs around the shared save and drop of MasterRecordForm. Each constructor binds its controls
 * to a form_DB source, then declares the required fields and the watched controls. A cost form
 * also recomputes its vehicle's totals through StoreVehicleTotals, in the same transaction as the
 * stored or deleted cost. The fuel card's PIN sits in an unbound edit: FormShow decrypts it,
 * typing sets pinTyped_, and beforePost encrypts it into the row only when that flag is set.
 */
#include "fleet/VehicleRowForms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/Secrets.h"
#include "fleet/RecordHelpers.h"
#include "fleet/SideButtons.h"
#include "fleet/VehicleRules.h"
#include "fleet/VehicleTypes.h"
#include "platform/archive/Archive.h"

namespace fleet {

namespace {

constexpr int kVehicleHelp = 2000;

}  // namespace

// Four asterisks whatever the stored length, so a grid tells that a PIN exists but not how long it
// is. Null and empty text both count as no PIN.
QString MaskedPin(const QVariant& stored) {
  return stored.isNull() || stored.toString().isEmpty() ? QString() : QStringLiteral("****");
}

// ---- cost ----

TfrmVettureCosti::TfrmVettureCosti() : MasterRecordForm(form_DB->TableVettureCosti) {
  setObjectName(QStringLiteral("frmVettureCosti"));
  setCaption(QStringLiteral("Costi x Vettura"));
  setHelpContext(kVehicleHelp);
  resize(540, 240);
  forms::DataSource* cost = form_DB->SourceVettureCosti;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  spdSalva->setText(QStringLiteral("salva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data"), cost, QStringLiteral("Data"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Importo"), cost, QStringLiteral("Importo"));
  auto type = ui.row();
  DBLookupComboBox2 = type.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tipologia"), cost,
                                  QStringLiteral("TipologiaCosto_id"), form_DB->SourceTipologiaCostiVetture,
                                  QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton8 = SideButton(type, QStringLiteral("SpeedButton8"), QStringLiteral("..."),
                            QStringLiteral("Apri la tipologia di costo"));
  SpeedButton9 = SideButton(type, QStringLiteral("SpeedButton9"), QStringLiteral("+"),
                            QStringLiteral("Inserisci una nuova tipologia di costo"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), cost, QStringLiteral("Note"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Data")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Importo")},
               {DBLookupComboBox2, QStringLiteral("Attenzione manca la Tipologia")}});
  watch({DBEdit2, DBEdit1, DBEdit3});
  watchLookup(DBLookupComboBox2, {QStringLiteral("TipologiaCosto")});
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
}

void TfrmVettureCosti::FormShow() { DBEdit2->setFocus(); }

void TfrmVettureCosti::SpeedButton8Click() {
  const int type = query().fieldByName(QStringLiteral("TipologiaCosto_id")).asInteger();
  // An id below 1 stands for a cost without a type, so there is no record to open.
  if (type < 1) return;
  ShowRecordOf(*form_DB->TableTipologiaCostiVetture, QStringLiteral("Id"), type, *frmTipologiaCostiVettureDettaglio);
}

// The callback sums the vehicle's costs from the table, so it relies on the posted row being there
// already. With costs of 100 and 50, changing the 50 to 80 stores a total of 180.
bool TfrmVettureCosti::storeRecord() {
  const int vehicle = query().fieldByName(QStringLiteral("Vettura_ID")).asInteger();
  return core::PostRecordWith(query(), keyField(), [vehicle] { StoreVehicleTotals(*form_DB->Connessione, vehicle); });
}

void TfrmVettureCosti::dropNewRecord() {
  archive::Query& cost = query();
  // Pending edits are cancelled first, so Vettura_ID below comes from the stored row and the
  // delete starts from the Browse state.
  if (cost.state() != archive::DataSetState::Browse) cost.cancel();
  // Read before the delete, because afterwards the query no longer stands on this cost.
  const int vehicle = cost.fieldByName(QStringLiteral("Vettura_ID")).asInteger();
  core::RunAtomically(cost, keyField(), [&] {
    // The delete has to precede the totals: summed the other way round, they would still include
    // the dropped cost.
    core::DeleteRecord(cost, keyField());
    StoreVehicleTotals(*form_DB->Connessione, vehicle);
  });
}

void TfrmVettureCosti::SpeedButton9Click() { frmGrigliaTipologiaCostiVetture->spdInserisciClick(); }

// ---- deadline ----

TfrmVettureScadenze::TfrmVettureScadenze() : MasterRecordForm(form_DB->TableVettureScadenze) {
  setObjectName(QStringLiteral("frmVettureScadenze"));
  setCaption(QStringLiteral("Scadenze"));
  setHelpContext(kVehicleHelp);
  resize(560, 240);
  forms::DataSource* deadline = form_DB->SourceVettureScadenze;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  spdSalva->setText(QStringLiteral("salva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), deadline, QStringLiteral("Descrizione"));
  auto dates = ui.row();
  DBEdit4 =
      dates.edit(QStringLiteral("DBEdit4"), QStringLiteral("Data Avviso"), deadline, QStringLiteral("DataAvviso"));
  DBEdit1 =
      dates.edit(QStringLiteral("DBEdit1"), QStringLiteral("Data Scadenza"), deadline, QStringLiteral("DataScadenza"));
  DBCheckBox1 =
      ui.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Effettuato"), deadline, QStringLiteral("Validato"));
  // Puts the box to the right of its caption.
  DBCheckBox1->setLayoutDirection(Qt::RightToLeft);
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), deadline, QStringLiteral("Note"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")},
               {DBEdit4, QStringLiteral("Attenzione manca la Data di avviso della scadenza")},
               {DBEdit1, QStringLiteral("Attenzione manca la data di Scadenza")}});
  // The check box is watched with the edits, so ticking it alone counts as a change.
  watch({DBEdit2, DBEdit4, DBEdit1, DBCheckBox1, DBEdit3});
}

void TfrmVettureScadenze::FormShow() { DBEdit2->setFocus(); }

// ---- fuel card ----

TfrmVettureSchede::TfrmVettureSchede() : MasterRecordForm(form_DB->TableVettureSchede) {
  setObjectName(QStringLiteral("frmVettureSchede"));
  setCaption(QStringLiteral("Schede"));
  setHelpContext(kVehicleHelp);
  resize(500, 240);
  forms::DataSource* card = form_DB->SourceVettureSchede;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  spdSalva->setText(QStringLiteral("salva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Scheda"), card, QStringLiteral("Scheda"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Numero"), card, QStringLiteral("Numero"));
  auto pin = ui.row();
  // This edit is given no data source or field, unlike the others. The PIN passes between it and
  // the row only in FormShow and beforePost, so the encrypted text never appears in the box
  // through a binding.
  DBEdit4 = pin.lineEdit(QStringLiteral("DBEdit4"), QStringLiteral("Pin"));
  DBEdit4->setEchoMode(QLineEdit::Password);
  btnMostraPin =
      SideButton(pin, QStringLiteral("btnMostraPin"), QStringLiteral("Mostra"), QStringLiteral("Mostra il Pin"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), card, QStringLiteral("Note"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Scheda")}});
  watch({DBEdit2, DBEdit1, DBEdit3});
  // DBEdit4 is not in the watch list, so its changes are recorded here. textEdited fires for the
  // user's edits but not for setText or clear, so filling the box in FormShow marks neither the
  // PIN nor the record as changed.
  forms::on(DBEdit4, &QLineEdit::textEdited, this, [this] {
    pinTyped_ = true;
    modified = true;
  });
  forms::on(btnMostraPin, &QPushButton::clicked, this, [this] { btnMostraPinClick(); });
}

void TfrmVettureSchede::FormShow() {
  // Typing left over from an earlier showing must not make beforePost write the box into this row.
  pinTyped_ = false;
  DBEdit4->setEchoMode(QLineEdit::Password);
  // DecryptSecret reports failure through this flag. The form still opens after the message, and
  // as pinTyped_ stays false, saving the other fields leaves the stored PIN as it was.
  bool readable = true;
  DBEdit4->setText(core::DecryptSecret(query().fieldByName(QStringLiteral("Pin")).asString(), &readable));
  if (!readable)
    forms::showMessage(QString::fromUtf16(core::kSecretUnreadableMessage), QStringLiteral("Messaggio di avviso"));
  DBEdit2->setFocus();
}

// The decrypted PIN is not left in the widget once the form closes, and a box switched to plain
// text is masked again.
void TfrmVettureSchede::FormClose() {
  DBEdit4->clear();
  DBEdit4->setEchoMode(QLineEdit::Password);
}

// Works as a toggle: a second click masks the PIN again. Only the display changes, so looking at
// the PIN does not count as typing it.
void TfrmVettureSchede::btnMostraPinClick() {
  DBEdit4->setEchoMode(DBEdit4->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

// An untouched PIN is skipped, so its stored value is not encrypted anew at each save.
void TfrmVettureSchede::beforePost(archive::Query& query) {
  if (!pinTyped_) return;
  const QString typed = DBEdit4->text();
  archive::Field pin = query.fieldByName(QStringLiteral("Pin"));
  // An emptied box stores null rather than an encrypted empty text, so MaskedPin shows the card as
  // having no PIN.
  if (typed.isEmpty())
    pin.clear();
  else
    pin.setAsString(core::EncryptSecret(typed));
  // A second save with no further typing then leaves the field alone.
  pinTyped_ = false;
}

// The cost keeps the type twice: its id in TipologiaCosto_id, through the lookup's binding, and
// its description in TipologiaCosto, filled here.
void TfrmVettureCosti::DBLookupComboBox2Click() {
  CopyChosenDescription(*this, DBLookupComboBox2->text(), *form_DB->TableTipologiaCostiVetture,
                        QStringLiteral("TipologiaCosto"));
}

}  // namespace fleet
