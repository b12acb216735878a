// The report engine without an archive: value formats, the layout of
// groups, page breaks and linked sub-reports, and the template reader's
// errors.

#include "platform/reports/Document.h"
#include "platform/reports/Expression.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Report.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <functional>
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
  // A price shows the decimals it has, up to four, and never fewer than two.
  const struct {
    double value;
    QString text;
  } prices[] = {{234.664, "234,664"}, {0.1234, "0,1234"}, {12.5, "12,50"}, {1234.56789, "1.234,5679"}, {3, "3,00"}};
  Item price;
  price.format = QStringLiteral("number");
  price.maxDecimals = 4;
  for (const auto& c : prices) EXPECT_EQ(formatValue(price, c.value, FieldKind::Currency), c.text) << c.value;
  // A VAT rate: whole when it is, with its decimals when it has them.
  Item rate;
  rate.format = QStringLiteral("number");
  rate.decimals = 0;
  rate.maxDecimals = 2;
  for (const auto& c : {std::pair{22.0, "22"}, std::pair{5.5, "5,5"}, std::pair{0.0, "0"}})
    EXPECT_EQ(formatValue(rate, c.first, FieldKind::Float), QString::fromLatin1(c.second)) << c.first;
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

// A growing text longer than a page flows on over the next pages between
// the page header and footer, every word once and in order, and what
// follows it comes after its end.
TEST(ReportLayout, AGrowingTextLongerThanAPageFlowsOntoTheNextPages) {
  const QByteArray xml = R"(<report margins="10" size="9">
    <pageHeader height="10"><text x="0" y="0" w="190" h="5">Intestazione</text></pageHeader>
    <detail height="20">
      <text x="0" y="0" w="190" h="5">Oggetto</text>
      <box x="0" y="7" w="190" h="6" width="0.3"/>
      <field column="Testo" x="2" y="8" w="186" h="5" grow="true"/>
      <line x1="1" y1="7" x2="1" y2="19" width="0.3"/>
    </detail>
    <detail height="8"><text x="0" y="1" w="190" h="5">Distinti saluti.</text></detail>
    <pageFooter height="8"><text x="0" y="1" w="190" h="5">Pagina {PageNumber} di {TotalPages}</text></pageFooter>
  </report>)";
  const std::shared_ptr<Template> tpl = parseTemplate(xml, QString());
  for (const int paragraphs : {60, 140}) {
    QStringList words, lines;
    for (int p = 0; p < paragraphs; ++p) {
      QStringList paragraph;
      for (int w = 0; w < 25; ++w) paragraph << QStringLiteral("p%1w%2").arg(p).arg(w);
      words << paragraph;
      lines << paragraph.join(u' ');
    }
    Report report(tpl);
    report.setDataSource(table({"Testo"}, {FieldKind::Memo}, {{lines.join(u'\n')}}));
    const Document doc = report.render();
    SCOPED_TRACE(paragraphs);
    ASSERT_GE(doc.pageCount(), paragraphs / 40 + 1);
    EXPECT_TRUE(doc.overflows.empty());
    const double bodyBottom = tpl->page.height - tpl->page.marginBottom - 8;
    QStringList printed;
    for (int p = 0; p < doc.pageCount(); ++p) {
      const QStringList texts = doc.texts(p);
      EXPECT_EQ(texts.first(), QStringLiteral("Intestazione")) << p;
      EXPECT_EQ(texts.last(), QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(doc.pageCount())) << p;
      for (const DrawOp& op : doc.pages[size_t(p)].ops) {
        if (op.kind != DrawOp::Kind::Text || op.text.startsWith(QStringLiteral("Pagina"))) continue;
        const double needed = op.wrap ? wrappedTextHeight(op.font, op.text, op.rect.width()) : 0;
        EXPECT_LE(op.rect.top() + needed, bodyBottom + 0.01) << p << " " << op.text.left(40).toStdString();
        printed << op.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      }
    }
    printed.removeAll(QStringLiteral("Intestazione"));
    printed.removeAll(QStringLiteral("Oggetto"));
    ASSERT_EQ(printed.size(), words.size() + 2);
    EXPECT_EQ(printed.mid(0, words.size()), words);
    EXPECT_EQ(printed.mid(words.size()), (QStringList{QStringLiteral("Distinti"), QStringLiteral("saluti.")}));
  }
}

