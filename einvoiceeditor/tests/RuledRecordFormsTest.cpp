// The record forms with rules of their own: the line's F2 total and its
// nature rules, the payment block that wants an instalment and proposes its
// amount, the instalment's bank fill and IBAN, "calcola" of the summary, the
// withholding's reason, the pension fund's nature, the attachment's file
// and the line references picked from the body's lines; screenshots.

#include "core/RecordOperations.h"
#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/RuledRecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "masterdata/tests/RefusedDiscount.h"

#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

// Drives the record forms over a real archive: a test inserts rows with SQL, opens a form on them,
// works it by keys, clicks and choices, then reads back the dataset, the prompts shown or the
// stored rows. The forms are modal, so the script that works one is queued in modals before the
// call that opens it, and a form opened from another form needs its own script queued inside the
// first. SetUp gives each test one invoice body, whose Id ties the inserted rows to it.
class RuledRecordFormsTest : public QuinteloTest {
 protected:
  // The options point at the bank inserted just above, found as the highest Id. The payment tests
  // count on it: a new instalment must come up with this name and IBAN, and the bank chosen at
  // index 0 must be this one.
  void prepareArchive() override {
    execMain(u"INSERT INTO Bank (Banca, Iban, Annullato) VALUES ('Banca di Asti', 'IT60X0542811101000000123456', false)"_s);
    execMain(u"UPDATE opzioni SET Bank_ID = (SELECT max(Id) FROM Bank)"_s);
  }
  void SetUp() override {
    QuinteloTest::SetUp();
    // The stamp of 2 counts in the amount a first instalment proposes, while the document total of
    // 90 does not: changing the stamp here moves the 174 and 74 expected by the payment test.
    body = addBody(u"DatiTrasmissione_FormatoTrasmissione, ImportoTotaleDocumento, DatiGenerali_DatiBollo, "
                   u"DatiGenerali_DatiBollo_ImportoBollo"_s,
                   u"'FPR12', 90, true, 2"_s);
    Form1->btnRequeryClick();
  }
  // The form of the block's current row, its children loaded, the script run inside it.
  void edit(const QString& block, const std::function<void(ChildRecordForm&, Driver&)>& script) {
    // Tests insert their rows behind the form's back, so the datasets are read again before a
    // block's row is opened.
    Form1->btnRequeryClick();
    // Queued before EditBlockRow, which shows the form and gives control back once it is closed.
    // The cast holds as long as the block opens a ChildRecordForm.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<ChildRecordForm&>(f), d);
      // A script may have closed the form by saving it. If it is still open, the pending edit is
      // cancelled and the flag cleared before the close, so what a script left unsaved does not
      // reach the archive. Tests that check stored values afterwards therefore see just what a
      // save wrote.
      if (f.isVisible()) {
        static_cast<ChildRecordForm&>(f).query().cancel();
        static_cast<ChildRecordForm&>(f).modified = false;
        f.close();
      }
    });
    EditBlockRow(block);
  }
  // The Driver finds widgets by object name while the tests know the database fields: this goes
  // from the field to the control bound to it.
  QString name(ChildRecordForm& form, const char* field) { return form.control(QString::fromLatin1(field))->objectName(); }
  int body = 0;
};

