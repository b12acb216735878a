#pragma once
// A fixed-width outcome record built field by field, left to right: every
// field takes exactly its width, counted as the file holds it (Windows-1252,
// one byte a character, "?" for each character the code page lacks). A line
// break or control character inside a value is a blank. Texts are cut to
// their first characters and padded as the layout says; a code the partner
// must get whole, a count or an amount that cannot fit without changing its
// meaning stops the export with an OutcomeError that names the row, the
// field, the value and the field's limit.
//
//   FixedRecord r(u"la spedizione AB12"_s);
//   r.fill(u"113000"_s).text(sender, 20, Pad::BlanksLeft).count(packages, 5, u"Colli"_s);
//   context.lines << r.line();

#include "partnerexport/OutcomeLayout.h"

#include <QString>
#include <QVariant>

namespace partnerexport {

enum class Pad {
  BlanksRight,  // the text at the start of the field
  BlanksLeft,   // the text at the end of the field
  ZerosLeft,    // digits or codes filled with zeros in front
};

class FixedRecord {
 public:
  // The row named in an error ("la spedizione AB12").
  explicit FixedRecord(QString subject);

  // A constant run, written as it stands.
  FixedRecord& fill(const QString& constant);
  FixedRecord& blanks(int width);
  // A text cut to its first `width` characters and padded; a null value
  // gives the padding alone.
  FixedRecord& text(const QString& value, int width, Pad pad = Pad::BlanksRight);
  // A text written whole and padded; wider than the field, the export
  // stops naming the field.
  FixedRecord& whole(const QString& value, int width, Pad pad, const QString& field);
  // A text written whole, filled with blanks on the right up to `width`
  // (the last field of a line of varying length).
  FixedRecord& atLeast(const QString& value, int width);
  // A whole number in decimal, zeros in front; wider than the field: the
  // export stops naming the field.
  FixedRecord& count(qint64 value, int width, const QString& field);
  // An amount with implied decimals (core::FormatFixedAmount); too large,
  // the export stops showing the amount and the largest the field holds.
  FixedRecord& amount(double value, int width, int decimals, const QString& field);

  QString line() const { return line_; }
  int size() const { return static_cast<int>(line_.size()); }

 private:
  // "Attenzione impossibile esportare la spedizione AB12: Peso 1.000.000,00:
  // al massimo 99.999,99 nel tracciato ! ..."
  [[noreturn]] void tooWide(const QString& field, const QString& shown, const QString& limit) const;
  QString subject_;
  QString line_;
};

// The name of the partner's billing branch in a stop message.
inline const QString kBranchField = QStringLiteral("Filiale");

// The value of a field of the current row, as text: "" for null.
QString TextOf(archive::Query& query, const QString& field);
// The text of a field, or the fallback when it is null.
QString TextOr(archive::Query& query, const QString& field, const QString& fallback);
// The date of a date field of the current row; a null date for null.
QDate DateOf(archive::Query& query, const QString& field);

// The value as an outcome file holds it: every line break and control
// character a blank, and each character Windows-1252 lacks one "?".
QString FileText(const QString& value);

// The cells of a ";"-separated line, each followed by ";": a ";", a line
// break or a control character inside a value becomes a blank, as the
// partners read the files without quoting.
class DelimitedLine {
 public:
  DelimitedLine& cell(const QString& value);
  QString line() const { return line_; }

 private:
  QString line_;
};

}  // namespace partnerexport
