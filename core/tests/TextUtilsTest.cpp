/*
 * Checks the text helpers against literal inputs and expected results: fields by delimiter,
 * replacement, cutting between markers, filtering of characters, postcode padding, and numbers to
 * and from text. The tests share no state and can run in any order. Larger sets of cases sit in
 * tables walked by a loop, which adds the input to the failure message. ExtractBetween also
 * changes the source string passed to it, so within its test the order of the calls matters.
 */
#include "core/Errors.h"
#include "core/TextUtils.h"

#include <gtest/gtest.h>

using namespace core;

// Fields count from 1, and a delimiter closes a field instead of opening the next: "a|b|" and
// "a|b" both count 2. An empty field between two delimiters still counts, so "a;;c" gives 3, and a
// number outside the range, 0 and -1 included, reads as empty text.
TEST(TextUtils, FieldAtAndCountCharAgreeOnFields) {
  struct Case { const char* text; char delimiter; int n; const char* field; int count; };
  const Case cases[] = {
      {"a|b|", '|', 2, "b", 2}, {"a|b", '|', 2, "b", 2},   {"a|b", '|', 3, "", 2},
      {"a;;c", ';', 1, "a", 3}, {"a;;c", ';', 2, "", 3},   {"a;;c", ';', 3, "c", 3},
      {"a;;c", ';', 4, "", 3},  {"", ';', 1, "", 0},       {"abc", ';', 0, "", 1},
      {"abc", ';', -1, "", 1},  {";", ';', 1, "", 1},      {"x;y;", ';', 2, "y", 2},
      {";a", ';', 1, "", 2},    {"0 2 5 ", ' ', 2, "2", 3}, {"0 2 5 ", ' ', 3, "5", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldAt(c.text, c.n, QChar(c.delimiter)), c.field) << c.text << " n=" << c.n;
    EXPECT_EQ(CountChar(c.text, QChar(c.delimiter)), c.count) << c.text;
    // Fields reads the same fields in one pass.
    const QStringList fields = Fields(c.text, QChar(c.delimiter));
    // Must be an ASSERT: the loop below indexes the list up to c.count, and a shorter list would
    // be read past its end.
    ASSERT_EQ(fields.size(), c.count) << c.text;
    for (int n = 1; n <= c.count; ++n)
      EXPECT_EQ(fields[n - 1], FieldAt(c.text, n, QChar(c.delimiter))) << c.text << " n=" << n;
  }
}

TEST(TextUtils, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll("1,5", ",", "."), "1.5");
  // An empty pattern gives an empty result, not the source unchanged.
  EXPECT_EQ(ReplaceAll("1,5", "", "."), "");
  EXPECT_EQ(ReplaceAll("", ",", "."), "");
  // A longer replacement does not leave the last occurrences untouched, and
  // a replacement holding the pattern is not replaced again.
  EXPECT_EQ(ReplaceAll("aaa", "a", "bb"), "bbbbbb");
  EXPECT_EQ(ReplaceAll("a-a", "a", "aa"), "aa-aa");
  EXPECT_EQ(ReplaceChar("1.234.5", '.', ','), "1,234,5");
  EXPECT_EQ(LeftText("Milano", 3), "Mil");
  EXPECT_EQ(LeftText("Mi", 3), "Mi");
  EXPECT_EQ(LeftText("Mi", 0), "");
}

TEST(TextUtils, ExtractBetweenCutsTheFirstMarkedTextOutOfTheSource) {
  QString source = "xx<A>uno</a>rest<a>due</a>";
  // Markers match in any case. The cut also takes what stands before the start marker, here "xx",
  // so the next call begins at "rest". A limit of 0 sets no bound.
  EXPECT_EQ(ExtractBetween("<a>", "</A>", source, 0), "uno");
  EXPECT_EQ(source, "rest<a>due</a>");
  EXPECT_EQ(ExtractBetween("<a>", "</a>", source, 0), "due");
  EXPECT_EQ(source, "");

  // With no end marker nothing is cut and the source stays as it was.
  QString noEnd = "<a>uno";
  EXPECT_EQ(ExtractBetween("<a>", "</a>", noEnd, 0), "");
  EXPECT_EQ(noEnd, "<a>uno");

  // The start limit: a marker at position 5001 is beyond a limit of 5000,
  // one at 5000 is not.
  QString far = QString(5000, u' ') + "BEGIN:VCARD x END:VCARD";
  EXPECT_EQ(ExtractBetween("begin:vcard", "end:vcard", far, 5000), "");
  // 23 is the length of the card text, 11 + 3 + 9: a refused search leaves the source whole.
  EXPECT_EQ(far.size(), 5000 + 23);
  QString near = QString(4999, u' ') + "BEGIN:VCARD x END:VCARD";
  EXPECT_EQ(ExtractBetween("begin:vcard", "end:vcard", near, 5000), " x ");
}

