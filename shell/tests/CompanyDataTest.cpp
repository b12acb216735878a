// The company form and its two block forms, driven as a user would: the
// checks of the tax representative and the intermediary in their order,
// the posting of the shared company row, the seat's town, the VAT-number
// check, the EORI code in its one column, the logo left as it is, and the
// online database's password kept encrypted and never shown.

#include "core/Deployment.h"
#include "core/RecordOperations.h"
#include "core/Secrets.h"
#include "shell/CompanyData.h"
#include "shell/TaxBlocks.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Drives the forms against a real archive. Edits gather in the shared query form_DB->Table12,
// while company() reads what is stored in ditta; comparing the two tells a pending change from a
// posted one.
class CompanyDataTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    core::SetProgramsFolder(programs.path());
    exec(QStringLiteral("INSERT INTO Nazioni (SIGLA, DENOMINAZ) VALUES ('FR', 'FRANCIA')"));
    // The two towns differ in one point: the first has no province, the second has postcode and
    // province. TownOfTheSeatAndCancella depends on this.
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Aaa Borgo Senza Provincia', '12345', NULL)"));
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Aab Paese', '54321', 'TO')"));
    // The queries are opened and requeried after the inserts, so that the new country and towns
    // can be chosen in the forms.
    for (archive::Query* q : {form_DB->Table12, form_DB->TableNazioni, form_DB->TableProvince}) q->open();
    form_DB->Table8->requery();
  }
  void TearDown() override {
    // The base fixture is taken down while the programs folder is still set.
    MasterFormsTest::TearDown();
    core::SetProgramsFolder({});
  }
  // There is no condition in the query, so it relies on ditta holding a single company row.
  QVariant company(const QString& field) { return stored(QStringLiteral("select %1 from ditta").arg(field)); }
  // Every byte the archive keeps on disk (the file and any journal beside it).
  QByteArray archiveBytes() {
    QByteArray bytes;
    for (const QFileInfo& f : QDir(archive_->folder()).entryInfoList({QStringLiteral("archivio.mdb*")}, QDir::Files)) {
      QFile file(f.filePath());
      // A file that cannot be opened is skipped, so a caller looking for the absence of a text
      // must first show that the bytes were read.
      if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
    }
    return bytes;
  }
  // Emptied as a user does: everything selected, then Delete.
  static void clearBox(Driver& d, const QString& name) {
    d.focus(name);
    d.key(name, Qt::Key_A, Qt::ControlModifier);
    d.key(name, Qt::Key_Delete);
  }
  static void clickLabel(QLabel* label) {
    // Sends a real mouse click to the middle of the label. A handler for a window that the click
    // opens must be queued before this call.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    forms::testkit::settle();
  }

  testsupport::TempDir programs;  // the programs' folder, with its velmora.ini
};

// ---- the block forms ----

struct BlockCase {
  const char* what;
  // True drives frmModificaRappresentanteFiscale, false frmModificaTerzoIntermediario; it also
  // picks the column prefix.
  bool representative;
  const char* vat;
  // True chooses ITALIA, stored as IT; false empties the country box.
  bool country;
  const char* name;
  const char* firstName;
  const char* surname;
  const char* fiscalCode;
  const char* title;
  const char* eori;
  const char* message;  // "" when the save goes through
  const char* focus;    // the box that gets the focus, "" for none
};

