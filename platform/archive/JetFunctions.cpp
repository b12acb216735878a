// The Jet functions, the JETNOCASE collation and the LIKE that translated
// Access SQL calls, registered on each SQLite connection.
#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"
#include "platform/archive/JetFormat.h"

#include "platform/regional/Regional.h"

#include <sqlite3.h>

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace archive::sql {

// ---------------------------------------------------------------- storage forms

int writeStorageDate(const QDate& date, const QTime& time, char (&out)[kStorageDateSize]) {
  if (!date.isValid()) return 0;
  int y = 0, m = 0, d = 0;
  date.getDate(&y, &m, &d);
  if (y < 1 || y > 9999) return 0;
  const int ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
  const int h = ms / 3600000, n = ms / 60000 % 60, s = ms / 1000 % 60;
  auto two = [&](int at, int v) {
    out[at] = char('0' + v / 10);
    out[at + 1] = char('0' + v % 10);
  };
  two(0, y / 100);
  two(2, y % 100);
  out[4] = '-';
  two(5, m);
  out[7] = '-';
  two(8, d);
  out[10] = ' ';
  two(11, h);
  out[13] = ':';
  two(14, n);
  out[16] = ':';
  two(17, s);
  out[19] = 0;
  return 19;
}

int writeStorageDate(const QDateTime& value, char (&out)[kStorageDateSize]) {
  if (!value.isValid()) return 0;
  return writeStorageDate(value.date(), value.time(), out);
}

QDateTime dateFromSerial(double serial) {
  if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) return {};
  const double days = std::floor(serial);
  qint64 ms = std::llround((serial - days) * 86400.0) * 1000;
  QDate date = QDate(1899, 12, 30).addDays(qint64(days));
  if (ms >= 86400000) {
    date = date.addDays(1);
    ms -= 86400000;
  }
  return regional::localDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double serialOfDate(const QDateTime& value) {
  return double(QDate(1899, 12, 30).daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QString dateTimeToStorage(const QDateTime& value) {
  char text[kStorageDateSize];
  const int n = writeStorageDate(value, text);
  return n ? QString::fromLatin1(text, n) : QString();
}

namespace {

const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));

// Exactly "yyyy-mm-dd hh:mm:ss" (or the date alone): the storage form.
std::optional<QDateTime> parseStorage(QStringView s) {
  if (s.size() != 19 && s.size() != 10) return std::nullopt;
  auto digit = [&](int i) { return s[i] >= u'0' && s[i] <= u'9'; };
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!digit(i)) return std::nullopt;
  if (s[4] != u'-' || s[7] != u'-') return std::nullopt;
  QTime time(0, 0);
  if (s.size() == 19) {
    if ((s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':') return std::nullopt;
    for (int i : {11, 12, 14, 15, 17, 18})
      if (!digit(i)) return std::nullopt;
    time = QTime(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt());
  }
  const QDate date(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return regional::localDateTime(date, time);
}

// The storage form exactly, checked on its bytes.
bool isStorageForm(const char* p, int n) {
  if (n != 19 || !p) return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (p[i] < '0' || p[i] > '9') return false;
  if (p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
  auto num = [&](int at, int len) {
    int v = 0;
    for (int i = 0; i < len; ++i) v = v * 10 + (p[at + i] - '0');
    return v;
  };
  return QDate::isValid(num(0, 4), num(5, 2), num(8, 2)) && num(11, 2) < 24 && num(14, 2) < 60 && num(17, 2) < 60;
}

}  // namespace

QString dateText(const QDateTime& value) {
  if (value.isValid() && value.date() == kDayZero.date()) return value.time().toString(regional::kTimeFormat);
  return regional::formatDateTime(value);
}

std::optional<QDateTime> dateFromText(const QString& text) {
  const QString t = text.trimmed();
  if (auto r = regional::parseDateTime(t, regional::SkippedHour::Keep)) return r;
  if (auto stored = parseStorage(t)) return stored;
  const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
  if (iso.isValid()) return iso;
  const QDate d = QDate::fromString(t, Qt::ISODate);
  if (d.isValid()) return QDateTime(d, QTime(0, 0));
  return std::nullopt;
}

QDateTime dateTimeFromStorage(const QVariant& stored) {
  if (stored.isNull() || !stored.isValid()) return {};
  switch (stored.typeId()) {
    case QMetaType::QDateTime: return stored.toDateTime();
    case QMetaType::QDate: return QDateTime(stored.toDate(), QTime(0, 0));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return dateFromSerial(stored.toDouble());
    default: break;
  }
  const auto dt = parseStorage(stored.toString());
  return dt ? *dt : QDateTime();
}

// ---------------------------------------------------------------- value helpers

namespace {

struct Args {
  sqlite3_context* ctx;
  int argc;
  sqlite3_value** argv;

  bool isNull(int i) const { return i >= argc || sqlite3_value_type(argv[i]) == SQLITE_NULL; }
  bool anyNull() const {
    for (int i = 0; i < argc; ++i)
      if (isNull(i)) return true;
    return false;
  }
  int type(int i) const { return sqlite3_value_type(argv[i]); }
  QString rawText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(argv[i])) : QString();
  }
};

// A stored date as dateText() writes it, straight from its digits: the same
// "dd/mm/yyyy", with " hh:mm:ss" when not midnight and the time alone on day
// zero, without a local date-time built (and the time zone consulted) for
// each value of a long list.
std::optional<QString> storageAsJetText(QStringView s) {
  if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || (s[10] != u' ' && s[10] != u'T') || s[13] != u':' ||
      s[16] != u':')
    return std::nullopt;
  auto number = [&](int at, int len) {
    int v = 0;
    for (int i = at; i < at + len; ++i) {
      if (s[i] < u'0' || s[i] > u'9') return -1;
      v = v * 10 + (s[i].unicode() - u'0');
    }
    return v;
  };
  const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
  const int h = number(11, 2), mi = number(14, 2), sec = number(17, 2);
  if (y < 0 || m < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || !QDate::isValid(y, m, d) || h > 23 || mi > 59 ||
      sec > 59)
    return std::nullopt;
  const QStringView time = s.sliced(11, 8);
  if (y == 1899 && m == 12 && d == 30) return time.toString();
  QString out;
  out.reserve(19);
  out.append(s.sliced(8, 2)).append(u'/').append(s.sliced(5, 2)).append(u'/').append(s.sliced(0, 4));
  if (h != 0 || mi != 0 || sec != 0) out.append(u' ').append(time);
  return out;
}

// The text Jet gives a value on an Italian workstation: numbers with the
// decimal comma, dates as dd/mm/yyyy (with the time when not midnight).
QString jetText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return regional::formatNumberShort(sqlite3_value_double(v));
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const QString s = p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
      // Dates are stored as exactly "yyyy-mm-dd hh:mm:ss".
      if (s.size() == 19)
        if (auto text = storageAsJetText(s)) return *std::move(text);
      return s;
    }
  }
}

std::optional<double> jetNumber(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const QString s = p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
      if (const auto dt = parseStorage(s)) return serialOfDate(*dt);
      if (const auto n = regional::parseNumber(s)) return *n;
      return std::nullopt;
    }
  }
}

std::optional<QDateTime> jetDate(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      const QDateTime dt = dateFromSerial(sqlite3_value_double(v));
      if (!dt.isValid()) return std::nullopt;
      return dt;
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const QString s = p ? QString::fromUtf8(p, sqlite3_value_bytes(v)).trimmed() : QString();
      if (const auto dt = parseStorage(s)) return dt;
      if (const auto dt = regional::parseDateTime(s, regional::SkippedHour::Keep)) return dt;
      return std::nullopt;
    }
  }
}

