/*
 * Builds the launcher window, runs the start-up when it is first activated, and answers its bottom
 * row, print hand-off and help requests. The constructor only creates and connects controls; the
 * archive is not touched until FormActivate. From there the ArchiveStartup object locates and
 * connects the archive, and RunStartupAfterConnect does the rest. Two flags steer this:
 * startupRunning_ stops a nested activation, and archiveRefused_ stops a retry until
 * SpeedButton10Click has another archive. The data module form_DB has to exist by the first
 * activation.
 */
#include "shell/MainWindow.h"

#include "shell/SuiteWindows.h"

#include "core/ArchiveNotOpened.h"
#include "core/DataModule.h"
#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "masterdata/Help.h"
#include "masterdata/Launcher.h"
#include "platform/forms/Prompts.h"
#include "shell/LauncherTabs.h"
#include "shell/StartupSequence.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// Sets a flag for the life of the object.
class FlagScope {
 public:
  // The destructor sets the flag to false rather than to its earlier value, so scopes on the same
  // flag must not be nested.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The year is padded to four digits, so 2024 gives #01/01/2024#. Day and month are both 01, so the
// literal reads the same in either order. There is no upper bound: rows dated after the year are
// listed too.
QString CashBookSql(int year) {
  return QStringLiteral(
             "SELECT finanzia.Data, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoVisualizzato as "
             "Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.ID, ModPagamento.Descrizione AS "
             "ModPagamento, finanzia.Tipologia_ID, finanzia.Tipo, Bank.Id AS IdeBanca, Bank.Banca, Bank.Iban, "
             "TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Fattura_ID") +
         QStringLiteral(
             " FROM ((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON "
             "finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = "
             "ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON "
             "finanzia.Tipologia_ID = TipologiaPrimaNota.Id") +
         u"  where finanzia.storico = false and finanzia.data >=#01/01/"_s +
         u"%1"_s.arg(year, 4, 10, QChar(u'0')) +
         u"# order by finanzia.Data desc, finanzia.Operazione"_s;
}

TForm1::TForm1(QWidget* parent) : forms::Form(parent) {
  setObjectName("Form1");
  setCaption("Velmora - Spedizioni");
  setHelpContext(kMainWindowHelpContext);
  setPlacement(Placement::Centred);
  setSystemButtons(true);
  // form_DB is looked up when a report is printed, not here. The Button2Click called is the data
  // module's, not this form's method of the same name.
  PrintHandoff = [] { form_DB->Button2Click(); };
  RegisterSuiteWindows();

  forms::Builder ui(this);
  ui.layout()->setContentsMargins(0, 0, 0, 0);

  // The top band with the program's picture.
  Shape1 = new QWidget(this);
  Shape1->setObjectName("Shape1");
  Shape1->setAutoFillBackground(true);
  // The #Shape1 selector matches the object name set above, which keeps the background off the
  // labels inside the band; renaming one means renaming the other.
  Shape1->setStyleSheet("#Shape1 { background-color: #2e5c8a; }");
  auto* band = new QHBoxLayout(Shape1);
  Image1 = new QLabel(Shape1);
  Image1->setObjectName("Image1");
  Image1->setPixmap(LauncherIcon(u"V"_s, QColor(0xf0, 0x8c, 0x1e), 48).pixmap(48, 48));
  band->addWidget(Image1);
  auto* title = new QLabel(u"Velmora - Spedizioni"_s, Shape1);
  title->setObjectName("Label1");
  title->setStyleSheet("color: white; font-size: 20px; font-weight: bold;");
  band->addWidget(title);
  band->addStretch();
  auto* company = new QVBoxLayout;
  lblDitta = new QLabel(Shape1);
  lblDitta->setObjectName("lblDitta");
  lblDitta->setStyleSheet("color: white; font-weight: bold;");
  lblDitta->setAlignment(Qt::AlignRight);
  company->addWidget(lblDitta);
  lblIndirizzoDitta = new QLabel(Shape1);
  lblIndirizzoDitta->setObjectName("lblIndirizzoDitta");
  lblIndirizzoDitta->setStyleSheet("color: white;");
  lblIndirizzoDitta->setAlignment(Qt::AlignRight);
  company->addWidget(lblIndirizzoDitta);
  band->addLayout(company);
  ui.layout()->addWidget(Shape1);

  pgcBarra = new LauncherTabs(this);
  pgcBarra->setObjectName(u"pgcBarra"_s);
  ui.layout()->addWidget(pgcBarra, 1);
  forms::Pages pages(pgcBarra);
  // LauncherTabBar reads this size both to measure and to paint its tabs.
  pgcBarra->setIconSize(QSize(40, 40));
  // On a narrow screen the tab bar scrolls rather than widen the window.
  pgcBarra->setUsesScrollButtons(true);
  pgcBarra->setDocumentMode(false);
  // The pages are added in the order of MainTab, because SelectStartTab picks a page by its index.
  // A page moved here without its enum value would make a stored start tab open the wrong page.
  buildArchivio(pages.page("tabArchivio", "Archivio  ", ThemeOrTileIcon("folder", "A", QColor(0x2e, 0x6d, 0xb4))));
  buildAttivita(pages.page("tabAttivita", "Attività", ThemeOrTileIcon("applications-office", "At", QColor(0x3a, 0x8f, 0x3a))));
  buildDocClienti(pages.page("tabDocClienti", "Documenti Clienti  ", ThemeOrTileIcon("x-office-document", "DC", QColor(0xd9, 0x7a, 0x1c))));
  buildDocFornitori(pages.page("tabDocFornitori", "Documenti Fornitori  ",
                               ThemeOrTileIcon("package-x-generic", "DF", QColor(0x8a, 0x5a, 0x2e))));
  buildStampe(pages.page("tabStampe", "Stampe  ", ThemeOrTileIcon("document-print", "S", QColor(0x7b, 0x3f, 0x9e))));
  buildStorico(pages.page("tabStorico", "Storico  ", ThemeOrTileIcon("folder-saved-search", "St", QColor(0x5f, 0x6b, 0x78))));
  buildScadenziario(pages.page("tabScadenziario", "Scadenziario  ", ThemeOrTileIcon("office-calendar", "Sc", QColor(0xb8, 0x32, 0x32))));
  buildUtility(pages.page("tabUtility", "Utility", ThemeOrTileIcon("applications-accessories", "U", QColor(0x1f, 0x8a, 0x8a))));
  buildVideo(pages.page("tabVideo", "Video", ThemeOrTileIcon("applications-multimedia", "▶", QColor(0x33, 0x33, 0x33))));
  keepCurrentTabInView();

  // The archive path, the network archive, help and exit.
  auto bottom = ui.row();
  SpeedButton10 = new QToolButton(this);
  SpeedButton10->setText("Lavora in rete");
  SpeedButton10->setToolTip("Puoi connetterti ad un archivio in rete su di un altro computer");
  SpeedButton10->setIcon(ThemeOrTileIcon("folder-remote", u"R"_s, QColor(0x2e, 0x5c, 0x8a), 24));
  SpeedButton10->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A click leaves the keyboard focus where it was.
  SpeedButton10->setFocusPolicy(Qt::NoFocus);
  bottom.place(SpeedButton10, "SpeedButton10");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setToolTip("Percorso di rete");
  Memo1->setFixedHeight(44);
  bottom.place(Memo1, "Memo1");
  // Enter and Down go to the next control, Up to the previous one.
  forms::onKeyDown(Memo1, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) return forms::focusNext(Memo1, true);
    if (key == Qt::Key_Up) return forms::focusNext(Memo1, false);
    return false;
  });
  cmdConnessione = bottom.button("cmdConnessione", "Connessione");
  // Stays hidden; its handler is also reached from SpeedButton10Click, after another archive has
  // been chosen.
  cmdConnessione->hide();
  Button2 = bottom.button("Button2", "Carica ditta");
  // Hidden until Ctrl+D toggles it through DittaXClick.
  Button2->hide();
  btnHelp = bottom.button("btnHelp", "Aiuto");
  btnEsci = bottom.button("btnEsci", "Esci");
  StatusBar1 = ui.statusBar();

  // The hidden menu command "Ditta" (Ctrl+D).
  DittaX = new QAction(u"Ditta"_s, this);
  DittaX->setObjectName("DittaX");
  DittaX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  DittaX->setShortcutContext(Qt::WindowShortcut);
  // No menu holds the action, so it has to be added to the window for its shortcut to work.
  addAction(DittaX);

  forms::on(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
  forms::on(cmdConnessione, &QPushButton::clicked, this, [this] { cmdConnessioneClick(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  forms::on(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
  forms::on(btnEsci, &QPushButton::clicked, this, [this] { btnEsciClick(); });
  forms::on(DittaX, &QAction::triggered, this, [this] { DittaXClick(); });

  // ApplicationEvents1: every help request of the program comes here.
  forms::setHelpHandler([this](int context) {
    bool callHelp = true;
    ApplicationEvents1Help(kHelpContextCommand, context, callHelp);
  });

  resize(1000, 700);
}

TForm1::~TForm1() { forms::setHelpHandler(nullptr); }

// Built on first use, because it needs the data module's connection. Later calls return the same
// object, so the paths found at the start remain available to "Lavora in rete" and the help
// viewer.
ArchiveStartup& TForm1::Startup() {
  if (!startup_) startup_ = std::make_unique<ArchiveStartup>(*form_DB->Connessione);
  return *startup_;
}

// Runs at every activation and sorts out four cases: start-up under way, start-up done, archive
// refused, and first run. Only the last one goes on to the archive.
void TForm1::FormActivate() {
  // The password prompt and the reminder of the start-up activate the main
  // window again when they close: the start-up under way goes on.
  if (startupRunning_) return;
  if (StartupDone) {
    ReapplyDefaultFilters(*form_DB);
    return;
  }
  if (archiveRefused_) return;
  // The flag drops on every way out, including the early return below and an exception, so a later
  // activation is not locked out.
  const FlagScope running(startupRunning_);
  ArchiveStartup& startup = Startup();
  // The archive has to be located first: the memo text and the global path are read from its
  // result.
  startup.locateArchive();
  Memo1->setPlainText(startup.memoText());
  core::ArchivePath = startup.ArchivePath();
  startup.locateHelpFile();
  try {
    startup.connectArchive();
  } catch (const archive::ArchiveError& e) {
    // The window waits on no archive for "Lavora in rete" to choose one; it
    // does not ask again at every activation.
    archiveRefused_ = true;
    forms::showMessage(core::ArchiveNotOpenedMessage(startup.ConfiguredArchivePath(), e.message()),
                       QString::fromUtf16(kApplicationTitle));
    return;
  }
  // These steps need the open connection and stand outside the try block, so an archive error
  // raised here is not taken for a refused archive.
  startup.runUpgradeScript();
  startup.upgradeLayout();
  RunStartupAfterConnect(*this);
}

void TForm1::SelectStartTab(int index) {
  // With nine pages, 0 to 8 are accepted; -1 or 9 changes nothing.
  if (index >= 0 && index < pgcBarra->count()) pgcBarra->setCurrentIndex(index);
}

// A value that does not convert to a number also becomes 0, the first page. A number out of range,
// such as 12, is passed on and turned down by the other overload.
void TForm1::SelectStartTab(const QVariant& tabIniziale) { SelectStartTab(tabIniziale.isNull() ? 0 : tabIniziale.toInt()); }

void TForm1::ShowCompanyHeader(const QString& companyName, const QString& addressLine) {
  lblDitta->setText(companyName);
  lblIndirizzoDitta->setText(addressLine);
}

void TForm1::cmdConnessioneClick() { RefreshConnection(*this); }

// Takes one of two courses. After a refused archive, the choice leads into the whole start-up;
// otherwise the running program moves to the new archive and is refreshed. If the choice returns
// false, both leave the memo and the global path as they are.
void TForm1::SpeedButton10Click() {
  ArchiveStartup& startup = Startup();
  if (archiveRefused_) {
    // No archive opened at start: the chosen one, once it opens, is where
    // the start-up runs.
    if (!startup.SpeedButton10Click({})) return;
    // The flag has to be cleared before FormActivate, which would otherwise return at once. If the
    // archive is refused again, FormActivate sets it again.
    archiveRefused_ = false;
    FormActivate();
    return;
  }
  // The refresh is handed over as a callback. The call above passes an empty one, since the
  // start-up follows there.
  if (!startup.SpeedButton10Click([this] { cmdConnessioneClick(); })) return;
  Memo1->setPlainText(startup.memoText());
  core::ArchivePath = startup.ArchivePath();
  archive::Query* company = form_DB->Table12;
  // With the table closed, no row or a null name, the previous company name is kept.
  if (company->active() && !company->isEmpty() && !company->fieldByName(u"RagSoc"_s).isNull())
    core::CompanyName = company->fieldByName(u"RagSoc"_s).asString();
}

void TForm1::DittaXClick() { Button2->setVisible(!Button2->isVisible()); }

void TForm1::Button2Click() { OpenWindow(window::frmDitta, ShowMode::Modal); }

void TForm1::PrintReport(int reportNumber) {
  // The hand-off takes no argument, so the number travels in this global and must be set before
  // the call.
  core::ReportNumber = reportNumber;
  PrintHandoff();
}

// The archive connection is closed before the application is told to quit.
void TForm1::btnEsciClick() {
  form_DB->Connessione->close();
  QCoreApplication::quit();
}

// Closing the window takes the same course as "Esci" and is not refused.
bool TForm1::FormCloseQuery() {
  btnEsciClick();
  return true;
}

void TForm1::FormClose() {
  // The viewer exists only if help was requested.
  if (helpWindow_) helpWindow_->close();
}

// Goes the way of the F1 key, so the request comes back through the handler set in the
// constructor.
void TForm1::btnHelpClick() { forms::pressF1(this); }

bool TForm1::ApplicationEvents1Help(int command, int data, bool& callHelp) {
  if (command == kHelpContextCommand || command == kHelpContextPopupCommand) {
    // One viewer is created and reused, so a second request changes its page instead of opening
    // another window.
    if (!helpWindow_) helpWindow_ = std::make_unique<THelpWindow>(u"Guida di Velmora"_s, QString::fromUtf16(kApplicationTitle));
    QString helpFile = startup_ ? startup_->HelpFilePath() : QString();
    // Help can be asked for before the start-up has located the file; the programs folder is then
    // used.
    if (helpFile.isEmpty()) helpFile = core::ProgramsFolder() + QString::fromUtf16(kHelpFileName);
    helpWindow_->showContext(helpFile, data);
    callHelp = false;
  }
  return true;
}

}  // namespace shell
