#include "partnerexport/FixedRecord.h"

#include "core/FixedWidth.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

FixedRecord::FixedRecord(QString subject) : subject_(std::move(subject)) {}

FixedRecord& FixedRecord::fill(const QString& constant) {
  line_ += constant;
  return *this;
}

FixedRecord& FixedRecord::blanks(int width) {
  line_ += QString(width, u' ');
  return *this;
}

FixedRecord& FixedRecord::text(const QString& value, int width, Pad pad) {
  const QString cut = value.left(width);
  switch (pad) {
    case Pad::BlanksRight:
      line_ += cut.leftJustified(width, u' ');
      break;
    case Pad::BlanksLeft:
      line_ += cut.rightJustified(width, u' ');
      break;
    case Pad::ZerosLeft:
      line_ += cut.rightJustified(width, u'0');
      break;
  }
  return *this;
}

FixedRecord& FixedRecord::count(qint64 value, int width, const QString& field) {
  return digits(QString::number(value), width, field);
}

FixedRecord& FixedRecord::digits(const QString& value, int width, const QString& field) {
  if (value.size() > width) tooWide(value, width, field);
  line_ += value.rightJustified(width, u'0');
  return *this;
}

FixedRecord& FixedRecord::amount(double value, int width, int decimals, const QString& field) {
  return digits(core::FormatFixedAmount(value, width, decimals), width, field);
}

void FixedRecord::tooWide(const QString& value, int width, const QString& field) const {
  throw OutcomeError(u"Attenzione impossibile esportare %1: il campo %2 vale %3 e non entra in %4 caratteri ! "
                     u"Nessun file è stato scritto."_s.arg(subject_, field, value)
                         .arg(width));
}

QString TextOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? QString() : f.value().toString();
}

QString TextOr(archive::Query& query, const QString& field, const QString& fallback) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? fallback : f.value().toString();
}

QDate DateOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? QDate() : f.asDateTime().date();
}

DelimitedLine& DelimitedLine::cell(const QString& value) {
  QString clean = value;
  for (QChar& c : clean)
    if (c == u';' || c == u'\n' || c == u'\r') c = u' ';
  line_ += clean;
  line_ += u';';
  return *this;
}

}  // namespace partnerexport
