// Amounts (Currency fields, stored or computed) in the data-aware controls
// and the grid: their cents always, in the Italian form the prints use;
// other numbers as they are.
#include "platform/forms/tests/FormsFixture.h"

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace sample {
namespace {

// Runs boxes, a label and a grid over queries on a small table and compares the texts they show
// with the expected Italian forms. The fixture creates the table, opens the shared query and binds
// it, through one data source, to the form. The boxes and the label follow the query's current
// record, while the grid is read row by row through its model, so a test has to move the record
// before it reads a box. Some tests open a query and a window of their own on the same archive
// connection.
class AmountsForm : public forms::Form {
 public:
  explicit AmountsForm(forms::DataSource* source) {
    setObjectName(u"frmImporti"_s);
    forms::Builder ui(this, source);
    ui.edit("DBEdit1", "Importo", "Importo");
    ui.edit("DBEdit2", "Peso", "Peso");
    ui.text("DBText1", "Doppio", "Doppio");
    ui.grid("DBGrid1", {{"Importo", 90}, {"Peso", 90}, {"Doppio", 90}, {"PesoDoppio", 90}});
  }
};

class AmountsTest : public FormsTest {
 protected:
  // The base set-up runs first because the connection is taken from the sample data right after
  // it. The query has to be open before it goes into the source, and the form is built on a source
  // that already has its rows.
  void SetUp() override {
    FormsTest::SetUp();
    archive::Connection& c = sampleData().Connessione;
    c.execute(u"CREATE TABLE Righe (Id COUNTER PRIMARY KEY, Importo CURRENCY, Peso DOUBLE)"_s);
    // Each string goes into the statement unchanged, so these are SQL literals with a decimal
    // point. The order matters: the expected texts are listed in it, and the typing test looks for
    // the first row under Id 1.
    for (const char* values : {"12.5, 12.5", "3, 3", "1234.5, 0.125", "Null, Null"})
      c.execute(u"INSERT INTO Righe (Importo, Peso) VALUES (%1)"_s.arg(QString::fromLatin1(values)));
    query = std::make_unique<archive::Query>(&c);
    archive::Query& rows = *query;
    // The order by Id keeps row n of the grid in step with case n of the tests. The aliases are
    // the field names the controls are bound to.
    rows.setSql(u"select Id, Importo, Peso, Importo * 2 as Doppio, Peso * 2 as PesoDoppio from Righe order by Id"_s);
    rows.open();
    source.setDataSet(&rows);
    form = std::make_unique<AmountsForm>(&source);
    grid = form->findChild<forms::DbGrid*>(u"DBGrid1"_s);
  }
  // Takes things down in the reverse order of their use: the form goes while its source still
  // exists, the source lets go of the query before the query is deleted, and the query goes before
  // the base fixture ends, as it holds a pointer to the connection.
  void TearDown() override {
    form.reset();
    source.setDataSet(nullptr);
    query.reset();
    FormsTest::TearDown();
  }
  // Rows count from 0 here, while setRecNo() counts from 1. A Null reads as an empty string.
  QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

  std::unique_ptr<archive::Query> query;
  forms::DataSource source;
  std::unique_ptr<AmountsForm> form;
  // Belongs to the form, so it must not be used after form.reset().
  forms::DbGrid* grid = nullptr;
};

TEST_F(AmountsTest, AmountsShowTheirCentsInEditBoxLabelAndGridOtherNumbersAsTheyAre) {
  archive::Query& rows = *query;
  struct Case { const char* amount; const char* weight; const char* twice; const char* weightTwice; };
  // The first row has the same 12.5 in both columns, so only the kind of field can make the
  // difference: the amount shows 12,50 and its double 25,00, the weight 12,5 and its double 25.
  const Case cases[] = {
      {"12,50", "12,5", "25,00", "25"},
      {"3,00", "3", "6,00", "6"},
      {"1.234,50", "0,125", "2.469,00", "0,25"},
      {"", "", "", ""},
  };
  Driver d(form.get());
  for (int row = 0; row < 4; ++row) {
    const Case& c = cases[row];
    rows.setRecNo(row + 1);
    EXPECT_EQ(d.text(u"DBEdit1"_s), QString::fromUtf8(c.amount)) << row;
    EXPECT_EQ(d.text(u"DBEdit2"_s), QString::fromUtf8(c.weight)) << row;
    EXPECT_EQ(d.text(u"DBText1"_s), QString::fromUtf8(c.twice)) << row;
    EXPECT_EQ(cell(row, 0), QString::fromUtf8(c.amount)) << row;
    EXPECT_EQ(cell(row, 1), QString::fromUtf8(c.weight)) << row;
    EXPECT_EQ(cell(row, 2), QString::fromUtf8(c.twice)) << row;
    EXPECT_EQ(cell(row, 3), QString::fromUtf8(c.weightTwice)) << row;
  }

  // The totals of a query: the sum of an amount is an amount.
  archive::Query totals(&sampleData().Connessione);
  // The aliases repeat the names of the fixture's query so that the same form can show the totals.
  // Null rows add nothing: 12.5 + 3 + 1234.5 = 1250, 12.5 + 3 + 0.125 = 15.625, and 1250 / 4 =
  // 312.5.
  totals.setSql(u"select Sum(Importo) as Importo, Sum(Peso) as Peso, Sum(Importo) / 4 as Doppio from Righe"_s);
  totals.open();
  forms::DataSource totalsSource(&totals);
  AmountsForm totalsForm(&totalsSource);
  Driver t(&totalsForm);
  EXPECT_EQ(t.text(u"DBEdit1"_s), u"1.250,00"_s);
  EXPECT_EQ(t.text(u"DBEdit2"_s), u"15,625"_s);
  EXPECT_EQ(t.text(u"DBText1"_s), u"312,5"_s);  // a division is no longer an amount
}

// Values that reached the archive past its own conversion (a copy from
// another table, as the partners' files are copied in) and stayed texts:
// the grid and the boxes show them in the Italian form all the same.
TEST_F(AmountsTest, NumbersHeldAsTextsShowInTheItalianForm) {
  archive::Connection& c = sampleData().Connessione;
  c.execute(u"DELETE FROM Righe"_s);
  c.execute(u"CREATE TABLE Arrivi (Id COUNTER PRIMARY KEY, Importo TEXT(20), Peso TEXT(20))"_s);
  // The quotes make these texts, with both decimal signs in use. In '1.234,5' the point groups the
  // thousands and the comma starts the decimals; in '80.00' the point alone is the decimal sign,
  // so it must show as 80,00 and not as 8.000,00.
  for (const char* values : {"'80,00', '12,5'", "'1.234,5', '0,125'", "'80.00', '3'"})
    c.execute(u"INSERT INTO Arrivi (Importo, Peso) VALUES (%1)"_s.arg(QString::fromLatin1(values)));
  c.execute(u"INSERT INTO Righe (Importo, Peso) SELECT Importo, Peso FROM Arrivi ORDER BY Id"_s);
  archive::Query& rows = *query;
  // The query was opened in SetUp() on the four rows now deleted, so it has to read the table
  // again before the copied ones can be seen.
  rows.requery();
  ASSERT_EQ(rows.recordCount(), 3);
  const char* amounts[] = {"80,00", "1.234,50", "80,00"};
  const char* weights[] = {"12,5", "0,125", "3"};
  Driver d(form.get());
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    rows.setRecNo(row + 1);
    EXPECT_EQ(cell(row, 0), QString::fromUtf8(amounts[row]));
    EXPECT_EQ(cell(row, 1), QString::fromUtf8(weights[row]));
    EXPECT_EQ(d.text(u"DBEdit1"_s), QString::fromUtf8(amounts[row]));
    EXPECT_EQ(d.text(u"DBEdit2"_s), QString::fromUtf8(weights[row]));
  }
}

TEST_F(AmountsTest, ATypedAmountIsStoredAsTypedAndShowsItsCentsOnceTheBoxIsLeft) {
  archive::Query& rows = *query;
  Driver d(form.get());
  form->showModeless();
  struct Case { const char* typed; double stored; const char* shown; };
  // Two decimals are the least an amount shows, not a rounding: 0,125 keeps its third one, while
  // 159 gains two zeros. A typed point counts as a comma, so 7.5 becomes 7,50.
  const Case cases[] = {{"12,5", 12.5, "12,50"}, {"7.5", 7.5, "7,50"}, {"-3,25", -3.25, "-3,25"},
                        {"0,125", 0.125, "0,125"}, {"159", 159, "159,00"}};
  for (const Case& c : cases) {
    // Every pass edits the same record, the one read back below as Id 1 and as grid row 0.
    rows.first();
    d.focus(u"DBEdit1"_s);
    // With the old text selected, the typed one replaces it instead of being added to it.
    form->findChild<forms::DbEdit*>(u"DBEdit1"_s)->selectAll();
    ASSERT_TRUE(d.type(u"DBEdit1"_s, QString::fromUtf8(c.typed)));
    // The field has the value while the box still has the focus. Its text is compared only after
    // the focus has moved to the other box, since leaving is what brings the cents.
    EXPECT_DOUBLE_EQ(rows.fieldByName(u"Importo"_s).asFloat(), c.stored) << c.typed;
    d.focus(u"DBEdit2"_s);
    EXPECT_EQ(d.text(u"DBEdit1"_s), QString::fromUtf8(c.shown)) << c.typed;
    rows.post();
    // Reads the table with a query of its own after post(), so the check does not rest on what the
    // open query holds in memory.
    EXPECT_DOUBLE_EQ(stored(u"select Importo from Righe where Id = 1"_s).toDouble(), c.stored) << c.typed;
    EXPECT_EQ(cell(0, 0), QString::fromUtf8(c.shown)) << c.typed;
  }
  // Return leaves the text as the field holds it too; a weight stays as typed.
  d.focus(u"DBEdit2"_s);
  form->findChild<forms::DbEdit*>(u"DBEdit2"_s)->selectAll();
  d.type(u"DBEdit2"_s, u"12,50"_s);
  d.key(u"DBEdit2"_s, Qt::Key_Return);
  EXPECT_EQ(d.text(u"DBEdit2"_s), u"12,50"_s);
  d.focus(u"DBEdit1"_s);
  form->findChild<forms::DbEdit*>(u"DBEdit1"_s)->selectAll();
  d.type(u"DBEdit1"_s, u"8"_s);
  d.key(u"DBEdit1"_s, Qt::Key_Return);
  EXPECT_EQ(d.text(u"DBEdit1"_s), u"8,00"_s);
  // Drops the two values typed after the loop, which the test never posts.
  rows.cancel();
}

// A money column that the archive declares as a plain number (an invoice's
// detail line, a sender's rate) shows as an amount; a yes/no column as "Sì"
// or "No"; a column without a title takes its field name's words.
TEST_F(AmountsTest, PricesDeclaredAsNumbersShowTheirCentsYesNoShowsInItalianTitlesAreWords) {
  archive::Connection& c = sampleData().Connessione;
  c.execute(u"CREATE TABLE Dettaglio (Id COUNTER PRIMARY KEY, ValoreUnitario DOUBLE, Tariffa DOUBLE, "
            u"Peso DOUBLE, Pagato YESNO, DataDDT DATETIME)"_s);
  // DataDDT is left out of the insert and stays Null. In the first row price and weight are both
  // 4.5 in DOUBLE columns, so type and value cannot tell them apart, yet the price must show 4,50
  // and the weight 4,5.
  for (const char* values : {"4.5, 5, 4.5, True", "9.6, 1.789, 9.6, False", "Null, Null, Null, Null"})
    c.execute(u"INSERT INTO Dettaglio (ValoreUnitario, Tariffa, Peso, Pagato) VALUES (%1)"_s.arg(
        QString::fromLatin1(values)));
  archive::Query rows(&c);
  rows.setSql(u"select Id, ValoreUnitario, Tariffa, Peso, Pagato, DataDDT from Dettaglio order by Id"_s);
  rows.open();
  forms::DataSource lines(&rows);
  forms::Form window;
  forms::Builder ui(&window, &lines);
  ui.edit("DBEdit1", "Valore", "ValoreUnitario");
  ui.text("DBText1", "Pagato", "Pagato");
  // Only the last column brings its own title, which must win over the words of DataDDT; the
  // others get theirs from the field name.
  forms::DbGrid* details = ui.grid(
      "DBGrid1", {{"ValoreUnitario", 90}, {"Tariffa", 90}, {"Peso", 90}, {"Pagato", 60}, {"DataDDT", 90, u"Data"_s}});
  struct Case { const char* price; const char* rate; const char* weight; const char* paid; };
  const Case cases[] = {{"4,50", "5,00", "4,5", "Sì"}, {"9,60", "1,789", "9,6", "No"}, {"", "", "", "No"}};  // a yes/no column is never empty
  Driver d(&window);
  for (int row = 0; row < 3; ++row) {
    const Case& e = cases[row];
    rows.setRecNo(row + 1);
    const auto at = [&](int column) { return details->model()->index(row, column).data().toString(); };
    EXPECT_EQ(at(0), QString::fromUtf8(e.price)) << row;
    EXPECT_EQ(at(1), QString::fromUtf8(e.rate)) << row;
    EXPECT_EQ(at(2), QString::fromUtf8(e.weight)) << row;
    EXPECT_EQ(at(3), QString::fromUtf8(e.paid)) << row;
    EXPECT_EQ(d.text(u"DBEdit1"_s), QString::fromUtf8(e.price)) << row;
    EXPECT_EQ(d.text(u"DBText1"_s), QString::fromUtf8(e.paid)) << row;
  }
  const QStringList titles = {u"Valore Unitario"_s, u"Tariffa"_s, u"Peso"_s, u"Pagato"_s, u"Data"_s};
  for (int column = 0; column < titles.size(); ++column)
    EXPECT_EQ(details->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
  // A new word starts at a capital after a small letter and at an underscore. A run of capitals
  // stays whole, but its last capital goes with the small letters after it: NumeroDDTRif gives
  // Numero, DDT, Rif. The first letter becomes a capital.
  const struct { const char* field; const char* title; } names[] = {
      {"CondizioniPagamento", "Condizioni Pagamento"}, {"DestinatarioComune", "Destinatario Comune"},
      {"DataDDT", "Data DDT"}, {"Data_Bolla_Fattura", "Data Bolla Fattura"}, {"NumeroDDTRif", "Numero DDT Rif"},
      {"numMini", "Num Mini"}, {"IDX", "IDX"}, {"Iva_Id", "Iva Id"}};
  for (const auto& n : names) EXPECT_EQ(forms::fieldTitle(QString::fromLatin1(n.field)), QString::fromLatin1(n.title));
}

TEST_F(AmountsTest, SortAndFilterGoByTheAmountAndAHandlerStillHasTheLastWord) {
  archive::Query& rows = *query;
  // As text "3,00" would come after "12,50" and "1.234,50" before both.
  rows.setSort(u"Importo DESC"_s);
  // The Null amount comes last when the order is descending.
  const QStringList descending = {u"1.234,50"_s, u"12,50"_s, u"3,00"_s, QString()};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(cell(row, 0), descending[row]) << row;
  rows.setFilter(u"Importo > 10"_s);
  // 12.5 and 1234.5 pass; 3 and the Null do not. The sort is still on, so 12,50 is the second row.
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(cell(1, 0), u"12,50"_s);
  // Back to all four rows in the order of Id, which the row numbers below count on.
  rows.setFilter(QString());
  rows.setSort(QString());

  // The handler gets the field's value, not its formatted text: 12.5 * 2 arrives as 25. It is
  // called for a Null as well and can put a text in its place.
  rows.setDisplayTextHandler(u"Doppio"_s, [](const QVariant& v) { return v.isNull() ? u"-"_s : u"circa %1"_s.arg(v.toInt()); });
  rows.first();
  Driver d(form.get());
  EXPECT_EQ(cell(0, 2), u"circa 25"_s);
  EXPECT_EQ(cell(3, 2), u"-"_s);
  EXPECT_EQ(d.text(u"DBText1"_s), u"circa 25"_s);
}

}  // namespace
}  // namespace sample
