/*
 * Turns a partner's lines, sheet rows or ready-read records into shipments. The whole input is
 * read and priced in memory first, so a record that fails stops the run before staging begins. The
 * rows then go to the layout's staging table in one transaction, and a second one drops those
 * already known, links bordereaux, inserts the shipments and totals the bordereaux. A Work object
 * made for each run carries pricing data, caches, rows and counts through these steps, whose order
 * matters. Staging rows belong to a computer name, which nearly every statement on them filters
 * by. Archive and helper errors leave as ImportError, with the place in the file where it is
 * known.
 */
#include "partnerimport/ImportPipeline.h"

#include "core/Commercial.h"
#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "core/TextUtils.h"
#include "core/WholeNumbers.h"
#include "platform/regional/Regional.h"
#include "platform/archive/Archive.h"
#include "shipments/HeldTotals.h"
#include "shipments/PricingRules.h"
#include "shipments/PricingRows.h"
#include "shipments/TariffRule.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace partnerimport {

using namespace Qt::StringLiterals;

// The base class gets a UTF-8 copy for what(), while the QString is kept for text(). A line of 0
// stands for an error that belongs to no line, such as a failed setting check.
ImportError::ImportError(const QString& message, int line)
    : std::runtime_error(message.toStdString()), message_(message), line_(line) {}

QString ImportError::text() const {
  return line_ > 0 ? message_ + u"\n(riga %1 del file)"_s.arg(line_) : message_;
}

// An empty line is blank too, since all_of over no characters is true. Control characters such as
// NUL also count as blank, so a line padded with them is treated like one of spaces.
bool IsBlankLine(QStringView line) {
  // The DOS end-of-file mark (Ctrl+Z) is no blank: it ends the reading.
  return std::all_of(line.begin(), line.end(), [](QChar c) {
    return c.isSpace() || (c.category() == QChar::Other_Control && c != QChar(0x1A));
  });
}

QStringList SplitImportLines(const QString& text) {
  QString unified = text;
  // The pair has to go first: replacing single carriage returns before it would turn each Windows
  // line end into two breaks and shift the line numbers given in messages. Text ending in a break
  // yields one last empty line, which both line forms cope with.
  unified.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  return unified.split(u'\n');
}

