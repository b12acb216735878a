#pragma once
// Drawing a laid-out report with QPainter: on a page image for the screen,
// in a PDF file, on a printer.

#include "platform/reports/Document.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>

class QPainter;
class QPrinter;

namespace reports {

QFont toQFont(const FontSpec& font);

// The paper of the document, without margins (the template places every
// item from the paper's corner).
QPageLayout pageLayout(const PageSetup& page);

// A paper as the user reads it: its name ("A5", "Letter"), or its size;
// with the page's orientation ("A5 verticale").
QString paperShown(const QPageSize& paper);
QString paperShown(const PageSetup& page);
// A size in millimetres as the user reads it: "70 x 37 mm".
QString sizeShown(const QSizeF& mm);

// The same sheet, whichever of its sides is its width.
bool samePaper(const QPageSize& a, const QPageSize& b);

// Puts the page's paper and orientation on the printer, by the printer's
// own name for that paper and with the printer's least margins (its driver
// refuses a page without them): false when the printer refuses it. A file
// takes the page as it is.
bool putPageOn(QPrinter& printer, const PageSetup& page);

// Where an op draws on its page (mm): a text's lines as they are aligned in
// its box, whatever room the box leaves beside them (or the box cannot hold
// of them), measured as a device of that resolution (dots per inch) draws
// them; 0 as the engine measures them (the screen, an export).
QRectF inkOf(const DrawOp& op, double dpi = 0);

// Draws one page; the painter's device origin is the paper's top left and
// pixelsPerMm its resolution.
void paintPage(QPainter& painter, const Document& doc, int page, double pixelsPerMm);

// One page as an image at the resolution (dots per inch), white paper.
QImage pageImage(const Document& doc, int page, double dpi);

// Writes the document as a PDF file. Throws ReportError when the file
// cannot be written.
void writePdf(const Document& doc, const QString& path, int dpi = 300);

// The height (mm) of the smallest text the document prints on paper: the
// smallest font among the words it prints, at the scale of its placement;
// 0 when it prints no word.
double smallestTextOnPaper(const Document& doc);
// Text smaller than this (mm) cannot be read on paper.
inline constexpr double kSmallestLegibleText = 1.2;

// Prints every page (or pages from..to, 1-based) on the printer, which keeps
// its name and paper source; the document's paper is put on it (a paper it
// refuses is an error: nothing prints), or the sheet of its placement with
// each part of those pages on a sheet of its own, and its
// title names the job unless the printer has a name for it. Throws
// ReportError, in Italian with the spooler's reason, when the job does not
// reach the printer's queue or file: no printer, a queue that refuses jobs,
// a print that cannot start or end.
void printDocument(const Document& doc, QPrinter& printer, int fromPage = 0, int toPage = 0);

}  // namespace reports