// A line made only of empty fields and their punctuation prints nothing; a
// field in brackets of its own goes with them when it is empty.
TEST(ReportLayout, ALineOfEmptyFieldsPrintsNothing) {
  const QByteArray xml = R"(<report margins="10">
    <detail height="10">
      <text x="0" y="0" w="100" h="5">{Cap} {Comune} ({Provincia})</text>
      <text x="0" y="5" w="100" h="5">Spett.le {Nome}</text>
    </detail>
  </report>)";
  struct Case {
    QVariantList row;
    QStringList texts;
  };
  const Case cases[] = {
      {{QVariant(), QVariant(), QVariant(), QVariant()}, {QString(), QStringLiteral("Spett.le ")}},
      {{QString(), QStringLiteral(" "), QString(), QStringLiteral("Rossi")}, {QString(), QStringLiteral("Spett.le Rossi")}},
      {{QStringLiteral("10121"), QStringLiteral("Torino"), QVariant(), QVariant()},
       {QStringLiteral("10121 Torino"), QStringLiteral("Spett.le ")}},
      {{QStringLiteral("10121"), QStringLiteral("Torino"), QStringLiteral("TO"), QVariant()},
       {QStringLiteral("10121 Torino (TO)"), QStringLiteral("Spett.le ")}},
      {{QVariant(), QVariant(), QStringLiteral("TO"), QVariant()}, {QStringLiteral("  (TO)"), QStringLiteral("Spett.le ")}},
  };
  for (const Case& c : cases) {
    Report report(parseTemplate(xml, QString()));
    report.setDataSource(table({"Cap", "Comune", "Provincia", "Nome"},
                               {FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String}, {c.row}));
    EXPECT_EQ(report.render().texts(0), c.texts) << c.texts.join(u'|').toStdString();
  }
}

// A wrapped text is cut between two of its lines, the lines after the cut
// wrapping as before.
TEST(ReportLayout, AWrappedTextBreaksBetweenItsLines) {
  FontSpec font;
  font.family = QStringLiteral("DejaVu Sans");
  font.size = 9;
  const QString text = QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci undici dodici tredici");
  const double line = wrappedTextHeight(font, QStringLiteral("uno"), 30);
  EXPECT_EQ(wrappedTextBreak(font, text, 30, line * 0.5), 0);
  EXPECT_EQ(wrappedTextBreak(font, text, 30, 1000), text.size());
  const qsizetype at = wrappedTextBreak(font, text, 30, line * 2.5);
  ASSERT_GT(at, 0);
  ASSERT_LT(at, text.size());
  EXPECT_TRUE(text.at(at - 1).isSpace());
  // Two whole lines, within a fraction of a line's leading.
  EXPECT_NEAR(wrappedTextHeight(font, text.left(at).trimmed(), 30), line * 2, line * 0.1);
  EXPECT_NEAR(wrappedTextHeight(font, text.left(at).trimmed(), 30) + wrappedTextHeight(font, text.mid(at), 30),
              wrappedTextHeight(font, text, 30), line * 0.1);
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

TEST(ReportLayout, VatSummaryByRateFromTheReportsOwnRowsSortedAndGrouped) {
  // Rows at 22 % and 10 % mixed, a description line without VAT.
  const QByteArray xml = R"xml(<report margins="0">
    <detail height="5"><field column="Descrizione" x="0" y="0" w="60" h="5"/></detail>
    <reportFooter height="6">
      <subreport name="RiepilogoIva" x="0" y="0" w="120" h="5" source="rows" sort="AliquotaIva desc, Iva"
                 where="not isnull(Iva) and ValoreTotale &lt;&gt; 0">
        <group column="Iva">
          <footer height="5">
            <field column="Iva" x="0" y="0" w="40" h="5"/>
            <total kind="sum" column="ValoreTotale" x="40" y="0" w="30" h="5" align="right"/>
            <formula expr="round(sum(ValoreTotale) * AliquotaIva / 100, 2)" x="70" y="0" w="30" h="5" align="right" format="number"/>
          </footer>
        </group>
        <reportFooter height="5">
          <total kind="count" x="0" y="0" w="40" h="5" suffix=" righe" singular=" riga"/>
        </reportFooter>
      </subreport>
    </reportFooter>
  </report>)xml";
  Report report(parseTemplate(xml, QString()));
  report.setDataSource(table({"Descrizione", "Iva", "AliquotaIva", "ValoreTotale"},
                             {FieldKind::String, FieldKind::String, FieldKind::Float, FieldKind::Float},
                             {{"Trasporto", "Iva 22%", 22.0, 500.0},
                              {"Deposito", "Iva 10%", 10.0, 109.95},
                              {"Note di consegna", QVariant(), QVariant(), 0.0},
                              {"Facchinaggio", "Iva 22%", 22.0, 0.05}}));
  EXPECT_EQ(report.render().texts(0), (QStringList{"Trasporto", "Deposito", "Note di consegna", "Facchinaggio",
                                                   "Iva 22%", "500,05", "110,01", "Iva 10%", "109,95", "11,00", "3 righe"}));
  report.setDataSource(table({"Descrizione", "Iva", "AliquotaIva", "ValoreTotale"},
                             {FieldKind::String, FieldKind::String, FieldKind::Float, FieldKind::Float},
                             {{"Trasporto", "Iva 22%", 22.0, 100.0}}));
  EXPECT_TRUE(report.render().texts(0).contains(QStringLiteral("1 riga")));
}