void resultText(sqlite3_context* ctx, const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Jet's run-time errors, told in Italian with the function or operator
// that raised them.
void fail(sqlite3_context* ctx, const QString& message) {
  const QByteArray m = message.toUtf8();
  sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

void typeMismatch(sqlite3_context* ctx, const char* where) {
  fail(ctx, QStringLiteral("Tipo non corrispondente (%1).").arg(QLatin1String(where)));
}

void invalidArgument(sqlite3_context* ctx, const char* where) {
  fail(ctx, QStringLiteral("Chiamata di routine o argomento non validi (%1).").arg(QLatin1String(where)));
}

void divisionByZero(sqlite3_context* ctx) { fail(ctx, QStringLiteral("Divisione per zero.")); }

// Jet's whole types, which a number is converted to only within their range.
struct WholeType {
  double lowest;
  double highest;
  const char* name;
};
constexpr WholeType kInteger{-32768.0, 32767.0, "di un Integer (da -32.768 a 32.767)"};
constexpr WholeType kLong{-2147483648.0, 2147483647.0, "di un Long (da -2.147.483.648 a 2.147.483.647)"};

void overflow(sqlite3_context* ctx, const char* where, double value, const char* range) {
  fail(ctx, QStringLiteral("Overflow (%1): il valore %2 è fuori dall'intervallo %3.")
                .arg(QLatin1String(where), QString::number(value, 'g', 15).replace(u'.', regional::kDecimalSeparator),
                     QLatin1String(range)));
}

// Jet's dates run from 1/1/100 to 31/12/9999.
bool inDateRange(const QDateTime& dt) { return dt.isValid() && dt.date().year() >= 100 && dt.date().year() <= 9999; }

void resultDate(sqlite3_context* ctx, const QDateTime& dt, const char* where) {
  if (!inDateRange(dt))
    return fail(ctx, QStringLiteral("La data calcolata (%1) è fuori dall'intervallo delle date, dal 01/01/100 al "
                                    "31/12/9999.")
                         .arg(QLatin1String(where)));
  resultText(ctx, dateTimeToStorage(dt));
}

void resultNumber(sqlite3_context* ctx, double v) {
  if (std::floor(v) == v && std::fabs(v) < 9.0e15) sqlite3_result_int64(ctx, qint64(v));
  else sqlite3_result_double(ctx, v);
}

// Banker's rounding, as CInt, CLng and Round do; a number too large to
// scale to the decimals has none to round.
double roundHalfEven(double v, qint64 decimals = 0) {
  const double scale = std::pow(10.0, double(decimals));
  const double x = v * scale;
  if (!std::isfinite(x)) return v;
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r / scale;
}

// A number as a whole number of `type`, rounded half to even as Jet
// converts it; nullopt past the type's range, checked before converting.
std::optional<qint64> wholeNumber(double v, const WholeType& type) {
  if (!std::isfinite(v)) return std::nullopt;
  const double r = roundHalfEven(v);
  if (r < type.lowest || r > type.highest) return std::nullopt;
  return qint64(r);
}

// Argument i as a whole number of `type`; false, the error told, when it is
// no number or past the type's range.
bool wholeArg(Args& a, int i, const WholeType& type, qint64& out, const char* where) {
  const auto v = jetNumber(a.argv[i]);
  if (!v) {
    typeMismatch(a.ctx, where);
    return false;
  }
  const auto whole = wholeNumber(*v, type);
  if (!whole) {
    overflow(a.ctx, where, *v, type.name);
    return false;
  }
  out = *whole;
  return true;
}

using Impl = void (*)(Args&);

template <Impl F>
void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Args a{ctx, argc, argv};
  F(a);
}

// Date parts ----------------------------------------------------------------

template <int Part>
void datePart(Args& a) {
  const auto dt = jetDate(a.argv[0]);
  if (!dt) {
    if (a.isNull(0)) sqlite3_result_null(a.ctx);
    else typeMismatch(a.ctx, "data");
    return;
  }
  int v = 0;
  switch (Part) {
    case 0: v = dt->date().year(); break;
    case 1: v = dt->date().month(); break;
    case 2: v = dt->date().day(); break;
    case 3: v = dt->time().hour(); break;
    case 4: v = dt->time().minute(); break;
    case 5: v = dt->time().second(); break;
    case 6: v = dt->date().dayOfWeek() % 7 + 1; break;  // Sunday = 1
  }
  sqlite3_result_int(a.ctx, v);
}

void fnNow(Args& a) {
  QDateTime now = QDateTime::currentDateTime();
  now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  resultDate(a.ctx, now, "Now");
}
void fnDate(Args& a) { resultDate(a.ctx, QDateTime(QDate::currentDate(), QTime(0, 0)), "Date"); }
void fnTime(Args& a) {
  const QTime t = QTime::currentTime();
  resultDate(a.ctx, QDateTime(kDayZero.date(), QTime(t.hour(), t.minute(), t.second())), "Time");
}

// A year written with two digits: 0 to 29 in the 2000s, 30 to 99 in the 1900s.
qint64 fourDigitYear(qint64 y) { return y < 100 ? y + (y < 30 ? 2000 : 1900) : y; }

// The whole years, months or days of a date, as Jet takes them (Integer),
// the months past December and the days past the month's end carried on.
void fnDateSerial(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  qint64 y = 0, m = 0, d = 0;
  if (!wholeArg(a, 0, kInteger, y, "DateSerial") || !wholeArg(a, 1, kInteger, m, "DateSerial") ||
      !wholeArg(a, 2, kInteger, d, "DateSerial"))
    return;
  // Whole years first, so that no date is built outside what the days
  // (at most 32,767, under 90 years) could bring back within Jet's range.
  const qint64 months = fourDigitYear(y) * 12 + (m - 1);
  const qint64 year = months >= 0 ? months / 12 : -((-months + 11) / 12);
  if (year < 1 || year > 10'100) return resultDate(a.ctx, QDateTime(), "DateSerial");
  const QDate date = QDate(int(year), int(months - year * 12) + 1, 1).addDays(d - 1);
  resultDate(a.ctx, QDateTime(date, QTime(0, 0)), "DateSerial");
}

void fnDateValue(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto dt = jetDate(a.argv[0]);
  if (!dt) return typeMismatch(a.ctx, "DateValue");
  resultDate(a.ctx, QDateTime(dt->date(), QTime(0, 0)), "DateValue");
}

void fnCDate(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto dt = jetDate(a.argv[0]);
  if (!dt) return typeMismatch(a.ctx, "CDate");
  resultDate(a.ctx, *dt, "CDate");
}

QString interval(Args& a, int i) { return a.rawText(i).trimmed().toLower(); }

// The number of intervals is cut to a whole Long; years and months past
// what Jet's dates span are refused before the date is moved.
void fnDateAdd(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  const QString iv = interval(a, 0);
  const auto n = jetNumber(a.argv[1]);
  const auto dt = jetDate(a.argv[2]);
  if (!n || !dt) return typeMismatch(a.ctx, "DateAdd");
  if (!std::isfinite(*n) || std::trunc(*n) < kLong.lowest || std::trunc(*n) > kLong.highest)
    return overflow(a.ctx, "DateAdd", *n, kLong.name);
  const qint64 k = qint64(std::trunc(*n));
  constexpr qint64 kYearsSpanned = 10'000;
  auto months = [&](qint64 count) {
    return std::llabs(count) > 12 * kYearsSpanned ? QDateTime() : dt->addMonths(int(count));
  };
  QDateTime r;
  if (iv == u"yyyy") r = months(12 * k);
  else if (iv == u"q") r = months(3 * k);
  else if (iv == u"m") r = months(k);
  else if (iv == u"d" || iv == u"y" || iv == u"w") r = dt->addDays(k);
  else if (iv == u"ww") r = dt->addDays(7 * k);
  else if (iv == u"h") r = dt->addSecs(3600 * k);
  else if (iv == u"n") r = dt->addSecs(60 * k);
  else if (iv == u"s") r = dt->addSecs(k);
  else return invalidArgument(a.ctx, "DateAdd");
  resultDate(a.ctx, r, "DateAdd");
}

// Counts the interval boundaries between the two dates, as Jet does: "h"
// from 10:59 to 11:00 is 1, "ww" counts the Sundays that start a week.
void fnDateDiff(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  const QString iv = interval(a, 0);
  const auto d1 = jetDate(a.argv[1]);
  const auto d2 = jetDate(a.argv[2]);
  if (!d1 || !d2) return typeMismatch(a.ctx, "DateDiff");
  const qint64 days = d1->date().daysTo(d2->date());
  auto seconds = [](const QDateTime& d) { return qint64(d.time().msecsSinceStartOfDay() / 1000); };
  auto weekStart = [](const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); };  // the Sunday before
  qint64 r = 0;
  if (iv == u"yyyy") r = d2->date().year() - d1->date().year();
  else if (iv == u"q") r = (d2->date().year() * 4 + (d2->date().month() - 1) / 3) - (d1->date().year() * 4 + (d1->date().month() - 1) / 3);
  else if (iv == u"m") r = (d2->date().year() * 12 + d2->date().month()) - (d1->date().year() * 12 + d1->date().month());
  else if (iv == u"d" || iv == u"y") r = days;
  else if (iv == u"w") r = days / 7;
  else if (iv == u"ww") r = weekStart(d1->date()).daysTo(weekStart(d2->date())) / 7;
  else if (iv == u"h") r = days * 24 + seconds(*d2) / 3600 - seconds(*d1) / 3600;
  else if (iv == u"n") r = days * 1440 + seconds(*d2) / 60 - seconds(*d1) / 60;
  else if (iv == u"s") r = days * 86400 + seconds(*d2) - seconds(*d1);
  else return invalidArgument(a.ctx, "DateDiff");
  // The count is a Long, as Jet gives it.
  if (r < kLong.lowest || r > kLong.highest) return overflow(a.ctx, "DateDiff", double(r), kLong.name);
  sqlite3_result_int64(a.ctx, r);
}

void fnDatePart(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  const QString iv = interval(a, 0);
  const auto dt = jetDate(a.argv[1]);
  if (!dt) return typeMismatch(a.ctx, "DatePart");
  const QDate d = dt->date();
  int r = 0;
  if (iv == u"yyyy") r = d.year();
  else if (iv == u"q") r = (d.month() - 1) / 3 + 1;
  else if (iv == u"m") r = d.month();
  else if (iv == u"y") r = d.dayOfYear();
  else if (iv == u"d") r = d.day();
  else if (iv == u"w") r = d.dayOfWeek() % 7 + 1;
  else if (iv == u"ww") r = (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
  else if (iv == u"h") r = dt->time().hour();
  else if (iv == u"n") r = dt->time().minute();
  else if (iv == u"s") r = dt->time().second();
  else return invalidArgument(a.ctx, "DatePart");
  sqlite3_result_int(a.ctx, r);
}

// Text ------------------------------------------------------------------------

// A length or a position: a Long, not below zero.
bool lengthArg(Args& a, int i, qint64& n, const char* where) {
  if (!wholeArg(a, i, kLong, n, where)) return false;
  if (n >= 0) return true;
  invalidArgument(a.ctx, where);
  return false;
}

void fnLeft(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  qint64 n;
  if (lengthArg(a, 1, n, "Left")) resultText(a.ctx, jetText(a.argv[0]).left(n));
}

void fnRight(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  qint64 n;
  if (lengthArg(a, 1, n, "Right")) resultText(a.ctx, jetText(a.argv[0]).right(n));
}

void fnMid(Args& a) {
  if (a.isNull(0) || a.isNull(1)) return sqlite3_result_null(a.ctx);
  qint64 start;
  if (!lengthArg(a, 1, start, "Mid")) return;
  if (start < 1) return invalidArgument(a.ctx, "Mid");
  qint64 len = -1;
  if (a.argc > 2 && !a.isNull(2) && !lengthArg(a, 2, len, "Mid")) return;
  resultText(a.ctx, jetText(a.argv[0]).mid(start - 1, len));
}

void fnLen(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  sqlite3_result_int64(a.ctx, jetText(a.argv[0]).size());
}

template <int Side>  // 0 both, 1 left, 2 right
void fnTrim(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  QString s = jetText(a.argv[0]);
  int b = 0, e = int(s.size());
  if (Side != 2)
    while (b < e && s[b] == u' ') ++b;
  if (Side != 1)
    while (e > b && s[e - 1] == u' ') --e;
  resultText(a.ctx, s.mid(b, e - b));
}

void fnUCase(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  resultText(a.ctx, jetText(a.argv[0]).toUpper());
}

void fnLCase(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  resultText(a.ctx, jetText(a.argv[0]).toLower());
}

// The compare argument of InStr and StrComp: 0 binary; -1 (the default), 1
// text and 2 (the archive's order) ignore case.
bool compareArg(Args& a, int i, const char* where, bool& binary) {
  qint64 compare = 0;
  if (!wholeArg(a, i, kLong, compare, where)) return false;
  if (compare < -1 || compare > 2) {
    invalidArgument(a.ctx, where);
    return false;
  }
  binary = compare == 0;
  return true;
}

// InStr([start,] text, search [, compare]); compare 0 is binary, otherwise
// (and by default, as in Access SQL) case- and accent-insensitive.
void fnInStr(Args& a) {
  int first = 0;
  qint64 start = 1;
  if (a.argc >= 3) {
    if (a.isNull(0)) return sqlite3_result_null(a.ctx);
    if (!lengthArg(a, 0, start, "InStr")) return;
    if (start < 1) return invalidArgument(a.ctx, "InStr");
    first = 1;
  }
  if (a.isNull(first) || a.isNull(first + 1)) return sqlite3_result_null(a.ctx);
  bool binary = false;
  if (a.argc == 4 && !a.isNull(3) && !compareArg(a, 3, "InStr", binary)) return;
  const QString rawText = jetText(a.argv[first]);
  const QString rawSearch = jetText(a.argv[first + 1]);
  const std::u32string text = binary ? rawText.toStdU32String() : collation::folded(rawText);
  const std::u32string search = binary ? rawSearch.toStdU32String() : collation::folded(rawSearch);
  if (start > qint64(text.size())) return sqlite3_result_int(a.ctx, 0);
  if (search.empty()) return sqlite3_result_int64(a.ctx, start);
  const std::size_t at = text.find(search, std::size_t(start - 1));
  sqlite3_result_int64(a.ctx, at == std::u32string::npos ? 0 : qint64(at) + 1);
}

void fnReplace(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  const QString find = jetText(a.argv[1]);
  QString s = jetText(a.argv[0]);
  if (!find.isEmpty()) s.replace(find, jetText(a.argv[2]));
  resultText(a.ctx, s);
}

// A text of n characters is built only within the archive's bound.
bool withinTextBound(Args& a, qint64 n) {
  if (n <= kMaxTextValue) return true;
  const QByteArray message = QStringLiteral("Il testo richiesto (%1 caratteri) supera il limite di %2 caratteri.")
                                 .arg(n)
                                 .arg(kMaxTextValue)
                                 .toUtf8();
  sqlite3_result_error(a.ctx, message.constData(), int(message.size()));
  return false;
}

void fnSpace(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  qint64 n;
  if (lengthArg(a, 0, n, "Space") && withinTextBound(a, n)) resultText(a.ctx, QString(n, u' '));
}

void fnStrComp(Args& a) {
  if (a.isNull(0) || a.isNull(1)) return sqlite3_result_null(a.ctx);
  bool binary = false;
  if (a.argc == 3 && !a.isNull(2) && !compareArg(a, 2, "StrComp", binary)) return;
  const QString x = jetText(a.argv[0]), y = jetText(a.argv[1]);
  const int c = binary ? x.compare(y) : collation::compare(x, y);
  sqlite3_result_int(a.ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

// The characters of the Windows-1252 codes 0x80 to 0x9F, the ANSI page
// Jet's Chr, String and Asc work on; 0 where the page has none.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of a Windows-1252 code (0 to 255); a code the page leaves
// empty stands for itself.
QChar ansiChar(qint64 code) {
  const char16_t high = code >= 0x80 && code < 0xA0 ? kAnsiHigh[code - 0x80] : 0;
  return QChar(high ? high : char16_t(code));
}

// Chr takes the codes 0 to 255.
void fnChr(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  qint64 code = 0;
  if (!wholeArg(a, 0, kLong, code, "Chr")) return;
  if (code < 0 || code > 0xFF) return invalidArgument(a.ctx, "Chr");
  resultText(a.ctx, QString(ansiChar(code)));
}

// The Windows-1252 code of a character (Jet's Asc works on the ANSI text);
// "?" for a character that code page lacks.
int ansiCode(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (kAnsiHigh[i] == u && u != 0) return 0x80 + i;
  return '?';
}

void fnAsc(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const QString s = jetText(a.argv[0]);
  if (s.isEmpty()) return invalidArgument(a.ctx, "Asc");
  sqlite3_result_int(a.ctx, ansiCode(s[0]));
}

// String(n, c): n times the character c, given as a code or as a text.
void fnString(Args& a) {
  if (a.anyNull()) return sqlite3_result_null(a.ctx);
  qint64 n;
  if (!lengthArg(a, 0, n, "String") || !withinTextBound(a, n)) return;
  QChar c;
  if (a.type(1) == SQLITE_INTEGER || a.type(1) == SQLITE_FLOAT) {
    qint64 code = 0;
    if (!wholeArg(a, 1, kLong, code, "String")) return;
    if (code < 0) return invalidArgument(a.ctx, "String");
    c = ansiChar(code % 256);  // a code above 255 is taken Mod 256
  } else {
    const QString t = jetText(a.argv[1]);
    if (t.isEmpty()) return invalidArgument(a.ctx, "String");
    c = t[0];
  }
  resultText(a.ctx, QString(n, c));
}

// The & operator: Null counts as empty text; Null & Null is Null.
void fnConcat(Args& a) {
  QString out;
  bool allNull = true;
  for (int i = 0; i < a.argc; ++i) {
    if (a.isNull(i)) continue;
    allNull = false;
    out += jetText(a.argv[i]);
  }
  if (allNull) sqlite3_result_null(a.ctx);
  else resultText(a.ctx, out);
}

// Numbers ---------------------------------------------------------------------

// An operand of * / + - Mod \ ^ as Jet sees it.
struct Operand {
  enum Kind { Number, Date, Text } kind = Number;
  bool integer = false;
  qint64 i = 0;
  double number = 0;  // the value, dates as day serials
  QString text;
};

Operand textOperand(QString text) {
  Operand o;
  if (const auto dt = parseStorage(text)) {
    o.kind = Operand::Date;
    o.number = serialOfDate(*dt);
  } else {
    o.kind = Operand::Text;
  }
  o.text = std::move(text);
  return o;
}

Operand operand(sqlite3_value* v) {
  Operand o;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: o.integer = true; o.i = sqlite3_value_int64(v); o.number = double(o.i); return o;
    case SQLITE_FLOAT: o.number = sqlite3_value_double(v); return o;
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return textOperand(p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString());
    }
  }
}

// A text operand taken as a number, as Jet converts it; false when it is not one.
bool toNumber(Operand& o) {
  if (o.kind != Operand::Text) return true;
  const auto n = regional::parseNumber(o.text);
  if (!n) return false;
  o.kind = Operand::Number;
  o.number = *n;
  o.integer = std::floor(*n) == *n && std::fabs(*n) < 9.0e15;
  o.i = o.integer ? qint64(*n) : 0;
  return true;
}

// x op y into x, numbers as numbers: whole numbers stay whole while the
// result is within the 64-bit range and go on in floating point past it,
// as Jet's do; `date` makes the result a date.
bool numberResult(sqlite3_context* ctx, Operand& x, const Operand& y, double value, bool whole, qint64 wholeValue,
                  bool date, const char* where) {
  x.integer = whole && x.integer && y.integer;
  x.i = x.integer ? wholeValue : 0;
  x.number = x.integer ? double(wholeValue) : value;
  x.kind = Operand::Number;
  x.text.clear();
  if (!date) return true;
  // A date of the chain is a date as stored: whole seconds, within Jet's range.
  const QDateTime dt = dateFromSerial(value);
  if (!inDateRange(dt)) {
    resultDate(ctx, dt, where);
    return false;
  }
  x.kind = Operand::Date;
  x.integer = false;
  x.number = serialOfDate(dt);
  return true;
}

// x Mod y, x \ y: both operands rounded to whole Longs first (past a
// Long's range is Jet's overflow), the remainder, or the quotient cut
// towards zero, itself a Long.
bool wholeDivision(sqlite3_context* ctx, Operand& x, const Operand& y, bool quotient) {
  const char* where = quotient ? "\\" : "Mod";
  const auto dx = wholeNumber(x.number, kLong);
  if (!dx) return overflow(ctx, where, x.number, kLong.name), false;
  const auto dy = wholeNumber(y.number, kLong);
  if (!dy) return overflow(ctx, where, y.number, kLong.name), false;
  if (*dy == 0) return divisionByZero(ctx), false;
  const qint64 r = quotient ? *dx / *dy : *dx % *dy;
  if (r > kLong.highest) return overflow(ctx, where, double(r), kLong.name), false;
  x = Operand{};
  x.integer = true;
  x.i = r;
  x.number = double(r);
  return true;
}

// x ^ y in floating point; a negative base takes whole exponents only.
bool power(sqlite3_context* ctx, Operand& x, const Operand& y) {
  if (x.number == 0 && y.number < 0) return divisionByZero(ctx), false;
  if (x.number < 0 && y.number != std::trunc(y.number)) return invalidArgument(ctx, "^"), false;
  const double r = std::pow(x.number, y.number);
  if (!std::isfinite(r)) return overflow(ctx, "^", r, "di un Double"), false;
  x = Operand{};
  x.number = r;
  return true;
}

// One step of a chain: x op y into x; false when Jet refuses it (the error told).
bool applyOperator(sqlite3_context* ctx, QChar op, Operand& x, Operand y) {
  const char where[2] = {char(op.toLatin1()), 0};
  // + joins two texts; a date and a number give a date.
  if (op == u'+' && x.kind == Operand::Text && y.kind == Operand::Text) {
    x = textOperand(x.text + y.text);
    return true;
  }
  if (!toNumber(x) || !toNumber(y)) return typeMismatch(ctx, op == u'%' ? "Mod" : where), false;
  qint64 whole = 0;
  switch (op.unicode()) {
    case u'+': {
      const bool exact = x.integer && y.integer && !__builtin_add_overflow(x.i, y.i, &whole);
      const bool date = x.kind == Operand::Date || y.kind == Operand::Date;
      return numberResult(ctx, x, y, x.number + y.number, exact, whole, date, where);
    }
    case u'-': {
      // A date less a number is a date, a date less a date the days between.
      const bool exact = x.integer && y.integer && !__builtin_sub_overflow(x.i, y.i, &whole);
      const bool date = x.kind == Operand::Date && y.kind != Operand::Date;
      return numberResult(ctx, x, y, x.number - y.number, exact, whole, date, where);
    }
    case u'*': {
      const bool exact = x.integer && y.integer && !__builtin_mul_overflow(x.i, y.i, &whole);
      const double product = x.number * y.number;
      if (!std::isfinite(product)) return overflow(ctx, where, product, "di un Double"), false;
      return numberResult(ctx, x, y, product, exact, whole, false, where);
    }
    case u'/': {
      // Always in floating point; by zero Jet's error, 0 / 0 too.
      if (y.number == 0) return divisionByZero(ctx), false;
      const double quotient = x.number / y.number;
      if (!std::isfinite(quotient)) return overflow(ctx, where, quotient, "di un Double"), false;
      return numberResult(ctx, x, y, quotient, false, 0, false, where);
    }
    case u'%': return wholeDivision(ctx, x, y, false);
    case u'\\': return wholeDivision(ctx, x, y, true);
    case u'^': return power(ctx, x, y);
  }
  invalidArgument(ctx, where);
  return false;
}

// The operands from argument `first` on joined left to right by `ops`, one
// operator each after the first operand. Null in the chain makes the rest
// Null, as Jet's operators do.
void chainResult(Args& a, QStringView ops, int first) {
  if (a.argc <= first || ops.size() != a.argc - first - 1) return invalidArgument(a.ctx, "jet_chain");
  std::optional<Operand> value;
  if (!a.isNull(first)) value = operand(a.argv[first]);
  for (int k = 0; k < ops.size(); ++k) {
    if (!value || a.isNull(first + k + 1)) {
      value.reset();
      continue;
    }
    if (!applyOperator(a.ctx, ops[k], *value, operand(a.argv[first + k + 1]))) return;
  }
  if (!value) return sqlite3_result_null(a.ctx);
  switch (value->kind) {
    case Operand::Text: return resultText(a.ctx, value->text);
    case Operand::Date: return resultDate(a.ctx, dateFromSerial(value->number), "+");
    case Operand::Number:
      if (value->integer) return sqlite3_result_int64(a.ctx, value->i);
      return sqlite3_result_double(a.ctx, value->number);
  }
}

// A chain of operators of one precedence (* and /, + and -, Mod, \ or ^), left to
// right: argument 0 holds the operators, one character each, the operands
// follow.
void fnChain(Args& a) { chainResult(a, a.rawText(0), 1); }

// a op b under the names earlier translations gave the operators, which
// the default values stored in an archive's tables may still call.
template <char16_t Op>
void fnOperator(Args& a) {
  const char16_t op[] = {Op};
  chainResult(a, QStringView(op, 1), 0);
}

// Comparisons -------------------------------------------------------------------

// A value compared with numbers, as Jet compares it: a number as it is, a
// text its number as + - * read it (a numeric text in the workstation's
// format), any other text Jet's "Tipo non corrispondente"; Null stays.
void fnComparedNumber(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  Operand o = operand(a.argv[0]);
  if (!toNumber(o)) return typeMismatch(a.ctx, "confronto");
  if (o.integer) return sqlite3_result_int64(a.ctx, o.i);
  sqlite3_result_double(a.ctx, o.number);
}

// A value compared with dates, in the dates' storage form: a date text as
// the workstation or the storage writes it, a number as its day serial;
// any other value "Tipo non corrispondente"; Null stays.
void fnComparedDate(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto dt = jetDate(a.argv[0]);
  if (!dt) return typeMismatch(a.ctx, "confronto");
  resultDate(a.ctx, *dt, "confronto");
}

// Logical operators ---------------------------------------------------------------

// An operand of And, Or, Not, Xor, Eqv and Imp: a whole Long (a fraction
// rounded half to even, a numeric text or a date taken as its number),
// nullopt for Null; false, the error told, for any other value.
bool logicOperand(Args& a, int i, std::optional<qint64>& out, const char* where) {
  out.reset();
  if (a.isNull(i)) return true;
  qint64 v = 0;
  if (!wholeArg(a, i, kLong, v, where)) return false;
  out = v;
  return true;
}

// x op y bit by bit on Longs (whose complements are Longs too); Null And 0
// is 0, Null Or a non-zero value that value, any other Null unknown.
std::optional<qint64> logic(char16_t op, std::optional<qint64> x, std::optional<qint64> y) {
  switch (op) {
    case u'A':
      if (x && y) return *x & *y;
      if ((x && *x == 0) || (y && *y == 0)) return 0;
      return std::nullopt;
    case u'O':
      if (x && y) return *x | *y;
      if (x && *x != 0) return x;
      if (y && *y != 0) return y;
      return std::nullopt;
    case u'X':
      if (x && y) return *x ^ *y;
      return std::nullopt;
    case u'E':
      if (x && y) return ~(*x ^ *y);
      return std::nullopt;
    case u'I':
      return logic(u'O', x ? std::optional<qint64>(~*x) : std::nullopt, y);
    default: return std::nullopt;
  }
}

const char* logicName(char16_t op) {
  switch (op) {
    case u'A': return "And";
    case u'O': return "Or";
    case u'X': return "Xor";
    case u'E': return "Eqv";
    default: return "Imp";
  }
}

// A chain of one logical operator, left to right: argument 0 holds the
// operators, one letter each (jet_logic('AA', a, b, c) is a And b And c).
void fnLogic(Args& a) {
  const QString ops = a.rawText(0);
  if (ops.size() != a.argc - 2) return invalidArgument(a.ctx, "jet_logic");
  std::optional<qint64> value;
  if (!logicOperand(a, 1, value, logicName(ops.isEmpty() ? 0 : ops[0].unicode()))) return;
  for (qsizetype k = 0; k < ops.size(); ++k) {
    const char16_t op = ops[k].unicode();
    std::optional<qint64> next;
    if (!logicOperand(a, int(k) + 2, next, logicName(op))) return;
    value = logic(op, value, next);
  }
  if (!value) return sqlite3_result_null(a.ctx);
  sqlite3_result_int64(a.ctx, *value);
}

void fnNot(Args& a) {
  std::optional<qint64> value;
  if (!logicOperand(a, 0, value, "Not")) return;
  if (!value) return sqlite3_result_null(a.ctx);
  sqlite3_result_int64(a.ctx, ~*value);
}

// &H (hexadecimal) or &O (octal) digits, as Val reads them: up to four
// hexadecimal digits' worth an Integer, up to eight a Long, each signed as
// Jet's are (&HFFFF is -1); past a Long, Jet's overflow.
bool radixValue(Args& a, QStringView digits, int radix) {
  quint64 v = 0;
  for (const QChar c : digits) {
    const char16_t u = c.toLower().unicode();
    const int d = u >= u'0' && u <= u'9' ? u - u'0' : (u >= u'a' && u <= u'f' ? u - u'a' + 10 : radix);
    if (d < 0 || d >= radix) break;
    v = v * quint64(radix) + quint64(d);
    if (v > 0xFFFFFFFFu) return overflow(a.ctx, "Val", double(v), kLong.name), false;
  }
  qint64 r = qint64(v);
  if (v <= 0xFFFFu) {
    if (r > 0x7FFF) r -= 0x10000;
  } else if (r > 0x7FFFFFFF) {
    r -= qint64(0x100000000);
  }
  sqlite3_result_int64(a.ctx, r);
  return true;
}

// Val: the number at the start of the text, "." as decimal point, blanks
// skipped, &H and &O numbers read in their radix.
void fnVal(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  if (a.type(0) == SQLITE_INTEGER || a.type(0) == SQLITE_FLOAT) return sqlite3_result_value(a.ctx, a.argv[0]);
  QString s = a.rawText(0);
  s.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
  if (s.size() >= 2 && s[0] == u'&' && (s[1] == u'h' || s[1] == u'H' || s[1] == u'o' || s[1] == u'O')) {
    radixValue(a, QStringView(s).sliced(2), s[1].toLower() == u'h' ? 16 : 8);
    return;
  }
  QString digits;
  bool point = false, exponent = false;
  for (const QChar c : s) {
    if (c.isDigit()) digits += c;
    else if ((c == u'-' || c == u'+') && (digits.isEmpty() || digits.endsWith(u'e'))) digits += c;
    else if (c == u'.' && !point && !exponent) {
      point = true;
      digits += c;
    } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && !exponent && !digits.isEmpty()) {
      exponent = true;
      digits += u'e';
    } else break;
  }
  while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != u'.') digits.chop(1);
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (!ok && std::isinf(v)) return overflow(a.ctx, "Val", v, "di un Double");
  resultNumber(a.ctx, ok ? v : 0.0);
}

