/*
 * Converts dates, times and numbers to and from Italian text. Typed dates go through
 * parseDateTime, which parseDate and skippedHourMessage also call, so they accept the same syntax;
 * clock times lost to a daylight saving jump are refused or kept as the caller asks. On the way
 * out, formatNumber and formatAmount rely on roundDecimal, so digits are settled in decimal before
 * QLocale prints them. Parsers report bad input as nullopt. The functions keep no state between
 * calls beyond constant statics built on first use.
 */
#include "platform/regional/Regional.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace regional {

const QLocale& locale() {
  static const QLocale it = [] {
    QLocale l(QLocale::Italian, QLocale::Italy);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
  }();
  return it;
}

QString formatDate(const QDate& date) {
  return date.isValid() ? date.toString(kShortDateFormat) : QString();
}

// An exact midnight prints as a bare date, the counterpart of parseDateTime reading a missing time
// as 00:00.
QString formatDateTime(const QDateTime& value) {
  if (!value.isValid()) return {};
  if (value.time() == QTime(0, 0)) return formatDate(value.date());
  return value.toString(kShortDateFormat + u' ' + kTimeFormat);
}

namespace {

std::optional<QDate> dateFromParts(int d, int m, int y, int yearDigits) {
  // Two-digit years pivot at 30: 29 becomes 2029, 30 becomes 1930.
  if (yearDigits <= 2) y += (y < 30) ? 2000 : 1900;
  QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace

QDateTime localDateTime(const QDate& date, const QTime& time) {
  QDateTime local(date, time);
  if (local.isValid() || !date.isValid() || !time.isValid()) return local;
  // A time inside the jump gets the fixed offset in force at midnight. With a jump from 02:00 to
  // 03:00, 02:30 stays 02:30 on its own clock and converts to 03:30 local time.
  return QDateTime(date, time, QTimeZone(QDateTime(date, QTime(0, 0)).offsetFromUtc()));
}

bool inSkippedHour(const QDate& date, const QTime& time) {
  return date.isValid() && time.isValid() && !QDateTime(date, time).isValid();
}

std::optional<QDateTime> parseDateTime(const QString& text, SkippedHour skipped) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{2}|\d{4})(?:\s+(\d{1,2})[:.](\d{1,2})(?:[:.](\d{1,2}))?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  auto date = dateFromParts(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            int(m.captured(3).size()));
  if (!date) return std::nullopt;
  QTime time(0, 0);
  if (m.hasCaptured(4)) {
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    if (!time.isValid()) return std::nullopt;
  }
  // This test must precede localDateTime, which turns a skipped time into a valid value and would
  // hide it.
  if (skipped == SkippedHour::Refuse && inSkippedHour(*date, time)) return std::nullopt;
  const QDateTime value = localDateTime(*date, time);
  if (!value.isValid()) return std::nullopt;
  return value;
}

std::optional<QDate> parseDate(const QString& text) {
  // Keep is used because only the date matters here: a skipped time beside it does not spoil the
  // day.
  auto dt = parseDateTime(text, SkippedHour::Keep);
  if (!dt) return std::nullopt;
  return dt->date();
}

QString skippedHourMessage(const QString& text) {
  const auto value = parseDateTime(text, SkippedHour::Keep);
  if (!value || !inSkippedHour(value->date(), value->time())) return {};
  // The skipped hour runs from the last valid minute before the typed time
  // to the first one after it.
  QTime from = value->time();
  while (from > QTime(0, 0) && inSkippedHour(value->date(), from.addSecs(-60))) from = from.addSecs(-60);
  from = QTime(from.hour(), from.minute());
  // The start of the gap, read with the offset from before the jump, becomes the first local time
  // after it, such as 02:00 to 03:00.
  const QTime to = localDateTime(value->date(), from).toLocalTime().time();
  return QStringLiteral("Attenzione: l'ora %1 del %2 non esiste: quella notte gli orologi passano dalle %3 alle %4 "
                        "per l'ora legale. Scrivere un'ora valida.")
      .arg(value->time().toString(QStringLiteral("hh:mm")), formatDate(value->date()),
           from.toString(QStringLiteral("hh:mm")), to.toString(QStringLiteral("hh:mm")));
}

double roundDecimal(double x, int decimals) {
  if (!std::isfinite(x) || x == 0.0) return x == 0.0 ? 0.0 : x;
  decimals = std::clamp(decimals, 0, 9);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(x));  // d.dddddddddddddde+XX
  char digits[15];
  digits[0] = buffer[0];
  for (int i = 1; i < 15; ++i) digits[i] = buffer[i + 1];
  const int exponent = std::atoi(buffer + 17);
  // Digit i weighs 10^(exponent - i); keep those down to 10^-decimals.
  const int kept = exponent + decimals + 1;
  if (kept > 15) return x;  // the 15 digits do not reach the last decimal
  long long scaled = 0;
  for (int i = 0; i < kept; ++i) scaled = scaled * 10 + (digits[i] - '0');
  // With kept at 0 no digit is taken, yet the first can still round up: 0.6 to 0 decimals gives 1.
  // A negative kept leaves zero.
  if (kept >= 0 && kept < 15 && digits[kept] >= '5') ++scaled;
  if (scaled == 0) return 0.0;
  const double value = double(scaled) / std::pow(10.0, decimals);
  return x < 0 ? -value : value;
}

