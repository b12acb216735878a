/*
 * Drives the main window as its user does, clicking launcher buttons and reading back the window,
 * filter, report number or program start that the click produced. Two tables pair buttons with
 * their expected results, and loops run them through the fixture's click helpers; other tests work
 * on the tab bar, the actions or the data module directly. Tests on MainWindowOnArchive also have
 * the data module connected to a temporary archive. Form1, form_DB and the core globals are shared
 * state, so several tests put back a size, a tab or a launch setting, and many plant a value first
 * to prove that a click resets it.
 */
#include "MainWindowTestSupport.h"

#include "sales/CreditNoteList.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "shell/AboutBox.h"
#include "testsupport/archive/TempArchive.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTabBar>
#include <QToolButton>

using mainwindowtest::MainWindowFixture;
using namespace shell;

namespace {

// One launcher button and what a click on it must bring up. The modal flag picks the way the loops
// click: a modal window holds the click until it closes and so goes through clickModal, while a
// modeless one is looked up after click has returned.
struct WindowCase {
  // Index of the page in pgcBarra. It is compared with tabOf, so a button moved to another page
  // fails its row even when it still opens the right window.
  int tab;
  const char* button;
  const char* caption;
  const char* window;  // the window the button opens
  bool modal;
};

// Every button of the launcher that opens a window, as the user sees it.
const WindowCase kWindowButtons[] = {
    {tabArchivio, "btnBanche", "Banche", "frmGrigliaBanche", true},
    {tabArchivio, "btnVetture", "Vetture", "frmVetture", true},
    {tabArchivio, "btnArchivioTipologie", "Tipologie", "frmArchivioTipologie", false},
    {tabArchivio, "btnContabilitaConti", "Contabilità", "frmArchivioContabilita", false},
    {tabArchivio, "btnMarche", "Marche", "frmModelli", true},
    {tabArchivio, "btnComuni", "Comuni", "frmGrigliaComuni", true},
    {tabArchivio, "btnPersonale", "Personale", "frmGrigliaPersonale", true},
    {tabArchivio, "btnClienti", "Clienti", "frmClienti", true},
    {tabArchivio, "btnFornitori", "Fornitori", "Fornitori", true},
    {tabArchivio, "btnModalitaPagamento", "Modalità Pagamento", "frmModPagam", true},
    {tabArchivio, "btnIva", "Iva", "frmGrigliaIva", true},
    {tabArchivio, "btnColori", "Colori", "frmGrigliaColori", true},
    {tabArchivio, "btnProvince", "Province", "frmGrigliaProvince", true},
    {tabArchivio, "btnCarburanti", "Carburanti", "frmGrigliaCarburanti", true},
    {tabArchivio, "btnUnitaMisura", "U. Misura", "frmGrigliaUnitaMisura", true},
    {tabArchivio, "btnRifornimenti", "Rifornimenti", "frmGrigliaRifornimenti", true},
    {tabArchivio, "btnCisterne", "Cisterne", "frmGrigliaCisterne", true},
    {tabArchivio, "btnArchivioAvvisi", "Avvisi", "frmGrigliaAvvisi", true},
    {tabArchivio, "btnPadroncini", "Padroncini", "frmGrigliaPadroncini", true},
    {tabArchivio, "btnZone", "Zone", "frmGrigliaZone", true},
    {tabAttivita, "btnAttivitaDistinteUscita", "Distinte di Uscita", "frmGrigliaDistinteUscita", true},
    {tabAttivita, "btnAttivitaOpzioni", "Opzioni", "frmOpzioni", true},
    {tabAttivita, "btnAttivitaClienti", "Clienti", "frmClienti", true},
    {tabAttivita, "btnAttivitaRicercheVeloci", "Ricerche Veloci", "frmGrigliaRicercheVeloci", true},
    {tabAttivita, "btnAttivitaCalendario", "Calendario", "frmGrigliaCalendario", true},
    {tabAttivita, "btnAttivitaAvvisiClienti", "Avvisi Clienti", "frmAvvisiClienti_Campi", true},
    {tabDocClienti, "btnBuoni", "Buoni", "frmGrigliaBuoni", true},
    {tabDocClienti, "btnFattureClienti", "Fatture", "frmGrigliaFatture", true},
    {tabDocClienti, "btnNoteCreditoClienti", "Note Credito", "frmGrigliaNoteCredito", true},
    {tabDocClienti, "btnPreventivi", "Preventivi", "frmGrigliaPreventivi", true},
    {tabDocFornitori, "btnNoteCreditoFornitori", "Note Credito", "frmGrigliaNoteCreditoFornitori", false},
    {tabDocFornitori, "btnFattureFornitori", "Fatture", "frmGrigliaCarico", true},
    {tabUtility, "btnAttivitaImportazioni", "Importazioni", "frmImportaTracciati", false},
    {tabUtility, "btnAttivitaEsportazioni", "Esportazioni esiti", "frmEsportaSpedizioni", true},
    {tabUtility, "btnAttivitaEsportazioniData", "Esportazioni esiti x data", "frmEsportaData", false},
    {tabUtility, "btnErroriFatturaElettronica", "Errori di scarto Fattura Elettronica",
     "frmGrigliaErroriFatturazioneElettronica", true},
    {tabStampe, "btnStampePersonale", "Personale", "frmStampaPersonale", false},
    {tabStampe, "btnStampeScadenziario", "Scadenziario", "frmStampaScadenziario", false},
    {tabStampe, "btnStampeContabilita", "Contabilità", "frmStampaContabilita", false},
    {tabStampe, "btnStampePrimaNota", "Prima nota", "frmStampaPrimNota", false},
    {tabStorico, "btnStoricoNoteCreditoClienti", "Note Credito", "frmGrigliaNoteCredito", true},
    {tabStorico, "btnStoricoFattureClienti", "Fatture", "frmGrigliaFatture", true},
    {tabStorico, "btnStoricoBuoni", "Buoni", "frmGrigliaBuoni", true},
    {tabStorico, "btnStoricoPreventiviClienti", "Preventivi", "frmGrigliaPreventivi", true},
    {tabStorico, "btnStoricoClienti", "Clienti", "frmClienti", true},
    {tabStorico, "btnStoricoFattureFornitori", "Fatture", "frmGrigliaCarico", true},
    {tabStorico, "btnStoricoNoteCreditoFornitori", "Note Credito", "frmGrigliaNoteCreditoFornitori", true},
    {tabStorico, "btnStoricoPrimaNota", "Prima Nota", "Form5", true},
    {tabStorico, "btnStoricoDistinteUscita", "Distinte di Uscita", "frmGrigliaDistinteUscita", true},
    {tabStorico, "btnStoricoRicercheVeloci", "Ricerche Veloci", "frmGrigliaRicercheVeloci", true},
    {tabStorico, "btnStoricoCalendario", "Calendario", "frmGrigliaCalendario", true},
    {tabScadenziario, "btnScadenziarioScadenzeFornitori", "Fornitori", "frmScadenziario", true},
    {tabScadenziario, "btnScadenziarioScadenzeClienti", "Clienti", "frmScadenziario", true},
    {tabScadenziario, "btnScadenziarioPagamentiClienti", "Clienti", "frmScadenziario", true},
    {tabScadenziario, "btnScadenziarioPagamentiFornitori", "Fornitori", "frmScadenziario", true},
};

// One button of the print page and the number it must leave in core::ReportNumber and append to
// handedOver. There is no tab field because the loop clicks each of these on tabStampe.
struct PrintCase {
  const char* button;
  const char* caption;
  int report;
};

// Captions repeat here ("Generale", "Pagamenti", "Note Credito"), so a row is identified by its
// object name. The report numbers are all different, which lets the comparison of the handed-over
// list show a button wired to its neighbour's report. The rows may stand in any order, since the
// expected list is built while clicking.
const PrintCase kPrintButtons[] = {
    {"btnStampeFattureClienti", "Fatture", 30},
    {"btnStampeBuoni", "Buoni", 40},
    {"btnStampeNoteCreditoClienti", "Note Credito", 33},
    {"btnStampePreventiviClienti", "Preventivi", 35},
    {"btnStampeIncassiRimettere", "Incassi da Rimettere", 37},
    {"btnStampeRimesse", "Rimesse", 34},
    {"btnStampeDistinteResi", "Distinte Resi", 53},
    {"btnStampeUtiliPadroncino", "Utili Padroncini", 84},
    {"btnStampaResocontoPadroncino", "Resoconto Padroncini", 83},
    {"btnStampeFattureFornitori", "Fatture", 31},
    {"btnStampeNoteCreditoFornitori", "Note Credito", 62},
    {"btnStampeClienti", "Clienti", 1},
    {"btnStampeFornitori", "Fornitori", 3},
    {"btnStampeVetture", "Vetture", 52},
    {"btnStampeBancali", "Bancali", 61},
    {"btnStampeVettureCosti", "Vett. Costi", 46},
    {"btnStampeVettureCarburante", "Vett. Carburante", 47},
    {"btnStampaCisterne", "Cisterne", 66},
    {"btnStampaCalendario", "Calendario", 67},
    {"btnStampaDistinteUscita", "Distinte di Uscita", 78},
    {"btnStampePadroncini", "Padroncini", 81},
    {"btnStampeSpedizioniGenerale", "Generale", 6},
    {"btnStampeSpedizioniTotali", "X Totali", 2},
    {"btnStampeSpedizioniPagamenti", "Pagamenti", 17},
    {"btnStampeSpedizioniGiacenze", "X Giacenze", 7},
    {"btnStampeOrdiniRitiroGenerale", "Generale", 19},
    {"btnStampeOrdiniRitiroGiacenze", "X Giacenze", 22},
    {"btnStampeOrdiniRitiroPagamenti", "Pagamenti", 23},
    {"btnStampeOrdiniRitiroTotali", "X Totali", 18},
};

// The tables hold captions with accents, such as "Contabilità", where the accented letter takes
// two bytes in UTF-8. Read as Latin-1 it would become two characters and the caption would never
// match; fromLatin1 is used below just for plain ASCII names.
QString text(const char* s) { return QString::fromUtf8(s); }

// The page of pgcBarra that holds a control, -1 when none.
int tabOf(QWidget* control) {
  // Starts at the control itself and climbs through its parents, because indexOf knows the page
  // widgets alone and answers -1 for a button or a group box lying inside a page.
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    const int index = Form1->pgcBarra->indexOf(w);
    if (index >= 0) return index;
  }
  // Reached when the climb passes the top window without meeting a page, and at once for a null
  // control.
  return -1;
}

