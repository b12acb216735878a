// The pages of the main window's launcher: each button with its caption,
// icon and hint, joined to its handler.
#include "shell/HelpVideos.h"
#include "masterdata/Launcher.h"
#include "shell/MainWindow.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// One or two letters for a caption's icon: the initials of its first two
// words that are not articles or prepositions.
QString initials(const QString& caption) {
  // Matched against the lower-cased word, so "X" in "X Totali" is skipped like "x" and the result
  // is the single letter T. "Distinte di Uscita" gives DU, and "Esportazioni esiti x data" gives
  // EE.
  static const QStringList skipped = {u"di"_s, u"da"_s, u"x"_s,
                                      u"e"_s, u"del"_s, u"della"_s};
  QString out;
  // Full stops separate words as blanks do, so "U. Misura" gives U and M, and "Vett. Costi" gives
  // V and C. Empty parts have to be skipped: word.at(0) below needs at least one character.
  for (const QString& word : caption.split(QRegularExpression(u"[\\s.]+"_s), Qt::SkipEmptyParts)) {
    if (skipped.contains(word.toLower())) continue;
    out += word.at(0).toUpper();
    if (out.size() == 2) break;
  }
  // May be one letter for a single-word caption, or empty when the caption has nothing but skipped
  // words.
  return out;
}

// The freedesktop icon of a launcher button by what its caption names, the
// first word of the table found in it; "" when none.
QString themeIconName(const QString& caption) {
  // The order of the rows decides, because the search stops at the first word contained in the
  // caption. "elettronica" stands before "fattur" and "importa", so "Importa fattura elettronica
  // xml" gets internet-mail; "avvisi" stands before "clienti", so "Avvisi Clienti" gets
  // dialog-information. Words are matched as substrings: stems such as "fattur" cover Fattura and
  // Fatture, while "modalit" and "contabilit" stop before the accented letter. A short word added
  // near the top can take captions away from rows below it.
  static const std::pair<const char16_t*, const char16_t*> kByWord[] = {
      {u"elettronica", u"internet-mail"}, {u"chiusura", u"accessories-calculator"},
      {u"note credito", u"text-x-generic-template"}, {u"prima nota", u"accessories-text-editor"},
      {u"modalit", u"mail-send-receive"}, {u"pagamenti", u"mail-send-receive"}, {u"incassi", u"mail-send-receive"},
      {u"rimesse", u"mail-send-receive"}, {u"avvisi", u"dialog-information"}, {u"clienti", u"x-office-address-book"}, {u"fornitori", u"package-x-generic"},
      {u"personale", u"system-users"}, {u"padroncini", u"config-users"}, {u"fattur", u"x-office-document"},
      {u"preventivi", u"x-office-spreadsheet"}, {u"buoni", u"text-x-generic"}, {u"vetture", u"go-jump"},
      {u"veicoli", u"go-jump"}, {u"marche", u"emblem-favorite"}, {u"comuni", u"go-home"},
      {u"province", u"preferences-desktop-locale"}, {u"zone", u"network-workgroup"}, {u"iva", u"accessories-calculator"},
      {u"contabilit", u"x-office-spreadsheet"}, {u"banche", u"network-server"}, {u"colori", u"preferences-desktop-theme"},
      {u"carburanti", u"battery"}, {u"rifornimenti", u"battery-caution"}, {u"cisterne", u"drive-harddisk"},
      {u"misura", u"format-justify-fill"}, {u"tipologie", u"document-properties"},
      {u"distinte", u"mail-forward"}, {u"opzioni", u"preferences-system"}, {u"ricerche", u"edit-find"},
      {u"calendario", u"office-calendar"}, {u"scadenz", u"office-calendar"}, {u"esporta", u"document-save-as"},
      {u"importa", u"document-open"}, {u"realizzazione", u"dialog-information"}, {u"stampa", u"document-print"},
  };
  // The table's words are all in lower case, so a new row must be too, or it would match nothing.
  const QString text = caption.toLower();
  for (const auto& [word, icon] : kByWord)
    if (text.contains(QString::fromUtf16(word))) return QString::fromUtf16(icon);
  // An empty name is the signal for launcherButtonIcon to fall back on the grid's own icon.
  return {};
}

