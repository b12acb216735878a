/*
 * Gives sales documents, quotes and vouchers their numbers within a year, and electronic
 * transmissions theirs from a counter shared with the editor's archive. A new document takes the
 * highest number of its sequence plus one; at a save, NumberAtSave passes the edited record to
 * NumberForItsYear, which keeps the number, goes back to the stored one or takes the next. The
 * numbering rules decide which rows of fattura share a sequence, by series and by kind. The
 * results come back as values or message texts for the caller to show.
 */
#include "sales/Numbering.h"

#include "core/Deployment.h"
#include "core/SqlText.h"
#include "core/TransmissionCounter.h"
#include "platform/archive/Archive.h"
#include "schema/Schema.h"

#include <QStringList>
#include <algorithm>

namespace sales {

namespace {

// The FattNota condition of a number sequence: a kind of its own unless
// invoices and credit notes share one.
QString kindCondition(SalesKind kind, const NumberingRules& rules) {
  // With a shared sequence no condition is added, so invoices and credit notes count together. The
  // text starts with " and", so it has to follow an existing condition.
  if (rules.unifiedCreditNotes) return {};
  return kind == SalesKind::Invoice ? QStringLiteral(" and FattNota = false") : QStringLiteral(" and FattNota = true");
}

// An empty series adds no condition here, whereas numberTaken looks for rows without a series.
QString seriesCondition(const QString& series, const NumberingRules& rules) {
  if (!rules.multipleSeries || series.isEmpty()) return {};
  return QStringLiteral(" and SerieFatturazione = '") + core::QuoteSql(series) + u'\'';
}

// Looks at the nearest lower number of the same year and returns it when its date is later than
// the given one. Number 12 dated 3 March, with number 11 dated 10 March, returns 11 and 10 March;
// equal dates pass. Higher numbers are not looked at.
std::optional<EarlierDocument> checkSequence(archive::Connection& connection, SalesKind kind, int number,
                                             const QDate& date, const QString& series,
                                             const NumberingRules& rules) {
  if (number == 0 || !date.isValid()) return std::nullopt;
  archive::Query q(&connection);
  // The number and year are filled in before the series is appended, so a "%" in the series cannot
  // be taken for a placeholder.
  q.setSql(QStringLiteral("select top 1 Num, Data from fattura where Data > #01/01/2000# and Carico = false and "
                          "Num < %1 and Year(Data) = %2")
               .arg(number)
               .arg(date.year()) +
           seriesCondition(series, rules) + kindCondition(kind, rules) + QStringLiteral(" order by Num desc"));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  const QDate earlier = q.fieldByName(QStringLiteral("Data")).asDateTime().date();
  if (earlier <= date) return std::nullopt;
  return EarlierDocument{q.fieldByName(QStringLiteral("Num")).asInteger(), earlier};
}

// The year's bounds as the two "?" of "Data >= ? and Data < ?".
void bindYear(archive::Query& q, int year) {
  // The upper bound is the first day of the next year and is excluded, so a date on 31 December
  // that carries a time still belongs to its year.
  q.addParameter(QDate(year, 1, 1));
  q.addParameter(QDate(year + 1, 1, 1));
}

// The largest number of the documents dated in the year + 1.
int nextOfYear(archive::Connection& connection, const QString& maxOfTable, int year) {
  archive::Query q(&connection);
  q.setSql(maxOfTable + QStringLiteral(" where Data >= ? and Data < ?"));
  bindYear(q, year);
  q.open();
  // A max over no rows gives null, which counts as 0, so the first document of a year gets number
  // 1.
  return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInteger()) + 1;
}

}  // namespace

// A null option reads as false, which means one series and separate numbers for credit notes.
NumberingRules ReadNumberingRules(archive::Connection& connection) {
  NumberingRules rules;
  rules.multipleSeries = archive::FirstValue(connection, QStringLiteral("select FatturazioneMultipla from ditta")).toBool();
  rules.unifiedCreditNotes =
      archive::FirstValue(connection, QStringLiteral("select NumerazioneUnicaNoteCredito from opzioni")).toBool();
  return rules;
}

