#include "platform/reports/ReportViewer.h"

#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Report.h"
#include "platform/reports/SavedDefaults.h"
#include "platform/reports/Spooler.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

QToolButton* tool(QWidget* parent, QLayout* layout, const QString& name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  layout->addWidget(b);
  return b;
}

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("ViewerToolBar"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(4, 2, 4, 2);
  print_ = tool(bar, h, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa il report"));
  h->addSpacing(12);
  first_ = tool(bar, h, QStringLiteral("btnPrimaPagina"), QStringLiteral("|<"), QStringLiteral("Prima pagina"));
  previous_ = tool(bar, h, QStringLiteral("btnPaginaPrecedente"), QStringLiteral("<"), QStringLiteral("Pagina precedente"));
  position_ = new QLabel(bar);
  position_->setObjectName(QStringLiteral("lblPagina"));
  position_->setMinimumWidth(110);
  position_->setAlignment(Qt::AlignCenter);
  h->addWidget(position_);
  next_ = tool(bar, h, QStringLiteral("btnPaginaSuccessiva"), QStringLiteral(">"), QStringLiteral("Pagina successiva"));
  last_ = tool(bar, h, QStringLiteral("btnUltimaPagina"), QStringLiteral(">|"), QStringLiteral("Ultima pagina"));
  h->addSpacing(12);
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
  for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1 %").arg(z), z);
  h->addWidget(zoomBox_);
  h->addStretch();
  v->addWidget(bar);

  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("ViewerPages"));
  area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  area_->setBackgroundRole(QPalette::Dark);
  sheet_ = new QLabel;
  sheet_->setObjectName(QStringLiteral("ViewerSheet"));
  area_->setWidget(sheet_);
  v->addWidget(area_, 1);

  connect(first_, &QToolButton::clicked, this, [this] { showFirstPage(); });
  connect(previous_, &QToolButton::clicked, this, [this] { showPreviousPage(); });
  connect(next_, &QToolButton::clicked, this, [this] { showNextPage(); });
  connect(last_, &QToolButton::clicked, this, [this] { showLastPage(); });
  forms::on(print_, &QToolButton::clicked, this, [this] { printReport(); });
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
  setZoom(100);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<Report> report) {
  report_ = std::move(report);
  document_ = Document();
  page_ = 0;
  refresh();
}

void ReportViewer::viewReport() {
  document_ = report_ ? report_->render() : Document();
  page_ = document_.pageCount() > 0 ? 1 : 0;
  refresh();
}

void ReportViewer::setZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 400);
  const int i = zoomBox_->findData(zoom_);
  if (i >= 0) zoomBox_->setCurrentIndex(i);
  refresh();
}

void ReportViewer::showPage(int page) {
  if (document_.pageCount() == 0) return;
  page_ = std::clamp(page, 1, document_.pageCount());
  refresh();
}

namespace {

const QString kPrintCaption = QStringLiteral("Stampa");

}  // namespace

bool ReportViewer::printerStillThere() {
  PrinterSelection selection = report_->printerSelection();
  // A report that went without a printer (none answered then) takes the
  // spooler's default now, never the toolkit's first printer by name.
  if (selection.outputFile.isEmpty() && selection.printerName.isEmpty()) {
    selection.printerName = defaultPrinter();
    report_->setPrinterSelection(selection);
  }
  if (!selection.outputFile.isEmpty() || selection.printerName.isEmpty()) return true;
  const PrinterCheck check = checkPrinter(selection.printerName);
  switch (check.presence) {
    case PrinterPresence::Present:
      return true;
    case PrinterPresence::ServerSilent:
      forms::showMessage(check.message + QStringLiteral(" La stampa non parte: l'anteprima resta aperta per riprovare."),
                         kPrintCaption);
      return false;
    case PrinterPresence::Gone:
      break;
  }
  // Another printer is offered only once the user knows his is gone; its
  // own options went with it. The spooler's default that still stands comes
  // first, else the printer last chosen here; never the toolkit's first
  // printer by name.
  QString fallback = existingDefaultPrinter(selection.printerName);
  QString offer = QStringLiteral(" La stampa è proposta sulla stampante predefinita %1: scegli dove stampare.");
  if (fallback.isEmpty() && !lastChosen_.isEmpty() && lastChosen_ != selection.printerName &&
      checkPrinter(lastChosen_).presence == PrinterPresence::Present) {
    fallback = lastChosen_;
    offer = QStringLiteral(" La stampa è proposta sulla stampante scelta l'ultima volta, %1: scegli dove stampare.");
  }
  offer = fallback.isEmpty() ? QStringLiteral(" Scegli dove stampare.") : offer.arg(fallback);
  forms::showMessage(check.message + offer, kPrintCaption);
  selection.printerName = fallback;
  selection.printerOptions.clear();
  report_->setPrinterSelection(selection);
  return true;
}