TEST(ReportLayout, RunningSumsDifferencesAndConditionalVisibility) {
  const QByteArray xml = R"xml(<report margins="0">
    <parameter name="{?Data}"/>
    <reportHeader height="5"><text x="0" y="0" w="60" h="5" format="number">Saldo iniziale: {?Data}</text></reportHeader>
    <detail height="5">
      <field column="Operazione" x="0" y="0" w="40" h="5"/>
      <formula expr="{?Data} + sum(Entrata) - sum(Uscita)" running="true" x="40" y="0" w="30" h="5" format="number"/>
      <text x="70" y="0" w="30" h="5" visible="not Riservato">visibile</text>
    </detail>
    <detail height="5" visible="Uscita > 100"><text x="0" y="0" w="40" h="5">uscita rilevante</text></detail>
    <reportFooter height="5">
      <formula expr="{?Data} + sum(Entrata) - sum(Uscita)" x="0" y="0" w="40" h="5" format="number" prefix="Saldo finale: "/>
    </reportFooter>
  </report>)xml";
  Report report(parseTemplate(xml, QString()));
  report.setParameterValue(1, QStringLiteral("1250,5"));
  report.setDataSource(table({"Operazione", "Entrata", "Uscita", "Riservato"},
                             {FieldKind::String, FieldKind::Float, FieldKind::Float, FieldKind::Boolean},
                             {{"Incasso", 762.5, 0.0, false}, {"Gasolio", 0.0, 976.0, true}, {"Cassa", 150.0, 0.0, false}}));
  EXPECT_EQ(report.render().texts(0),
            (QStringList{"Saldo iniziale: 1.250,50", "Incasso", "2.013,00", "visibile", "Gasolio", "1.037,00",
                         "uscita rilevante", "Cassa", "1.187,00", "visibile", "Saldo finale: 1.187,00"}));
}

TEST(ReportLayout, DetailsInColumnsFillAcrossThenDownAndBreakPages) {
  const QByteArray xml = R"xml(<report paper="A5" margins="0">
    <detail height="100" columns="3" columnWidth="49"><field column="Nome" x="2" y="2" w="45" h="5"/></detail>
  </report>)xml";
  Report report(parseTemplate(xml, QString()));
  std::vector<QVariantList> rows;
  for (int i = 1; i <= 7; ++i) rows.push_back({QStringLiteral("Etichetta %1").arg(i)});
  report.setDataSource(table({"Nome"}, {FieldKind::String}, rows));
  const Document doc = report.render();
  ASSERT_EQ(doc.pageCount(), 2);  // two rows of 100 mm on 210, then the seventh
  const auto& ops = doc.pages[0].ops;
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_NEAR(ops[1].rect.left(), 51, 0.01);
  EXPECT_NEAR(ops[2].rect.left(), 100, 0.01);
  EXPECT_NEAR(ops[2].rect.top(), ops[0].rect.top(), 0.01);
  EXPECT_NEAR(ops[3].rect.left(), 2, 0.01);
  EXPECT_NEAR(ops[3].rect.top(), 102, 0.01);
  EXPECT_EQ(doc.texts(1), QStringList{"Etichetta 7"});
}

// A sheet of 3 x 8 labels cut beforehand asked to turn to landscape keeps
// its own A4 upright and its 24 labels on their places on one sheet; a
// report to the paper's edge that declares no label grid turns.
TEST(ReportLayout, ASheetOfLabelsKeepsItsOwnOrientation) {
  const QByteArray sheet = R"xml(<report paper="A4" margins="0" labels="3x8">
    <detail height="37.125" columns="3" columnWidth="70"><field column="Nome" x="5" y="5" w="60" h="5"/></detail>
  </report>)xml";
  std::vector<QVariantList> rows;
  for (int i = 1; i <= 24; ++i) rows.push_back({QStringLiteral("Etichetta %1").arg(i)});
  Report labels(parseTemplate(sheet, QString()));
  labels.setDataSource(table({"Nome"}, {FieldKind::String}, rows));
  labels.setPaperOrientation(Orientation::Landscape);
  EXPECT_EQ(labels.paperOrientation(), Orientation::Portrait);
  const Document doc = labels.render();
  ASSERT_EQ(doc.pageCount(), 1);
  ASSERT_EQ(doc.pages[0].ops.size(), 24u);
  const DrawOp& last = doc.pages[0].ops.back();
  EXPECT_NEAR(last.rect.left(), 145, 0.01);
  EXPECT_NEAR(last.rect.top(), 7 * 37.125 + 5, 0.01);

  Report edge(parseTemplate(QByteArray(sheet).replace(R"( labels="3x8")", ""), QString()));
  edge.setPaperOrientation(Orientation::Landscape);
  EXPECT_EQ(edge.paperOrientation(), Orientation::Landscape);
}

