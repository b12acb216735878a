/*
 * Turns a composed document, whose ops are in millimetres from the paper's corner, into marks on
 * an image, a PDF or a printer. Each output derives k, the device dots in a millimetre, as its
 * resolution over 25.4 and hands it to one shared drawing routine, so the outputs differ in how
 * the device is set up and how pages advance. On a printer, paper and orientation are settled
 * before the painter begins, and a placement replaces whole pages with parts moved and scaled onto
 * a sheet. The measuring functions follow the same line breaks, alignment and choice of ops as the
 * drawing, so they must change together.
 */
#include "platform/reports/Painting.h"

#include "platform/forms/Prompts.h"
#include "platform/reports/Spooler.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace reports {

QFont toQFont(const FontSpec& font) {
  QFont f(font.family);
  // Qt refuses a point size of zero or less, so a font without a usable size falls back to 9
  // points.
  f.setPointSizeF(font.size > 0 ? font.size : 9);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

QPageLayout pageLayout(const PageSetup& page) {
  const bool landscape = page.width > page.height;
  // Qt wants the paper upright with the turn given apart: a page of 297 x 210 becomes 210 x 297
  // with Landscape. A square page counts as portrait.
  const QSizeF portrait = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
  // The paper by its name while the page has its size (a page of its own
  // size otherwise).
  QPageSize size = forms::paperNamed(page.paper);
  const QSizeF named = size.size(QPageSize::Millimeter);
  // The name holds only while both sides agree within 1 mm. A page named A4 but measuring 148 x
  // 210 is 62 mm off in width, so it gets a paper of its own size.
  if (!size.isValid() || std::abs(named.width() - portrait.width()) > 1 || std::abs(named.height() - portrait.height()) > 1)
    size = QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

QString paperShown(const QPageSize& paper) {
  // A paper known by a common name is shown by it; a printer's own paper of
  // no common name (a label) by its size.
  if (paper.isValid() && paper.id() != QPageSize::Custom) return QPageSize::key(paper.id());
  return sizeShown(paper.size(QPageSize::Millimeter));
}

QString sizeShown(const QSizeF& mm) {
  return QStringLiteral("%1 x %2 mm").arg(std::lround(mm.width())).arg(std::lround(mm.height()));
}

QString paperShown(const PageSetup& page) {
  return QStringLiteral("%1 %2").arg(paperShown(pageLayout(page).pageSize()), page.width > page.height
                                                                                 ? QStringLiteral("orizzontale")
                                                                                 : QStringLiteral("verticale"));
}

bool samePaper(const QPageSize& a, const QPageSize& b) {
  // Sizes are compared in whole points, so two papers match whatever their names; the second test
  // swaps the sides of b.
  const QSize turned = b.sizePoints().transposed();
  return a.isEquivalentTo(b) || a.isEquivalentTo(QPageSize(turned, QString(), QPageSize::ExactMatch));
}

namespace {

// The printer's own paper for the page: the one the page names among those
// of its size, else the ordinary one of its size (the widest least margins:
// a borderless twin only when named), else the page's paper as it is.
QPageSize printersPaper(QPrinter& printer, const QPageSize& wanted, const QString& named) {
  QPageSize best = wanted;
  // Below any real sum of margins, so even a paper with no margins at all replaces the page's own
  // paper when nothing better turns up.
  double bestMargins = -1;
  for (const QPageSize& own : QPrinterInfo(printer).supportedPageSizes()) {
    if (!samePaper(own, wanted)) continue;
    if (own.key() == named) return own;
    // Least margins can be read only once the paper is on the printer, so each candidate is really
    // set. The printer is left on the last one tried, and putPageOn has to set the chosen paper
    // again.
    if (!printer.setPageSize(own)) continue;
    const QMarginsF least = printer.pageLayout().minimumMargins();
    const double margins = least.left() + least.top() + least.right() + least.bottom();
    // Of two papers of one size, one with 3 mm on each side sums to 12 and beats a borderless one
    // at 0. On a tie the first listed stays.
    if (margins > bestMargins) {
      best = own;
      bestMargins = margins;
    }
  }
  return best;
}

}  // namespace

bool putPageOn(QPrinter& printer, const PageSetup& page) {
  const QPageLayout wanted = pageLayout(page);
  if (printer.outputFormat() != QPrinter::NativeFormat) return printer.setPageLayout(wanted);
  const QPageSize paper = printersPaper(printer, wanted.pageSize(), page.paper);
  // A printer's paper wider than tall (a label) is the page turned.
  QPageLayout::Orientation orientation = wanted.orientation();
  // The paper is known to match in one of its two directions, so a difference here means its sides
  // are swapped. A page 89 wide and 36 tall is wanted as 36 x 89 Landscape; a printer that lists
  // the label as 89 x 36 gets it as Portrait.
  if (!paper.isEquivalentTo(wanted.pageSize()))
    orientation = orientation == QPageLayout::Landscape ? QPageLayout::Portrait : QPageLayout::Landscape;
  printer.setPageOrientation(orientation);
  if (!printer.setPageSize(paper)) return false;
  QPageLayout layout = printer.pageLayout();
  layout.setMargins(layout.minimumMargins());
  // The layout is read back as well, so a driver that keeps another paper or orientation counts as
  // a refusal.
  return printer.setPageLayout(layout) && printer.pageLayout().pageSize().isEquivalentTo(paper) &&
         printer.pageLayout().orientation() == orientation;
}

namespace {

QRectF scaled(const QRectF& r, double k) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }

// A wrapping text is drawn on the lines the engine broke it into, never
// wrapped again by the device: a printer's fonts measure otherwise at its
// resolution, and would break a line the export keeps whole.
int alignFlags(const DrawOp& op) {
  // Wrapped text arrives with its line breaks and runs down from the top of the box. Other text
  // stays on one line, centred in the height.
  int flags = op.wrap ? Qt::AlignTop : Qt::TextSingleLine | Qt::AlignVCenter;
  switch (op.align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
  }
  return flags;
}

}  // namespace

QRectF inkOf(const DrawOp& op, double dpi) {
  // A line may run leftwards or upwards, which gives its rect a negative width or height; callers
  // need a proper one to test containment.
  if (op.kind == DrawOp::Kind::Line) return op.rect.normalized();
  if (op.kind != DrawOp::Kind::Text || op.text.isEmpty()) return op.rect;
  // The lines as paintPage draws them, in the box as they are aligned.
  double width = 0;
  // Lines are broken at the engine's measure even when dpi is given, because that is how they are
  // drawn; only their widths are then taken at the device's resolution.
  for (const QString& line : op.wrap ? wrappedLines(op.font, op.text, op.rect.width()) : QStringList{op.text})
    width = std::max(width, dpi > 0 ? textWidth(op.font, line, dpi) : textWidth(op.font, line));
  double left = op.rect.left();
  // Text wider than its box spills on the side away from its alignment. In a box from 10 to 50 mm,
  // a 46 mm text starts at 4 when aligned right and at 7 when centred.
  if (op.align == Align::Right) left = op.rect.right() - width;
  if (op.align == Align::Center) left = op.rect.center().x() - width / 2;
  const double height = op.wrap ? std::max(op.rect.height(), wrappedTextHeight(op.font, op.text, op.rect.width()))
                                : op.rect.height();
  return QRectF(left, op.rect.top(), width, height);
}

namespace {

// Draws the ops of a page whose boxes are centred in the area (every op
// without one).
void paintOps(QPainter& painter, const std::vector<DrawOp>& ops, double k, const QRectF* area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const DrawOp& op : ops) {
    // The centre decides, so an op that reaches a little over the edge of its part is still drawn
    // whole. labelsOf and smallestTextOnPaper apply the same test.
    if (area && !area->contains(op.rect.normalized().center())) continue;
    switch (op.kind) {
      case DrawOp::Kind::Text: {
        if (op.text.isEmpty()) break;
        const QRectF r = scaled(op.rect, k);
        painter.setFont(toQFont(op.font));
        painter.setPen(op.color);
        // Not clipped: the composer fitted every text to its box (shrunk,
        // or cut with "…"), and a clip would only shave glyphs at its edges.
        painter.drawText(r, alignFlags(op) | Qt::TextDontClip,
                         op.wrap ? wrappedLines(op.font, op.text, op.rect.width()).join(u'\n') : op.text);
        break;
      }
      case DrawOp::Kind::Line: {
        QPen pen(op.color);
        // Thin lines are held to one device unit: 0.05 mm at 96 dpi would be about 0.19 dots.
        pen.setWidthF(std::max(op.lineWidth * k, 1.0));
        painter.setPen(pen);
        painter.drawLine(QPointF(op.rect.left() * k, op.rect.top() * k), QPointF(op.rect.right() * k, op.rect.bottom() * k));
        break;
      }
      case DrawOp::Kind::Box: {
        const QRectF r = scaled(op.rect, k);
        // An invalid colour means no fill. The fill goes first so that the border stays on top of
        // it.
        if (op.fill.isValid()) painter.fillRect(r, op.fill);
        if (op.border) {
          QPen pen(op.color);
          pen.setWidthF(std::max(op.lineWidth * k, 1.0));
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(r);
        }
        break;
      }
      case DrawOp::Kind::Image: {
        QRectF r = scaled(op.rect, k);
        if (op.keepAspect && !op.image.isNull()) {
          // The picture keeps to the top left of its box: 200 x 100 pixels in a 40 x 40 box come
          // out 40 x 20, with the room left below.
          const QSizeF fitted = QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
          r = QRectF(r.topLeft(), fitted);
        }
        painter.drawImage(r, op.image);
        break;
      }
    }
  }
  painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int page, double k) {
  if (page < 0 || page >= doc.pageCount()) return;
  paintOps(painter, doc.pages[page].ops, k, nullptr);
}

QImage pageImage(const Document& doc, int page, double dpi) {
  const double k = dpi / 25.4;
  QImage image(static_cast<int>(std::lround(doc.page.width * k)), static_cast<int>(std::lround(doc.page.height * k)),
               QImage::Format_ARGB32_Premultiplied);
  // Fonts are set in points, which the painter turns into pixels by the image's own resolution. It
  // must be set before the painter begins, or text would not match boxes scaled by k. At 96 dpi it
  // is 3780.
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, doc, page, k);
  return image;
}