TEST_F(RuledRecordFormsTest, F2TotalsTheLineWithItsDiscountsAndSurcharges) {
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Quantita, "
         u"PrezzoUnitario) VALUES (%1, 1, 2, 10)"_s.arg(body));
  const int line = storedPa(u"SELECT max(Id) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toInt();
  // One discount by amount and no percentage, so the first F2 tries the amount by itself.
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (PA_FE_Body_Id, "
         u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, Tipo, Importo) VALUES (%1, %2, 'SC', 1.5)"_s.arg(body).arg(line));
  edit(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, [&](ChildRecordForm& form, Driver& d) {
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto->recordCount(), 1);
    // Cleared so that the check after F2 proves that the key itself marks the record as changed.
    form.modified = false;
    d.key(name(form, "Quantita"), Qt::Key_F2);
    // The amount comes off the unit price, not off the line: (10 - 1.5) x 2 = 17, where taking it
    // once from the total would give 18.5.
    EXPECT_DOUBLE_EQ(form.query().fieldByName(u"PrezzoTotale"_s).asFloat(), 17);
    EXPECT_TRUE(form.modified);
    archive::Query& discounts = *form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto;
    discounts.edit();
    // The amount is emptied before the percentage is set, so the second F2 sees a plain 10 %: (10
    // - 1) x 2 = 18. The change is posted to the discounts' dataset alone, and F2 has to pick it
    // up from there.
    discounts.fieldByName(u"Importo"_s).clear();
    discounts.fieldByName(u"Percentuale"_s).setAsFloat(10);
    discounts.post();
    // The key is pressed in the price this time: F2 must answer from both boxes.
    d.key(name(form, "PrezzoUnitario"), Qt::Key_F2);
    EXPECT_DOUBLE_EQ(form.query().fieldByName(u"PrezzoTotale"_s).asFloat(), 18);
  });
}

// The file holds the discounts in the order entered and the exchange system
// cascades them so: F2 does the same, whatever the grid shows first.
TEST_F(RuledRecordFormsTest, F2CascadesTheDiscountsInTheOrderEntered) {
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Quantita, "
         u"PrezzoUnitario) VALUES (%1, 1, 3, 200)"_s.arg(body));
  const int line = storedPa(u"SELECT max(Id) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toInt();
  // The percentage and the amount go into the statement without quotes, so the text NULL becomes
  // an SQL NULL; the type is quoted. Each call adds a row, and the order of the calls is the order
  // under test.
  const auto discount = [&](const char* type, const char* percentage, const char* amount) {
    execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (PA_FE_Body_Id, "
           u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, Tipo, Percentuale, Importo) VALUES (%1, %2, '%3', %4, %5)"_s
               .arg(body)
               .arg(line)
               .arg(QString::fromLatin1(type), QString::fromLatin1(percentage), QString::fromLatin1(amount)));
  };
  // 200 less 10 % is 180, plus 5,00 is 185, times 3; the surcharge first would give 553,50.
  discount("SC", "10", "NULL");
  discount("MG", "NULL", "5");
  edit(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, [&](ChildRecordForm& form, Driver& d) {
    archive::Query& discounts = *form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto;
    ASSERT_EQ(discounts.recordCount(), 2);
    // Makes sure the grid starts in the order entered, so that the sort further down really turns
    // it round.
    EXPECT_EQ(discounts.valueAt(0, discounts.fieldIndex(u"Tipo"_s)).toString(), u"SC"_s);
    d.key(name(form, "Quantita"), Qt::Key_F2);
    EXPECT_DOUBLE_EQ(form.query().fieldByName(u"PrezzoTotale"_s).asFloat(), 555);
    // The grid sorted the other way round changes nothing.
    discounts.setSort(u"Tipo ASC"_s);
    // MG sorts before SC, so the surcharge now stands first. Without this check a sort that did
    // nothing would let the next F2 pass for the wrong reason.
    EXPECT_EQ(discounts.valueAt(0, discounts.fieldIndex(u"Tipo"_s)).toString(), u"MG"_s);
    d.key(name(form, "PrezzoUnitario"), Qt::Key_F2);
    EXPECT_DOUBLE_EQ(form.query().fieldByName(u"PrezzoTotale"_s).asFloat(), 555);
  });
}

