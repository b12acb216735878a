// The pages of the main window's launcher: each button with its caption,
// icon and hint, joined to its handler.
#include "shell/HelpVideos.h"
#include "shell/masterdata/Launcher.h"
#include "shell/MainWindow.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <utility>

namespace shell {

namespace {

// One or two letters for a caption's icon: the initials of its first two
// words that are not articles or prepositions.
QString initials(const QString& caption) {
  static const QStringList skipped = {QStringLiteral("di"), QStringLiteral("da"), QStringLiteral("x"),
                                      QStringLiteral("e"), QStringLiteral("del"), QStringLiteral("della")};
  QString out;
  for (const QString& word : caption.split(QRegularExpression(QStringLiteral("[\\s.]+")), Qt::SkipEmptyParts)) {
    if (skipped.contains(word.toLower())) continue;
    out += word.at(0).toUpper();
    if (out.size() == 2) break;
  }
  return out;
}

// The freedesktop icon of a launcher button by what its caption names, the
// first word of the table found in it; "" when none.
QString themeIconName(const QString& caption) {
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
  const QString text = caption.toLower();
  for (const auto& [word, icon] : kByWord)
    if (text.contains(QString::fromUtf16(word))) return QString::fromUtf16(icon);
  return {};
}

// The button's picture: the icon theme's for what the caption names (or the
// grid's own icon), a coloured tile with its initials when the theme has none.
QIcon launcherButtonIcon(const QString& caption, const QString& gridIcon, const QColor& colour) {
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
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);
    host.layout()->addLayout(grid_);
    grid_->setColumnStretch(columns_, 1);
  }

  QToolButton* add(const QString& name, const QString& caption, const QString& hint,
                   std::function<void()> handler) {
    auto* b = new QToolButton(parent_);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(launcherButtonIcon(caption, gridIcon_, colour_));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Wide enough for the whole caption.
    b->setFixedHeight(78);
    b->setMinimumWidth(std::max(132, b->fontMetrics().horizontalAdvance(caption) + 24));
    // The buttons of a column as wide as its widest.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid_->addWidget(b, count_ / columns_, count_ % columns_);
    ++count_;
    forms::on(b, &QToolButton::clicked, parent_, std::move(handler));
    return b;
  }

 private:
  QWidget* parent_;
  QGridLayout* grid_;
  QColor colour_;
  int columns_;
  QString gridIcon_;
  int count_ = 0;
};

const QColor kArchivio(0x2e, 0x6d, 0xb4);
const QColor kAttivita(0x3a, 0x8f, 0x3a);
const QColor kDocClienti(0xd9, 0x7a, 0x1c);
const QColor kDocFornitori(0x8a, 0x5a, 0x2e);
const QColor kStampe(0x7b, 0x3f, 0x9e);
const QColor kStorico(0x5f, 0x6b, 0x78);
const QColor kScadenziario(0xb8, 0x32, 0x32);
const QColor kUtility(0x1f, 0x8a, 0x8a);
const QColor kVideo(0x33, 0x33, 0x33);

QString opens(const QString& what) { return QStringLiteral("Apre ") + what; }

// The buttons of the tab "Stampe" that print a list at once.
struct PrintButton {
  const char16_t* group;
  const char16_t* name;
  const char16_t* caption;
  int report;
};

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