// The button's picture: the icon theme's for what the caption names (or the
// grid's own icon), a coloured tile with its initials when the theme has none.
QIcon launcherButtonIcon(const QString& caption, const QString& gridIcon, const QColor& colour) {
  // The caption comes first and the grid's icon second. With neither, the name passed on is empty,
  // and the initials and colour are what is left to draw from.
  const QString name = themeIconName(caption);
  return ThemeOrTileIcon(name.isEmpty() ? gridIcon : name, initials(caption), colour);
}

// Launcher buttons in a grid of a group box (or of the page itself), the
// picture above the caption.
class ButtonGrid {
 public:
  // gridIcon: the theme's icon of the buttons whose caption names nothing
  // of the table (the videos).
  ButtonGrid(forms::Builder host, const QColor& colour, int columns = 6, const QString& gridIcon = {})
      : parent_(host.parentWidget()), colour_(colour), columns_(columns), gridIcon_(gridIcon) {
    // Created without a parent: addLayout below hands it to the host's layout, which owns it from
    // then on. The ButtonGrid itself owns no widget or layout, so the build functions can keep it
    // as a local and let it go while the buttons stay on the page.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);
    host.layout()->addLayout(grid_);
    // The buttons use columns 0 to columns_ - 1, so this column is one past the last and stays
    // empty. It takes the spare width and keeps the buttons packed at the left, at their own size.
    grid_->setColumnStretch(columns_, 1);
  }

  // Adds the next button in reading order, so the order of the calls is the order on screen. The
  // name becomes the Qt object name; the caption also decides the icon and the minimum width.
  QToolButton* add(const QString& name, const QString& caption, const QString& hint,
                   std::function<void()> handler) {
    auto* b = new QToolButton(parent_);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    // The colour is passed along for the tile, so two buttons with the same caption on different
    // pages share a theme icon but differ in their tiles.
    b->setIcon(launcherButtonIcon(caption, gridIcon_, colour_));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Wide enough for the whole caption.
    b->setFixedHeight(78);
    // The caption's width plus 24 pixels, but at least 132: a caption of 80 pixels gives 104 and
    // so 132, one of 150 gives 174. It is measured with the button's own font, after the text is
    // set.
    b->setMinimumWidth(std::max(132, b->fontMetrics().horizontalAdvance(caption) + 24));
    // The buttons of a column as wide as its widest.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Fills row by row: with five columns the eighth button has count_ 7 and goes to row 1, column
    // 2. columns_ must therefore not be zero, and count_ may go up only after the button is
    // placed.
    grid_->addWidget(b, count_ / columns_, count_ % columns_);
    ++count_;
    forms::on(b, &QToolButton::clicked, parent_, std::move(handler));
    return b;
  }

 private:
  // The host's widget, taken as the parent of the buttons, which Qt deletes along with it.
  QWidget* parent_;
  QGridLayout* grid_;
  QColor colour_;
  int columns_;
  QString gridIcon_;
  // Buttons placed so far in this grid. Each grid starts again from 0, so each group box begins at
  // its own top left.
  int count_ = 0;
};

// One colour for each page, passed by that page's build function to its grids. It shows only in
// the tiles, not in icons that come from the theme.
const QColor kArchivio(0x2e, 0x6d, 0xb4);
const QColor kAttivita(0x3a, 0x8f, 0x3a);
const QColor kDocClienti(0xd9, 0x7a, 0x1c);
const QColor kDocFornitori(0x8a, 0x5a, 0x2e);
const QColor kStampe(0x7b, 0x3f, 0x9e);
const QColor kStorico(0x5f, 0x6b, 0x78);
const QColor kScadenziario(0xb8, 0x32, 0x32);
const QColor kUtility(0x1f, 0x8a, 0x8a);
const QColor kVideo(0x33, 0x33, 0x33);

// Takes the object with its Italian article, as in "Apre l'elenco delle banche". Buttons that
// start a separate program write their hint in full instead.
QString opens(const QString& what) { return u"Apre "_s + what; }

