/*
 * Computes line amounts, VAT summaries, due dates and the VAT-number check without touching the
 * archive. The line functions share one path: quantity times price, then the cascade discounts,
 * then VAT where it applies, with rounding as an optional last step. The inverse functions undo
 * these steps and return 0 where there is no price to find. VatSummary collects unrounded amounts
 * in DecimalSum and rounds when its lines are read.
 */
#include "core/Commercial.h"

#include "core/Errors.h"
#include "platform/regional/Regional.h"

#include <cmath>

namespace core {

namespace {

// Each discount applies to what the earlier ones left: 200 at 10 and 10 goes to 180 and then 162,
// not to 160.
double applyDiscounts(double v, const double (&discounts)[4]) {
  for (const double d : discounts) {
    if (d > 0) v = v - d * (v * 0.01);
  }
  return v;
}

// The tolerance catches a 100 that carries a tiny binary error, which would otherwise lead to a
// division by nearly zero.
bool isFullDiscount(double d) { return std::fabs(d - 100.0) < 1e-9; }

// The price before the discounts of an amount after them; false when a
// discount of 100% makes that impossible.
bool removeDiscounts(double& amount, const double (&discounts)[4]) {
  for (const double d : discounts) {
    if (d > 0) {
      if (isFullDiscount(d)) return false;
      // Undoes one discount by dividing by the share that was left: 81 at 10 gives 90, and the
      // second 10 gives 100. When a later discount is 100%, amount has already been changed, so
      // callers must drop it on false.
      amount = amount * 100.0 / (100.0 - d);
    }
  }
  return true;
}

double maybeRound(double v, bool round) { return round ? RoundTo2Decimals(v) : v; }

QDate endOfMonthOf(const QDate& date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

}  // namespace

double RoundHalfAwayFromZero(double x) { return std::round(x); }

double RoundTo2Decimals(double x) { return regional::roundDecimal(x, 2); }

// Whole millionths add up exactly: 0.1 and 0.2 are stored as 100000 and 200000, and value gives
// back 0.3.
void DecimalSum::add(double amount) { millionths_ += std::llround(amount * 1e6); }

double DecimalSum::value() const { return double(millionths_) / 1e6; }

void VatSummary::add(double rate, const QString& nature, double taxable, double vat) {
  // The nature is trimmed so that trailing blanks do not split a group. The rate is compared
  // exactly, as part of the map's key, and the key's order gives lines its order.
  auto& sums = sums_[{rate, nature.trimmed()}];
  sums.first.add(taxable);
  sums.second.add(vat);
}

std::vector<VatRateLine> VatSummary::lines() const {
  std::vector<VatRateLine> out;
  for (const auto& [key, sums] : sums_)
    out.push_back({key.first, key.second, RoundTo2Decimals(sums.first.value()), RoundTo2Decimals(sums.second.value())});
  return out;
}

double VatSummary::taxable() const {
  DecimalSum sum;
  // Adds the rounded lines, not the raw sums: two rates with 0.125 each count 0.13 and 0.13, so
  // the total is 0.26 and not 0.25.
  for (const VatRateLine& line : lines()) sum.add(line.taxable);
  return RoundTo2Decimals(sum.value());
}

double VatSummary::vat() const {
  DecimalSum sum;
  for (const VatRateLine& line : lines()) sum.add(line.vat);
  return RoundTo2Decimals(sum.value());
}

double LineNetAmount(double quantity, double unitPrice, double discount1, double discount2,
                     double discount3, double discount4, bool round) {
  if (quantity == 0 || unitPrice == 0) return 0.0;
  // A negative quantity passes the zero test and keeps its sign: -1 x 100 at 10% gives -90.
  return maybeRound(applyDiscounts(quantity * unitPrice, {discount1, discount2, discount3, discount4}),
                    round);
}

double SalesRowTaxable(double quantity, double unitPrice, double discount) {
  return LineNetAmount(quantity, unitPrice, discount, 0, 0, 0, false);
}

double LineTotalWithVat(double quantity, double unitPrice, double discount1, double discount2,
                        double discount3, double discount4, double vatPercent, bool round) {
  if (quantity == 0 || unitPrice == 0) return 0.0;
  const double v = applyDiscounts(quantity * unitPrice, {discount1, discount2, discount3, discount4});
  // Rounds once, on the net amount plus VAT. For 1 x 0.125 at 22% the total is 0.1525, so 0.15,
  // while the net and the VAT rounded apart give 0.13 and 0.03.
  return maybeRound(vatPercent > 0 ? v + vatPercent * (v * 0.01) : v, round);
}

double LineVatAmount(double quantity, double unitPrice, double discount1, double discount2,
                     double discount3, double discount4, double vatPercent, bool round) {
  if (quantity == 0 || unitPrice == 0) return 0.0;
  const double v = applyDiscounts(quantity * unitPrice, {discount1, discount2, discount3, discount4});
  return maybeRound(vatPercent > 0 ? vatPercent * (v * 0.01) : 0.0, round);
}

double LineDiscountAmount(double quantity, double unitPrice, double discount1, double discount2,
                          double discount3, double discount4, bool round) {
  if (quantity == 0 || unitPrice == 0) return 0.0;
  const double gross = quantity * unitPrice;
  return maybeRound(gross - applyDiscounts(gross, {discount1, discount2, discount3, discount4}), round);
}

double GrossUpPrice(double quantity, double discountedAmount, double discount1, double discount2,
                    double discount3, double discount4) {
  if (quantity == 0 || discountedAmount == 0) return 0.0;
  double amount = discountedAmount;
  if (!removeDiscounts(amount, {discount1, discount2, discount3, discount4})) return 0.0;
  // The division by the quantity comes before the rounding, so that the cents are those of the
  // unit price.
  return RoundTo2Decimals(amount / quantity);
}

double NetUnitPriceFromGross(double quantity, double totalWithVat, double vatPercent,
                             double discount1, double discount2, double discount3,
                             double discount4) {
  if (quantity == 0 || totalWithVat == 0) return 0.0;
  double price = totalWithVat;
  if (vatPercent != 0) {
    // VAT comes off first, then the discounts, then the quantity: 100 / 1.22 is 81.9672, and a
    // third of it is 27.3224. A VAT of -100 makes the factor 0, hence the test before the
    // division.
    const double factor = 1 + vatPercent * 0.01;
    if (std::fabs(factor) < 1e-12) return 0.0;
    price /= factor;
  }
  if (!removeDiscounts(price, {discount1, discount2, discount3, discount4})) return 0.0;
  return regional::roundDecimal(price / quantity, 4);
}

QDate ComputeDueDate(const QDate& start, int days, bool endOfMonth, bool commercialMonths,
                     bool endOfMonthAtStart) {
  if (!commercialMonths) {
    if (!endOfMonth) return start.addDays(days);
    if (!endOfMonthAtStart) return endOfMonthOf(start.addDays(days));
    // The end of the month is taken first and the days are added to it, so the result need not be
    // a month's end. Without endOfMonth, endOfMonthAtStart has no effect.
    return endOfMonthOf(start).addDays(days);
  }
  // 45 days are one month and 15 days: from 15/01/2024 they lead to 15/02/2024 and then
  // 01/03/2024. addMonths stops at the last day of a shorter month, so 31/01/2024 with 30 days
  // gives 29/02/2024.
  const int months = days / 30;
  const int rest = days % 30;
  QDate date = start;
  if (months > 0) date = date.addMonths(months);
  if (endOfMonth && endOfMonthAtStart) {
    // Here the months are added before moving to the month's end, and the rest after it: 45 days
    // from 15/01/2024 give 15/02, 29/02 and then 15/03/2024.
    date = endOfMonthOf(date);
    if (rest > 0) date = date.addDays(rest);
    return date;
  }
  if (rest > 0) date = date.addDays(rest);
  return endOfMonth ? endOfMonthOf(date) : date;
}

QString ComputeDueDate(const QString& start, int days, bool endOfMonth, bool commercialMonths,
                       bool endOfMonthAtStart) {
  const auto date = regional::parseDate(start);
  if (!date) throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(start));
  return regional::formatDate(
      ComputeDueDate(*date, days, endOfMonth, commercialMonths, endOfMonthAtStart));
}

bool IsValidPartitaIva(const QString& text) {
  // The text is taken as it stands: surrounding blanks or a country prefix change the length and
  // make it fail.
  if (text.size() != 11) return false;
  int digit[11];
  for (int i = 0; i < 11; ++i) {
    const QChar c = text.at(i);
    if (c < u'0' || c > u'9') return false;
    digit[i] = c.unicode() - u'0';
  }
  int sum = 0;
  for (int i = 0; i < 10; i += 2) sum += digit[i];
  for (int i = 1; i < 10; i += 2) {
    const int doubled = digit[i] * 2;
    sum += doubled > 9 ? doubled - 9 : doubled;
  }
  // For 12345678903 the digits in odd places add up to 25 and the doubled ones to 22; 47 leaves 7,
  // so the check digit is 3. The outer remainder turns 10 into 0 when the sum is a multiple of
  // ten.
  return digit[10] == (10 - sum % 10) % 10;
}

}  // namespace core
