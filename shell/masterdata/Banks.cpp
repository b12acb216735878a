/*
 * Keeps the bank master data: a filterable list and a record form, both on the shared query
 * Table5. Because they share the query, the record form works on the row the list stands on, with
 * no Id passed between them. Choosing a town in the record form copies its postcode and province
 * from Table8 into the bank row. New banks get two preset fields from fillNewRow, while the rest
 * of the list and record handling is left to the base classes with the settings given here.
 */
#include "shell/masterdata/Banks.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

ListSetup bankListSetup() {
  ListSetup s;
  s.query = form_DB->Table5;
  s.source = form_DB->Source5;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la Banca?");
  s.defaultsKey = QStringLiteral("Bank");
  s.gridKey = QStringLiteral("frmGrigliaBanche_Griglia");
  return s;
}

}  // namespace

// ---- bank record ----

TAnaBanca::TAnaBanca() : MasterRecordForm(form_DB->Table5) {
  setObjectName(QStringLiteral("AnaBanca"));
  setCaption(QStringLiteral("Anagrafica Dati Bancari"));
  setHelpContext(1400);
  resize(560, 470);
  forms::DataSource* bank = form_DB->Source5;

  forms::Builder ui(this);
  declareToolBar(ui);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Banca"), bank, QStringLiteral("Banca"));
  auto street = ui.row();
  DBEdit5 = street.edit(QStringLiteral("DBEdit5"), QStringLiteral("Indirizzo"), bank, QStringLiteral("Via"));
  DBEdit6 = street.edit(QStringLiteral("DBEdit6"), QStringLiteral("Numero"), bank, QStringLiteral("Numero"));
  // Stores the town's name, not an Id: the choices come from Source8, and its column Comune serves
  // both as the key and as the text shown.
  DBLookupComboBox1 = ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), bank,
                                QStringLiteral("Comune"), form_DB->Source8, QStringLiteral("Comune"),
                                QStringLiteral("Comune"));
  auto town = ui.row();
  DBEdit7 = town.edit(QStringLiteral("DBEdit7"), QStringLiteral("Cap"), bank, QStringLiteral("Cap"));
  DBEdit8 = town.edit(QStringLiteral("DBEdit8"), QStringLiteral("Provincia"), bank, QStringLiteral("Provincia"));
  DBEdit9 = ui.edit(QStringLiteral("DBEdit9"), QStringLiteral("Telefono"), bank, QStringLiteral("Telefono"));
  DBEdit10 = ui.edit(QStringLiteral("DBEdit10"), QStringLiteral("Fax"), bank, QStringLiteral("Fax"));
  DBEdit11 = ui.edit(QStringLiteral("DBEdit11"), QStringLiteral("Email"), bank, QStringLiteral("Email"));
  DBEdit13 = ui.edit(QStringLiteral("DBEdit13"), QStringLiteral("Codice Iban"), bank, QStringLiteral("Iban"));
  DBEdit28 = ui.edit(QStringLiteral("DBEdit28"), QStringLiteral("Saldo iniziale"), bank,
                     QStringLiteral("SaldoInizioAnno"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Beneficiario"), bank, QStringLiteral("Beneficiario"));
  ui.stretch();

  // Postcode and province come with the town: Tab, Enter and the arrows
  // pass them by.
  DBEdit7->setFocusPolicy(Qt::ClickFocus);
  // Click focus still lets the user reach both boxes with the mouse, so a postcode that differs
  // from the town's can be typed.
  DBEdit8->setFocusPolicy(Qt::ClickFocus);
  // The opening balance is typed in the system's number format as it is.
  DBEdit28->setDecimalKey(false);
  // A blank typed in the IBAN is discarded (and is no change).
  forms::onKeyDown(DBEdit13, [](int key, Qt::KeyboardModifiers) { return key == Qt::Key_Space; });

  setRequired({{DBEdit1, QStringLiteral("Attenzione manca la Descrizione della banca")},
               {DBEdit13, QStringLiteral("Attenzione manca il Codice Iban")}});
  watch({DBEdit1, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit13, DBEdit28, DBEdit2});
  watchLookup(DBLookupComboBox1, {QStringLiteral("Cap"), QStringLiteral("Provincia")});
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
}

void TAnaBanca::FormShow() { DBEdit1->setFocus(); }

// Runs when a town is chosen. The values are read from the current row of Table8, so that query
// must stand on the chosen town by the time this is called.
void TAnaBanca::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& bank = query();
  bank.edit();
  // A null in the town leaves the bank's own value: a town with a postcode but no province
  // replaces the postcode and keeps the province already there.
  for (const QString& field : {QStringLiteral("Cap"), QStringLiteral("Provincia")})
    if (!town.fieldByName(field).isNull()) bank.fieldByName(field).setValue(town.fieldByName(field).value());
  // The two fields are written by code rather than typed into their boxes, so the change is
  // flagged by hand.
  modified = true;
}

// ---- bank list ----

TfrmGrigliaBanche::TfrmGrigliaBanche() : MasterListForm(bankListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaBanche"));
  setCaption(QStringLiteral("Banche"));
  setHelpContext(3200);
  resize(800, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per"));
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  // The selector ties the colour to the object name, so other group boxes would keep their look;
  // renaming the box without the selector would lose the green.
  GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
  auto line = filters.row();
  Edit2 = line.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Banca"));
  Edit4 = line.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Comune"));
  Edit3 = line.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Iban"));
  // Each pair ties a box to the column it filters. The pairs run Edit2, Edit3, Edit4, while on
  // screen the town box stands before the IBAN box.
  setFilterBoxes({{Edit2, QStringLiteral("Banca")}, {Edit3, QStringLiteral("Iban")}, {Edit4, QStringLiteral("Comune")}});
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Banca"), 281}, {QStringLiteral("Comune"), 163}, {QStringLiteral("Iban"), 289}});
}

MasterRecordForm& TfrmGrigliaBanche::recordForm() { return *AnaBanca; }

// The values a new bank starts with: the postcode "00000", which a chosen town's postcode later
// overwrites, and Annullato false rather than null.
void TfrmGrigliaBanche::fillNewRow(archive::Query& query) {
  query.fieldByName(QStringLiteral("Cap")).setAsString(QStringLiteral("00000"));
  query.fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
}
