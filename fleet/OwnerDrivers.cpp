/*
 * Builds the owner-driver list and the record form with its instalments tab, and wires their
 * buttons to the rules and shared helpers. Both forms work on the same query,
 * form_DB->TablePadroncini, so moving its current row in one moves it for the other. The
 * instalments come from TableScadenzePadroncini, also shared, which ShowInstalmentsOf reopens for
 * one owner-driver at a time. An instalment needs a stored owner-driver, so opening the tab and
 * adding a row both deal with the record first. Deletes that touch the instalments go through the
 * functions of OwnerDriverRules.
 */
#include "fleet/OwnerDrivers.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "fleet/EmailHandoff.h"
#include "fleet/OwnerDriverInstalments.h"
#include "fleet/OwnerDriverRules.h"
#include "fleet/RecordHelpers.h"
#include "fleet/SideButtons.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"
#include "masterdata/Towns.h"

namespace fleet {

namespace {

ListSetup ownerDriverListSetup() {
  ListSetup s;
  s.query = form_DB->TablePadroncini;
  s.source = form_DB->SourcePadroncini;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il padroncino?");
  s.defaultsKey = QStringLiteral("Padroncini");
  s.gridKey = QStringLiteral("frmGrigliaPadroncini");
  return s;
}

// A default-built QColor is invalid, which here stands for a row without a colour of its own.
QColor redWhen(bool red) { return red ? QColor(Qt::red) : QColor(); }

}  // namespace

// Points the shared instalments query at one owner-driver, latest due date first. Whatever row or
// sort it had before is replaced, so callers must not count on its old position. The id is an int,
// so joining it to the SQL can add nothing but a number.
void ShowInstalmentsOf(int ownerDriverId) {
  archive::Query& rows = *form_DB->TableScadenzePadroncini;
  // A filter left by earlier use would hide some of the new owner-driver's rows.
  rows.setFilter(QString());
  rows.close();
  rows.setSql(QStringLiteral("select * from PadronciniScadenze where Padroncino_ID = ") +
              QString::number(ownerDriverId) + QStringLiteral(" order by DataScadenza Desc"));
  rows.open();
}

// ---- record ----

TfrmPadronciniDettaglio::TfrmPadronciniDettaglio() : FleetRecordForm(form_DB->TablePadroncini) {
  setObjectName(QStringLiteral("frmPadronciniDettaglio"));
  setCaption(QStringLiteral("Padroncini"));
  setHelpContext(3000);
  resize(860, 600);
  forms::DataSource* owner = form_DB->SourcePadroncini;
  forms::Builder ui(this);
  declareToolBar(ui);
  spdSalva->setText(QStringLiteral("salva"));
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  forms::Builder general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
  // Shortens the many edit boxes bound to the owner-driver row. The label goes through fromUtf8
  // because captions such as "N°" are not plain ASCII, while box and field names are.
  const auto edit = [owner](forms::Builder& b, const char* name, const char* label, const char* field) {
    return b.edit(QString::fromLatin1(name), QString::fromUtf8(label), owner, QString::fromLatin1(field));
  };
  auto names = general.row();
  DBEdit8 = edit(names, "DBEdit8", "Codice", "Codice");
  DBEdit1 = edit(names, "DBEdit1", "Ragione Sociale", "RagioneSociale");
  auto street = general.row();
  DBEdit2 = edit(street, "DBEdit2", "Indirizzo", "Indirizzo");
  DBEdit12 = edit(street, "DBEdit12", "N°", "Numero");
  auto town = general.row();
  DBLookupComboBox1 =
      town.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), owner, QStringLiteral("Comune_Id"),
                  form_DB->Source8, QStringLiteral("Id"), QStringLiteral("COMUNE"));
  SpeedButton8 = SideButton(town, QStringLiteral("SpeedButton8"), QStringLiteral("..."),
                            QStringLiteral("Apri la scheda del Comune"));
  SpeedButton9 = SideButton(town, QStringLiteral("SpeedButton9"), QStringLiteral("+"),
                            QStringLiteral("Inserisci un nuovo Comune"));
  phones = DeclarePhoneRows(general, owner, QStringLiteral("DBEdit5"));
  auto tax = general.row();
  DBEdit9 = edit(tax, "DBEdit9", "Partita iva", "Iva");
  DBEdit11 = edit(tax, "DBEdit11", "Codice Fiscale", "CodFisc");
  DBEdit13 = edit(general, "DBEdit13", "Note", "Note");
  auto tariffs = general.row();
  DBEdit3 = edit(tariffs, "DBEdit3", "Tariffa Giornaliera", "TariffaGiornaliera");
  DBEdit16 = edit(tariffs, "DBEdit16", "Tariffa Oraria", "TariffaOraria");
  Button2 = SideButton(tariffs, QStringLiteral("Button2"), QStringLiteral("Calcola"),
                       QStringLiteral("Calcola la tariffa oraria da quella giornaliera"));
  auto bank = general.row();
  DBEdit28 = edit(bank, "DBEdit28", "Saldo inizio anno", "SaldoInizioAnno");
  DBEdit15 = edit(bank, "DBEdit15", "Banca", "DescBanca");
  DBEdit14 = edit(bank, "DBEdit14", "Iban", "Iban");
  DBEdit17 = edit(general, "DBEdit17", "Scadenza Durc", "ScadenzaDurc");
  general.stretch();
  DBEdit3->setDecimalKey(true);
  DBEdit16->setDecimalKey(true);

  forms::Builder dues = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("  Scadenze  "));
  auto bar = dues.toolBar(QStringLiteral("ToolBar2"));
  spdEliminaDett = bar.button(QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"),
                              QStringLiteral("Elimina il record corrente "));
  spdInserisciDett = bar.button(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"),
                                QStringLiteral("Inserisce un nuovo Record"));
  spdCalcola = bar.button(QStringLiteral("spdCalcola"), QStringLiteral("Calcola"),
                          QStringLiteral("Calcola il dovuto per una scadenza in base alle tariffe giornaliere"));
  spdAvantiDett = bar.button(QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"));
  DBGrid2 = dues.grid(QStringLiteral("DBGrid2"), form_DB->SourceScadenzePadroncini,
                      {{QStringLiteral("DataScadenza"), 110, QStringLiteral("Data Scadenza")},
                       {QStringLiteral("DataPagamento"), 110, QStringLiteral("Data Pagamento")},
                       {QStringLiteral("Numero"), 60, QStringLiteral("N° rata")},
                       {QStringLiteral("Importo"), 100},
                       {QStringLiteral("DataRiferimento"), 100, QStringLiteral("Data Rifer.")},
                       {QStringLiteral("Note"), 200},
                       {QStringLiteral("Dettagli"), 200}});
  DBGrid2->setToolTip(
      QStringLiteral("Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse"));
  core::AttachGridLayoutMenu(*DBGrid2, QStringLiteral("frmPadronciniDettaglio"), *form_DB->TableGriglie,
                             core::ComputerName);
  // Marks overdue instalments: unpaid and due before today. With today 10 May, an unpaid one due 9
  // May is red, one due 10 May is not, and a paid one stays plain whatever its date. The null
  // check matters, since a null value turns into an invalid QDate, which sorts before every real
  // date and would make undated rows red.
  DBGrid2->setRowColour([](const forms::GridRow& row) {
    const QVariant due = row.value(QStringLiteral("DataScadenza"));
    return redWhen(!row.asBoolean(QStringLiteral("Pagato")) && !due.isNull() && due.toDate() < QDate::currentDate());
  });

  // Each edit box of the first tab is listed here, the phone boxes included; a box added to the
  // form has to be added here too. The town lookup is of another type and has its own call.
  watch({DBEdit8, DBEdit1, DBEdit2, DBEdit12, phones.phone, phones.secondPhone, phones.fax, phones.mobile, phones.email,
         phones.skype, DBEdit9, DBEdit11, DBEdit13, DBEdit3, DBEdit16, DBEdit28, DBEdit15, DBEdit14, DBEdit17});
  watchLookup(DBLookupComboBox1);
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // The town id is read at the click, not when the form is built, so the button follows the town
  // now in the row; IdOf gives 0 when none is set.
  forms::on(SpeedButton8, &QPushButton::clicked, this,
            [this] { ShowTownRecord(IdOf(query(), QStringLiteral("Comune_Id"))); });
  forms::on(SpeedButton9, &QPushButton::clicked, this, [] { frmGrigliaComuni->spdInserisciClick(); });
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdCalcola, &QToolButton::clicked, this, [this] { spdCalcolaClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid2, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid2, &forms::DbGrid::titleClick, this, [this](int column) {
    forms::applyTitleClickSort(*form_DB->TableScadenzePadroncini, DBGrid2->column(column).fieldName);
  });
}

