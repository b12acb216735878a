// The scanner client on the scanner tests' own SANE backend ("fakescan",
// built beside the tests), no hardware: a configuration folder whose
// "dll.conf" names only that backend and whose "fakescan.conf" sets its
// devices and picture. SANE's device loader finds the backend through
// LD_LIBRARY_PATH. The backend serves every byte on the caller's thread:
// SANE's own "test" backend cancels its reader thread when the last byte of
// a frame is read, and a cancel landing while that thread frees its buffer
// leaves the thread's memory lock taken and the scan hung for good. The
// pictures of the frame formats, a device sending more than its frame or
// stopping to answer, the choice of device once per run, and a scan
// arriving as the company logo.

#include "masterdata/CompanyLogo.h"
#include "masterdata/Scanner.h"
#include "shell/tests/OptionsFixture.h"

#include <QListWidget>
#include <QSet>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// The picture of the test backend (shell/tests/sanefake/FakeScanner.cpp).
const QSize kTestPictureSize(157, 196);

// Points SANE at a configuration of the test backend (before SANE starts).
// SANE reads SANE_CONFIG_DIR once per process, so every test uses the same
// folder and only its "fakescan.conf" changes.
class SaneTestBackend {
 public:
  explicit SaneTestBackend(const QString& conf) {
    static const testsupport::TempDir dir;
    dir.write(QStringLiteral("dll.conf"), "fakescan\n");
    dir.write(QStringLiteral("fakescan.conf"), conf.toUtf8());
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    qputenv("LD_LIBRARY_PATH", VELMORA_FAKE_SANE_DIR);
    shell::Scanner::Unload();
  }
  ~SaneTestBackend() { shell::Scanner::Unload(); }
  SaneTestBackend(const SaneTestBackend&) = delete;
  SaneTestBackend& operator=(const SaneTestBackend&) = delete;
};

QString testConf(int devices, const QString& mode, int depth, const QString& more = {}) {
  return QStringLiteral("devices %1\nmode %2\ndepth %3\n%4").arg(devices).arg(mode).arg(depth).arg(more);
}

// The colour of the test picture at (x, y) in a mode and depth.
QRgb expectedPixel(const QString& mode, int depth, int x, int y) {
  if (depth == 1) return (x / 8 + y / 8) % 2 == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  const auto band = [x, y](int c) { return (x + 3 * y + 80 * c) % 256; };
  if (mode == QLatin1String("gray")) return qRgb(band(0), band(0), band(0));
  return qRgb(band(0), band(1), band(2));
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
  };
  const Case cases[] = {{"color", 8}, {"color", 16}, {"three-pass", 8}, {"three-pass", 16},
                        {"gray", 8},  {"gray", 16},  {"gray", 1}};
  for (const Case& c : cases) {
    const QString mode = QString::fromLatin1(c.mode);
    SaneTestBackend sane(testConf(1, mode, c.depth));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    EXPECT_EQ(shell::Scanner::Sources(), QStringList{QStringLiteral("fakescan:0")});
    const QImage image = shell::Scanner::AcquireNative();
    ASSERT_FALSE(image.isNull()) << c.mode << c.depth;
    EXPECT_EQ(image.size(), kTestPictureSize) << c.mode << c.depth;
    EXPECT_GE(colours(image), 2) << c.mode << c.depth;  // a pattern, not one flat colour
    int wrong = 0;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) wrong += image.pixel(x, y) != expectedPixel(mode, c.depth, x, y);
    EXPECT_EQ(wrong, 0) << c.mode << c.depth;
  }
}

