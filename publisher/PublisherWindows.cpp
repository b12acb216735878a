/*
 * Lets the user filter the archive's shipments in one window and send the result to the web
 * database from a second. Both windows share one data module, which holds the archive connection,
 * the queries and the online settings. The first window opens the archive when activated, turns
 * its controls into the statement of the shipment query and shows the second window modally, so
 * what goes online is whatever that filter left in the query. The second window copies the rows
 * into memory and uploads them on a worker thread while a local event loop keeps it alive. The
 * archive must be open before the queries, and the company query before the online settings are
 * read.
 */
#include "publisher/PublisherWindows.h"

#include "core/ComputerName.h"
#include "core/ArchiveNotOpened.h"
#include "core/Deployment.h"
#include "core/GridLayouts.h"
#include "platform/forms/Application.h"
#include "platform/forms/ValueListModel.h"
#include "publisher/ShipmentFilter.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace publisher {

namespace {

const QString kNotice = u"Messaggio di avviso"_s;
const QString kProgramCaption = u"Rondavo"_s;
const QString kError = u"Messaggio di errore"_s;

// The bold heading under a step's tool bar.
QLabel* heading(forms::Builder& ui, const char* name, const char* text) {
  QLabel* label = ui.label(name, text);
  QFont font = label->font();
  font.setBold(true);
  // Scaled from the label's own font: a 10 point label gets a 13 point heading.
  font.setPointSizeF(font.pointSizeF() * 1.3);
  label->setFont(font);
  return label;
}

}  // namespace

// ---- data module ----

Tform_DB::Tform_DB()
    : TableSpedizioni(&Connessione),
      TableStatiConsegna(&Connessione),
      TableClienti(&Connessione),
      TableDitta(&Connessione),
      TableGriglie(&Connessione),
      SourceSpedizioni(&TableSpedizioni),
      SourceStatiConsegna(&TableStatiConsegna),
      SourceClienti(&TableClienti),
      ComputerName(core::ReadComputerName()) {
  // Only the statements are set here. Nothing is read until TForm1::Button1Click opens the
  // queries, since the connection is opened later, in FormActivate. The shipment and grid layout
  // queries get their statements there too, because those depend on the filter and on the computer
  // name.
  TableStatiConsegna.setSql(u"select * from StatiConsegna order by Descrizione"_s);
  // Each customer once, however many of its partners publish on the web.
  TableClienti.setSql(u"SELECT Clienti.* FROM Clienti WHERE Clienti.Id IN (SELECT OpzioniClientiSpeciali.Cliente_id "
                      u"FROM OpzioniClientiSpeciali WHERE OpzioniClientiSpeciali.Rondavo=True) "
                      u"ORDER BY Clienti.NominativoVisualizzato"_s);
  TableDitta.setSql(u"select * from Ditta"_s);
  // The first page of the filter's shipments at once, the next ones as the
  // grid scrolls to them.
  TableSpedizioni.setPaging(u"Id"_s, forms::ValueListModel::kPage);
  // The open reads the keys of that first page alone, the year's others
  // when the grid scrolls past it: the start costs a page at any size.
  TableSpedizioni.setKeysReadAsNeeded(true);
}

// endProgram or spdIndietroClick may have closed the module already, so close() has to bear a
// second call.
Tform_DB::~Tform_DB() { close(); }

// The queries go first, while the connection they run on is still open.
void Tform_DB::close() {
  for (archive::Query* q : {&TableSpedizioni, &TableStatiConsegna, &TableClienti, &TableDitta, &TableGriglie})
    q->close();
  Connessione.close();
}

// Built at the first call, not at program start, and the same object from then on. TForm1's
// constructor takes the sources of its pickers and grid from it.
Tform_DB& form_DB() {
  static Tform_DB module;
  return module;
}

// ---- first step ----

