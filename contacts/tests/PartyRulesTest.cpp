// The lists' filter text and the customer's row colour, as tables of cases.

#include "contacts/PartyRules.h"

#include <gtest/gtest.h>

namespace {

using contacts::FilterTerm;

// A box adds its condition only when it holds something: an empty value and a lone "*" add
// nothing, so no stray "and" is left behind. A quote is doubled, which turns D'Amico into
// 'D''Amico*', and a star inside the value stays beside the one added at the end. The category is
// a number, so it goes unquoted.
TEST(PartyFilterText, BoxesInTheirOrderWithTheCategoryLast) {
  const QString name = QStringLiteral("NominativoVisualizzato like");
  const QString city = QStringLiteral("Citta like");
  const QString town = QStringLiteral("Comune LIKE");
  struct Case {
    std::vector<FilterTerm> terms;
    std::optional<int> category;
    const char* filter;
  };
  const Case cases[] = {
      {{{name, QStringLiteral("D'Amico")}, {city, QStringLiteral("Roma")}},
       3,
       "NominativoVisualizzato like 'D''Amico*' and Citta like 'Roma*' and Categoria_ID = 3"},
      {{{name, QString()}, {city, QStringLiteral("Roma")}}, std::nullopt, "Citta like 'Roma*'"},
      {{{name, QStringLiteral("*")}, {city, QString()}}, std::nullopt, ""},
      {{{name, QStringLiteral("*")}}, 2, "Categoria_ID = 2"},
      {{{name, QStringLiteral("Ros*i")}}, std::nullopt, "NominativoVisualizzato like 'Ros*i*'"},
      {{{name, QString()}, {town, QStringLiteral("Roma")}}, std::nullopt, "Comune LIKE 'Roma*'"},
  };
  for (const Case& c : cases) EXPECT_EQ(contacts::PartyFilterText(c.terms, c.category), QString::fromUtf8(c.filter));
}

// An empty filter gives the bare condition, with no "and" after it.
TEST(PartyFilterText, APickingListKeepsCancelledRowsOut) {
  EXPECT_EQ(contacts::PickModeFilterText(QString()), QStringLiteral("Annullato = 0"));
  EXPECT_EQ(contacts::PickModeFilterText(QStringLiteral("Citta like 'Roma*'")),
            QStringLiteral("Annullato = 0 and Citta like 'Roma*'"));
}

TEST(CustomerRowColour, ProtectedThenOwnThenCategoryThenWhite) {
  const QColor fuchsia(255, 0, 255), white(Qt::white), red(255, 0, 0), blue(0, 0, 255);
  struct Case {
    bool nonEliminabile;
    qint64 own, category;
    QColor colour;
  };
  // The numbers hold red in the low byte and blue in the third: 255 is 0x0000FF, red, and 16711680
  // is 0xFF0000, blue. An own colour of 0 or 16777215 (0xFFFFFF) passes the choice on to the
  // category, and a category of 0 ends in white, not black.
  const Case cases[] = {
      {true, 255, 16711680, fuchsia},   // its own colour does not hide that it cannot go
      {false, 255, 16711680, red},      // red in the low byte
      {false, 16777215, 16711680, blue},  // a white own colour gives the category's
      {false, 0, 16711680, blue},
      {false, 0, 16777215, white},
      {false, -1, 0, white},
  };
  for (const Case& c : cases)
    EXPECT_EQ(contacts::CustomerRowColour(c.nonEliminabile, c.own, c.category), c.colour) << c.own << " " << c.category;
}

}  // namespace