// The smallest text a print puts on paper: the smallest font among the
// words it prints, at its placement's scale; a word outside every part
// placed does not print.
TEST(ReportLayout, TheSmallestTextOnPaperIsTheSmallestFontAtItsScale) {
  const auto text = [](const char* words, double size, QRectF rect) {
    DrawOp op;
    op.text = QString::fromUtf8(words);
    op.font.size = size;
    op.rect = rect;
    return op;
  };
  Document doc;
  doc.pages.resize(1);
  doc.pages[0].ops = {text("Avviso", 12, {10, 10, 50, 6}), text("Note", 7, {10, 20, 50, 4}),
                      text("fuori", 4, {150, 250, 20, 3}), text(" ", 2, {10, 30, 5, 3})};
  EXPECT_NEAR(smallestTextOnPaper(doc), 4 * 25.4 / 72, 1e-9);  // on its own paper every word prints
  doc.placement = Placement();
  doc.placement->scale = 0.25;
  doc.placement->parts = {{0, QRectF(0, 0, 100, 100)}};
  EXPECT_NEAR(smallestTextOnPaper(doc), 7 * 25.4 / 72 * 0.25, 1e-9);
}

TEST(ReportLayout, GroupHeaderRepeatsOnTheContinuationPage) {
  const QByteArray xml = R"xml(<report paper="A5" margins="5">
    <sort/>
    <group column="Veicolo" repeatHeader="true">
      <header height="6"><field column="Veicolo" x="0" y="0" w="60" h="5" prefix="Veicolo "/></header>
    </group>
    <detail height="40"><field column="Costo" x="0" y="0" w="40" h="5" decimals="0"/></detail>
  </report>)xml";
  EXPECT_THROW(parseTemplate(xml, QString()), ReportError);  // no such element
  QByteArray fixed = xml;
  fixed.replace("<sort/>", "");
  fixed.replace("<report ", "<report sort=\"Veicolo\" ");
  Report report(parseTemplate(fixed, QString()));
  std::vector<QVariantList> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({i % 2 ? "BB222BB" : "AA111AA", double(i)});
  report.setDataSource(table({"Veicolo", "Costo"}, {FieldKind::String, FieldKind::Float}, rows));
  const Document doc = report.render();
  // Sorted: the six rows of AA111AA (four a page) first; every page begins
  // with the header of the group it continues.
  ASSERT_EQ(doc.pageCount(), 3);
  EXPECT_EQ(doc.texts(0), (QStringList{"Veicolo AA111AA", "0", "2", "4", "6"}));
  EXPECT_EQ(doc.texts(1), (QStringList{"Veicolo AA111AA", "8", "10", "Veicolo BB222BB", "1", "3"}));
  EXPECT_EQ(doc.texts(2), (QStringList{"Veicolo BB222BB", "5", "7", "9", "11"}));
}

TEST(ReportLayout, TextThatDoesNotFitShrinksTakesFreeRoomAndOnlyTheImpossibleIsRecorded) {
  // Importo stands between a code and a wide note; Nome is boxed in by Importo's
  // figures on the left and a text on the right.
  const QByteArray xml = R"xml(<report margins="0">
    <detail height="8">
      <field column="Codice" x="0" y="0" w="30" h="5"/>
      <field column="Importo" x="30" y="0" w="16" h="5" align="right" bold="true" size="10" format="number"/>
      <field column="Nome" x="47" y="0" w="6" h="5" size="9"/>
      <text x="54" y="0" w="40" h="5">confine</text>
    </detail>
  </report>)xml";
  Report report(parseTemplate(xml, QString()));
  report.setDataSource(table({"Codice", "Importo", "Nome"}, {FieldKind::String, FieldKind::Float, FieldKind::String},
                             {{"A1", 1234567.89, "Ok"}, {"Codice lungo di riga", 12915.9, "Trasporti Internazionali Esempio S.r.l."}}));
  const Document doc = report.render();
  const auto& ops = doc.pages[0].ops;
  ASSERT_EQ(ops.size(), 8u);
  // The figures take the free room of the code's box and keep their size.
  EXPECT_EQ(ops[1].text, QStringLiteral("1.234.567,89"));
  EXPECT_DOUBLE_EQ(ops[1].font.size, 10);
  EXPECT_LT(ops[1].rect.left(), 30);
  EXPECT_NEAR(ops[1].rect.right(), 46, 0.01);
  EXPECT_DOUBLE_EQ(ops[2].font.size, 9);  // "Ok" fits as it is
  // With a long code beside them they shrink in their own box, whole.
  EXPECT_EQ(ops[5].text, QStringLiteral("12.915,90"));
  EXPECT_LT(ops[5].font.size, 10);
  EXPECT_FALSE(ops[5].overflow);
  // The impossible is recorded whole and drawn cut to its box, ending in "…".
  ASSERT_EQ(doc.overflows.size(), 1u);
  EXPECT_EQ(doc.overflows[0].text, QStringLiteral("Trasporti Internazionali Esempio S.r.l."));
  EXPECT_TRUE(ops[6].overflow);
  EXPECT_TRUE(ops[6].text.endsWith(u'…')) << ops[6].text.toStdString();
  EXPECT_TRUE(QStringLiteral("Trasporti Internazionali Esempio S.r.l.").startsWith(ops[6].text.chopped(1)));
  // Every text drawn holds in its box.
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::Kind::Text) {
      EXPECT_TRUE(fittingSize(op.font, op.text, op.rect.size(), op.wrap, false).has_value()) << op.text.toStdString();
    }
  }
}

