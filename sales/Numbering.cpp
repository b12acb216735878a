#include "sales/Numbering.h"

#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "core/TransmissionCounter.h"
#include "platform/archive/Archive.h"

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

}  // namespace

NumberingRules ReadNumberingRules(archive::Connection& connection) {
  NumberingRules rules;
  rules.multipleSeries = archive::FirstValue(connection, QStringLiteral("select FatturazioneMultipla from ditta")).toBool();
  rules.unifiedCreditNotes =
      archive::FirstValue(connection, QStringLiteral("select NumerazioneUnicaNoteCredito from opzioni")).toBool();
  return rules;
}

int NextDocumentNumber(archive::Connection& connection, SalesKind kind, const QString& series,
                       const NumberingRules& rules) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select top 1 Num from fattura where Storico = false and Carico = false and "
                          "NonNumerare = false") +
           seriesCondition(series, rules) + kindCondition(kind, rules) + QStringLiteral(" order by Num desc"));
  q.open();
  if (q.isEmpty()) return 1;
  const archive::Field last = q.field(0);
  return (last.isNull() ? 1 : last.asInteger()) + 1;
}

int NextTransmissionNumber(archive::Connection& connection) {
  return core::TakeTransmissionProgressive(
      connection,
      archive::FirstValue(connection, QStringLiteral("select max(DatiTrasmissione_NumeroInterno) from fattura")).toInt());
}

int NextQuoteNumber(archive::Connection& connection) {
  return archive::FirstValue(connection, QStringLiteral("SELECT max(numero) as cont from PreventiTestata where Storico = false"))
             .toInt() +
         1;
}

int NextVoucherNumber(archive::Connection& connection) {
  return archive::FirstValue(connection, QStringLiteral("select max(Numero) from Buoni where Storico = false")).toInt() + 1;
}

bool PostNumbered(archive::Query& query, const std::function<void()>& numberAndFill) {
  archive::TransactionGuard guard(*query.connection());
  numberAndFill();
  if (!core::PostNewRecord(query, QStringLiteral("Id"))) return false;
  guard.commit();
  return true;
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

QString SequenceWarningText(SalesKind kind, int earlierNumber) {
  return QStringLiteral("Attenzione la fattura precedente: la numero ") + QString::number(earlierNumber) +
         (kind == SalesKind::Invoice
              ? QStringLiteral(" presenta una data maggiore di quella che si sta registrando ")
              : QStringLiteral(" presenta una data maggiore di quella che si sta registrando"));
}

}  // namespace sales
