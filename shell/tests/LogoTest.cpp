// The company logo of the options: the fitting of a scanned picture, the
// loading from BMP, JPEG and PNG files (always stored as a bitmap), the
// refusal of a damaged file, the export as JPEG or BMP by the name, the
// erasing, and the paint program on "LogoVelmora.bmp".

#include "masterdata/CompanyLogo.h"
#include "testsupport/HoldingReader.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "shell/tests/OptionsFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

using forms::testkit::Driver;

namespace shelltest {
namespace {

TEST(LogoFit, ScannedPicturesAreMadeExactly785WideOr380High) {
  struct Case {
    QSize picture, fitted;
  };
  const Case cases[] = {
      {{2480, 3508}, {268, 380}},  // A4 portrait at 300 dpi: 380 / (3508/2480) = 268.6
      {{3508, 2480}, {537, 380}},  // landscape: H/W 0.707 is above 380/785
      {{2000, 500}, {785, 196}},   // flatter than the box
      {{785, 380}, {785, 380}},    // the box itself
      {{1570, 760}, {785, 380}},   // the box's proportions, reduced exactly
      {{100, 100}, {380, 380}},    // enlarged
      {{157, 196}, {304, 380}},    // SANE's test picture at 50 dpi
      {{10, 2}, {785, 157}},
      {{0, 50}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::FitLogoSize(c.picture), c.fitted) << c.picture.width() << "x" << c.picture.height();
}

TEST(LogoFit, FileKindsByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"logo.bmp", "bmp"}, {"Logo.JPEG", "jpg"}, {"logo.Jpg", "jpg"}, {"a.b/logo.png", "png"},
      {"logo", ""},        {"logo.gif", ""},     {"logo.", ""},       {"/tmp/x.jpeg.txt", ""},
  };
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(shell::LogoFileKind(QString::fromLatin1(name)), QString::fromLatin1(kind)) << name;
}

class LogoTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    open();
    tab(shell::tabOpzioniLogo);
  }
  // A picture with a red left half and a blue right half.
  static QImage sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
  }
  QString file(const QString& name, const QImage& image, const char* format) {
    const QString path = files.file(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  QByteArray storedLogo() { return company(QStringLiteral("Logo")).toByteArray(); }
  // A 120x60 logo loaded on its page, then the charge 4,5 typed on "Generale".
  void loadLogoAndTypeCharge() {
    prompts.answerFile(file(QStringLiteral("logo.jpg"), sample(120, 60), "JPG"));
    ASSERT_TRUE(driver->click(QStringLiteral("Button6")));
    tab(shell::tabOpzioniGenerale);
    shell::frmOpzioni->DBEdit16->selectAll();
    driver->type(QStringLiteral("DBEdit16"), QStringLiteral("4,5"));
  }
  static QImage imageOf(const QByteArray& bytes, const char* format = nullptr) {
    return QImage::fromData(bytes, format);
  }
  testsupport::TempDir files;
};

TEST_F(LogoTest, LogoLoadedFromJpegPngAndBmpIsStoredAsABitmapAtItsOwnSize) {
  struct Case {
    const char* name;
    const char* format;
    QSize size;
  };
  const Case cases[] = {
      {"logo.jpg", "JPG", {120, 60}},
      {"Logo.JPEG", "JPG", {80, 200}},
      {"logo.png", "PNG", {300, 100}},
      {"logo.bmp", "BMP", {50, 40}},
  };
  for (const Case& c : cases) {
    prompts.answerFile(file(QString::fromLatin1(c.name), sample(c.size.width(), c.size.height()), c.format));
    ASSERT_TRUE(driver->click(QStringLiteral("Button6"))) << c.name;
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    driver->click(QStringLiteral("spdIndietro"));
    const QByteArray logo = storedLogo();
    ASSERT_TRUE(logo.startsWith("BM")) << c.name;
    const QImage image = imageOf(logo, "BMP");
    EXPECT_EQ(image.size(), c.size) << c.name;
    // Red on the left, blue on the right (JPEG within its losses).
    EXPECT_GT(qRed(image.pixel(2, c.size.height() / 2)), 200) << c.name;
    EXPECT_GT(qBlue(image.pixel(c.size.width() - 3, c.size.height() / 2)), 200) << c.name;
    shell::frmOpzioni->show();
    tab(shell::tabOpzioniLogo);
  }
  EXPECT_EQ(prompts.fileRequests().front().kind, forms::FileDialogKind::OpenPicture);
  EXPECT_TRUE(prompts.fileRequests().front().filter.startsWith(QStringLiteral("Immagini (*.png;*.jpg;*.jpeg;*.bmp;)|")));
}

// The options' save refused while another workstation holds the archive,
// then "Uscire senza salvare?" Yes: the question names the logo and the
// charge, both rows are given up, and neither the options nor the
// company's row changes, now or at a later save of the company's row.
TEST_F(LogoTest, OptionsLeftAfterARefusedSaveChangeNeitherRow) {
  const double charge = option(QStringLiteral("Spese_di_Incasso")).toDouble();
  ASSERT_NO_FATAL_FAILURE(loadLogoAndTypeCharge());
  {
    testsupport::HoldingReader reader(archive_->path());
    ASSERT_TRUE(reader.holding());
    prompts.answerYes();
    driver->click(QStringLiteral("spdIndietro"));
  }
  ASSERT_EQ(prompts.messages().size(), 2u) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Un'altra postazione sta scrivendo")))
      << prompts.messages()[0].text.toStdString();
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Logo"))) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Spese_di_Incasso"))) << prompts.lastText().toStdString();
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  for (archive::Query* row : {form_DB->TableOpzioni, form_DB->Table12}) EXPECT_EQ(row->state(), archive::DataSetState::Browse);
  // A later save of the company's row, nothing typed there.
  form_DB->Table12->edit();
  form_DB->Table12->post();
  form_DB->Table12->requery();
  EXPECT_TRUE(storedLogo().isEmpty());
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), charge);
  EXPECT_TRUE(form_DB->Table12->fieldByName(QStringLiteral("Logo")).isNull());
}