void TfrmPadronciniDettaglio::FormShow() { showRecord(DBEdit1); }

void TfrmPadronciniDettaglio::showRows(int id) { ShowInstalmentsOf(id); }

bool TfrmPadronciniDettaglio::checkRecord() {
  return checkRequired({{DBEdit1, QStringLiteral("Attenzione manca la Ragione Sociale !")}});
}

// Index 1 is the "Scadenze" tab. The record is saved before its instalments are shown, and a
// failed save leads back to the first tab with the instalments query untouched. Index 0 is
// ignored, so returning there cannot start another save.
void TfrmPadronciniDettaglio::PageControl1Change(int index) {
  if (index != 1) return;
  spdSalvaClick();
  if (saveFailed) {
    showGenerale();
    return;
  }
  // The id is asked for after the save, so a record stored just now is shown under the id it holds
  // in the archive.
  ShowInstalmentsOf(recordId());
}

// Fills the hourly tariff from the daily one, for example 100 a day gives 12.5 an hour. A daily
// tariff of 0 or empty brings the message and leaves the hourly one as it was. The result is set
// in the edited row, not posted here.
void TfrmPadronciniDettaglio::Button2Click() {
  CalculateRate(*this, DBEdit3, QStringLiteral("TariffaGiornaliera"), QStringLiteral("TariffaOraria"),
                QStringLiteral("Attenzione Inserisci la Tariffa giornaliera per poter calcolare la tariffa Oraria!"),
                &HourlyTariff);
}

