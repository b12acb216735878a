/*
 * Shows and edits one person of TablePersonale on three pages of fields, followed by tabs of rows
 * that hang from the person. The boxes write to the query through SourcePersonale, and code that
 * sets a field itself also sets modified, which decides whether moving to a row tab saves first.
 * nameTyped records that the name may have changed; the next successful save then carries the name
 * over to the person's appointments and clears the flag.
 */
#include "fleet/StaffRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "fleet/OwnerDriverRules.h"
#include "fleet/RecordHelpers.h"
#include "fleet/SideButtons.h"
#include "fleet/StaffList.h"
#include "fleet/StaffRules.h"
#include "fleet/StaffTypes.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "masterdata/Launcher.h"
#include "masterdata/Towns.h"
#include "masterdata/RecordPrint.h"

namespace fleet {

namespace {

// Labels are read as UTF-8 because some, such as "N°", are not plain ASCII; the object and field
// names are.
forms::DbEdit* edit(forms::Builder& b, const char* name, const char* label, const char* field) {
  return b.edit(QString::fromLatin1(name), QString::fromUtf8(label), form_DB->SourcePersonale,
                QString::fromLatin1(field));
}

// field is the person's field that stores the choice, key the list's field it is taken from, and
// shown the list's field the user sees: Comune_Id stores a town's Id while the box displays
// COMUNE.
forms::DbLookupComboBox* lookup(forms::Builder& b, const char* name, const char* label, const char* field,
                                forms::DataSource* list, const char* key, const char* shown) {
  return b.lookup(QString::fromLatin1(name), QString::fromUtf8(label), form_DB->SourcePersonale,
                  QString::fromLatin1(field), list, QString::fromLatin1(key), QString::fromLatin1(shown));
}

}  // namespace

// Reloads the three row lists for one person, newest first. The id is an int turned into digits,
// so it can be joined to the SQL without quoting. Salaries sort by year and then month, because
// they have no single date to sort on here: month 2 of one year comes before month 12 of the year
// before.
void ShowStaffRows(int staffId) {
  const QString id = QString::number(staffId);
  ReopenQuery(*form_DB->TablePersonaleScadenze,
              QStringLiteral("select * from PersonaleScadenze where Personale_ID = ") + id +
                  QStringLiteral(" order by DataScadenza desc"));
  ReopenQuery(*form_DB->TablePersonaleCosti, QStringLiteral("select * from PersonaleCosti where Personale_ID = ") + id +
                                                 QStringLiteral(" order by Data desc"));
  ReopenQuery(*form_DB->TablePersonaleStipendi,
              QStringLiteral("select * from PersonaleStipendi where Personale_ID = ") + id +
                  QStringLiteral(" order by Anno desc, Mese desc"));
}

TfrmPersonaleDettaglio::TfrmPersonaleDettaglio() : FleetRecordForm(form_DB->TablePersonale) {
  setObjectName(QStringLiteral("frmPersonaleDettaglio"));
  setCaption(QStringLiteral("Personale"));
  setHelpContext(2100);
  resize(900, 640);
  forms::Builder ui(this);
  declareToolBar(ui);
  spdSalva->setText(QStringLiteral("salva"));
  spdStampa = ToolButtonBefore(spdIndietro, QStringLiteral("spdStampa"), QStringLiteral("Stampa"),
                               QStringLiteral("Stampa Privacy"));
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  // The order of the pages matters: the three pages of fields must take indexes 0 to 2 and the row
  // tabs follow from 3, as PageControl1Change tells them apart by index alone.
  forms::Builder general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
  declareGeneral(general);
  forms::Builder economic = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("  Dati Economici  "));
  declareEconomic(economic);
  forms::Builder documents = pages.page(QStringLiteral("TabSheet3"), QStringLiteral("  Documenti  "));
  declareDocuments(documents);
  declareRowTabs(pages);
  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  // Connected after the pages exist, because a QTabWidget already signals a change of page when
  // its first tab is added.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
}