// The filters of the data module's queries, by name.
archive::Query* query(const QString& name) { return form_DB->sharedQuery(name)->query; }

// The main window on a fresh archive for the data module.
class MainWindowOnArchive : public MainWindowFixture {
 protected:
  // The base set-up runs before the connection is opened and the base tear-down after it is
  // closed, so the connection's life lies within the base fixture's.
  void SetUp() override {
    MainWindowFixture::SetUp();
    form_DB->Connessione->open(archive_.connectionString());
  }
  // Queries are closed before their connection, and the connection before archive_ goes away:
  // googletest runs TearDown before it destroys the fixture object and its members. The data
  // module outlives the test, so a query left open would carry over into the next one.
  void TearDown() override {
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
    MainWindowFixture::TearDown();
  }
  archive::Connection& connection() { return *form_DB->Connessione; }
  // A new archive for each test, since googletest builds a fresh fixture object every time. It
  // exists before SetUp asks it for the connection string.
  testsupport::TempArchive archive_;
};

}  // namespace

// Captions are compared as they are stored, trailing blanks included: "Stampe  " passes and
// "Stampe" would not.
TEST_F(MainWindowFixture, HasTheNineTabsInOrderWithTheirIcons) {
  const QStringList captions = {"Archivio  ", "Attività", "Documenti Clienti  ", "Documenti Fornitori  ", "Stampe  ",
                                "Storico  ",  "Scadenziario  ", "Utility", "Video"};
  // A different count stops the test here, before the loop asks for the text and icon of pages
  // that do not exist.
  ASSERT_EQ(Form1->pgcBarra->count(), kMainTabCount);
  for (int i = 0; i < kMainTabCount; ++i) {
    EXPECT_EQ(Form1->pgcBarra->tabText(i), captions[i]);
    EXPECT_FALSE(Form1->pgcBarra->tabIcon(i).isNull()) << i;
  }
  EXPECT_EQ(Form1->caption(), QStringLiteral("Velmora - Spedizioni"));
  EXPECT_EQ(forms::helpContext(Form1.get()), 100);
  EXPECT_EQ(Form1->SpeedButton10->toolTip(), QStringLiteral("Puoi connetterti ad un archivio in rete su di un altro computer"));
  EXPECT_EQ(Form1->Memo1->toolTip(), QStringLiteral("Percorso di rete"));
  EXPECT_FALSE(Form1->cmdConnessione->isVisible());
  EXPECT_FALSE(Form1->Button2->isVisible());
}

// At the window's own size every tab shows whole at once, its picture above
// its caption, with no arrows to scroll the bar.
TEST_F(MainWindowFixture, EveryTabShowsAtOnceAtTheWindowsSize) {
  EXPECT_EQ(Form1->size(), QSize(1000, 700));
  Form1->show();
  forms::testkit::settle();
  QTabBar* bar = Form1->pgcBarra->tabBar();
  // Each tab is made current in turn and the whole bar is checked again each time, because a tab
  // bar can shift its tabs when the current one changes. One look with the first tab current would
  // miss that.
  for (int i = 0; i < kMainTabCount; ++i) {
    Form1->pgcBarra->setCurrentIndex(i);
    forms::testkit::settle();
    for (int t = 0; t < kMainTabCount; ++t)
      EXPECT_TRUE(bar->rect().contains(bar->tabRect(t))) << "tab " << t << " with tab " << i << " current";
    // QTabBar's scroll arrows are QToolButtons placed directly on the bar, so looking at direct
    // children finds them and leaves out buttons nested deeper. One of them visible means the tabs
    // no longer fit.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      EXPECT_FALSE(arrow->isVisible()) << "the bar scrolls";
  }
  // Each caption has the width of its tab, and the picture its height.
  const QFontMetrics fm = bar->fontMetrics();
  for (int t = 0; t < kMainTabCount; ++t) {
    // The caption is trimmed first, so the blanks that pad some captions do not count as text that
    // must fit: "Archivio  " is measured as "Archivio".
    EXPECT_GE(bar->tabRect(t).width(), fm.horizontalAdvance(bar->tabText(t).trimmed())) << t;
    EXPECT_GE(bar->tabRect(t).height(), 40 + fm.height()) << t;
  }
  // The loop leaves the last tab current; the first is chosen again because the same window serves
  // the tests that follow.
  Form1->pgcBarra->setCurrentIndex(0);
}