TEST_F(RuledRecordFormsTest, TheLinesZeroRateIsANumberAndANatureOnATaxedLineIsAskedAbout) {
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Descrizione, "
         u"PrezzoUnitario, PrezzoTotale, AliquotaIva) VALUES (%1, 1, 'Trasporto', 10, 10, 0)"_s.arg(body));
  edit(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, [&](ChildRecordForm& form, Driver& d) {
    struct Case {
      const char* rate;
      const char* message;  // "" saved
    };
    // Three spellings of zero, with no decimals, with a comma and with a point: the rule must look
    // at the number, not at the text. The line has no nature, so each save is refused and the
    // focus goes to the box to fill in.
    for (const char* rate : {"0", "0,00", "0.0"}) {
      SCOPED_TRACE(rate);
      auto* box = form.edit(u"AliquotaIva"_s);
      box->clear();
      d.type(box->objectName(), QString::fromLatin1(rate));
      // Emptied before the save, so the text read afterwards cannot be left over from the previous
      // spelling.
      prompts.clear();
      form.spdSalvaClick();
      EXPECT_EQ(prompts.lastText(), u"Attenzione con Iva a Zero è necessario specificare la natura !"_s);
      EXPECT_EQ(d.focused(), name(form, "Natura"));
    }
    // A nature with a rate of 22: No keeps it and the form, Yes saves without it.
    auto* box = form.edit(u"AliquotaIva"_s);
    box->clear();
    d.type(box->objectName(), u"22"_s);
    // Index 0 takes the first nature of the list; which one it is does not matter, since a rate
    // above zero is enough to raise the question.
    d.choose(name(form, "Natura"), 0);
    prompts.clear();
    // The answer is queued before the save that asks. After No the record stays unsaved with its
    // nature, so the same save can be tried again with Yes.
    prompts.answerNo();
    form.spdSalvaClick();
    EXPECT_TRUE(form.saveFailed);
    prompts.answerYes();
    form.spdSalvaClick();
    EXPECT_FALSE(form.saveFailed);
  });
  // Read from the archive after the form is closed: Yes has removed the nature and kept the rate
  // of 22, not the other way round.
  EXPECT_TRUE(storedPa(u"SELECT Natura FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).isNull());
  EXPECT_EQ(storedPa(u"SELECT AliquotaIva FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toDouble(), 22);
}

TEST_F(RuledRecordFormsTest, APaymentBlockWantsAnInstalmentWhichProposesWhatIsLeft) {
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, AliquotaIva, ImponibileImporto, "
         u"Imposta, EsigibilitaIva) VALUES (%1, 22, 100, 22, 'I')"_s.arg(body));
  // The row marked 'S' adds its taxable amount without the tax: 100 + 22 from the first row, 50
  // from this one and the stamp of 2 make 174. Counting its 11 of tax too would give 185.
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, AliquotaIva, ImponibileImporto, "
         u"Imposta, EsigibilitaIva) VALUES (%1, 11, 50, 11, 'S')"_s.arg(body));
  execPa(u"INSERT INTO PA_FE_Body_DatiPagamento (PA_FE_Body_Id, CondizioniPagamento) VALUES (%1, 'TP02')"_s.arg(body));
  // Filled by the scripts inside the forms and compared once edit has returned, when those forms
  // are closed.
  QList<double> proposed;
  QString bank, iban;
  // Two forms deep: the outer script works the payment block, and each script it queues works the
  // instalment form that its next click opens.
  edit(u"TablePA_FE_Body_DatiPagamento"_s, [&](ChildRecordForm& form, Driver& d) {
    // The save without an instalment says so and adds one at once.
    modals.then([&](forms::Form& f) {
      auto& instalment = static_cast<ChildRecordForm&>(f);
      Driver i(&f);
      proposed << instalment.query().fieldByName(u"ImportoPagamento"_s).asFloat();
      bank = instalment.query().fieldByName(u"IstitutoFinanziario"_s).asString();
      iban = instalment.query().fieldByName(u"Iban"_s).asString();
      // Only half paid now.
      auto* amount = instalment.edit(u"ImportoPagamento"_s);
      // Emptied first, because the box already holds the proposed 174 and the 100 must replace it.
      amount->clear();
      i.type(amount->objectName(), u"100"_s);
      i.choose(instalment.control(u"ModalitaPagamento"_s)->objectName(), 0);
      i.click(u"spdIndietro"_s);
    });
    // Nothing was typed in the block, so the flag is raised by hand before leaving it.
    form.modified = true;
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione manca il dettaglio di pagamento."_s));
    // Adding the instalment does not complete the interrupted exit: the block stays open and has
    // to be left again.
    EXPECT_TRUE(form.isVisible());
    // A second instalment proposes what the first left.
    modals.then([&](forms::Form& f) {
      proposed << static_cast<ChildRecordForm&>(f).query().fieldByName(u"ImportoPagamento"_s).asFloat();
      // The Yes is queued for the question that giving up the new instalment asks. The proposal
      // has been noted by then, and nothing of this second row may be stored.
      prompts.answerYes();
      Driver(&f).click(u"spdAnnulla"_s);
    });
    d.click(u"SpeedButton14"_s);
    // Still one instalment stored, and that is enough: the block now closes without the warning,
    // even though 74 are left to pay.
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(form.isVisible());
  });
  // The second proposal is the first less what was stored, 174 - 100 = 74.
  EXPECT_EQ(proposed, (QList<double>{174, 74}));
  EXPECT_EQ(bank, u"Banca di Asti"_s);
  EXPECT_EQ(iban, u"IT60X0542811101000000123456"_s);
  EXPECT_EQ(countPa(u"SELECT count(*) FROM PA_FE_Body_DatiPagamento_Dettaglio"_s), 1);
}

TEST_F(RuledRecordFormsTest, TheInstalmentChecksItsCodesAndTheIbanByItsCountry) {
  execPa(u"INSERT INTO PA_FE_Body_DatiPagamento (PA_FE_Body_Id, CondizioniPagamento) VALUES (%1, 'TP02')"_s.arg(body));
  const int block = storedPa(u"SELECT max(Id) FROM PA_FE_Body_DatiPagamento"_s).toInt();
  execPa(u"INSERT INTO PA_FE_Body_DatiPagamento_Dettaglio (PA_FE_Body_Id, PA_FE_Body_DatiPagamento_Id, "
         u"ModalitaPagamento, ImportoPagamento) VALUES (%1, %2, 'MP05', 10)"_s.arg(body).arg(block));
  // This form belongs to a row of a payment block, not to the body, so it is opened directly
  // instead of through edit, and its dataset is loaded by hand with the instalment of that block.
  ChildRecordForm& form = RecordForm(u"frmModifica_PA_Body_DatiPagamento_Dettaglio"_s);
  core::ReopenQuery(*form_DB->TablePA_FE_Body_DatiPagamento_Dettaglio,
                    u"select * from PA_FE_Body_DatiPagamento_Dettaglio where PA_FE_Body_DatiPagamento_Id = %1"_s.arg(block));
  struct Case {
    const char* field;
    const char* value;
    const char* message;  // "" accepted
  };
  // The cases run in this order on one open form, and a value stays in its box for the next save.
  // Each refused value is therefore followed by a good one for the same field; otherwise its error
  // would still stand when the next field is tried. The first IBAN has 26 characters where Italy
  // wants 27, the second has the right length but a changed last digit that breaks the check
  // digits, and the German one is right with 22. The spaced one comes last, so it is the one found
  // stored.
  const Case cases[] = {
      {"CFQuietanzante", "RSSMRA80A01H50", "Attenzione il codice fiscale del Quietanzante deve essere di almeno 16 caratteri"},
      {"CFQuietanzante", "RSSMRA80A01H501U", ""},
      {"Iban", "IT60X054281110100000012345", "Attenzione il codice Iban non è valido"},
      {"Iban", "IT60X0542811101000000123457", "Attenzione il codice Iban non è valido"},
      {"Iban", "DE89370400440532013000", ""},
      {"Iban", "IT60 X054 2811 1010 0000 0123 456", ""},
      {"Abi", "0542", "Attenzione il codice Abi deve essere di almeno 5 caratteri"},
      {"Abi", "05428", ""},
      {"Cab", "1110", "Attenzione il codice Cab deve essere di almeno 5 caratteri"},
      {"Cab", "11101", ""},
      {"Bic", "BPPIITR", "Attenzione il codice Bic deve essere di almeno 8 caratteri"},
      {"Bic", "BPPIITRRXXX", ""},
  };
  // Queued before showForEdit at the end of the test, which opens the form and runs this script.
  modals.then([&](forms::Form&) {
    Driver d(&form);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + "=" + c.value);
      auto* box = form.edit(QString::fromLatin1(c.field));
      box->clear();
      d.type(box->objectName(), QString::fromUtf8(c.value));
      prompts.clear();
      form.spdSalvaClick();
      if (*c.message) {
        EXPECT_TRUE(prompts.lastText().startsWith(QString::fromUtf8(c.message))) << prompts.lastText().toStdString();
        // A refusal also has to put the user back in the box that is wrong.
        EXPECT_EQ(d.focused(), box->objectName());
      } else {
        EXPECT_FALSE(form.saveFailed) << prompts.lastText().toStdString();
      }
    }
    // Spaces typed into the IBAN are dropped.
    EXPECT_EQ(storedPa(u"SELECT Iban FROM PA_FE_Body_DatiPagamento_Dettaglio"_s).toString(),
              u"IT60X0542811101000000123456"_s);
    // Backspace in the bank clears its name and IBAN too.
    d.choose(form.control(u"Banca_ID"_s)->objectName(), 0);
    EXPECT_EQ(form.query().fieldByName(u"IstitutoFinanziario"_s).asString(), u"Banca di Asti"_s);
    d.key(form.control(u"Banca_ID"_s)->objectName(), Qt::Key_Backspace);
    for (const char* field : {"Banca_ID", "IstitutoFinanziario", "Iban"})
      EXPECT_TRUE(form.query().fieldByName(QString::fromLatin1(field)).isNull()) << field;
    // The cleared bank is given up here by hand, as edit does for the other forms.
    form.query().cancel();
    form.modified = false;
    form.close();
  });
  form.showForEdit();
}