TForm1::TForm1() {
  setObjectName(u"Form1"_s);
  setCaption(u"1° Passo : Filtro dell'archivio"_s);
  setPlacement(Placement::Maximised);
  resize(1100, 700);
  Tform_DB& db = form_DB();
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdRicarica = bar.button("spdRicarica", "Ricarica", "Ricarica i dati dal database");
  spdIndietro = bar.button("spdIndietro", "Indietro", "Torna indietro");
  spdAvanti = bar.button("spdAvanti", "Avanti", "và avanti");
  Label1 = heading(ui, "Label1", "Effettua uno o più filtri per le spedizioni");
  auto filters = ui.group("GroupBox1", "Cerca Per:");
  auto first = filters.row();
  DBLookupComboBox4 =
      first.lookup("DBLookupComboBox4", "Stato consegna", &db.SourceStatiConsegna, "Id", "Descrizione");
  Edit1 = first.lineEdit("Edit1", "Codice");
  maskDaData = first.dateEdit("maskDaData", "Da Data");
  maskAData = first.dateEdit("maskAData", "alla Data");
  auto second = filters.row();
  DBLookupComboBox1 = second.lookup("DBLookupComboBox1", "Cliente", &db.SourceClienti, "Id", "NominativoVisualizzato");
  DBLookupComboBox1->setMinimumWidth(320);
  BitBtn2 = second.button("BitBtn2", "Filtra");
  BitBtn3 = second.button("BitBtn3", "reset");
  BitBtn2->setIcon(forms::themeIcon(u"edit-find"_s));
  BitBtn3->setIcon(forms::themeIcon(u"edit-clear"_s));
  second.stretch();
  ui.source(&db.SourceSpedizioni);
  DBGrid1 = ui.grid("DBGrid1", {{"Codice", 110},
                                {"DestinatarioNominativo", 220, "Destinatario"},
                                {"DestinatarioComune", 150, "Comune"},
                                {"DestinatarioProvincia", 45, "Prov."},
                                {"MittenteNominativo", 200, "Mittente"},
                                {"StatoConsegna", 120},
                                {"Chiusa", 50},
                                {"TipoConsegna", 110},
                                {"DataConsegna", 90},
                                {"RiconsegnaMittente", 80, "Ricons.Mitt."}});
  // Several rows can be marked, but the upload walks the whole filtered query and does not look at
  // the marks.
  DBGrid1->setMultiSelect(true);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Kept hidden: FormActivate calls its handler directly to open the queries.
  Button1 = ui.button("Button1", "connessione");
  Button1->hide();

  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(spdRicarica, &QToolButton::clicked, this, [this] { spdRicaricaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
  // A choice in a picker filters the grid; letters typed into a closed
  // picker search its list, and the grid is filtered once the typing
  // pauses or the picker is left, not at every key.
  typingPause_.setSingleShot(true);
  typingPause_.setInterval(kTypingPauseMs);
  forms::on(&typingPause_, &QTimer::timeout, this, [this] { BitBtn2Click(); });
  for (forms::DbLookupComboBox* picker : {DBLookupComboBox4, DBLookupComboBox1}) {
    const auto chosen = [this, picker] {
      // Starting a running timer begins the pause again, so a burst of keys ends in a single
      // filter run.
      if (picker->choosingByKey()) typingPause_.start();
      else BitBtn2Click();
    };
    forms::on(picker, &forms::DbLookupComboBox::click, this, chosen);
    forms::on(picker, &forms::DbLookupComboBox::cleared, this, chosen);
  }
  // Leaving a picker during the pause filters at once. BitBtn2Click stops the timer, so the same
  // choice is not filtered a second time when the pause would have ended.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (typingPause_.isActive() && (old == DBLookupComboBox4 || old == DBLookupComboBox1))
      forms::guarded([this] { BitBtn2Click(); });
  });
  forms::onKeyDown(Edit1, [this](int key, Qt::KeyboardModifiers) {
    // Key_Return is the main key and Key_Enter the one on the keypad; both run the filter.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    forms::guarded([this] { BitBtn2Click(); });
    return true;
  });
  for (forms::MaskEdit* box : {maskDaData, maskAData})
    forms::on(box, &forms::MaskEdit::escapePressed, this, [this, box] {
      box->clear();
      DBLookupComboBox1->setFocus();
    });
}

// The focus leaves its controls as they go, after the timer went.
TForm1::~TForm1() { disconnect(focusWatch_); }