// The forms differ in one rule: the representative must have a VAT number, the intermediary may go
// without, but a number given in either asks for the country. The length limits are tried on both
// sides: 10 and 11 characters for the fiscal code, 1 and 2 for the title, 12 and 13 for the EORI
// code. The last three cases show the order: the VAT number speaks before the rest, the fiscal
// code before the title, the title before the EORI code.
const BlockCase kBlockCases[] = {
    {"representative: company name alone", true, "", false, "Rappresentanze Srl", "", "", "", "", "",
     "Attenzione manca la Partita Iva", "DBEdit1"},
    {"intermediary: company name alone", false, "", false, "Intermediari Srl", "", "", "", "", "", "", ""},
    {"representative: VAT number without country", true, "01234567897", false, "R Srl", "", "", "", "", "",
     "Attenzione manca la Nazione", "DBLookupComboBox3"},
    {"intermediary: VAT number without country", false, "01234567897", false, "I Srl", "", "", "", "", "",
     "Attenzione manca la Nazione", "DBLookupComboBox3"},
    {"first name without surname", true, "01234567897", true, "", "Mario", "", "", "", "",
     "Attenzione manca la Ragione sociale oppure Nome e Cognome", ""},
    {"intermediary: neither name", false, "", false, "", "", "Rossi", "", "", "",
     "Attenzione manca la Ragione sociale oppure Nome e Cognome", ""},
    {"first name and surname", true, "01234567897", true, "", "Mario", "Rossi", "", "", "", "", ""},
    {"fiscal code of 10", true, "01234567897", true, "R Srl", "", "", "RSSMRA80A0", "", "",
     "Attenzione il Codice fiscale deve essere di almeno 11 caratteri", "DBEdit2"},
    {"fiscal code of 11", false, "", false, "I Srl", "", "", "01234567897", "", "", "", ""},
    {"title of 1", false, "", false, "", "Mario", "Rossi", "", "D", "",
     "Attenzione il Titolo deve essere di almeno 2 caratteri", "DBEdit4"},
    {"title of 2", false, "", false, "", "Mario", "Rossi", "", "Dr", "", "", ""},
    {"EORI of 12", true, "01234567897", true, "R Srl", "", "", "", "", "IT0123456789",
     "Attenzione il codice EORI deve essere di almeno 13 caratteri", "DBEdit6"},
    {"EORI of 13", true, "01234567897", true, "R Srl", "", "", "", "", "IT01234567897", "", ""},
    // Every check failing: the first in order speaks.
    {"all wrong, representative", true, "", false, "", "", "", "ABC", "D", "IT1",
     "Attenzione manca la Partita Iva", "DBEdit1"},
    {"all wrong but the names, intermediary", false, "", false, "Srl", "", "", "ABC", "D", "IT1",
     "Attenzione il Codice fiscale deve essere di almeno 11 caratteri", "DBEdit2"},
    {"title and EORI wrong", false, "", false, "Srl", "", "", "", "D", "IT1",
     "Attenzione il Titolo deve essere di almeno 2 caratteri", "DBEdit4"},
};