TEST_F(RuledRecordFormsTest, CalcolaComputesTheTaxOfTheSummaryRow) {
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id) VALUES (%1)"_s.arg(body));
  struct Case {
    const char* rate;
    const char* taxable;
    double tax;  // -1: nothing computed
  };
  edit(u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s, [&](ChildRecordForm& form, Driver& d) {
    // The tax is rounded to the cent: 10 % of 12,34 is 1.234 and gives 1.23, 22 % of 10,30 is
    // 2.266 and gives 2.27. The empty taxable amount comes last, so a tax is already there and
    // must survive the click.
    for (const Case c : {Case{"22", "100", 22}, Case{"10", "12,34", 1.23}, Case{"22", "10,30", 2.27}, Case{"22", "", -1}}) {
      SCOPED_TRACE(std::string(c.rate) + " " + c.taxable);
      for (const auto& [field, text] : {std::pair{"AliquotaIva", c.rate}, std::pair{"ImponibileImporto", c.taxable}}) {
        auto* box = form.edit(QString::fromLatin1(field));
        box->clear();
        d.type(box->objectName(), QString::fromLatin1(text));
      }
      // Taken before the click; in the last case it is the 2.27 of the case before, and must be
      // found unchanged.
      const QVariant before = form.query().fieldByName(u"Imposta"_s).value();
      d.click(u"Button1"_s);
      if (c.tax < 0) { EXPECT_EQ(form.query().fieldByName(u"Imposta"_s).value(), before); }
      else { EXPECT_DOUBLE_EQ(form.query().fieldByName(u"Imposta"_s).asFloat(), c.tax); }
    }
  });
}