void TForm1::buildArchivio(forms::Builder page) {
  ButtonGrid g(page, kArchivio, 7);
  g.add(QStringLiteral("btnBanche"), QStringLiteral("Banche"), opens(QStringLiteral("l'elenco delle banche")),
        [this] { btnBancheClick(); });
  g.add(QStringLiteral("btnVetture"), QStringLiteral("Vetture"), opens(QStringLiteral("l'elenco delle vetture")),
        [this] { btnVettureClick(); });
  g.add(QStringLiteral("btnArchivioTipologie"), QStringLiteral("Tipologie"), opens(QStringLiteral("le tipologie")),
        [this] { btnArchivioTipologieClick(); });
  g.add(QStringLiteral("btnContabilitaConti"), QStringLiteral("Contabilità"),
        opens(QStringLiteral("il piano dei conti")), [this] { btnContabilitaContiClick(); });
  g.add(QStringLiteral("btnMarche"), QStringLiteral("Marche"), opens(QStringLiteral("le marche dei veicoli")),
        [this] { btnMarcheClick(); });
  g.add(QStringLiteral("btnComuni"), QStringLiteral("Comuni"), opens(QStringLiteral("l'elenco dei comuni")),
        [this] { btnComuniClick(); });
  g.add(QStringLiteral("btnPersonale"), QStringLiteral("Personale"), opens(QStringLiteral("l'elenco del personale")),
        [this] { btnPersonaleClick(); });
  g.add(QStringLiteral("btnClienti"), QStringLiteral("Clienti"), opens(QStringLiteral("l'elenco dei clienti")),
        [this] { btnClientiClick(); });
  g.add(QStringLiteral("btnFornitori"), QStringLiteral("Fornitori"), opens(QStringLiteral("l'elenco dei fornitori")),
        [this] { btnFornitoriClick(); });
  g.add(QStringLiteral("btnModalitaPagamento"), QStringLiteral("Modalità Pagamento"),
        opens(QStringLiteral("le modalità di pagamento")), [this] { btnModalitaPagamentoClick(); });
  g.add(QStringLiteral("btnIva"), QStringLiteral("Iva"), opens(QStringLiteral("le aliquote IVA")),
        [this] { btnIvaClick(); });
  g.add(QStringLiteral("btnColori"), QStringLiteral("Colori"), opens(QStringLiteral("l'elenco dei colori")),
        [this] { btnColoriClick(); });
  g.add(QStringLiteral("btnProvince"), QStringLiteral("Province"), opens(QStringLiteral("l'elenco delle province")),
        [this] { btnProvinceClick(); });
  g.add(QStringLiteral("btnCarburanti"), QStringLiteral("Carburanti"), opens(QStringLiteral("i tipi di carburante")),
        [this] { btnCarburantiClick(); });
  g.add(QStringLiteral("btnUnitaMisura"), QStringLiteral("U. Misura"), opens(QStringLiteral("le unità di misura")),
        [this] { btnUnitaMisuraClick(); });
  g.add(QStringLiteral("btnRifornimenti"), QStringLiteral("Rifornimenti"),
        opens(QStringLiteral("i punti di rifornimento")), [this] { btnRifornimentiClick(); });
  g.add(QStringLiteral("btnCisterne"), QStringLiteral("Cisterne"), opens(QStringLiteral("l'elenco delle cisterne")),
        [this] { btnCisterneClick(); });
  g.add(QStringLiteral("btnArchivioAvvisi"), QStringLiteral("Avvisi"), opens(QStringLiteral("i modelli di avviso")),
        [this] { btnArchivioAvvisiClick(); });
  g.add(QStringLiteral("btnPadroncini"), QStringLiteral("Padroncini"), opens(QStringLiteral("l'elenco dei padroncini")),
        [this] { btnPadronciniClick(); });
  g.add(QStringLiteral("btnZone"), QStringLiteral("Zone"), opens(QStringLiteral("le zone di consegna")),
        [this] { btnZoneClick(); });
  page.stretch();
}