// Does the start-up work once. The flag is set before anything else because a message box shown
// from here takes the activation away and gives it back on closing, which would otherwise run the
// start-up again.
void TForm1::FormActivate() {
  if (activated_) return;
  activated_ = true;
  const QString folder = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(folder);
  if (location.state == core::ArchiveLocation::State::Missing) {
    forms::showMessage(u"Attenzione E' assente il file di configurazione percorso.txt, prego lanciare Velmora per "
                       u"ricrearlo"_s,
                       kNotice);
    endProgram();
    return;
  }
  Tform_DB& db = form_DB();
  db.ArchivePath = location.archivePath;
  const int year = QDate::currentDate().year();
  // The dates must be in place before Button1Click below, whose first filter reads them. In 2024
  // they are 01/01/2024 and 31/12/2024, so the grid starts with the current year.
  maskDaData->setText(u"01/01/%1"_s.arg(year));
  maskAData->setText(u"31/12/%1"_s.arg(year));
  try {
    const QString connectionString = core::BuildConnectionString(db.ArchivePath, core::ReadWorkgroupLogin(folder));
    db.Connessione.open(connectionString);
    // Done before the first query is opened, and inside the same try: an ArchiveError from opening
    // or from this step ends the program with the same message.
    schema::bringLayoutUpToDate(db.Connessione, connectionString);
  } catch (const archive::ArchiveError& e) {
    forms::showMessage(core::ArchiveNotOpenedMessage(db.ArchivePath, e.message(), folder), kProgramCaption);
    endProgram();
    return;
  }
  // Opens the queries that the next steps use: TableGriglie for the grid layout menu and
  // TableDitta for the online settings.
  Button1Click();
  core::AttachGridLayoutMenu(*DBGrid1, QString::fromUtf16(kGridKey), db.TableGriglie, db.ComputerName);
  QString missing;
  db.Settings = ReadOnlineSettings(db.TableDitta, &missing);
  // A missing online setting is only reported. The program goes on, and the archive can still be
  // filtered.
  if (!missing.isEmpty()) forms::showMessage(missing, kError);
}

void TForm1::endProgram() {
  ended_ = true;
  form_DB().close();
  close();
}

// Closes and reopens the data, the shipments first through the normal filter. TableGriglie is
// handled apart because its statement takes a parameter, the name of this computer.
void TForm1::Button1Click() {
  Tform_DB& db = form_DB();
  for (archive::Query* q : {&db.TableStatiConsegna, &db.TableSpedizioni, &db.TableClienti, &db.TableDitta}) q->close();
  BitBtn2Click();
  for (archive::Query* q : {&db.TableClienti, &db.TableStatiConsegna, &db.TableDitta}) q->open();
  db.TableGriglie.close();
  db.TableGriglie.setSql(u"select * from Griglie where NomeComputer = ?"_s);
  db.TableGriglie.addParameter(db.ComputerName);
  db.TableGriglie.open();
}

// Runs a filter still waiting for the typing pause. Handlers that use the shipment query call this
// first, so they work on the rows of the choice the picker shows and not on the previous ones.
void TForm1::filterWhenTyped() {
  if (typingPause_.isActive()) BitBtn2Click();
}

// Rebuilds the shipment statement from the controls and reopens the query. Every filter run passes
// here, and stopping the timer first drops any pending one.
void TForm1::BitBtn2Click() {
  typingPause_.stop();
  archive::Query& shipments = form_DB().TableSpedizioni;
  shipments.close();
  ShipmentFilterInput input;
  // The picker's text decides whether there is a choice; with an empty text the id stays unset,
  // whatever key the picker holds.
  if (!DBLookupComboBox4->text().isEmpty()) input.stateId = DBLookupComboBox4->keyValue().toLongLong();
  input.code = Edit1->text();
  input.fromDate = maskDaData->text();
  input.toDate = maskAData->text();
  if (!DBLookupComboBox1->text().isEmpty()) input.customerId = DBLookupComboBox1->keyValue().toLongLong();
  shipments.setSql(ShipmentFilterStatement(input));
  // A filter by the dates alone finds its first page from the range's
  // lowest key, whatever the years of history before it.
  const std::optional<ShipmentDateRange> range = ShipmentDatesOnly(input);
  // The empty call removes the range left by an earlier filter by dates, which would otherwise
  // still apply to the keys of this statement.
  if (range) shipments.setKeysInRange(range->table, range->column, range->from, range->to);
  else shipments.setKeysInRange({}, {}, {}, {});
  shipments.open();
}

// Empties the dates as well; they do not go back to the current year set at start-up.
void TForm1::BitBtn3Click() {
  Tform_DB& db = form_DB();
  DBLookupComboBox4->setKeyValue(QVariant());
  DBLookupComboBox1->setKeyValue(QVariant());
  Edit1->clear();
  maskDaData->clear();
  maskAData->clear();
  db.TableSpedizioni.setFilter(QString());
  db.TableClienti.setFilter(QString());
}