// The cases run one after another on the same two forms and the same row, so each must set or
// empty every box it depends on; a value left by the case before would change the result.
TEST_F(CompanyDataTest, BlockChecksRunInTheirOrderOnlyWithIncludi) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.what);
    prompts.clear();
    // The casts to the common base are needed because the two branches have different pointer
    // types.
    TaxBlockForm* form = c.representative ? static_cast<TaxBlockForm*>(frmModificaRappresentanteFiscale.get())
                                          : static_cast<TaxBlockForm*>(frmModificaTerzoIntermediario.get());
    Driver d(form);
    // A click toggles the box, so it is made only when "Includi" is off. It is off after a refused
    // case, which ends by clearing it, and on after one that was saved.
    if (!form->DBCheckBox2->isChecked()) {
      ASSERT_TRUE(d.click(QStringLiteral("DBCheckBox2")));
    }
    if (c.country)
      ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox3"), QStringLiteral("ITALIA")));
    else if (!form->DBLookupComboBox3->text().isEmpty())
      d.key(QStringLiteral("DBLookupComboBox3"), Qt::Key_Delete);
    const std::pair<const char*, const char*> boxes[] = {{"DBEdit1", c.vat},       {"DBEdit5", c.name},
                                                         {"DBEdit3", c.firstName}, {"DBEdit11", c.surname},
                                                         {"DBEdit2", c.fiscalCode}, {"DBEdit4", c.title},
                                                         {"DBEdit6", c.eori}};
    for (const auto& [box, text] : boxes) {
      // Emptied even when the case has no text for it, to remove what the previous case typed.
      clearBox(d, QLatin1String(box));
      if (*text) {
        ASSERT_TRUE(d.type(QLatin1String(box), QLatin1String(text)));
      }
    }
    const QString prefix = c.representative ? QStringLiteral("RappresentanteFiscale_DatiAnagrafici_")
                                            : QStringLiteral("TerzoIntermediarioOSoggettoEmittente_");
    // An earlier case may already have stored a name, so a refused save is measured against this
    // value and not against null.
    const QVariant nameBefore = company(prefix + "Denominazione");
    form->modified = true;  // emptying a box that was already empty is no edit
    ASSERT_TRUE(d.click(QStringLiteral("spdIndietro")));

    if (*c.message) {
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_EQ(prompts.lastText(), QLatin1String(c.message));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_TRUE(form->saveFailed);
      EXPECT_TRUE(form->isVisible()) << "a failed check keeps the form open";
      // An empty focus means that this case makes no claim about where the focus goes.
      if (*c.focus) {
        EXPECT_EQ(d.focused(), QLatin1String(c.focus));
      }
      EXPECT_EQ(company(prefix + "Denominazione"), nameBefore) << "nothing was posted";
      // Clearing "Includi" lets the same data through.
      prompts.clear();
      ASSERT_TRUE(d.click(QStringLiteral("DBCheckBox2")));
      ASSERT_TRUE(d.click(QStringLiteral("spdIndietro")));
      EXPECT_TRUE(prompts.messages().empty());
      EXPECT_FALSE(form->isVisible());
      // The flag is stored as false, which shows that the row was posted although its data still
      // fails the checks.
      EXPECT_FALSE(company(c.representative ? "RappresentanteFiscale" : "TerzoIntermediarioOSoggettoEmittente").toBool());
    } else {
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      EXPECT_FALSE(form->saveFailed);
      EXPECT_FALSE(form->modified);
      EXPECT_FALSE(form->isVisible());
      EXPECT_TRUE(company(c.representative ? "RappresentanteFiscale" : "TerzoIntermediarioOSoggettoEmittente").toBool());
      EXPECT_EQ(company(prefix + "Denominazione").toString(), QLatin1String(c.name));
      EXPECT_EQ(company(prefix + "CodEORI").toString(), QLatin1String(c.eori));
      // Without a country the column reads as empty text; with ITALIA chosen it holds the code IT
      // and not the name.
      EXPECT_EQ(company(prefix + "IdPaese").toString(), c.country ? QStringLiteral("IT") : QString());
    }
  }
}

// The flag decides what "Indietro" does: set, it checks and posts; not set, it just closes. The
// steps below go through what sets it and then show both outcomes.
TEST_F(CompanyDataTest, BlockFormIsModifiedOnlyByTheUsersEdits) {
  TfrmModificaRappresentanteFiscale* form = frmModificaRappresentanteFiscale;
  Driver d(form);
  EXPECT_FALSE(form->modified) << "opening is no change";
  QTest::mouseClick(form->DBEdit5, Qt::LeftButton);
  EXPECT_FALSE(form->modified) << "a left click is no change";
  QTest::mouseClick(form->DBEdit5, Qt::RightButton);
  EXPECT_TRUE(form->modified) << "the right button may paste";

  // The country cleared with Delete: stored as null by "Indietro".
  form->modified = false;
  // The country is put in through the shared query and posted from code, so the form has a value
  // to clear without an edit by the user.
  form_DB->Table12->fieldByName(QStringLiteral("RappresentanteFiscale_DatiAnagrafici_IdPaese")).setAsString("FR");
  core::PostRecord(*form_DB->Table12, QStringLiteral("Id"));
  // The row holds FR and the box shows the name; FRANCIA is in the list because SetUp added it.
  ASSERT_EQ(form->DBLookupComboBox3->text(), QStringLiteral("FRANCIA"));
  d.key(QStringLiteral("DBLookupComboBox3"), Qt::Key_Delete);
  EXPECT_TRUE(form->modified);
  ASSERT_TRUE(d.click(QStringLiteral("spdIndietro")));
  // "Includi" is off here, so the missing VAT number and names raise no message.
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(company("RappresentanteFiscale_DatiAnagrafici_IdPaese").isNull());

  // A click on "Includi" is a change: "Indietro" checks, and stops.
  Driver again(form);
  ASSERT_TRUE(again.click(QStringLiteral("DBCheckBox2")));
  ASSERT_TRUE(again.click(QStringLiteral("spdIndietro")));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Partita Iva"));
  // The second click takes "Includi" off again; without it the check would go on keeping the form
  // open.
  ASSERT_TRUE(again.click(QStringLiteral("DBCheckBox2")));
  ASSERT_TRUE(again.click(QStringLiteral("spdIndietro")));
  EXPECT_FALSE(form->isVisible());

  // Nothing changed on the form: "Indietro" closes without posting what
  // the company form left pending.
  form_DB->Table12->fieldByName(QStringLiteral("RagSoc")).setAsString(QStringLiteral("In sospeso"));
  Driver unchanged(form);
  ASSERT_TRUE(unchanged.click(QStringLiteral("spdIndietro")));
  EXPECT_FALSE(form->isVisible());
  // The name is still only in the query. A form that posted without looking at its flag would have
  // stored it.
  EXPECT_TRUE(company("RagSoc").isNull());
}