void TForm1::buildAttivita(forms::Builder page) {
  ButtonGrid g(page, kAttivita, 5);
  g.add(QStringLiteral("btnAttivitaDistinteUscita"), QStringLiteral("Distinte di Uscita"),
        opens(QStringLiteral("le distinte di uscita")), [this] { btnAttivitaDistinteUscitaClick(); });
  g.add(QStringLiteral("btnAttivitaPrimaNota"), QStringLiteral("Prima Nota"),
        opens(QStringLiteral("la prima nota dell'anno in corso")), [this] { btnAttivitaPrimaNotaClick(); });
  g.add(QStringLiteral("btnAttivitaOpzioni"), QStringLiteral("Opzioni"), opens(QStringLiteral("le opzioni del programma")),
        [this] { btnAttivitaOpzioniClick(); });
  g.add(QStringLiteral("btnAttivitaClienti"), QStringLiteral("Clienti"), opens(QStringLiteral("l'elenco dei clienti")),
        [this] { btnAttivitaClientiClick(); });
  g.add(QStringLiteral("btnAttivitaRicercheVeloci"), QStringLiteral("Ricerche Veloci"),
        opens(QStringLiteral("la ricerca veloce delle spedizioni")), [this] { btnAttivitaRicercheVelociClick(); });
  g.add(QStringLiteral("btnAttivitaCalendario"), QStringLiteral("Calendario"), opens(QStringLiteral("il calendario")),
        [this] { btnAttivitaCalendarioClick(); });
  g.add(QStringLiteral("btnAttivitaChiusuraIva"), QStringLiteral("Chiusura Iva"),
        opens(QStringLiteral("le liquidazioni IVA")), [this] { btnAttivitaChiusuraIvaClick(); });
  g.add(QStringLiteral("btnFatturaElettronica"), QStringLiteral("Fattura Elettronica Estesa"),
        QStringLiteral("Avvia il programma della fattura elettronica estesa"), [this] { btnFatturaElettronicaClick(); });
  g.add(QStringLiteral("btnEsportazioni"), QStringLiteral("Esportazioni"),
        QStringLiteral("Avvia il programma delle esportazioni"), [this] { btnEsportazioniClick(); });
  g.add(QStringLiteral("btnAttivitaAvvisiClienti"), QStringLiteral("Avvisi Clienti"),
        opens(QStringLiteral("gli avvisi ai clienti")), [this] { btnAttivitaAvvisiClientiClick(); });
  page.stretch();
}

void TForm1::buildDocClienti(forms::Builder page) {
  ButtonGrid g(page.group(QStringLiteral("GroupBox4"), QString()), kDocClienti);
  g.add(QStringLiteral("btnBuoni"), QStringLiteral("Buoni"), opens(QStringLiteral("l'elenco dei buoni")),
        [this] { btnBuoniClick(); });
  g.add(QStringLiteral("btnFattureClienti"), QStringLiteral("Fatture"), opens(QStringLiteral("le fatture ai clienti")),
        [this] { btnFattureClientiClick(); });
  g.add(QStringLiteral("btnNoteCreditoClienti"), QStringLiteral("Note Credito"),
        opens(QStringLiteral("le note di credito ai clienti")), [this] { btnNoteCreditoClientiClick(); });
  g.add(QStringLiteral("btnPreventivi"), QStringLiteral("Preventivi"), opens(QStringLiteral("l'elenco dei preventivi")),
        [this] { btnPreventiviClick(); });
  page.stretch();
}

void TForm1::buildDocFornitori(forms::Builder page) {
  ButtonGrid g(page, kDocFornitori);
  g.add(QStringLiteral("btnNoteCreditoFornitori"), QStringLiteral("Note Credito"),
        opens(QStringLiteral("le note di credito dei fornitori")), [this] { btnNoteCreditoFornitoriClick(); });
  g.add(QStringLiteral("btnFattureFornitori"), QStringLiteral("Fatture"),
        opens(QStringLiteral("le fatture dei fornitori")), [this] { btnFattureFornitoriClick(); });
  g.add(QStringLiteral("btnImportaXml"), QStringLiteral("Importa fattura elettronica xml"),
        QStringLiteral("importa documento da un file XML"), [this] { btnImportaXmlClick(); });
  page.stretch();
}