void TfrmPersonaleDettaglio::declareGeneral(forms::Builder& page) {
  auto first = page.row();
  DBText1 = first.text(QStringLiteral("DBText1"), QStringLiteral("Cod. Operatore"), form_DB->SourcePersonale,
                       QStringLiteral("Id"));
  DBEdit1 = edit(first, "DBEdit1", "Rag. Sociale Descrizione", "Personale");
  DBEdit8 = edit(first, "DBEdit8", "Codice", "Codice");
  auto names = page.row();
  DBEdit26 = edit(names, "DBEdit26", "Cognome", "Cognome");
  DBEdit29 = edit(names, "DBEdit29", "Nome", "Nome");
  DBEdit27 = edit(names, "DBEdit27", "Titolo", "Titolo");
  auto street = page.row();
  DBEdit2 = edit(street, "DBEdit2", "Indirizzo", "Indirizzo");
  DBEdit12 = edit(street, "DBEdit12", "N°", "Numero");
  auto town = page.row();
  DBLookupComboBox1 = lookup(town, "DBLookupComboBox1", "Comune", "Comune_Id", form_DB->Source8, "Id", "COMUNE");
  SpeedButton8 =
      SideButton(town, QStringLiteral("SpeedButton8"), QStringLiteral("..."), QStringLiteral("Apri il Comune"));
  SpeedButton9 = SideButton(town, QStringLiteral("SpeedButton9"), QStringLiteral("+"), QStringLiteral("Nuovo Comune"));
  DBEdit31 = edit(town, "DBEdit31", "Cap", "Cap");
  // Tab passes this box by, but a click still reaches it; choosing a town fills it in
  // DBLookupComboBox1Click.
  DBEdit31->setFocusPolicy(Qt::ClickFocus);
  DBLookupComboBox3 =
      lookup(town, "DBLookupComboBox3", "Nazione", "IdPaese", form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
  phones = DeclarePhoneRows(page, form_DB->SourcePersonale, QStringLiteral("DBEdit23"));
  auto tax = page.row();
  DBEdit9 = edit(tax, "DBEdit9", "Partita iva", "Iva");
  DBEdit11 = edit(tax, "DBEdit11", "Cod. Fiscale", "CodFisc");
  DBEdit30 = edit(tax, "DBEdit30", "Cod. Eori", "CodEORI");
  DBEdit13 = edit(page, "DBEdit13", "Note", "Note");
  auto category = page.row();
  DBLookupComboBox4 = lookup(category, "DBLookupComboBox4", "Categoria", "CategoriaPersonale_ID",
                             form_DB->SourceCategoriePersonale, "Id", "Descrizione");
  SpeedButton7 =
      SideButton(category, QStringLiteral("SpeedButton7"), QStringLiteral("..."), QStringLiteral("Apri la categoria"));
  SpeedButton10 =
      SideButton(category, QStringLiteral("SpeedButton10"), QStringLiteral("+"), QStringLiteral("Nuova categoria"));
  DBCheckBox1 = category.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Annullato"), form_DB->SourcePersonale,
                               QStringLiteral("Annullato"));
  DBCheckBox2 = category.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Consenso Privacy"),
                               form_DB->SourcePersonale, QStringLiteral("PrivacyFirmata"));
  auto folder = page.row();
  DBEdit21 = edit(folder, "DBEdit21", "Cartella Dati", "CartellaServer");
  SpeedButton11 =
      SideButton(folder, QStringLiteral("SpeedButton11"), QStringLiteral("..."), QStringLiteral("Scegli la cartella"));
  SpeedButton12 =
      SideButton(folder, QStringLiteral("SpeedButton12"), QStringLiteral("Apri"), QStringLiteral("Apri la cartella"));
  page.stretch();

  // Boxes and check boxes are registered here and lookups with watchLookup below, so a control
  // added to this page needs an entry in the one that fits its type.
  watch({DBEdit1, DBEdit8, DBEdit26, DBEdit29, DBEdit27, DBEdit2, DBEdit12, DBEdit31, phones.phone, phones.secondPhone,
         phones.fax, phones.mobile, phones.email, phones.skype, DBEdit9, DBEdit11, DBEdit30, DBEdit13, DBCheckBox1,
         DBCheckBox2, DBEdit21});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox1, DBLookupComboBox3, DBLookupComboBox4}) watchLookup(box);
  // The key itself is not looked at, so nameTyped means that the name may have changed, not that
  // it did. At worst the appointments are given the same name again.
  forms::onKeyDown(DBEdit1, [this](int, Qt::KeyboardModifiers) {
    nameTyped = true;
    return false;
  });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  // The id is read at the click, not when the page is built, so the button follows the person and
  // the town now in the record.
  forms::on(SpeedButton8, &QPushButton::clicked, this,
            [this] { ShowTownRecord(IdOf(query(), QStringLiteral("Comune_Id"))); });
  forms::on(SpeedButton9, &QPushButton::clicked, this, [] { frmGrigliaComuni->spdInserisciClick(); });
  forms::on(SpeedButton7, &QPushButton::clicked, this, [this] {
    const int category = IdOf(query(), QStringLiteral("CategoriaPersonale_ID"));
    // An id below 1 means that no category is chosen, so there is no record to open.
    if (category >= 1)
      ShowRecordOf(*form_DB->TableCategoriePersonale, QStringLiteral("Id"), category, *frmCategoriePersonaleDettaglio);
  });
  forms::on(SpeedButton10, &QPushButton::clicked, this, [] { frmGrigliaCategoriePersonale->spdInserisciClick(); });
  forms::on(SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
  forms::on(SpeedButton12, &QPushButton::clicked, this, [this] { SpeedButton12Click(); });
}