namespace {

constexpr std::pair<const char16_t*, int> kClosingDays[] = {
    {u"LUN", 1}, {u"MAR", 2}, {u"MER", 3}, {u"GIO", 4}, {u"VEN", 5}, {u"SAB", 6}, {u"DOM", 7},
};

// An empty date is stored empty, never as the zero date.
QVariant DateValue(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

bool IsBlank(const QString& line) { return IsBlankLine(line); }

// Whether the layout reads a line of this length.
bool LengthAccepted(const ImportLayout& layout, qsizetype length) {
  if (layout.recordLength == 0) return true;
  return layout.longerAccepted ? length >= layout.recordLength : length == layout.recordLength;
}

// What the reading does with a line or a row.
enum class RecordTurn { Read, Skip, End };

// A line shorter than any record (a DOS end-of-file mark, a short trailer)
// ends the reading.
bool EndsReading(const ImportLayout& layout, const QString& line) {
  // In a delimited file even an empty line ends the reading. In the fixed form a blank line does
  // not, so there it takes 1 to 4 characters with at least one that is not blank.
  return line.size() < 5 && (layout.form == RecordForm::Delimited || !IsBlank(line));
}

// What the reading does with the line of index i.
RecordTurn LineTurn(const ImportLayout& layout, const QString& line, int i) {
  if (layout.form == RecordForm::Delimited) {
    if (i == 0) return RecordTurn::Skip;  // the heading
    // This test stands before the blank one because both can hold: an empty line ends a delimited
    // file, while a line of ten spaces is passed over.
    if (EndsReading(layout, line)) return RecordTurn::End;
    if (IsBlank(line)) return RecordTurn::Skip;
    return line.size() > 30 ? RecordTurn::Read : RecordTurn::Skip;
  }
  if (IsBlank(line)) return RecordTurn::Skip;
  if (EndsReading(layout, line)) return RecordTurn::End;
  // A wrong length stops the import instead of skipping the line, since every later position in it
  // would be in doubt. The index counts from 0 and the user's lines from 1, hence i + 1.
  if (!LengthAccepted(layout, line.size())) throw ImportError(QString::fromUtf16(kWrongLengthMessage), i + 1);
  // skipUpTo is looked at after the length rule, so it concerns lines that rule lets through. With
  // recordLength 0 and skipUpTo 20, a line of 20 characters is skipped and one of 21 is read.
  return line.size() <= layout.skipUpTo ? RecordTurn::Skip : RecordTurn::Read;
}

// Whether a line after the one that ended the reading would be a record:
// the file is then cut, not finished.
bool RecordFollows(const ImportLayout& layout, const QStringList& lines, int end) {
  // The tests follow LineTurn's size limits but leave out recordLength: a later line of the wrong
  // length still shows that the file goes on. Nothing is thrown here, the caller decides.
  for (qsizetype j = end + 1; j < lines.size(); ++j) {
    const QString& line = lines[j];
    if (IsBlank(line)) continue;
    if (layout.form == RecordForm::Delimited ? line.size() > 30 : line.size() >= 5 && line.size() > layout.skipUpTo)
      return true;
  }
  return false;
}

// What the reading does with the sheet's row: the titles above firstRow and
// wholly empty rows are passed over.
RecordTurn SheetRowTurn(const ImportLayout& layout, const workbook::SheetTexts& sheet, int row) {
  if (row < layout.firstRow) return RecordTurn::Skip;
  // The hook is asked after the title check, so it does not see rows above firstRow, and before
  // the blank check, so a layout can let an empty row end its list.
  if (layout.endsList && layout.endsList(sheet, row)) return RecordTurn::End;
  return sheet.rowIsBlank(row) ? RecordTurn::Skip : RecordTurn::Read;
}

// The positional day/month/year rule: the day from characters 1-2, the
// month 4-5, the year 7-10 as far as the text reaches (under 10 characters
// the years after 2000); the separators are not looked at.
QDate DayMonthYear(const QString& text) {
  // Takes the digits 0 to 9 alone and fails on an empty part. So "05/03/" is no date, where a
  // lenient reading would make it the year 2000.
  auto number = [&text](qsizetype from, qsizetype count, int& value) {
    const QString part = text.mid(from, count);
    if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return false;
    value = part.toInt();
    return true;
  };
  int day = 0, month = 0, year = 0;
  if (!number(0, 2, day) || !number(3, 2, month) || !number(6, 4, year)) return {};
  if (text.size() < 10) year += 2000;
  // QDate checks the calendar: "31/02/2024" passes the digit tests and still comes back invalid,
  // which the readers treat like an unreadable date.
  return QDate(year, month, day);
}

// Positions count from 1 as in the layouts, hence the - 1 before mid(). Three of the forms share
// one core function, and its last argument tells it which of them to read. For the forms handled
// here an unreadable text gives an invalid QDate, not an error, so that each reader can choose
// between empty, today and refusal.
QDate ReadDate(DateForm form, const QString& line, int position, int length) {
  switch (form) {
    case DateForm::YYYYMMDD: return core::FixedDateYYYYMMDD(line, position, length, 1);
    case DateForm::DDMMYYYY: return core::FixedDateYYYYMMDD(line, position, length, 2);
    case DateForm::DDsMMsYYYY: return core::FixedDateYYYYMMDD(line, position, length, 3);
    case DateForm::YYMMDD: return core::FixedDateYYMMDD(line, position, length);
    case DateForm::DayMonthYear: return DayMonthYear(line.mid(position - 1, length));
    case DateForm::ShortDate:
      return regional::parseDate(line.mid(position - 1, length).left(10).trimmed()).value_or(QDate());
  }
  return {};
}

// An amount whose "." is the decimal comma; blank is 0.
double DotIsCommaAmount(const QString& text) {
  // "12.50" is read as "12,50". The error quotes the text before the replacement, so the user sees
  // the value as it stands in the file.
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<double> value = regional::parseNumberStrict(QString(text).replace(u'.', u','));
  if (!value) throw core::ConversionError(u"'%1' non è un valore numerico valido"_s.arg(text));
  return *value;
}

// Blank text has no case of its own here. RegionalAmount and RegionalOrZero therefore test for it
// before they call, while RegionalRequired passes it on to be refused.
double RegionalNumber(const QString& text) {
  const std::optional<double> value = regional::parseNumberStrict(text);
  if (!value) throw core::ConversionError(u"'%1' non è un valore numerico valido"_s.arg(text));
  return *value;
}

}  // namespace

QString WithoutThousandsDots(const QString& text) {
  // A "." marks thousands only between digits, in groups of three, before
  // any ",": "60.90" or "1,234.50" are written the English way.
  static const QRegularExpression grouped(uR"(^[-+]?\d{1,3}(\.\d{3})+(,\d*)?$)"_s);
  // Text without a dot goes through unchecked, even if it is no number, and is left to the
  // caller's own parse. With dots, "1.234.567,8" becomes "1234567,8", while "60.90" is refused,
  // since dropping its dot would give 6090.
  if (text.contains(u'.') && !grouped.match(text.trimmed()).hasMatch())
    throw core::ConversionError(
        u"'%1' non è un numero valido: il punto vi separa solo le migliaia (come in 1.234,50)"_s.arg(text));
  return QString(text).remove(u'.');
}

namespace {

// An amount whose "." are thousands marks.
double DotsRemovedAmount(const QString& text) { return RegionalNumber(WithoutThousandsDots(text)); }

double ThousandsAmount(const QString& text) {
  if (text.trimmed().isEmpty()) return 0;
  // Matches a text with no comma whose last dot has exactly two digits after it. Only that dot
  // becomes the comma: "1.234.50" turns into "1.234,50" and gives 1234.5, while "1.234" does not
  // match and gives 1234.
  static const QRegularExpression cents(uR"(^[^,]*\.\d\d$)"_s);
  QString amount = text.trimmed();
  if (cents.match(amount).hasMatch()) amount[amount.lastIndexOf(u'.')] = u',';
  return DotsRemovedAmount(amount);
}

// Nothing is trimmed, so a blank beside or between the digits refuses the record. Returning the
// text rather than a number keeps "00123" whole.
QString DigitsText(const QString& text) {
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    throw core::ConversionError(u"'%1' non è un codice numerico valido"_s.arg(text));
  return text;
}

// Puts back a leading zero that a number cell loses: "9100" becomes "09100". Text of any other
// length is only cut to five characters, without a check that it is digits.
QString PostcodeText(const QString& text) {
  const QString code = text.left(5);
  return code.size() == 4 ? u'0' + code : code;
}

// A field read as a number, its whole part: refused past an integer's range.
int WholeField(const QString& raw, int position, int width) {
  // C++ does not define the conversion of a double that int cannot hold, so the whole part is
  // asked for as an optional. A code of 3000000000 is then an error instead of some arbitrary
  // carriage code.
  const std::optional<int> whole = core::WholePartIn<int>(core::FixedNumber(raw, position, width));
  if (!whole) throw core::ConversionError(u"'%1' non è un numero intero valido"_s.arg(raw.trimmed()));
  return *whole;
}

// A whole number as an integer, so that a text column stores "1001", not "1001.0".
QVariant NumberValue(double n) {
  // Below 1e15 a double holds whole numbers exactly, so the conversion loses nothing. 1001.0
  // becomes the integer 1001; 12.5, and whole numbers beyond the bound, stay doubles.
  return n == std::trunc(n) && std::abs(n) < 1e15 ? QVariant(static_cast<qlonglong>(n)) : QVariant(n);
}

}  // namespace

// Meant for the layouts' hooks: it writes both columns so that id and text agree. ReadRecord takes
// carriageId from the values after the hook has run, so a change made here also decides the
// pricing.
void StagedRecord::setCarriage(int id, const char16_t* text) {
  values.insert(u"TipoPorto_id"_s, id);
  values.insert(u"TipoPorto"_s, QString::fromUtf16(text));
}

namespace {

// Where a delimited field or a cell stands, for a message: " (campo 12)",
// " (colonna M)".
QString FieldPlace(RecordForm form, int position) {
  return form == RecordForm::Cells ? u" (colonna %1)"_s.arg(ColumnLetters(position)) : u" (campo %1)"_s.arg(position);
}

// A record's fields by the layout's form: a fixed-width field by position
// and width, a delimited field by number, a cell by column.
class FieldSource {
 public:
  // The source keeps pointers, not copies, so the line or sheet must outlive it. ReadRecord builds
  // it as a temporary for a single ReadFields call.
  FieldSource(const ImportLayout& layout, const QString& line) : form_(layout.form), line_(&line) {}
  FieldSource(const workbook::SheetTexts& sheet, int row) : form_(RecordForm::Cells), sheet_(&sheet), row_(row) {}
  // The field's text: for a fixed-width field its characters, else the
  // whole text as the file gives it.
  QString text(const LayoutField& f) const {
    switch (form_) {
      // Where the line is shorter than the field's position, mid() gives a short or empty text
      // rather than an error. A layout without a fixed record length thus reads absent trailing
      // fields as blank.
      case RecordForm::Fixed: return line_->mid(f.position - 1, f.length);
      case RecordForm::Delimited: return core::FieldAt(*line_, f.position, u';');
      case RecordForm::Cells: return sheet_->cellText(f.position, row_);
    }
    return {};
  }
  // The width the readers take the text at.
  int width(const LayoutField& f, const QString& text) const {
    // A fixed-width field keeps its layout width even if the line ended inside it; the other forms
    // have no width, so the text's own length serves.
    return form_ == RecordForm::Fixed ? f.length : static_cast<int>(text.size());
  }
  bool trims() const { return form_ == RecordForm::Fixed; }

