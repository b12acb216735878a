/*
 * Builds the entry forms for one deadline, one cost and one salary of a person, each over a query
 * of the data module, which must exist before a form is constructed. A constructor declares the
 * boxes, then names the ones that must be filled, then those to watch, and last connects the
 * buttons. Boxes given a data source and a field work on the row directly. The month of a salary
 * is the exception: it is loaded when the form shows and written by its own handler. Values
 * derived from others, the cost type's text and the salary total, are put into the row by code.
 */
#include "fleet/StaffRowForms.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "core/DataModule.h"
#include "fleet/RecordHelpers.h"
#include "fleet/SideButtons.h"
#include "fleet/StaffRules.h"
#include "fleet/StaffTypes.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/regional/Regional.h"

namespace fleet {

// ---- deadline ----

TfrmPersonaleScadenze::TfrmPersonaleScadenze() : MasterRecordForm(form_DB->TablePersonaleScadenze) {
  setObjectName(QStringLiteral("frmPersonaleScadenze"));
  setCaption(QStringLiteral("Scadenze x Personale"));
  setHelpContext(10000);
  resize(560, 280);
  forms::DataSource* due = form_DB->SourcePersonaleScadenze;
  forms::Builder ui(this);
  declareToolBar(ui);
  spdSalva->setText(QStringLiteral("salva"));
  auto type = ui.row();
  // Key and shown column are both Descrizione, so the deadline stores the text of its type and not
  // an id. The button beside it therefore has to look the type up by that text.
  DBLookupComboBox4 = type.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Tipologia"), due,
                                  QStringLiteral("Tipologia"), form_DB->SourceTipologiaScadenzePersonale,
                                  QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton5 =
      SideButton(type, QStringLiteral("SpeedButton5"), QStringLiteral("..."), QStringLiteral("Apri la tipologia"));
  SpeedButton3 =
      SideButton(type, QStringLiteral("SpeedButton3"), QStringLiteral("+"), QStringLiteral("Nuova tipologia"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), due, QStringLiteral("Descrizione"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Data Scadenza"), due, QStringLiteral("DataScadenza"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Data Avviso"), due, QStringLiteral("DataAvviso"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), due, QStringLiteral("Note"));
  DBCheckBox1 = ui.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Effettuato"), due, QStringLiteral("Validato"));
  ui.stretch();
  // The type is not in this list, so these checks let a deadline through without one.
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")},
               {DBEdit4, QStringLiteral("Attenzione manca la Data di avviso della scadenza")},
               {DBEdit1, QStringLiteral("Attenzione manca la data di Scadenza")}});
  watch({DBEdit2, DBEdit1, DBEdit4, DBEdit3, DBCheckBox1});
  watchLookup(DBLookupComboBox4);
  // A deadline may have no type; the button then does nothing instead of searching for an empty
  // description.
  forms::on(SpeedButton5, &QPushButton::clicked, this, [this] {
    const QString type = query().fieldByName(QStringLiteral("Tipologia")).asString();
    if (!type.isEmpty())
      ShowRecordOf(*form_DB->TableTipologiaScadenzePersonale, QStringLiteral("Descrizione"), type,
                   *frmTipologiaScadenzaPersonale);
  });
  forms::on(SpeedButton3, &QPushButton::clicked, this,
            [] { frmGrigliaTipologieScadenzePersonale->spdInserisciClick(); });
}

// Typing starts in the description, the first required box, although the type is declared above
// it.
void TfrmPersonaleScadenze::FormShow() { DBEdit2->setFocus(); }

// ---- cost ----

