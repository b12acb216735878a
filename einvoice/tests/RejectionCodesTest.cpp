// The list of e-invoice rejection codes: its filter text, the list filtered
// as the user types, the detail of one code, and sorting.
#include "einvoice/RejectionCodes.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace einvoice;

namespace {

// An empty box and a lone "*" both add no condition, so the first two cases give an empty filter.
// Otherwise each box becomes a prefix match with a trailing "*", and two filled boxes are joined
// with "and". An apostrophe is doubled, so that Dell'emittente does not end the quoted text early.
TEST(RejectionFilterText, PrefixesOfCodeAndTitle) {
  const struct {
    const char* code;
    const char* title;
    const char* filter;
  } cases[] = {
      {"", "", ""},
      {"*", "*", ""},
      {"003", "", "Codice like '003*'"},
      {"", "File non", "Titolo like 'File non*'"},
      {"00", "Partita IVA", "Codice like '00*' and Titolo like 'Partita IVA*'"},
      {"", "Dell'emittente", "Titolo like 'Dell''emittente*'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(RejectionFilterText(QString::fromUtf8(c.code), QString::fromUtf8(c.title)), QString::fromUtf8(c.filter));
  }
}

// Tests on this fixture start with the form already shown over four known rows, so they can name
// exact codes and counts.
class RejectionCodesTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    // These rows in place of those the archive comes with.
    exec(QStringLiteral("DELETE FROM PA_Errori"));
    // The rows go in out of code order, so the ascending list that the first test expects cannot
    // come from the order of insertion.
    const char* rows[][4] = {
        {"00305", "IdFiscaleIVA del cessionario non valido", "Il numero di partita IVA non risulta valido.",
         "Verificare la partita IVA."},
        {"00001", "Nome file non valido", "Il nome del file non rispetta la nomenclatura.", "Rinominare il file."},
        {"00300", "IdFiscaleIVA del cedente non valido", "La partita IVA del cedente non risulta valida.",
         "Verificare i dati."},
        {"00102", "File non integro", "La firma dell'emittente non e' integra.", "Firmare di nuovo il file."},
    };
    // The texts are placed between single quotes in the SQL, so their apostrophes are doubled
    // first: "dell'emittente" goes in as "dell''emittente". The codes are digits only and need no
    // such step.
    for (const auto& r : rows)
      exec(QStringLiteral("INSERT INTO PA_Errori (Codice, Titolo, Descrizione, Suggerimenti) VALUES "
                          "('%1', '%2', '%3', '%4')")
               .arg(r[0], QString::fromUtf8(r[1]).replace('\'', "''"), QString::fromUtf8(r[2]).replace('\'', "''"),
                    QString::fromUtf8(r[3]).replace('\'', "''")));
    // The table opens after the inserts, so its first read already finds the four rows.
    form_DB->TableErroriScartoFatturazioneElettronica->open();
    frmGrigliaErroriFatturazioneElettronica->show();
  }
  void TearDown() override {
    frmGrigliaErroriFatturazioneElettronica->hide();
    MasterFormsTest::TearDown();
  }
  // Reads the form's own query rather than the grid, so the result reflects the filter and sort in
  // force. The walk leaves the query past its last row: a test that needs a current row must
  // choose it afterwards.
  QStringList shownCodes() {
    QStringList codes;
    archive::Query& q = *form_DB->TableErroriScartoFatturazioneElettronica;
    for (q.first(); !q.eof(); q.next()) codes << q.fieldByName(QStringLiteral("Codice")).asString();
    return codes;
  }
};

TEST_F(RejectionCodesTest, TheBoxesFilterAsTheUserTypes) {
  forms::testkit::Driver d(frmGrigliaErroriFatturazioneElettronica.get());
  EXPECT_EQ(shownCodes(), (QStringList{"00001", "00102", "00300", "00305"}));
  d.type(QStringLiteral("Edit2"), QStringLiteral("003"));
  EXPECT_EQ(shownCodes(), (QStringList{"00300", "00305"}));
  // Both remaining titles begin with "IdFiscaleIVA del ce"; the final "d" keeps "cedente" (00300)
  // and drops "cessionario" (00305).
  d.type(QStringLiteral("Edit4"), QStringLiteral("IdFiscaleIVA del ced"));
  EXPECT_EQ(shownCodes(), QStringList{"00300"});
  frmGrigliaErroriFatturazioneElettronica->Edit2->setText(QStringLiteral("*"));
  frmGrigliaErroriFatturazioneElettronica->Edit4->setText(QStringLiteral("*"));
  EXPECT_EQ(shownCodes().size(), 4);
  // Only the start of the title counts: "File non integro" matches, while "Nome file non valido"
  // merely contains the words.
  frmGrigliaErroriFatturazioneElettronica->Edit4->setText(QStringLiteral("File non"));
  EXPECT_EQ(shownCodes(), QStringList{"00102"});
  // A description with an apostrophe is no trouble; a title that matches
  // nothing leaves an empty grid where "Avanti" does nothing.
  frmGrigliaErroriFatturazioneElettronica->Edit4->setText(QStringLiteral("Dell'"));
  // The only "dell'" in the rows is in the description of 00102, which the title condition does
  // not read.
  EXPECT_TRUE(shownCodes().isEmpty());
  d.click(QStringLiteral("spdAvanti"));
  EXPECT_TRUE(modals.shown().isEmpty());
}

