/*
 * Sets up the staff list over TablePersonale and the staff print menu. The list form gives
 * MasterListForm its query, record form, new-row defaults and delete rules, and adds actions on
 * the selected rows: e-mail, address copy and vCard export. Those actions step through the grid's
 * bookmarks on the list's own query and then put it back on the row it stood on. The print menu
 * passes its report numbers through core::ReportNumber.
 */
#include "fleet/StaffList.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/Vcard.h"
#include "fleet/EmailHandoff.h"
#include "fleet/SideButtons.h"
#include "fleet/StaffRecord.h"
#include "fleet/StaffRules.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"

namespace fleet {

namespace {

// Called while the base class is being constructed, so it is a free function that uses form_DB and
// no member of the form.
ListSetup staffListSetup() {
  ListSetup s;
  s.query = form_DB->TablePersonale;
  s.source = form_DB->SourcePersonale;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il personale?");
  s.defaultsKey = QStringLiteral("Personale");
  s.gridKey = QStringLiteral("frmGrigliaPersonale_Griglia");
  return s;
}

// Reads the setting afresh at each call, so a change applies to the next import; an archive
// without an options row counts as 0.
int importOption() {
  archive::Query options(form_DB->Connessione);
  options.setSql(QStringLiteral("SELECT top 1 AzioneImportazioneVCard FROM opzioni"));
  options.open();
  return options.isEmpty() ? 0 : options.field(0).asInteger();
}

}  // namespace

TfrmGrigliaPersonale::TfrmGrigliaPersonale() : MasterListForm(staffListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaPersonale"));
  setCaption(QStringLiteral("Personale"));
  setHelpContext(2800);
  forms::Builder ui(this);
  declareToolBar(ui);
  spdAvanti->setText(QStringLiteral("Modifica"));
  // Each of the four buttons goes just before spdIndietro, so they end up in the order of these
  // calls.
  btImportaVCard = ToolButtonBefore(spdIndietro, QStringLiteral("btImportaVCard"), QStringLiteral("Importa Vcard"),
                                    QStringLiteral("Importa in archivio i Dati di una VCard"));
  btEsportaVCard = ToolButtonBefore(spdIndietro, QStringLiteral("btEsportaVCard"), QStringLiteral("Esporta Vcard"),
                                    QStringLiteral("Esporta i record selezionati in Vcard"));
  spdCopyEmail = ToolButtonBefore(spdIndietro, QStringLiteral("spdCopyEmail"), QStringLiteral("Copia Email"));
  spdEmail = ToolButtonBefore(spdIndietro, QStringLiteral("spdEmail"), QStringLiteral("Invia Email"));
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per"));
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
  auto line = filters.row();
  Edit2 = line.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Personale"));
  Edit3 = line.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Cellulare"));
  Edit1 = line.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Indirizzo"));
  Edit4 = line.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Telefono"));
  // Pairs each box with the field it filters. The box names do not follow the order on screen:
  // Edit2 comes first and Edit1 third.
  setFilterBoxes({{Edit2, QStringLiteral("Personale")},
                  {Edit3, QStringLiteral("Cell")},
                  {Edit1, QStringLiteral("Indirizzo")},
                  {Edit4, QStringLiteral("Tel")}});
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Personale"), 240},
               {QStringLiteral("Cell"), 120, QStringLiteral("Cellulare")},
               {QStringLiteral("Tel"), 120, QStringLiteral("Telefono")},
               {QStringLiteral("Email"), 200},
               {QStringLiteral("Indirizzo"), 200},
               {QStringLiteral("Annullato"), 70}});
  DBGrid1->setMultiSelect(true);
  QAction* all = new QAction(QStringLiteral("Seleziona tutti"), PopupMenu1);
  all->setObjectName(QStringLiteral("Selezionatutti1"));
  PopupMenu1->addAction(all);
  forms::on(all, &QAction::triggered, this, [this] { Selezionatutti1Click(); });
  // Besides the list, "Aggiorna" reloads Table8, the town table behind the lookups of the staff
  // record.
  forms::on(spdAggiorna, &QToolButton::clicked, this, [] { form_DB->Table8->requery(); });
  forms::on(spdEmail, &QToolButton::clicked, this, [this] { spdEmailClick(); });
  forms::on(spdCopyEmail, &QToolButton::clicked, this, [this] { spdCopyEmailClick(); });
  forms::on(btEsportaVCard, &QToolButton::clicked, this, [this] { btEsportaVCardClick(); });
  forms::on(btImportaVCard, &QToolButton::clicked, this, [this] { btImportaVCardClick(); });
}

MasterRecordForm& TfrmGrigliaPersonale::recordForm() { return *frmPersonaleDettaglio; }

void TfrmGrigliaPersonale::fillNewRow(archive::Query& query) {
  // Gives a new person a definite false here, and a country that satisfies the required-country
  // check of the record form.
  query.fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
  query.fieldByName(QStringLiteral("IdPaese")).setAsString(QStringLiteral("IT"));
}

