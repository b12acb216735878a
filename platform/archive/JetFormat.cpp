/*
 * Turns a value into text under a Jet format string, in the workstation's Italian forms. jetFormat
 * is the way in: it tries the named formats first, then the case formats, then date tokens, then
 * number placeholders, and falls back on the value's plain text. Named dates such as "long date"
 * are rewritten as token strings and go through the same formatDate as user formats. Numbers are
 * split at ";" into sections, one is chosen by sign, and formatNumberSection parses and renders
 * it. No state is kept between calls, and a format that cannot be handled leaves by exception.
 */
#include "platform/archive/JetFormat.h"

#include "platform/archive/AccessSql.h"
#include "platform/archive/Archive.h"

#include "platform/regional/Regional.h"

#include <algorithm>
#include <cmath>

namespace archive::sql {

namespace {

// The ArchiveError passes up through jetFormat; fnFormat catches it and makes it the SQL
// function's error.
[[noreturn]] void unsupported(const QString& format) {
  throw ArchiveError(QStringLiteral("Format: the format \"%1\" is not supported").arg(format));
}


// The date is tested first because a stored date also carries its number and its raw text. A
// number is written out only when there is no text, so a text "007" that parses as 7 keeps its
// zeros.
QString plainText(const JetValue& v) {
  if (v.date) return dateText(*v.date);
  if (v.number && v.text.isEmpty()) return regional::formatNumberShort(*v.number);
  return v.text;
}

// Splits a format at ";" outside quotes.
QStringList sections(const QString& format) {
  // Starts with one empty section, so back() is valid and callers can read the first section even
  // for an empty format.
  QStringList out(QString{});
  bool quoted = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'"') quoted = !quoted;
    if (c == u'\\' && i + 1 < format.size()) {
      // The backslash is kept with its character, as formatNumberSection still has to see the
      // escape; an escaped ";" does not split.
      out.back() += c;
      out.back() += format[++i];
      continue;
    }
    if (c == u';' && !quoted) out.append(QString{});
    else out.back() += c;
  }
  return out;
}

// The first telling character outside quotes decides: a date letter makes it a date format, 0 or #
// a number format. In "0.00 d" the 0 comes first, so it is a number.
bool hasDateTokens(const QString& format) {
  bool quoted = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == u'\\') ++i;
    else if (QStringView(u"dmyhnswqDMYHNSWQ").contains(c)) return true;
    else if (c == u'0' || c == u'#') return false;
  }
  return false;
}

// ------------------------------------------------------------------ dates

