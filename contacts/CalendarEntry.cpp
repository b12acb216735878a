/*
 * Edits one row of Calendario. The constructor binds the boxes to SourceCalendario, declares which
 * of them are watched for changes and ties the buttons and two of the lookups to their handlers.
 * Choosing a customer or a staff member copies a name into the row beside the id, so the entry
 * holds both. Those values come from the current row of the shared tables in form_DB, so a table
 * must already stand on the chosen row when a handler reads it. checkRecord adds the reminder rule
 * to the checks of the base form.
 */
#include "contacts/Calendar.h"

#include "contacts/CustomerPick.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"

#include <QToolButton>

namespace contacts {

namespace {

// The text is decoded as UTF-8 because the captions include "…" and "→". NoFocus keeps a click on
// the button from taking the keyboard focus out of the box being edited.
QToolButton* sideButton(forms::Builder& row, const char* name, const char* text, const QString& hint) {
  auto* b = row.add<QToolButton>(QString::fromLatin1(name), QString());
  b->setText(QString::fromUtf8(text));
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TfrmCalendario::TfrmCalendario() : MasterRecordForm(form_DB->TableCalendario) {
  setObjectName(QStringLiteral("frmCalendario"));
  setCaption(QStringLiteral("Calendario"));
  setHelpContext(9400);
  resize(640, 420);
  forms::DataSource* entry = form_DB->SourceCalendario;

  forms::Builder ui(this);
  declareToolBar(ui);
  auto dates = ui.row();
  DBEdit1 = dates.edit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), entry, QStringLiteral("Data"));
  DBEdit2 = dates.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data avviso"), entry, QStringLiteral("DataAvviso"));
  auto customer = ui.row();
  // The row stores the customer's Id in Cliente_ID while the list shows NominativoVisualizzato.
  // The name that takeCustomer writes into Cliente comes from a different column,
  // NominativoDocumenti.
  DBLookupComboBox2 = customer.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Cliente"), entry,
                                      QStringLiteral("Cliente_ID"), form_DB->Source7, QStringLiteral("Id"),
                                      QStringLiteral("NominativoVisualizzato"));
  SpeedButton2 = sideButton(customer, "SpeedButton2", "+", QStringLiteral("Nuovo cliente"));
  SpeedButton34 = sideButton(customer, "SpeedButton34", "…", QStringLiteral("Scegli il cliente dall'elenco"));
  SpeedButton4 = sideButton(customer, "SpeedButton4", "→", QStringLiteral("Scheda del cliente"));
  auto staff = ui.row();
  DBLookupComboBox3 = staff.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Personale"), entry,
                                   QStringLiteral("Personale_Id"), form_DB->SourcePersonale, QStringLiteral("Id"),
                                   QStringLiteral("Personale"));
  SpeedButton5 = sideButton(staff, "SpeedButton5", "+", QStringLiteral("Nuovo dipendente"));
  SpeedButton6 = sideButton(staff, "SpeedButton6", "→", QStringLiteral("Scheda del dipendente"));
  auto type = ui.row();
  // Key and list column are both Descrizione, so the row stores the text of the type and not an
  // id. SpeedButton8Click has to find the type again by that text.
  DBLookupComboBox4 = type.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Tipologia"), entry,
                                  QStringLiteral("TipologiaCalendario"), form_DB->SourceTipologiaCalendario,
                                  QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton7 = sideButton(type, "SpeedButton7", "+", QStringLiteral("Nuova tipologia"));
  SpeedButton8 = sideButton(type, "SpeedButton8", "→", QStringLiteral("Scheda della tipologia"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), entry, QStringLiteral("Note"));
  DBCheckBox1 = ui.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Conclusa"), entry, QStringLiteral("Conclusa"));
  ui.stretch();

  setRequired({{DBEdit1, QStringLiteral("Attenzione manca la Data")}});
  watch({DBEdit1, DBEdit2, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBEdit3, DBCheckBox1});
  // These two lookups also name the text column that goes with their id, so that clearing the box
  // does not leave a name without its id. The type lookup has no second field to keep in step.
  watchLookup(DBLookupComboBox2, {QStringLiteral("Cliente")});
  watchLookup(DBLookupComboBox3, {QStringLiteral("Personale")});
  watchLookup(DBLookupComboBox4);
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox3Click(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  forms::on(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  forms::on(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
}

void TfrmCalendario::FormShow() { DBEdit1->setFocus(); }

// A failure in the base checks ends the check at once. The dates are read from the text of the
// boxes: when the appointment gives no value the comparison is skipped, and a reminder without a
// value is accepted. A reminder two days after the appointment fails on DBEdit2; one at the same
// moment passes.
bool TfrmCalendario::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  const auto appointment = regional::parseDateTime(BoxText(DBEdit1));
  const auto reminder = regional::parseDateTime(BoxText(DBEdit2));
  if (appointment && !ReminderDateAllowed(*appointment, reminder))
    return failCheck(DBEdit2, QStringLiteral("Attenzione la Data di avviso è maggiore della data dell'impegno"));
  return true;
}

// Takes whichever customer is current in Table7, so it may be called only once the choice has
// moved that table.
void TfrmCalendario::takeCustomer() {
  archive::Query& customers = *form_DB->Table7;
  archive::Query& q = query();
  // Only a row in Browse state needs edit(); a row already being inserted or edited is written as
  // it stands.
  if (q.state() == archive::DataSetState::Browse) q.edit();
  q.fieldByName(QStringLiteral("Cliente")).setValue(customers.fieldByName(QStringLiteral("NominativoDocumenti")).value());
  q.fieldByName(QStringLiteral("Cliente_ID")).setValue(customers.fieldByName(QStringLiteral("Id")).value());
  // A customer taken from the picker is not entered through a watched box, so the changed flag is
  // raised here.
  modified = true;
}

void TfrmCalendario::DBLookupComboBox2Click() { takeCustomer(); }

// The staff counterpart of takeCustomer: name and id are copied together from the current row of
// TablePersonale, so the two cannot name different people.
void TfrmCalendario::DBLookupComboBox3Click() {
  archive::Query& staff = *form_DB->TablePersonale;
  archive::Query& q = query();
  if (q.state() == archive::DataSetState::Browse) q.edit();
  q.fieldByName(QStringLiteral("Personale")).setValue(staff.fieldByName(QStringLiteral("Personale")).value());
  q.fieldByName(QStringLiteral("Personale_Id")).setValue(staff.fieldByName(QStringLiteral("Id")).value());
  modified = true;
}

void TfrmCalendario::SpeedButton2Click() { AddCustomer(); }

void TfrmCalendario::SpeedButton34Click() {
  // A cancelled pick leaves the entry untouched. After a successful one, PickCustomer has left the
  // chosen customer current in Table7, which takeCustomer relies on.
  if (PickCustomer()) takeCustomer();
}

void TfrmCalendario::SpeedButton4Click() {
  const int id = query().fieldByName(QStringLiteral("Cliente_ID")).asInteger();
  // An id below 1 counts as no customer chosen, and the button then does nothing.
  if (id < 1) return;
  shell::OpenRecordWindow(*form_DB->Table7, QStringLiteral("Id"), id, shell::window::frmClientiDett);
}

// The staff list and record belong to the fleet windows, opened by name.
void TfrmCalendario::SpeedButton5Click() {
  shell::OpenWindow(shell::window::frmGrigliaPersonale_spdInserisci, shell::ShowMode::Modal);
}

void TfrmCalendario::SpeedButton6Click() {
  const int id = query().fieldByName(QStringLiteral("Personale_Id")).asInteger();
  if (id < 1) return;
  shell::OpenRecordWindow(*form_DB->TablePersonale, QStringLiteral("Id"), id, shell::window::frmPersonaleDettaglio);
}

void TfrmCalendario::SpeedButton7Click() { frmGrigliaTipologieCalendario->spdInserisciClick(); }

// The entry holds only the text of the type, so the type's row is located by Descrizione before
// its record is shown. An empty text, or one that no longer matches a type, opens nothing.
void TfrmCalendario::SpeedButton8Click() {
  const QString type = query().fieldByName(QStringLiteral("TipologiaCalendario")).asString();
  if (type.isEmpty()) return;
  if (!form_DB->TableTipologiaCalendario->locate(QStringLiteral("Descrizione"), type)) return;
  frmGrigliaTipologieCalendario->record().showForEdit();
}

}  // namespace contacts