// On a window too narrow for every tab the bar scrolls, and whichever tab is
// current stays whole within the bar: chosen there, or chosen first and the
// window narrowed after.
TEST_F(MainWindowFixture, CurrentTabStaysInViewWhenTheBarScrolls) {
  // Each road: the window's widths in turn, the tab chosen at the first.
  struct Road {
    // Chosen once, after the window has taken the first width of the road. It is not chosen again
    // at the later widths, so there the bar has to keep it in view by itself.
    int tab;
    std::vector<int> widths;
  };
  const int last = kMainTabCount - 1;
  // The roads cover the ways a tab can slip out of sight: {last, {520}} chooses it on a bar
  // already narrow, {last, {1300, 480}} chooses it wide and narrows afterwards, {last, {520, 800}}
  // widens, and {last, {480, 700, 520}} goes out and back in. Tab 0 and the middle tabs check the
  // other end and both sides.
  const Road roads[] = {{last, {520}},      {0, {520}},           {4, {520}},           {last, {1300, 480}},
                        {6, {1300, 620}},   {last, {520, 800}},   {last, {480, 700, 520}}, {0, {480, 900, 400}},
                        {last, {400, 300}}, {5, {700, 400, 640}}};
  // The size before any resizing, given back at the end so that later tests find the window as
  // they expect it.
  const QSize kept = Form1->size();
  Form1->show();
  QTabBar* bar = Form1->pgcBarra->tabBar();
  for (const Road& road : roads) {
    // Each road starts from the first tab on a wide window. Without this the scroll position left
    // by the road before could hide a failure or cause one.
    Form1->pgcBarra->setCurrentIndex(0);
    Form1->resize(1300, Form1->height());
    forms::testkit::settle();
    for (size_t step = 0; step < road.widths.size(); ++step) {
      Form1->resize(road.widths[step], Form1->height());
      forms::testkit::settle();
      // The choice comes after the first resize has settled, so the bar is already at that width
      // when the current tab changes. The second settle lets the bar scroll before its rectangles
      // are read.
      if (step == 0) Form1->pgcBarra->setCurrentIndex(road.tab);
      forms::testkit::settle();
      // A bar at least as wide as its size hint has no need to scroll, so that step checks nothing
      // and the road goes on to its next width.
      if (bar->width() >= bar->sizeHint().width()) continue;  // every tab shows
      const QRect tab = bar->tabRect(road.tab);
      EXPECT_TRUE(bar->rect().contains(tab)) << road.widths[step] << " tab " << road.tab << ": " << tab.x() << ".."
                                             << tab.right() << " in 0.." << bar->width();
    }
  }
  // The bar's arrows scroll it all the way each way: the current tab moves
  // along rather than leave the view.
  Form1->resize(480, Form1->height());
  forms::testkit::settle();
  // Without this the arrow checks below could pass on a bar that never scrolls, proving nothing.
  ASSERT_LT(bar->width(), bar->sizeHint().width());
  // Slot 0 takes the left arrow and slot 1 the other one, whatever order findChildren returns them
  // in. Both must be found, as the loop below calls them without a further check.
  QToolButton* arrows[2] = {nullptr, nullptr};
  for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    arrows[arrow->arrowType() == Qt::LeftArrow ? 0 : 1] = arrow;
  ASSERT_TRUE(arrows[0] != nullptr && arrows[1] != nullptr);
  // Right to the end, left to the other end, then right again, so the way back is also tried from
  // a fully scrolled bar. The first pass starts with tab 5 current, left by the last road.
  for (int side : {1, 0, 1}) {
    for (int click = 0; click < kMainTabCount; ++click) {
      // As many clicks as there are tabs are offered on each side, and an arrow that has become
      // disabled at its end is passed over. The check still runs after such a step.
      if (arrows[side]->isEnabled()) arrows[side]->click();
      forms::testkit::settle();
      // The current index is read again after each click, because the tab that must be in view may
      // have changed with the scrolling.
      const QRect tab = bar->tabRect(bar->currentIndex());
      EXPECT_TRUE(bar->rect().contains(tab)) << "arrow " << side << " click " << click << ": tab " << bar->currentIndex()
                                             << " at " << tab.x() << ".." << tab.right() << " in 0.." << bar->width();
    }
  }

  // Narrowed on purpose below what the tabs need: the check names the strip
  // behind its arrows, and nothing else of the window.
  const ::testing::AssertionResult narrow =
      forms::testkit::Driver(Form1.get()).screenshot(forms::testkit::screenshotPath(QStringLiteral("shell/main-tabs-narrow")));
  // Here the screenshot check has to fail. Its message carries one fault a line, and the loop
  // accepts a line just when it names both the tab strip and the arrows; a fault elsewhere in the
  // window fails the test.
  EXPECT_FALSE(narrow);
  for (const QString& fault : QString::fromStdString(narrow.message()).split(u'\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(fault.contains(QStringLiteral("Form1/pgcBarra/")) && fault.contains(QStringLiteral("behind the arrows")))
        << fault.toStdString();

  // The start tab chosen before the window first shows.
  Form1->hide();
  // This time the tab is chosen and the width reduced while the window is hidden, so the bar first
  // has to bring its current tab into view as part of being shown.
  Form1->pgcBarra->setCurrentIndex(0);
  Form1->resize(1300, Form1->height());
  forms::testkit::settle();
  Form1->pgcBarra->setCurrentIndex(last);
  Form1->resize(480, Form1->height());
  Form1->show();
  forms::testkit::settle();
  EXPECT_TRUE(bar->rect().contains(bar->tabRect(last))) << "shown at 480: " << bar->tabRect(last).x() << ".."
                                                        << bar->tabRect(last).right() << " in 0.." << bar->width();
  Form1->resize(kept);
  Form1->pgcBarra->setCurrentIndex(0);
}

// A range in the historic tab's date boxes, as the historic buttons need,
// emptied again at the end of the test (the main window outlives it).
struct HistoricRangeTyped {
  // Needs a named local variable: an unnamed temporary would be destroyed at the end of its
  // statement and empty the boxes before the first click.
  HistoricRangeTyped(const QString& from, const QString& to) { type(from, to); }
  // Runs on every way out of the test, including the early return of a failed ASSERT, so dates
  // never leak into a later test that expects the boxes blank.
  ~HistoricRangeTyped() { type(QString(), QString()); }
  static void type(const QString& from, const QString& to) {
    Form1->maskDa->setText(from);
    Form1->maskA->setText(to);
  }
};

// The historic rows of the table need the date range; the other rows simply run with it in place.
TEST_F(MainWindowFixture, EveryWindowButtonOpensItsWindowModallyOrModelessly) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  for (const WindowCase& c : kWindowButtons) {
    SCOPED_TRACE(c.button);
    auto* button = driver->find<QToolButton>(text(c.button));
    // Stops on a name that is not found, since the next lines read through the pointer.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), text(c.caption));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(tabOf(button), c.tab);
    if (c.modal) {
      EXPECT_EQ(clickModal(c.tab, text(c.button)), text(c.window));
    } else {
      // The click must return first, with the window still open; its name is then read from what
      // is showing.
      ASSERT_TRUE(click(c.tab, text(c.button)));
      EXPECT_EQ(modelessTarget(), text(c.window));
      // The main window stays usable beside it.
      EXPECT_TRUE(Form1->isEnabled());
    }
    // Several windows belong to more than one button, for example frmClienti to three. Hiding them
    // after each row keeps a window left by the previous button from being taken for the answer of
    // the next.
    hideOpenWindows();
  }
  // Counted over the whole table: a button that opens its window but also raises a prompt the test
  // did not foresee fails here.
  EXPECT_EQ(prompter.unexpected(), 0);
}

// A window the program holds is never stood for by the placeholder: every
// form instance of every linked library is created, and no launcher button
// may show the placeholder in place of one of them.
TEST_F(MainWindowFixture, NoButtonShowsThePlaceholderForAWindowTheProgramHas) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  // The object names of the forms that could be created, without the placeholder's own. A name in
  // this list means the real window exists and must be the one shown.
  QStringList existing;
  for (forms::Form* form : forms::createEveryForm())
    if (form != frmNonDisponibile.get()) existing << form->objectName();
  // Guards against an empty list, with which the check below could never find a placeholder
  // standing for an existing window.
  ASSERT_TRUE(existing.contains(QStringLiteral("frmDitta")));
  for (const WindowCase& c : kWindowButtons) {
    SCOPED_TRACE(c.button);
    Shown shown;
    if (c.modal) {
      shown = clickModalShown(c.tab, text(c.button));
    } else {
      ASSERT_TRUE(click(c.tab, text(c.button)));
      shown = modelessShown();
    }
    // When the placeholder appears, this name is that of the window asked for and not the
    // placeholder's, which is why it can be compared with the table and looked up in the list.
    EXPECT_EQ(shown.window, text(c.window));
    if (shown.placeholder) {
      EXPECT_FALSE(existing.contains(shown.window)) << "placeholder for a built window";
      // The window's Italian title, never its internal name.
      const QString title = shell::WindowTitle(shown.window);
      EXPECT_FALSE(title.isEmpty()) << "no Italian title";
      EXPECT_FALSE(title.startsWith(QStringLiteral("frm")) || title.startsWith(QStringLiteral("btn")));
    }
    hideOpenWindows();
  }
}