// The buttons of the tab "Stampe" that print a list at once.
struct PrintButton {
  const char16_t* group;
  const char16_t* name;
  const char16_t* caption;
  // The number given to PrintReport, or 0 for a button that opens a print menu instead. A row with
  // 0 needs an entry under its name in the menus map of buildStampe.
  int report;
};

// The rows of one group must stay together, because buildStampe opens a new box whenever the group
// changes from one row to the next. The order of the groups matters too: "Documenti Fornitori" and
// "Ordini di Ritiro" go into the column of the group just before them. Plain char16_t literals let
// the table be constexpr; they become QString when the page is built.
constexpr PrintButton kPrintButtons[] = {
    {u"Doc. Clienti", u"btnStampeFattureClienti", u"Fatture", 30},
    {u"Doc. Clienti", u"btnStampeBuoni", u"Buoni", 40},
    {u"Doc. Clienti", u"btnStampeNoteCreditoClienti", u"Note Credito", 33},
    {u"Doc. Clienti", u"btnStampePreventiviClienti", u"Preventivi", 35},
    {u"Doc. Clienti", u"btnStampeIncassiRimettere", u"Incassi da Rimettere", 37},
    {u"Doc. Clienti", u"btnStampeRimesse", u"Rimesse", 34},
    {u"Doc. Clienti", u"btnStampeDistinteResi", u"Distinte Resi", 53},
    {u"Doc. Clienti", u"btnStampeUtiliPadroncino", u"Utili Padroncini", 84},
    {u"Doc. Clienti", u"btnStampaResocontoPadroncino", u"Resoconto Padroncini", 83},
    {u"Documenti Fornitori", u"btnStampeFattureFornitori", u"Fatture", 31},
    {u"Documenti Fornitori", u"btnStampeNoteCreditoFornitori", u"Note Credito", 62},
    {u"Altro", u"btnStampeClienti", u"Clienti", 1},
    {u"Altro", u"btnStampeFornitori", u"Fornitori", 3},
    {u"Altro", u"btnStampePersonale", u"Personale", 0},
    {u"Altro", u"btnStampeScadenziario", u"Scadenziario", 0},
    {u"Altro", u"btnStampeVetture", u"Vetture", 52},
    {u"Altro", u"btnStampeContabilita", u"Contabilità", 0},
    {u"Altro", u"btnStampeBancali", u"Bancali", 61},
    {u"Altro", u"btnStampePrimaNota", u"Prima nota", 0},
    {u"Altro", u"btnStampeVettureCosti", u"Vett. Costi", 46},
    {u"Altro", u"btnStampeVettureCarburante", u"Vett. Carburante", 47},
    {u"Altro", u"btnStampaCisterne", u"Cisterne", 66},
    {u"Altro", u"btnStampaCalendario", u"Calendario", 67},
    {u"Altro", u"btnStampaDistinteUscita", u"Distinte di Uscita", 78},
    {u"Altro", u"btnStampePadroncini", u"Padroncini", 81},
    {u"Spedizioni", u"btnStampeSpedizioniGenerale", u"Generale", 6},
    {u"Spedizioni", u"btnStampeSpedizioniTotali", u"X Totali", 2},
    {u"Spedizioni", u"btnStampeSpedizioniPagamenti", u"Pagamenti", 17},
    {u"Spedizioni", u"btnStampeSpedizioniGiacenze", u"X Giacenze", 7},
    {u"Ordini di Ritiro", u"btnStampeOrdiniRitiroGenerale", u"Generale", 19},
    {u"Ordini di Ritiro", u"btnStampeOrdiniRitiroGiacenze", u"X Giacenze", 22},
    {u"Ordini di Ritiro", u"btnStampeOrdiniRitiroPagamenti", u"Pagamenti", 23},
    {u"Ordini di Ritiro", u"btnStampeOrdiniRitiroTotali", u"X Totali", 18},
};

}  // namespace

