/*
 * Turns the rows of an archive reader into a semicolon-separated text file, and prepares the
 * chosen path and judges the query text that lead to it. WriteExportFile matches ticked names to
 * reader columns once, then builds each line with small helpers that append to one shared string.
 * The header follows the order of the ticked names while the rows follow the reader, so the two
 * line up only if the caller passes the names in the reader's order.
 */
#include "exporttool/ExportWriter.h"

#include "exporttool/ExportFilter.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "platform/regional/Regional.h"

#include <QSaveFile>

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace exporttool {

QString ExportHeader(const QStringList& tickedNames) {
  QString header;
  for (const QString& name : tickedNames) header += name + u';';
  return header + u'\n';
}

namespace {

// The day Access counts its dates from: a value on it is a time of day.
const QDate kTimeOnlyDay(1899, 12, 30);

// A whole number of at least `width` digits, zeros in front.
void appendDigits(QString& out, qint64 value, int width) {
  // Room enough for the 19 digits of the largest qint64. They come out last first and are copied
  // back in reverse; value must not be negative, since its remainders would fall below '0'.
  char16_t digits[20];
  int n = 0;
  // Runs at least once, so that 0 gives one digit instead of none.
  do {
    digits[n++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i) out += u'0';
  while (n > 0) out += QChar(digits[--n]);
}

void appendDate(QString& out, const QDate& d) {
  if (d.year() < 0 || d.year() > 9999) {
    out += regional::formatDate(d);
    return;
  }
  appendDigits(out, d.day(), 2);
  out += u'/';
  appendDigits(out, d.month(), 2);
  out += u'/';
  appendDigits(out, d.year(), 4);
}

void appendTime(QString& out, const QTime& t) {
  appendDigits(out, t.hour(), 2);
  out += u':';
  appendDigits(out, t.minute(), 2);
  out += u':';
  appendDigits(out, t.second(), 2);
}

// The date alone at midnight, the time alone on Access's day zero, else both.
void appendDateTime(QString& out, const QDate& day, const QTime& time) {
  // Midnight is tested before the day, so 30/12/1899 at 00:00 comes out as the date, not as
  // 00:00:00. Milliseconds count too: half a second past midnight writes the date followed by
  // 00:00:00.
  if (time == QTime(0, 0)) return appendDate(out, day);
  if (day != kTimeOnlyDay) {
    appendDate(out, day);
    out += u' ';
  }
  appendTime(out, time);
}

// Up to 15 significant digits with the decimal comma; a whole number below
// 10^15 written digit by digit, as the 15 digits write it.
void appendNumber(QString& out, double value) {
  // Negative zero takes the other way, because the sign test below would miss it; so do infinities
  // and NaN. 10^15 itself fails the bound and is written as 1e+15.
  if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
    if (value < 0) out += u'-';
    appendDigits(out, qint64(std::fabs(value)), 1);
    return;
  }
  QString text = QString::number(value, 'g', 15);
  // QString::number ignores the locale and puts a point, as in 12.5, which becomes 12,5 here.
  text.replace(u'.', regional::kDecimalSeparator);
  out += text;
}

}  // namespace

void AppendExportValue(QString& out, const QVariant& value, archive::FieldKind kind) {
  switch (FieldClassOf(kind)) {
    case FieldClass::Text: {
      out += u'"';
      if (!value.isNull()) {
        const QString text = value.toString();
        // Only a text that holds a quote pays for the copy that replace works on.
        if (text.contains(u'"')) out += QString(text).replace(QChar(u'"'), u"\"\""_s);
        else out += text;
      }
      out += u'"';
      return;
    }
    case FieldClass::Date: {
      if (value.isNull()) return;
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) {
        out += value.toString();
        return;
      }
      return appendDateTime(out, dt.date(), dt.time());
    }
    case FieldClass::Boolean:
      out += !value.isNull() && value.toBool() ? u"si"_s : u"no"_s;
      return;
    case FieldClass::Number:
      if (!value.isNull()) appendNumber(out, value.toDouble());
      return;
    case FieldClass::Other:
      break;
  }
  // Reached by FieldClass::Other, the one case that breaks. A double still gets its decimal comma
  // here; toString would leave a point.
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return;
  if (value.typeId() == QMetaType::Double) return appendNumber(out, value.toDouble());
  out += value.toString();
}