TEST(Scanner, SolidPicturesKeepTheirColour) {
  {
    SaneTestBackend sane(testConf(1, QStringLiteral("color"), 8, QStringLiteral("fill 255\n")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    const QImage white = shell::Scanner::AcquireNative();
    ASSERT_FALSE(white.isNull());
    EXPECT_EQ(white.pixel(10, 10), qRgb(255, 255, 255));
  }
  {
    // Line art: a set bit is black.
    SaneTestBackend sane(testConf(1, QStringLiteral("gray"), 1, QStringLiteral("fill 255\n")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    const QImage black = shell::Scanner::AcquireNative();
    ASSERT_FALSE(black.isNull());
    EXPECT_EQ(black.pixel(10, 10), qRgb(0, 0, 0));
  }
}

// A device sending more than the lines it announced gives no picture and is
// not read on past its frame, a little over or without end in sight.
TEST(Scanner, ADeviceSendingMoreThanItsFrameGivesNoPicture) {
  for (const char* mode : {"gray", "three-pass"})
    for (const long extra : {1L, 64L * 1024 * 1024}) {
      SaneTestBackend sane(testConf(1, QString::fromLatin1(mode), 8, QStringLiteral("extra %1\n").arg(extra)));
      ASSERT_TRUE(shell::Scanner::LoadSourceManager());
      EXPECT_TRUE(shell::Scanner::AcquireNative().isNull()) << mode << extra;
    }
  // The same device sending its frame alone gives its picture.
  SaneTestBackend sane(testConf(1, QStringLiteral("gray"), 8));
  ASSERT_TRUE(shell::Scanner::LoadSourceManager());
  EXPECT_FALSE(shell::Scanner::AcquireNative().isNull());
}

class ScannerChoiceTest : public OptionsTest {};

TEST_F(ScannerChoiceTest, WithSeveralDevicesTheChoiceIsOfferedOncePerRun) {
  SaneTestBackend sane(testConf(2, QStringLiteral("color"), 8));
  ASSERT_TRUE(shell::Scanner::LoadSourceManager());
  EXPECT_EQ(shell::Scanner::Sources(), (QStringList{QStringLiteral("fakescan:0"), QStringLiteral("fakescan:1")}));

  // The first acquisition asks, the first device selected; cancelling
  // gives no image.
  modals.then([](forms::Form& f) {
    auto& choice = static_cast<shell::TfrmSceltaSorgente&>(f);
    EXPECT_EQ(choice.chosen(), QStringLiteral("fakescan:0"));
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
  EXPECT_EQ(shell::Scanner::DefaultSource(), QStringLiteral("fakescan:1"));
  EXPECT_FALSE(shell::Scanner::AcquireNative().isNull());
  EXPECT_EQ(modals.shown().size(), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(ScannerChoiceTest, WithoutSaneRunningNothingHappens) {
  shell::Scanner::Unload();
  EXPECT_TRUE(shell::Scanner::AcquireNative().isNull());
  EXPECT_TRUE(shell::Scanner::Sources().isEmpty());
}

// A device read without blocking that stops answering ends the scan after
// the bound on silence, told to the user; one that answers gives its picture.
TEST_F(ScannerChoiceTest, ADeviceThatStopsAnsweringEndsTheScanAfterTheBound) {
  shell::Scanner::SetSilenceLimit(std::chrono::milliseconds(2000));
  {
    SaneTestBackend sane(testConf(1, QStringLiteral("gray"), 8, QStringLiteral("silent true\n")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    EXPECT_TRUE(shell::Scanner::AcquireNative().isNull());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Lo scanner non risponde da 2 secondi: acquisizione annullata."));
  }
  {
    SaneTestBackend sane(testConf(1, QStringLiteral("color"), 8, QStringLiteral("non-blocking true\n")));
    ASSERT_TRUE(shell::Scanner::LoadSourceManager());
    const QImage image = shell::Scanner::AcquireNative();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(20, 30), expectedPixel(QStringLiteral("color"), 8, 20, 30));
    EXPECT_EQ(prompts.messages().size(), 1u);
  }
  shell::Scanner::SetSilenceLimit(shell::Scanner::kSilenceLimit);
}

TEST_F(ScannerChoiceTest, AScanFromTheTestDeviceArrivesAsTheFittedLogo) {
  SaneTestBackend sane(testConf(1, QStringLiteral("color"), 8));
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