template <int Kind>  // 0 CInt, 1 CLng, 2 CDbl, 3 CSng, 4 CCur, 5 Int, 6 Fix, 7 Abs, 8 Sgn
void fnNumber(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  if ((Kind == 5 || Kind == 6) && a.type(0) == SQLITE_TEXT) {
    // Int and Fix of a date give the date at midnight, still a date.
    if (const auto dt = parseStorage(a.rawText(0)))
      return resultDate(a.ctx, QDateTime(dt->date(), QTime(0, 0)), Kind == 5 ? "Int" : "Fix");
  }
  static constexpr const char* kNames[] = {"CInt", "CLng", "CDbl", "CSng", "CCur", "Int", "Fix", "Abs", "Sgn"};
  const auto n = jetNumber(a.argv[0]);
  if (!n) return typeMismatch(a.ctx, kNames[Kind]);
  const double v = *n;
  // The largest Single and the largest Currency (a 64-bit count of ten-thousandths).
  constexpr double kSingleHighest = 3.402823466e38, kCurrencyHighest = 922337203685477.5807;
  switch (Kind) {
    case 0:
    case 1: {
      qint64 whole = 0;
      if (wholeArg(a, 0, Kind == 0 ? kInteger : kLong, whole, kNames[Kind])) sqlite3_result_int64(a.ctx, whole);
      return;
    }
    case 2: return sqlite3_result_double(a.ctx, v);
    case 3:
      if (std::fabs(v) > kSingleHighest) return overflow(a.ctx, "CSng", v, "di un Single");
      return sqlite3_result_double(a.ctx, double(float(v)));
    case 4:
      if (std::fabs(v) > kCurrencyHighest) return overflow(a.ctx, "CCur", v, "di un Currency");
      return resultNumber(a.ctx, roundHalfEven(v, 4));
    case 5: return resultNumber(a.ctx, std::floor(v));
    case 6: return resultNumber(a.ctx, std::trunc(v));
    case 7:
      // The lowest 64-bit integer has no positive twin: it goes on in floating point.
      if (a.type(0) == SQLITE_INTEGER && sqlite3_value_int64(a.argv[0]) != std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(a.ctx, std::llabs(sqlite3_value_int64(a.argv[0])));
      return resultNumber(a.ctx, std::fabs(v));
    case 8: return sqlite3_result_int(a.ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
  }
}

void fnRound(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto n = jetNumber(a.argv[0]);
  if (!n) return typeMismatch(a.ctx, "Round");
  qint64 decimals = 0;
  if (a.argc > 1 && !a.isNull(1) && !wholeArg(a, 1, kLong, decimals, "Round")) return;
  if (decimals < 0) return invalidArgument(a.ctx, "Round");
  const double r = roundHalfEven(*n, decimals);
  if (decimals == 0) resultNumber(a.ctx, r);
  else sqlite3_result_double(a.ctx, r);
}

void fnCBool(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto n = jetNumber(a.argv[0]);
  if (n) return sqlite3_result_int(a.ctx, *n != 0 ? kJetTrue : kJetFalse);
  const QString s = a.rawText(0).trimmed().toLower();
  if (s == u"true" || s == u"vero" || s == u"yes" || s == u"si" || s == u"sì") return sqlite3_result_int(a.ctx, kJetTrue);
  if (s == u"false" || s == u"falso" || s == u"no") return sqlite3_result_int(a.ctx, kJetFalse);
  typeMismatch(a.ctx, "CBool");
}

void fnCStr(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  resultText(a.ctx, jetText(a.argv[0]));
}

// Str: a leading blank for positive numbers, "." as decimal point.
void fnStr(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const auto n = jetNumber(a.argv[0]);
  if (!n) return typeMismatch(a.ctx, "Str");
  QString s = regional::formatNumberShort(*n).replace(regional::kDecimalSeparator, u'.');
  if (*n >= 0) s.prepend(u' ');
  resultText(a.ctx, s);
}

// A value written into a yes/no, date or number column of `kind`
// (storedValue), argument 0 naming the column for the refusal.
void storeValue(Args& a, FieldKind kind) {
  WrittenValue written;
  switch (a.type(1)) {
    case SQLITE_NULL: return sqlite3_result_null(a.ctx);
    case SQLITE_INTEGER:
      written.type = WrittenValue::Type::Whole;
      written.whole = sqlite3_value_int64(a.argv[1]);
      break;
    case SQLITE_FLOAT:
      written.type = WrittenValue::Type::Real;
      written.real = sqlite3_value_double(a.argv[1]);
      break;
    default: {
      // A date in the storage form stays as it is, without being read.
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(a.argv[1]));
      if (kind == FieldKind::DateTime && isStorageForm(p, sqlite3_value_bytes(a.argv[1])))
        return sqlite3_result_value(a.ctx, a.argv[1]);
      written.type = WrittenValue::Type::Text;
      written.text = a.rawText(1);
    }
  }
  const StoredValue stored = storedValue(kind, written);
  if (stored.outcome != StoredValue::Outcome::Stored) {
    const QByteArray m = storedValueRefusal(stored, kind, a.rawText(1), a.rawText(0)).toUtf8();
    return sqlite3_result_error(a.ctx, m.constData(), int(m.size()));
  }
  switch (stored.value.type) {
    case WrittenValue::Type::Null: return sqlite3_result_null(a.ctx);
    case WrittenValue::Type::Whole: return sqlite3_result_int64(a.ctx, stored.value.whole);
    case WrittenValue::Type::Real: return sqlite3_result_double(a.ctx, stored.value.real);
    case WrittenValue::Type::Text: return resultText(a.ctx, stored.value.text);
  }
}

void fnBit(Args& a) { storeValue(a, FieldKind::Boolean); }
void fnStoreDate(Args& a) { storeValue(a, FieldKind::DateTime); }
void fnStoreByte(Args& a) { storeValue(a, FieldKind::Byte); }
void fnStoreShort(Args& a) { storeValue(a, FieldKind::SmallInt); }
void fnStoreInteger(Args& a) { storeValue(a, FieldKind::Integer); }
void fnStoreNumber(Args& a) { storeValue(a, FieldKind::Float); }
void fnStoreCurrency(Args& a) { storeValue(a, FieldKind::Currency); }

void fnIsNull(Args& a) { sqlite3_result_int(a.ctx, a.isNull(0) ? kJetTrue : kJetFalse); }

void fnFormat(Args& a) {
  if (a.isNull(0)) return sqlite3_result_null(a.ctx);
  const QString format = a.argc > 1 && !a.isNull(1) ? a.rawText(1) : QString();
  JetValue value;
  switch (a.type(0)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: value.number = sqlite3_value_double(a.argv[0]); break;
    default: {
      value.text = a.rawText(0);
      if (const auto dt = parseStorage(value.text)) {
        value.date = *dt;
        value.number = serialOfDate(*dt);
      } else if (const auto n = regional::parseNumber(value.text)) {
        value.number = *n;
      }
    }
  }
  try {
    resultText(a.ctx, jetFormat(value, format));
  } catch (const ArchiveError& e) {
    const QByteArray m = e.message().toUtf8();
    sqlite3_result_error(a.ctx, m.constData(), int(m.size()));
  }
}

// LIKE ------------------------------------------------------------------------

// Matches folded text against a folded pattern: % any run, _ one character,
// [abc] [a-z] [!abc] one character of (or not of) a set; escape makes the
// next character literal.
bool likeMatch(const std::u32string& p, const std::u32string& s, char32_t escape) {
  int pi = 0, si = 0, starP = -1, starS = 0;
  const int np = int(p.size());
  auto matchOne = [&](int& pj, char32_t c) -> bool {  // advances pj past one pattern item
    const char32_t pc = p[pj];
    if (escape && pc == escape && pj + 1 < np) {
      pj += 2;
      return p[pj - 1] == c;
    }
    if (pc == u'_') {
      ++pj;
      return true;
    }
    if (pc == u'[') {
      const std::size_t found = p.find(U']', std::size_t(pj) + 2);
      const int close = found == std::u32string::npos ? -1 : int(found);
      if (close > pj) {
        int k = pj + 1;
        bool negate = false;
        if (p[k] == u'!' || p[k] == u'^') {
          negate = true;
          ++k;
        }
        bool hit = false;
        for (; k < close; ++k) {
          if (k + 2 < close && p[k + 1] == u'-') {
            if (c >= p[k] && c <= p[k + 2]) hit = true;
            k += 2;
          } else if (p[k] == c) {
            hit = true;
          }
        }
        pj = close + 1;
        return hit != negate;
      }
    }
    ++pj;
    return pc == c;
  };
  while (si < int(s.size())) {
    if (pi < np && p[pi] == U'%' && p[pi] != escape) {
      starP = ++pi;
      starS = si;
      continue;
    }
    int pj = pi;
    if (pi < np && matchOne(pj, s[si])) {
      pi = pj;
      ++si;
      continue;
    }
    if (starP < 0) return false;
    pi = starP;
    si = ++starS;
  }
  while (pi < np && p[pi] == U'%') ++pi;
  return pi == np;
}

void fnLike(Args& a) {
  if (a.isNull(0) || a.isNull(1)) return sqlite3_result_null(a.ctx);
  char32_t escape = 0;
  if (a.argc == 3 && !a.isNull(2)) {
    const std::u32string e = collation::folded(a.rawText(2));
    if (e.size() != 1) return fail(a.ctx, QStringLiteral("Il carattere di ESCAPE di LIKE deve essere uno solo."));
    escape = e[0];
  }
  const std::u32string pattern = collation::folded(jetText(a.argv[0]));
  const std::u32string text = collation::folded(jetText(a.argv[1]));
  sqlite3_result_int(a.ctx, likeMatch(pattern, text, escape) ? 1 : 0);
}

// JETNOCASE -------------------------------------------------------------------

int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  return collation::compareUtf8(static_cast<const char*>(p1), std::size_t(n1), static_cast<const char*>(p2),
                                std::size_t(n2));
}

