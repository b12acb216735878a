// The report engine without an archive: value formats, the layout of
// groups, page breaks and linked sub-reports, and the template reader's
// errors.

#include "platform/reports/Document.h"
#include "platform/reports/Report.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace reports;
using archive::FieldKind;

namespace {

DataTable table(const QStringList& columns, std::vector<FieldKind> kinds, std::vector<QVariantList> rows) {
  DataTable t;
  t.columns = columns;
  t.kinds = std::move(kinds);
  t.rows = std::move(rows);
  return t;
}

}  // namespace

TEST(ReportFormat, ValuesTakeTheItalianProfile) {
  struct Case {
    const char* format;
    int decimals;
    QVariant value;
    FieldKind kind;
    QString text;
  };
  const QDateTime noon(QDate(2024, 3, 15), QTime(12, 30));
  const std::vector<Case> cases = {
      {"", -1, 1234.5, FieldKind::Float, "1.234,50"},
      {"", -1, 7, FieldKind::Currency, "7,00"},
      {"", -1, qlonglong(12345), FieldKind::Integer, "12345"},
      {"number", 3, 0.1234, FieldKind::Float, "0,123"},
      {"integer", -1, 2.6, FieldKind::Float, "3"},
      {"", -1, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), FieldKind::DateTime, "15/03/2024"},
      {"", -1, noon, FieldKind::DateTime, "15/03/2024 12:30:00"},
      {"date", -1, noon, FieldKind::DateTime, "15/03/2024"},
      {"time", -1, noon, FieldKind::DateTime, "12:30:00"},
      {"", -1, true, FieldKind::Boolean, "Sì"},
      {"", -1, false, FieldKind::Boolean, "No"},
      {"", -1, QVariant(), FieldKind::Float, ""},
      {"", -1, QStringLiteral("testo"), FieldKind::String, "testo"},
  };
  for (const Case& c : cases) {
    Item it;
    it.kind = ItemKind::Field;
    it.format = QString::fromLatin1(c.format);
    it.decimals = c.decimals;
    EXPECT_EQ(formatValue(it, c.value, c.kind), c.text) << c.format << " " << c.value.toString().toStdString();
  }
  Item zero;
  zero.blankWhenZero = true;
  zero.prefix = QStringLiteral("€ ");
  EXPECT_EQ(formatValue(zero, 0.0, FieldKind::Float), QString());
  EXPECT_EQ(formatValue(zero, 5.0, FieldKind::Float), QStringLiteral("€ 5,00"));
}

TEST(ReportLayout, GroupFooterWithNewPageGivesOnePagePerGroupAndLinkedSubReportRows) {
  const QByteArray xml = R"(<report paper="A5" margins="5">
    <group column="Cisterna">
      <header height="6"><field column="Cisterna" x="0" y="0" w="60" h="5"/></header>
      <footer height="6" newPageAfter="true"><total kind="sum" column="Litri" x="0" y="0" w="40" h="5" decimals="0"/></footer>
    </group>
    <detail height="12">
      <field column="Litri" x="0" y="0" w="30" h="5" decimals="1"/>
      <subreport name="Carichi" x="10" y="6" w="100" h="5" link="Cisterna_ID=Cisterna_ID">
        <detail height="5"><text x="0" y="0" w="80" h="5">carico {Importo}</text></detail>
      </subreport>
    </detail>
    <pageFooter height="5"><text x="0" y="0" w="80" h="5">Pagina {PageNumber} di {TotalPages}</text></pageFooter>
  </report>)";
  Report report(parseTemplate(xml, testsupport::sourceDir()));
  report.setDataSource(table({"Cisterna", "Cisterna_ID", "Litri"}, {FieldKind::String, FieldKind::Integer, FieldKind::Float},
                             {{"Nord", 1, 100.0}, {"Nord", 1, 50.0}, {"Sud", 2, 30.0}}));
  const auto objects = report.subreportObjects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].name, QStringLiteral("Carichi"));
  report.setSubreportDataSource(objects[0].item, table({"Cisterna_ID", "Importo"}, {FieldKind::Integer, FieldKind::Float},
                                                       {{1, 10.0}, {2, 20.0}, {2, 21.0}}));
  const Document doc = report.render();
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.texts(0), (QStringList{"Nord", "100,0", "carico 10,00", "50,0", "carico 10,00", "150", "Pagina 1 di 2"}));
  EXPECT_EQ(doc.texts(1), (QStringList{"Sud", "30,0", "carico 20,00", "carico 21,00", "30", "Pagina 2 di 2"}));
  EXPECT_DOUBLE_EQ(doc.page.width, 148);
}

TEST(ReportLayout, GrowingTextPushesTheNextSection) {
  const QByteArray xml = R"(<report margins="10">
    <detail height="5"><field column="Note" x="0" y="0" w="30" h="5" grow="true"/></detail>
  </report>)";
  Report report(parseTemplate(xml, QString()));
  const QString longText = QStringLiteral("una nota molto lunga che non sta su una sola riga di trenta millimetri");
  report.setDataSource(table({"Note"}, {FieldKind::Memo}, {{longText}, {QStringLiteral("breve")}}));
  const Document doc = report.render();
  ASSERT_EQ(doc.pages[0].ops.size(), 2u);
  const QRectF first = doc.pages[0].ops[0].rect;
  EXPECT_GT(first.height(), 10);
  EXPECT_NEAR(doc.pages[0].ops[1].rect.top(), first.bottom(), 0.01);
}

TEST(ReportTemplate, ReaderNamesWhatIsWrong) {
  const auto message = [](const QByteArray& xml) {
    try {
      parseTemplate(xml, testsupport::sourceDir(), QStringLiteral("Prova.rpt"));
    } catch (const ReportError& e) {
      return e.message();
    }
    return QString();
  };
  EXPECT_TRUE(message("<report><detail height='x'/></report>").contains(QStringLiteral("height")));
  EXPECT_TRUE(message("<report><detail><circle/></detail></report>").contains(QStringLiteral("circle")));
  EXPECT_TRUE(message("<report><include file='manca.xml'/></report>").contains(QStringLiteral("manca.xml")));
  EXPECT_TRUE(message("<report orientation='diagonal'/>").contains(QStringLiteral("diagonal")));
  EXPECT_TRUE(message("<elenco/>").contains(QStringLiteral("<report>")));
  EXPECT_TRUE(message("<report><detail>").contains(QStringLiteral("XML")));
  // Parameters: declared first, then those the texts use.
  const auto t = parseTemplate("<report><parameter name='{?Anno}'/><pageHeader height='5'>"
                               "<text x='0' y='0' w='9' h='5'>{?Data} {?Anno}</text></pageHeader></report>",
                               QString());
  EXPECT_EQ(t->parameters, (QStringList{"{?Anno}", "{?Data}"}));
  EXPECT_EQ(t->page.orientation, Orientation::Portrait);
}

TEST(ReportTemplate, IncludesThatIncludeThemselvesStop) {
  testsupport::TempDir dir;
  dir.write(QStringLiteral("ciclo.xml"), "<fragment><include file='ciclo.xml'/></fragment>");
  EXPECT_THROW(parseTemplate("<report><include file='ciclo.xml'/></report>", dir.path()), ReportError);
}
