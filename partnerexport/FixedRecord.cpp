/*
 * Turns database values into the text of outcome files. The readers TextOf, TextOr and DateOf
 * settle null first; FixedRecord then appends each value to one growing line, so the order of the
 * calls is the order of the columns. Values pass through FileText before they are measured, while
 * an overflow ends in tooWide, which throws and leaves the line unfinished.
 */
#include "partnerexport/FixedRecord.h"

#include "core/FixedWidth.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace partnerexport {

FixedRecord::FixedRecord(QString subject) : subject_(std::move(subject)) {}

// Neither converted nor measured: the caller answers for the constant's characters and length.
FixedRecord& FixedRecord::fill(const QString& constant) {
  line_ += constant;
  return *this;
}

FixedRecord& FixedRecord::blanks(int width) {
  line_ += QString(width, u' ');
  return *this;
}

namespace {

QString padded(const QString& text, int width, Pad pad) {
  switch (pad) {
    case Pad::BlanksRight:
      return text.leftJustified(width, u' ');
    case Pad::BlanksLeft:
      return text.rightJustified(width, u' ');
    case Pad::ZerosLeft:
      return text.rightJustified(width, u'0');
  }
  return text;
}

// The Unicode line and paragraph separators are not in the control category, so they are tested by
// name.
bool breaksTheLine(QChar c) {
  return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

}  // namespace

// Converting before any cut or padding matters: a character outside the code page may take two
// QChars but becomes one "?", so widths counted earlier would be off.
QString FileText(const QString& value) {
  QString clean = value;
  for (QChar& c : clean)
    if (breaksTheLine(c)) c = u' ';
  return core::AsEncoded(clean, core::TextEncoding::Windows1252);
}

FixedRecord& FixedRecord::text(const QString& value, int width, Pad pad) {
  // The cut comes first because justifying never shortens: for width 7 with ZerosLeft, "AB12"
  // gives "000AB12" and "ABCDEFGHI" gives "ABCDEFG".
  line_ += padded(FileText(value).left(width), width, pad);
  return *this;
}

FixedRecord& FixedRecord::whole(const QString& value, int width, Pad pad, const QString& field) {
  const QString text = FileText(value);
  if (text.size() > width) tooWide(field, u'"' + value + u'"', u"%1 caratteri"_s.arg(width));
  line_ += padded(text, width, pad);
  return *this;
}

FixedRecord& FixedRecord::atLeast(const QString& value, int width) {
  line_ += FileText(value).leftJustified(width, u' ');
  return *this;
}

FixedRecord& FixedRecord::count(qint64 value, int width, const QString& field) {
  const QString digits = QString::number(value);
  if (digits.size() > width) tooWide(field, digits, QString(width, u'9'));
  line_ += digits.rightJustified(width, u'0');
  return *this;
}

FixedRecord& FixedRecord::amount(double value, int width, int decimals, const QString& field) {
  const QString digits = core::FormatFixedAmount(value, width, decimals);
  if (digits.size() > width) {
    // The largest the field holds: every digit a 9, the last `decimals` of
    // them the decimals.
    const double largest = (std::pow(10.0, width) - 1) / std::pow(10.0, decimals);
    // With width 7 and 2 decimals the limit is (10^7 - 1) / 100 = 99999.99.
    tooWide(field, regional::formatNumber(value, std::max(decimals, 2)), regional::formatNumber(largest, decimals));
  }
  line_ += digits;
  return *this;
}

void FixedRecord::tooWide(const QString& field, const QString& shown, const QString& limit) const {
  // One arg call fills all four places in a single pass, so a "%1" inside a value stays as it is.
  throw OutcomeError(u"Attenzione impossibile esportare %1: %2 %3: al massimo %4 nel tracciato ! "
                     u"Nessun file è stato scritto."_s.arg(subject_, field, shown, limit));
}

QString TextOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? QString() : f.value().toString();
}

QString TextOr(archive::Query& query, const QString& field, const QString& fallback) {
  const archive::Field f = query.fieldByName(field);
  // Only null takes the fallback; a stored empty text stays empty.
  return f.isNull() ? fallback : f.value().toString();
}

QDate DateOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? QDate() : f.asDateTime().date();
}

DelimitedLine& DelimitedLine::cell(const QString& value) {
  QString clean = value;
  for (QChar& c : clean)
    if (c == u';' || breaksTheLine(c)) c = u' ';
  line_ += clean;
  line_ += u';';
  return *this;
}

}  // namespace partnerexport
