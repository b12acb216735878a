/*
 * Turns numbers, dates and codes into the exact strings the invoice file needs, and checks stored
 * amounts against those computed from the rows. The functions keep no state, so they can be called
 * in any order. Number functions round first and then print with a fixed number of decimals. The
 * VAT summary and the coherence report share one totals calculation, so both judge a document by
 * the same figures.
 */
#include "einvoice/FatturaPaText.h"

#include "core/Commercial.h"
#include "core/TextUtils.h"
#include "platform/regional/Regional.h"
#include "sales/DocumentTotals.h"

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

QString fixed(double value, int decimals) {
  // Catches values that are already zero, which is why callers round first: a small negative
  // amount has to become zero before it gets here.
  if (value == 0) value = 0;  // no "-0.00"
  return QString::number(value, 'f', decimals);
}

// The general form of the workstation: up to 15 significant digits, the
// decimal comma, no grouping (12.5 -> "12,5").
QString general(double value) {
  return QString::number(value, 'g', 15).replace(u'.', regional::kDecimalSeparator);
}

}  // namespace

QString PaAmount(double value) { return fixed(core::RoundTo2Decimals(value), 2); }

QString PaDecimal(double value) {
  // Prints eight decimals, then drops zeros while more than two decimals remain: "3.00000000" ends
  // as "3.00" and "0.12500000" as "0.125".
  QString text = fixed(regional::roundDecimal(value, 8), 8);
  while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3) text.chop(1);
  return text;
}

QString PaRate(double value) { return fixed(regional::roundDecimal(value, 2), 2); }

QString PaDate(const QDate& date) { return date.toString(u"yyyy-MM-dd"_s); }

QString PaDateTime(const QDateTime& moment) { return moment.toString(u"yyyy-MM-ddTHH:mm:ss"_s); }

QString DocumentNumberText(int number, const QDate& date, const QString& series, bool yearInNumber,
                           bool multipleSeries) {
  QString text = QString::number(number);
  // An invalid date still gives a year part, as in "15/1899".
  if (yearInNumber) text += u'/' + QString::number(date.isValid() ? date.year() : 1899);
  if (multipleSeries && !series.isEmpty()) text += u'/' + series;
  return text;
}

QString ExportFileName(const PaCompany& company, const QString& progressive) {
  const QString id = company.transmitsWithTaxCode ? company.taxCode.toUpper() : company.vatNumber;
  // The cut to five characters comes before the padding, so "7" becomes "00007" and "1234567"
  // becomes "12345".
  return company.country.toUpper() + id + u'_' + core::PadPostalCode(core::LeftText(progressive, 5)) + u".xml"_s;
}

QString TransmissionFormat(const PaCustomer& customer) {
  return customer.publicAdministration ? u"FPA12"_s : u"FPR12"_s;
}

QString RecipientCode(const QString& format, const PaCustomer& customer) {
  if (format == u"FPA12"_s) return customer.officeCode.toUpper();
  if (!customer.sdiCode.isEmpty()) return core::LeftText(customer.sdiCode, 7).toUpper();
  // An empty country is treated like Italy and gets "0000000".
  const QString country = customer.seat.country.toUpper();
  if (!country.isEmpty() && country != u"IT"_s) return u"XXXXXXX"_s;
  return u"0000000"_s;
}

PaymentCodes PaymentCodesFor(bool termsFound, int instalmentCount, const QString& termsMode) {
  if (!termsFound) return {u"TP01"_s, u"MP01"_s};
  // A count of 0 gives "TP02" and any other count "TP01". The method is passed on as it is, even
  // when empty, so the check can name it.
  return {instalmentCount == 0 ? u"TP02"_s : u"TP01"_s, termsMode};
}

QStringList ReasonPieces(const QString& reason) {
  QStringList pieces;
  // A reason of 450 characters gives pieces of 200, 200 and 50; an empty one gives none.
  for (qsizetype at = 0; at < reason.size(); at += 200) pieces << reason.mid(at, 200);
  return pieces;
}

namespace {

// The rows as the document's stored totals read them.
sales::DocumentTotals rowTotals(const std::vector<PaRow>& rows) {
  std::vector<sales::TotalsRow> totals;
  totals.reserve(rows.size());
  for (const PaRow& row : rows) totals.push_back({row.quantity, row.unitPrice, row.discount, row.rate, row.nature});
  return sales::ComputeDocumentTotals(totals);
}

}  // namespace

std::vector<sales::VatRateTotal> VatSummaries(const std::vector<PaRow>& rows) { return rowTotals(rows).byRate; }

QString CoherenceReport(const std::vector<PaRow>& rows, double taxableTotal, double taxTotal, double total) {
  QString report;
  for (const PaRow& row : rows) {
    // A row without a quantity is compared with the net amount for quantity 0.
    const double quantity = row.quantity.value_or(0);
    const double net = core::SalesRowTaxable(quantity, row.unitPrice, row.discount);
    if (row.total != net)
      report += u"La riga numero:"_s + QString::number(row.number) + u" ha un imponibile di : "_s +
                general(row.total) + u" diverso da quello calcolato: "_s + general(net) + u'\n';
  }
  const sales::DocumentTotals totals = rowTotals(rows);
  const double taxable = totals.taxable;
  const double tax = totals.vat;
  if (taxableTotal != taxable)
    report += u"Il totale imponibile della fattura: ha un imponibile di : "_s + general(taxableTotal) +
              u" diverso da quello calcolato: "_s + general(taxable) + u'\n';
  if (taxTotal != tax)
    report += u"Il totale imposta della fattura: ha un valore di : "_s + general(taxTotal) +
              u" diverso da quello calcolato: "_s + general(tax) + u'\n';
  if (total != totals.total)
    report += u"Il totale della fattura: ha un valore di : "_s + general(total) +
              u" diverso da quello calcolato: "_s + general(totals.total) + u'\n';
  return report;
}

}  // namespace einvoice
