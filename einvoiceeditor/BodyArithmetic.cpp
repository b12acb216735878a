#include "einvoiceeditor/BodyArithmetic.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quintelo {

double LineTotal(double quantity, double unitPrice, const std::vector<PriceAdjustment>& adjustments) {
  double price = unitPrice;
  for (const PriceAdjustment& a : adjustments) {
    const double change = a.percentage != 0 ? price * a.percentage / 100.0 : a.amount;
    if (a.type == u"SC") price -= change;
    else if (a.type == u"MG") price += change;
  }
  return quantity * price;
}

double ProposedInstalment(const std::vector<SummaryAmounts>& summary, bool stampDuty, double stampAmount,
                          double documentTotal, double earlierInstalments) {
  double due = 0;
  for (const SummaryAmounts& row : summary) due += row.eligibility == u"S" ? row.taxable : row.taxable + row.tax;
  if (due > 0) {
    if (stampDuty) due += stampAmount;
  } else {
    due = documentTotal;
  }
  return std::max(0.0, due - earlierInstalments);
}

bool IsValidIban(const QString& text) {
  // The lengths of the IBAN registry's countries.
  static const QHash<QString, int> lengths = {
      {u"AD"_s, 24}, {u"AE"_s, 23}, {u"AL"_s, 28}, {u"AT"_s, 20}, {u"AZ"_s, 28}, {u"BA"_s, 20}, {u"BE"_s, 16},
      {u"BG"_s, 22}, {u"BH"_s, 22}, {u"BR"_s, 29}, {u"CH"_s, 21}, {u"CR"_s, 22}, {u"CY"_s, 28}, {u"CZ"_s, 24},
      {u"DE"_s, 22}, {u"DK"_s, 18}, {u"DO"_s, 28}, {u"EE"_s, 20}, {u"EG"_s, 29}, {u"ES"_s, 24}, {u"FI"_s, 18},
      {u"FO"_s, 18}, {u"FR"_s, 27}, {u"GB"_s, 22}, {u"GE"_s, 22}, {u"GI"_s, 23}, {u"GL"_s, 18}, {u"GR"_s, 27},
      {u"GT"_s, 28}, {u"HR"_s, 21}, {u"HU"_s, 28}, {u"IE"_s, 22}, {u"IL"_s, 23}, {u"IS"_s, 26}, {u"IT"_s, 27},
      {u"JO"_s, 30}, {u"KW"_s, 30}, {u"KZ"_s, 20}, {u"LB"_s, 28}, {u"LI"_s, 21}, {u"LT"_s, 20}, {u"LU"_s, 20},
      {u"LV"_s, 21}, {u"MC"_s, 27}, {u"MD"_s, 24}, {u"ME"_s, 22}, {u"MK"_s, 19}, {u"MR"_s, 27}, {u"MT"_s, 31},
      {u"MU"_s, 30}, {u"NL"_s, 18}, {u"NO"_s, 15}, {u"PK"_s, 24}, {u"PL"_s, 28}, {u"PS"_s, 29}, {u"PT"_s, 25},
      {u"QA"_s, 29}, {u"RO"_s, 24}, {u"RS"_s, 22}, {u"SA"_s, 24}, {u"SE"_s, 24}, {u"SI"_s, 19}, {u"SK"_s, 24},
      {u"SM"_s, 27}, {u"TN"_s, 24}, {u"TR"_s, 26}, {u"UA"_s, 29}, {u"VA"_s, 22}, {u"VG"_s, 24}, {u"XK"_s, 20},
  };
  QString iban = text.toUpper();
  iban.remove(u' ');
  if (iban.size() < 15 || iban.size() > 34) return false;
  for (const QChar c : iban)
    if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z')) return false;
  if (!iban[0].isLetter() || !iban[1].isLetter() || !iban[2].isDigit() || !iban[3].isDigit()) return false;
  const auto known = lengths.constFind(iban.left(2));
  if (known != lengths.constEnd() && *known != iban.size()) return false;
  // The first four characters moved to the end, letters as 10 to 35, the
  // whole number mod 97 read digit by digit.
  const QString moved = iban.mid(4) + iban.left(4);
  int remainder = 0;
  for (const QChar c : moved) {
    const int value = c.isDigit() ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
    remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
    remainder %= 97;
  }
  return remainder == 1;
}

}  // namespace quintelo