void ReportViewer::printReport() {
  if (!report_ || document_.pageCount() == 0) return;
  // The toolkit's printer reads the saved defaults as they are now, without
  // a file that would hold it: those left out are told first.
  const QStringList leftOut = refreshSavedDefaults();
  if (!printerStillThere()) return;
  for (const QString& text : leftOut) forms::showMessage(text, kPrintCaption);
  QPrinter printer(QPrinter::HighResolution);
  report_->configurePrinter(printer);
  if (!forms::printDialog(printer, document_.pageCount())) return;
  if (printer.outputFileName().isEmpty()) lastChosen_ = printer.printerName();
  int from = 0, to = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    from = to = page_;
  }
  // The paper and orientation of the print dialog are the print's, and the
  // printer's own paper and printable area: the report is laid out again on
  // them, and the user told what the printer changed before it prints.
  const QPageLayout asked = printer.pageLayout();
  report_->setPaperOrientation(asked.orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                            : Orientation::Portrait);
  report_->setPaper(asked.pageSize());
  const QStringList told = report_->fitToPrinter(printer);
  document_ = report_->render();
  page_ = std::clamp(page_, std::min(1, document_.pageCount()), document_.pageCount());
  refresh();
  for (const QString& text : told) forms::showMessage(text, kPrintCaption);
  // A print made so small that it cannot be read goes only when the user
  // wants it so; else the preview stays to choose another printer or paper.
  if (const double smallest = smallestTextOnPaper(document_); smallest > 0 && smallest < kSmallestLegibleText) {
    const QString question =
        QStringLiteral("Sulla stampante %1 il testo più piccolo del report esce alto %2 mm: non si potrà leggere (un "
                       "testo si legge da %3 mm in su). Stampare comunque? Con «No» la stampa non parte e l'anteprima "
                       "resta aperta per scegliere un'altra stampante o un altro foglio.")
            .arg(printer.printerName(), regional::formatNumber(smallest, 2, false),
                 regional::formatNumber(kSmallestLegibleText, 1, false));
    if (!forms::askYesNo(question, kPrintCaption)) return;
  }
  // A print that does not reach the printer is told; the preview stays to
  // try again.
  try {
    printDocument(document_, printer, from, to);
  } catch (const ReportError& e) {
    forms::showMessage(e.message(), kPrintCaption);
  }
}

void ReportViewer::refresh() {
  const int count = document_.pageCount();
  position_->setText(count ? QStringLiteral("Pagina %1 di %2").arg(page_).arg(count) : QString());
  first_->setEnabled(page_ > 1);
  previous_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < count);
  last_->setEnabled(page_ < count);
  print_->setEnabled(count > 0);
  if (page_ < 1 || page_ > count) {
    sheet_->clear();
    sheet_->resize(0, 0);
    return;
  }
  // 100 % is the paper's own size on this screen.
  const double dpi = logicalDpiX() * zoom_ / 100.0;
  const QImage image = pageImage(document_, page_ - 1, dpi);
  sheet_->setPixmap(QPixmap::fromImage(image));
  sheet_->resize(image.size());
}

}  // namespace reports