TfrmPersonaleCosti::TfrmPersonaleCosti() : MasterRecordForm(form_DB->TablePersonaleCosti) {
  setObjectName(QStringLiteral("frmPersonaleCosti"));
  setCaption(QStringLiteral("Personale Costi"));
  setHelpContext(10100);
  resize(540, 240);
  forms::DataSource* cost = form_DB->SourcePersonaleCosti;
  forms::Builder ui(this);
  declareToolBar(ui);
  spdSalva->setText(QStringLiteral("salva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data"), cost, QStringLiteral("Data"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Importo"), cost, QStringLiteral("Importo"));
  DBEdit1->setDecimalKey(true);
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), cost, QStringLiteral("Note"));
  auto type = ui.row();
  // Unlike a deadline, a cost stores the id of its type and shows the description. The text goes
  // into a second field, TipologiaCosto, which is the one the grid of costs displays.
  DBLookupComboBox2 = type.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tipologia"), cost,
                                  QStringLiteral("TipologiaCosto_id"), form_DB->SourceTipologiaCostiPersonale,
                                  QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton8 =
      SideButton(type, QStringLiteral("SpeedButton8"), QStringLiteral("..."), QStringLiteral("Apri la tipologia"));
  SpeedButton9 =
      SideButton(type, QStringLiteral("SpeedButton9"), QStringLiteral("+"), QStringLiteral("Nuova tipologia"));
  ui.stretch();
  // Here the type is required too, so a cost cannot pass these checks with date and amount alone.
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Data")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Importo")},
               {DBLookupComboBox2, QStringLiteral("Attenzione manca la Tipologia")}});
  watch({DBEdit2, DBEdit1, DBEdit3});
  // Choosing a type changes two fields, the bound id and the text in TipologiaCosto, so the second
  // is named here as well.
  watchLookup(DBLookupComboBox2, {QStringLiteral("TipologiaCosto")});
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(SpeedButton8, &QPushButton::clicked, this, [this] {
    // An id below 1 stands for no type chosen, and the button then opens nothing.
    const int type = query().fieldByName(QStringLiteral("TipologiaCosto_id")).asInteger();
    if (type >= 1)
      ShowRecordOf(*form_DB->TableTipologiaCostiPersonale, QStringLiteral("Id"), type,
                   *frmTipologiaCostiPersonaleDettaglio);
  });
  forms::on(SpeedButton9, &QPushButton::clicked, this, [] { frmGrigliaTipologieCostiPersonale->spdInserisciClick(); });
}

void TfrmPersonaleCosti::FormShow() { DBEdit2->setFocus(); }

// ---- salary ----