// A value far longer than its column stays inside it: on one line cut with
// "…", in a fixed wrapping box on the lines the box holds, in a growing box
// whole, a word longer than the column broken inside it.
TEST(ReportLayout, AValueLongerThanItsColumnStaysInsideIt) {
  const QByteArray xml = R"xml(<report margins="0">
    <detail height="20">
      <field column="Nome" x="0" y="0" w="30" h="5"/>
      <field column="Nome" x="31" y="0" w="30" h="12" wrap="true"/>
      <field column="Parola" x="62" y="0" w="30" h="5" grow="true"/>
      <field column="Codice" x="93" y="0" w="30" h="5"/>
    </detail>
  </report>)xml";
  Report report(parseTemplate(xml, QString()));
  const QString longName = QStringLiteral("Trasporti Internazionali Esempio ").repeated(8).trimmed();
  const QString word = QStringLiteral("Destinatario").repeated(10);
  report.setDataSource(table({"Nome", "Parola", "Codice"}, {FieldKind::String, FieldKind::String, FieldKind::String},
                             {{longName, word, "A1"}}));
  const Document doc = report.render();
  const auto& ops = doc.pages[0].ops;
  ASSERT_EQ(ops.size(), 4u);
  for (int i : {0, 1}) {
    const QString shown = QString(ops[i].text).replace(u'\n', u' ');
    EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_TRUE(ops[i].overflow);
  }
  EXPECT_GT(ops[1].text.size(), ops[0].text.size());  // the wrapping box holds more lines
  EXPECT_EQ(QString(ops[2].text).remove(u'\n'), word);
  EXPECT_FALSE(ops[2].overflow);
  EXPECT_GT(ops[2].rect.height(), 5);
  EXPECT_EQ(ops[3].text, QStringLiteral("A1"));
  for (const DrawOp& op : ops)
    EXPECT_TRUE(fittingSize(op.font, op.text, op.rect.size(), op.wrap, false).has_value()) << op.text.toStdString();
  ASSERT_EQ(doc.overflows.size(), 2u);
  EXPECT_EQ(doc.overflows[0].text, longName);
  // No ink in the gaps between the columns.
  const QImage page = pageImage(doc, 0, 300);
  const double k = 300 / 25.4;
  for (double gap : {30.0, 61.0, 92.0})
    for (int x = int((gap + 0.15) * k); x < int((gap + 0.85) * k); ++x)
      for (int y = 0; y < int(20 * k); ++y)
        ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << "ink at " << x / k << " mm, " << y / k << " mm";
}

TEST(ReportTemplate, ExpressionsAndNewAttributesNameWhatIsWrong) {
  const auto message = [](const QByteArray& xml) {
    try {
      parseTemplate(xml, QString(), QStringLiteral("Prova.rpt"));
    } catch (const ReportError& e) {
      return e.message();
    }
    return QString();
  };
  EXPECT_TRUE(message("<report><detail><formula expr='sum(Importo' x='0' y='0' w='9' h='5'/></detail></report>")
                  .contains(QStringLiteral("manca")));
  EXPECT_TRUE(message("<report><detail><formula expr='media(Importo)'/></detail></report>").contains(QStringLiteral("media")));
  EXPECT_TRUE(message("<report><detail><formula/></detail></report>").contains(QStringLiteral("expr")));
  EXPECT_TRUE(message("<report sort='Data giu'/>").contains(QStringLiteral("Data giu")));
  EXPECT_TRUE(message("<report><reportHeader columns='3'/></report>").contains(QStringLiteral("columns")));
  EXPECT_TRUE(message("<report><detail><subreport name='x' source='altro'/></detail></report>").contains(QStringLiteral("altro")));
  EXPECT_TRUE(message("<report margins='0' labels='3 per 8'/>").contains(QStringLiteral("3 per 8")));
  EXPECT_TRUE(message("<report labels='3x8'/>").contains(QStringLiteral("margini")));  // labels cut to the edge
  EXPECT_EQ(parseTemplate("<report margins='0' labels='3x8'/>", QString())->labelsAcross, 3);
}