// Extends the base question with the number of calendar entries of the current person: 0 leaves it
// unchanged, 1 adds the singular sentence, and 3 adds the plural one with 3 in place of %1.
QString TfrmGrigliaPersonale::deleteQuestion() {
  const QString question = MasterListForm::deleteQuestion();
  const int entries = CalendarEntriesOfPerson(*form_DB->Connessione, query().fieldByName(QStringLiteral("Id")).asInteger());
  if (entries == 0) return question;
  return question + (entries == 1 ? QStringLiteral("\nCon il personale viene eliminato anche il suo appuntamento del calendario.")
                                  : QStringLiteral("\nCon il personale vengono eliminati anche i suoi %1 appuntamenti del "
                                                   "calendario.")
                                        .arg(entries));
}

// Takes the key from the current row, so the query must still stand on the person being deleted
// when this runs.
void TfrmGrigliaPersonale::deleteCascades(archive::Query& staff) {
  DeleteRowsOfPerson(*staff.connection(), staff.fieldByName(QStringLiteral("Id")).asInteger());
}

void TfrmGrigliaPersonale::Selezionatutti1Click() { DBGrid1->selectAll(); }

// True means that rows were selected, not that addresses were found: people without an e-mail are
// left out, so the list can come back empty.
bool TfrmGrigliaPersonale::selectedAddresses(QStringList& addresses) {
  const QList<archive::Query::Bookmark> selected = DBGrid1->selectedBookmarks();
  if (selected.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"),
                       QStringLiteral("Messaggio di errore"));
    return false;
  }
  archive::Query& staff = query();
  // Reading the selected rows moves the query that the grid also shows, so its place is kept and
  // restored after the loop.
  const archive::Query::Bookmark here = staff.bookmark();
  for (const archive::Query::Bookmark mark : selected) {
    // A bookmark that can no longer be reached is skipped; reading on would take the address of
    // whichever row is current.
    if (!staff.gotoBookmark(mark)) continue;
    const QString address = staff.fieldByName(QStringLiteral("Email")).asString();
    if (!address.isEmpty()) addresses << address;
  }
  staff.gotoBookmark(here);
  return true;
}

void TfrmGrigliaPersonale::spdEmailClick() {
  QStringList addresses;
  if (selectedAddresses(addresses)) ComposeEmail(addresses);
}

void TfrmGrigliaPersonale::spdCopyEmailClick() {
  QStringList addresses;
  if (!selectedAddresses(addresses)) return;
  QString text;
  // Every address gets the separator, the last one included, so two addresses give two lines that
  // both end in a comma and a space.
  for (const QString& address : addresses) text += address + QStringLiteral(", \n");
  ShowAddressList(text);
}

// Builds the cards first and asks for the file afterwards, so the list is back on its row before
// the dialog opens, and cancelling writes nothing.
void TfrmGrigliaPersonale::btEsportaVCardClick() {
  const QList<archive::Query::Bookmark> selected = DBGrid1->selectedBookmarks();
  if (selected.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da Esportare"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  archive::Query& staff = query();
  const archive::Query::Bookmark here = staff.bookmark();
  QList<core::Vcard4> cards;
  // A selected row that cannot be reached adds no card, so the file may hold fewer cards than rows
  // were selected.
  for (const archive::Query::Bookmark mark : selected)
    if (staff.gotoBookmark(mark))
      cards << StaffVcard(*form_DB->Connessione, staff.fieldByName(QStringLiteral("Id")).asInteger());
  staff.gotoBookmark(here);
  QString path = forms::saveFileDialog(QStringLiteral("Vcard|*.vcf"));
  if (path.isEmpty()) return;
  // Only a name without a suffix gets one: "staff" becomes "staff.vcf", while "staff.old" stays as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".vcf");
  core::WriteVcardFile(path, cards);
}

void TfrmGrigliaPersonale::btImportaVCardClick() {
  const QString path = forms::openFileDialog(QStringLiteral("Vcard|*.vcf"));
  if (path.isEmpty()) return;
  // Import ignores the selection. ExistingCardAction turns the stored option into the way
  // ImportStaffCards treats people already in the archive.
  ImportStaffCards(query(), core::ReadVcardFile(path), ExistingCardAction(importOption()));
}

// ---- print menu ----

TfrmStampaPersonale::TfrmStampaPersonale() {
  setObjectName(QStringLiteral("frmStampaPersonale"));
  setCaption(QStringLiteral("Stampa Personale"));
  setPlacement(Placement::Centred);
  resize(360, 380);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  struct Print {
    const char* name;
    const char* caption;
    int report;
  };
  // One entry gives one button and its report, so a further print needs only a further entry. The
  // names and captions pass through fromLatin1, so they have to stay within Latin-1.
  const Print prints[] = {{"btnStampePersonale", "Personale", 25},
                          {"BitBtn2", "Costi", 65},
                          {"BitBtn1", "Stipendi", 68},
                          {"BitBtn4", "Stipendi x mese", 69},
                          {"BitBtn3", "Stipendi x Descrizioni", 70},
                          {"BitBtn5", "Scadenze", 56}};
  for (const Print& p : prints) {
    QPushButton* button = ui.button(QString::fromLatin1(p.name), QString::fromLatin1(p.caption));
    button->setMinimumHeight(34);
    // The report number is copied into the handler because p refers to a local array that is gone
    // by the time the button is clicked.
    forms::on(button, &QPushButton::clicked, this, [report = p.report] {
      core::ReportNumber = report;
      form_DB->Button2Click();
    });
  }
  ui.stretch();
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

}  // namespace fleet