// Prepares a new instalment in the shared query and hands it to the instalment form, which works
// on that pending row. It starts unpaid with amount 0; the balance is not touched here.
void TfrmPadronciniDettaglio::spdInserisciDettClick() {
  // A deadline hangs from a stored owner driver.
  if (!storedNew()) return;
  archive::Query& rows = *form_DB->TableScadenzePadroncini;
  // Midnight rather than the present time, so both date fields hold a plain day.
  const QDateTime today(QDate::currentDate(), QTime(0, 0));
  // Cleared before the append, since a filter still in force could hide the new row.
  rows.setFilter(QString());
  rows.append();
  rows.fieldByName(QStringLiteral("Numero")).setAsInteger(1);
  rows.fieldByName(QStringLiteral("Padroncino_ID")).setAsInteger(recordId());
  rows.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(today);
  rows.fieldByName(QStringLiteral("DataRiferimento")).setAsDateTime(today);
  rows.fieldByName(QStringLiteral("Pagato")).setAsBoolean(false);
  rows.fieldByName(QStringLiteral("Importo")).setAsFloat(0);
  frmModificaPadronciniScadenze->showForInsert();
}

// Serves both the "Modifica" button and a double click in the grid; the count check covers an
// empty grid, where there is no row to edit.
void TfrmPadronciniDettaglio::spdAvantiDettClick() {
  if (form_DB->TableScadenzePadroncini->recordCount() > 0) frmModificaPadronciniScadenze->showForEdit();
}

void TfrmPadronciniDettaglio::spdCalcolaClick() { frmCalcolaScadenzePadroncino->showForToday(); }

// Deletes after a Yes. The owner-driver's query goes along because a paid instalment gives its
// amount back to the balance: deleting a paid one of 200 raises SaldoInizioAnno by 200, an unpaid
// one leaves it alone. A plain delete on the rows would miss that.
void TfrmPadronciniDettaglio::spdEliminaDettClick() {
  archive::Query& rows = *form_DB->TableScadenzePadroncini;
  if (rows.recordCount() < 1) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  DeleteInstalment(rows, query());
}

void TfrmPadronciniDettaglio::dropNewRecord() { dropThroughList(*frmGrigliaPadroncini); }

// ---- list ----