void TForm1::DBGrid1TitleClick(int column) {
  filterWhenTyped();
  archive::Query& shipments = form_DB().TableSpedizioni;
  if (!shipments.active()) return;
  forms::applyTitleClickSort(shipments, DBGrid1->column(column).fieldName);
}

// Reads the same statement again. A code or date typed since the last filter is not taken up, as
// only a pending picker choice is filtered first.
void TForm1::spdRicaricaClick() {
  filterWhenTyped();
  archive::Query& shipments = form_DB().TableSpedizioni;
  if (shipments.active()) shipments.requery();
}

void TForm1::spdIndietroClick() {
  form_DB().close();
  close();
}

// The test is whether the query is open, not whether it has rows. The second window is modal, so
// the filter cannot be changed while that window uses the same query.
void TForm1::spdAvantiClick() {
  filterWhenTyped();
  if (!form_DB().TableSpedizioni.active()) {
    forms::showMessage(u"Inserisci uno o piu' parametri di filtro prima di proseguire !"_s, kNotice);
    return;
  }
  Form2->showModal();
}

// ---- second step ----

TForm2::TForm2() {
  setObjectName(u"Form2"_s);
  setCaption(u"Trasferisci Dati su web"_s);
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  resize(560, 300);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdIndietro = bar.button("spdIndietro", "Indietro", "Torna indietro");
  Label1 = heading(ui, "Label1", "Aggiorna le spedizioni online");
  lblCifratura = ui.label("lblCifratura", "");
  lblCifratura->setWordWrap(true);
  lblCifratura->setStyleSheet(u"color: maroon"_s);
  ProgressBar1 = ui.progressBar("ProgressBar1");
  auto buttons = ui.row();
  BitBtn2 = buttons.button("BitBtn2", "azzera l'archivio");
  BitBtn6 = buttons.button("BitBtn6", "Carica Spedizioni");
  BitBtn2->setIcon(forms::themeIcon(u"edit-delete"_s));
  BitBtn6->setIcon(forms::themeIcon(u"go-up"_s));
  btnVerifica = buttons.button("btnVerifica", "Verifica");
  // Hidden, but its handler is the connecting routine of both other buttons.
  btnVerifica->hide();
  btnInterrompi = buttons.button("btnInterrompi", "Interrompi");
  btnInterrompi->setIcon(forms::themeIcon(u"process-stop"_s));
  btnInterrompi->hide();
  ui.stretch();
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  forms::on(btnVerifica, &QPushButton::clicked, this, [this] { btnVerificaClick(); });
}

// Set at each showing because the settings are filled in by TForm1::FormActivate. The warning
// follows the company's option alone; no connection exists yet to tell whether it is encrypted.
void TForm2::FormShow() {
  const OnlineSettings& s = form_DB().Settings;
  lblCifratura->setText(s.allowUnencrypted
                            ? u"Attenzione: le Opzioni consentono una connessione non cifrata al Database OnLine; i dati "
                              u"delle spedizioni possono viaggiare in chiaro."_s
                            : QString());
  lblCifratura->setVisible(s.allowUnencrypted);
}

// Gives the caller a new connection to own, or null once the failure has been shown. Each
// operation connects for itself, and the connection closes when the caller's pointer goes.
std::unique_ptr<OnlineDatabase> TForm2::btnVerificaClick() {
  connectionFailed_ = false;
  try {
    return std::make_unique<OnlineDatabase>(form_DB().Settings);
  } catch (const OnlineError& e) {
    forms::showMessage(e.message(), kError);
    connectionFailed_ = true;
    return nullptr;
  }
}

void TForm2::BitBtn2Click() {
  // TRUNCATE TABLE commits by itself on the server and cannot be rolled back, so this question is
  // the last chance to stop.
  if (!forms::askYesNo(u"Sei sicuro di voler azzerare l'archivio ?"_s, kNotice)) return;
  const std::unique_ptr<OnlineDatabase> online = btnVerificaClick();
  if (!online) return;
  try {
    online->truncate();
  } catch (const OnlineError& e) {
    forms::showMessage(e.message(), kError);
    return;
  }
  forms::showMessage(u"archivio azzerato con successo !"_s, kNotice);
}