 private:
  RecordForm form_;
  const QString* line_ = nullptr;
  const workbook::SheetTexts* sheet_ = nullptr;
  int row_ = 0;
};

void ReadFields(const ImportLayout& layout, const FieldSource& source, const QDate& today, StagedRecord& r) {
  // Constants go in first so that a field of the same column replaces them. The layout's hook
  // comes after both, and the file-wide values after the hook.
  for (const auto& [column, value] : layout.constants) r.values.insert(column, value);
  for (const LayoutField& f : layout.fields) {
    const QString column = QString::fromUtf16(f.column);
    // The field's text: a fixed-width field's characters, a delimited field or a cell whole.
    const QString raw = source.text(f);
    const int width = source.width(f, raw);
    // raw already holds just this field, so the core readers start at its first character. The
    // field's real position is used again only for the error text.
    const int position = 1;
    try {
      switch (f.reader) {
        case Reader::Text: {
          // Trimming comes before the cut: with keep 5, a fixed field "  Milano" is stored as
          // "Milan", not as two blanks and "Mil".
          const QString text =
              core::WithoutControlCharacters(source.trims() ? core::FixedText(raw, position, width) : raw);
          r.values.insert(column, f.keep > 0 ? text.left(f.keep) : text);
          break;
        }
        case Reader::TextTrimEnd:
        case Reader::TextTrimStart: {
          // Blank here means a code up to that of the space, which takes in tabs and control
          // characters but not a non-breaking space. The blanks at the other end are kept.
          qsizetype from = 0, to = raw.size();
          if (f.reader == Reader::TextTrimStart)
            while (from < to && raw[from].unicode() <= u' ') ++from;
          else
            while (to > from && raw[to - 1].unicode() <= u' ') --to;
          const QString text = core::WithoutControlCharacters(raw.mid(from, to - from));
          r.values.insert(column, f.keep > 0 ? text.left(f.keep) : text);
          break;
        }
        case Reader::Number:
          r.values.insert(column, NumberValue(core::FixedNumber(raw, position, width)));
          break;
        case Reader::Decimal:
          r.values.insert(column, core::FixedDecimal(raw, position, width, f.decimals));
          break;
        case Reader::Date:
          r.values.insert(column, DateValue(ReadDate(layout.dates, raw, position, width)));
          break;
        case Reader::DateIfAny:
          // Leaving here without an insert keeps a constant given for the same column; without one
          // the column is staged empty. Text that is present goes on to the strict reading below.
          if (raw.trimmed().isEmpty()) break;
          [[fallthrough]];
        case Reader::RequiredDate: {
          const QDate read = ReadDate(layout.dates, raw, position, width);
          if (!read.isValid()) throw core::ConversionError(u"'%1' non è una data valida"_s.arg(raw));
          r.values.insert(column, read);
          break;
        }
        case Reader::YearOfDate: {
          const QDate read = ReadDate(layout.dates, raw, position, width);
          r.values.insert(column, read.isValid() ? QVariant(read.year()) : QVariant());
          break;
        }
        case Reader::DateOrToday: {
          const QDate read = ReadDate(layout.dates, raw, position, width);
          // The limit itself does not count as a date: 01/01/2000 gives today and 02/01/2000
          // stands. An unreadable date gives today as well.
          r.values.insert(column, read.isValid() && read > QDate(2000, 1, 1) ? read : today);
          break;
        }
        case Reader::BillingYear: {
          const int year = WholeField(raw, position, width);
          r.values.insert(column, u"20"_s + QString::number(year).rightJustified(2, u'0'));
          break;
        }
        case Reader::CarriageCode: {
          const int code = WholeField(raw, position, width);
          // Both columns are emptied first, so that a code found nowhere leaves neither a constant
          // nor the text of another code behind.
          r.values.insert(column, QVariant());
          r.values.insert(u"TipoPorto"_s, QVariant());
          // carriageOther is the starting choice and a listed code replaces it. The loop runs to
          // its end, so if a code were listed twice the later entry would win.
          const CarriageTerms* terms = layout.carriageOther ? &*layout.carriageOther : nullptr;
          for (const CarriageTerms& t : layout.carriage)
            if (t.code == code) terms = &t;
          if (terms != nullptr) {
            r.values.insert(column, terms->id);
            r.values.insert(u"TipoPorto"_s, QString::fromUtf16(terms->text));
          }
          break;
        }
        case Reader::DeliveryCode:
        case Reader::DeliveryNumber: {
          // The table's codes are text, so a number is brought to its whole-number text first: a
          // field "03" read as 3 matches the code "3". By DeliveryCode the same field stays "03"
          // and needs an entry of that spelling.
          const QString code = f.reader == Reader::DeliveryCode
                                   ? core::FixedText(raw, position, width)
                                   : NumberValue(core::FixedNumber(raw, position, width)).toString();
          r.values.insert(column, QVariant());
          for (const DeliveryTerms& t : layout.delivery)
            if (code == QStringView(t.code)) {
              r.values.insert(column, t.tipoCons);
              // Set on a match alone, so an unlisted code leaves the record without the telephone
              // charge.
              r.telephone = t.telephone;
            }
          break;
        }
        case Reader::ClosingDay: {
          const QString day = core::FixedText(raw, position, width);
          int number = 0;
          for (const auto& [word, n] : kClosingDays)
            if (day == QStringView(word)) number = n;
          r.values.insert(column, number);
          break;
        }
        case Reader::Amount:
          r.values.insert(column, DotIsCommaAmount(raw));
          break;
        case Reader::AmountDotsRemoved:
          // Dots are taken out before the blank test, so a field holding nothing but dots and
          // blanks leaves the column unset instead of raising an error.
          if (!QString(raw).remove(u'.').trimmed().isEmpty()) r.values.insert(column, DotsRemovedAmount(raw));
          break;
        case Reader::RegionalAmount:
          if (!raw.trimmed().isEmpty()) r.values.insert(column, RegionalNumber(raw));
          break;
        case Reader::WholeNumber: {
          bool ok = false;
          // toLongLong accepts no separators, so "1.000" and "12,0" are refused here, and so is a
          // blank field.
          const qlonglong n = raw.trimmed().toLongLong(&ok);
          if (!ok) throw core::ConversionError(u"'%1' non è un numero intero valido"_s.arg(raw));
          r.values.insert(column, n);
          break;
        }
        case Reader::DateSerial: {
          bool ok = false;
          const qlonglong days = raw.trimmed().toLongLong(&ok);
          if (!ok) throw core::ConversionError(u"'%1' non è un numero di data valido"_s.arg(raw));
          // Spreadsheets count a 29 February 1900 that did not exist. Starting one day earlier
          // than their day 1 suggests makes serials from 61 on agree: 61 is 1 March 1900.
          r.values.insert(column, QDate(1899, 12, 30).addDays(days));
          break;
        }
        case Reader::RegionalOrZero:
          r.values.insert(column, raw.trimmed().isEmpty() ? 0.0 : RegionalNumber(raw));
          break;
        case Reader::RegionalRequired:
          r.values.insert(column, RegionalNumber(raw));
          break;
        case Reader::RequiredAmount:
          // Has to be tested here, because DotIsCommaAmount turns blank text into 0 and a missing
          // amount would pass as a free one.
          if (raw.trimmed().isEmpty()) throw core::ConversionError(u"'' non è un valore numerico valido"_s);
          r.values.insert(column, DotIsCommaAmount(raw));
          break;
        case Reader::ThousandsAmount:
          r.values.insert(column, ThousandsAmount(raw));
          break;
        case Reader::ParsedAmount:
          r.values.insert(column, core::ParseAmount(raw));
          break;
        case Reader::Count:
          if (const std::optional<qlonglong> n = CountValue(raw)) r.values.insert(column, *n);
          break;
        case Reader::Digits:
          // The cut comes before the digit check, so what follows the kept part may be anything:
          // with keep 5, "12345 A" gives "12345".
          r.values.insert(column, DigitsText(f.keep > 0 ? raw.left(f.keep) : raw));
          break;
        case Reader::Postcode:
          r.values.insert(column, PostcodeText(raw));
          break;
      }
    } catch (const core::ConversionError& e) {
      // The user finds the wrong value by its field and place in the line.
      if (layout.form == RecordForm::Fixed)
        throw core::ConversionError(u"Il campo %1 (posizioni %2-%3) non si legge: %4"_s.arg(
            column, QString::number(f.position), QString::number(f.position + f.length - 1), e.message()));
      throw core::ConversionError(e.message() + FieldPlace(layout.form, f.position));
    }
  }
}

}  // namespace

StagedRecord ReadRecord(const ImportLayout& layout, const QString& line, const QDate& today) {
  StagedRecord r;
  ReadFields(layout, FieldSource(layout, line), today, r);
  // The hook sees the fields already read, together with the whole line for what no field covers.
  // carriageId is taken only afterwards, so it reflects the hook's changes; an empty or absent id
  // becomes 0.
  if (layout.adjust) layout.adjust(r, line);
  r.carriageId = r.values.value(u"TipoPorto_id"_s).toInt();
  return r;
}

StagedRecord ReadRecord(const ImportLayout& layout, const workbook::SheetTexts& sheet, int row, const QDate& today) {
  StagedRecord r;
  ReadFields(layout, FieldSource(sheet, row), today, r);
  if (layout.adjustRow) layout.adjustRow(r, sheet, row);
  r.carriageId = r.values.value(u"TipoPorto_id"_s).toInt();
  return r;
}

// Prices a weight from the row PickTariffRow chooses, or gives nothing when there is none. A row
// marked Fisso is a flat price; otherwise the tariff is per 100 kg, so 25 at 130 kg is 25 * 1.3 =
// 32.50. provinceTariff picks between the row's two rates.
std::optional<double> LookupTariffCharge(const std::vector<shipments::TariffRow>& rows, const QString& province,
                                         const QString& postcode, int weight, bool provinceTariff) {
  const shipments::TariffRow* row = shipments::PickTariffRow(rows, {0, province, postcode, weight, std::nullopt});
  if (row == nullptr) return std::nullopt;
  const double tariff = row->number(provinceTariff ? u"ProvinciaTariffa"_s : u"Tariffa"_s);
  if (row->flag(u"Fisso"_s)) return tariff;
  return core::RoundTo2Decimals(tariff * (weight * 0.01));
}

std::optional<qlonglong> CountValue(const QString& text) {
  // Dots are removed before the blank test, as for AmountDotsRemoved. After it "1.200" gives 1200,
  // "1.5" fails the grouping check and "12,5" fails the whole-number parse.
  if (QString(text).remove(u'.').trimmed().isEmpty()) return std::nullopt;
  const QString digits = WithoutThousandsDots(text).trimmed();
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  if (!ok) throw core::ConversionError(u"'%1' non è un numero intero valido"_s.arg(text));
  return n;
}

QString ColumnLetters(int column) {
  QString letters;
  // Column letters have no zero digit, so 1 is taken off at each step. Column 25 gives "Z"; column
  // 27 starts as c = 28, gives "B", then c = 1 gives "A", together "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

// Reads a count directly from the sheet, outside ReadFields, whose handler adds the place to an
// error. The column is therefore added here, and the row by the caller that knows it.
std::optional<qlonglong> CountCell(const workbook::SheetTexts& sheet, int column, int row) {
  try {
    return CountValue(sheet.cellText(column, row));
  } catch (const core::ConversionError& e) {
    throw core::ConversionError(e.message() + u" (colonna %1)"_s.arg(ColumnLetters(column)));
  }
}

namespace {

// A town of Comuni.
struct TownRow {
  QString name, province, postcode;
  bool chief = false;
  qint64 id = 0;
};

// How well a town of Comuni answers the file's town and province: 0 the
// name with its accents in the province, 1 in the province, 2 the name with
// its accents elsewhere, 3 elsewhere. Case never counts; an empty province
// matches none.
int TownRank(const TownRow& row, const QString& town, const QString& province) {
  // Ranks rows that the archive has already matched by name and does not check the name itself:
  // any other town would also get 1 or 3. Pass it rows from TownsNamed. For "Forlì", a row "Forli"
  // in the right province ranks 1, ahead of a "Forlì" elsewhere at 2.
  const bool exact = row.name.trimmed().compare(town.trimmed(), Qt::CaseInsensitive) == 0;
  const bool inProvince =
      !province.trimmed().isEmpty() && row.province.trimmed().compare(province.trimmed(), Qt::CaseInsensitive) == 0;
  return (inProvince ? 0 : 2) + (exact ? 0 : 1);
}

// The best town of the rows (the first by Id among equals), within the
// worst rank allowed; nullptr when none.
const TownRow* BestTown(const std::vector<TownRow>& rows, const QString& town,
                                        const QString& province, int worstRank) {
  const TownRow* best = nullptr;
  // Starting one above the worst rank lets a single comparison do two jobs: rows beyond the limit
  // are not taken, and among equals the first stays because the test is strict.
  int bestRank = worstRank + 1;
  for (const TownRow& row : rows) {
    const int rank = TownRank(row, town, province);
    if (rank < bestRank) {
      best = &row;
      bestRank = rank;
    }
  }
  return best;
}

// The rows of Comuni of a town name, kept in `cache` for the rest of the file.
const std::vector<TownRow>& TownsNamed(archive::Connection& connection, QHash<QString, std::vector<TownRow>>& cache,
                                       const QString& town) {
  const auto cached = cache.constFind(town);
  // The reference points into the hash and an insertion for another name may move its entries, so
  // callers finish with it before they ask for the next town.
  if (cached != cache.cend()) return *cached;
  // The archive compares without case and accents: the rows of every
  // spelling, told apart by TownRank.
  archive::Query q(&connection);
  q.setSql(u"SELECT Id, Comune, Provincia, Cap, Capoluogo FROM Comuni WHERE Comune = ? ORDER BY Id"_s);
  q.addParameter(town);
  q.open();
  std::vector<TownRow> rows;
  for (q.first(); !q.eof(); q.next())
    rows.push_back({q.fieldByName(u"Comune"_s).asString(), q.fieldByName(u"Provincia"_s).asString(),
                    q.fieldByName(u"Cap"_s).asString(), q.fieldByName(u"Capoluogo"_s).asBoolean(),
                    q.fieldByName(u"Id"_s).asLargeInt()});
  // A name with no rows is stored too, as an empty list, so a town unknown to Comuni costs one
  // query per file and spelling.
  return *cache.insert(town, std::move(rows));
}

}  // namespace

// The state of a single run, handed from step to step. Nothing in it outlives the run, so the
// cached towns and tariffs are read afresh for the next file.
struct ImportPipeline::Work {
  CustomerPricing pricing;
  shipments::CustomerPricing customer;  // the same fields as the shipments' rules read them
  shipments::TariffRows tariffs;
  QHash<QString, QString> stagedAs;  // the staging column of a Spedizioni column the insertion fills
  QHash<QString, std::vector<TownRow>> towns;  // the Comuni rows of a name, by the name
  QHash<QString, Town> chiefTowns;  // by town, province and postcode
  // Kept by number rather than as one total, so that dropKnown can take out the shipments that
  // turn out to be in the archive already.
  QHash<QString, int> withoutTariff;  // records without a tariff row, by shipment number
  QStringList columns;              // the staging columns every row fills, in order
  struct Row {
    int line;  // in the file, from 1
    QVariantList values;  // by columns
  };
  std::vector<Row> rows;
  QVariantHash bordereauColumns;  // what a bordereau made by the run takes besides code, date and customer
  ImportOutcome outcome;
};

ImportPipeline::ImportPipeline(archive::Connection& connection, const ImportLayout& layout, ImportCustomer customer,
                               QString computerName)
    : connection_(connection), layout_(layout), customer_(std::move(customer)), computerName_(std::move(computerName)) {}

ImportOutcome ImportPipeline::run(const QStringList& lines) { return run(Input{&lines, nullptr}); }

ImportOutcome ImportPipeline::run(const workbook::SheetTexts& sheet) { return run(Input{nullptr, &sheet}); }

ImportOutcome ImportPipeline::run(const Input& input) {
  Work work;
  try {
    readCustomer(work);
    readInput(work, input);
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return runStaged(work);
}

// These records come with their values in place, so neither ReadFields nor the file-wide hooks
// run. The reader also has to set carriageId itself, since price() looks at it, and a value whose
// column the layout does not name is not staged.
ImportOutcome ImportPipeline::run(const ReadFile& file) {
  Work work;
  work.bordereauColumns = file.bordereauColumns;
  try {
    readCustomer(work);
    work.columns = stagingColumns({});
    const int count = static_cast<int>(file.records.size());
    for (int i = 0; i < count; ++i) {
      if (progress) progress(i, count);
      const auto& [place, record] = file.records[static_cast<std::size_t>(i)];
      takeRecord(work, record, place);
    }
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return runStaged(work);
}

ImportOutcome ImportPipeline::runStaged(Work& work) {
  try {
    stage(work);
    // With no records the run ends here with its counts at zero, after stage() has cleared this
    // workstation's old rows.
    if (work.outcome.staged == 0) return work.outcome;
    // Other workstations are kept waiting from here to the commit only.
    archive::TransactionGuard transaction(connection_);
    // The order counts. Known shipments go first, so that they create no bordereau; bordereaux are
    // linked before the insertion, which copies their ids from the staging rows; totals come last
    // because they need the inserted shipments.
    dropKnown(work);
    if (layout_.consolidate) work.outcome.notices << layout_.consolidate(connection_, computerName_, work.pricing);
    linkBordereaux(work);
    insertShipments(work);
    totalBordereaux(work);
    transaction.commit();
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return work.outcome;
}

void ImportPipeline::readCustomer(Work& work) {
  // Runs ahead of the other queries, so a wrong setting stops the import before any work on the
  // file. Its error has no line to point at.
  if (layout_.checkFirst) {
    try {
      layout_.checkFirst(connection_);
    } catch (const core::HelperError& e) {
      throw ImportError(e.message(), 0);
    }
  }
  archive::Query q(&connection_);
  q.setSql(u"SELECT Arrotondamento_chili, Peso_Volume, SpeseTelefoniche, Percentuale_ConsegnaPiano, "_s
           u"PercentualeNonStop FROM Clienti WHERE Id = ?"_s);
  q.addParameter(customer_.id);
  q.open();
  // Without a row in Clienti these fields keep their defaults; this block does not stop the run.
  if (!q.isEmpty()) {
    work.pricing.roundingStep = shipments::WeightStep(q.fieldByName(u"Arrotondamento_chili"_s).asFloat());
    work.pricing.volumeFactor = q.fieldByName(u"Peso_Volume"_s).asFloat();
    work.pricing.telephoneCharge = q.fieldByName(u"SpeseTelefoniche"_s).asFloat();
    work.pricing.floorRate = q.fieldByName(u"Percentuale_ConsegnaPiano"_s).asFloat();
    work.pricing.nonStopPercent = q.fieldByName(u"PercentualeNonStop"_s).asFloat();
  }
  work.customer = shipments::ReadCustomerPricing(connection_, customer_.id);
  work.tariffs = shipments::TariffRows(shipments::LoadTariffRows(connection_, customer_.id));
  // Lets price() look at a record through Spedizioni column names. Where the insertion takes a
  // literal or a joined table's column, the text stored here is no staging column and reads as
  // empty.
  for (const InsertColumn& c : layout_.insert)
    work.stagedAs.insert(QString::fromUtf16(c.shipmentColumn), QString::fromUtf16(c.value));
}

// One INSERT serves all rows, so its list must name every column that some record may fill.
// takeRecord leaves out values under other names without a message, so a hook's columns have to be
// in adjustColumns.
QStringList ImportPipeline::stagingColumns(const QVariantHash& fileValues) const {
  QStringList columns;
  for (const LayoutField& f : layout_.fields) {
    columns << QString::fromUtf16(f.column);
    if (f.reader == Reader::CarriageCode) columns << u"TipoPorto"_s;
  }
  for (const auto& [column, value] : layout_.constants) columns << column;
  for (const char16_t* column : layout_.adjustColumns) columns << QString::fromUtf16(column);
  columns << fileValues.keys();
  if (!layout_.townIdColumn.isEmpty()) columns << layout_.townIdColumn;
  if (layout_.postcodeFromTown) columns << layout_.postcodeColumn;
  columns << QStringList{u"NomeComputer"_s, u"Cliente_ID"_s, u"NonValido"_s, u"TipoDestinazione_codice"_s,
                         u"TipoDestinazione"_s, u"ImportoCompetenze"_s};
  if (layout_.stagesTelephoneCharge) columns << u"SpeseTelefoniche"_s;
  // A column may come from two sources, for instance a constant and a hook, and SQL refuses an
  // INSERT that names a column twice.
  columns.removeDuplicates();
  return columns;
}

void ImportPipeline::readInput(Work& work, const Input& input) {
  QVariantHash fileValues;
  // The context needs a query for the concessionaire code, so it is built only for layouts that
  // have such a hook. The hooks run before the first record because their keys become staging
  // columns.
  if (layout_.fileValues || layout_.sheetValues) {
    try {
      const FileContext context{today, fileName, concessionaire()};
      if (input.lines && layout_.fileValues) fileValues = layout_.fileValues(*input.lines, context);
      if (input.sheet && layout_.sheetValues) fileValues = layout_.sheetValues(*input.sheet, context);
    } catch (const core::HelperError& e) {
      throw ImportError(e.message(), 0);
    }
  }
  work.columns = stagingColumns(fileValues);
  const int count = input.sheet ? input.sheet->rowCount() : static_cast<int>(input.lines->size());
  for (int i = 0; i < count; ++i) {
    if (progress) progress(i, count);
    const RecordTurn turn = input.sheet ? SheetRowTurn(layout_, *input.sheet, i) : LineTurn(layout_, (*input.lines)[i], i);
    if (turn == RecordTurn::End) {
      // A short line with a record below it shows a file damaged in the middle, and ending quietly
      // would import its first part as if it were complete. The error names the short line, not
      // the record after it. For a sheet the end is the layout's own rule, so rows below it are
      // simply not read.
      if (input.lines && RecordFollows(layout_, *input.lines, i))
        throw ImportError(QString::fromUtf16(kShortLineMessage), i + 1);
      break;
    }
    if (turn == RecordTurn::Skip) continue;
    StagedRecord r;
    try {
      r = input.sheet ? ReadRecord(layout_, *input.sheet, i, today) : ReadRecord(layout_, (*input.lines)[i], today);
    } catch (const core::HelperError& e) {
      throw ImportError(e.message(), i + 1);
    }
    // Inserted after the record's hook, so a file-wide value replaces what a field, a constant or
    // the hook gave. It has to precede takeRecord, whose pricing may depend on it.
    for (auto v = fileValues.cbegin(); v != fileValues.cend(); ++v) r.values.insert(v.key(), v.value());
    takeRecord(work, std::move(r), i + 1);
  }
}

// Takes its own copy because pricing adds values to the record. Both kinds of error get the
// record's place here, so one bad shipment is reported with its line even when the cause lies in a
// query.
void ImportPipeline::takeRecord(Work& work, StagedRecord r, int place) {
  // Every record is staged: a number repeated in the file is a shipment of
  // its own unless the layout merges the rows of one number.
  try {
    const QString number = r.values.value(u"NumeroSpedizione"_s).toString();
    price(work, r, number);
    Work::Row row{place, {}};
    row.values.reserve(work.columns.size());
    // Follows the order of work.columns, which the placeholders of the INSERT share. A column the
    // record does not hold yields an empty QVariant, so the row keeps its length.
    for (const QString& c : std::as_const(work.columns)) row.values << r.values.value(c);
    work.rows.push_back(std::move(row));
  } catch (const core::HelperError& e) {
    throw ImportError(e.message(), place);
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), place);
  }
}

// Completes a record in dependent steps: weight check, telephone fee, postcode, destination class,
// then the charge, which needs them all. Results go into the record's values, from which
// takeRecord builds the staging row.
void ImportPipeline::price(Work& work, StagedRecord& r, const QString& number) {
  // A record whose weight, or weight by volume, no shipment can weigh is
  // refused with its line, as a value that does not read.
  const double weight = r.values.value(layout_.weightColumn).toDouble();
  for (const double kg : {weight, shipments::ChargeableWeight(weight, r.values.value(layout_.volumeColumn).toDouble(),
                                                              work.pricing.roundingStep, work.pricing.volumeFactor)})
    if (!shipments::IsShipmentWeight(kg)) throw core::ConversionError(shipments::WeightOutOfRangeMessage(kg));
  const double telephone = r.telephone ? work.pricing.telephoneCharge : 0;
  // A layout that stages its own phone-notice value keeps it.
  if (!r.values.contains(u"SpeseTelefoniche"_s)) r.values.insert(u"SpeseTelefoniche"_s, telephone);
  const QString town = r.values.value(layout_.townColumn).toString();
  const QString province = r.values.value(layout_.provinceColumn).toString();
  // Must come before the postcode is read on the next line, since the town check and the tariff
  // both use it.
  if (layout_.postcodeFromTown) r.values.insert(layout_.postcodeColumn, postcodeOfTown(work, town, province));
  const QString postcode = r.values.value(layout_.postcodeColumn).toString();
  bool chief = false;
  bool classified = true;
  // A hook that has settled the question spares the search in Comuni. No town id is found that
  // way, so townIdColumn keeps what the hook put there, or stays empty.
  if (r.chiefTown) {
    chief = *r.chiefTown;
  } else {
    const Town found = chiefTown(work, town, province, postcode);
    chief = found.chief;
    // An id of 0 means that no town was found. This branch leaves the class columns and the town
    // id out, so they are staged empty; without the option the town counts as a province one and
    // its id is stored as 0.
    if (found.id == 0 && layout_.unknownTownUnclassified) {
      chief = true;
      classified = false;
    } else if (!layout_.townIdColumn.isEmpty()) {
      r.values.insert(layout_.townIdColumn, found.id);
    }
  }
  if (classified) {
    r.values.insert(u"TipoDestinazione_codice"_s, chief ? u"C"_s : u"F"_s);
    r.values.insert(u"TipoDestinazione"_s, chief ? u"Capoluogo"_s : u"Provincia"_s);
  }
  // The starting value is also the final one for a service-account line charged as TelephoneFee,
  // which none of the branches below touches: the customer's fee if the delivery type asks for it,
  // else 0.
  QVariant charge = telephone;
  if (layout_.charge) {
    const std::optional<double> priced = layout_.charge(r, work.tariffs, work.pricing);
    // Counted even when unpricedCharge then supplies an amount, so the user still learns that no
    // tariff row served.
    if (!priced) ++work.withoutTariff[number];
    charge = priced ? QVariant(*priced) : layout_.unpricedCharge ? QVariant(*layout_.unpricedCharge) : QVariant();
  } else if (layout_.calculator || r.carriageId != kServiceAccountCarriage ||
             layout_.serviceAccount == ServiceAccount::Priced) {
    // The hook has to run before the shipment is read below: it writes surcharge columns into the
    // values, and the tariff rule finds them there. It gets the weight after volume and rounding,
    // not the one in the file.
    const double surcharges =
        layout_.surcharge
            ? layout_.surcharge(r.values,
                                shipments::ChargeableWeight(r.values.value(layout_.weightColumn).toDouble(),
                                                            r.values.value(layout_.volumeColumn).toDouble(),
                                                            work.pricing.roundingStep, work.pricing.volumeFactor),
                                work.pricing)
            : 0;
    // The shipment as it will be written, priced by its customer's rule.
    shipments::PricingShipment shipment = shipments::ReadPricingShipment(
        [&](const QString& column) { return r.values.value(work.stagedAs.value(column)); });
    // Set by hand because Cliente_ID enters the record's values only at the end of this method, so
    // the look-up above could not find it.
    shipment.customerId = customer_.id;
    // A town of no class is priced at the chief-town rate.
    if (!classified) shipment.destinationCode = u"C"_s;
    // A layout that prices its service-account lines prices them as any other.
    if (!layout_.calculator && layout_.serviceAccount == ServiceAccount::Priced) shipment.freightTerm = 0;
    const shipments::Priced priced =
        shipments::PriceOwnRule(layout_.calculator.value_or(shipments::Calculator::Standard), shipment, work.customer,
                                shipments::RatesOf(work.tariffs));
    // For Falcrina a charge without a rate does not count as priced. An empty calculator compares
    // unequal to it, so the standard rule needs a charge alone.
    const bool found = priced.charge && (layout_.calculator != shipments::Calculator::Falcrina || priced.rate);
    if (!found) ++work.withoutTariff[number];
    // The rate reaches the staging table only if the layout names this column among its own;
    // otherwise takeRecord leaves it out.
    if (priced.rate) r.values.insert(u"AltriDatiEconomici"_s, *priced.rate);
    // Without a tariff, a customer's own rule gives unpricedCharge or stays empty, while the
    // standard rule still charges the surcharges: with 12 for floor delivery the charge is 12, and
    // without a surcharge hook it is 0.
    charge = found                  ? QVariant(*priced.charge)
             : layout_.calculator   ? (layout_.unpricedCharge ? QVariant(*layout_.unpricedCharge) : QVariant())
                                    : QVariant(surcharges);
  } else if (layout_.serviceAccount == ServiceAccount::NoCharge) {
    charge = QVariant();
  }
  // Written last, so that these four replace anything a field or a hook stored under the same
  // names.
  r.values.insert(u"NomeComputer"_s, computerName_);
  r.values.insert(u"Cliente_ID"_s, customer_.id);
  r.values.insert(u"NonValido"_s, false);
  r.values.insert(u"ImportoCompetenze"_s, charge);
}

void ImportPipeline::stage(Work& work) {
  // Only this workstation's staging rows are written: a short transaction
  // of its own, before the one that writes the shipments.
  archive::TransactionGuard transaction(connection_);
  // The import does not clear its staging rows when it ends, so those of this workstation's
  // previous run are removed here. Rows of other computers stay untouched.
  archive::Execute(connection_, u"DELETE FROM "_s + layout_.stagingTable + u" WHERE NomeComputer = ?"_s,
                   {computerName_});
  archive::Command insert(connection_);
  // Table and column names cannot be parameters in SQL, so they are joined in from the layout,
  // while the values go through one placeholder per column.
  insert.setCommandText(u"INSERT INTO "_s + layout_.stagingTable + u" ("_s + work.columns.join(u", "_s) +
                        u") VALUES ("_s + QStringList(work.columns.size(), u"?"_s).join(u", "_s) + u')');
  for (const Work::Row& row : work.rows) {
    insert.clearParameters();
    for (const QVariant& v : row.values) insert.addParameter(v);
    try {
      insert.execute();
    } catch (const archive::ArchiveError& e) {
      throw ImportError(e.message(), row.line);
    }
    ++work.outcome.staged;
  }
  if (work.outcome.staged > 0) {
    // Rows are merged before priceTogether runs, so that it sees one row per shipment where the
    // layout merges. staged was counted before this and keeps the number of records, not of merged
    // rows.
    if (layout_.mergeLabels) mergeLabels();
    if (layout_.mergeRows) mergeRows();
    if (layout_.priceTogether) work.outcome.notices << layout_.priceTogether(connection_, computerName_, work.pricing);
  }
  transaction.commit();
}

ImportPipeline::Town ImportPipeline::chiefTown(Work& work, const QString& town, const QString& province,
                                               const QString& postcode) {
  // The line breaks keep the parts apart: without them "AB" with "C" and "A" with "BC" would share
  // one entry.
  const QString key = town + u'\n' + province + u'\n' + postcode;
  const auto cached = work.chiefTowns.constFind(key);
  if (cached != work.chiefTowns.cend()) return *cached;
  Town found;
  // Rank 3 admits a town of that name in any province, so the postcode is tried only for names
  // that Comuni does not hold at all.
  if (const TownRow* row = BestTown(TownsNamed(connection_, work.towns, town), town, province, 3)) {
    found = {row->chief, row->id};
  } else if (!postcode.trimmed().isEmpty()) {
    QStringList lookups = {u"SELECT Capoluogo, Id FROM Comuni WHERE CAP = ? ORDER BY Id"_s};
    // The street table is asked second, and only if Comuni has no row for the postcode: the loop
    // stops at the first query that finds something.
    if (layout_.chiefTownByStreets)
      lookups << u"SELECT TOP 1 Comuni.Capoluogo, Comuni.Id FROM IndirizziItalia INNER JOIN Comuni ON "_s
                 u"IndirizziItalia.Comune_Id = Comuni.ID WHERE IndirizziItalia.Cap = ? ORDER BY Comuni.Id"_s;
    for (const QString& lookup : std::as_const(lookups)) {
      archive::Query q(&connection_);
      q.setSql(lookup);
      q.addParameter(postcode);
      q.open();
      if (q.isEmpty()) continue;
      found = {q.fieldByName(u"Capoluogo"_s).asBoolean(), q.fieldByName(u"Id"_s).asLargeInt()};
      break;
    }
  }
  // A failed search is stored as well, with id 0, so the same unknown address does not query
  // again.
  work.chiefTowns.insert(key, found);
  return found;
}

QString ImportPipeline::postcodeOfTown(Work& work, const QString& town, const QString& province) {
  // Rank 1 keeps the search within the province, because a town of the same name elsewhere would
  // supply a wrong postcode. An empty province matches none, so the postcode then stays empty.
  const TownRow* row = BestTown(TownsNamed(connection_, work.towns, town), town, province, 1);
  return row == nullptr ? QString() : row->postcode;
}

// Three rows of number 1001 become the one with the lowest Id, with NumEtichette 3. Numbers that
// occur once are not selected and keep the label count they were staged with. The lowest Id is the
// first line because the rows were inserted in file order.
void ImportPipeline::mergeLabels() {
  const QString& t = layout_.stagingTable;
  archive::Query groups(&connection_);
  groups.setSql(u"SELECT NumeroSpedizione, Min(Id) AS Primo, Count(Id) AS Conteggio FROM "_s + t +
                u" WHERE NomeComputer = ? GROUP BY NumeroSpedizione HAVING Count(Id) > 1"_s);
  groups.addParameter(computerName_);
  groups.open();
  archive::Command drop(connection_);
  drop.setCommandText(u"DELETE FROM "_s + t + u" WHERE NomeComputer = ? AND NumeroSpedizione = ? AND Id <> ?"_s);
  archive::Command count(connection_);
  count.setCommandText(u"UPDATE "_s + t + u" SET NumEtichette = ? WHERE Id = ?"_s);
  for (groups.first(); !groups.eof(); groups.next()) {
    const qint64 first = groups.fieldByName(u"Primo"_s).asLargeInt();
    drop.clearParameters();
    drop.addParameter(computerName_);
    drop.addParameter(groups.fieldByName(u"NumeroSpedizione"_s).value());
    drop.addParameter(first);
    drop.execute();
    count.clearParameters();
    count.addParameter(groups.fieldByName(u"Conteggio"_s).asLargeInt());
    count.addParameter(first);
    count.execute();
  }
}

// Gives an empty code when the partner has no row; with several, the one of lowest Id counts.
QString ImportPipeline::concessionaire() {
  archive::Query q(&connection_);
  q.setSql(u"SELECT CodiceConcessionario FROM OpzioniClientiSpeciali WHERE Nominativo = ? ORDER BY Id"_s);
  q.addParameter(layout_.partnerKey);
  q.open();
  return q.isEmpty() ? QString() : q.fieldByName(u"CodiceConcessionario"_s).asString();
}

void ImportPipeline::mergeRows() {
  const ImportLayout::RowMerge& m = *layout_.mergeRows;
  const QString& t = layout_.stagingTable;
  const QString joined = QString::fromUtf16(m.joined);
  QStringList sums, sets;
  // Builds two lists in step: the sums under numbered aliases Somma0, Somma1 and so on, and the
  // assignments of the UPDATE. The parameters below must follow the same order, then the joined
  // text, then the Id.
  for (std::size_t i = 0; i < m.summed.size(); ++i) {
    const QString column = QString::fromUtf16(m.summed[i]);
    sums << u"Sum(%1) AS Somma%2"_s.arg(column).arg(i);
    sets << column + u" = ?"_s;
  }
  // Added without a condition, so a layout that merges rows has to name its joined column.
  sets << joined + u" = ?"_s;
  archive::Query groups(&connection_);
  groups.setSql(u"SELECT NumeroSpedizione, Min(Id) AS Primo, "_s + sums.join(u", "_s) + u" FROM "_s + t +
                u" WHERE NomeComputer = ? GROUP BY NumeroSpedizione HAVING Count(Id) > 1"_s);
  groups.addParameter(computerName_);
  groups.open();
  archive::Command write(connection_);
  write.setCommandText(u"UPDATE "_s + t + u" SET "_s + sets.join(u", "_s) + u" WHERE Id = ?"_s);
  archive::Command drop(connection_);
  drop.setCommandText(u"DELETE FROM "_s + t + u" WHERE NomeComputer = ? AND NumeroSpedizione = ? AND Id <> ?"_s);
  for (groups.first(); !groups.eof(); groups.next()) {
    const qint64 first = groups.fieldByName(u"Primo"_s).asLargeInt();
    const QVariant number = groups.fieldByName(u"NumeroSpedizione"_s).value();
    // The texts are collected before the other rows of the number are deleted at the end of this
    // loop; afterwards only the first one's would be left.
    archive::Query texts(&connection_);
    texts.setSql(u"SELECT "_s + joined + u" FROM "_s + t + u" WHERE NomeComputer = ? AND NumeroSpedizione = ? ORDER BY Id"_s);
    texts.addParameter(computerName_);
    texts.addParameter(number);
    texts.open();
    QStringList parts;
    for (texts.first(); !texts.eof(); texts.next()) parts << texts.fieldByName(joined).asString();
    write.clearParameters();
    for (std::size_t i = 0; i < m.summed.size(); ++i)
      write.addParameter(groups.fieldByName(u"Somma%1"_s.arg(i)).asFloat());
    // The cut applies to the joined text, separators included: "AB - CD" at width 4 is "AB -". A
    // width of 0 means no limit.
    write.addParameter(m.joinedWidth > 0 ? parts.join(u" - "_s).left(m.joinedWidth) : parts.join(u" - "_s));
    write.addParameter(first);
    write.execute();
    drop.clearParameters();
    drop.addParameter(computerName_);
    drop.addParameter(number);
    drop.addParameter(first);
    drop.execute();
  }
}

void ImportPipeline::dropKnown(Work& work) {
  // Each line is one look-up in the index of Codice, whatever the customer
  // already holds: the staged number compared as text (Codice is text), and
  // the customer's and the historic flag's conditions kept off their own
  // indexes (the unary +), which would read every shipment of the customer,
  // or every current one, for every line.
  const QString& t = layout_.stagingTable;
  archive::Command mark(connection_);
  // A shipment flagged Storico does not count as known, so its number can be imported again.
  // Placeholders are filled in the order they stand, which is why the customer's id is passed
  // twice.
  mark.setCommandText(u"UPDATE "_s + t + u" SET NonValido = True WHERE NomeComputer = ? AND Cliente_ID = ? AND "_s +
                      u"EXISTS (SELECT Spedizioni.Id FROM Spedizioni WHERE Spedizioni.Codice = CStr("_s + t +
                      u".NumeroSpedizione) AND +Spedizioni.Storico = False AND +Spedizioni.Cliente_id = ?)"_s);
  mark.addParameter(computerName_);
  mark.addParameter(customer_.id);
  mark.addParameter(customer_.id);
  mark.execute();
  archive::Query known(&connection_);
  known.setSql(u"SELECT NumeroSpedizione FROM "_s + t + u" WHERE NomeComputer = ? AND NonValido = True"_s);
  known.addParameter(computerName_);
  known.open();
  for (known.first(); !known.eof(); known.next()) {
    // Must happen before the rows are deleted. The closing message speaks of shipments imported
    // without a tariff, so a known number leaves that count with all its records.
    work.withoutTariff.remove(known.fieldByName(u"NumeroSpedizione"_s).asString());
    ++work.outcome.known;
  }
  archive::Command drop(connection_);
  drop.setCommandText(u"DELETE FROM "_s + t + u" WHERE NomeComputer = ? AND NonValido = True"_s);
  drop.addParameter(computerName_);
  drop.execute();
  // A number whose rows become one shipment counts once; the records of a
  // number repeated in the file are shipments each.
  const bool joined = layout_.mergeLabels || layout_.mergeRows || layout_.numberJoins;
  work.outcome.withoutTariff = 0;
  // Three unpriced records of number 1001 add 1 when its rows are joined and 3 when each becomes a
  // shipment.
  for (const int records : std::as_const(work.withoutTariff)) work.outcome.withoutTariff += joined ? 1 : records;
}

// Gives each pair of number and date in the staging rows one bordereau, reusing the customer's
// current one if it exists and creating it if not, then writes its id back to those rows.
// dropKnown has run before, so a file of known shipments creates none.
void ImportPipeline::linkBordereaux(Work& work) {
  const QString& t = layout_.stagingTable;
  archive::Query pairs(&connection_);
  pairs.setSql(u"SELECT DISTINCT NumeroBordero, DataBordero FROM "_s + t +
               u" WHERE NomeComputer = ? ORDER BY DataBordero, NumeroBordero"_s);
  pairs.addParameter(computerName_);
  pairs.open();
  archive::Command link(connection_);
  link.setCommandText(u"UPDATE "_s + t +
                      u" SET Borderau_id = ? WHERE NomeComputer = ? AND NumeroBordero = ? AND DataBordero = ?"_s);
  for (pairs.first(); !pairs.eof(); pairs.next()) {
    // A numeric bordereau number is its digits, a text one as it stands;
    // rows without one join no bordereau.
    const archive::Field number = pairs.fieldByName(u"NumeroBordero"_s);
    if (number.isNull()) continue;
    const QString code =
        archive::isNumericKind(number.kind()) ? QString::number(number.asLargeInt()) : number.asString();
    const QDate date = pairs.fieldByName(u"DataBordero"_s).asDateTime().date();
    // Found by the index of Codice: the customer's and the current
    // bordereaux are many, one code's few.
    archive::Query found(&connection_);
    found.setSql(u"SELECT Id FROM Borderau WHERE +Cliente_id = ? AND +Storico = False AND Codice = ? AND "_s
                 u"DateValue(Data) = ? ORDER BY Id"_s);
    found.addParameter(customer_.id);
    found.addParameter(code);
    found.addParameter(date);
    found.open();
    qint64 id = 0;
    if (found.isEmpty()) {
      QStringList columns = {u"Codice"_s, u"Data"_s, u"Storico"_s, u"Cliente_id"_s};
      QVariantList values = {code, DateValue(date), false, customer_.id};
      // Values for new bordereaux alone, supplied by a whole-file reader; a bordereau that already
      // exists keeps its own.
      for (auto c = work.bordereauColumns.cbegin(); c != work.bordereauColumns.cend(); ++c) {
        columns << c.key();
        values << c.value();
      }
      archive::Execute(connection_,
                       u"INSERT INTO Borderau ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                           QStringList(columns.size(), u"?"_s).join(u", "_s) + u')',
                       values);
      // Has to be read straight after the insertion and on the same connection, before another
      // insertion changes it.
      id = connection_.lastIdentity();
    } else {
      id = found.fieldByName(u"Id"_s).asLargeInt();
    }
    link.clearParameters();
    link.addParameter(id);
    link.addParameter(computerName_);
    // The staged value is passed as it was read, not as the code text, so that it is compared in
    // the column's own type.
    link.addParameter(pairs.fieldByName(u"NumeroBordero"_s).value());
    link.addParameter(date);
    link.execute();
    work.outcome.bordereaux.push_back(static_cast<int>(id));
  }
}

void ImportPipeline::insertShipments(Work& work) {
  const QString& t = layout_.stagingTable;
  QStringList columns, values;
  for (const InsertColumn& c : layout_.insert) {
    columns << QString::fromUtf16(c.shipmentColumn);
    values << QString::fromUtf16(c.value);
  }
  archive::Command reset(connection_);
  // Runs before the insertion, so that afterwards the mark singles out this run's shipments. It is
  // cleared for this customer alone, and also when nothing new follows.
  reset.setCommandText(u"UPDATE Spedizioni SET appenaImportato = False WHERE Cliente_id = ? AND appenaImportato = True"_s);
  reset.addParameter(customer_.id);
  reset.execute();
  archive::Command insert(connection_);
  // The LEFT JOIN keeps rows whose Tipo_Cons is empty or unknown; an inner join would lose those
  // shipments without a word. The target and source lists were filled in the same loop, so they
  // match by position.
  insert.setCommandText(u"INSERT INTO Spedizioni ("_s + columns.join(u", "_s) + u") SELECT "_s + values.join(u", "_s) +
                        u" FROM "_s + t + u" LEFT JOIN TipologiaConsegne ON "_s + t +
                        u".Tipo_Cons = TipologiaConsegne.Id WHERE "_s + t + u".NomeComputer = ? AND "_s + t +
                        u".Cliente_ID = ?"_s);
  insert.addParameter(computerName_);
  insert.addParameter(customer_.id);
  // The number of rows the statement wrote; 0 makes the closing message say that nothing was new.
  work.outcome.imported = insert.execute();
}

void ImportPipeline::totalBordereaux(Work& work) {
  // Covers bordereaux that were found as well as created ones, since both have just gained
  // shipments. It runs inside the transaction, so totals and shipments are committed together.
  for (int id : work.outcome.bordereaux) shipments::StoreBordereauTotals(connection_, id);
}

}  // namespace partnerimport
