#include "platform/reports/Report.h"

#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Spooler.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace reports {

std::unique_ptr<Report> Report::open(const QString& path) { return std::make_unique<Report>(loadTemplate(path)); }

Report::Report(std::shared_ptr<const Template> design) : design_(std::move(design)), page_(design_->page) {}

void Report::setPaperOrientation(Orientation orientation) {
  if (orientation == page_.orientation) return;
  page_.orientation = orientation;
  std::swap(page_.width, page_.height);
}

void Report::setPaperSize(const QString& paper) {
  setPaper(forms::paperNamed(paper, QPrinterInfo::printerInfo(printer_.printerName).supportedPageSizes()));
}

void Report::setPaper(const QPageSize& paper) {
  if (!paper.isValid()) return;
  QSizeF size = paper.size(QPageSize::Millimeter);
  if (page_.orientation == Orientation::Landscape) size.transpose();
  const QString name = forms::paperName(paper);
  page_.paper = name.isEmpty() ? QStringLiteral("custom") : name;
  page_.width = size.width();
  page_.height = size.height();
}

QString Report::parameterName(int position) const {
  if (position < 1 || position > parameterCount()) return {};
  return design_->parameters[position - 1];
}

void Report::setParameterValue(int position, const QString& value) {
  const QString name = parameterName(position);
  if (!name.isEmpty()) parameters_.insert(name, value);
}

void Report::setDataSource(DataTable rows) { rows_ = std::move(rows); }

std::vector<Report::SubreportObject> Report::subreportObjects() const {
  std::vector<SubreportObject> out;
  for (const Section* s : sectionsInOrder(*design_, design_.get()))
    for (const Item& it : s->items)
      if (it.kind == ItemKind::Subreport) out.push_back({it.name, &it});
  return out;
}

void Report::setSubreportDataSource(const Item* object, DataTable rows) { subreportRows_[object] = std::move(rows); }

bool Report::subreportBound(const Item* object) const { return subreportRows_.count(object) > 0; }

Document Report::render() const {
  Template tpl = *design_;
  tpl.page = page_;
  // The copy keeps the sub-report layouts shared, but its items are new
  // objects: bind the copy's items by their places in the walk.
  const std::vector<SubreportObject> ours = subreportObjects();
  std::vector<const Item*> theirs;
  for (const Section* s : sectionsInOrder(tpl, &tpl))
    for (const Item& it : s->items)
      if (it.kind == ItemKind::Subreport) theirs.push_back(&it);
  Binding binding;
  binding.main = &rows_;
  binding.parameters = parameters_;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    const auto found = subreportRows_.find(ours[i].item);
    if (found != subreportRows_.end()) binding.subreports[theirs[i]] = &found->second;
  }
  return compose(tpl, binding);
}

void Report::exportTo(const QString& path, ExportFormat format) const {
  switch (format) {
    case ExportFormat::Pdf:
      writePdf(render(), path);
      return;
    case ExportFormat::Xlsx:
      writeFile(path, xlsxWorkbook(rows_, exportColumns(*design_, rows_)));
      return;
    case ExportFormat::DelimitedText:
      writeFile(path, delimitedText(rows_, exportColumns(*design_, rows_)));
      return;
  }
}

void Report::configurePrinter(QPrinter& printer) const {
  forms::PrinterChoice choice;
  choice.printerName = printer_.printerName;
  choice.outputFile = printer_.outputFile;
  choice.paperSource = printer_.paperSource;
  choice.copies = printer_.copies;
  choice.collate = printer_.collate;
  choice.duplex = printer_.duplex;
  choice.colour = printer_.colour;
  choice.printerOptions = printer_.printerOptions;
  forms::applyChoice(choice, printer);
  putPageOn(printer, page_);
}