void TForm2::BitBtn6Click() {
  if (!forms::askYesNo(u"Sei sicuro di voler aggiornare le spedizioni selezionate con quelle presenti sul web ?"_s,
                       kNotice))
    return;
  const std::unique_ptr<OnlineDatabase> online = btnVerificaClick();
  if (!online) return;
  archive::Query& shipments = form_DB().TableSpedizioni;
  // The rows are copied before the thread starts, so the worker never touches the archive query,
  // which belongs to the window's thread.
  std::vector<OnlineShipment> rows;
  {
    const archive::Query::Bookmark at = shipments.bookmark();
    shipments.disableControls();
    // Runs at the end of the block, also when reading throws, and after the bookmark is restored,
    // so the grid comes back on the row the user left.
    const auto shown = qScopeGuard([&shipments] { shipments.enableControls(); });
    // Every filtered shipment, the pages the grid has not shown yet too.
    shipments.fetchAll();
    for (shipments.first(); !shipments.eof(); shipments.next()) rows.push_back(OnlineShipmentOf(shipments));
    if (shipments.bookmarkValid(at)) shipments.gotoBookmark(at);
  }
  // One step more than the rows: with 200 shipments the range is 0 to 201, so the bar is not full
  // while the COMMIT is still to come. With no rows it is 0 to 1, since Qt shows a busy indicator
  // for 0 to 0.
  ProgressBar1->setRange(0, int(rows.size()) + 1);
  ProgressBar1->setValue(0);
  // The upload runs on a thread of its own, every exchange bounded
  // (OnlineSettings::exchangeSeconds): the window shows its progress and
  // "Interrompi" ends the connection, with it the session's lock and
  // transaction on the server.
  std::atomic<int> done = 0;
  std::atomic<bool> stopped = false;
  // Not atomic: the worker writes it and this thread reads it only after join().
  std::optional<OnlineError> failure;
  QEventLoop waiting;
  QTimer tick;
  // Widgets may be used only from the window's thread, so the worker just stores its count and
  // this timer copies it to the bar.
  forms::on(&tick, &QTimer::timeout, this, [&] { ProgressBar1->setValue(done); });
  const auto stop = forms::on(btnInterrompi, &QPushButton::clicked, this, [&] {
    // The abort makes the upload fail, so a stop leaves through the worker's usual end and not by
    // a path of its own.
    stopped = true;
    online->abort();
  });
  // The local event loop still delivers clicks, so without this a second upload or a truncate
  // could start inside this one.
  BitBtn2->setEnabled(false);
  BitBtn6->setEnabled(false);
  spdIndietro->setEnabled(false);
  btnInterrompi->show();
  std::thread worker([&] {
    try {
      online->upload(rows, [&](int n) { done = n; });
    } catch (const OnlineError& e) {
      // An exception leaving the thread's function would end the program, so failures are kept
      // here and shown after the join.
      failure = e;
    } catch (const std::exception& e) {
      failure = OnlineError(QString::fromUtf16(kUpdateFailed), QString::fromUtf8(e.what()));
    }
    // Queued to the window's thread: if the upload ends before exec() starts, the request waits
    // for the loop, whereas a direct quit() would be lost and the window would wait for ever.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  tick.start(100);
  waiting.exec();
  worker.join();
  tick.stop();
  // The stop handler refers to local variables of this call, so it must be gone before they are.
  disconnect(stop);
  btnInterrompi->hide();
  BitBtn2->setEnabled(true);
  BitBtn6->setEnabled(true);
  spdIndietro->setEnabled(true);
  ProgressBar1->setValue(0);
  // Only a failure counts: a stop pressed after the upload had already succeeded still ends with
  // the success message.
  if (failure) {
    QString text = failure->message();
    if (stopped) text = u"Aggiornamento interrotto dall'utente.\n"_s + text;
    if (failure->outcomeUnknown())
      text += u"\nLa conferma dell'aggiornamento è stata inviata al server ma la sua risposta non è arrivata: non è "
              u"noto se le spedizioni online siano state aggiornate. Un nuovo aggiornamento le rimette in ordine."_s;
    else
      text += u"\nL'aggiornamento è stato annullato: le spedizioni online sono rimaste come prima."_s;
    forms::showMessage(text, kError);
    return;
  }
  forms::showMessage(u"Aggiornamento effettuato con successo !"_s, kNotice);
}

void TForm2::spdIndietroClick() { close(); }

int RunRondavo() {
  QApplication::setApplicationDisplayName(QString::fromUtf16(kApplicationTitle));
  // Passed as a function so that it can be asked after start-up has run, not fixed beforehand.
  return forms::runMainForm(*Form1, [] { return Form1->programEnded(); });
}

}  // namespace publisher