struct Function {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic = true;
};

const Function kFunctions[] = {
    {"jet_year", 1, call<datePart<0>>},
    {"jet_month", 1, call<datePart<1>>},
    {"jet_day", 1, call<datePart<2>>},
    {"jet_hour", 1, call<datePart<3>>},
    {"jet_minute", 1, call<datePart<4>>},
    {"jet_second", 1, call<datePart<5>>},
    {"jet_weekday", 1, call<datePart<6>>},
    {"jet_now", 0, call<fnNow>, false},
    {"jet_date", 0, call<fnDate>, false},
    {"jet_time", 0, call<fnTime>, false},
    {"jet_dateserial", 3, call<fnDateSerial>},
    {"jet_datevalue", 1, call<fnDateValue>},
    {"jet_cdate", 1, call<fnCDate>},
    {"jet_dateadd", 3, call<fnDateAdd>},
    {"jet_datediff", 3, call<fnDateDiff>},
    {"jet_datepart", 2, call<fnDatePart>},
    {"jet_format", 1, call<fnFormat>},
    {"jet_format", 2, call<fnFormat>},
    {"jet_left", 2, call<fnLeft>},
    {"jet_right", 2, call<fnRight>},
    {"jet_mid", 2, call<fnMid>},
    {"jet_mid", 3, call<fnMid>},
    {"jet_len", 1, call<fnLen>},
    {"jet_trim", 1, call<fnTrim<0>>},
    {"jet_ltrim", 1, call<fnTrim<1>>},
    {"jet_rtrim", 1, call<fnTrim<2>>},
    {"jet_ucase", 1, call<fnUCase>},
    {"jet_lcase", 1, call<fnLCase>},
    {"jet_instr", 2, call<fnInStr>},
    {"jet_instr", 3, call<fnInStr>},
    {"jet_instr", 4, call<fnInStr>},
    {"jet_replace", 3, call<fnReplace>},
    {"jet_space", 1, call<fnSpace>},
    {"jet_strcomp", 2, call<fnStrComp>},
    {"jet_strcomp", 3, call<fnStrComp>},
    {"jet_chr", 1, call<fnChr>},
    {"jet_asc", 1, call<fnAsc>},
    {"jet_string", 2, call<fnString>},
    {"jet_chain", -1, call<fnChain>},
    {"jet_add", 2, call<fnOperator<u'+'>>},
    {"jet_subtract", 2, call<fnOperator<u'-'>>},
    {"jet_mod", 2, call<fnOperator<u'%'>>},
    {"jet_intdiv", 2, call<fnOperator<u'\\'>>},
    {"jet_power", 2, call<fnOperator<u'^'>>},
    {"jet_concat", -1, call<fnConcat>},
    {"jet_cmpnum", 1, call<fnComparedNumber>},
    {"jet_cmpdate", 1, call<fnComparedDate>},
    {"jet_logic", -1, call<fnLogic>},
    {"jet_not", 1, call<fnNot>},
    {"jet_val", 1, call<fnVal>},
    {"jet_cint", 1, call<fnNumber<0>>},
    {"jet_clng", 1, call<fnNumber<1>>},
    {"jet_cdbl", 1, call<fnNumber<2>>},
    {"jet_csng", 1, call<fnNumber<3>>},
    {"jet_ccur", 1, call<fnNumber<4>>},
    {"jet_int", 1, call<fnNumber<5>>},
    {"jet_fix", 1, call<fnNumber<6>>},
    {"jet_abs", 1, call<fnNumber<7>>},
    {"jet_sgn", 1, call<fnNumber<8>>},
    {"jet_round", 1, call<fnRound>},
    {"jet_round", 2, call<fnRound>},
    {"jet_cbool", 1, call<fnCBool>},
    {"jet_cstr", 1, call<fnCStr>},
    {"jet_str", 1, call<fnStr>},
    {"jet_isnull", 1, call<fnIsNull>},
    {"jet_bit", 2, call<fnBit>},
    {"jet_storedate", 2, call<fnStoreDate>},
    {"jet_storecur", 2, call<fnStoreCurrency>},
    {"jet_storebyte", 2, call<fnStoreByte>},
    {"jet_storeshort", 2, call<fnStoreShort>},
    {"jet_storeint", 2, call<fnStoreInteger>},
    {"jet_storenum", 2, call<fnStoreNumber>},
    {"like", 2, call<fnLike>},
    {"like", 3, call<fnLike>},
};

}  // namespace