TfrmGrigliaPadroncini::TfrmGrigliaPadroncini() : MasterListForm(ownerDriverListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaPadroncini"));
  setCaption(QStringLiteral("Padroncini"));
  setHelpContext(2900);
  forms::Builder ui(this);
  declareToolBar(ui);
  // Placed relative to spdIndietro, so the toolbar has to be declared before this line.
  spdEmail = ToolButtonBefore(spdIndietro, QStringLiteral("spdEmail"), QStringLiteral("Invia Email"));
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("RagioneSociale"), 260},
               {QStringLiteral("ScadenzaDurc"), 100},
               {QStringLiteral("Email"), 200},
               {QStringLiteral("Tel"), 120, QStringLiteral("Telefono")},
               {QStringLiteral("Cell"), 120, QStringLiteral("Cellulare")},
               {QStringLiteral("Indirizzo"), 220}});
  // Several rows can be marked because spdEmailClick collects the addresses of the whole
  // selection.
  DBGrid1->setMultiSelect(true);
  // Red when the DURC expired before today. One that expires today is still plain, and a row
  // without a date is never coloured.
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    const QVariant durc = row.value(QStringLiteral("ScadenzaDurc"));
    return redWhen(!durc.isNull() && durc.toDate() < QDate::currentDate());
  });
  QAction* all = new QAction(QStringLiteral("Seleziona tutti"), PopupMenu1);
  all->setObjectName(QStringLiteral("Selezionatutti1"));
  // Puts the entry at the top of the grid's menu. On an empty menu value(0) gives a null pointer,
  // and insertAction then simply appends. The menu is the action's parent and so owns it.
  PopupMenu1->insertAction(PopupMenu1->actions().value(0), all);
  forms::on(all, &QAction::triggered, this, [this] { Selezionatutti1Click(); });
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca")).row();
  Edit2 = filters.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Ragione soc."));
  Edit3 = filters.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Cellulare"));
  Edit1 = filters.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Indirizzo"));
  Edit4 = filters.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Telefono"));
  // The box numbers do not follow the fields or the order on screen: Edit2 searches the company
  // name, Edit1 the address. Keep each pair in step with the labels above.
  setFilterBoxes({{Edit2, QStringLiteral("RagioneSociale")},
                  {Edit3, QStringLiteral("Cell")},
                  {Edit1, QStringLiteral("Indirizzo")},
                  {Edit4, QStringLiteral("Tel")}});
  forms::on(spdEmail, &QToolButton::clicked, this, [this] { spdEmailClick(); });
}

MasterRecordForm& TfrmGrigliaPadroncini::recordForm() { return *frmPadronciniDettaglio; }

// New owner-drivers start with both tariffs at 0 instead of null; with the daily one at 0,
// "Calcola" on the record still asks for a value.
void TfrmGrigliaPadroncini::fillNewRow(archive::Query& query) {
  query.fieldByName(QStringLiteral("TariffaGiornaliera")).setAsFloat(0);
  query.fieldByName(QStringLiteral("TariffaOraria")).setAsFloat(0);
}

// Collects the addresses by moving the list's own query over the selected rows, then returns to
// the starting row. Bookmarks that can no longer be reached and rows without an address are
// skipped: three selected rows, one of them without e-mail, give two recipients. If no row has an
// address, the e-mail form still gets an empty list.
void TfrmGrigliaPadroncini::spdEmailClick() {
  const QList<archive::Query::Bookmark> selected = DBGrid1->selectedBookmarks();
  if (selected.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  archive::Query& owners = query();
  // The query is shared with the record form and others, so the row it stands on must survive the
  // walk below.
  const archive::Query::Bookmark here = owners.bookmark();
  QStringList recipients;
  for (const archive::Query::Bookmark mark : selected) {
    if (!owners.gotoBookmark(mark)) continue;
    const QString address = owners.fieldByName(QStringLiteral("Email")).asString();
    if (!address.isEmpty()) recipients << address;
  }
  // Done before the e-mail form opens, so the list is back on its row by then.
  owners.gotoBookmark(here);
  ComposeEmail(recipients);
}

void TfrmGrigliaPadroncini::Selezionatutti1Click() { DBGrid1->selectAll(); }

// Runs on the connection of the query handed in, so these deletes belong to the same transaction
// as that of the owner-driver. `owners` must still stand on the row being deleted, as its Id is
// read here.
void TfrmGrigliaPadroncini::deleteCascades(archive::Query& owners) {
  DeleteInstalmentsOfOwnerDriver(*owners.connection(), IdOf(owners, QStringLiteral("Id")));
}

}  // namespace fleet