void TfrmPersonaleDettaglio::declareEconomic(forms::Builder& page) {
  DBEdit5 = edit(page, "DBEdit5", "Paga mensile", "PagaMensile");
  auto daily = page.row();
  DBEdit3 = edit(daily, "DBEdit3", "Tariffa Giornaliera", "TariffaGiornaliera");
  Button1 = SideButton(daily, QStringLiteral("Button1"), QStringLiteral("Calcola"),
                       QStringLiteral("Calcola la tariffa giornaliera dalla paga mensile"));
  auto hourly = page.row();
  DBEdit16 = edit(hourly, "DBEdit16", "Tariffa Oraria", "TariffaOraria");
  Button2 = SideButton(hourly, QStringLiteral("Button2"), QStringLiteral("Calcola"),
                       QStringLiteral("Calcola la tariffa oraria dalla tariffa giornaliera"));
  DBEdit24 = edit(page, "DBEdit24", "Iban", "Iban");
  DBEdit25 = edit(page, "DBEdit25", "Banca", "DescBanca");
  page.stretch();
  // The three amounts take the decimal key handling; the bank's description in DBEdit25 is text
  // and has it switched off.
  for (forms::DbEdit* box : {DBEdit5, DBEdit3, DBEdit16}) box->setDecimalKey(true);
  DBEdit25->setDecimalKey(false);
  watch({DBEdit5, DBEdit3, DBEdit16, DBEdit24, DBEdit25});
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Most boxes of this page are kept in local variables only, since no other method uses them; the
// lookups and the side buttons are members.
void TfrmPersonaleDettaglio::declareDocuments(forms::Builder& page) {
  auto work = page.row();
  auto* hired = edit(work, "DBEdit20", "Data Assunzione", "DataAssunzione");
  auto* ended = edit(work, "DBEdit22", "Data F. Rapporto", "DataFineRapporto");
  auto document = page.row();
  // This lookup stores the description itself, not an id, which is why the "..." button below
  // searches TableTipoDocumenti by text and tests for an empty string instead of an id below 1.
  DBLookupComboBox2 = lookup(document, "DBLookupComboBox2", "Tipo Documento", "DocTipo", form_DB->SourceTipoDocumenti,
                             "Descrizione", "Descrizione");
  SpeedButton4 = SideButton(document, QStringLiteral("SpeedButton4"), QStringLiteral("..."),
                            QStringLiteral("Apri il tipo di documento"));
  SpeedButton5 = SideButton(document, QStringLiteral("SpeedButton5"), QStringLiteral("+"),
                            QStringLiteral("Nuovo tipo di documento"));
  auto* number = edit(document, "DBEdit14", "n° Documento", "Documento");
  auto permits = page.row();
  auto* cqc = edit(permits, "DBEdit17", "CQC", "CQC");
  auto* tachograph = edit(permits, "DBEdit18", "Tachigrafo", "Tachigrafo");
  auto* licence = edit(permits, "DBEdit28", "N° Licenza guida", "NumeroLicenzaGuida");
  auto birth = page.row();
  auto* born = edit(birth, "DBEdit15", "Data Nascita", "DataNascita");
  DBLookupComboBox7 =
      lookup(birth, "DBLookupComboBox7", "Luogo di Nascita", "LuogoNascita_id", form_DB->Source8, "Id", "COMUNE");
  auto countries = page.row();
  // Both country boxes store the SIGLA code and show the full name, unlike the place of birth
  // above, which stores a numeric town Id.
  DBLookupComboBox5 = lookup(countries, "DBLookupComboBox5", "Stato Nascita", "StatoNascita", form_DB->SourceNazioni,
                             "SIGLA", "DENOMINAZ");
  DBLookupComboBox6 = lookup(countries, "DBLookupComboBox6", "Cittadinanza", "Cittadinanza", form_DB->SourceNazioni,
                             "SIGLA", "DENOMINAZ");
  auto passport = page.group(QStringLiteral("GroupBox2"), QStringLiteral("Passaporto")).row();
  auto* issued = edit(passport, "DBEdit32", "Data Rilascio", "Passaporto_DataRilascio");
  auto* passportNumber = edit(passport, "DBEdit33", "Passap. Numero", "Passaporto_Numero");
  auto permit = page.group(QStringLiteral("GroupBox4"), QStringLiteral("Permesso di soggiorno")).row();
  auto* expiry = edit(permit, "DBEdit35", "Scadenza", "PermSogg_Scadenza");
  auto* permitDate = edit(permit, "DBEdit36", "Data", "PermSogg_Data");
  auto* permitNumber = edit(permit, "DBEdit37", "Numero", "PermSogg_Numero");
  auto* office = edit(permit, "DBEdit38", "Questura di", "PermSogg_Questura");
  page.stretch();
  watch({hired, ended, number, cqc, tachograph, licence, born, issued, passportNumber, expiry, permitDate, permitNumber,
         office});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox2, DBLookupComboBox5, DBLookupComboBox6, DBLookupComboBox7})
    watchLookup(box);
  forms::on(SpeedButton4, &QPushButton::clicked, this, [this] {
    const QString type = query().fieldByName(QStringLiteral("DocTipo")).asString();
    if (!type.isEmpty())
      ShowRecordOf(*form_DB->TableTipoDocumenti, QStringLiteral("Descrizione"), type, *frmTipoDocumenti);
  });
  forms::on(SpeedButton5, &QPushButton::clicked, this, [] { frmGrigliaTipoDocumenti->spdInserisciClick(); });
}