// Continues from the highest number and does not fill gaps: with 1, 2 and 41 in the year the
// result is 42. Documents marked NonNumerare are passed over. The series stands in the text as a
// quoted literal, so the year's two bounds are the sole parameters.
int NextDocumentNumber(archive::Connection& connection, SalesKind kind, const QString& series,
                       const NumberingRules& rules, int year) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select top 1 Num from fattura where Carico = false and NonNumerare = false and "
                          "Data >= ? and Data < ?") +
           seriesCondition(series, rules) + kindCondition(kind, rules) + QStringLiteral(" order by Num desc"));
  bindYear(q, year);
  q.open();
  if (q.isEmpty()) return 1;
  const archive::Field last = q.field(0);
  return (last.isNull() ? 1 : last.asInteger()) + 1;
}

namespace {

// The invoice editor's archive beside this one.
QString editorArchivePath(const archive::Connection& connection) {
  return core::ArchiveFolder(connection.archivePath()) + QString::fromLatin1(schema::kInvoiceArchiveFileName);
}

int highestOfEditorArchive(archive::Connection& connection) {
  return core::HighestOfEditorArchiveAt(connection, editorArchivePath(connection));
}

}  // namespace

// The highest number found in the editor's archive goes along to the counter, because both
// archives draw on the same progressive.
int NextTransmissionNumber(archive::Connection& connection) {
  return core::TakeFirmTransmissionProgressive(connection, highestOfEditorArchive(connection));
}

// Gives a number to show beforehand. TransmissionNumbersAtFirstSave tests the shown number again,
// so it can still change when the document is stored.
int ProposedTransmissionNumber(archive::Connection& connection) {
  return core::NextFirmTransmissionProgressive(connection, highestOfEditorArchive(connection));
}

namespace {

// Another document of the archive holds the number in that field.
bool heldByAnother(archive::Connection& connection, const QString& field, int id, int number) {
  // The field name is put into the SQL text and must be a column name from the code; the id and
  // the number are bound, in the order of their "?".
  return archive::FirstValue(connection, QStringLiteral("select count(*) from fattura where Id <> ? and %1 = ?").arg(field),
                             {id, number})
             .toInt() > 0;
}

}  // namespace

// Keeps each shown number that is positive and not held by another document, and replaces the
// others. With 15 shown for both, 15 held as a progressive alone and 21 next on the counter, the
// document stores internal 15 and progressive 21. The internal number is checked against this
// archive, the progressive against the editor's archive as well.
TransmissionAtFirstSave TransmissionNumbersAtFirstSave(archive::Connection& connection, int id,
                                                       const TransmissionNumbers& shown) {
  // The editor's archive read once for all.
  const core::EditorArchiveProgressives editor =
      core::ProgressivesOfEditorArchiveAt(connection, editorArchivePath(connection));
  const bool internalFree =
      shown.internal > 0 &&
      !heldByAnother(connection, QStringLiteral("DatiTrasmissione_NumeroInterno"), id, shown.internal);
  const bool progressiveFree =
      shown.progressive > 0 && !editor.held.contains(shown.progressive) &&
      !heldByAnother(connection, QStringLiteral("DatiTrasmissione_ProgressivoInvio"), id, shown.progressive);
  TransmissionAtFirstSave at{shown, {}};
  if (!internalFree || !progressiveFree) {
    // Taken once, so that when both numbers are replaced they get the same value and the counter
    // is asked a single time.
    const int next = core::TakeFirmTransmissionProgressive(connection, editor.highest);
    if (!internalFree) at.numbers.internal = next;
    if (!progressiveFree) at.numbers.progressive = next;
  }
  // Runs even when nothing was replaced: a shown number that is kept, perhaps higher than the
  // counter, has to be made known to it too.
  core::RaiseTransmissionCounter(connection,
                                 QString::number(std::max(at.numbers.internal, at.numbers.progressive)));
  at.told = TransmissionRenumberedText(shown, at.numbers);
  return at;
}