// The buttons whose windows the subsystems have built open them, never the
// placeholder.
TEST_F(MainWindowFixture, ButtonsOfBuiltWindowsOpenTheRealWindows) {
  // Stricter than the test above, which accepts the placeholder for a window that was not created:
  // for these buttons it is a failure in any case.
  const std::pair<int, const char*> built[] = {
      {tabArchivio, "btnCisterne"}, {tabArchivio, "btnCarburanti"}, {tabArchivio, "btnRifornimenti"},
      {tabArchivio, "btnMarche"},   {tabArchivio, "btnVetture"},    {tabArchivio, "btnPadroncini"},
      {tabArchivio, "btnPersonale"}, {tabAttivita, "btnAttivitaDistinteUscita"}};
  for (const auto& [tab, button] : built) {
    SCOPED_TRACE(button);
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    // A placeholder flag of false says little if no window was reported, so the name must be there
    // too.
    EXPECT_FALSE(shown.window.isEmpty());
    EXPECT_FALSE(shown.placeholder);
    hideOpenWindows();
  }
}

// "Fatture" of "Documenti Clienti" and of "Storico" open the real invoice list.
TEST_F(MainWindowFixture, InvoiceButtonsOpenTheRealInvoiceList) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  for (const auto& [tab, button] : {std::pair{tabDocClienti, "btnFattureClienti"},
                                    std::pair{tabStorico, "btnStoricoFattureClienti"}}) {
    SCOPED_TRACE(button);
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaFatture"));
    EXPECT_FALSE(shown.placeholder);
    hideOpenWindows();
  }
}

// "Note Credito" of "Documenti Clienti" and of "Storico" open the real
// credit-note list, the first with its number and date boxes emptied.
TEST_F(MainWindowFixture, CreditNoteButtonsOpenTheRealCreditNoteList) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  // Text planted in a number box before the clicks. The list form is kept between openings, so the
  // box can only be empty at the end if a button cleared it.
  sales::frmGrigliaNoteCredito->Edit2->setText(QStringLiteral("7"));
  for (const auto& [tab, button] : {std::pair{tabDocClienti, "btnNoteCreditoClienti"},
                                    std::pair{tabStorico, "btnStoricoNoteCreditoClienti"}}) {
    SCOPED_TRACE(button);
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaNoteCredito"));
    EXPECT_FALSE(shown.placeholder);
    hideOpenWindows();
  }
  EXPECT_TRUE(sales::frmGrigliaNoteCredito->Edit2->text().isEmpty());
}

// "Preventivi" and "Buoni" open the real lists with their filter boxes
// emptied.
TEST_F(MainWindowFixture, QuoteAndVoucherButtonsOpenTheRealListsWithEmptyBoxes) {
  // One filter box of each list is filled beforehand; otherwise the checks at the end would pass
  // on boxes that nobody had touched.
  sales::frmGrigliaPreventivi->Edit1->setText(QStringLiteral("Rossi"));
  sales::frmGrigliaBuoni->Edit2->setText(QStringLiteral("7"));
  const std::pair<const char*, const char*> buttons[] = {{"btnPreventivi", "frmGrigliaPreventivi"},
                                                         {"btnBuoni", "frmGrigliaBuoni"}};
  for (const auto& [button, window] : buttons) {
    SCOPED_TRACE(button);
    const Shown shown = clickModalShown(tabDocClienti, QString::fromLatin1(button));
    EXPECT_FALSE(shown.placeholder);
    EXPECT_EQ(shown.window, QString::fromLatin1(window));
    hideOpenWindows();
  }
  EXPECT_TRUE(sales::frmGrigliaPreventivi->Edit1->text().isEmpty());
  EXPECT_TRUE(sales::frmGrigliaBuoni->Edit2->text().isEmpty());
}