// ---- the company form ----

TEST_F(CompanyDataTest, SalvaPostsTheRowAndTheEoriCodeIsTheOneColumnTheWritersRead) {
  Driver d(frmDitta);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit1"), QStringLiteral("Trasporti Rossi Srl")));
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit24"), QStringLiteral("IT01234567897")));
  ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox13"), QStringLiteral("non in liquidazione")));
  // Chosen by position, so the stored code is not known here and is only checked for not being
  // empty further down.
  ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox3"), 0));
  EXPECT_TRUE(company("RagSoc").isNull()) << "pending until Salva";
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(frmDitta->isVisible()) << "the window stays open";
  EXPECT_EQ(company("RagSoc").toString(), QStringLiteral("Trasporti Rossi Srl"));
  EXPECT_EQ(company("CodEori").toString(), QStringLiteral("IT01234567897"));
  // The list shows a description, the column keeps its code.
  EXPECT_EQ(company("Iscrizione_REA_StatoLiquidazione").toString(), QStringLiteral("LN"));
  EXPECT_FALSE(company("RegimeFiscale").toString().isEmpty());
  // One column for the firm's EORI code, the one the invoice writers read:
  // no second spelling beside it that no form would fill.
  EXPECT_GE(form_DB->Table12->fieldIndex(QStringLiteral("CodEori")), 0);
  EXPECT_EQ(form_DB->Table12->fieldIndex(QStringLiteral("CodOERI")), -1);

  // Typed and closed without Salva: pending in the shared query, shown again.
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit12"), QStringLiteral("www.rossi.it")));
  // Closing neither posts nor discards: the text stays in the query and the reopened window shows
  // it, while ditta still has null.
  frmDitta->close();
  Driver reopened(frmDitta);
  EXPECT_EQ(reopened.text(QStringLiteral("DBEdit12")), QStringLiteral("www.rossi.it"));
  EXPECT_TRUE(company("Internet").isNull());

  // A block form's save posts the whole row, with what the company form holds.
  modals.then([&](forms::Form& f) {
    EXPECT_EQ(f.objectName(), QStringLiteral("frmModificaTerzoIntermediario"));
    Driver block(&f);
    block.type(QStringLiteral("DBEdit5"), QStringLiteral("Studio Bianchi"));
    block.click(QStringLiteral("spdIndietro"));
  });
  clickLabel(frmDitta->Label46);
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmModificaTerzoIntermediario")});
  // The block form edits the same row of the same query, so its save takes the web address along.
  EXPECT_EQ(company("Internet").toString(), QStringLiteral("www.rossi.it"));
  EXPECT_EQ(company("TerzoIntermediarioOSoggettoEmittente_Denominazione").toString(), QStringLiteral("Studio Bianchi"));
  modals.then([&](forms::Form& f) { EXPECT_EQ(f.caption(), QStringLiteral("Rappresentante Fiscale")); });
  clickLabel(frmDitta->Label33);
  // The list of windows shown keeps growing, so the count covers both labels.
  EXPECT_EQ(modals.shown().size(), 2);
}

