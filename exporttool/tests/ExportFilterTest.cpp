/*
 * Checks the rules by which the export lists columns, reads typed numbers and builds the condition
 * of a range filter. RangeFilter keeps two forms of one condition: a text to show, with the
 * numbers written out, and a statement with a "?" for each number, whose values stand in a
 * parameter list. Its add method appends the lower term, then the upper one, and throws when a
 * value does not convert.
 */
#include "core/Errors.h"
#include "exporttool/ExportFilter.h"

#include <gtest/gtest.h>

using namespace exporttool;
using namespace Qt::StringLiterals;

TEST(ExportColumns, IdLikeColumnsAreNotListed) {
  struct Case { const char* name; bool listed; };
  // The bare letters do not hide a column: Idraulico and Valido contain "id" and stay listed,
  // while an underscore beside them hides even PAID_ON. Annullato carries no such mark and is left
  // out all the same.
  const Case cases[] = {{"Id", false},       {"Cliente_ID", false}, {"ID_Zona", false},  {"PAID_ON", false},
                        {"Annullato", false}, {"Hyper_Id", false},   {"Nominativo", true}, {"Idraulico", true},
                        {"Valido", true}};
  for (const Case& c : cases) EXPECT_EQ(IsListedColumn(QString::fromUtf8(c.name)), c.listed) << c.name;
}

TEST(ExportColumns, KindsFallIntoTheirClasses) {
  using K = archive::FieldKind;
  struct Case { K kind; FieldClass cls; };
  // AutoInc falls under Other and not under Number, although it counts.
  const Case cases[] = {{K::String, FieldClass::Text},     {K::Memo, FieldClass::Text},
                        {K::DateTime, FieldClass::Date},   {K::Boolean, FieldClass::Boolean},
                        {K::Integer, FieldClass::Number},  {K::Currency, FieldClass::Number},
                        {K::Byte, FieldClass::Number},     {K::Single, FieldClass::Number},
                        {K::AutoInc, FieldClass::Other},   {K::Blob, FieldClass::Other}};
  for (const Case& c : cases) EXPECT_EQ(FieldClassOf(c.kind), c.cls) << archive::adoTypeCode(c.kind);
}

TEST(ExportFilter, TypedNumbersAreASignDigitsAndOneDecimalSeparator) {
  struct Case { const char* typed; std::optional<double> value; };
  // One separator at most, comma or point, so "1.234,5" is refused instead of being read as a
  // grouped number. At least one digit is needed, so "," alone fails.
  const Case cases[] = {{"12,5", 12.5},        {"12.5", 12.5},       {"-3", -3.0},        {"+7", 7.0},
                        {",5", 0.5},           {" 4 ", 4.0},         {"12,5,1", std::nullopt},
                        {"1e3", std::nullopt}, {"", std::nullopt},   {",", std::nullopt},
                        {"3 or 1=1", std::nullopt}, {"1.234,5", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(TypedNumber(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

TEST(ExportFilter, EachClassWritesItsTermsAndTheNumbersAreBound) {
  struct Case {
    FieldClass cls;
    const char* from;
    const char* to;
    const char* text;       // what the user reads
    const char* statement;  // what runs
    QVariantList values;
  };
  // Dates are typed day first and written month first, so 01/03/2020 becomes 3/1/2020. An upper
  // date without a time runs to 23.59.59, otherwise the rest of its last day would fall outside.
  const Case cases[] = {
      {FieldClass::Date, "01/03/2020", "31/03/2020", " Where [F] >=#3/1/2020# AND [F] <=#3/31/2020 23.59.59#",
       " Where [F] >=#3/1/2020# AND [F] <=#3/31/2020 23.59.59#", {}},
      // A time typed with the upper date covers that minute.
      {FieldClass::Date, "", "31/03/2020 14:30", " Where [F] <=#3/31/2020 14.30.59#",
       " Where [F] <=#3/31/2020 14.30.59#", {}},
      {FieldClass::Boolean, "No", "Si", " Where [F] =False AND [F] =True", " Where [F] =False AND [F] =True", {}},
      {FieldClass::Number, "12,5", "20", " Where [F] >=12.5 AND [F] <= 20", " Where [F] >=? AND [F] <= ?",
       {12.5, 20.0}},
      {FieldClass::Other, "-3", "", " Where [F] >= -3", " Where [F] >= ?", {-3.0}},
      {FieldClass::Text, "O'Neil", "Z", " Where [F] >='O''Neil' AND [F] <='Z'", " Where [F] >='O''Neil' AND [F] <='Z'",
       {}},
  };
  for (const Case& c : cases) {
    RangeFilter filter;
    filter.add(u"F"_s, c.cls, QString::fromUtf8(c.from), QString::fromUtf8(c.to), true);
    EXPECT_EQ(filter.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(filter.statementPart(), QString::fromUtf8(c.statement));
    EXPECT_EQ(filter.parameters(), c.values) << c.text;
  }
}

TEST(ExportFilter, UntickedAndJoinsWithOrAndEveryAdditionAfterTheFirst) {
  RangeFilter filter;
  filter.add(u"Data"_s, FieldClass::Date, u"01/03/2020"_s, u"31/03/2020"_s, true);
  // The false given here puts OR before this condition and also between its own lower and upper
  // term.
  filter.add(u"Nome"_s, FieldClass::Text, u"A"_s, u"C"_s, false);
  EXPECT_EQ(filter.text(), u" Where [Data] >=#3/1/2020# AND [Data] <=#3/31/2020 23.59.59# OR [Nome] >='A' OR [Nome] <='C'"_s);
  // The third argument picks "e" or "o"; the fourth decides whether that joining word is written
  // at all.
  EXPECT_EQ(ReadableLine(u"01/03/2020"_s, u"31/03/2020"_s, true, false), u" Da 01/03/2020 fino a 31/03/2020"_s);
  EXPECT_EQ(ReadableLine(u"A"_s, u"C"_s, false, true), u" o  Da A fino a C"_s);
  EXPECT_EQ(ReadableLine(u"O'Neil"_s, {}, true, true), u" e  Da O''Neil"_s);
}

TEST(ExportFilter, AValueThatIsNoNumberOrNoDateIsRefusedAndTheLowerTermStays) {
  struct Case { FieldClass cls; const char* from; const char* to; const char* left; };
  const Case cases[] = {
      {FieldClass::Number, "1) or (1=1", "", ""},
      {FieldClass::Other, "5", "5; drop table x", " Where [F] >= 5"},
      {FieldClass::Date, "01/02/2020", "31/02/2020", " Where [F] >=#2/1/2020#"},
  };
  for (const Case& c : cases) {
    RangeFilter filter;
    // A refused upper value does not undo the lower term: 5 stays bound although "5; drop table x"
    // throws.
    EXPECT_THROW(filter.add(u"F"_s, c.cls, QString::fromUtf8(c.from), QString::fromUtf8(c.to), true),
                 core::ConversionError)
        << c.from << " " << c.to;
    EXPECT_EQ(filter.text(), QString::fromUtf8(c.left));
    // Each "?" must still have its value after the throw, or the statement and its parameters
    // would no longer match.
    EXPECT_EQ(filter.parameters().size(), filter.statementPart().count(u'?'));
  }
}