void writePdf(const Document& doc, const QString& path, int dpi) {
  {
    // Opened first only to get the system's reason for a failure, and closed by the end of the
    // block before the writer opens the same path. An existing file is emptied here.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
      throw ReportError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(QDir::toNativeSeparators(path), probe.errorString()));
  }
  QPdfWriter writer(path);
  writer.setResolution(dpi);
  writer.setPageLayout(pageLayout(doc.page));
  writer.setCreator(QStringLiteral("Stampa"));
  QPainter painter;
  if (!painter.begin(&writer))
    throw ReportError(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(path)));
  const double k = dpi / 25.4;
  for (int p = 0; p < doc.pageCount(); ++p) {
    // Beginning the painter already opens the first page, so a new one is asked for only between
    // pages.
    if (p > 0) writer.newPage();
    paintPage(painter, doc, p, k);
  }
  painter.end();
}

double smallestTextOnPaper(const Document& doc) {
  const double scale = doc.placement ? doc.placement->scale : 1;
  double smallest = 0;
  const auto measure = [&](const DrawOp& op) {
    if (op.kind != DrawOp::Kind::Text || op.text.trimmed().isEmpty()) return;
    // A point is 1/72 inch: 9 points are 3.175 mm, and at a scale of 0.35 about 1.11 mm, under
    // kSmallestLegibleText.
    const double height = toQFont(op.font).pointSizeF() * 25.4 / 72 * scale;
    if (smallest <= 0 || height < smallest) smallest = height;
  };
  if (doc.placement) {
    // What lies in a part prints, as printDocument draws it.
    for (const Placement::Part& part : doc.placement->parts)
      for (const DrawOp& op : doc.pages[part.page].ops)
        if (part.area.contains(op.rect.normalized().center())) measure(op);
  } else {
    for (const Page& page : doc.pages)
      for (const DrawOp& op : page.ops) measure(op);
  }
  return smallest;
}

