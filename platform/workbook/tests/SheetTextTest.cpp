// The suite's sheet text read back into cells, and the file URL of a path:
// no office suite needed.

#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using workbook::ParseSheetText;
using workbook::SheetTexts;

struct SheetCase {
  const char* name;
  QString text;
  std::vector<QStringList> cells;
};

TEST(SheetText, CellsAsTheSuiteWritesThem) {
  const SheetCase cases[] = {
      {"plain cells and an empty one", u"a,,c\n"_s, {{u"a"_s, u""_s, u"c"_s}}},
      {"a number shown with its comma is quoted", u"\"1.234,50\",01/03/2024\n"_s, {{u"1.234,50"_s, u"01/03/2024"_s}}},
      {"doubled quotes inside quotes", u"\"il \"\"Duca\"\"\",x\n"_s, {{u"il \"Duca\""_s, u"x"_s}}},
      {"a line end inside quotes stays in the cell", u"\"riga 1\nriga 2\",b\nc,d\n"_s,
       {{u"riga 1\nriga 2"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
      {"blanks kept as they are", u"  spazi  , x\n"_s, {{u"  spazi  "_s, u" x"_s}}},
      {"an empty row", u"a,b\n,\nc,d\n"_s, {{u"a"_s, u"b"_s}, {u""_s, u""_s}, {u"c"_s, u"d"_s}}},
      {"accents", u"Città,Forlì\n"_s, {{u"Città"_s, u"Forlì"_s}}},
  };
  for (const SheetCase& c : cases) {
    const SheetTexts sheet = ParseSheetText(c.text, u"f.xlsx"_s);
    ASSERT_EQ(sheet.rowCount(), static_cast<int>(c.cells.size())) << c.name;
    for (int r = 0; r < sheet.rowCount(); ++r)
      for (int col = 0; col < c.cells[static_cast<std::size_t>(r)].size(); ++col)
        EXPECT_EQ(sheet.cellText(col, r), c.cells[static_cast<std::size_t>(r)][col]) << c.name << " " << col << "," << r;
  }
}

TEST(SheetText, CellsOutsideTheSheetReadEmpty) {
  const SheetTexts sheet = ParseSheetText(u"a,b\nc\n"_s, u"f.xlsx"_s);
  EXPECT_EQ(sheet.cellText(1, 1), QString());
  EXPECT_EQ(sheet.cellText(0, 2), QString());
  EXPECT_EQ(sheet.cellText(-1, 0), QString());
  EXPECT_EQ(sheet.columnCount(), 2);
}

TEST(SheetText, EveryRowIsReadAndTheTextIsReadInPieces) {
  QString text;
  for (int r = 0; r < 6379; ++r) text += QString::number(r) + u",\"Città\n\"\"due\"\"\",x\n"_s;
  const QByteArray bytes = text.toUtf8();
  // Pieces that cut a quote pair, an accent's bytes and a line end in two.
  for (const qsizetype piece : {qsizetype(1), qsizetype(7), bytes.size()}) {
    SCOPED_TRACE(piece);
    workbook::SheetTextParser parser(u"f.xlsx"_s);
    for (qsizetype at = 0; at < bytes.size(); at += piece) parser.feed(bytes.mid(at, piece));
    const SheetTexts sheet = parser.finish();
    ASSERT_EQ(sheet.rowCount(), 6379);
    EXPECT_EQ(sheet.cellText(0, 6378), u"6378"_s);
    EXPECT_EQ(sheet.cellText(1, 5000), u"Città\n\"due\""_s);
    EXPECT_EQ(sheet.cellText(2, 5000), u"x"_s);
  }
}

TEST(SheetText, ASheetTooWideIsRefusedAtItsFirstRow) {
  workbook::SheetTextParser parser(u"lontano.xlsx"_s);
  try {
    // The first row of a sheet with a cell in column XFD, and no more.
    parser.feed(QByteArray(16383, ','));
    ADD_FAILURE() << "read";
  } catch (const workbook::WorkbookError& e) {
    EXPECT_TRUE(e.message().contains(u"\"lontano.xlsx\" ha celle oltre la colonna 1024"_s)) << e.what();
  }
  // As wide as the bound is read.
  EXPECT_EQ(ParseSheetText(QString(workbook::kMaxColumns - 1, u',') + u"x\n"_s, u"f.xlsx"_s).cellText(1023, 0), u"x"_s);
}

TEST(SheetText, AnIncompleteTextIsRefused) {
  for (const QString& text : {u"a,b\nc,d"_s, u"a,\"aperta\n"_s}) {
    try {
      ParseSheetText(text, u"carico.xlsx"_s);
      ADD_FAILURE() << text.toStdString();
    } catch (const workbook::WorkbookError& e) {
      EXPECT_TRUE(e.message().contains(u"non ha completato la lettura di \"carico.xlsx\""_s)) << e.what();
    }
  }
}

TEST(SheetText, BlankSheets) {
  EXPECT_TRUE(ParseSheetText(u"\n"_s, u"f.xlsx"_s).isBlank());
  EXPECT_TRUE(ParseSheetText(u",,\n,,\n"_s, u"f.xlsx"_s).isBlank());
  EXPECT_FALSE(ParseSheetText(u",,\n,x,\n"_s, u"f.xlsx"_s).isBlank());
}

TEST(FileUrl, EveryCharacterThatCouldChangeTheUrlIsEncoded) {
  const std::pair<QString, QString> cases[] = {
      {u"/srv/ufficio/carico.xlsx"_s, u"file:///srv/ufficio/carico.xlsx"_s},
      {u"/srv/ufficio/file partner/carico 1.xlsx"_s, u"file:///srv/ufficio/file%20partner/carico%201.xlsx"_s},
      {u"/srv/ufficio/l'elenco #1 50%.xlsx"_s, u"file:///srv/ufficio/l%27elenco%20%231%2050%25.xlsx"_s},
      {u"/srv/ufficio/Forlì/città.xlsx"_s, u"file:///srv/ufficio/Forl%C3%AC/citt%C3%A0.xlsx"_s},
      {u"/srv/ufficio/a?b;c&d.xlsx"_s, u"file:///srv/ufficio/a%3Fb%3Bc%26d.xlsx"_s},
      {u"/srv/ufficio/x/../carico.xlsx"_s, u"file:///srv/ufficio/carico.xlsx"_s},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(workbook::FileUrl(path), url) << path.toStdString();
}

}  // namespace
