// The sums of the record forms: the line total with discounts and
// surcharges, the proposed instalment, the IBAN check.

#include "einvoice/FatturaPaCheck.h"
#include "einvoiceeditor/BodyArithmetic.h"

#include <gtest/gtest.h>

using namespace quintelo;
using namespace Qt::StringLiterals;

namespace {

// Adjustments change the unit price, and the quantity multiplies what is left. In "percentage then
// amount", 200 less 10 % is 180, less 5 is 175, times 3 is 525; taking them off the line's 600
// would give 535.
TEST(LineTotal, AdjustmentsApplyInOrderToThePriceTheEarlierOnesLeft) {
  struct Case {
    const char* name;
    double quantity, price;
    std::vector<einvoice::PaAdjustment> adjustments;
    double total;
  };
  const Case cases[] = {
      {"no adjustment", 2, 10, {}, 20},
      {"an amount off", 2, 10, {{u"SC"_s, 0, 1.5}}, 17},
      {"a percentage off", 2, 10, {{u"SC"_s, 10, 0}}, 18},
      {"a surcharge by amount", 2, 10, {{u"MG"_s, 0, 1}}, 22},
      {"a surcharge by percentage", 1, 200, {{u"MG"_s, 5, 0}}, 210},
      {"cascade: 10 % then 10 %", 1, 100, {{u"SC"_s, 10, 0}, {u"SC"_s, 10, 0}}, 81},
      {"amount then percentage", 3, 10, {{u"SC"_s, 0, 2}, {u"SC"_s, 50, 0}}, 12},
      {"percentage then amount, as entered", 3, 200, {{u"SC"_s, 10, 0}, {u"SC"_s, 0, 5}}, 525},
      {"an empty percentage and amount", 2, 10, {{u"SC"_s, std::nullopt, std::nullopt}}, 20},
      {"the percentage wins over the amount", 1, 100, {{u"SC"_s, 20, 5}}, 80},
      {"an unknown type changes nothing", 2, 10, {{u"XX"_s, 10, 1}}, 20},
      {"not rounded", 3, 0.335, {}, 1.005},
  };
  // The tolerance absorbs binary fractions but is tight enough to tell 1.005 from a total rounded
  // to cents.
  for (const Case& c : cases) EXPECT_NEAR(einvoice::LineTotal(c.quantity, c.price, c.adjustments), c.total, 1e-9) << c.name;
}

// The "I" row counts with its tax and the "S" row without: 100 + 22 + 50 is 172, and the stamp of
// 2 makes 174. Earlier instalments of 100 then leave 74.
TEST(ProposedInstalment, TheSummaryPlusStampLessEarlierInstalments) {
  const std::vector<SummaryAmounts> rows = {{u"I"_s, 100, 22}, {u"S"_s, 50, 11}};
  struct Case {
    const char* name;
    std::vector<SummaryAmounts> summary;
    bool stamp;
    double stampAmount, total, earlier, proposed;
  };
  // Without summary rows the document total of 90 is taken as it stands, with no stamp added even
  // though the flag is set. Earlier instalments of 120 against 90 give 0, not -30.
  const Case cases[] = {
      {"split payment pays no tax, with the stamp", rows, true, 2, 0, 0, 174},
      {"the stamp flag clear", rows, false, 2, 0, 0, 172},
      {"no summary: the document total", {}, true, 2, 90, 0, 90},
      {"what the earlier instalments leave", rows, true, 2, 0, 100, 74},
      {"never below zero", {}, false, 0, 90, 120, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ProposedInstalment(c.summary, c.stamp, c.stampAmount, c.total, c.earlier), c.proposed) << c.name;
}

// Lower case and blanks between groups are accepted, while the length is judged by the country: 22
// characters pass for Germany, but 26 fail for Italy, which needs 27.
TEST(Iban, ItsCountrysLengthAndCheckDigits) {
  struct Case {
    const char* iban;
    bool valid;
  };
  // The last case has the full 27 characters, so its length alone cannot reject it; the "!" has
  // to. The shorter Dutch one lacks a single character of its 18.
  const Case cases[] = {
      {"IT60X0542811101000000123456", true},
      {"it60 x054 2811 1010 0000 0123 456", true},
      {"IT60X0542811101000000123457", false},   // a digit changed
      {"IT60X054281110100000012345", false},    // 26 characters
      {"DE89370400440532013000", true},         // 22 characters, valid in Germany
      {"GB82WEST12345698765432", true},
      {"NL91ABNA0417164300", true},              // 18 characters
      {"NL91ABNA041716430", false},
      {"FR1420041010050500013M02606", true},
      {"", false},
      {"IT60X05428111010000001234!6", false},
  };
  for (const Case& c : cases) EXPECT_EQ(einvoice::IsValidIban(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}

}  // namespace