TEST_F(RuledRecordFormsTest, TheWithholdingReasonIsPickedOrCheckedAgainstItsCodes) {
  execPa(u"INSERT INTO PA_FE_Body_DatiRitenuta (PA_FE_Body_Id, TipoRitenuta, ImportoRitenuta, AliquotaRitenuta) "
         u"VALUES (%1, 'RT01', 20, 20)"_s.arg(body));
  edit(u"TablePA_FE_Body_DatiRitenuta"_s, [&](ChildRecordForm& form, Driver& d) {
    auto* box = form.edit(u"CausalePagamento"_s);
    // A code that is not among the known ones can be typed, and is stopped at the save.
    d.type(box->objectName(), u"ZZ"_s);
    form.spdSalvaClick();
    EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione il codice inserito per la Causale"_s));
    // The list is a modal form of its own: its script selects a row and confirms, and must be
    // queued before the button that opens it.
    modals.then([](forms::Form& list) {
      Driver l(&list);
      l.clickCell(u"DBGrid1"_s, 1, 0);
      l.click(u"spdSalva"_s);
    });
    d.click(u"CercaCausale"_s);
    const QString picked = form.query().fieldByName(u"CausalePagamento"_s).asString();
    // The list leaves its dataset on the chosen row, so the code copied into the withholding can
    // be compared with it. The save that follows shows that a code from the list passes the check
    // that refused ZZ.
    EXPECT_EQ(picked, form_DB->TablePa_Ritenute_CausalePagamento->fieldByName(u"Codice"_s).asString());
    prompts.clear();
    form.spdSalvaClick();
    EXPECT_FALSE(form.saveFailed) << prompts.lastText().toStdString();
  });
}