// Three of these windows stand beside the main window and are read after the click; the historic
// cash book is modal and goes through clickModalShown, with the date range it needs.
TEST_F(MainWindowFixture, AccountingButtonsOpenTheRealWindows) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  // "Prima Nota" of "Attività" opens its list on the archive (below).
  const std::pair<int, const char*> modeless[] = {{tabArchivio, "btnContabilitaConti"},
                                                  {tabStampe, "btnStampePrimaNota"},
                                                  {tabStampe, "btnStampeContabilita"}};
  for (const auto& [tab, button] : modeless) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(click(tab, QString::fromLatin1(button)));
    const Shown shown = modelessShown();
    EXPECT_FALSE(shown.window.isEmpty());
    EXPECT_FALSE(shown.placeholder);
    hideOpenWindows();
  }
  const Shown historic = clickModalShown(tabStorico, QStringLiteral("btnStoricoPrimaNota"));
  EXPECT_EQ(historic.window, QStringLiteral("Form5"));
  EXPECT_FALSE(historic.placeholder);
  hideOpenWindows();
}

TEST_F(MainWindowFixture, CompanyOptionsAndTypeTablesOpenTheirRealWindows) {
  EXPECT_FALSE(clickModalShown(tabAttivita, QStringLiteral("btnAttivitaOpzioni")).placeholder);
  ASSERT_TRUE(click(tabArchivio, QStringLiteral("btnArchivioTipologie")));
  const Shown types = modelessShown();
  EXPECT_EQ(types.window, QStringLiteral("frmArchivioTipologie"));
  EXPECT_FALSE(types.placeholder);
  hideOpenWindows();
}

// "Importazioni" opens the partner import window beside the main window.
TEST_F(MainWindowFixture, ImportButtonOpensThePartnerImportWindowModeless) {
  ASSERT_TRUE(click(tabUtility, QStringLiteral("btnAttivitaImportazioni")));
  const Shown imports = modelessShown();
  EXPECT_EQ(imports.window, QStringLiteral("frmImportaTracciati"));
  EXPECT_FALSE(imports.placeholder);
  hideOpenWindows();
}

TEST_F(MainWindowFixture, CustomerAndSupplierButtonsOpenTheRealLists) {
  const std::pair<int, const char*> buttons[] = {
      {tabArchivio, "btnClienti"}, {tabAttivita, "btnAttivitaClienti"}, {tabArchivio, "btnFornitori"}};
  for (const auto& [tab, button] : buttons) {
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    EXPECT_FALSE(shown.placeholder) << button;
    // Two of the three buttons lead to the customer list; just btnFornitori has a window of its
    // own.
    EXPECT_EQ(shown.window, QString::fromLatin1(button) == u"btnFornitori" ? QStringLiteral("Fornitori")
                                                                           : QStringLiteral("frmClienti"));
  }
}

TEST_F(MainWindowFixture, ThePlaceholderSaysTheFunctionIsNotYetAvailable) {
  // A window no library has registered, with its Italian title.
  shell::RegisterWindowTitle(shell::WindowName("frmFinestraDiProva"), QStringLiteral("Finestra di prova"));
  QString shown;
  forms::testkit::ModalScript script;
  // The step is queued before OpenWindow because a modal opening does not return until the window
  // closes. It reads the caption and both labels while the placeholder is up, and joins them so
  // that one comparison covers the three; the registered title must appear in the caption and in
  // the second label.
  script.then([&](forms::Form&) {
    shown = frmNonDisponibile->caption() + u'|' + frmNonDisponibile->Label1->text() + u'|' +
            frmNonDisponibile->Label2->text();
  });
  shell::OpenWindow(shell::WindowName("frmFinestraDiProva"), shell::ShowMode::Modal);
  EXPECT_EQ(shown, QStringLiteral("Finestra di prova|Questa funzione non è ancora disponibile|Finestra di prova"));
}

TEST_F(MainWindowFixture, TheElectronicInvoiceImportAsksForTheReceivedFile) {
  auto* button = driver->find<QToolButton>(QStringLiteral("btnImportaXml"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Importa fattura elettronica xml"));
  EXPECT_EQ(tabOf(button), tabDocFornitori);
  // No file has been queued with answerFile, so the dialog ends as a cancel.
  ASSERT_TRUE(click(tabDocFornitori, QStringLiteral("btnImportaXml")));
  ASSERT_EQ(prompter.fileRequests().size(), 1u);
  EXPECT_EQ(prompter.fileRequests()[0].filter, QStringLiteral("Fatture elettroniche|*.xml;*.p7m"));
  EXPECT_TRUE(prompter.messages().empty());  // cancelled: nothing imported, nothing said
}

TEST_F(MainWindowFixture, ListButtonsPrepareAndRestoreTheFiltersOfTheirQueries) {
  struct FilterCase {
    const char* button;
    int tab;
    const char* query;
    const char* whileOpen;  // the filter while the list is open
    const char* after;      // the filter once it closed
  };
  // Each row starts with "Id = 1" on the query. Two empty strings mean cleared before the list
  // opens. "Id = 1" then "" (btnComuni) means left alone while open and cleared on closing. ""
  // then "Annullato = false" (btnPersonale) means cleared for the list and narrowed again
  // afterwards. A button that works on several queries has a row for each and is clicked once per
  // row.
  const FilterCase cases[] = {
      {"btnBanche", tabArchivio, "Table5", "", ""},
      {"btnVetture", tabArchivio, "TableVeicoli", "", ""},
      {"btnVetture", tabArchivio, "TableVetture", "", ""},
      {"btnMarche", tabArchivio, "TableModelli", "", ""},
      {"btnComuni", tabArchivio, "Table8", "Id = 1", ""},
      {"btnPersonale", tabArchivio, "TablePersonale", "", "Annullato = false"},
      {"btnClienti", tabArchivio, "Table7", "", ""},
      {"btnAttivitaClienti", tabAttivita, "Table7", "", ""},
      {"btnFornitori", tabArchivio, "Table9", "", "Annullato = 0"},
      {"btnModalitaPagamento", tabArchivio, "TableModPaga", "", ""},
      {"btnIva", tabArchivio, "TableIva", "", ""},
      {"btnColori", tabArchivio, "TableColori", "", ""},
      {"btnProvince", tabArchivio, "TableProvince", "Id = 1", ""},
      {"btnCarburanti", tabArchivio, "TableCarburanti", "", ""},
      {"btnUnitaMisura", tabArchivio, "TableUnitaMisura", "", ""},
      {"btnRifornimenti", tabArchivio, "TableRifornimenti", "Id = 1", ""},
      {"btnCisterne", tabArchivio, "TableCisterne", "", ""},
      {"btnArchivioAvvisi", tabArchivio, "TableAvvisi", "", ""},
      {"btnPadroncini", tabArchivio, "TablePadroncini", "", ""},
      {"btnAttivitaCalendario", tabAttivita, "TableCalendario", "", ""},
      {"btnBuoni", tabDocClienti, "TableBuoni", "", ""},
      {"btnPreventivi", tabDocClienti, "Table7", "", ""},
      {"btnNoteCreditoClienti", tabDocClienti, "TableNotaCredito", "", ""},
      {"btnNoteCreditoClienti", tabDocClienti, "Table3", "Id = 1", ""},
      {"btnNoteCreditoClienti", tabDocClienti, "Table4", "Id = 1", ""},
      {"btnNoteCreditoClienti", tabDocClienti, "TableNCRighe", "Id = 1", ""},
      {"btnErroriFatturaElettronica", tabUtility, "TableErroriScartoFatturazioneElettronica", "", ""},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.query);
    archive::Query* q = query(text(c.query));
    q->setFilter(QStringLiteral("Id = 1"));
    // A marker no filter uses. If the window never opens the callback does not run, and the marker
    // fails the comparison, where an empty string would have matched most rows.
    QString whileOpen = QStringLiteral("(not opened)");
    // The callback reads the filter while the window is up; when clickModal returns the window has
    // closed, and the filter read next is the one left behind.
    clickModal(c.tab, text(c.button), [&] { whileOpen = q->filter(); });
    EXPECT_EQ(whileOpen, text(c.whileOpen));
    EXPECT_EQ(q->filter(), text(c.after));
  }
}

TEST_F(MainWindowFixture, ProgramButtonsStartTheirProgramFromTheProgramsFolderWithTheirArguments) {
  const QString folder = core::ProgramsFolder();
  ASSERT_TRUE(click(tabAttivita, QStringLiteral("btnFatturaElettronica")));
  ASSERT_TRUE(click(tabAttivita, QStringLiteral("btnEsportazioni")));
  ASSERT_TRUE(click(tabUtility, QStringLiteral("btnRondavo")));
  // The starts are recorded in click order, so the three entries can be checked by position; a
  // missing one stops the test before it is indexed.
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].program, folder + QStringLiteral("Quintelo"));
  EXPECT_EQ(started[0].arguments, QStringList{QStringLiteral("4")});
  EXPECT_EQ(started[1].program, folder + QStringLiteral("Esportazioni"));
  EXPECT_TRUE(started[1].arguments.isEmpty());
  EXPECT_EQ(started[2].program, folder + QStringLiteral("Rondavo"));
  EXPECT_TRUE(started[2].arguments.isEmpty());
  EXPECT_EQ(driver->text(QStringLiteral("btnFatturaElettronica")), QStringLiteral("Fattura Elettronica Estesa"));
  EXPECT_EQ(driver->text(QStringLiteral("btnEsportazioni")), QStringLiteral("Esportazioni"));
  EXPECT_EQ(driver->text(QStringLiteral("btnRondavo")), QStringLiteral("Rondavo"));
}

