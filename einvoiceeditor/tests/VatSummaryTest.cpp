// The automatic VAT summary as arithmetic, and "Crea automaticamente" on the
// body editor's summary page.

#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/VatSummary.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"

using forms::testkit::Driver;
using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

// The two zero rates differ only in their nature, so at rate 0 the nature has to be part of the
// match. The order here, 22 first, is not the order in which the summary rows are expected.
const std::vector<VatRate> kRates = {{22, {}}, {10, {}}, {0, u"N2.1"_s}, {0, u"N6.2"_s}};

// The braces in the table below read as follows: a rate is rate and nature; a line is number,
// rate, nature and total; a fund is rate, nature and amount; a row is rate, nature, taxable and
// tax.
struct SummaryCase {
  const char* name;
  std::vector<VatRate> rates;
  std::vector<SummaryLine> lines;
  std::vector<SummaryFund> funds;
  std::vector<SummaryRow> rows;
  const char* error;  // a part of the message; "" none
};

// In the first case 100 + 50 from the lines and 6 from the fund make 156, and 22% of that is
// 34.32. In the third the two N2.1 lines give 30 + 5 = 35. Rows are compared by position, so their
// order counts too: rate ascending, then nature. A taxable that nets to zero, 10 - 10, gives no
// row.
TEST(VatSummary, OneRowPerRateAndNatureEachLineCountedOnce) {
  const SummaryCase cases[] = {
      {"lines and pension fund at 22", {{22, {}}}, {{1, 22, {}, 100}, {2, 22, {}, 50}}, {{22, {}, 6}},
       {{22, {}, 156, 34.32}}, ""},
      {"two rate rows of one rate count once", {{22, {}}, {22, {}}}, {{1, 22, {}, 100}}, {}, {{22, {}, 100, 22}}, ""},
      {"rates 22, 10 and two natures", kRates,
       {{1, 22, {}, 100}, {2, 10, {}, 12.34}, {3, 0, u"N2.1"_s, 30}, {4, 0, u"N6.2"_s, 40}, {5, 0, u"N2.1"_s, 5}},
       {},
       {{0, u"N2.1"_s, 35, 0}, {0, u"N6.2"_s, 40, 0}, {10, {}, 12.34, 1.23}, {22, {}, 100, 22}}, ""},
      {"a rate the table lacks stops the build", kRates, {{1, 22, {}, 100}, {7, 4, {}, 10}}, {}, {},
       "linea 7 ha l'aliquota 4"},
      {"a nature the table lacks stops the build", kRates, {{3, 0, u"N3.1"_s, 10}}, {}, {}, "linea 3"},
      {"an empty rates table stops the build", {}, {{1, 22, {}, 100}}, {}, {}, "linea 1"},
      {"a fund at an unknown rate stops the build", kRates, {{1, 22, {}, 100}}, {{5, {}, 4}}, {}, "cassa"},
      {"a nature on a taxed line plays no part", kRates, {{1, 22, u"N2.1"_s, 10}}, {}, {{22, {}, 10, 2.2}}, ""},
      {"no positive taxable, no row", kRates, {{1, 22, {}, 10}, {2, 22, {}, -10}}, {}, {}, ""},
      {"halves away from zero", {{22, {}}}, {{1, 22, {}, 10.30}}, {}, {{22, {}, 10.30, 2.27}}, ""},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SummaryResult r = BuildVatSummary(c.rates, c.lines, c.funds);
    if (*c.error) {
      EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
      EXPECT_TRUE(r.rows.empty());
      continue;
    }
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    // The sizes are asserted before the loop so that it cannot index past a shorter result.
    ASSERT_EQ(r.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_DOUBLE_EQ(r.rows[i].rate, c.rows[i].rate);
      EXPECT_EQ(r.rows[i].nature, c.rows[i].nature);
      EXPECT_DOUBLE_EQ(r.rows[i].taxable, c.rows[i].taxable);
      EXPECT_DOUBLE_EQ(r.rows[i].tax, c.rows[i].tax);
    }
  }
}

// 12.34 at 10% is 1.234 and becomes 1.23; 10.30 at 22% is 2.266 and becomes 2.27. The negative
// amount mirrors it at -2.27, so the sign does not change the size of the tax.
TEST(VatSummary, TheTaxOfARowRoundsHalvesAwayFromZero) {
  struct Case {
    double rate, taxable, tax;
  };
  for (const Case c : {Case{22, 100, 22}, Case{10, 12.34, 1.23}, Case{22, 10.30, 2.27}, Case{22, -10.30, -2.27},
                       Case{0, 50, 0}})
    EXPECT_DOUBLE_EQ(SummaryTax(c.rate, c.taxable), c.tax) << c.rate << " " << c.taxable;
}