QString formatDate(const QDateTime& dt, const QString& format) {
  const QLocale& it = regional::locale();
  struct Item {
    QChar letter;  // 0 for literal
    // The run length; for AM/PM or A/P the marker's length, 5 or 3, which later picks the long or
    // short mark.
    int count;
    QString literal;
  };
  // The format is cut into items before anything is written, because an hour depends on an AM/PM
  // that may follow it and an "m" on its neighbours.
  std::vector<Item> items;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == u'"') {
      // A quote left open takes the rest of the format as literal text.
      const int end = int(format.indexOf(u'"', i + 1));
      items.push_back({QChar(), 0, format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1)});
      i = end < 0 ? int(format.size()) : end + 1;
      continue;
    }
    if (c == u'\\' && i + 1 < format.size()) {
      items.push_back({QChar(), 0, QString(format[i + 1])});
      i += 2;
      continue;
    }
    const QStringView rest = QStringView(format).mid(i);
    // Matched before the single letters; otherwise the M of "AM/PM" would be read as a month.
    if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive) || rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
      const int len = rest.startsWith(u"AM/PM", Qt::CaseInsensitive) ? 5 : 3;
      items.push_back({u'a', len, format.mid(i, len)});
      i += len;
      continue;
    }
    const QChar l = c.toLower();
    if (QStringView(u"dmyhnswqtc").contains(l)) {
      int j = i;
      while (j < format.size() && format[j].toLower() == l) ++j;
      items.push_back({l, j - i, {}});
      i = j;
      continue;
    }
    items.push_back({QChar(), 0, QString(c)});
    ++i;
  }
  const bool twelveHour = std::any_of(items.begin(), items.end(), [](const Item& it) { return it.letter == u'a'; });
  QString out;
  const QDate d = dt.date();
  const QTime t = dt.time();
  for (size_t k = 0; k < items.size(); ++k) {
    const Item& item = items[k];
    if (item.letter.isNull()) {
      out += item.literal;
      continue;
    }
    const int n = item.count;
    switch (item.letter.unicode()) {
      case 'd':
        if (n == 1) out += QString::number(d.day());
        else if (n == 2) out += QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0'));
        else if (n == 3) out += it.dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else if (n == 4) out += it.dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (n == 5) out += regional::formatDate(d);
        else out += it.toString(d, QStringLiteral("dddd d MMMM yyyy"));
        break;
      case 'm': {
        // m right after an hour or right before seconds is the minute.
        bool minute = false;
        // Literals are skipped, so only the nearest token counts. In "dd/mm/yyyy hh:mm" the first
        // mm follows d and precedes y, a month; the second follows h, a minute.
        for (size_t b = k; b-- > 0;) {
          if (items[b].letter.isNull()) continue;
          minute = items[b].letter == u'h';
          break;
        }
        for (size_t f = k + 1; !minute && f < items.size(); ++f) {
          if (items[f].letter.isNull()) continue;
          minute = items[f].letter == u's';
          break;
        }
        // Three or more m's are a month name even next to an hour.
        if (minute && n <= 2) {
          out += n == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0'));
        } else if (n == 1) out += QString::number(d.month());
        else if (n == 2) out += QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0'));
        else if (n == 3) out += it.monthName(d.month(), QLocale::ShortFormat);
        else out += it.monthName(d.month(), QLocale::LongFormat);
        break;
      }
      case 'y':
        if (n == 1) out += QString::number(d.dayOfYear());
        else if (n == 2) out += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'));
        else if (n == 4) out += QString::number(d.year());
        else unsupported(format);
        break;
      case 'h': {
        int h = t.hour();
        // On the twelve-hour clock 0 and 12 both give 12, and 13 gives 1.
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += n == 1 ? QString::number(h) : QStringLiteral("%1").arg(h, 2, 10, QChar(u'0'));
        break;
      }
      case 'n':
        out += n == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0'));
        break;
      case 's':
        out += n == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QChar(u'0'));
        break;
      case 'w':
        // Qt counts Monday 1 to Sunday 7; the remainder makes Sunday 1 and Saturday 7. For "ww"
        // weeks start on Sunday and week 1 holds 1 January: in 2023, which began on a Sunday, 7
        // January is in week 1 and 8 January in week 2.
        if (n == 1) out += QString::number(d.dayOfWeek() % 7 + 1);
        else out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
        break;
      case 'q': out += QString::number((d.month() - 1) / 3 + 1); break;
      case 't':
        if (n != 5) unsupported(format);
        out += t.toString(regional::kTimeFormat);
        break;
      case 'c': out += regional::formatDateTime(dt); break;
      case 'a': {
        const bool pm = t.hour() >= 12;
        const QString& lit = item.literal;
        // The marker's first letter sets the case of the whole mark: "am/pm" gives "pm".
        const bool upper = lit[0].isUpper();
        QString mark = item.count == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                       : (pm ? QStringLiteral("P") : QStringLiteral("A"));
        out += upper ? mark : mark.toLower();
        break;
      }
      default: unsupported(format);
    }
  }
  return out;
}

// ------------------------------------------------------------------ numbers

QString groupDigits(const QString& digits) {
  // Expects bare digits without a sign. A separator goes in wherever a multiple of three digits
  // remains: 1234567 is split before the 2 and the 5.
  QString out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += regional::kThousandsSeparator;
    out += digits[i];
  }
  return out;
}