void TForm1::buildStampe(forms::Builder page) {
  const std::map<QString, std::function<void()>> menus = {
      {QStringLiteral("btnStampePersonale"), [this] { btnStampePersonaleClick(); }},
      {QStringLiteral("btnStampeScadenziario"), [this] { btnStampeScadenziarioClick(); }},
      {QStringLiteral("btnStampeContabilita"), [this] { btnStampeContabilitaClick(); }},
      {QStringLiteral("btnStampePrimaNota"), [this] { btnStampePrimaNotaClick(); }},
  };
  // Three columns: the documents, "Altro", the shipments and pick-up orders.
  QString group;
  std::unique_ptr<ButtonGrid> grid;
  std::unique_ptr<forms::Builder> column;
  int box = 5;
  auto columns = page.row();
  for (const PrintButton& b : kPrintButtons) {
    const QString name = QString::fromUtf16(b.name);
    const QString caption = QString::fromUtf16(b.caption);
    if (group != QString::fromUtf16(b.group)) {
      group = QString::fromUtf16(b.group);
      const bool sameColumn = group == QStringLiteral("Documenti Fornitori") || group == QStringLiteral("Ordini di Ritiro");
      if (!sameColumn) {
        if (column) column->stretch();
        auto* holder = new QWidget(columns.parentWidget());
        columns.place(holder, QStringLiteral("Panel") + QString::number(box));
        column = std::make_unique<forms::Builder>(holder);
        column->layout()->setContentsMargins(0, 0, 0, 0);
      }
      const int perRow = group == QStringLiteral("Altro") ? 3 : 2;
      grid = std::make_unique<ButtonGrid>(column->group(QStringLiteral("GroupBox") + QString::number(box++), group),
                                          kStampe, perRow);
    }
    if (b.report == 0) {
      grid->add(name, caption, opens(QStringLiteral("il menu di stampa: ") + caption), menus.at(name));
    } else {
      const int report = b.report;
      grid->add(name, caption, QStringLiteral("Stampa: ") + caption + QStringLiteral(" (") + group + u')',
                [this, report] { PrintReport(report); });
    }
  }
  if (column) column->stretch();
  columns.stretch();
  page.stretch();
}

void TForm1::buildStorico(forms::Builder page) {
  auto range = page.row();
  maskDa = range.dateEdit(QStringLiteral("maskDa"), QStringLiteral("Dalla data"));
  maskA = range.dateEdit(QStringLiteral("maskA"), QStringLiteral("Alla data"));
  maskDa->setMaxLength(10);
  maskA->setMaxLength(10);
  range.stretch();
  const auto historic = [](const QString& form) { return [form] { OpenWindow(form, ShowMode::Modal); }; };
  ButtonGrid clienti(page.group(QStringLiteral("GroupBox1"), QStringLiteral("Clienti")), kStorico);
  clienti.add(QStringLiteral("btnStoricoNoteCreditoClienti"), QStringLiteral("Note Credito"),
              opens(QStringLiteral("le note di credito del periodo")), historic(QStringLiteral("frmGrigliaNoteCredito")));
  clienti.add(QStringLiteral("btnStoricoFattureClienti"), QStringLiteral("Fatture"),
              opens(QStringLiteral("le fatture del periodo")), historic(QStringLiteral("frmGrigliaFatture")));
  clienti.add(QStringLiteral("btnStoricoBuoni"), QStringLiteral("Buoni"), opens(QStringLiteral("i buoni del periodo")),
              historic(QStringLiteral("frmGrigliaBuoni")));
  clienti.add(QStringLiteral("btnStoricoPreventiviClienti"), QStringLiteral("Preventivi"),
              opens(QStringLiteral("i preventivi del periodo")), historic(QStringLiteral("frmGrigliaPreventivi")));
  clienti.add(QStringLiteral("btnStoricoClienti"), QStringLiteral("Clienti"),
              opens(QStringLiteral("i clienti sul periodo")), historic(QStringLiteral("frmClienti")));
  ButtonGrid fornitori(page.group(QStringLiteral("GroupBox2"), QStringLiteral("Fornitori")), kStorico);
  fornitori.add(QStringLiteral("btnStoricoFattureFornitori"), QStringLiteral("Fatture"),
                opens(QStringLiteral("le fatture dei fornitori del periodo")),
                historic(QStringLiteral("frmGrigliaCarico")));
  fornitori.add(QStringLiteral("btnStoricoNoteCreditoFornitori"), QStringLiteral("Note Credito"),
                opens(QStringLiteral("le note di credito dei fornitori del periodo")),
                historic(QStringLiteral("frmGrigliaNoteCreditoFornitori")));
  ButtonGrid altro(page.group(QStringLiteral("GroupBox3"), QStringLiteral("Altro")), kStorico);
  altro.add(QStringLiteral("btnStoricoPrimaNota"), QStringLiteral("Prima Nota"),
            opens(QStringLiteral("la prima nota del periodo")), historic(QStringLiteral("Form5")));
  altro.add(QStringLiteral("btnStoricoDistinteUscita"), QStringLiteral("Distinte di Uscita"),
            opens(QStringLiteral("le distinte di uscita del periodo")),
            historic(QStringLiteral("frmGrigliaDistinteUscita")));
  altro.add(QStringLiteral("btnStoricoRicercheVeloci"), QStringLiteral("Ricerche Veloci"),
            opens(QStringLiteral("la ricerca veloce sul periodo")),
            historic(QStringLiteral("frmGrigliaRicercheVeloci")));
  altro.add(QStringLiteral("btnStoricoCalendario"), QStringLiteral("Calendario"),
            opens(QStringLiteral("il calendario del periodo")), historic(QStringLiteral("frmGrigliaCalendario")));
  page.stretch();
}

