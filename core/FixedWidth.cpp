/*
 * Converts between fixed-width record fields and text, numbers, dates and times. The readers cut
 * their piece out with field() and trim or filter it before converting; the date readers then
 * share dateFromTexts(), which checks digits and calendar. Unreadable numbers throw
 * ConversionError, while unreadable dates come back null. The writers build digit strings padded
 * with zeros and do not throw for odd values: invalid dates and times and non-finite amounts
 * become zeros.
 */
#include "core/FixedWidth.h"

#include "core/Errors.h"
#include "platform/regional/Regional.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Characters from the 1-based position, as the records' layouts count them;
// a position below 1 starts at the first character.
QString field(const QString& record, int position, int length) {
  if (length <= 0) return {};
  if (position < 1) position = 1;
  // mid() counts from 0, hence the minus 1. A record that ends early gives a shorter or empty
  // text, not an error, so the readers treat the absent part as blank.
  return record.mid(position - 1, length);
}

// Control characters such as tab and NUL count as blanks along with the space.
bool isBlank(QChar c) { return c.unicode() <= u' '; }

QString trimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text.at(begin))) ++begin;
  while (end > begin && isBlank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

QString trimTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && isBlank(text.at(end - 1))) --end;
  return text.left(end);
}

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') digits.append(c);
  }
  return digits;
}

// A number from a text of digits only; false when it is not one.
bool digitsValue(const QString& text, int& value) {
  // toInt() alone would accept a sign or surrounding spaces; comparing the lengths refuses " 5"
  // and "+5", which lose a character in digitsOf().
  if (text.isEmpty() || digitsOf(text).size() != text.size()) return false;
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

// yearBase is added to the year read: 2000 for two-digit years, 0 for full ones. Impossible days
// such as 31 February give a null date.
QDate dateFromTexts(const QString& year, const QString& month, const QString& day, int yearBase) {
  int y = 0;
  int m = 0;
  int d = 0;
  if (!digitsValue(year, y) || !digitsValue(month, m) || !digitsValue(day, d)) return {};
  const QDate date(yearBase + y, m, d);
  return date.isValid() ? date : QDate();
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

}  // namespace

QString FixedText(const QString& record, int position, int length) {
  return trimBlanks(field(record, position, length));
}

double FixedNumber(const QString& record, int position, int length) {
  // Only trailing blanks are cut, so leading ones still reach the parser and the error message.
  const QString text = trimTrailingBlanks(field(record, position, length));
  if (trimBlanks(text).isEmpty()) return 0.0;
  const auto value = regional::parseNumberStrict(text);
  if (!value) throw ConversionError(QStringLiteral("'%1' non è un valore numerico valido").arg(text));
  return *value;
}

double FixedDecimal(const QString& record, int position, int length, int decimals) {
  const QString whole = field(record, position, length);
  for (const QChar c : whole)
    if (!isBlank(c) && !c.isDigit() && c != u'+' && c != u'-' && c != u'.' && c != u',')
      throw ConversionError(QStringLiteral("'%1' non è un valore numerico valido").arg(trimBlanks(whole)));
  // The split goes by position, before separators are dropped. "0001250" with 2 decimals gives
  // "00012" and "50", read as 00012.50, that is 12.5; "12,50" gives "12," and "50", also 12.5.
  // Dropping the separator first would shift the digits.
  const int integerLength = std::max(0, length - decimals);
  const QString integerDigits = digitsOf(field(record, position, integerLength));
  const QString decimalDigits = digitsOf(field(record, position + length - decimals, decimals));
  if (integerDigits.isEmpty() && decimalDigits.isEmpty()) return 0.0;
  const QString number = (integerDigits.isEmpty() ? QStringLiteral("0") : integerDigits) +
                         (decimalDigits.isEmpty() ? QString() : u'.' + decimalDigits);
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    throw ConversionError(QStringLiteral("'%1' non è un valore numerico valido").arg(number));
  }
  return value;
}

QDate FixedDateYYMMDD(const QString& record, int position, int length) {
  const QString text = trimBlanks(field(record, position, length));
  // The length test refuses a partly filled field: "2403" in a field of 6 is a null date.
  if (text.isEmpty() || text == QLatin1String("000000") || text.size() != length) return {};
  return dateFromTexts(text.mid(0, 2), text.mid(2, 2), text.mid(4, 2), 2000);
}

QDate FixedDateYYYYMMDD(const QString& record, int position, int length, int layout) {
  const QString text = trimBlanks(field(record, position, length));
  if (text.isEmpty() || text == QLatin1String("00000000") || text == QLatin1String("00/00/0000")) {
    return {};
  }
  // The offsets follow the layout; layout 3 steps over the characters at offsets 2 and 5 without
  // looking at them. A text too short to reach one of the parts leaves that part empty, and
  // digitsValue() then refuses the date.
  switch (layout) {
    case 1:
      return dateFromTexts(text.mid(0, 4), text.mid(4, 2), text.mid(6, 2), 0);
    case 2:
      return dateFromTexts(text.mid(4, 4), text.mid(2, 2), text.mid(0, 2), 0);
    case 3:
      return dateFromTexts(text.mid(6, 4), text.mid(3, 2), text.mid(0, 2), 0);
    default:
      return {};
  }
}

QString FormatDateYYMMDD(const QDate& date) {
  // Earlier years would make the year offset negative, so they are written like a null date.
  if (!date.isValid() || date.year() < 2000) return QStringLiteral("000000");
  return twoDigits(date.year() - 2000) + twoDigits(date.month()) + twoDigits(date.day());
}

QString FormatDateYYYYMMDD(const QDate& date) {
  if (!date.isValid() || date.year() < 2000) return QStringLiteral("00000000");
  return QString::number(date.year()) + twoDigits(date.month()) + twoDigits(date.day());
}

QString FormatTimeHHMMSS(const QTime& time) {
  if (!time.isValid()) return QStringLiteral("000000");
  return twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second());
}

QString FormatFixedAmount(double amount, int width, int decimals) {
  width = std::max(0, width);
  decimals = std::max(0, decimals);
  // Infinity and NaN have no digits to write, so they become a field of zeros, as 0 does.
  if (amount == 0.0 || !std::isfinite(amount)) return QString(width, u'0');
  // The shortest text that reads back as the amount, in fixed notation.
  const QString text = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
  const qsizetype point = text.indexOf(u'.');
  const QString integerPart = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  // The digits are joined without the point, with the fraction cut or zero-filled to the decimals
  // asked for: 12.567 at 2 decimals gives "1256", and 12.5 gives "1250".
  QString digits = integerPart + fraction.left(decimals).leftJustified(decimals, u'0');
  // Rounding looks at the first digit dropped from the text, not at the binary value: 1.005 at 2
  // decimals gives "100", then 5 rounds it up to "101", though the double lies just below 1.005.
  if (fraction.size() > decimals && fraction[decimals] >= u'5') {
    // The carry runs leftwards through the nines: 9.996 at 2 decimals starts as "999", turns into
    // "000" and gets a 1 in front, "1000", that is 10.00.
    qsizetype at = digits.size() - 1;
    while (at >= 0 && digits[at] == u'9') digits[at--] = u'0';
    if (at < 0)
      digits.prepend(u'1');
    else
      digits[at] = QChar(digits[at].unicode() + 1);
  }
  // Leading zeros go before padding, or 0.5 at 2 decimals would be "050" and overrun a width of 2.
  // The last digit stays even when it is 0.
  qsizetype leading = 0;
  while (leading < digits.size() - 1 && digits[leading] == u'0') ++leading;
  return digits.mid(leading).rightJustified(width, u'0');
}

}  // namespace core