// Hooks into the tab bar's scroll arrows, which are its direct QToolButton children. Only arrows
// that exist at the time of the call are connected, and a second call would connect them twice.
void TForm1::keepCurrentTabInView() {
  QTabBar* bar = pgcBarra->tabBar();
  // The bar's own arrows scroll it first; then, when the current tab left
  // the view, the whole tab nearest to it becomes current.
  const auto follow = [bar] {
    const int current = bar->currentIndex();
    // A tab counts as in view only when its whole rectangle is inside the bar, so one cut off at
    // the edge is already left. The index is -1 when the bar has no tabs.
    if (current < 0 || bar->rect().contains(bar->tabRect(current))) return;
    int nearest = -1;
    // Distance is counted in tab positions, not pixels: with tab 1 current and tabs 3 to 6 whole
    // in view, tab 3 is chosen.
    for (int i = 0; i < bar->count(); ++i)
      if (bar->rect().contains(bar->tabRect(i)) && (nearest < 0 || qAbs(i - current) < qAbs(nearest - current)))
        nearest = i;
    // When no tab fits whole in the bar, nearest is still -1 and the current page stays. Otherwise
    // the page changes as if the user had picked that tab.
    if (nearest >= 0) bar->setCurrentIndex(nearest);
  };
  // The bar connected its own scrolling to these arrows when it was constructed, and Qt runs slots
  // in the order of connection. The check therefore sees the positions after the scroll.
  for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    QObject::connect(arrow, &QToolButton::clicked, bar, follow);
}

// Twenty buttons in seven columns: two full rows and one of six. The handlers capture the form,
// here and in the other build functions, so the form must outlive its buttons.
void TForm1::buildArchivio(forms::Builder page) {
  ButtonGrid g(page, kArchivio, 7);
  g.add(u"btnBanche"_s, u"Banche"_s, opens(u"l'elenco delle banche"_s),
        [this] { btnBancheClick(); });
  g.add(u"btnVetture"_s, u"Vetture"_s, opens(u"l'elenco delle vetture"_s),
        [this] { btnVettureClick(); });
  g.add(u"btnArchivioTipologie"_s, u"Tipologie"_s, opens(u"le tipologie"_s),
        [this] { btnArchivioTipologieClick(); });
  g.add(u"btnContabilitaConti"_s, u"Contabilità"_s,
        opens(u"il piano dei conti"_s), [this] { btnContabilitaContiClick(); });
  g.add(u"btnMarche"_s, u"Marche"_s, opens(u"le marche dei veicoli"_s),
        [this] { btnMarcheClick(); });
  g.add(u"btnComuni"_s, u"Comuni"_s, opens(u"l'elenco dei comuni"_s),
        [this] { btnComuniClick(); });
  g.add(u"btnPersonale"_s, u"Personale"_s, opens(u"l'elenco del personale"_s),
        [this] { btnPersonaleClick(); });
  g.add(u"btnClienti"_s, u"Clienti"_s, opens(u"l'elenco dei clienti"_s),
        [this] { btnClientiClick(); });
  g.add(u"btnFornitori"_s, u"Fornitori"_s, opens(u"l'elenco dei fornitori"_s),
        [this] { btnFornitoriClick(); });
  // The icon comes from "modalit"; the table's "pagamenti" does not match the singular
  // "Pagamento".
  g.add(u"btnModalitaPagamento"_s, u"Modalità Pagamento"_s,
        opens(u"le modalità di pagamento"_s), [this] { btnModalitaPagamentoClick(); });
  g.add(u"btnIva"_s, u"Iva"_s, opens(u"le aliquote IVA"_s),
        [this] { btnIvaClick(); });
  g.add(u"btnColori"_s, u"Colori"_s, opens(u"l'elenco dei colori"_s),
        [this] { btnColoriClick(); });
  g.add(u"btnProvince"_s, u"Province"_s, opens(u"l'elenco delle province"_s),
        [this] { btnProvinceClick(); });
  g.add(u"btnCarburanti"_s, u"Carburanti"_s, opens(u"i tipi di carburante"_s),
        [this] { btnCarburantiClick(); });
  g.add(u"btnUnitaMisura"_s, u"U. Misura"_s, opens(u"le unità di misura"_s),
        [this] { btnUnitaMisuraClick(); });
  g.add(u"btnRifornimenti"_s, u"Rifornimenti"_s,
        opens(u"i punti di rifornimento"_s), [this] { btnRifornimentiClick(); });
  g.add(u"btnCisterne"_s, u"Cisterne"_s, opens(u"l'elenco delle cisterne"_s),
        [this] { btnCisterneClick(); });
  g.add(u"btnArchivioAvvisi"_s, u"Avvisi"_s, opens(u"i modelli di avviso"_s),
        [this] { btnArchivioAvvisiClick(); });
  g.add(u"btnPadroncini"_s, u"Padroncini"_s, opens(u"l'elenco dei padroncini"_s),
        [this] { btnPadronciniClick(); });
  g.add(u"btnZone"_s, u"Zone"_s, opens(u"le zone di consegna"_s),
        [this] { btnZoneClick(); });
  page.stretch();
}