void TForm1::buildScadenziario(forms::Builder page) {
  const auto schedule = [] { OpenWindow(QStringLiteral("frmScadenziario"), ShowMode::Modal); };
  ButtonGrid scadenze(page.group(QStringLiteral("GroupBox15"), QStringLiteral("Scadenze")), kScadenziario);
  scadenze.add(QStringLiteral("btnScadenziarioScadenzeFornitori"), QStringLiteral("Fornitori"),
               opens(QStringLiteral("le scadenze dei fornitori")), schedule);
  scadenze.add(QStringLiteral("btnScadenziarioScadenzeClienti"), QStringLiteral("Clienti"),
               opens(QStringLiteral("le scadenze dei clienti")), schedule);
  ButtonGrid pagamenti(page.group(QStringLiteral("GroupBox16"), QStringLiteral("Pagamenti")), kScadenziario);
  pagamenti.add(QStringLiteral("btnScadenziarioPagamentiClienti"), QStringLiteral("Clienti"),
                opens(QStringLiteral("i pagamenti dei clienti")), schedule);
  pagamenti.add(QStringLiteral("btnScadenziarioPagamentiFornitori"), QStringLiteral("Fornitori"),
                opens(QStringLiteral("i pagamenti dei fornitori")), schedule);
  page.stretch();
}

void TForm1::buildUtility(forms::Builder page) {
  ButtonGrid g(page, kUtility);
  g.add(QStringLiteral("btnUtilityRealizzazione"), QStringLiteral("Realizzazione"),
        QStringLiteral("Informazioni sul programma"), [this] { btnUtilityRealizzazioneClick(); });
  g.add(QStringLiteral("btnAttivitaImportazioni"), QStringLiteral("Importazioni"),
        opens(QStringLiteral("l'importazione dei tracciati")), [this] { btnAttivitaImportazioniClick(); });
  g.add(QStringLiteral("btnAttivitaEsportazioni"), QStringLiteral("Esportazioni esiti"),
        opens(QStringLiteral("l'esportazione degli esiti")), [this] { btnAttivitaEsportazioniClick(); });
  g.add(QStringLiteral("btnAttivitaEsportazioniData"), QStringLiteral("Esportazioni esiti x data"),
        opens(QStringLiteral("l'esportazione degli esiti per data")), [this] { btnAttivitaEsportazioniDataClick(); });
  g.add(QStringLiteral("btnErroriFatturaElettronica"), QStringLiteral("Errori di scarto Fattura Elettronica"),
        opens(QStringLiteral("i codici di scarto della fattura elettronica")),
        [this] { btnErroriFatturaElettronicaClick(); });
  g.add(QStringLiteral("btnRondavo"), QStringLiteral("Rondavo"),
        QStringLiteral("Avvia il programma di pubblicazione delle spedizioni"), [this] { btnRondavoClick(); });
  page.stretch();
}

void TForm1::buildVideo(forms::Builder page) {
  QString group;
  std::unique_ptr<ButtonGrid> grid;
  int box = 10;
  for (const HelpVideo& v : HelpVideos()) {
    if (v.group != group) {
      group = v.group;
      grid = std::make_unique<ButtonGrid>(page.group(QStringLiteral("GroupBox") + QString::number(box++), group),
                                          kVideo, 6, QStringLiteral("media-playback-start"));
    }
    const QString file = v.fileName;
    grid->add(v.button, v.caption, QStringLiteral("Guarda il video: ") + v.caption, [file] { PlayHelpVideo(file); });
  }
  page.stretch();
}

}  // namespace shell