TEST_F(RejectionCodesTest, AvantiShowsTheChosenCodeInFull) {
  forms::testkit::Driver d(frmGrigliaErroriFatturazioneElettronica.get());
  QStringList seen;
  // The handler is set before the click because the detail form opens during it, and the handler
  // has to close that form. If no form opens, the list stays empty and the last comparison fails.
  modals.then([&](forms::Form& f) {
    forms::testkit::Driver detail(&f);
    seen << f.objectName() << detail.text(QStringLiteral("DBText1")) << detail.text(QStringLiteral("DBText3"));
    f.resize(907, 541);
    EXPECT_TRUE(detail.screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/errore-dettaglio"))));
    f.close();
  });
  // Grid rows count from 0, so row 1 is the second code in ascending order, 00102.
  ASSERT_TRUE(d.clickCell(QStringLiteral("DBGrid1"), 1, 0));
  ASSERT_TRUE(d.click(QStringLiteral("spdAvanti")));
  EXPECT_EQ(seen, (QStringList{"frmDettaglioErroriFatturazioneElettronica", "00102",
                               "La firma dell'emittente non e' integra."}));
}

TEST_F(RejectionCodesTest, TheMainWindowsOpeningEmptiesTheBoxesAndTheFilter) {
  frmGrigliaErroriFatturazioneElettronica->Edit2->setText(QStringLiteral("003"));
  // SetUp left the form on screen; it is hidden so that the opening under test is the one made by
  // ShowRejectionCodes.
  frmGrigliaErroriFatturazioneElettronica->hide();
  // No row count can be -1, so the final check also fails when the handler never runs.
  int shown = -1;
  modals.then([&](forms::Form& f) {
    // Counted while the form is open: "003" would leave two rows, so four shows that the filter
    // went along with the text.
    shown = shownCodes().size();
    EXPECT_TRUE(static_cast<TfrmGrigliaErroriFatturazioneElettronica&>(f).Edit2->text().isEmpty());
    f.resize(1000, 500);
    EXPECT_TRUE(forms::testkit::Driver(&f).screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/errori"))));
    f.close();
  });
  ShowRejectionCodes();
  EXPECT_EQ(shown, 4);
}

// The first click on a title sorts upwards and the second reverses it. By title "File non integro"
// (00102) comes first and "Nome file non valido" (00001) last, so the first code shown tells the
// two directions apart.
TEST_F(RejectionCodesTest, TitleClickTogglesTheSort) {
  forms::testkit::Driver d(frmGrigliaErroriFatturazioneElettronica.get());
  ASSERT_TRUE(d.clickTitle(QStringLiteral("DBGrid1"), 1));
  EXPECT_EQ(form_DB->TableErroriScartoFatturazioneElettronica->sort(), QStringLiteral("Titolo ASC"));
  EXPECT_EQ(shownCodes().first(), QStringLiteral("00102"));
  ASSERT_TRUE(d.clickTitle(QStringLiteral("DBGrid1"), 1));
  EXPECT_EQ(form_DB->TableErroriScartoFatturazioneElettronica->sort(), QStringLiteral("Titolo DESC"));
  EXPECT_EQ(shownCodes().first(), QStringLiteral("00001"));
}

// A fresh archive lists the exchange system's codes at once, each with its
// explanation.
using FreshRejectionCodes = shelltest::MasterFormsTest;

// The alias stands for the base fixture, whose rows are not replaced by RejectionCodesTest::SetUp,
// so the shipped codes are still there.
TEST_F(FreshRejectionCodes, TheListShowsTheCodesTheArchiveComesWith) {
  form_DB->TableErroriScartoFatturazioneElettronica->open();
  frmGrigliaErroriFatturazioneElettronica->show();
  archive::Query& q = *form_DB->TableErroriScartoFatturazioneElettronica;
  EXPECT_GT(q.recordCount(), 20);
  // The checks on the title and the suggestions read the current row, so they make sense only once
  // locate has found 00404.
  ASSERT_TRUE(q.locate(QStringLiteral("Codice"), QStringLiteral("00404")));
  EXPECT_EQ(q.fieldByName(QStringLiteral("Titolo")).asString(), QStringLiteral("Fattura duplicata"));
  EXPECT_FALSE(q.fieldByName(QStringLiteral("Suggerimenti")).asString().isEmpty());
  EXPECT_TRUE(forms::testkit::Driver(frmGrigliaErroriFatturazioneElettronica.get())
                  .screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/codici-scarto-archivio-nuovo"))));
  // The TearDown that hides the form belongs to RejectionCodesTest, so this test does it itself.
  frmGrigliaErroriFatturazioneElettronica->hide();
}

}  // namespace