// Ten buttons in five columns fill two rows exactly; one more would start a third.
void TForm1::buildAttivita(forms::Builder page) {
  ButtonGrid g(page, kAttivita, 5);
  g.add(u"btnAttivitaDistinteUscita"_s, u"Distinte di Uscita"_s,
        opens(u"le distinte di uscita"_s), [this] { btnAttivitaDistinteUscitaClick(); });
  g.add(u"btnAttivitaPrimaNota"_s, u"Prima Nota"_s,
        opens(u"la prima nota dell'anno in corso"_s), [this] { btnAttivitaPrimaNotaClick(); });
  g.add(u"btnAttivitaOpzioni"_s, u"Opzioni"_s, opens(u"le opzioni del programma"_s),
        [this] { btnAttivitaOpzioniClick(); });
  g.add(u"btnAttivitaClienti"_s, u"Clienti"_s, opens(u"l'elenco dei clienti"_s),
        [this] { btnAttivitaClientiClick(); });
  g.add(u"btnAttivitaRicercheVeloci"_s, u"Ricerche Veloci"_s,
        opens(u"la ricerca veloce delle spedizioni"_s), [this] { btnAttivitaRicercheVelociClick(); });
  g.add(u"btnAttivitaCalendario"_s, u"Calendario"_s, opens(u"il calendario"_s),
        [this] { btnAttivitaCalendarioClick(); });
  g.add(u"btnAttivitaChiusuraIva"_s, u"Chiusura Iva"_s,
        opens(u"le liquidazioni IVA"_s), [this] { btnAttivitaChiusuraIvaClick(); });
  // Found under "elettronica" before "fattur" is tried, so it does not get the icon of the plain
  // invoices.
  g.add(u"btnFatturaElettronica"_s, u"Fattura Elettronica Estesa"_s,
        u"Avvia il programma della fattura elettronica estesa"_s, [this] { btnFatturaElettronicaClick(); });
  g.add(u"btnEsportazioni"_s, u"Esportazioni"_s,
        u"Avvia il programma delle esportazioni"_s, [this] { btnEsportazioniClick(); });
  g.add(u"btnAttivitaAvvisiClienti"_s, u"Avvisi Clienti"_s,
        opens(u"gli avvisi ai clienti"_s), [this] { btnAttivitaAvvisiClientiClick(); });
  page.stretch();
}

// The grid sits in a group box without a title, where the suppliers' page puts its grid straight
// on the page. With the default six columns the four buttons share one row.
void TForm1::buildDocClienti(forms::Builder page) {
  ButtonGrid g(page.group("GroupBox4", QString()), kDocClienti);
  g.add(u"btnBuoni"_s, u"Buoni"_s, opens(u"l'elenco dei buoni"_s),
        [this] { btnBuoniClick(); });
  g.add(u"btnFattureClienti"_s, u"Fatture"_s, opens(u"le fatture ai clienti"_s),
        [this] { btnFattureClientiClick(); });
  g.add(u"btnNoteCreditoClienti"_s, u"Note Credito"_s,
        opens(u"le note di credito ai clienti"_s), [this] { btnNoteCreditoClientiClick(); });
  g.add(u"btnPreventivi"_s, u"Preventivi"_s, opens(u"l'elenco dei preventivi"_s),
        [this] { btnPreventiviClick(); });
  page.stretch();
}

