#include "platform/reports/Report.h"

#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Spooler.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace reports {

std::unique_ptr<Report> Report::open(const QString& path) { return std::make_unique<Report>(loadTemplate(path)); }

Report::Report(std::shared_ptr<const Template> design) : design_(std::move(design)), page_(design_->page) {}

// A template declares its label grid only for a sheet without margins.
bool Report::keepsItsOrientation() const { return design_->labelsAcross > 0 && design_->labelsDown > 0; }

void Report::setPaperOrientation(Orientation orientation) {
  if (orientation == page_.orientation) return;
  if (keepsItsOrientation()) {
    turnRefused_ = orientation;
    return;
  }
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

Document Report::composeOn(const PageSetup& page) const {
  Template tpl = *design_;
  tpl.page = page;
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

PageSetup Report::designSheet() const {
  PageSetup sheet = design_->page;
  if (sheet.orientation != page_.orientation) {
    sheet.orientation = page_.orientation;
    std::swap(sheet.width, sheet.height);
  }
  return sheet;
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

// The strips of a paper printed turned: its driver turns the page one way
// or the other, so each side may come on either of the two strips across
// from each other, and keeps the wider.
QMarginsF turned(const QMarginsF& strips) {
  const double sides = std::max(strips.top(), strips.bottom()), ends = std::max(strips.left(), strips.right());
  return QMarginsF(sides, ends, sides, ends);
}

bool sameSize(const QSizeF& a, const QSizeF& b) {
  return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

// The strips of the page as it is printed where the printer does not print
// (mm): none before the report is fitted to a printer.
QMarginsF stripsOn(const PageSetup& page, const std::optional<PaperFeed>& feed) {
  if (!feed) return {};
  const QSizeF size(page.width, page.height), own = feed->paper.size(QPageSize::Millimeter);
  if (sameSize(size, own)) return feed->strips;
  if (sameSize(size, own.transposed())) return turned(feed->strips);
  return {};
}

// What the printer prints of the page (mm from its corner).
QRectF printableArea(const PageSetup& page, const std::optional<PaperFeed>& feed) {
  return QRectF(0, 0, page.width, page.height).marginsRemoved(stripsOn(page, feed));
}

// The printer's resolution, at which its fonts measure the words it draws;
// 0 before the report is fitted to a printer.
double dpiOf(const std::optional<PaperFeed>& feed) { return feed ? feed->dpi : 0; }

// Every word and picture of the document lies where the printer prints:
// each word as the printer draws it, whatever its box (a long line drawn at
// the printer's resolution may run past the box the engine measured it in).
bool holdsEveryWord(const Document& doc, const QRectF& printable, double dpi) {
  const QRectF room = printable.adjusted(-0.05, -0.05, 0.05, 0.05);
  return std::all_of(doc.pages.begin(), doc.pages.end(), [&](const Page& page) {
    return std::all_of(page.ops.begin(), page.ops.end(), [&](const DrawOp& op) {
      const bool content = (op.kind == DrawOp::Kind::Text && !op.text.isEmpty()) || op.kind == DrawOp::Kind::Image;
      return !content || room.contains(inkOf(op, dpi));
    });
  });
}

// The room a part takes across a paper at the scale: the part, and at each
// side the wider of the printer's strip and the part's own margin.
double roomTaken(double part, double strip1, double strip2, double own1, double own2, double scale) {
  return part * scale + std::max(strip1, own1 * scale) + std::max(strip2, own2 * scale);
}

// The largest scale, 1 at most, at which the part fits across the paper.
double scaleAcross(double paper, double part, double strip1, double strip2, double own1, double own2) {
  if (roomTaken(part, strip1, strip2, own1, own2, 1) <= paper) return 1;
  double low = 0, high = 1;
  for (int i = 0; i < 50; ++i) {
    const double mid = (low + high) / 2;
    (roomTaken(part, strip1, strip2, own1, own2, mid) <= paper ? low : high) = mid;
  }
  return low;
}

// Parts of the size on the paper, each with its own margins around it (at
// its scale, or the printer's strips where they are wider): the paper its
// own way round, or turned where the parts come out bigger so; the parts
// centred in what is left.
Placement placementOn(const PageSetup& paper, const std::optional<PaperFeed>& feed, const QSizeF& part,
                      const QMarginsF& own, Placement::Kind kind) {
  Placement best;
  best.kind = kind;
  best.partSize = part;
  best.scale = 0;
  best.sheet = paper;
  best.target = QRectF(QPointF(), part);
  for (const bool turn : {false, true}) {
    PageSetup sheet = paper;
    if (turn) {
      sheet.orientation = sheet.orientation == Orientation::Landscape ? Orientation::Portrait : Orientation::Landscape;
      std::swap(sheet.width, sheet.height);
    }
    const QMarginsF strips = stripsOn(sheet, feed);
    const double scale = std::min(
        scaleAcross(sheet.width, part.width(), strips.left(), strips.right(), own.left(), own.right()),
        scaleAcross(sheet.height, part.height(), strips.top(), strips.bottom(), own.top(), own.bottom()));
    if (scale <= best.scale + 1e-9) continue;
    best.sheet = sheet;
    best.turned = turn;
    best.scale = scale;
    const double spareAcross =
        sheet.width - roomTaken(part.width(), strips.left(), strips.right(), own.left(), own.right(), scale);
    const double spareDown =
        sheet.height - roomTaken(part.height(), strips.top(), strips.bottom(), own.top(), own.bottom(), scale);
    const double left = std::max(strips.left(), own.left() * scale) + spareAcross / 2;
    const double top = std::max(strips.top(), own.top() * scale) + spareDown / 2;
    best.target = QRectF(left, top, part.width() * scale, part.height() * scale);
  }
  if (best.scale <= 0) best.scale = 1;  // a paper the printer prints nothing of: as it is
  return best;
}

// Each label of a sheet of labels that holds anything, across then down.
std::vector<Placement::Part> labelsOf(const Document& doc, const QSizeF& label) {
  std::vector<Placement::Part> out;
  for (int p = 0; p < doc.pageCount(); ++p)
    for (double y = 0; y + 0.01 < doc.page.height; y += label.height())
      for (double x = 0; x + 0.01 < doc.page.width; x += label.width()) {
        const QRectF area(QPointF(x, y), label);
        const auto& ops = doc.pages[p].ops;
        const bool holds = std::any_of(ops.begin(), ops.end(), [&](const DrawOp& op) {
          const bool blank = op.kind == DrawOp::Kind::Text && op.text.isEmpty();
          return !blank && area.contains(op.rect.normalized().center());
        });
        if (holds)
          out.push_back({p, area});
      }
  return out;
}

// The area of the pages that holds anything: within the margins, and
// whatever lies beyond them, each word as a device of the resolution draws
// it.
QRectF usedArea(const Document& doc, double dpi) {
  const PageSetup& page = doc.page;
  QRectF used(page.marginLeft, page.marginTop, page.width - page.marginLeft - page.marginRight,
              page.height - page.marginTop - page.marginBottom);
  for (const Page& p : doc.pages)
    for (const DrawOp& op : p.ops) used |= inkOf(op, dpi);
  return used;
}

// What the user is told of a report placed on the printer's paper: why
// (the paper it lacks, else the report that does not fit what it prints),
// and how each label or page comes out.
QString placementTold(const Placement& placed, const QString& printer, const QString& lacked, const QString& design,
                      const QString& paper) {
  const int percent = static_cast<int>(std::floor(placed.scale * 100 + 1e-6));
  const QString smaller = placed.scale < 1 - 1e-6 ? QStringLiteral(", rimpicciolita al %1 %").arg(percent) : QString();
  if (placed.kind == Placement::Kind::Labels) {
    const QString why =
        lacked.isEmpty()
            ? QStringLiteral("Il foglio %1 della stampante %2 è più piccolo del foglio %3 delle etichette del report")
                  .arg(paper, printer, design)
            : QStringLiteral("La stampante %1 non ha il foglio %2 delle etichette del report").arg(printer, lacked);
    return QStringLiteral("%1: ogni etichetta (%2) esce da sola su un foglio %3%4%5.")
        .arg(why, sizeShown(placed.partSize), paper, placed.turned ? QStringLiteral(", girata") : QString(), smaller);
  }
  const QString turned = placed.turned ? QStringLiteral(" e girata") : QString();
  if (!lacked.isEmpty())
    return QStringLiteral("La stampante %1 non ha il foglio %2: ogni pagina del report esce intera%3 sul foglio %4%5.")
        .arg(printer, lacked, turned, paper, smaller);
  return QStringLiteral("Il report, impaginato sul foglio %1, non sta nell'area che la stampante %2 stampa sul foglio "
                        "%3: ogni pagina vi esce intera%4%5.")
      .arg(design, printer, paper, turned, smaller);
}

}  // namespace

Document Report::render() const {
  const bool precut = madeForPrecutSheet(design_->page);
  const PageSetup sheet = designSheet();
  // Laid out within what the printer prints of the paper.
  PageSetup within = page_;
  if (!precut) {
    const QMarginsF strips = stripsOn(page_, feed_);
    within.marginLeft = std::max(within.marginLeft, strips.left());
    within.marginTop = std::max(within.marginTop, strips.top());
    within.marginRight = std::max(within.marginRight, strips.right());
    within.marginBottom = std::max(within.marginBottom, strips.bottom());
  }
  Document laid = composeOn(within);
  // A sheet cut beforehand keeps its places on a paper that holds it.
  if (precut && page_.width + 0.5 >= sheet.width && page_.height + 0.5 >= sheet.height) return laid;
  if (holdsEveryWord(laid, printableArea(page_, feed_), dpiOf(feed_))) return laid;
  // Made for a bigger sheet: laid out on it, and placed on the paper.
  Document placed = composeOn(sheet);
  if (precut && design_->labelsAcross > 0 && design_->labelsDown > 0) {
    const QSizeF label(design_->page.width / design_->labelsAcross, design_->page.height / design_->labelsDown);
    placed.placement = placementOn(page_, feed_, label, {}, Placement::Kind::Labels);
    placed.placement->parts = labelsOf(placed, label);
  } else {
    const QRectF used = usedArea(placed, dpiOf(feed_));
    const QMarginsF around(std::max(0.0, used.left()), std::max(0.0, used.top()),
                           std::max(0.0, sheet.width - used.right()), std::max(0.0, sheet.height - used.bottom()));
    placed.placement = placementOn(page_, feed_, used.size(), around, Placement::Kind::Scaled);
    for (int p = 0; p < placed.pageCount(); ++p) placed.placement->parts.push_back({p, used});
  }
  return placed;
}

QStringList Report::fitToPrinter(QPrinter& printer) {
  QStringList told;
  if (turnRefused_) {
    const auto shown = [](Orientation o) {
      return o == Orientation::Landscape ? QStringLiteral("orizzontale") : QStringLiteral("verticale");
    };
    told << QStringLiteral("Il report è un foglio di etichette già tagliato (%1 x %2 su %3): resta %4 come il foglio e "
                           "ogni etichetta esce al suo posto; l'orientamento %5 scelto non si applica.")
                .arg(design_->labelsAcross)
                .arg(design_->labelsDown)
                .arg(paperShown(pageLayout(design_->page).pageSize()), shown(page_.orientation), shown(*turnRefused_));
  }
  const QString name = printer.printerName();
  feed_.reset();
  if (printer.outputFormat() != QPrinter::NativeFormat || name.isEmpty()) {
    putPageOn(printer, page_);
    return told;
  }
  // The paper: one the printer has.
  const QPrinterInfo info(printer);
  const QPageSize wanted = pageLayout(page_).pageSize();
  const QList<QPageSize> papers = info.supportedPageSizes();
  QString lacked;
  if (!papers.isEmpty() && std::none_of(papers.begin(), papers.end(), [&](const QPageSize& p) { return samePaper(p, wanted); })) {
    lacked = paperShown(wanted);
    setPaper(info.defaultPageSize().isValid() ? info.defaultPageSize() : papers.front());
  }
  // What the printer prints of it, as it feeds it.
  if (putPageOn(printer, page_)) {
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    feed_ = PaperFeed{layout.pageSize(), layout.minimumMargins(), static_cast<double>(printer.resolution())};
  }
  const QString paper = feed_ ? paperShown(feed_->paper) : paperShown(pageLayout(page_).pageSize());
  const Document laid = render();
  if (laid.placement) {
    told << placementTold(*laid.placement, name, lacked, paperShown(pageLayout(designSheet()).pageSize()), paper);
  } else {
    if (!lacked.isEmpty())
      told << QStringLiteral("La stampante %1 non ha il foglio %2: il report è impaginato di nuovo sul foglio %3, su "
                             "cui esce la stampa.")
                  .arg(name, lacked, paper);
    // A sheet cut beforehand keeps its places: the user is told what falls
    // where the printer prints not.
    if (madeForPrecutSheet(design_->page)) {
      const QStringList strips = stripsHoldingContent(laid, stripsOn(page_, feed_));
      if (!strips.isEmpty())
        told << QStringLiteral("La stampante %1 non stampa vicino al bordo del foglio (%2): il report, fatto per un "
                               "foglio già tagliato come quello delle etichette, resta al suo posto e quanto vi cade "
                               "non esce.")
                    .arg(name, strips.join(QStringLiteral(", ")));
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
  // Grey asked of a printer that prints colour of its own; a printer's own
  // grey asks for nothing.
  if (printer.colorMode() == QPrinter::GrayScale && info.defaultColorMode() == QPrinter::Color)
    options = forms::mergedOptions(options, greyOptions(driver));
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