// Stored numbers ---------------------------------------------------------------

namespace {

struct KindRange {
  double lowest;
  double highest;
  const char* name;
};

// The range of a numeric column's kind; nullptr for a kind without one.
const KindRange* rangeOf(FieldKind kind) {
  static constexpr KindRange kByteRange{0.0, 255.0, "di un Byte (da 0 a 255)"};
  static constexpr KindRange kIntegerRange{kInteger.lowest, kInteger.highest, kInteger.name};
  static constexpr KindRange kLongRange{kLong.lowest, kLong.highest, kLong.name};
  static constexpr KindRange kCurrencyRange{-922337203685477.5808, 922337203685477.5807,
                                            "di un Currency (da -922.337.203.685.477,5808 a 922.337.203.685.477,5807)"};
  switch (kind) {
    case FieldKind::Byte: return &kByteRange;
    case FieldKind::SmallInt: return &kIntegerRange;
    case FieldKind::Integer:
    case FieldKind::AutoInc: return &kLongRange;
    case FieldKind::Currency: return &kCurrencyRange;
    default: return nullptr;
  }
}

bool isWholeKind(FieldKind kind) {
  return kind == FieldKind::Byte || kind == FieldKind::SmallInt || kind == FieldKind::Integer ||
         kind == FieldKind::AutoInc;
}

StoredNumber overflowOf(double value) {
  StoredNumber s;
  s.outcome = StoredNumber::Outcome::Overflow;
  s.real = value;
  return s;
}

}  // namespace