// The options' row stored and the company's row then refused by the
// archive (a trigger refusing it): the two rows are one save, so the
// options' row goes back with the company's. Left with "Uscire senza
// salvare?" Yes, neither row changed; answered No, the next "Indietro"
// once the archive takes the company's row again stores both, once.
TEST_F(LogoTest, OptionsWhoseCompanyRowIsRefusedStoreNeitherRow) {
  const double charge = option(QStringLiteral("Spese_di_Incasso")).toDouble();
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("no_company"),
                                  QStringLiteral("BEFORE UPDATE ON ditta WHEN EXISTS (SELECT 1 FROM Bank WHERE Banca = "
                                                 "'rifiuta la ditta')"));
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    prompts.clear();
    shell::frmOpzioni->show();
    tab(shell::tabOpzioniLogo);
    ASSERT_NO_FATAL_FAILURE(loadLogoAndTypeCharge());
    exec(QStringLiteral("INSERT INTO Bank (Banca) VALUES ('rifiuta la ditta')"));
    if (leave) prompts.answerYes();
    else prompts.answerNo();
    driver->click(QStringLiteral("spdIndietro"));
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("rifiutato dal test"))) << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
    EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), charge);
    EXPECT_TRUE(storedLogo().isEmpty());
    exec(QStringLiteral("DELETE FROM Bank WHERE Banca = 'rifiuta la ditta'"));
    if (leave) {
      EXPECT_FALSE(shell::frmOpzioni->isVisible());
      // A later save of each row elsewhere, nothing typed there.
      for (archive::Query* row : {form_DB->TableOpzioni, form_DB->Table12}) {
        EXPECT_EQ(row->state(), archive::DataSetState::Browse);
        row->edit();
        row->post();
      }
      EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), charge);
      EXPECT_TRUE(storedLogo().isEmpty());
      continue;
    }
    ASSERT_TRUE(shell::frmOpzioni->isVisible());
    driver->click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(shell::frmOpzioni->isVisible());
    EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 4.5);
    EXPECT_TRUE(storedLogo().startsWith("BM"));
  }
  EXPECT_EQ(count(QStringLiteral("opzioni")), 1);
  EXPECT_EQ(count(QStringLiteral("ditta")), 1);
}

// Another workstation stores a logo of its own while the options window is
// open: the save of both rows is refused and told, the company's row read
// again with this user's logo on top, and the next "Indietro" stores both
// rows with this user's logo and charge.
TEST_F(LogoTest, OptionsWhoseCompanyRowChangedElsewhereAreStoredByTheNextSave) {
  const double charge = option(QStringLiteral("Spese_di_Incasso")).toDouble();
  ASSERT_NO_FATAL_FAILURE(loadLogoAndTypeCharge());
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                 {QStringLiteral("UPDATE ditta SET Logo = 'altro'")}));
  prompts.answerNo();
  driver->click(QStringLiteral("spdIndietro"));
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("un'altra postazione"))) << prompts.messages()[0].text.toStdString();
  ASSERT_TRUE(shell::frmOpzioni->isVisible());
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), charge);
  EXPECT_EQ(storedLogo(), QByteArray("altro"));
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 4.5);
  EXPECT_TRUE(storedLogo().startsWith("BM"));
}

