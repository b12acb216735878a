#pragma once
// The texts a FatturaPA file is made of: numbers in the schema's forms, the
// document number, the file name, the recipient code, the payment codes, the
// VAT summaries and the coherence report of the stored amounts.

#include "einvoice/FatturaPaData.h"
#include "sales/DocumentTotals.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace einvoice {

// Two-decimal amounts, rounded half away from zero: 122.5 -> "122.50",
// 12.345 -> "12.35", 0 -> "0.00".
QString PaAmount(double value);
// Prices, row totals, discount amounts and quantities: 2 to 8 decimals,
// rounded at the eighth: 3 -> "3.00", 10.333333 -> "10.333333".
QString PaDecimal(double value);
// Rates and percentages: two decimals, 22 -> "22.00".
QString PaRate(double value);
// "yyyy-mm-dd".
QString PaDate(const QDate& date);
// "yyyy-mm-ddThh:mm:ss": 5 March 2019 14:30 -> "2019-03-05T14:30:00".
QString PaDateTime(const QDateTime& moment);

// The number of a document: 15, then "/" and the year when yearInNumber,
// then "/" and the series when multipleSeries and the series is not empty
// (15/2024/A, 15/A, 15/2024, 15).
QString DocumentNumberText(int number, const QDate& date, const QString& series, bool yearInNumber,
                           bool multipleSeries);

// Country code, tax code (upper case) or VAT number, "_", the first five
// characters of the progressive padded with zeros, ".xml":
// IT01234567890_00007.xml.
QString ExportFileName(const PaCompany& company, const QString& progressive);

// The transmission format of a customer: "FPA12" for a public
// administration, "FPR12" otherwise.
QString TransmissionFormat(const PaCustomer& customer);

// CodiceDestinatario: the office code for FPA12; else the customer's code
// (first seven characters); else "XXXXXXX" for a customer abroad and
// "0000000" for one in Italy. Upper case.
QString RecipientCode(const QString& format, const PaCustomer& customer);

// The payment condition and the document's payment method from its payment
// terms: no instalments planned ("TP02") or instalments ("TP01") with the
// terms' method; terms not found: "TP01" and "MP01".
struct PaymentCodes {
  QString condition;
  QString mode;
};
PaymentCodes PaymentCodesFor(bool termsFound, int instalmentCount, const QString& termsMode);

// A reason longer than 200 characters in consecutive pieces of 200.
QStringList ReasonPieces(const QString& reason);

// The VAT summary of the rows by the rule of the document's stored totals
// (sales::ComputeDocumentTotals): each row's net amount and VAT summed by rate
// and nature, each rate's figures rounded to cents, so the summary adds up to
// TotImponibile and TotImposta. Rows without a quantity count nowhere. By
// ascending rate, then nature.
std::vector<sales::VatRateTotal> VatSummaries(const std::vector<PaRow>& rows);

// The differences between the stored amounts and those computed from the
// rows, one line each ending with a line feed: the rows first, in order,
// then taxable total, VAT total and grand total, the totals by the rule of
// VatSummaries. Empty when they agree.
QString CoherenceReport(const std::vector<PaRow>& rows, double taxableTotal, double taxTotal, double total);

}  // namespace einvoice