namespace {

// The printer as the user reads it: its name, or the file it prints into.
QString printerShown(const QPrinter& printer) {
  // An empty result means there is nowhere to print, and printDocument stops on it.
  if (printer.outputFormat() == QPrinter::PdfFormat)
    return printer.outputFileName().isEmpty() ? QString()
                                              : QStringLiteral("il file %1").arg(QDir::toNativeSeparators(printer.outputFileName()));
  return printer.printerName().isEmpty() ? QString() : QStringLiteral("la stampante %1").arg(printer.printerName());
}

}  // namespace

void printDocument(const Document& doc, QPrinter& printer, int fromPage, int toPage) {
  const bool spooled = printer.outputFormat() == QPrinter::NativeFormat;
  const QString shown = printerShown(printer);
  if (shown.isEmpty())
    throw ReportError(QStringLiteral("Impossibile avviare la stampa: nessuna stampante è raggiungibile da questa "
                                     "postazione e non è stato indicato un file in cui stampare."));
  if (spooled) {
    const QString refusal = spoolerRefusal(printer.printerName());
    if (!refusal.isEmpty()) throw ReportError(refusal);
  }
  // Puts the painter's origin at the paper's corner instead of inside the least margins putPageOn
  // sets, as the ops are measured from that corner.
  printer.setFullPage(true);
  const PageSetup& paper = doc.placement ? doc.placement->sheet : doc.page;
  if (!putPageOn(printer, paper))
    throw ReportError(
        QStringLiteral("La stampa su %1 non parte: la stampante rifiuta il foglio %2 su cui il report %3.")
            .arg(shown, paperShown(paper), doc.placement ? QStringLiteral("esce") : QStringLiteral("è impaginato")));
  if (printer.docName().isEmpty()) printer.setDocName(doc.title);
  // Taken before the painter begins, so that the check after printing can tell this job from those
  // already in the queue.
  const int newestBefore = spooled ? newestJob(printer.printerName()) : -1;
  QPainter painter;
  if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Impossibile avviare la stampa su %1.").arg(shown));
  const double k = printer.resolution() / 25.4;
  // Zero or less leaves that end of the range open. Pages 2 to 9 of a 5-page document give indexes
  // 1 to 4.
  const int first = fromPage > 0 ? fromPage - 1 : 0;
  const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
  if (doc.placement) {
    const Placement& placed = *doc.placement;
    bool blank = true;
    for (const Placement::Part& part : placed.parts) {
      if (part.page < first || part.page > last) continue;
      // Parts outside the range are skipped, so the first part printed need not be the first in
      // the list; the flag keeps a blank sheet from coming out ahead of it.
      if (!blank) printer.newPage();
      blank = false;
      painter.save();
      // The steps act on a point in reverse order: the part's corner goes to the origin, is
      // scaled, then moved to the target. With the part at 105 mm, scale 0.8 and target at 5 mm, x
      // = 115 lands at 13 mm.
      painter.translate(placed.target.left() * k, placed.target.top() * k);
      painter.scale(placed.scale, placed.scale);
      painter.translate(-part.area.left() * k, -part.area.top() * k);
      paintOps(painter, doc.pages[part.page].ops, k, &part.area);
      painter.restore();
    }
  } else {
    for (int p = first; p <= last; ++p) {
      if (p > first) printer.newPage();
      paintPage(painter, doc, p, k);
    }
  }
  // Ending the painter hands the job over, so its result is checked first and the spooler is asked
  // about the job only afterwards.
  if (!painter.end()) throw ReportError(QStringLiteral("La stampa su %1 non è riuscita.").arg(shown));
  if (spooled) {
    if (const QString refusal = spoolerJobRefusal(printer.printerName(), newestBefore); !refusal.isEmpty()) throw ReportError(refusal);
  }
}

}  // namespace reports
