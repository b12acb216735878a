#pragma once
// Commercial arithmetic shared by every document editor, the shipment
// pricing and the instalment plans, so that one line gives the same amounts
// everywhere: rounding to cents, line amounts with up to four cascade
// discounts (a discount of 0 or less is not applied), VAT, gross-up of a
// price, due dates from payment terms and the Italian VAT-number check.

#include <QDate>
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace core {

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
double RoundHalfAwayFromZero(double x);

// Money rounded to cents, halves away from zero, on the decimal text of the
// amount (its 15 significant digits, what a double carries faithfully), not on
// its binary value: 2.675 -> 2.68, 1.005 -> 1.01, -0.125 -> -0.13, and
// 1.15 * 3 (3.4499999999999997 in binary) -> 3.45. The cents are counted in
// 64 bits: an amount with three decimals rounds as written up to 10^12, and
// any amount below 10^13 comes back as a whole number of cents; larger
// magnitudes come back unchanged.
double RoundTo2Decimals(double x);

// A sum of amounts as their decimal values add up: each amount taken to six
// decimals (more than any price, discount or VAT of one line carries) and
// added in whole millionths. 118 lines of 79,485 and one of 26,775 give
// 9.406,005, which rounds to 9.406,01; the same doubles added one by one
// give 9.406,004999999993, which rounds to 9.406,00.
class DecimalSum {
 public:
  void add(double amount);
  double value() const;

 private:
  long long millionths_ = 0;
};

// The taxable amounts and VAT of a document's rows by VAT rate and nature:
// each rate's figures rounded to cents, the document's totals their sums.
// One rule for every document of both sides, so the summary by rate that is
// stored, printed and sent adds up to the totals: rows of 10,125 at 22 % and
// 20,125 at 10 % give 10,13 and 20,13, a taxable total of 30,26.
struct VatRateLine {
  double rate = 0;
  QString nature;
  double taxable = 0;
  double vat = 0;
};
class VatSummary {
 public:
  void add(double rate, const QString& nature, double taxable, double vat);
  // By ascending rate, then nature.
  std::vector<VatRateLine> lines() const;
  double taxable() const;
  double vat() const;

 private:
  std::map<std::pair<double, QString>, std::pair<DecimalSum, DecimalSum>> sums_;
};

// quantity * price less the cascade discounts: 2 x 100 at 10% and 10% is 162.
double LineNetAmount(double quantity, double unitPrice, double discount1, double discount2,
                     double discount3, double discount4, bool round);
// The taxable of a row of a sales invoice or credit note: its quantity (Um)
// times its unit value less its one discount, not rounded; a row without
// quantity gives 0. The document totals, the VAT settlement and the balance
// all take a row's taxable from here, never from its stored copy.
double SalesRowTaxable(double quantity, double unitPrice, double discount);
// The net amount plus its VAT.
double LineTotalWithVat(double quantity, double unitPrice, double discount1, double discount2,
                        double discount3, double discount4, double vatPercent, bool round);
// The VAT of the net amount (0 when the VAT percentage is 0 or less).
double LineVatAmount(double quantity, double unitPrice, double discount1, double discount2,
                     double discount3, double discount4, double vatPercent, bool round);
// quantity * price less the net amount.
double LineDiscountAmount(double quantity, double unitPrice, double discount1, double discount2,
                          double discount3, double discount4, bool round);

// The unit price before the discounts that give the discounted amount, in
// cents: quantity 1, amount 81, discounts 10 and 10 -> 100. A discount of 100%
// leaves no price to find: the result is 0.
double GrossUpPrice(double quantity, double discountedAmount, double discount1, double discount2,
                    double discount3, double discount4);

// The unit price before the discounts and without VAT of a line total that
// includes VAT, to four decimals: 3, 100, VAT 22 -> 27.3224. A discount of
// 100% or a VAT of -100% leaves no price to find: the result is 0.
double NetUnitPriceFromGross(double quantity, double totalWithVat, double vatPercent,
                             double discount1, double discount2, double discount3,
                             double discount4);

// The due date of an instalment: start + days, or commercial months of 30
// days (days / 30 months, then the rest in days); with endOfMonth the end of
// that month, or with endOfMonthAtStart too the end of the start's month
// before adding. From 15/01/2024 with 30 days: 14/02/2024; end of month
// 29/02/2024; end of month at the start 01/03/2024; commercial 15/02/2024.
QDate ComputeDueDate(const QDate& start, int days, bool endOfMonth, bool commercialMonths,
                     bool endOfMonthAtStart);
// The same on regional date texts ("15/01/2024" -> "14/02/2024"). Throws
// ConversionError when the start is not a date.
QString ComputeDueDate(const QString& start, int days, bool endOfMonth, bool commercialMonths,
                       bool endOfMonthAtStart);

// True for an 11-digit Italian VAT number (partita IVA) whose last digit is
// the check digit of the first ten.
bool IsValidPartitaIva(const QString& text);

}  // namespace core