// Adds one line for each number that changed, and gives an empty text when none did. Shown 0 and
// 7, stored 9 and 7, give a single line saying that the internal number was missing; a positive
// shown number gets the wording for one already in use.
QString TransmissionRenumberedText(const TransmissionNumbers& shown, const TransmissionNumbers& stored) {
  QStringList lines;
  const auto tell = [&lines](int was, int now, const QString& name, const QString& noun) {
    if (was == now) return;
    lines << (was > 0 ? QStringLiteral("Attenzione il %1 %2 è già di un altro documento: il documento prende il %3 %4")
                            .arg(name)
                            .arg(was)
                            .arg(noun)
                            .arg(now)
                      : QStringLiteral("Attenzione manca il %1: il documento prende il %2 %3").arg(name, noun).arg(now));
  };
  tell(shown.internal, stored.internal, QStringLiteral("Num. Interno di trasmissione"), QStringLiteral("numero"));
  tell(shown.progressive, stored.progressive, QStringLiteral("Progressivo Trasmissione"), QStringLiteral("progressivo"));
  return lines.join(u'\n');
}

// Quotes restart at 1 each year and have neither series nor kind, so the numbering rules play no
// part.
int NextQuoteNumber(archive::Connection& connection, int year) {
  return nextOfYear(connection, QStringLiteral("SELECT max(numero) as cont from PreventiTestata"), year);
}

int NextVoucherNumber(archive::Connection& connection, int year) {
  return nextOfYear(connection, QStringLiteral("select max(Numero) from Buoni"), year);
}

// Differs from the credit note check by the kind alone; with unified credit notes both look at the
// same rows.
std::optional<EarlierDocument> CheckInvoiceSequence(archive::Connection& connection, int number, const QDate& date,
                                                    const QString& series, const NumberingRules& rules) {
  return checkSequence(connection, SalesKind::Invoice, number, date, series, rules);
}

std::optional<EarlierDocument> CheckCreditNoteSequence(archive::Connection& connection, int number,
                                                       const QDate& date, const QString& series,
                                                       const NumberingRules& rules) {
  return checkSequence(connection, SalesKind::CreditNote, number, date, series, rules);
}