TEST(TextUtils, StripControlCharsKeepsPrintableAsciiAndLineBreaks) {
  // Tab and the accented letter go; the control character 1 takes a
  // following "4" or "b" with it, but not another letter.
  EXPECT_EQ(StripControlChars(QString::fromUtf8("a\tb\r\nc\x01" "4d\x01" "be\x01" "x\xc3\xa8")), "ab\r\ncdex");
  // The edges of the kept range: 31 and 127 stay, 128 goes.
  EXPECT_EQ(StripControlChars(QString(QChar(31)) + "~" + QChar(127) + QChar(128)), QString(QChar(31)) + "~" + QChar(127));
}

TEST(TextUtils, WithoutControlCharactersKeepsTabsAndEveryLetter) {
  struct Case {
    QString text, kept;
  };
  // Unlike StripControlChars, this drops line breaks and keeps tabs and accented letters. 127 and
  // the codes 0x85 and 0x9f go too.
  const Case cases[] = {
      {QString::fromUtf8("Paternò\tCT"), QString::fromUtf8("Paternò\tCT")},
      {QStringLiteral("a\r\nb\nc"), QStringLiteral("abc")},
      {QStringLiteral("Ros") + QChar(u'\0') + QStringLiteral("si\x01\x1b\x7f"), QStringLiteral("Rossi")},
      {QStringLiteral("x") + QChar(0x85) + QChar(0x9f) + QStringLiteral("y"), QStringLiteral("xy")},
      {QString::fromUtf8("€ «»"), QString::fromUtf8("€ «»")},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutControlCharacters(c.text), c.kept) << c.text.toStdString();
}

TEST(TextUtils, PadPostalCode) {
  EXPECT_EQ(PadPostalCode("123"), "00123");
  EXPECT_EQ(PadPostalCode(""), "00000");
  EXPECT_EQ(PadPostalCode("1"), "00001");
  EXPECT_EQ(PadPostalCode("20100"), "20100");
  // Longer codes are not cut to five characters.
  EXPECT_EQ(PadPostalCode("123456"), "123456");
}

TEST(TextUtils, NumbersAsText) {
  struct Case { double amount; int maxLength; const char* text; };
  // At least two decimals are written, more if the value has them. The length limit then cuts the
  // text: "123.50" at 4 would end in a point, which is dropped as well, giving "123".
  const Case cases[] = {
      {0, 10, "0.00"},       {12, 10, "12.00"},     {12.5, 10, "12.50"}, {3.14159, 10, "3.14159"},
      {123.5, 4, "123"},     {123.5, 5, "123.5"},   {-7.1, 10, "-7.10"}, {1234567.25, 20, "1234567.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmountDot(c.amount, c.maxLength), c.text) << c.amount;

  EXPECT_EQ(IntToTextMax(0, 3), "0");
  // The cut keeps the leading digits, so the result is a different number, not an error.
  EXPECT_EQ(IntToTextMax(123456, 4), "1234");
  EXPECT_EQ(IntToTextMax(-12, 5), "-12");
  EXPECT_EQ(IntToTextMax(5000000000LL, 20), "5000000000");
}

TEST(TextUtils, ParseAmountReadsRegionalAmountsAndRefusesTheRest) {
  // The comma is the decimal sign and a point only groups thousands, so "1.200" is 1200. Blank
  // text counts as zero.
  const std::pair<const char*, double> amounts[] = {
      {"", 0.0},           {"  ", 0.0},          {"-12,50", -12.5},      {"€ 1.234,56", 1234.56},
      {"1.234.567,5", 1234567.5}, {"12", 12.0}, {"+3,25", 3.25},        {"0,5", 0.5},
      {",5", 0.5},         {"1.200", 1200.0},
  };
  for (const auto& [text, value] : amounts) EXPECT_EQ(ParseAmount(QString::fromUtf8(text)), value) << text;
  // Not read as another number: a decimal point, an English amount, stray text.
  for (const char* text : {"12.5", "1,234.50", "1.23", "abc", ",", "1,2,3", "12-", "1.2345,6", "12 kg"})
    EXPECT_THROW(ParseAmount(QString::fromUtf8(text)), ConversionError) << text;
}
