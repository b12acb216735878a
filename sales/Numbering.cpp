#include "sales/Numbering.h"

#include "core/AtomicPost.h"
#include "core/Deployment.h"
#include "core/SqlText.h"
#include "core/TransmissionCounter.h"
#include "platform/archive/Archive.h"
#include "schema/Schema.h"

namespace sales {

namespace {

// The FattNota condition of a number sequence: a kind of its own unless
// invoices and credit notes share one.
QString kindCondition(SalesKind kind, const NumberingRules& rules) {
  if (rules.unifiedCreditNotes) return {};
  return kind == SalesKind::Invoice ? QStringLiteral(" and FattNota = false") : QStringLiteral(" and FattNota = true");
}

QString seriesCondition(const QString& series, const NumberingRules& rules) {
  if (!rules.multipleSeries || series.isEmpty()) return {};
  return QStringLiteral(" and SerieFatturazione = '") + core::QuoteSql(series) + u'\'';
}

std::optional<EarlierDocument> checkSequence(archive::Connection& connection, SalesKind kind, int number,
                                             const QDate& date, const QString& series,
                                             const NumberingRules& rules) {
  if (number == 0 || !date.isValid()) return std::nullopt;
  archive::Query q(&connection);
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
  q.addParameter(QDate(year, 1, 1));
  q.addParameter(QDate(year + 1, 1, 1));
}

// The largest number of the documents dated in the year + 1.
int nextOfYear(archive::Connection& connection, const QString& maxOfTable, int year) {
  archive::Query q(&connection);
  q.setSql(maxOfTable + QStringLiteral(" where Data >= ? and Data < ?"));
  bindYear(q, year);
  q.open();
  return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInteger()) + 1;
}

}  // namespace

NumberingRules ReadNumberingRules(archive::Connection& connection) {
  NumberingRules rules;
  rules.multipleSeries = archive::FirstValue(connection, QStringLiteral("select FatturazioneMultipla from ditta")).toBool();
  rules.unifiedCreditNotes =
      archive::FirstValue(connection, QStringLiteral("select NumerazioneUnicaNoteCredito from opzioni")).toBool();
  return rules;
}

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

int NextTransmissionNumber(archive::Connection& connection) {
  const QString editorArchive =
      core::ArchiveFolder(connection.archivePath()) + QString::fromLatin1(schema::kInvoiceArchiveFileName);
  return core::TakeFirmTransmissionProgressive(connection, core::HighestOfEditorArchiveAt(connection, editorArchive));
}

int NextQuoteNumber(archive::Connection& connection, int year) {
  return nextOfYear(connection, QStringLiteral("SELECT max(numero) as cont from PreventiTestata"), year);
}

int NextVoucherNumber(archive::Connection& connection, int year) {
  return nextOfYear(connection, QStringLiteral("select max(Numero) from Buoni"), year);
}

bool PostNumbered(archive::Query& query, const std::function<void()>& numberAndFill) {
  return core::PostNewRecordWith(query, QStringLiteral("Id"), numberAndFill);
}

std::optional<EarlierDocument> CheckInvoiceSequence(archive::Connection& connection, int number, const QDate& date,
                                                    const QString& series, const NumberingRules& rules) {
  return checkSequence(connection, SalesKind::Invoice, number, date, series, rules);
}

std::optional<EarlierDocument> CheckCreditNoteSequence(archive::Connection& connection, int number,
                                                       const QDate& date, const QString& series,
                                                       const NumberingRules& rules) {
  return checkSequence(connection, SalesKind::CreditNote, number, date, series, rules);
}

std::optional<int> NumberForItsYear(archive::Connection& connection, SalesKind kind, int id, int number,
                                    const QDate& date, const QString& series, const NumberingRules& rules) {
  if (number == 0 || !date.isValid()) return std::nullopt;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select count(*) from fattura where Carico = false and NonNumerare = false and Id <> ? and "
                          "Num = ? and Data >= ? and Data < ?") +
           seriesCondition(series, rules) + kindCondition(kind, rules));
  q.addParameter(id);
  q.addParameter(number);
  bindYear(q, date.year());
  q.open();
  if (q.field(0).asInteger() == 0) return std::nullopt;
  return NextDocumentNumber(connection, kind, series, rules, date.year());
}

QString RenumberedText(int number, int year, int next) {
  return QStringLiteral("Attenzione il numero %1 è già di un altro documento del %2: il documento prende il numero %3")
      .arg(number)
      .arg(year)
      .arg(next);
}

QString SequenceWarningText(SalesKind kind, int earlierNumber) {
  return QStringLiteral("Attenzione la fattura precedente: la numero ") + QString::number(earlierNumber) +
         (kind == SalesKind::Invoice
              ? QStringLiteral(" presenta una data maggiore di quella che si sta registrando ")
              : QStringLiteral(" presenta una data maggiore di quella che si sta registrando"));
}

}  // namespace sales