QString formatNumber(double value, int decimals, bool grouping) {
  QLocale l(QLocale::Italian, QLocale::Italy);
  if (!grouping) l.setNumberOptions(QLocale::OmitGroupSeparator);
  const double rounded = roundDecimal(value, decimals);
  return l.toString(rounded == 0.0 ? 0.0 : rounded, 'f', std::clamp(decimals, 0, 9));
}

QString formatNumberShort(double value) {
  QString s = QString::number(value, 'g', 15);
  // Exponent notation is replaced by six fixed decimals, so 0.00001 prints in full while 0.0000001
  // shrinks to 0.
  if (s.contains(u'e') || s.contains(u'E')) s = QString::number(value, 'f', 6);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  s.replace(u'.', kDecimalSeparator);
  return s;
}

QString formatAmount(double value, bool grouping) {
  constexpr int kCurrencyDecimals = 4;
  const double exact = roundDecimal(value, kCurrencyDecimals);
  // Shows two decimals, or up to four when fewer would lose part of the value: 1.5 gives 1,50 and
  // 1.234 gives 1,234.
  int decimals = 2;
  while (decimals < kCurrencyDecimals && roundDecimal(value, decimals) != exact) ++decimals;
  return formatNumber(value, decimals, grouping);
}

std::optional<double> parseNumber(const QString& text) {
  QString s = text.trimmed();
  s.remove(u' ');
  if (s.isEmpty()) return std::nullopt;
  if (s.contains(kDecimalSeparator)) {
    // Thousands dots stand before the decimal comma: "1,234.5" is written
    // the other way round, and is no number here.
    if (s.lastIndexOf(kThousandsSeparator) > s.indexOf(kDecimalSeparator)) return std::nullopt;
    s.remove(kThousandsSeparator);
    s.replace(kDecimalSeparator, u'.');
  } else if (s.contains(u'.')) {
    // Without a comma, dots count as thousands only if three digits follow each one: 1.234 is
    // 1234, but 1.23 stays a decimal.
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(\.\d{3})+$)"));
    const bool thousands = grouped.match(s).hasMatch();
    if (s.count(u'.') > 1 && !thousands) return std::nullopt;
    if (thousands) s.remove(u'.');
  }
  static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
  if (!plain.match(s).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Unlike parseNumber, this refuses dots and inner spaces but takes an exponent: 1,5e3 is 1500, and
// 1.234 is nullopt.
std::optional<double> parseNumberStrict(const QString& text) {
  static const QRegularExpression strict(
      QStringLiteral(R"(^\s*([+-]?(?:\d+(?:,\d*)?|,\d+)(?:[eE][+-]?\d+)?)\s*$)"));
  const auto m = strict.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QString s = m.captured(1);
  s.replace(kDecimalSeparator, u'.');
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace regional