TEST_F(RuledRecordFormsTest, ThePensionFundDropsTheNatureOfATaxedRowAndWantsOneAtZero) {
  execPa(u"INSERT INTO PA_FE_Body_DatiCassaPrevidenziale (PA_FE_Body_Id, TipoCassa, AlCassa, "
         u"ImportoContributoCassa, AliquotaIva, Natura) VALUES (%1, 'TC01', 4, 6, 22, 'N2.1')"_s.arg(body));
  edit(u"TablePA_FE_Body_DatiCassaPrevidenziale"_s, [&](ChildRecordForm& form, Driver& d) {
    // With a rate of 22 the nature N2.1 is removed by the save itself, where the invoice line asks
    // first.
    form.spdSalvaClick();
    EXPECT_FALSE(form.saveFailed) << prompts.lastText().toStdString();
    auto* rate = form.edit(u"AliquotaIva"_s);
    rate->clear();
    d.type(rate->objectName(), u"0"_s);
    // The save above has already emptied the nature, so bringing the rate to zero is enough to be
    // refused.
    form.spdSalvaClick();
    EXPECT_EQ(prompts.lastText(), u"Attenzione con Iva a Zero è necessario specificare la natura !"_s);
    // The nature is still missing, yet the message left is the one about Ritenuta.
    d.type(name(form, "Ritenuta"), u"NO"_s);
    form.spdSalvaClick();
    EXPECT_EQ(prompts.lastText(), u"Attenzione il solo valore per la Ritenuta e' di SI altrimenti lasciare vuoto!"_s);
  });
  // The row holds what the first save wrote; the two refused ones left nothing behind.
  EXPECT_TRUE(storedPa(u"SELECT Natura FROM PA_FE_Body_DatiCassaPrevidenziale"_s).isNull());
}