namespace {

// Where a numbered kind keeps its documents and which of them share its
// sequence.
struct Sequence {
  QString table;
  QString numberField;
  QString condition;  // after "where", "" none
  bool series = false;
};

// Quotes and vouchers count all rows of their table, so their condition is empty. Invoices and
// credit notes share fattura, and the kind's " and" is appended to a condition that is already
// there.
Sequence sequenceOf(NumberedKind kind, const NumberingRules& rules) {
  switch (kind) {
    case NumberedKind::Quote:
      return {QStringLiteral("PreventiTestata"), QStringLiteral("Numero"), {}, false};
    case NumberedKind::Voucher:
      return {QStringLiteral("Buoni"), QStringLiteral("Numero"), {}, false};
    case NumberedKind::Invoice:
    case NumberedKind::CreditNote:
      break;
  }
  const SalesKind sales = kind == NumberedKind::CreditNote ? SalesKind::CreditNote : SalesKind::Invoice;
  return {QStringLiteral("fattura"), QStringLiteral("Num"),
          QStringLiteral("Carico = false and NonNumerare = false") + kindCondition(sales, rules), true};
}

// Must count the same rows as sequenceOf describes for the kind, since NumberForItsYear tests a
// number with one and replaces it with the other.
int nextOf(archive::Connection& connection, NumberedKind kind, const QString& series, const NumberingRules& rules,
           int year) {
  switch (kind) {
    case NumberedKind::Quote:
      return NextQuoteNumber(connection, year);
    case NumberedKind::Voucher:
      return NextVoucherNumber(connection, year);
    case NumberedKind::CreditNote:
      return NextDocumentNumber(connection, SalesKind::CreditNote, series, rules, year);
    case NumberedKind::Invoice:
      break;
  }
  return NextDocumentNumber(connection, SalesKind::Invoice, series, rules, year);
}

// Another document of the year and sequence with the number: of the same
// series exactly when the company works with several (none, "", is a
// series of its own here).
bool numberTaken(archive::Connection& connection, const Sequence& sequence, int id, int number, int year,
                 const QString& series, const NumberingRules& rules) {
  archive::Query q(&connection);
  QString sql = QStringLiteral("select count(*) from %1 where Id <> ? and %2 = ? and Data >= ? and Data < ?")
                    .arg(sequence.table, sequence.numberField);
  if (!sequence.condition.isEmpty()) sql += QStringLiteral(" and ") + sequence.condition;
  if (sequence.series && rules.multipleSeries) {
    sql += series.isEmpty() ? QStringLiteral(" and (SerieFatturazione Is Null or SerieFatturazione = '')")
                            : QStringLiteral(" and SerieFatturazione = ?");
  }
  q.setSql(sql);
  // The parameters are bound by position: id, number, the year's two bounds, then the series. The
  // test for binding the series has to match the one that wrote its "?" above.
  q.addParameter(id);
  q.addParameter(number);
  bindYear(q, year);
  if (sequence.series && rules.multipleSeries && !series.isEmpty()) q.addParameter(series);
  q.open();
  return q.field(0).asInteger() > 0;
}

}  // namespace

// Returns nothing when the number can stay, otherwise the number to take. An untouched number
// moved to another year gets that year's next: invoice 12 of 2024 dated into 2025, where 30 is the
// highest, becomes 31. Any other number stays if it is free in the year and sequence. If it is
// taken, the document returns to its stored number when that is still valid there, and otherwise
// gets the next one.
std::optional<int> NumberForItsYear(archive::Connection& connection, NumberedKind kind, int id, int number,
                                    const QDate& date, const QString& series, const NumberingRules& rules,
                                    const GivenNumber* given) {
  if (number == 0 || !date.isValid()) return std::nullopt;
  const Sequence sequence = sequenceOf(kind, rules);
  // The document as stored: the number and year it holds there.
  archive::Query stored(&connection);
  stored.setSql(QStringLiteral("select %1, Data%2 from %3 where Id = ?")
                    .arg(sequence.numberField, sequence.series ? QStringLiteral(", SerieFatturazione") : QString(),
                         sequence.table));
  stored.addParameter(id);
  stored.open();
  // The given number stands in for the stored row when the document has none yet; a row in the
  // archive takes precedence, and a given number of 0 counts as none.
  const bool asGiven = stored.isEmpty() && given != nullptr && given->number != 0;
  const bool isStored = !stored.isEmpty() || asGiven;
  const int storedNumber = asGiven ? given->number : isStored ? stored.field(0).asInteger() : 0;
  const QDate storedDate = asGiven ? given->date : isStored ? stored.field(1).asDateTime().date() : QDate();
  // The third column is in the query for kinds with a series, so it must not be read for the
  // others.
  const QString storedSeries =
      !sequence.series ? QString() : asGiven ? given->series : isStored ? stored.field(2).asString() : QString();
  const int year = date.year();
  // A change of series moves the document to another sequence when the company works with several;
  // otherwise the series is ignored.
  const bool sameSequence = !sequence.series || !rules.multipleSeries || storedSeries == series;
  const bool ownYear = isStored && storedDate.isValid() && storedDate.year() == year && sameSequence;
  // A next number equal to the present one is reported as no change, so no message about a
  // renumbering appears.
  const auto changed = [number](int next) { return next == number ? std::nullopt : std::optional<int>(next); };
  if (isStored && number == storedNumber && storedDate.isValid() && storedDate.year() != year)
    return changed(nextOf(connection, kind, series, rules, year));
  if (!numberTaken(connection, sequence, id, number, year, series, rules)) return std::nullopt;
  // A document stored as 8 and changed to 5, which another one holds, goes back to 8 rather than
  // leaving a gap and taking a new number.
  if (ownYear && storedNumber != number && !numberTaken(connection, sequence, id, storedNumber, year, series, rules))
    return storedNumber;
  return changed(nextOf(connection, kind, series, rules, year));
}