TEST_F(MainWindowFixture, TheRealStartPassesEachArgumentAsItIsAndAMissingProgramIsNotReported) {
  // Takes the recording starter away, so StartProgram launches a real process from here on.
  shell::SetProgramStarter({});
  // A stand-in program that writes its arguments, one a line, and puts the
  // whole file in place at once.
  const QString program = programs.write(
      QStringLiteral("Quintelo"),
      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.part\"\n"
      "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args.txt\"\n");
  // The file was written as plain text and must be executable to be started.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The second argument holds blanks and a semicolon, which a command line put together as text
  // would split or run as a second command.
  StartProgram(QStringLiteral("Quintelo"), {QStringLiteral("4"), QStringLiteral("a b; rm -rf x")});
  // The program runs on its own after StartProgram returns, so the test waits for its output. The
  // script renames the finished file to args.txt, so once that name exists its content is
  // complete.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(programs.file(QStringLiteral("args.txt"))); }));
  QFile args(programs.file(QStringLiteral("args.txt")));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  // The first line is the number of arguments received. Two, then "4", then the whole second text
  // on one line shows that nothing was split; cut at its blanks, the same text would have given a
  // count of 6.
  EXPECT_EQ(args.readAll(), QByteArray("2\n4\na b; rm -rf x\n"));

  // Rondavo is not in the folder: nothing starts and nothing is said.
  ASSERT_TRUE(click(tabUtility, QStringLiteral("btnRondavo")));
  EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(MainWindowFixture, EveryPrintButtonSetsItsReportNumberAndHandsOverOnce) {
  std::vector<int> expected;
  for (const PrintCase& c : kPrintButtons) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(driver->text(text(c.button)), text(c.caption));
    ASSERT_TRUE(click(tabStampe, text(c.button)));
    // The expected list grows with the clicks, so comparing it with handedOver also proves the
    // order and that no button handed over twice.
    expected.push_back(c.report);
    EXPECT_EQ(core::ReportNumber, c.report);
  }
  EXPECT_EQ(handedOver, expected);
  // Twice pressed, twice handed over.
  click(tabStampe, QStringLiteral("btnStampeClienti"));
  // The same report again must add a second entry: two clicks give a size of expected plus 2.
  click(tabStampe, QStringLiteral("btnStampeClienti"));
  EXPECT_EQ(handedOver.size(), expected.size() + 2);
  // The four print menus hand nothing over.
  click(tabStampe, QStringLiteral("btnStampeContabilita"));
  EXPECT_EQ(handedOver.size(), expected.size() + 2);
}