TEST_F(RuledRecordFormsTest, TheAttachmentsFileIsPickedAndMustExist) {
  const QString file = programs.write(u"bolla.pdf"_s, "%PDF-1.4");
  // The stored path leads nowhere, so the first save has to fail on it; the file written above is
  // picked later.
  execPa(u"INSERT INTO PA_FE_Body_Allegati (PA_FE_Body_Id, NomeAttachment, PercorsoCompleto) VALUES (%1, 'bolla', "
         u"'/non/esiste.pdf')"_s.arg(body));
  edit(u"TablePA_FE_Body_Allegati"_s, [&](ChildRecordForm& form, Driver& d) {
    form.modified = true;
    form.spdSalvaClick();
    EXPECT_EQ(prompts.lastText(), u"Attenzione il File non risulta esistere nel percorso definito !"_s);
    // An empty name stands for a file choice that was given up. The flag is lowered before the
    // click, so that finding it still down proves that the record was not touched.
    prompts.answerFile(QString());
    form.modified = false;
    d.click(u"Cerca"_s);
    EXPECT_FALSE(form.modified);
    prompts.answerFile(file);
    d.click(u"Cerca"_s);
    EXPECT_TRUE(form.modified);
    form.spdSalvaClick();
    EXPECT_FALSE(form.saveFailed);
  });
  EXPECT_EQ(storedPa(u"SELECT PercorsoCompleto FROM PA_FE_Body_Allegati"_s).toString(), file);
}