void TfrmPersonaleDettaglio::FormShow() { showRecord(DBEdit1); }

void TfrmPersonaleDettaglio::showRows(int id) { ShowStaffRows(id); }

// A right click on the name can open a menu to paste or cut with no key pressed, so it counts as
// typing too. The event still goes on to the base class, so the box reacts as usual.
bool TfrmPersonaleDettaglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit1 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    nameTyped = true;
  return FleetRecordForm::eventFilter(watched, event);
}

// Pairs each required box with the message for when it is empty. People added through the staff
// list start with country "IT", so the second message mostly concerns a country that was cleared
// or never set.
bool TfrmPersonaleDettaglio::checkRecord() {
  return checkRequired({{DBEdit1, QStringLiteral("Attenzione manca il nominativo !")},
                        {DBLookupComboBox3, QStringLiteral("Attenzione manca la nazione !")}});
}

// Saves the person and, when the name may have changed, renames the appointments in the callback
// of the same PostRecordWith call. If that call fails, the method returns false with nameTyped
// still set, so the next save tries the rename again.
bool TfrmPersonaleDettaglio::storeRecord() {
  archive::Query& person = query();
  person.edit();
  // Written from the check box on each save, so the field holds true or false even when nobody
  // touched the box.
  person.fieldByName(QStringLiteral("Annullato")).setAsBoolean(DBCheckBox1->isChecked());
  const bool rename = nameTyped;
  if (!core::PostRecordWith(person, QStringLiteral("Id"), [&] {
        // Runs on the person's own connection, and recordId() is read only when the callback is
        // called, not before the post begins.
        if (rename) person.connection()->execute(AppointmentRenameSql(recordId()));
      }))
    return false;
  if (rename) {
    // Cleared only after a successful post; clearing it earlier would lose the rename when the
    // save fails.
    nameTyped = false;
    archive::Query& appointments = *form_DB->TableCalendario;
    // An open calendar still holds the old name and has to be refreshed; a closed one has nothing
    // to refresh.
    if (appointments.active()) core::RefreshRecord(appointments, QStringLiteral("ID"));
  }
  return true;
}