TEST_F(MainWindowOnArchive, APrintButtonWritesThisWorkstationsPrintJobAndStartsThePrinter) {
  // The data module's real print step takes the place of the hand-over, so the click goes all the
  // way to the TempStampa row and the printer program.
  Form1->PrintHandoff = [] { form_DB->Button2Click(); };
  testsupport::TempDir printerFolder;
  const QString stampa = printerFolder.write(QStringLiteral("Stampa"), "#!/bin/sh\necho x >> \"$(dirname \"$0\")/started\"\n");
  QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const core::ReportPrinterLaunch saved = form_DB->PrinterLaunch;
  form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(printerFolder.path());
  form_DB->PrinterLaunch.pauseMs = 0;

  ASSERT_TRUE(click(tabStampe, QStringLiteral("btnStampeClienti")));
  form_DB->PrinterLaunch = saved;

  archive::Query rows(&connection());
  // An apostrophe in the computer's name would end the SQL text early, so it is doubled: L'UFFICIO
  // is searched as 'L''UFFICIO'.
  rows.setSql(QStringLiteral("select * from TempStampa where NomeComputer = '") + QString(core::ComputerName).replace(u'\'', QStringLiteral("''")) +
              QStringLiteral("'"));
  rows.open();
  ASSERT_EQ(rows.recordCount(), 1);
  EXPECT_TRUE(rows.fieldByName(QStringLiteral("NomeReport")).asString().endsWith(QStringLiteral("Clienti.rpt")));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(printerFolder.file(QStringLiteral("started"))); }));
  EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(MainWindowOnArchive, PrimaNotaOpensTheCashBookOfTheYearOnItsQuery) {
  const int year = QDate::currentDate().year();
  // Three entries around the edges of the cash book: 31 December of last year falls before it, 1
  // January is its first day and belongs to it, and 2 January is in the year but marked historic.
  // Just "primo" may come out.
  connection().execute(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Storico) VALUES (#12/31/%1#, 'vecchio', false)").arg(year - 1));
  connection().execute(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Storico) VALUES (#1/1/%1#, 'primo', false)").arg(year));
  connection().execute(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Storico) VALUES (#1/2/%1#, 'storico', true)").arg(year));
  archive::Query* q = form_DB->TableCercaPrimaNota;
  // A leftover filter, which the button has to clear before the list can show the year.
  q->setFilter(QStringLiteral("Id = 1"));

  ASSERT_TRUE(click(tabAttivita, QStringLiteral("btnAttivitaPrimaNota")));
  EXPECT_EQ(modelessTarget(), QStringLiteral("Form5"));
  EXPECT_FALSE(modelessShown().placeholder);
  EXPECT_TRUE(q->active());
  EXPECT_EQ(q->filter(), QString());
  EXPECT_EQ(q->sqlText(), CashBookSql(year));
  EXPECT_TRUE(q->sqlText().contains(QStringLiteral("finanzia.data >=#01/01/%1#").arg(year)));
  QStringList operations;
  for (q->first(); !q->eof(); q->next()) operations << q->fieldByName(QStringLiteral("Operazione")).asString();
  EXPECT_EQ(operations, QStringList{QStringLiteral("primo")});
}

TEST_F(MainWindowOnArchive, ChiusuraIvaOpensTheMonthlyOrTheQuarterlyListAsTheOptionsSay) {
  for (const bool monthly : {true, false}) {
    SCOPED_TRACE(monthly);
    connection().execute(QStringLiteral("UPDATE opzioni SET ChiusuraIvaMensile = %1").arg(monthly ? "true" : "false"));
    // The option was changed by SQL on the connection, behind the back of this query. Closing and
    // opening it again makes it read the new value before the button looks at it.
    form_DB->TableOpzioni->close();
    form_DB->TableOpzioni->open();
    // The list that belongs to the option's current value: monthly on the first pass, quarterly on
    // the second.
    archive::Query* list = monthly ? form_DB->TableContabilitaChiusuraIvaMensile
                                   : form_DB->TableContabilitaChiusuraIvaTrimestre;
    list->setFilter(QStringLiteral("Id = 1"));
    ASSERT_TRUE(click(tabAttivita, QStringLiteral("btnAttivitaChiusuraIva")));
    EXPECT_EQ(modelessTarget(), monthly ? QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile")
                                        : QStringLiteral("frmGrigliaContabilitaChiusuraIva"));
    EXPECT_FALSE(modelessShown().placeholder);
    EXPECT_EQ(list->filter(), QString());
    hideOpenWindows();
  }
}

// "Ricerche Veloci" of "Attività" and "Storico" open the real quick search.
TEST_F(MainWindowFixture, RicercheVelociOpensTheRealQuickSearch) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  for (const auto& [tab, button] : {std::pair{tabAttivita, "btnAttivitaRicercheVeloci"},
                                    std::pair{tabStorico, "btnStoricoRicercheVeloci"}}) {
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaRicercheVeloci")) << button;
    EXPECT_FALSE(shown.placeholder) << button;
    hideOpenWindows();
  }
}

// "Clienti", a customer, "Borderò", "Modifica": the real bordereau editor.
TEST_F(MainWindowOnArchive, TheCustomersBordereauPageOpensTheBordereauEditor) {
  connection().execute(QStringLiteral(
      "INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Peso_Volume, MinimoProvvigione, "
      "GiorniFranchigia, Provvigioni_Contanti_assegni, DossierGiacenza, Arrotondamento_chili, Cap, Via, Sede_Nazione, "
      "Citta, IdPaese, NumeroColore, PubblicaAmministrazione, StabileOrganizzazione, RappresentanteFiscale, Annullato, "
      "NonEliminabile) VALUES ('Rossi', 'Rossi', 'Rossi', 250, 1, 5, 2, 10, 1, '00118', 'Via del Corso 1', 'IT', "
      "'Roma', 'IT', 16777215, false, false, false, false, false)"));
  // The bordereau refers to customer 1, so it relies on the row inserted above being the first
  // customer of the fresh archive.
  connection().execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data, Storico) VALUES (1, 'B1', Date(), "
                                      "false)"));
  // The fixture opens the connection alone, so the test itself opens these shared queries before
  // the click.
  for (archive::Query* q : {form_DB->Table7, form_DB->TableGriglie, form_DB->TablePersonalizzazioni}) q->open();
  forms::testkit::ModalScript modals;
  QString editor;
  // Each window is modal and holds the click that opened it, so the step for the next window is
  // queued inside the current one, just before its click. The steps nest as list, customer record,
  // editor, and the windows are left in the opposite order.
  modals.then([&](forms::Form& list) {
    forms::testkit::Driver l(&list);
    // Makes the first row current, so that the edit button below acts on the inserted customer.
    l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
    modals.then([&](forms::Form& record) {
      auto* pages = forms::testkit::Driver(&record).find<QTabWidget>(QStringLiteral("PageControl1"));
      ASSERT_NE(pages, nullptr);
      pages->setCurrentIndex(2);
      modals.then([&](forms::Form& f) {
        editor = f.objectName();
        f.close();
      });
      forms::testkit::Driver(&record).click(QStringLiteral("SpeedButton15"));
      record.abandon();
    });
    l.click(QStringLiteral("SpeedButton3"));
    list.abandon();
  });
  ASSERT_TRUE(click(tabArchivio, QStringLiteral("btnClienti")));
  EXPECT_EQ(editor, QStringLiteral("frmModificaBorderau")) << modals.shown().join(u',').toStdString() << " / "
                                                           << prompter.lastText().toStdString();
}

TEST_F(MainWindowOnArchive, EsciClosesTheConnection) {
  // Proves the connection was open to begin with, so finding it closed afterwards is the button's
  // doing.
  ASSERT_TRUE(connection().connected());
  ASSERT_TRUE(driver->click(QStringLiteral("btnEsci")));
  EXPECT_FALSE(connection().connected());
}

TEST_F(MainWindowFixture, TheStartTabComesFromTheOptionsIndex) {
  // No value selects the first page, even coming from page 3. Values that name a page select it, 8
  // being the last of the nine. Those outside the range, 9 and -1, leave the page as it was: 2
  // stays 2 and 5 stays 5. The starting page differs from the expected one wherever a change must
  // be seen.
  const struct {
    QVariant tabIniziale;
    int before;
    int selected;
  } cases[] = {
      {QVariant(), 3, tabArchivio},   {QVariant(4), 0, tabStampe}, {QVariant(8), 0, tabVideo},
      {QVariant(7), 2, tabUtility},   {QVariant(9), 2, 2},          {QVariant(-1), 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tabIniziale.toString().toStdString());
    Form1->pgcBarra->setCurrentIndex(c.before);
    Form1->SelectStartTab(c.tabIniziale);
    EXPECT_EQ(Form1->pgcBarra->currentIndex(), c.selected);
  }
}