// A report made for a bigger sheet than the paper chosen for it (a label)
// is laid out on its sheet and placed on the paper: a sheet of 3 x 8 labels
// of 70 x 37.12 mm a label on each 62 x 100 mm label, turned, at its size,
// the labels that hold anything across then down; an A4 page, whose lines
// the label cannot hold, whole, made smaller. The preview and the export
// show the sheet.
TEST(ReportLayout, AReportForABiggerSheetIsPlacedOnASmallerPaper) {
  Report labels(parseTemplate(R"xml(<report paper="A4" margins="0" labels="3x8">
    <detail height="37.12" columns="3" columnWidth="70"><field column="Nome" x="5" y="5" w="60" h="5"/></detail>
  </report>)xml", QString()));
  std::vector<QVariantList> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back({QStringLiteral("Etichetta %1").arg(i)});
  labels.setDataSource(table({"Nome"}, {FieldKind::String}, rows));
  const QPageSize label(QSizeF(62, 100), QPageSize::Millimeter, QStringLiteral("w176h283"), QPageSize::ExactMatch);
  labels.setPaper(label);
  const Document sheet = labels.render();
  EXPECT_NEAR(sheet.page.width, 210, 0.01);
  EXPECT_EQ(sheet.texts(0), (QStringList{"Etichetta 1", "Etichetta 2", "Etichetta 3", "Etichetta 4"}));
  ASSERT_TRUE(sheet.placement);
  EXPECT_EQ(sheet.placement->kind, Placement::Kind::Labels);
  EXPECT_TRUE(sheet.placement->turned);
  EXPECT_NEAR(sheet.placement->scale, 1, 1e-6);
  EXPECT_NEAR(sheet.placement->sheet.width, 100, 0.5);
  EXPECT_NEAR(sheet.placement->sheet.height, 62, 0.5);
  ASSERT_EQ(sheet.placement->parts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(sheet.placement->parts[i].area.left(), 70.0 * (i % 3), 0.01) << i;
    EXPECT_NEAR(sheet.placement->parts[i].area.top(), 37.125 * static_cast<double>(i / 3), 0.01) << i;
  }
  EXPECT_TRUE(QRectF(0, 0, 100, 62).contains(sheet.placement->target));

  Report page(parseTemplate(R"xml(<report paper="A4" margins="10">
    <detail height="5">
      <field column="Nome" x="0" y="0" w="40" h="5"/><text x="150" y="0" w="40" h="5" align="right">fine</text>
    </detail>
  </report>)xml", QString()));
  page.setDataSource(table({"Nome"}, {FieldKind::String}, rows));
  page.setPaper(label);
  const Document whole = page.render();
  EXPECT_NEAR(whole.page.width, 210, 0.01);
  ASSERT_TRUE(whole.placement);
  EXPECT_EQ(whole.placement->kind, Placement::Kind::Scaled);
  EXPECT_FALSE(whole.placement->turned);
  EXPECT_NEAR(whole.placement->scale, 62.0 / 210, 0.005);  // the page with its margins across the label
  ASSERT_EQ(whole.placement->parts.size(), 1u);
  EXPECT_TRUE(QRectF(0, 0, 62, 100).contains(whole.placement->target));
}

namespace {

// The message of a template refused, "" when it is read.
QString refusal(const QByteArray& xml, const QString& folder = {}) {
  try {
    parseTemplate(xml, folder, QStringLiteral("Prova.rpt"));
  } catch (const ReportError& e) {
    return e.message();
  }
  return {};
}

// A template of one formula.
QByteArray withFormula(const QString& expr) {
  return "<report><detail height='5'><formula x='0' y='0' w='9' h='5' expr='" + expr.toUtf8() +
         "'/></detail></report>";
}

}  // namespace

// A formula nested to the bound is read and works; one level more, or the
// thousands of levels a damaged template may hold, is refused with a
// message naming the file, never overrunning the stack.
TEST(ReportTemplate, FormulasNestedPastTheBoundAreRefusedNamingTheFile) {
  struct Deep {
    const char* name;
    std::function<QString(int)> expr;  // the formula of that many levels
    std::function<double(int)> value;  // and its value
    int far;                           // levels of a damaged template
  };
  const auto one = [](int) { return 1.0; };
  const Deep kinds[] = {
      {"brackets", [](int n) { return QStringLiteral("(").repeated(n) + u'1' + QStringLiteral(")").repeated(n); }, one, 5000},
      // The bracket after the "not"s is a level of its own.
      {"not", [](int n) { return QStringLiteral("not ").repeated(n - 1) + QStringLiteral("(1 = 1)"); },
       [](int n) { return (n - 1) % 2 == 0 ? 1.0 : 0.0; }, 100000},
      {"signs", [](int n) { return QStringLiteral("-").repeated(n) + u'1'; },
       [](int n) { return n % 2 == 0 ? 1.0 : -1.0; }, 100000},
      // Sums nested in brackets: each bracket a level, and the sum in it one
      // more; an odd level is a sum around them.
      {"nested sums",
       [](int n) {
         return QStringLiteral("1 + ").repeated(n % 2) + QStringLiteral("(1 + ").repeated(n / 2) + u'1' +
                QStringLiteral(")").repeated(n / 2);
       },
       [](int n) { return n / 2 + 1.0 + n % 2; }, 5001},
      {"calls", [](int n) { return QStringLiteral("abs(").repeated(n) + u'1' + QStringLiteral(")").repeated(n); }, one,
       5000},
  };
  for (const Deep& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const int bound = kMaxExpressionDepth;
    const auto t = parseTemplate(withFormula(kind.expr(bound)), QString(), QStringLiteral("Prova.rpt"));
    EXPECT_EQ(t->details.at(0).items.at(0).expr->evaluate({}).toDouble(), kind.value(bound));
    for (const int levels : {bound + 1, kind.far}) {
      const QString message = refusal(withFormula(kind.expr(levels)));
      EXPECT_TRUE(message.startsWith(QStringLiteral("Modello di stampa Prova.rpt: "))) << message.left(200).toStdString();
      EXPECT_TRUE(message.contains(QStringLiteral("annidata troppo in profondità"))) << message.left(200).toStdString();
      EXPECT_LT(message.size(), 400);
    }
  }
}

// Elements nested to the bound are read; past it, in the template or in a
// part it includes, however deep, they are refused naming the file.
TEST(ReportTemplate, ElementsNestedPastTheBoundAreRefusedNamingTheFile) {
  // Sub-reports within sub-reports: the root, two levels for each, the
  // innermost detail, and a text in it when asked.
  const auto nested = [](int subreports, bool text) {
    QByteArray xml = "<report>";
    for (int i = 0; i < subreports; ++i) xml += "<detail height='5'><subreport name='s' x='0' y='0' w='9' h='5'>";
    xml += text ? "<detail height='5'><text x='0' y='0' w='9' h='5'>fondo</text></detail>" : "<detail height='5'/>";
    for (int i = 0; i < subreports; ++i) xml += "</subreport></detail>";
    return xml + "</report>";
  };
  const int levels = (kMaxElementDepth - 2) / 2;  // 1 + 2 * levels + 1 == kMaxElementDepth
  const auto t = parseTemplate(nested(levels, false), QString(), QStringLiteral("Prova.rpt"));
  int depth = 0;
  for (const Layout* l = t.get(); !l->details.empty() && !l->details[0].items.empty(); l = l->details[0].items[0].subreport.get())
    ++depth;
  EXPECT_EQ(depth, levels);

  testsupport::TempDir dir;
  const QByteArray deep = QByteArray("<fragment>").repeated(20000) + QByteArray("</fragment>").repeated(20000);
  dir.write(QStringLiteral("profonda.xml"), deep);
  // Two parts each within the bound, that together pass it.
  dir.write(QStringLiteral("meta.xml"), QByteArray("<fragment>") + QByteArray("<detail>").repeated(kMaxElementDepth - 2) +
                                            QByteArray("</detail>").repeated(kMaxElementDepth - 2) + "</fragment>");
  const QByteArray half = QByteArray("<detail>").repeated(kMaxElementDepth - 2);
  const struct {
    const char* name;
    QByteArray xml;
    const char* file;
  } cases[] = {
      {"one level more", nested(levels, true), "Prova.rpt"},
      {"20,000 nested elements", "<report>" + deep + "</report>", "Prova.rpt"},
      {"an included part 20,000 deep", "<report><include file='profonda.xml'/></report>", "profonda.xml"},
      {"an include at the bottom of a deep template",
       "<report>" + half + "<include file='meta.xml'/>" + QByteArray("</detail>").repeated(kMaxElementDepth - 2) + "</report>",
       "Prova.rpt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString message = refusal(c.xml, dir.path());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Modello di stampa "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.file))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("annidati troppo in profondità"))) << message.toStdString();
  }
}