// The share capital goes into the e-invoice as an amount: a text that is
// none is refused at the save (of the form and of a block form), an
// Italian amount is stored.
TEST_F(CompanyDataTest, AShareCapitalThatIsNoAmountIsRefusedAtTheSave) {
  Driver d(frmDitta);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit1"), QStringLiteral("Trasporti Rossi Srl")));
  // The capital box is on another page, which has to be in front before it can be typed into.
  frmDitta->PageControl1->setCurrentIndex(4);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit33"), QStringLiteral("diecimila")));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Attenzione il capitale sociale «diecimila» non è un importo: scriverlo come 10.000,00"));
  // The refusal holds back the whole row, so the company name typed beside the wrong amount is not
  // stored either.
  EXPECT_TRUE(company("RagSoc").isNull());
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit33"));
  modals.then([&](forms::Form& f) {
    Driver block(&f);
    block.type(QStringLiteral("DBEdit5"), QStringLiteral("Studio Bianchi"));
    block.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(f.isVisible());
    // The refused save leaves the window open, so the handler closes it itself; otherwise the
    // click that opened it would not return.
    f.close();
  });
  clickLabel(frmDitta->Label46);
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Attenzione il capitale sociale"))) << prompts.lastText().toStdString();
  // The block form's save is refused for a value that is not among its own boxes, because it would
  // post the whole row.
  EXPECT_TRUE(company("RagSoc").isNull());
  d.focus(QStringLiteral("DBEdit33"));
  // Selects the refused text so that the typing replaces it instead of adding to it.
  d.key(QStringLiteral("DBEdit33"), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit33"), QStringLiteral("10.000,00")));
  prompts.clear();
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  // The amount is kept as the text that was typed, separators included, and not as a converted
  // number.
  EXPECT_EQ(company("Iscrizione_REA_CapitaleSociale").toString(), QStringLiteral("10.000,00"));
}

// The last digit of an Italian VAT number is a check digit. For 0123456789 the digits in odd
// places add up to 20, and those in even places, doubled and less 9 when above 9, to 23. The sum
// 43 needs 7 to reach 50, so 01234567897 is valid and 01234567890 is not.
TEST_F(CompanyDataTest, VatNumberIsCheckedOnLeavingAndKept) {
  Driver d(frmDitta);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit8"), QStringLiteral("01234567890")));
  d.focus(QStringLiteral("DBEdit10"));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"));
  // This warning carries the program's name as its caption, unlike the refusals of the block
  // forms.
  EXPECT_EQ(prompts.lastCaption(), QCoreApplication::applicationName());
  EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("01234567890"));
  // The focus has moved on: the warning does not hold the user in the box, and the number stays as
  // typed.
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit10"));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  EXPECT_EQ(company("PIva").toString(), QStringLiteral("01234567890")) << "saving is not prevented";

  prompts.clear();
  // Emptied and typed anew, so that the valid number is not added to the wrong one.
  clearBox(d, QStringLiteral("DBEdit8"));
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit8"), QStringLiteral("01234567897")));
  d.focus(QStringLiteral("DBEdit10"));
  clearBox(d, QStringLiteral("DBEdit8"));
  d.focus(QStringLiteral("DBEdit10"));
  EXPECT_TRUE(prompts.messages().empty()) << "a valid number and an empty box say nothing";
}

TEST_F(CompanyDataTest, TownOfTheSeatAndCancella) {
  Driver d(frmDitta);
  ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aab Paese")));
  // The postcode and the province come from the chosen town's row, nothing is typed into their
  // boxes.
  EXPECT_EQ(d.text(QStringLiteral("DBEdit4")), QStringLiteral("54321"));
  EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("TO"));
  // A town without province: the postcode follows it, the province stays.
  ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aaa Borgo Senza Provincia")));
  EXPECT_EQ(d.text(QStringLiteral("DBEdit4")), QStringLiteral("12345"));
  EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("TO"));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  EXPECT_EQ(company("Comune").toString(), QStringLiteral("Aaa Borgo Senza Provincia"));

  // "Cancella": empty texts, not null.
  frmDitta->PageControl1->setCurrentIndex(0);
  ASSERT_TRUE(d.click(QStringLiteral("Button4")));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  for (const char* field : {"Comune", "Cap", "Provincia"}) {
    SCOPED_TRACE(field);
    const QVariant v = company(QLatin1String(field));
    // An empty text and null both give an empty string, so isNull is what tells "Cancella" from
    // the Delete key tried below.
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.toString(), QString());
  }
  // Delete in the town box clears the town alone, to null.
  ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aab Paese")));
  d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Delete);
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  EXPECT_TRUE(company("Comune").isNull());
  // The postcode chosen with the town survives when the town alone is cleared.
  EXPECT_EQ(company("Cap").toString(), QStringLiteral("54321"));
}