// The percentage of a discount or a surcharge, of the body and of a line,
// typed outside 0 to 100 is refused where it is typed, told in Italian naming
// the box with the export's own words, and the form is not saved with it:
// the file holds no percentage above 100, a surcharge's neither. A
// surcharge's stored above 100 (by an earlier release) is refused by the
// save with the same words; 100 is stored.
TEST_F(RuledRecordFormsTest, ADiscountsOrASurchargesPercentageIsBoundedAsTheFileHoldsIt) {
  const QString why = u"percentuale non valida (da 0 a 100)"_s;
  execPa(u"INSERT INTO PA_FE_Body_ScontoMaggiorazione (PA_FE_Body_Id, Tipo, Percentuale) VALUES (%1, 'SC', 10)"_s.arg(
      body));
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Quantita, "
         u"PrezzoUnitario) VALUES (%1, 1, 2, 10)"_s.arg(body));
  const int line = storedPa(u"SELECT max(Id) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toInt();
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (PA_FE_Body_Id, "
         u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, Tipo, Percentuale) VALUES (%1, %2, 'MG', 150)"_s.arg(body).arg(
             line));
  // Shared by the body's discount and the line's, which have the same boxes. It must find the form
  // open on its row, and leaves it closed with a surcharge of exactly 100 stored, which the checks
  // at the end of the test read back.
  const auto check = [&](ChildRecordForm& form, Driver& d) {
    const QString box = name(form, "Percentuale");
    const QString type = name(form, "Tipo");
    // Holds for the line's row, inserted as MG with 150; the body's starts as SC with 10 and skips
    // this. The old value is not typed, so it is the save that must refuse it. The 10 then gives
    // the steps below a valid percentage to start from.
    if (form.query().fieldByName(u"Tipo"_s).asString() == u"MG") {
      form.modified = true;
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(prompts.lastText(), u"Attenzione la Percentuale della maggiorazione: "_s + why);
      shelltest::TypeDiscount(d, box, u"10"_s);
    }
    d.choose(type, u"Sconto"_s);
    shelltest::ExpectDiscountRefused(d, prompts, box, u"Percentuale"_s, u"spdIndietro"_s, why);
    d.choose(type, u"Maggiorazione"_s);
    // Just above the limit, well above it and below zero. The focus must stay on the box after
    // each one, so the next text is typed over the refused one.
    for (const QString& text : {u"-1"_s, u"100,01"_s, u"150"_s, u"1000"_s}) {
      SCOPED_TRACE(text.toStdString());
      prompts.clear();
      shelltest::TypeDiscount(d, box, text);
      EXPECT_EQ(prompts.lastText(), shelltest::DiscountRefusal(text, u"Percentuale"_s, why));
      EXPECT_EQ(d.focused(), box);
    }
    // The upper limit is included: 100 is taken and the form closes with it.
    shelltest::TypeDiscount(d, box, u"100"_s);
    prompts.clear();
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(form.isVisible()) << prompts.lastText().toStdString();
  };
  edit(u"TablePA_FE_Body_ScontoMaggiorazione"_s, check);
  edit(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, [&](ChildRecordForm& form, Driver& d) {
    // The line's discounts are on the second page, which is brought forward before their button is
    // clicked.
    form.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      Driver l(&f);
      check(static_cast<ChildRecordForm&>(f), l);
    });
    d.click(u"SpeedButton1"_s);
  });
  // Each table holds a single row in this test, so the query needs no condition.
  for (const char* table : {"PA_FE_Body_ScontoMaggiorazione", "PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(storedPa(u"SELECT Tipo FROM %1"_s.arg(QString::fromLatin1(table))).toString(), u"MG"_s);
    EXPECT_DOUBLE_EQ(storedPa(u"SELECT Percentuale FROM %1"_s.arg(QString::fromLatin1(table))).toDouble(), 100);
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(RuledRecordFormsTest, ALinkedDocumentsReferenceTakesItsLineFromTheBody) {
  for (int n : {1, 2, 3})
    execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Descrizione) VALUES "
           u"(%1, %2, 'Linea %2')"_s.arg(body).arg(n));
  // The Id is kept apart from the line number, because the reference stores both.
  const int third =
      storedPa(u"SELECT Id FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee WHERE NumeroLinea = 3"_s).toInt();
  // Three forms deep: the contract, its reference and the list of the body's lines. Each script is
  // queued just before the click that opens its form, and this first one before AddBlockRow.
  modals.then([&](forms::Form& f) {
    auto& contract = static_cast<ChildRecordForm&>(f);
    Driver d(&f);
    d.type(contract.control(u"IdDocumento"_s)->objectName(), u"CONTR-2024-7"_s);
    modals.then([&](forms::Form& r) {
      auto& reference = static_cast<ChildRecordForm&>(r);
      Driver rd(&r);
      // Leaves the list without picking a line: the reference must stay empty instead of taking
      // the row the list happened to be on.
      modals.then([](forms::Form& lines) { Driver(&lines).click(u"spdModifica"_s); });
      rd.click(u"SpeedButton1"_s);
      EXPECT_TRUE(reference.query().fieldByName(u"RiferimentoNumeroLinea"_s).isNull());
      // Rows count from 0, so row 2 is the third line, Linea 3.
      modals.then([](forms::Form& lines) { Driver(&lines).doubleClickCell(u"DBGrid1"_s, 2, 0); });
      rd.click(u"SpeedButton1"_s);
      EXPECT_TRUE(rd.screenshot(forms::testkit::screenshotPath(u"quintelo/line-reference-form"_s)));
      rd.click(u"spdIndietro"_s);
    });
    d.click(u"SpeedButton14"_s);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"quintelo/contract-form"_s)));
    d.click(u"spdIndietro"_s);
  });
  AddBlockRow(u"TablePA_FE_Body_DatiContratto"_s);
  EXPECT_EQ(storedPa(u"SELECT IdDocumento FROM PA_FE_Body_DatiContratto"_s).toString(), u"CONTR-2024-7"_s);
  // Number and Id are joined into one text, so a single comparison shows that both come from the
  // same line: 3, then the Id read at the start.
  EXPECT_EQ(storedPa(u"SELECT RiferimentoNumeroLinea & '|' & PA_FatturaElettronica_DatiBeniServizi_Id FROM "
                     u"PA_FE_Body_DatiContratto_Riferimenti"_s).toString(),
            u"3|%1"_s.arg(third));
}

TEST_F(RuledRecordFormsTest, ScreenshotOfTheLineForm) {
  // The figures agree with each other, 12 x 35 = 420, so the picture shows a plausible line; the
  // script changes nothing and edit closes the form.
  execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Descrizione, Quantita, "
         u"UnitaMisura, PrezzoUnitario, PrezzoTotale, AliquotaIva) VALUES (%1, 1, 'Trasporto Asti - Milano, 12 "
         u"bancali', 12, 'BAN', 35, 420, 22)"_s.arg(body));
  edit(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, [&](ChildRecordForm&, Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"quintelo/line-form"_s)));
  });
}

}  // namespace
}  // namespace quintelotest