// A chain of one operator is one level however long: a sum of 100 fields,
// 80 conditions joined by "or", 80 by "and", a long product and a chain
// mixing "+" and "-" are read and worked out as the operators say, left to
// right; only nesting counts against the bound.
TEST(ReportTemplate, LongChainsOfOneOperatorAreOneLevel) {
  QStringList columns;
  QVariantList values;
  for (int i = 1; i <= 100; ++i) {
    columns << QStringLiteral("C%1").arg(i);
    values << double(i);
  }
  const DataTable rows = table(columns, std::vector<FieldKind>(100, FieldKind::Float), {values});
  const auto joined = [](int n, const QString& each, const QString& op) {
    QStringList terms;
    for (int i = 1; i <= n; ++i) terms << each.arg(i);
    return terms.join(op);
  };
  QString mixed = QStringLiteral("C1");
  for (int i = 2; i <= 100; ++i) mixed += (i % 2 ? QStringLiteral(" + C") : QStringLiteral(" - C")) + QString::number(i);
  const struct {
    const char* name;
    QString expr;
    QVariant value;
  } cases[] = {
      {"a sum of 100 fields", joined(100, QStringLiteral("C%1"), QStringLiteral(" + ")), 5050.0},
      {"80 conditions joined by or, the last true", joined(80, QStringLiteral("C%1 = 80"), QStringLiteral(" or ")), true},
      {"80 conditions joined by or, none true", joined(80, QStringLiteral("C%1 = 0"), QStringLiteral(" or ")), false},
      {"80 conditions joined by and, all true", joined(80, QStringLiteral("C%1 >= 1"), QStringLiteral(" and ")), true},
      {"80 conditions joined by and, the last false", joined(80, QStringLiteral("C%1 < 80"), QStringLiteral(" and ")), false},
      {"+ and - mixed, left to right", mixed, -50.0},
      {"a product then a quotient", joined(10, QStringLiteral("C%1"), QStringLiteral(" * ")) + QStringLiteral(" / C10 / C9"),
       40320.0},
      {"a division by zero in a chain is Null, then 0", QStringLiteral("C6 / 0 * 2 + C1"), 1.0},
      {"a text chain joins", QStringLiteral("'a' + 'b' + 'c'"), QStringLiteral("abc")},
      // A chain in a chain: the sum is a term of the or, a level below.
      {"chains within chains", QStringLiteral("C1 + C2 + C3 = 6 and C4 * C5 * C6 = 120 or C1 = 0"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = parseTemplate(withFormula(c.expr.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"))), QString(),
                                 QStringLiteral("Prova.rpt"));
    ExprScope scope{&rows, 0, 0, 1, nullptr};
    EXPECT_EQ(t->details.at(0).items.at(0).expr->evaluate(scope), c.value) << c.expr.left(80).toStdString();
  }
  // A chain of 100,000 terms is worked out and released without
  // recursing once a term.
  const auto t = parseTemplate(withFormula(QStringLiteral("1") + QStringLiteral(" + 1").repeated(99999)), QString());
  EXPECT_EQ(t->details.at(0).items.at(0).expr->evaluate({}).toDouble(), 100000.0);
  // Real nesting stays bounded, a chain in every bracket counted.
  const QString nested = QStringLiteral("(C1 + ").repeated(kMaxExpressionDepth) + u'1' +
                         QStringLiteral(")").repeated(kMaxExpressionDepth);
  EXPECT_TRUE(refusal(withFormula(nested)).contains(QStringLiteral("annidata troppo in profondità")));
}

// Parts that multiply themselves: twelve files of a hundred bytes, each
// including the next four times, would copy the last one 4^11 times; the
// template is refused as soon as what the includes bring in passes the
// bound, naming it. So are a part included more than the bound allows and
// parts whose elements copied in pass it; a template at both bounds is read.
TEST(ReportTemplate, IncludesThatMultiplyPastTheBoundAreRefusedNamingTheTemplate) {
  testsupport::TempDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Comune")));
  for (int i = 0; i < 11; ++i)
    dir.write(QStringLiteral("Comune/L%1.xml").arg(i),
              QStringLiteral("<fragment>%1</fragment>")
                  .arg(QStringLiteral("<include file='L%1.xml'/>").arg(i + 1).repeated(4))
                  .toUtf8());
  dir.write(QStringLiteral("Comune/L11.xml"), "<fragment><parameter name='{?Fondo}'/></fragment>");
  dir.write(QStringLiteral("Comune/Vuota.xml"), "<fragment/>");
  const auto part = [](int elements) {
    return "<fragment>" + QByteArray("<parameter name='{?Anno}'/>").repeated(elements) + "</fragment>";
  };
  dir.write(QStringLiteral("Comune/Cento.xml"), part(100));
  dir.write(QStringLiteral("Comune/Duecento.xml"), part(200));
  const auto includes = [](const char* file, int times) {
    return "<report>" + QByteArray("<include file='Comune/").append(file).append("'/>").repeated(times) + "</report>";
  };
  const struct {
    const char* name;
    QByteArray xml;
    const char* says;
  } cases[] = {
      {"twelve parts each including the next four times", "<report><include file='Comune/L0.xml'/></report>",
       "le parti incluse"},
      {"an empty part included once past the bound", includes("Vuota.xml", int(kMaxIncludes) + 1), "troppe"},
      {"a part of 200 elements included until they pass the bound",
       includes("Duecento.xml", int(kMaxIncludedElements / 200) + 1), "troppi elementi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer clock;
    clock.start();
    const QString message = refusal(c.xml, dir.path());
    // Generous: the point is that the copies are never all made.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Modello di stampa Prova.rpt: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
    EXPECT_LT(message.size(), 400);
  }
  // At both bounds: every include and element read.
  const auto t = parseTemplate(includes("Cento.xml", int(kMaxIncludedElements / 100)), dir.path());
  EXPECT_EQ(t->parameters, QStringList{QStringLiteral("{?Anno}")});
}