// Enter goes from DBEdit1 to DBEdit22 and stops there, while Down and Up lead from DBEdit8 to
// DBEdit10 and back.
TEST_F(CompanyDataTest, EnterMovesOnExceptFromTheNameBoxes) {
  Driver d(frmDitta);
  d.focus(QStringLiteral("DBEdit1"));
  d.key(Qt::Key_Return);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit22"));
  d.key(Qt::Key_Return);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit22")) << "the surname box has no Enter navigation";
  d.focus(QStringLiteral("DBEdit8"));
  d.key(Qt::Key_Down);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit10"));
  d.key(Qt::Key_Up);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit8"));
}

// Salva and a block form both post the whole row, logo column included. The test does one save of
// each kind and then compares the image with the bytes put in.
TEST_F(CompanyDataTest, LogoIsLeftAsItIs) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(logo.save(&buffer, "BMP"));
  archive::Command set(archive_->connection());
  set.setCommandText(QStringLiteral("UPDATE ditta SET Logo = ?"));
  // The image goes in as a parameter, since its raw bytes cannot be written into the text of the
  // statement.
  set.addParameter(bmp);
  set.execute();
  // The update went past the shared query, which must be read again so that the row posted later
  // is the one with the logo.
  form_DB->Table12->requery();

  Driver d(frmDitta);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit1"), QStringLiteral("Con Logo Srl")));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  modals.then([&](forms::Form& f) {
    Driver block(&f);
    block.type(QStringLiteral("DBEdit5"), QStringLiteral("Rappresentante"));
    block.click(QStringLiteral("spdIndietro"));
  });
  clickLabel(frmDitta->Label33);
  EXPECT_EQ(company("RagSoc").toString(), QStringLiteral("Con Logo Srl"));
  EXPECT_EQ(company("RappresentanteFiscale_DatiAnagrafici_Denominazione").toString(), QStringLiteral("Rappresentante"));
  EXPECT_EQ(company("Logo").toByteArray(), bmp) << "every post of the row keeps the logo byte for byte";
}

