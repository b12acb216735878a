// The scanner client on SANE's own test backend, no hardware: a
// configuration folder whose "dll.conf" names only the backend "test" and
// whose "test.conf" sets its devices and picture. The pictures of its frame
// formats, the choice of device once per run, and a scan arriving as the
// company logo.

#include "masterdata/CompanyLogo.h"
#include "masterdata/Scanner.h"
#include "shell/tests/OptionsFixture.h"

#include <QListWidget>
#include <QSet>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// SANE's test backend at 50 dpi over its default 80 x 100 mm.
const QSize kTestPictureSize(157, 196);

// Points SANE at a configuration of its test backend (before SANE starts).
// SANE reads SANE_CONFIG_DIR once per process, so every test uses the same
// folder and only its "test.conf" changes.
class SaneTestBackend {
 public:
  explicit SaneTestBackend(const QString& testConf) {
    static const testsupport::TempDir dir;
    dir.write(QStringLiteral("dll.conf"), "test\n");
    dir.write(QStringLiteral("test.conf"), testConf.toUtf8());
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    shell::Scanner::Unload();
  }
  ~SaneTestBackend() { shell::Scanner::Unload(); }
  SaneTestBackend(const SaneTestBackend&) = delete;
  SaneTestBackend& operator=(const SaneTestBackend&) = delete;
};

QString testConf(int devices, const QString& mode, int depth, const QString& picture, bool threePass = false) {
  return QStringLiteral("number_of_devices %1\nmode %2\ndepth %3\nresolution 50\ntest-picture \"%4\"\nthree-pass %5\n")
      .arg(devices)
      .arg(mode)
      .arg(depth)
      .arg(picture, threePass ? QStringLiteral("true") : QStringLiteral("false"));
}

// The distinct colours of a picture, up to a limit.
int colours(const QImage& image, int limit = 16) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height() && seen.size() < limit; y += 3)
    for (int x = 0; x < image.width() && seen.size() < limit; x += 3) seen.insert(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST(Scanner, EveryFrameFormatOfTheTestDeviceGivesItsPicture) {
  struct Case {
    const char* mode;
    int depth;
    const char* picture;
    bool threePass;
    bool colour;  // more than the gray levels
  };
  const Case cases[] = {
      {"Color", 8, "Color pattern", false, true},  {"Color", 16, "Color pattern", false, true},
      {"Color", 8, "Color pattern", true, true},   {"Gray", 8, "Color pattern", false, false},
      {"Gray", 16, "Color pattern", false, false}, {"Gray", 1, "Grid", false, false},
  };
  for (const Case& c : cases) {
    SaneTestBackend sane(testConf(1, QString::fromLatin1(c.mode), c.depth, QString::fromLatin1(c.picture), c.threePass));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    EXPECT_EQ(shell::Scanner::Sources(), QStringList{QStringLiteral("test:0")});
    const QImage image = shell::Scanner::AcquireNative();
    ASSERT_FALSE(image.isNull()) << c.mode << c.depth << c.threePass;
    EXPECT_EQ(image.size(), kTestPictureSize) << c.mode << c.depth;
    EXPECT_GE(colours(image), 2) << c.mode << c.depth;  // a pattern, not one flat colour
    bool grayOnly = true;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) {
        const QRgb p = image.pixel(x, y);
        grayOnly = grayOnly && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
      }
    EXPECT_EQ(grayOnly, !c.colour) << c.mode << c.depth << c.threePass;
  }
}

TEST(Scanner, SolidPicturesKeepTheirColour) {
  {
    SaneTestBackend sane(testConf(1, QStringLiteral("Color"), 8, QStringLiteral("Solid white")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    const QImage white = shell::Scanner::AcquireNative();
    ASSERT_FALSE(white.isNull());
    EXPECT_EQ(white.pixel(10, 10), qRgb(255, 255, 255));
  }
  {
    // Line art: a set bit is black.
    SaneTestBackend sane(testConf(1, QStringLiteral("Gray"), 1, QStringLiteral("Solid black")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    const QImage black = shell::Scanner::AcquireNative();
    ASSERT_FALSE(black.isNull());
    EXPECT_EQ(black.pixel(10, 10), qRgb(0, 0, 0));
  }
}

class ScannerChoiceTest : public OptionsTest {};

TEST_F(ScannerChoiceTest, WithSeveralDevicesTheChoiceIsOfferedOncePerRun) {
  SaneTestBackend sane(testConf(2, QStringLiteral("Color"), 8, QStringLiteral("Color pattern")));
  ASSERT_TRUE(shell::Scanner::LoadSourceManager());
  EXPECT_EQ(shell::Scanner::Sources(), (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));

  // The first acquisition asks, the first device selected; cancelling
  // gives no image.
  modals.then([](forms::Form& f) {
    auto& choice = static_cast<shell::TfrmSceltaSorgente&>(f);
    EXPECT_EQ(choice.chosen(), QStringLiteral("test:0"));
    EXPECT_EQ(choice.lstSorgenti->count(), 2);
    Driver(&f).click(QStringLiteral("btnAnnulla"));
  });
  EXPECT_TRUE(shell::Scanner::AcquireNative().isNull());
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmSceltaSorgente")});

  // The next one does not ask again and scans the first device.
  EXPECT_FALSE(shell::Scanner::AcquireNative().isNull());
  EXPECT_EQ(modals.shown().size(), 1);

  // A new run: the device chosen is the one later scans use.
  shell::Scanner::Unload();
  ASSERT_TRUE(shell::Scanner::LoadSourceManager());
  modals.then([](forms::Form& f) {
    auto& choice = static_cast<shell::TfrmSceltaSorgente&>(f);
    choice.lstSorgenti->setCurrentRow(1);
    Driver(&f).click(QStringLiteral("btnSeleziona"));
  });
  EXPECT_FALSE(shell::Scanner::AcquireNative().isNull());
  EXPECT_EQ(shell::Scanner::DefaultSource(), QStringLiteral("test:1"));
  EXPECT_FALSE(shell::Scanner::AcquireNative().isNull());
  EXPECT_EQ(modals.shown().size(), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(ScannerChoiceTest, WithoutSaneRunningNothingHappens) {
  shell::Scanner::Unload();
  EXPECT_TRUE(shell::Scanner::AcquireNative().isNull());
  EXPECT_TRUE(shell::Scanner::Sources().isEmpty());
}

TEST_F(ScannerChoiceTest, AScanFromTheTestDeviceArrivesAsTheFittedLogo) {
  SaneTestBackend sane(testConf(1, QStringLiteral("Color"), 8, QStringLiteral("Color pattern")));
  open();
  tab(shell::tabOpzioniLogo);
  ASSERT_TRUE(driver->click(QStringLiteral("Button7")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  const QSize fitted = shell::FitLogoSize(kTestPictureSize);
  EXPECT_EQ(fitted, QSize(304, 380));
  EXPECT_EQ(shell::frmOpzioni->DBImage1->picture().size(), fitted);
  // Not stored before "Indietro".
  EXPECT_TRUE(company(QStringLiteral("Logo")).isNull());
  driver->click(QStringLiteral("spdIndietro"));
  const QByteArray logo = company(QStringLiteral("Logo")).toByteArray();
  ASSERT_TRUE(logo.startsWith("BM"));
  const QImage stored = QImage::fromData(logo, "BMP");
  EXPECT_EQ(stored.size(), fitted);
  EXPECT_GE(colours(stored), 3);
}

}  // namespace
}  // namespace shelltest