StoredNumber storedNumber(FieldKind kind, qint64 value) {
  const KindRange* range = rangeOf(kind);
  if (range && (double(value) < range->lowest || double(value) > range->highest)) return overflowOf(double(value));
  StoredNumber s;
  s.outcome = StoredNumber::Outcome::Whole;
  s.whole = value;
  return s;
}

StoredNumber storedNumber(FieldKind kind, double value) {
  StoredNumber s;
  if (std::isnan(value)) return s;
  if (isWholeKind(kind)) {
    const double r = std::isfinite(value) ? roundHalfEven(value) : value;
    const KindRange* range = rangeOf(kind);
    if (!(r >= range->lowest && r <= range->highest)) return overflowOf(value);
    s.outcome = StoredNumber::Outcome::Whole;
    s.whole = qint64(r);
    return s;
  }
  if (kind == FieldKind::Currency) {
    const double c = currencyValue(value);
    if (!(c >= rangeOf(kind)->lowest && c <= rangeOf(kind)->highest)) return overflowOf(value);
    value = c;
  }
  s.outcome = StoredNumber::Outcome::Real;
  s.real = value;
  return s;
}

StoredNumber storedNumber(FieldKind kind, const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  const qlonglong whole = t.toLongLong(&ok);
  if (ok) return storedNumber(kind, qint64(whole));
  if (const auto n = regional::parseNumber(t)) return storedNumber(kind, *n);
  const double sqlForm = t.toDouble(&ok);  // "1e3", as SQL writes a number
  if (ok && std::isfinite(sqlForm)) return storedNumber(kind, sqlForm);
  return {};
}