// The list form that adds new people also takes care of dropping one that is abandoned here.
void TfrmPersonaleDettaglio::dropNewRecord() { dropThroughList(*frmGrigliaPersonale); }

// Entering a row tab (index 3 or above) with unsaved changes saves the person first, since the
// rows there hang from the stored record. Pages 0 to 2 edit that same record, so moving among them
// saves nothing. For example, going from page 0 to page 3 after typing a name calls
// spdSalvaClick(), while going to page 2 does not.
void TfrmPersonaleDettaglio::PageControl1Change(int index) {
  // Undoes the hiding done after an earlier failed save; without it the tabs would stay blank.
  for (QWidget* frame : frames) frame->show();
  if (index < 3 || !modified) return;
  spdSalvaClick();
  // spdSalvaClick() returns nothing, so saveFailed tells whether the person was stored.
  if (!saveFailed) return;
  // The frames are hidden so that no rows can be worked on while the person is unsaved, and the
  // user is then taken back to the general page. A change of page made there runs this handler
  // again, which shows the frames and stops at the index test.
  for (QWidget* frame : frames) frame->hide();
  showGenerale();
}

// Hands CalculateRate the input box, its field, the field for the result, the message for a
// missing input and the formula. DailyRate does the arithmetic.
void TfrmPersonaleDettaglio::Button1Click() {
  CalculateRate(*this, DBEdit5, QStringLiteral("PagaMensile"), QStringLiteral("TariffaGiornaliera"),
                QStringLiteral("Attenzione Inserisci la paga mensile per poter calcolare la tariffa giornaliera!"),
                &DailyRate);
}

// Starts from the daily rate, not from the monthly pay. After a change of the monthly pay, Button1
// has to be used first and then this one, or the hourly rate is worked out from the old daily
// rate.
void TfrmPersonaleDettaglio::Button2Click() {
  CalculateRate(*this, DBEdit3, QStringLiteral("TariffaGiornaliera"), QStringLiteral("TariffaOraria"),
                QStringLiteral("Attenzione Inserisci la Tariffa giornaliera per poter calcolare la tariffa Oraria!"),
                &HourlyTariff);
}

void TfrmPersonaleDettaglio::SpeedButton11Click() {
  const QString chosen = ChooseDataFolder();
  // A cancelled choice leaves the stored folder as it was.
  if (chosen.isEmpty()) return;
  archive::Query& person = query();
  person.edit();
  // QDir gives an absolute path with forward slashes and, for an ordinary folder, none at the end,
  // so one is added: a folder data/staff is stored as its full path ending in "data/staff/".
  person.fieldByName(QStringLiteral("CartellaServer")).setAsString(QDir(chosen).absolutePath() + u'/');
  // The field is set by code and not typed into a box, so the change has to be flagged here.
  modified = true;
}

void TfrmPersonaleDettaglio::SpeedButton12Click() {
  // Opens the folder held in the record at this moment, including one just chosen and not yet
  // saved.
  OpenDataFolder(query().fieldByName(QStringLiteral("CartellaServer")).asString());
}

// Copies the postal code of the chosen town into the person. It relies on Table8, the list behind
// the lookup, standing on the chosen town.
void TfrmPersonaleDettaglio::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& person = query();
  person.edit();
  // A town without a code leaves the person's Cap as it was: a Cap of 00100 stays when such a town
  // is chosen, and is replaced when the town has its own.
  if (!town.isEmpty() && !town.fieldByName(QStringLiteral("Cap")).asString().isEmpty())
    person.fieldByName(QStringLiteral("Cap")).setValue(town.fieldByName(QStringLiteral("Cap")).value());
  // Set in both cases, because the choice of the town is itself a change to save.
  modified = true;
}

void TfrmPersonaleDettaglio::spdStampaClick() {
  if (query().isEmpty()) return;
  // The form passes itself and report 60 to PrintRecord; the callback holds the print call, so
  // PrintRecord decides when it runs.
  PrintRecord(*this, 60, [] { form_DB->Button2Click(); });
}

}  // namespace fleet