// Some captions are the same as on the customers' page; the object names and hints keep the two
// sets apart.
void TForm1::buildDocFornitori(forms::Builder page) {
  ButtonGrid g(page, kDocFornitori);
  g.add(u"btnNoteCreditoFornitori"_s, u"Note Credito"_s,
        opens(u"le note di credito dei fornitori"_s), [this] { btnNoteCreditoFornitoriClick(); });
  g.add(u"btnFattureFornitori"_s, u"Fatture"_s,
        opens(u"le fatture dei fornitori"_s), [this] { btnFattureFornitoriClick(); });
  g.add(u"btnImportaXml"_s, u"Importa fattura elettronica xml"_s,
        u"importa documento da un file XML"_s, [this] { btnImportaXmlClick(); });
  page.stretch();
}

// Builds the page from kPrintButtons in one pass: a change of group opens a new box, and for some
// groups a new column first. Each row then becomes a button that either prints its report or opens
// a menu.
void TForm1::buildStampe(forms::Builder page) {
  // Keyed by the button's object name. The lookup below uses at(), so a row with report 0 and no
  // entry here throws std::out_of_range while the page is being built.
  const std::map<QString, std::function<void()>> menus = {
      {u"btnStampePersonale"_s, [this] { btnStampePersonaleClick(); }},
      {u"btnStampeScadenziario"_s, [this] { btnStampeScadenziarioClick(); }},
      {u"btnStampeContabilita"_s, [this] { btnStampeContabilitaClick(); }},
      {u"btnStampePrimaNota"_s, [this] { btnStampePrimaNotaClick(); }},
  };
  // Three columns: the documents, "Altro", the shipments and pick-up orders.
  QString group;
  // Both are replaced as the loop moves on to the next box or column. The widgets made through
  // them belong to their Qt parents and stay.
  std::unique_ptr<ButtonGrid> grid;
  std::unique_ptr<forms::Builder> column;
  // Numbers the boxes in table order, GroupBox5 to GroupBox9 for the five groups. A column's panel
  // takes the number of its first box, which gives Panel5, Panel7 and Panel8.
  int box = 5;
  auto columns = page.row();
  for (const PrintButton& b : kPrintButtons) {
    const QString name = QString::fromUtf16(b.name);
    const QString caption = QString::fromUtf16(b.caption);
    // group starts empty, so the very first row already opens a box and a column, and grid and
    // column are set before they are used.
    if (group != QString::fromUtf16(b.group)) {
      group = QString::fromUtf16(b.group);
      // These two groups go beneath the box before them. Neither may come first in the table,
      // because column would still be null.
      const bool sameColumn = group == u"Documenti Fornitori"_s || group == u"Ordini di Ritiro"_s;
      if (!sameColumn) {
        // Null only before the first column; after that, the column being left is closed here.
        if (column) column->stretch();
        auto* holder = new QWidget(columns.parentWidget());
        columns.place(holder, u"Panel"_s + QString::number(box));
        column = std::make_unique<forms::Builder>(holder);
        column->layout()->setContentsMargins(0, 0, 0, 0);
      }
      // "Altro" has fourteen buttons and the other groups nine at most. Three in a row bring it to
      // five rows, as many as "Doc. Clienti" has with two.
      const int perRow = group == u"Altro"_s ? 3 : 2;
      // The number goes up only here, after the panel has used it, so a group that shares a column
      // still gets a box number of its own.
      grid = std::make_unique<ButtonGrid>(column->group(u"GroupBox"_s + QString::number(box++), group),
                                          kStampe, perRow);
    }
    if (b.report == 0) {
      grid->add(name, caption, opens(u"il menu di stampa: "_s + caption), menus.at(name));
    } else {
      // Copied so that the handler holds the plain number and nothing of the loop.
      const int report = b.report;
      // The hint names the group as well, since captions repeat: "Stampa: Fatture (Doc. Clienti)"
      // against "Stampa: Fatture (Documenti Fornitori)".
      grid->add(name, caption, u"Stampa: "_s + caption + u" ("_s + group + u')',
                [this, report] { PrintReport(report); });
    }
  }
  // The loop closes a column only when the next one begins, so the last is closed here.
  if (column) column->stretch();
  columns.stretch();
  page.stretch();
}