namespace {

// The refusal of a value that is not what its column holds.
QString notValidFor(const QString& given, const QString& what, const QString& column) {
  return QStringLiteral("'%1' non è %2 per il campo '%3'.").arg(given, what, column);
}

}  // namespace

QString storedNumberRefusal(const StoredNumber& refused, FieldKind kind, const QString& given, const QString& column) {
  if (refused.outcome == StoredNumber::Outcome::Overflow) {
    const double v = refused.real;
    const QString number = std::floor(v) == v && std::fabs(v) < 9.0e18
                               ? QString::number(qint64(v))
                               : QString::number(v, 'g', 15).replace(u'.', regional::kDecimalSeparator);
    const KindRange* range = rangeOf(kind);
    return QStringLiteral("Overflow: il valore %1 è fuori dall'intervallo %2 per il campo '%3'.")
        .arg(number, QLatin1String(range ? range->name : ""), column);
  }
  return notValidFor(given,
                     isWholeKind(kind) ? QStringLiteral("un valore intero valido") : QStringLiteral("un numero valido"),
                     column);
}

StoredValue storedValue(FieldKind kind, const WrittenValue& written) {
  using Type = WrittenValue::Type;
  StoredValue s;
  if (written.type == Type::Null) return s;
  const bool isNumber = written.type == Type::Whole || written.type == Type::Real;
  const double number = written.type == Type::Whole ? double(written.whole) : written.real;
  switch (kind) {
    case FieldKind::Boolean: {
      std::optional<bool> truth;
      if (isNumber) {
        truth = number != 0;
      } else {
        const QString t = written.text.trimmed().toLower();
        if (t == u"true" || t == u"vero" || t == u"yes" || t == u"si" || t == u"sì" || t == u"on") truth = true;
        else if (t == u"false" || t == u"falso" || t == u"no" || t == u"off") truth = false;
        else if (const auto n = regional::parseNumber(t)) truth = *n != 0;
      }
      if (!truth) {
        s.outcome = StoredValue::Outcome::NotAYesNo;
        return s;
      }
      s.value.type = Type::Whole;
      s.value.whole = *truth ? kJetTrue : kJetFalse;
      return s;
    }
    case FieldKind::DateTime: {
      std::optional<QDateTime> date;
      if (isNumber) date = dateFromSerial(number);
      else date = dateFromText(written.text);
      if (!date || !inDateRange(*date)) {
        s.outcome = StoredValue::Outcome::NotADate;
        return s;
      }
      s.value.type = Type::Text;
      s.value.text = dateTimeToStorage(*date);
      return s;
    }
    case FieldKind::Byte:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::Single:
    case FieldKind::Float:
    case FieldKind::Currency: {
      if (written.type == Type::Text && written.text.trimmed().isEmpty()) return s;
      s.number = written.type == Type::Whole  ? storedNumber(kind, written.whole)
                 : written.type == Type::Real ? storedNumber(kind, written.real)
                                              : storedNumber(kind, written.text);
      switch (s.number.outcome) {
        case StoredNumber::Outcome::Whole:
          s.value.type = Type::Whole;
          s.value.whole = s.number.whole;
          break;
        case StoredNumber::Outcome::Real:
          s.value.type = Type::Real;
          s.value.real = s.number.real;
          break;
        case StoredNumber::Outcome::NotANumber: s.outcome = StoredValue::Outcome::NotANumber; break;
        case StoredNumber::Outcome::Overflow: s.outcome = StoredValue::Outcome::Overflow; break;
      }
      return s;
    }
    default:
      s.value = written;
      return s;
  }
}

QString storedValueRefusal(const StoredValue& refused, FieldKind kind, const QString& given, const QString& column) {
  switch (refused.outcome) {
    case StoredValue::Outcome::NotAYesNo: return notValidFor(given, QStringLiteral("un valore Sì/No valido"), column);
    case StoredValue::Outcome::NotADate: return notValidFor(given, QStringLiteral("una data valida"), column);
    default: return storedNumberRefusal(refused.number, kind, given, column);
  }
}

void installFunctions(sqlite3* db) {
  // Double-quoted text is always a name in translated SQL: never let SQLite
  // take a misspelt name for a text literal.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  for (const Function& f : kFunctions) {
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      throw ArchiveError(QStringLiteral("Cannot register the SQL function %1: %2")
                             .arg(QString::fromLatin1(f.name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
  const int rc = sqlite3_create_collation_v2(db, kNoCaseCollation, SQLITE_UTF8, nullptr, collateNoCase, nullptr);
  if (rc != SQLITE_OK)
    throw ArchiveError(QStringLiteral("Cannot register the collation: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace archive::sql