// A date is historic when its year lies before both limits' maximum: with AnnoStorico 2024 and
// today in 2025, a date of 2024 is historic and one of 2025 is not. An invalid date is not
// historic.
bool IsHistoricDate(archive::Connection& connection, const QDate& date) {
  const int rolled = archive::FirstValue(connection, QStringLiteral("select AnnoStorico from opzioni")).toInt();
  return date.isValid() && date.year() < std::max(rolled, QDate::currentDate().year());
}

// Works on the current record of an open query that has a connection, and sets its fields without
// posting them; that is left to the caller. The text returned is empty when the number stands.
QString NumberAtSave(archive::Query& document, NumberedKind kind, const NumberingRules& rules,
                     const GivenNumber* given) {
  archive::Connection& db = *document.connection();
  const Sequence sequence = sequenceOf(kind, rules);
  const QString& numberField = sequence.numberField;
  const QDate date = document.fieldByName(QStringLiteral("Data")).asDateTime().date();
  const int number = document.fieldByName(numberField).asInteger();
  const QString series =
      sequence.series ? document.fieldByName(QStringLiteral("SerieFatturazione")).asString() : QString();
  const int id = document.fieldByName(QStringLiteral("Id")).asInteger();
  // Fields are set further down, so a record that is merely being browsed is put into edit first;
  // one already being edited or inserted is left in its state.
  if (document.state() == archive::DataSetState::Browse) document.edit();
  // The date the document holds in the archive; a document not stored yet
  // was begun today ("Aggiungi" dates it so).
  QDate stored =
      archive::FirstValue(db, QStringLiteral("select Data from %1 where Id = ?").arg(sequence.table), {id})
          .toDate();
  if (!stored.isValid()) stored = QDate::currentDate();
  // Dated into another year: the flag goes with the date at once, not at
  // the next start's roll-over. A document of the year it was begun in
  // keeps the flag it was begun with, current until a start rolls it over.
  if (date.isValid() && stored.year() != date.year()) {
    const bool historic = IsHistoricDate(db, date);
    archive::Field flag = document.fieldByName(QStringLiteral("Storico"));
    // Written when it differs or is null, so an unchanged flag is not set again.
    if (flag.isNull() || flag.asBoolean() != historic) flag.setValue(historic);
  }
  const auto next = NumberForItsYear(db, kind, id, number, date, series, rules, given);
  if (!next) return {};
  document.fieldByName(numberField).setValue(*next);
  return RenumberedText(number, date.year(), *next);
}

QString RenumberedText(int number, int year, int next) {
  return QStringLiteral("Attenzione il numero %1 è già di un altro documento del %2: il documento prende il numero %3")
      .arg(number)
      .arg(year)
      .arg(next);
}

// The two kinds share the wording, and the invoice text ends with a space that the credit note
// text lacks.
QString SequenceWarningText(SalesKind kind, int earlierNumber) {
  return QStringLiteral("Attenzione la fattura precedente: la numero ") + QString::number(earlierNumber) +
         (kind == SalesKind::Invoice
              ? QStringLiteral(" presenta una data maggiore di quella che si sta registrando ")
              : QStringLiteral(" presenta una data maggiore di quella che si sta registrando"));
}

}  // namespace sales