TfrmPersonaleStipendi::TfrmPersonaleStipendi() : MasterRecordForm(form_DB->TablePersonaleStipendi) {
  setObjectName(QStringLiteral("frmPersonaleStipendi"));
  setCaption(QStringLiteral("Stipendi del Personale"));
  setHelpContext(10200);
  resize(640, 520);
  forms::DataSource* pay = form_DB->SourcePersonaleStipendi;
  forms::Builder ui(this);
  declareToolBar(ui);
  spdSalva->setText(QStringLiteral("salva"));
  // Ties the box to the salary source and leaves the builder open, because the boxes go into
  // different rows. Names and fields are read as Latin-1, labels as UTF-8, so a label may hold
  // accented letters.
  const auto edit = [pay](forms::Builder& b, const char* name, const char* label, const char* field) {
    return b.edit(QString::fromLatin1(name), QString::fromUtf8(label), pay, QString::fromLatin1(field));
  };
  auto when = ui.row();
  DBEdit4 = edit(when, "DBEdit4", "Anno", "Anno");
  QStringList months;
  // Always two digits: 3 becomes "03" and 12 stays "12". FormShow looks for the stored month by
  // exact text, so a value saved as "3" would not be found in this list.
  for (int m = 1; m <= 12; ++m) months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  // No data source or field is passed, in contrast to the boxes around it; FormShow and the
  // activated handler below move the month between combo and row.
  DBComboBox1 = when.comboBox(QStringLiteral("DBComboBox1"), QStringLiteral("Mese"), months);
  // A month is typed by its name too ("marzo" for "03").
  for (int m = 1; m <= 12; ++m) DBComboBox1->setItemData(m - 1, regional::locale().monthName(m), forms::kTypedAsRole);
  auto pays = ui.row();
  DBEdit5 = edit(pays, "DBEdit5", "Base", "Base");
  DBEdit6 = edit(pays, "DBEdit6", "Giorni", "Giorni");
  DBEdit7 = edit(pays, "DBEdit7", "Trasferta", "Trasferta");
  auto extras = ui.row();
  DBEdit8 = edit(extras, "DBEdit8", "Accrediti", "Accrediti");
  DBEdit9 = edit(extras, "DBEdit9", "Addebiti", "Addebiti");
  DBEdit10 = edit(extras, "DBEdit10", "Assegni", "Assegni");
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("Descizione Addebiti"), pay,
                    QStringLiteral("Addebiti_Descrizione"));
  DBMemo2 = ui.memo(QStringLiteral("DBMemo2"), QStringLiteral("Descrizione Accrediti"), pay,
                    QStringLiteral("Accrediti_Descrizione"));
  auto transfer = ui.row();
  DBEdit1 = edit(transfer, "DBEdit1", "Importo bonifico", "ImportoBonifico");
  DBEdit2 = edit(transfer, "DBEdit2", "Data Pagamento", "DataPagamento");
  DBEdit3 = edit(ui, "DBEdit3", "Note", "Note");
  auto total = ui.row();
  // The total is shown as text and not in an edit box, because beforePost replaces whatever the
  // field holds.
  DBText1 = total.text(QStringLiteral("DBText1"), QStringLiteral("Totale"), pay, QStringLiteral("TotaleParziale"));
  Button1 =
      SideButton(total, QStringLiteral("Button1"), QStringLiteral("Calcola"), QStringLiteral("Calcola il totale"));
  // Only the six amounts are in this list; year, days and payment date are left as they are.
  for (forms::DbEdit* box : {DBEdit5, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit1}) box->setDecimalKey(false);
  // Base pay and the extras may stay empty, since SalaryTotal counts a missing amount as zero.
  setRequired({{DBEdit4, QStringLiteral("Attenzione manca l' Anno")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Importo del bonifico")},
               {DBComboBox1, QStringLiteral("Attenzione manca il Mese")}});
  watch({DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBMemo1, DBMemo2, DBEdit1, DBEdit2, DBEdit3});
  // Qt emits activated only when the user picks an entry, not when FormShow sets the index, so
  // merely showing a salary does not mark it as changed. The combo is not among the watched boxes,
  // hence this handler opens the row for editing and sets modified itself.
  forms::on(DBComboBox1, &QComboBox::activated, this, [this](int) {
    archive::Query& salary = query();
    salary.edit();
    salary.fieldByName(QStringLiteral("Mese")).setAsString(DBComboBox1->currentText());
    modified = true;
  });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmPersonaleStipendi::FormShow() {
  // A month that is empty or not in the list gives index -1, which leaves the combo blank instead
  // of showing the month of the salary opened before.
  DBComboBox1->setCurrentIndex(DBComboBox1->findText(query().fieldByName(QStringLiteral("Mese")).asString()));
  DBEdit4->setFocus();
}

// Writes the total from the four fields that enter it, overwriting the stored one. Days, family
// allowance and the transferred amount take no part, so changing them leaves the total as it was.
void TfrmPersonaleStipendi::beforePost(archive::Query& salary) {
  salary.fieldByName(QStringLiteral("TotaleParziale"))
      .setAsFloat(SalaryTotal(salary.fieldByName(QStringLiteral("Base")).value(),
                              salary.fieldByName(QStringLiteral("Trasferta")).value(),
                              salary.fieldByName(QStringLiteral("Addebiti")).value(),
                              salary.fieldByName(QStringLiteral("Accrediti")).value()));
}

// Shows the total without saving: the row stays open and is marked as changed. It calls beforePost
// instead of summing here, so the button and a save cannot give different totals.
void TfrmPersonaleStipendi::Button1Click() {
  archive::Query& salary = query();
  salary.edit();
  // Must come before the sum, so that beforePost reads the fields with what now stands in the
  // boxes, including the one being typed in.
  salary.updateRecord();
  beforePost(salary);
  modified = true;
}

// Hands over the text shown in the combo and the table of types, to fill TipologiaCosto beside the
// id that the lookup stores. Without it the text of an edited cost would still name the former
// type.
void TfrmPersonaleCosti::DBLookupComboBox2Click() {
  CopyChosenDescription(*this, DBLookupComboBox2->text(), *form_DB->TableTipologiaCostiPersonale,
                        QStringLiteral("TipologiaCosto"));
}

}  // namespace fleet