namespace {

// The options that ask a driver for black and white: the spooler's own,
// and the grey choice of every option of the driver that has one.
QStringList greyOptions(const DriverDescription& driver) {
  QStringList out{QStringLiteral("print-color-mode=monochrome")};
  for (const DriverOption& option : driver.options) {
    QStringList choices;
    for (const auto& [choice, text] : option.choices) choices << choice;
    if (const QString grey = forms::greyChoice(option.name, choices); !grey.isEmpty()) out << option.name + u'=' + grey;
  }
  return out;
}

// A length as the user reads it: "4,1 mm".
QString millimetres(double mm) { return regional::formatNumber(mm, 1, false) + QStringLiteral(" mm"); }

// The strips at the paper's edges the printer does not print on (its least
// margins) that hold something of the document, as the user reads them.
QStringList stripsHoldingContent(const Document& doc, const QMarginsF& least) {
  const QSizeF paper(doc.page.width, doc.page.height);
  struct Strip {
    double width;
    QRectF area;
    const char16_t* where;
  };
  const Strip strips[] = {
      {least.left(), QRectF(0, 0, least.left(), paper.height()), u"a sinistra"},
      {least.top(), QRectF(0, 0, paper.width(), least.top()), u"in alto"},
      {least.right(), QRectF(paper.width() - least.right(), 0, least.right(), paper.height()), u"a destra"},
      {least.bottom(), QRectF(0, paper.height() - least.bottom(), paper.width(), least.bottom()), u"in basso"}};
  QStringList out;
  for (const Strip& strip : strips) {
    if (strip.width <= 0) continue;
    const bool holds = std::any_of(doc.pages.begin(), doc.pages.end(), [&](const Page& page) {
      return std::any_of(page.ops.begin(), page.ops.end(), [&](const DrawOp& op) {
        if (op.kind == DrawOp::Kind::Text && op.text.isEmpty()) return false;
        return op.rect.normalized().intersects(strip.area);
      });
    });
    if (holds) out << QStringLiteral("%1 %2").arg(millimetres(strip.width), QString::fromUtf16(strip.where));
  }
  return out;
}

// The report is laid out to the sheet's very edge: made for a sheet cut
// beforehand (labels), whose places the print keeps.
bool madeForPrecutSheet(const PageSetup& page) {
  return page.marginLeft <= 0 && page.marginTop <= 0 && page.marginRight <= 0 && page.marginBottom <= 0;
}

}  // namespace

QStringList Report::fitToPrinter(QPrinter& printer) {
  QStringList told;
  const QString name = printer.printerName();
  if (printer.outputFormat() != QPrinter::NativeFormat || name.isEmpty()) {
    putPageOn(printer, page_);
    return told;
  }
  // The paper: one the printer has.
  const QPrinterInfo info(printer);
  const QPageSize wanted = pageLayout(page_).pageSize();
  const QList<QPageSize> papers = info.supportedPageSizes();
  if (!papers.isEmpty() && std::none_of(papers.begin(), papers.end(), [&](const QPageSize& p) { return samePaper(p, wanted); })) {
    const QPageSize own = info.defaultPageSize().isValid() ? info.defaultPageSize() : papers.front();
    told << QStringLiteral("La stampante %1 non ha il foglio %2: il report è impaginato di nuovo sul foglio %3, su cui "
                           "esce la stampa.")
                .arg(name, paperShown(wanted), paperShown(own));
    setPaper(own);
  }
  // The margins: within what the printer prints; a sheet cut beforehand
  // keeps its places, and the user is told what falls where it prints not.
  if (putPageOn(printer, page_)) {
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    if (madeForPrecutSheet(page_)) {
      const QStringList strips = stripsHoldingContent(render(), least);
      if (!strips.isEmpty())
        told << QStringLiteral("La stampante %1 non stampa vicino al bordo del foglio (%2): il report, fatto per un "
                               "foglio già tagliato come quello delle etichette, resta al suo posto e quanto vi cade "
                               "non esce.")
                    .arg(name, strips.join(QStringLiteral(", ")));
    } else {
      page_.marginLeft = std::max(page_.marginLeft, least.left());
      page_.marginTop = std::max(page_.marginTop, least.top());
      page_.marginRight = std::max(page_.marginRight, least.right());
      page_.marginBottom = std::max(page_.marginBottom, least.bottom());
    }
  }
  // The options: those its driver or its spooler offers, black and white
  // asked for a grey print, the user's saved defaults for the rest.
  QStringList options = forms::printerOptionsOf(printer);
  const DriverDescription driver = driverOf(name);
  if (!driver.unread.isEmpty())
    told << QStringLiteral("Le opzioni della stampante %1 non sono state lette dal server di stampa (%2): la stampa "
                           "esce con le scelte fatte, senza controllarle.")
                .arg(name, driver.unread);
  if (printer.colorMode() == QPrinter::GrayScale) options = forms::mergedOptions(options, greyOptions(driver));
  if (driver.known()) {
    const DriverDescription chosenOn = printer_.printerName == name ? driver : driverOf(printer_.printerName);
    QStringList kept, lacking;
    for (const QString& option : std::as_const(options)) {
      if (driver.takes(option, chosenOn))
        kept << option;
      else
        lacking << chosenOn.shown(option);
    }
    if (!lacking.isEmpty())
      told << QStringLiteral("La stampante %1 non offre %2: la stampa esce senza.").arg(name, lacking.join(QStringLiteral(", ")));
    options = forms::mergedOptions(kept, savedOptions(name, driver));
  }
  forms::setPrinterOptions(printer, options);
  if (const std::optional<QString> why = stoppedBecause(name))
    told << QStringLiteral("La stampante %1 è ferma%2: la stampa resta in coda ed esce quando la stampante viene "
                           "riattivata.")
                .arg(name, why->isEmpty() ? QString() : QStringLiteral(" (%1)").arg(*why));
  return told;
}

}  // namespace reports