QString ExportValueText(const QVariant& value, archive::FieldKind kind) {
  QString text;
  AppendExportValue(text, value, kind);
  return text;
}

std::optional<qint64> WriteExportFile(archive::RowReader& rows, const QStringList& tickedNames, const QString& path,
                                      const ExportProgress& progress) {
  const QSet<QString> ticked(tickedNames.begin(), tickedNames.end());
  struct Column {
    int index;
    archive::FieldKind kind;
  };
  std::vector<Column> columns;
  const QStringList names = rows.fieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (ticked.contains(names[i])) columns.push_back({i, rows.kind(i)});
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw core::FileError(u"Impossibile creare il file %1: %2"_s.arg(path, file.errorString()));
  // Lines gather in a buffer of about 64 KB, encoded and written when full.
  constexpr qsizetype kBuffer = 64 * 1024;
  QString line = ExportHeader(tickedNames);
  QByteArray bytes;
  // Encodes the pending text but writes only once 64 KB of bytes have gathered, so a call may keep
  // bytes back for the write after the loop.
  const auto flush = [&] {
    bytes += core::EncodeText(line, core::TextEncoding::Windows1252);
    line.clear();
    if (bytes.size() < kBuffer) return;
    if (file.write(bytes) != bytes.size())
      throw core::FileError(u"Impossibile scrivere il file %1: %2"_s.arg(path, file.errorString()));
    bytes.clear();
  };
  qint64 written = 0;
  while (rows.next()) {
    for (const Column& c : columns) {
      // A date written from its stored parts, as its value would be.
      QDate day;
      QTime time;
      if (FieldClassOf(c.kind) == FieldClass::Date && rows.dateAndTime(c.index, day, time))
        appendDateTime(line, day, time);
      else
        AppendExportValue(line, rows.value(c.index), c.kind);
      line += u';';
    }
    line += u'\n';
    if (line.size() >= kBuffer / 4) flush();
    ++written;
    if (progress && written % kExportProgressRows == 0 && !progress(written)) {
      file.cancelWriting();
      return std::nullopt;
    }
  }
  flush();
  // Writes what the last flush kept back, which may be nothing.
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw core::FileError(u"Impossibile scrivere il file %1: %2"_s.arg(path, file.errorString()));
  return written;
}

QString ExportFileName(const QString& chosenPath) {
  // Without a separator both searches give -1, so the dot is sought from the start of the text.
  const qsizetype slash = std::max(chosenPath.lastIndexOf(u'/'), chosenPath.lastIndexOf(u'\\'));
  const qsizetype dot = chosenPath.indexOf(u'.', slash + 1);
  return (dot < 0 ? chosenPath : chosenPath.left(dot)) + u".csv"_s;
}

bool IsSingleSelect(const QString& sql) {
  const QString text = sql.trimmed();
  // The seventh character must end the word: "select*" passes, "selection" does not.
  if (!text.startsWith(u"select"_s, Qt::CaseInsensitive) || text.size() < 7 ||
      !(text[6].isSpace() || text[6] == u'*' || text[6] == u'[' || text[6] == u'('))
    return false;
  // A ";" outside strings, dates and bracketed names may only end the text.
  QChar closing;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!closing.isNull()) {
      // A doubled quote, as in 'O''Neil', closes and opens again at once, so the scan stays in
      // step.
      if (c == closing) closing = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'#') closing = c;
    else if (c == u'[') closing = u']';
    else if (c == u';' && !text.mid(i + 1).trimmed().isEmpty()) return false;
  }
  return true;
}

}  // namespace exporttool