// Puts the two dates of the period above three titled boxes. The boxes are kept in the form's own
// fields, maskDa and maskA, so the click handlers can reach them after this function has returned.
void TForm1::buildStorico(forms::Builder page) {
  auto range = page.row();
  maskDa = range.dateEdit("maskDa", "Dalla data");
  maskA = range.dateEdit("maskA", "Alla data");
  maskDa->setMaxLength(10);
  maskA->setMaxLength(10);
  range.stretch();
  // editingFinished comes on Enter or when the box loses the focus, not at each key. Only the
  // start date has a handler connected here.
  forms::on(maskDa, &QLineEdit::editingFinished, this, [this] { maskDaExit(); });
  // Each box has a grid and a count of its own, so its buttons start at the top left. With six
  // columns, each of the three boxes needs a single row.
  ButtonGrid clienti(page.group("GroupBox1", "Clienti"), kStorico);
  clienti.add(u"btnStoricoNoteCreditoClienti"_s, u"Note Credito"_s,
              opens(u"le note di credito del periodo"_s), [this] { btnStoricoNoteCreditoClientiClick(); });
  clienti.add(u"btnStoricoFattureClienti"_s, u"Fatture"_s,
              opens(u"le fatture del periodo"_s), [this] { btnStoricoFattureClientiClick(); });
  clienti.add(u"btnStoricoBuoni"_s, u"Buoni"_s, opens(u"i buoni del periodo"_s),
              [this] { btnStoricoBuoniClick(); });
  clienti.add(u"btnStoricoPreventiviClienti"_s, u"Preventivi"_s,
              opens(u"i preventivi del periodo"_s), [this] { btnStoricoPreventiviClientiClick(); });
  clienti.add(u"btnStoricoClienti"_s, u"Clienti"_s,
              opens(u"i clienti sul periodo"_s), [this] { btnStoricoClientiClick(); });
  ButtonGrid fornitori(page.group("GroupBox2", "Fornitori"), kStorico);
  fornitori.add(u"btnStoricoFattureFornitori"_s, u"Fatture"_s,
                opens(u"le fatture dei fornitori del periodo"_s),
                [this] { btnStoricoFattureFornitoriClick(); });
  fornitori.add(u"btnStoricoNoteCreditoFornitori"_s, u"Note Credito"_s,
                opens(u"le note di credito dei fornitori del periodo"_s),
                [this] { btnStoricoNoteCreditoFornitoriClick(); });
  ButtonGrid altro(page.group("GroupBox3", "Altro"), kStorico);
  altro.add(u"btnStoricoPrimaNota"_s, u"Prima Nota"_s,
            opens(u"la prima nota del periodo"_s), [this] { btnStoricoPrimaNotaClick(); });
  altro.add(u"btnStoricoDistinteUscita"_s, u"Distinte di Uscita"_s,
            opens(u"le distinte di uscita del periodo"_s), [this] { btnStoricoDistinteUscitaClick(); });
  altro.add(u"btnStoricoRicercheVeloci"_s, u"Ricerche Veloci"_s,
            opens(u"la ricerca veloce sul periodo"_s),
            [this] { btnStoricoRicercheVelociClick(); });
  altro.add(u"btnStoricoCalendario"_s, u"Calendario"_s,
            opens(u"il calendario del periodo"_s), [this] { btnStoricoCalendarioClick(); });
  page.stretch();
}