// Reads the section into counts and literal text, then scales, rounds and pads the value to fit.
// `whole` is the full format, needed just for the error message.
QString formatNumberSection(double v, const QString& section, const QString& whole) {
  QString prefix, suffix;
  // decTotal counts the decimal placeholders and decZeros is the position of the last 0 among
  // them, the decimals that must show. "0.0#" gives 2 and 1, so 1 becomes "1,0" and 1.25 "1,25".
  int intZeros = 0, decZeros = 0, decTotal = 0, scaleCommas = 0;
  bool point = false, grouping = false, seenPlaceholder = false, percent = false;
  // A comma's meaning depends on what follows: a further digit placeholder makes it grouping
  // ("#,##0"), the point or the section's end makes it a division by 1000 ("0,," shows 5000000 as
  // 5).
  int pendingCommas = 0;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    QString literal;
    if (c == u'"') {
      const int end = int(section.indexOf(u'"', i + 1));
      literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
      i = end < 0 ? int(section.size()) : end;
    } else if (c == u'\\' && i + 1 < section.size()) {
      literal = section[++i];
    } else if (c == u'0' || c == u'#') {
      if (pendingCommas > 0 && !point) grouping = true;
      pendingCommas = 0;
      seenPlaceholder = true;
      if (point) {
        ++decTotal;
        if (c == u'0') decZeros = decTotal;
      } else if (c == u'0') {
        ++intZeros;
      }
      continue;
    } else if (c == u'.') {
      if (!point) {
        point = true;
        scaleCommas += pendingCommas;
        pendingCommas = 0;
        seenPlaceholder = true;
        continue;
      }
      literal = c;
    } else if (c == u',') {
      if (seenPlaceholder && !point) {
        ++pendingCommas;
        continue;
      }
      literal = c;
    } else if (c == u'%') {
      // The sign stays in the text where it stands; the value is multiplied by 100 once, however
      // many signs there are.
      percent = true;
      literal = c;
    } else if (c == u'E' || c == u'e') {
      unsupported(whole);
    } else {
      literal = c;
    }
    (seenPlaceholder ? suffix : prefix) += literal;
  }
  scaleCommas += pendingCommas;
  // A section of literals alone gives just its text, and the value is not shown.
  if (!seenPlaceholder) return prefix + suffix;
  if (percent) v *= 100.0;
  for (int k = 0; k < scaleCommas; ++k) v /= 1000.0;
  const double scale = std::pow(10.0, decTotal);
  // Rounds the magnitude, halves away from zero; the sign is put back at the end.
  const double rounded = std::round(std::fabs(v) * scale) / scale;
  // QString::number writes "." in any locale, so the search for the point below holds.
  const QString fixed = QString::number(rounded, 'f', decTotal);
  const int dot = int(fixed.indexOf(u'.'));
  // Leading zeros are dropped and then restored up to intZeros: 0.5 under "#.00" gives ",50", and
  // 7 under "000" gives "007".
  QString intDigits = dot < 0 ? fixed : fixed.left(dot);
  QString decDigits = dot < 0 ? QString() : fixed.mid(dot + 1);
  while (intDigits.startsWith(u'0')) intDigits.remove(0, 1);
  while (intDigits.size() < intZeros) intDigits.prepend(u'0');
  while (decDigits.size() > decZeros && decDigits.endsWith(u'0')) decDigits.chop(1);
  // Grouping comes after the padding, so added zeros are grouped too.
  QString body = grouping ? groupDigits(intDigits) : intDigits;
  // The separator stays even when no decimals are left: 5 under "0.##" gives "5,".
  if (point) body += regional::kDecimalSeparator + decDigits;
  // A value that rounds to zero loses its minus: -0.001 under "0.00" gives "0,00". Otherwise the
  // minus goes before the prefix text.
  const bool negative = v < 0 && rounded != 0.0;
  return (negative ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

// The negative section gets the magnitude, so it must write its own sign: -5 under "0;(0)" gives
// "(5)". A missing or empty section falls back on the first, which adds the minus itself.
QString formatNumber(double v, const QString& format) {
  const QStringList parts = sections(format);
  if (parts.size() >= 3 && v == 0.0 && !parts[2].isEmpty()) return formatNumberSection(0.0, parts[2], format);
  if (parts.size() >= 2 && v < 0 && !parts[1].isEmpty()) return formatNumberSection(-v, parts[1], format);
  return formatNumberSection(v, parts[0], format);
}

// `known` tells an unrecognised name from a named format whose result is empty. A value of the
// wrong kind for the name gives its text.
QString named(const JetValue& v, const QString& name, bool& known) {
  known = true;
  const QString n = name.toLower();
  // A plain number can take the date formats too, read as a day serial.
  const std::optional<QDateTime> date = v.date ? v.date : (v.number ? std::optional(dateFromSerial(*v.number)) : std::nullopt);
  if (n == u"general number") return v.number ? regional::formatNumberShort(*v.number) : v.text;
  if (n == u"currency") {
    if (!v.number) return v.text;
    return (*v.number < 0 ? QStringLiteral("-€ ") : QStringLiteral("€ ")) + regional::formatNumber(std::fabs(*v.number), 2, true);
  }
  if (n == u"fixed") return v.number ? regional::formatNumber(*v.number, 2, false) : v.text;
  if (n == u"standard") return v.number ? regional::formatNumber(*v.number, 2, true) : v.text;
  if (n == u"percent") return v.number ? regional::formatNumber(*v.number * 100.0, 2, false) + u'%' : v.text;
  // Any non-zero number counts as true, so both Jet's -1 and 1 do.
  if (n == u"yes/no" || n == u"true/false" || n == u"on/off") {
    if (!v.number) return v.text;
    const bool on = *v.number != 0;
    if (n == u"yes/no") return on ? QStringLiteral("Sì") : QStringLiteral("No");
    if (n == u"true/false") return on ? QStringLiteral("Vero") : QStringLiteral("Falso");
    return on ? QStringLiteral("On") : QStringLiteral("Off");
  }
  if (n == u"short date") return date ? regional::formatDate(date->date()) : v.text;
  if (n == u"general date") return date ? dateText(*date) : v.text;
  if (n == u"long date") return date ? formatDate(*date, QStringLiteral("dddd d mmmm yyyy")) : v.text;
  if (n == u"medium date") return date ? formatDate(*date, QStringLiteral("dd-mmm-yy")) : v.text;
  if (n == u"short time") return date ? formatDate(*date, QStringLiteral("hh:nn")) : v.text;
  if (n == u"long time" || n == u"medium time") return date ? formatDate(*date, QStringLiteral("hh:nn:ss")) : v.text;
  known = false;
  return {};
}

}  // namespace

// The order of the tests matters: "Short Date" or "Fixed" contain date letters and would be read
// as tokens if names were not tried first.
QString jetFormat(const JetValue& value, const QString& format) {
  if (format.isEmpty()) return plainText(value);
  bool known = false;
  const QString byName = named(value, format, known);
  if (known) return byName;
  if (format == u">") return plainText(value).toUpper();
  if (format == u"<") return plainText(value).toLower();
  // Looked for in the whole string, so even a quoted @ is refused.
  if (format.contains(u'@')) unsupported(format);
  if (hasDateTokens(format)) {
    if (value.date) return formatDate(*value.date, format);
    // A number under a date format is a day serial: 1.5 is noon on 31/12/1899.
    if (value.number) return formatDate(dateFromSerial(*value.number), format);
    return value.text;
  }
  // A stored date carries its serial as well; the date test keeps it out of the number formats,
  // and it is given as plain date text.
  if (value.number && !value.date) return formatNumber(*value.number, format);
  return plainText(value);
}

}  // namespace archive::sql