class CreateSummaryTest : public QuinteloTest {
 protected:
  // The format goes into the insert as a quoted SQL literal. The requery makes the data module see
  // the new row, which was written behind its back.
  int body(const char* format) {
    const int id = addBody(QStringLiteral("DatiTrasmissione_FormatoTrasmissione"), QStringLiteral("'%1'").arg(format));
    Form1->btnRequeryClick();
    return id;
  }
  // An empty nature is stored as NULL and not as an empty text. The row is written by SQL alone,
  // so tests requery before they use the windows.
  void line(int body, int n, double rate, const char* nature, double total) {
    execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, "
                          "AliquotaIva, Natura, PrezzoTotale) VALUES (%1, %2, %3, %4, %5)")
               .arg(body)
               .arg(n)
               .arg(rate)
               .arg(*nature ? QStringLiteral("'%1'").arg(nature) : QStringLiteral("NULL"))
               .arg(total));
  }
  // The stored rows are read with a query of their own, not through the editor's table. Each row
  // prints as rate, nature, taxable, tax and EsigibilitaIva; a missing nature prints as nothing
  // and leaves two spaces, as in "10  12.34 1.23 S". The fixed order makes the joined text
  // comparable.
  QString summary(int body) {
    QStringList rows;
    archive::Query q(form_DB->Connessione);
    q.setSql(QStringLiteral("SELECT * FROM PA_FE_Body_DatiBeniServizi_DatiRiepilogo WHERE PA_FE_Body_Id = %1 "
                            "ORDER BY AliquotaIva, Natura").arg(body));
    q.open();
    for (; !q.eof(); q.next())
      rows << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(q.fieldByName(QStringLiteral("AliquotaIva")).asFloat())
                  .arg(q.fieldByName(QStringLiteral("Natura")).asString())
                  .arg(q.fieldByName(QStringLiteral("ImponibileImporto")).asFloat())
                  .arg(q.fieldByName(QStringLiteral("Imposta")).asFloat())
                  .arg(q.fieldByName(QStringLiteral("EsigibilitaIva")).asString());
    return rows.join(QStringLiteral("; "));
  }
};

TEST_F(CreateSummaryTest, TheButtonReplacesTheSummaryWithOneRowPerRateAndNature) {
  const int id = body("FPA12");
  line(id, 1, 22, "", 100);
  line(id, 2, 22, "", 50);
  line(id, 3, 10, "", 12.34);
  line(id, 4, 0, "N2.1", 30);
  line(id, 5, 0, "N6.2", 40);
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiCassaPrevidenziale (PA_FE_Body_Id, AliquotaIva, "
                        "ImportoContributoCassa) VALUES (%1, 22, 6)").arg(id));
  // This old row, at a rate no line uses, must be gone afterwards: adding to the summary instead
  // of replacing it would leave five rows.
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, AliquotaIva, "
                        "ImponibileImporto) VALUES (%1, 4, 999)").arg(id));
  Form1->btnRequeryClick();
  // The answer and the window's steps are queued beforehand, because showForEdit() returns only
  // after the window has closed.
  prompts.answerYes();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    frmModifica_PA_Body->PageControl1->setCurrentIndex(2);
    d.click(QStringLiteral("Button1"));
    // This checks that the editor's own table already shows the new rows while the window is open;
    // summary() checks the stored ones afterwards.
    EXPECT_EQ(form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo->recordCount(), 4);
    f.close();
  });
  frmModifica_PA_Body->showForEdit();
  EXPECT_EQ(summary(id), QStringLiteral("0 N2.1 30 0 S; 0 N6.2 40 0 S; 10  12.34 1.23 S; 22  156 34.32 S"));
}

TEST_F(CreateSummaryTest, AnUnknownRateOrANoChangesNothing) {
  const int id = body("FPR12");
  line(id, 1, 22, "", 100);
  line(id, 2, 7, "", 10);
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, AliquotaIva, "
                        "ImponibileImporto, Imposta, EsigibilitaIva) VALUES (%1, 22, 110, 24.2, 'I')").arg(id));
  Form1->btnRequeryClick();
  prompts.answerNo();
  CreateVatSummary();
  prompts.answerYes();
  CreateVatSummary();
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("linea 2"))) << prompts.lastText().toStdString();
  EXPECT_EQ(summary(id), QStringLiteral("22  110 24.2 I"));
  // With no detail line nothing is asked.
  const int empty = body("FPR12");
  (void)empty;
  // Earlier messages are cleared so that the check below concerns only the call on the body
  // without lines.
  prompts.clear();
  CreateVatSummary();
  EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace quintelotest