TEST_F(LogoTest, AFileOfAnotherKindOrDamagedLeavesTheLogoAsItWas) {
  prompts.answerFile(file(QStringLiteral("logo.png"), sample(40, 20), "PNG"));
  driver->click(QStringLiteral("Button6"));
  const QByteArray loaded = form_DB->Table12->fieldByName(QStringLiteral("Logo")).asBytes();
  ASSERT_TRUE(loaded.startsWith("BM"));

  // A name without extension: nothing visible, the company row in edit.
  form_DB->Table12->post();
  prompts.answerFile(file(QStringLiteral("logo"), sample(10, 10), "PNG"));
  driver->click(QStringLiteral("Button6"));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(form_DB->Table12->state(), archive::DataSetState::Edit);
  EXPECT_EQ(form_DB->Table12->fieldByName(QStringLiteral("Logo")).asBytes(), loaded);

  // A PNG that is not one: the error box, the logo kept.
  prompts.answerFile(files.write(QStringLiteral("rotto.png"), "questo non è un png"));
  driver->click(QStringLiteral("Button6"));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_TRUE(prompts.messages().back().frameworkError);
  EXPECT_EQ(form_DB->Table12->fieldByName(QStringLiteral("Logo")).asBytes(), loaded);
  // A JPEG file named .png is read as the PNG it is not.
  prompts.answerFile(file(QStringLiteral("finto.png"), sample(10, 10), "JPG"));
  driver->click(QStringLiteral("Button6"));
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(form_DB->Table12->fieldByName(QStringLiteral("Logo")).asBytes(), loaded);
}

TEST_F(LogoTest, ExportWritesAJpegOnlyForJpgNamesAndNothingWithoutALogo) {
  // No logo: no dialog.
  driver->click(QStringLiteral("Button8"));
  EXPECT_TRUE(prompts.fileRequests().empty());

  prompts.answerFile(file(QStringLiteral("logo.png"), sample(64, 32), "PNG"));
  driver->click(QStringLiteral("Button6"));
  const std::pair<const char*, const char*> cases[] = {
      {"esportato.jpg", "\xFF\xD8"}, {"ESPORTATO.JPG", "\xFF\xD8"}, {"esportato.jpeg", "BM"},
      {"esportato.bmp", "BM"},       {"esportato.png", "BM"},
  };
  for (const auto& [name, magic] : cases) {
    const QString path = files.file(QString::fromLatin1(name));
    prompts.answerFile(path);
    ASSERT_TRUE(driver->click(QStringLiteral("Button8")));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith(magic)) << name;
    EXPECT_EQ(QImage::fromData(bytes).size(), QSize(64, 32)) << name;
  }
  EXPECT_EQ(prompts.fileRequests().back().kind, forms::FileDialogKind::SavePicture);
  EXPECT_EQ(prompts.fileRequests().back().title, QStringLiteral("Salva Immagine con nome.."));

  // A folder without rights: the error box.
  prompts.answerFile(QStringLiteral("/proc/non-scrivibile/logo.bmp"));
  driver->click(QStringLiteral("Button8"));
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_TRUE(prompts.messages().back().frameworkError);
}

TEST_F(LogoTest, CancellaRemovesTheLogoOnlyWithIndietro) {
  prompts.answerFile(file(QStringLiteral("logo.png"), sample(20, 20), "PNG"));
  driver->click(QStringLiteral("Button6"));
  driver->click(QStringLiteral("spdIndietro"));
  ASSERT_FALSE(storedLogo().isEmpty());

  shell::frmOpzioni->show();
  tab(shell::tabOpzioniLogo);
  driver->click(QStringLiteral("Button9"));
  EXPECT_FALSE(shell::frmOpzioni->DBImage1->hasPicture());
  EXPECT_FALSE(storedLogo().isEmpty());  // not yet stored
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_TRUE(company(QStringLiteral("Logo")).isNull());
}

TEST_F(LogoTest, ModificaIlLogoOpensTheBitmapWithTheDesktopsProgram) {
  driver->click(QStringLiteral("Button3"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), QUrl::fromLocalFile(core::ProgramsFolder() + QStringLiteral("LogoVelmora.bmp")));
  EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace shelltest
