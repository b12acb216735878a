#include "exporttool/ExportWriter.h"

#include "exporttool/ExportFilter.h"
#include "platform/regional/Regional.h"

#include <QSet>
#include <algorithm>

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

QString numberText(double value) {
  QString text = QString::number(value, 'g', 15);
  text.replace(u'.', regional::kDecimalSeparator);
  return text;
}

}  // namespace

QString ExportValueText(const QVariant& value, archive::FieldKind kind) {
  switch (FieldClassOf(kind)) {
    case FieldClass::Text: {
      QString text = value.isNull() ? QString() : value.toString();
      text.replace(u"\""_s, u"\"\""_s);
      return u"\""_s + text + u"\""_s;
    }
    case FieldClass::Date: {
      if (value.isNull()) return {};
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return value.toString();
      const QString time = dt.time().toString(regional::kTimeFormat);
      if (dt.time() == QTime(0, 0)) return regional::formatDate(dt.date());
      if (dt.date() == kTimeOnlyDay) return time;
      return regional::formatDate(dt.date()) + u" "_s + time;
    }
    case FieldClass::Boolean:
      return !value.isNull() && value.toBool() ? u"si"_s : u"no"_s;
    case FieldClass::Number:
      return value.isNull() ? QString() : numberText(value.toDouble());
    case FieldClass::Other:
      break;
  }
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  if (value.typeId() == QMetaType::Double) return numberText(value.toDouble());
  return value.toString();
}

QString ExportText(archive::Query& result, const QStringList& tickedNames) {
  const QSet<QString> ticked(tickedNames.begin(), tickedNames.end());
  struct Column {
    int index;
    archive::FieldKind kind;
  };
  std::vector<Column> columns;
  for (int i = 0; i < result.fieldCount(); ++i) {
    const archive::Field f = result.field(i);
    if (ticked.contains(f.name())) columns.push_back({i, f.kind()});
  }
  QString text = ExportHeader(tickedNames);
  const int rows = result.recordCount();
  text.reserve(text.size() + qsizetype(rows) * qsizetype(columns.size() + 1) * 12);
  for (int row = 0; row < rows; ++row) {
    for (const Column& c : columns) {
      text += ExportValueText(result.valueAt(row, c.index), c.kind);
      text += u';';
    }
    text += u'\n';
  }
  return text;
}

QString ExportFileName(const QString& chosenPath) {
  const qsizetype slash = std::max(chosenPath.lastIndexOf(u'/'), chosenPath.lastIndexOf(u'\\'));
  const qsizetype dot = chosenPath.indexOf(u'.', slash + 1);
  return (dot < 0 ? chosenPath : chosenPath.left(dot)) + u".csv"_s;
}

bool IsSingleSelect(const QString& sql) {
  const QString text = sql.trimmed();
  if (!text.startsWith(u"select"_s, Qt::CaseInsensitive) || text.size() < 7 ||
      !(text[6].isSpace() || text[6] == u'*' || text[6] == u'[' || text[6] == u'('))
    return false;
  // A ";" outside strings, dates and bracketed names may only end the text.
  QChar closing;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!closing.isNull()) {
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
