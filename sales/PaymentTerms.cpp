/*
 * Lets the user list and edit payment terms, each with up to twelve instalments and a number of
 * days for each. Both windows work on the shared query TableModPaga, so the record form edits the
 * row the list stands on. The instalment count is capped when its box is left, checkRecord refuses
 * a term with missing values, and beforePost caps the days before the row is written. A refusal
 * goes through fail, which also raises saveFailed, so the code that asked for the save can see it.
 */
#include "sales/PaymentTerms.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// Must match the size of the days array and the fields GG1Scadenza to GG12Scadenza: checkRecord
// indexes the array up to this number and beforePost builds the field names up to it.
constexpr int kMostInstalments = 12;
constexpr int kMostDays = 360;

ListSetup termsSetup() {
  ListSetup s;
  s.query = form_DB->TableModPaga;
  s.source = form_DB->SourceModPaga;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la modalità di pagamento?"_s;
  s.defaultsKey = u"ModPagamento"_s;
  s.gridKey = u"frmModPagam_Griglia"_s;
  return s;
}

}  // namespace

TfrmModPagamDett::TfrmModPagamDett() : MasterRecordForm(form_DB->TableModPaga) {
  setObjectName("frmModPagamDett");
  setCaption("Modalità di Pagamento");
  setHelpContext(900);
  resize(640, 520);
  forms::Builder ui(this, form_DB->SourceModPaga);
  declareToolBar(ui);
  DBEdit1 = ui.edit("DBEdit1", "Descrizione", "Descrizione");
  DBEdit7 = ui.edit("DBEdit7", "N° Scadenze", "NumeroScadenze");
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Tipologia", "PA_ModalitaPagamento_Codice",
                                form_DB->SourcePa_ModPagamento, "Codice", "Descrizione");
  DBLookupComboBox1->setToolTip(u"Tipologie di modalità di pagamento utilizzate dalla Pubblica Amministrazione"_s);
  DBCheckBox1 = ui.check("DBCheckBox1", "Anno Commerciale", "AnnoCommerciale");
  DBCheckBox2 = ui.check("DBCheckBox2", "Scadenza a Data Fattura Fine Mese", "FatturaFineMese");
  DBCheckBox3 = ui.check("DBCheckBox3", "Calcola prima Fine Mese eppoi i giorni", "CalcolaScadenzeFineMeseInizio");
  DBCheckBox4 = ui.check("DBCheckBox4", "Visualizza in prima nota cassa", "FlagCassa");
  DBCheckBox5 = ui.check("DBCheckBox5", "Nascondi le scadenze in stampa", "NonVisualizzareStampa");
  auto group = ui.group("GroupBox1", "Scadenze");
  // Two lines of six boxes: half 0 covers i from 0 to 5, half 1 from 6 to 11. The index starts at
  // 0 but names and fields count from 1, so days[6] is DBEditGG7 on GG7Scadenza.
  for (int half = 0; half < 2; ++half) {
    auto line = group.row();
    for (int i = half * 6; i < half * 6 + 6; ++i)
      days[size_t(i)] = line.edit(u"DBEditGG%1"_s.arg(i + 1), u"%1° Scadenza"_s.arg(i + 1),
                                  u"GG%1Scadenza"_s.arg(i + 1));
  }
  ui.stretch();
  watch({DBEdit1, DBEdit7, DBLookupComboBox1, DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5});
  for (forms::DbEdit* day : days) watch({day});
  watchLookup(DBLookupComboBox1);
  forms::on(DBEdit7, &QLineEdit::editingFinished, this, [this] { DBEdit7Exit(); });
}

// Text that is not a whole number is left as it is here. Field and box are both set so that the
// record and the screen agree: 15 typed becomes 12 in both.
void TfrmModPagamDett::DBEdit7Exit() {
  bool number = false;
  const int n = DBEdit7->text().toInt(&number);
  if (number && n > kMostInstalments) {
    query().fieldByName(u"NumeroScadenze"_s).setValue(kMostInstalments);
    DBEdit7->setText(QString::number(kMostInstalments));
  }
}

// Returns false in every case, so a check can tell the user, move the focus and refuse in a single
// return statement; a null box leaves the focus where it is.
bool TfrmModPagamDett::fail(QWidget* box, const QString& message, const QString& caption) {
  forms::showMessage(message, caption);
  if (box != nullptr) box->setFocus();
  saveFailed = true;
  return false;
}

bool TfrmModPagamDett::checkRecord() {
  if (DBLookupComboBox1->currentText().isEmpty())
    return fail(DBLookupComboBox1, u"Attenzione manca la Tipologia"_s, u"Messaggio di errore"_s);
  if (DBEdit1->text().isEmpty())
    return fail(DBEdit1, u"Attenzione manca la Descrizione"_s, u"Messaggio di Errore"_s);
  archive::Query& term = query();
  // An empty count is stored as 0, a term without instalments, for which no day box is required.
  if (DBEdit7->text().isEmpty()) term.fieldByName(u"NumeroScadenze"_s).setValue(0);
  const int n = term.fieldByName(u"NumeroScadenze"_s).asInteger();
  if (n == 1 && days[0]->text().isEmpty())
    return fail(days[0], u"Attenzione manca il numero dei Giorni di scadenza Pagamento"_s, u"Messaggio di Errore"_s);
  // With a count of 3, days[0] to days[2] must be filled; boxes beyond the count may stay empty.
  if (n >= 2 && n <= kMostInstalments) {
    for (int i = 0; i < n; ++i)
      if (days[size_t(i)]->text().isEmpty())
        return fail(days[size_t(n - 1)], u"Attenzione manca un numero dei Giorni di scadenza Pagamento"_s,
                    u"Messaggio di Errore"_s);
  }
  return true;
}

// Goes through all twelve fields whatever the instalment count, so days left beyond the count are
// capped too: 400 becomes 360, while 360 stays.
void TfrmModPagamDett::beforePost(archive::Query& query) {
  for (int i = 1; i <= kMostInstalments; ++i) {
    archive::Field day = query.fieldByName(u"GG%1Scadenza"_s.arg(i));
    if (day.asInteger() > kMostDays) day.setValue(kMostDays);
  }
}

TfrmModPagam::TfrmModPagam() : MasterListForm(termsSetup()) {
  setObjectName("frmModPagam");
  setCaption("Modalità di Pagamento");
  setHelpContext(2200);
  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group("GroupBox1", "Cerca").lineEdit("Edit1", "Ricerca Per Descrizione");
  setFilterBoxes({{Edit1, u"Descrizione"_s}});
  declareGrid(ui, u"DBGrid1"_s,
              {{"Descrizione", 220},
               {"NumeroScadenze", 80, "n° scadenze"},
               {"GG1Scadenza", 80, "1° scadenza"},
               {"GG2Scadenza", 40, "2°"},
               {"GG3Scadenza", 40, "3°"},
               {"GG4Scadenza", 40, "4°"},
               {"GG5Scadenza", 40, "5°"},
               {"GG6Scadenza", 40, "6°"},
               {"GG7Scadenza", 40, "7°"},
               {"GG8Scadenza", 40, "8°"},
               {"GG9Scadenza", 40, "9°"},
               {"GG10Scadenza", 40, "10°"},
               {"GG11Scadenza", 40, "11°"},
               {"GG12Scadenza", 40, "12°"}});
}

MasterRecordForm& TfrmModPagam::recordForm() { return *frmModPagamDett; }

void TfrmModPagam::fillNewRow(archive::Query& query) { query.fieldByName(u"FatturaFineMese"_s).setValue(false); }

}  // namespace sales