// Both boxes hold the captions "Fornitori" and "Clienti", with the same icons. The user tells them
// apart by the box title and the hint, the code by the object name.
void TForm1::buildScadenziario(forms::Builder page) {
  ButtonGrid scadenze(page.group("GroupBox15", "Scadenze"), kScadenziario);
  scadenze.add(u"btnScadenziarioScadenzeFornitori"_s, u"Fornitori"_s,
               opens(u"le scadenze dei fornitori"_s), [this] { btnScadenziarioScadenzeFornitoriClick(); });
  scadenze.add(u"btnScadenziarioScadenzeClienti"_s, u"Clienti"_s,
               opens(u"le scadenze dei clienti"_s), [this] { btnScadenziarioScadenzeClientiClick(); });
  ButtonGrid pagamenti(page.group("GroupBox16", "Pagamenti"), kScadenziario);
  pagamenti.add(u"btnScadenziarioPagamentiClienti"_s, u"Clienti"_s,
                opens(u"i pagamenti dei clienti"_s), [this] { btnScadenziarioPagamentiClientiClick(); });
  pagamenti.add(u"btnScadenziarioPagamentiFornitori"_s, u"Fornitori"_s,
                opens(u"i pagamenti dei fornitori"_s), [this] { btnScadenziarioPagamentiFornitoriClick(); });
  page.stretch();
}

// Six buttons fill the one row of six columns. Long captions such as the one for the rejection
// codes widen their own column, since the minimum width follows the caption.
void TForm1::buildUtility(forms::Builder page) {
  ButtonGrid g(page, kUtility);
  g.add(u"btnUtilityRealizzazione"_s, u"Realizzazione"_s,
        u"Informazioni sul programma"_s, [this] { btnUtilityRealizzazioneClick(); });
  g.add(u"btnAttivitaImportazioni"_s, u"Importazioni"_s,
        opens(u"l'importazione dei tracciati"_s), [this] { btnAttivitaImportazioniClick(); });
  g.add(u"btnAttivitaEsportazioni"_s, u"Esportazioni esiti"_s,
        opens(u"l'esportazione degli esiti"_s), [this] { btnAttivitaEsportazioniClick(); });
  g.add(u"btnAttivitaEsportazioniData"_s, u"Esportazioni esiti x data"_s,
        opens(u"l'esportazione degli esiti per data"_s), [this] { btnAttivitaEsportazioniDataClick(); });
  g.add(u"btnErroriFatturaElettronica"_s, u"Errori di scarto Fattura Elettronica"_s,
        opens(u"i codici di scarto della fattura elettronica"_s),
        [this] { btnErroriFatturaElettronicaClick(); });
  // The caption holds no word of the icon table and this grid has no icon of its own, so the icon
  // name is empty and the initials are the single letter R.
  g.add(u"btnRondavo"_s, u"Rondavo"_s,
        u"Avvia il programma di pubblicazione delle spedizioni"_s, [this] { btnRondavoClick(); });
  page.stretch();
}

// Makes a box for each run of videos with the same group, so videos of one group must be adjacent
// in the list or the group gets a second box. The boxes are stacked on the page itself, without
// the columns of the print page.
void TForm1::buildVideo(forms::Builder page) {
  QString group;
  std::unique_ptr<ButtonGrid> grid;
  // Carries on after GroupBox9, the last of the print page. GroupBox15 and GroupBox16 belong to
  // buildScadenziario, which leaves 10 to 14 for five groups here.
  int box = 10;
  for (const HelpVideo& v : HelpVideos()) {
    // grid is null until the group first changes from the empty string, so the first video must
    // have a group name.
    if (v.group != group) {
      group = v.group;
      // The play icon is only the fallback: a video whose caption contains a word of the icon
      // table, such as "clienti", gets that word's icon.
      grid = std::make_unique<ButtonGrid>(page.group(u"GroupBox"_s + QString::number(box++), group),
                                          kVideo, 6, u"media-playback-start"_s);
    }
    // Copied for the handler, which runs on a click, long after the loop's reference to the video
    // is gone.
    const QString file = v.fileName;
    grid->add(v.button, v.caption, u"Guarda il video: "_s + v.caption, [file] { PlayHelpVideo(file); });
  }
  page.stretch();
}

}  // namespace shell