TEST_F(MainWindowOnArchive, CtrlDShowsAndHidesTheCompanyButton) {
  EXPECT_FALSE(Form1->Button2->isVisible());
  // The action is triggered directly, without a key press; the key that leads to it is checked
  // separately through its shortcut.
  Form1->DittaX->trigger();
  EXPECT_TRUE(Form1->Button2->isVisible());
  EXPECT_EQ(Form1->DittaX->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  forms::testkit::ModalScript script;
  QString target;
  // Queued before the click, since the company window is modal. The step must close it, or the
  // click would not return.
  script.then([&](forms::Form& f) {
    target = f.objectName();
    f.close();
  });
  ASSERT_TRUE(driver->click(QStringLiteral("Button2")));
  EXPECT_EQ(target, QStringLiteral("frmDitta"));
  Form1->DittaX->trigger();
  EXPECT_FALSE(Form1->Button2->isVisible());
}

TEST_F(MainWindowFixture, RealizzazioneShowsTheAboutBoxModelessly) {
  ASSERT_TRUE(click(tabUtility, QStringLiteral("btnUtilityRealizzazione")));
  EXPECT_TRUE(frmRealizzazione->isVisible());
  EXPECT_FALSE(frmRealizzazione->isModal());
  frmRealizzazione->hide();
}

TEST_F(MainWindowFixture, TheHistoricTabHasItsEmptyDateBoxes) {
  // An empty box still shows its mask: two blanks, a slash, two blanks, a slash and four blanks,
  // the places that a date such as 01/01/2024 fills.
  EXPECT_EQ(Form1->maskDa->text(), QStringLiteral("  /  /    "));
  EXPECT_EQ(Form1->maskA->text(), QStringLiteral("  /  /    "));
  EXPECT_EQ(Form1->maskDa->editMask(), forms::kDateMask);
}

TEST_F(MainWindowFixture, ScreenshotOfEveryTab) {
  const QStringList names = {"archivio", "attivita", "doc-clienti", "doc-fornitori", "stampe",
                             "storico",  "scadenziario", "utility", "video"};
  Form1->resize(1000, 700);
  for (int i = 0; i < kMainTabCount; ++i) {
    Form1->pgcBarra->setCurrentIndex(i);
    // The index and the name give one file per page, such as main/0-archivio. The screenshot's
    // result is checked as well, because it also reports layout faults in what it captures.
    EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(QStringLiteral("main/%1-%2").arg(i).arg(names[i]))));
  }
}

TEST_F(MainWindowOnArchive, LavoraInReteMovesToTheChosenArchiveAndShowsItsPath) {
  testsupport::TempArchive other;
  // The two archives carry different company names, so the name held at the end tells which of
  // them was read.
  connection().execute(QStringLiteral("UPDATE ditta SET RagSoc = 'Prima'"));
  other.connection().execute(QStringLiteral("UPDATE ditta SET RagSoc = 'Seconda'"));
  // The answer to the file dialog must be queued before the click that opens it.
  prompter.answerFile(other.path());
  ASSERT_TRUE(driver->click(QStringLiteral("SpeedButton10")));
  EXPECT_EQ(prompter.fileRequests().size(), 1u);
  // The chosen path has to arrive in three places: the box on the window, the path held in memory,
  // and the location file in the programs folder that is read at a start.
  EXPECT_EQ(Form1->Memo1->toPlainText(), other.path());
  EXPECT_EQ(core::ArchivePath, other.path());
  EXPECT_EQ(core::ReadArchiveLocation(programs.path()).archivePath, other.path());
  // The refresh reopened the shared queries on the chosen archive.
  EXPECT_TRUE(form_DB->Table12->active());
  EXPECT_EQ(core::CompanyName, QStringLiteral("Seconda"));
}

TEST_F(MainWindowOnArchive, HistoricDeliveryRunsOpenTheRealListOnTheRangeAndPutTheQueryBack) {
  // 30 November 2023 lies the day before the range typed below. The other two runs lie inside it,
  // the last at 18:00 on the closing day, so the range must take in that whole day. That run is
  // not marked historic and is still expected, so the dates decide and not the flag.
  connection().execute(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data, Storico) VALUES ('vecchia', #11/30/2023#, true)"));
  connection().execute(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data, Storico) VALUES ('dicembre', #12/15/2023 10:00:00#, true)"));
  connection().execute(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data, Storico) VALUES ('gennaio', #1/31/2024 18:00:00#, false)"));
  archive::Query* q = form_DB->TableDistinteUscita;
  // The query's own statement, kept to prove that it is put back once the list closes.
  const QString designed = q->sqlText();

  // With the date boxes still empty the button opens nothing and asks for the starting date. The
  // range is therefore typed after this click.
  EXPECT_TRUE(clickModal(tabStorico, QStringLiteral("btnStoricoDistinteUscita")).isEmpty());
  EXPECT_EQ(prompter.lastText(), QStringLiteral("Attenzione E' necessario definire la data di inizio..."));

  const HistoricRangeTyped range(QStringLiteral("01/12/2023"), QStringLiteral("31/01/2024"));
  QStringList codes;
  bool historic = false;
  // The callback runs while the list is open, the one moment when the historic flag and the rows
  // of the range can be seen.
  const Shown shown = clickModalShown(tabStorico, QStringLiteral("btnStoricoDistinteUscita"), [&] {
    historic = core::HistoricView;
    for (q->first(); !q->eof(); q->next()) codes << q->fieldByName(QStringLiteral("Codice")).asString();
  });
  EXPECT_FALSE(shown.placeholder);
  EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaDistinteUscita"));
  EXPECT_TRUE(historic);
  // The later run comes first, so the list is ordered from the newest date back.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("gennaio"), QStringLiteral("dicembre")}));
  // After closing, the flag, the statement and the historic condition must all be back to normal;
  // otherwise the everyday list would open next on the old range.
  EXPECT_FALSE(core::HistoricView);
  EXPECT_EQ(q->sqlText(), designed);
  EXPECT_TRUE(core::HistoricWhere.isEmpty());
}

// The supplier credit notes open the real credit-note list: modeless from
// the documents tab, modal from the historic tab.
TEST_F(MainWindowFixture, SupplierCreditNoteButtonsOpenTheCreditNoteList) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  ASSERT_TRUE(click(tabDocFornitori, QStringLiteral("btnNoteCreditoFornitori")));
  Shown shown = modelessShown();
  EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaNoteCreditoFornitori"));
  EXPECT_FALSE(shown.placeholder);
  hideOpenWindows();
  // The same window as above, now opened as modal. The modeless one was hidden first, so the name
  // read here belongs to this click.
  shown = clickModalShown(tabStorico, QStringLiteral("btnStoricoNoteCreditoFornitori"));
  EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaNoteCreditoFornitori"));
  EXPECT_FALSE(shown.placeholder);
  hideOpenWindows();
}

// The supplier invoices open the real purchase-invoice list, from the
// documents tab and from the historic tab.
TEST_F(MainWindowFixture, SupplierInvoiceButtonsOpenThePurchaseInvoiceList) {
  const HistoricRangeTyped range(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
  // Both buttons open this list as modal, so one loop serves them, unlike the supplier credit
  // notes, whose two buttons open their list in different ways.
  for (const auto& [tab, button] : {std::pair{tabDocFornitori, "btnFattureFornitori"},
                                    std::pair{tabStorico, "btnStoricoFattureFornitori"}}) {
    SCOPED_TRACE(button);
    const Shown shown = clickModalShown(tab, QString::fromLatin1(button));
    EXPECT_EQ(shown.window, QStringLiteral("frmGrigliaCarico"));
    EXPECT_FALSE(shown.placeholder);
    hideOpenWindows();
  }
}
