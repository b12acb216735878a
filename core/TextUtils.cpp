/*
 * Cuts, cleans and converts text through free functions that share no changing state. FieldAt,
 * Fields and CountChar keep one rule, that a trailing delimiter closes the last field instead of
 * opening an empty one, so a change to one must be made in all three. Inputs stay as they are,
 * except the source that ExtractBetween shortens so that repeated calls can walk through a text.
 */
#include "core/TextUtils.h"

#include "core/Errors.h"
#include "platform/regional/Regional.h"

#include <QRegularExpression>

#include <algorithm>

namespace core {

QString FieldAt(const QString& text, int n, QChar delimiter) {
  if (text.isEmpty() || n < 1) return {};
  qsizetype start = 0;
  // For "a|b|" start moves from 0 to 2 to 4, which is the size, so the loop ends before a third
  // field begins.
  for (int field = 1; start < text.size(); ++field) {
    qsizetype end = text.indexOf(delimiter, start);
    if (end < 0) end = text.size();
    if (field == n) return text.mid(start, end - start);
    start = end + 1;
  }
  return {};
}

QStringList Fields(const QString& text, QChar delimiter) {
  QStringList fields = text.split(delimiter);
  // Splitting "a;b;" gives a last empty entry that FieldAt does not see. One entry goes, no more:
  // "a;;" keeps its empty second field.
  if (text.endsWith(delimiter)) fields.removeLast();
  return text.isEmpty() ? QStringList() : fields;
}

int CountChar(const QString& text, QChar delimiter) {
  if (text.isEmpty()) return 0;
  return int(text.count(delimiter)) + (text.endsWith(delimiter) ? 0 : 1);
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
  if (text.isEmpty() || pattern.isEmpty()) return {};
  QString result = text;
  result.replace(pattern, replacement);
  return result;
}

QString ReplaceChar(const QString& text, QChar character, QChar newCharacter) {
  QString result = text;
  result.replace(character, newCharacter);
  return result;
}

QString LeftText(const QString& text, int n) { return n <= 0 ? QString() : text.left(n); }

QString QuotedValue(const QString& typed, int shown) {
  const QString start = typed.size() > shown ? typed.left(shown) + u'…' : typed;
  return u'\'' + start + u'\'';
}

QString ExtractBetween(const QString& startMarker, const QString& endMarker, QString& source,
                       int startLimit) {
  const qsizetype start = source.indexOf(startMarker, 0, Qt::CaseInsensitive);
  if (start < 0 || startMarker.isEmpty()) return {};
  // The index counts from 0 and startLimit from 1: with a limit of 5, index 4 passes and index 5
  // is refused.
  if (startLimit > 0 && start + 1 > startLimit) return {};
  const qsizetype contentStart = start + startMarker.size();
  const qsizetype end = source.indexOf(endMarker, contentStart, Qt::CaseInsensitive);
  if (end < 0 || endMarker.isEmpty()) return {};
  const QString between = source.mid(contentStart, end - contentStart);
  // Assigned only after both markers are found, so every early return leaves the caller's source
  // whole.
  source = source.mid(end + endMarker.size());
  return between;
}

QString StripControlChars(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // Accented letters and "€" fall outside this range and are dropped, while
    // WithoutControlCharacters keeps them because it goes by category.
    if ((c >= 31 && c <= 127) || c == u'\r' || c == u'\n') {
      result.append(text.at(i));
    } else if (c == 1 && i + 1 < text.size() && (text.at(i + 1) == u'4' || text.at(i + 1) == u'b')) {
      ++i;
    }
  }
  return result;
}

QString WithoutControlCharacters(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text)
    if (c == u'\t' || c.category() != QChar::Other_Control) kept.append(c);
  return kept;
}

bool HoldsControlCharacters(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString PadPostalCode(const QString& text) { return text.rightJustified(5, u'0'); }

QString FormatAmountDot(double amount, int maxLength) {
  if (amount == 0.0) return QStringLiteral("0.00");
  QString s = regional::formatNumberShort(amount);
  s.replace(regional::kDecimalSeparator, u'.');
  const qsizetype point = s.indexOf(u'.');
  if (point < 0) {
    s += QStringLiteral(".00");
  } else if (s.size() - point - 1 == 1) {
    s += u'0';
  }
  s = LeftText(s, maxLength);
  // The cut can fall just behind the point: 12.5 becomes "12.50", a maxLength of 3 leaves "12.",
  // and the result is "12".
  if (s.endsWith(u'.')) s.chop(1);
  return s;
}

QString IntToTextMax(qint64 value, int maxLength) {
  if (value == 0) return QStringLiteral("0");
  return LeftText(QString::number(value), maxLength);
}

double ParseAmount(const QString& text) {
  QString amount = text;
  amount.remove(u'€').remove(u' ').remove(QChar(0xA0));
  if (amount.isEmpty()) return 0.0;
  // Dots must stand before groups of exactly three digits, so "1.234" passes and "12.5" does not.
  // The second alternative may match no digits, which admits ",5".
  static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d*)(,\d+)?$)"));
  std::optional<double> value;
  // The dots go only after the form has matched; removed earlier, they would let "12.5" through as
  // 125.
  if (form.match(amount).hasMatch()) value = regional::parseNumberStrict(amount.remove(u'.'));
  if (!value) throw ConversionError(QStringLiteral("'%1' non è un valore numerico valido").arg(text));
  return *value;
}

}  // namespace core