TEST_F(CompanyDataTest, OnlinePasswordIsStoredEncryptedAndNeverShown) {
  const QString plain = QStringLiteral("Segreto-Online-42");
  Driver d(frmDitta);
  // The pointer is used again after the window is closed and reopened, which works because the
  // form object itself stays.
  auto* box = d.find<QLineEdit>(QStringLiteral("DBEdit15"));
  EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  ASSERT_TRUE(d.type(QStringLiteral("DBEdit15"), plain));
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));

  const QString stored = company("PasswordDbOnline").toString();
  EXPECT_TRUE(stored.startsWith(QStringLiteral("v1:")));
  // Encrypted and not hashed: the program must get the password itself back to log in to the
  // online database.
  EXPECT_EQ(core::DecryptSecret(stored), plain);
  const QByteArray onDisk = archiveBytes();
  // Finding the encrypted text shows that the search reaches the stored value; without this, not
  // finding the plain one would mean nothing.
  ASSERT_TRUE(onDisk.contains(stored.toLatin1())) << "the bytes read are the archive's";
  EXPECT_FALSE(onDisk.contains(plain.toUtf8()));
  // Looks for the password a second time as UTF-16, two bytes per unit: its 17 characters make 34
  // bytes. A copy kept in that form would escape the UTF-8 search above.
  EXPECT_FALSE(onDisk.contains(QByteArray(reinterpret_cast<const char*>(plain.utf16()), plain.size() * 2)));
  // After the save the programs' velmora.ini has a value under Sicurezza/Chiave, which lies
  // outside the archive file.
  EXPECT_FALSE(QSettings(programs.file(QStringLiteral("velmora.ini")), QSettings::IniFormat)
                   .value(QStringLiteral("Sicurezza/Chiave"))
                   .toString()
                   .isEmpty());

  // Shown again: an empty box that says a password is kept.
  frmDitta->close();
  Driver reopened(frmDitta);
  EXPECT_EQ(box->text(), QString());
  EXPECT_FALSE(box->placeholderText().isEmpty());
  // Salva with the box empty keeps the stored password as it is.
  ASSERT_TRUE(reopened.type(QStringLiteral("DBEdit1"), QStringLiteral("x")));
  ASSERT_TRUE(reopened.click(QStringLiteral("bitSalva")));
  // The very same text is expected, so the empty box must neither overwrite the password nor cause
  // it to be encrypted again.
  EXPECT_EQ(company("PasswordDbOnline").toString(), stored);
  // A new one typed replaces it, also when a block form posts the row.
  ASSERT_TRUE(reopened.type(QStringLiteral("DBEdit15"), QStringLiteral("Nuova")));
  modals.then([&](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  form_DB->Table12->fieldByName(QStringLiteral("RagSoc")).setAsString(QStringLiteral("y"));
  // The flag is set by hand, as in BlockChecksRunInTheirOrderOnlyWithIncludi: without it
  // "Indietro" would close the block form and post nothing.
  frmModificaRappresentanteFiscale->modified = true;
  clickLabel(frmDitta->Label33);
  // Compared after decrypting, because the test cannot know the encrypted text beforehand.
  EXPECT_EQ(core::DecryptSecret(company("PasswordDbOnline").toString()), QStringLiteral("Nuova"));
}

// The old value is written straight into the table, unencrypted. The box must not show it, and a
// Salva without any typing is enough to replace it with its encrypted form.
TEST_F(CompanyDataTest, PasswordWrittenInTheClearByAnOlderProgramIsEncryptedBySalva) {
  exec(QStringLiteral("UPDATE ditta SET PasswordDbOnline = 'vecchia-in-chiaro'"));
  form_DB->Table12->requery();
  Driver d(frmDitta);
  EXPECT_EQ(d.text(QStringLiteral("DBEdit15")), QString());
  ASSERT_TRUE(d.click(QStringLiteral("bitSalva")));
  const QString stored = company("PasswordDbOnline").toString();
  EXPECT_TRUE(core::IsEncryptedSecret(stored));
  // The old password must come back from the new text; encrypting the empty box instead would lose
  // it.
  EXPECT_EQ(core::DecryptSecret(stored), QStringLiteral("vecchia-in-chiaro"));
}

// Fills the row with sample data and takes a picture of the company form and of one block form.
// Only the taking of the pictures is checked, not what they show.
TEST_F(CompanyDataTest, Screenshot) {
  exec(QStringLiteral("UPDATE ditta SET RagSoc = 'Trasporti Rossi Srl', PIva = '01234567897', CodFisc = '01234567897', "
                      "Via = 'Via Roma', Numero = '12', Comune = 'Aab Paese', Cap = '54321', Provincia = 'TO', "
                      "NomeDbOnline = 'spedizioni', UtenteDbOnline = 'web', NomeHostOnline = 'db.example.it', "
                      "RegimeFiscale = 'RF01', PasswordDbOnline = '") +
       core::EncryptSecret(QStringLiteral("segreto")) + u'\'');
  form_DB->Table12->requery();
  Driver d(frmDitta);
  // A fixed size keeps the picture independent of the window's default size.
  frmDitta->resize(1100, 720);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("company/frmDitta"))));
  Driver block(frmModificaRappresentanteFiscale);
  EXPECT_TRUE(block.screenshot(forms::testkit::screenshotPath(QStringLiteral("company/frmModificaRappresentanteFiscale"))));
}

}  // namespace
}  // namespace shelltest
