// Workbooks read through the real office suite: the texts the cells show,
// the first sheet whatever is active, awkward paths, and every refusal
// leaving nothing behind.

#include "platform/workbook/SuiteRun.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/TestSupport.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// One workbook holding every kind of cell the partners' sheets show.
constexpr char16_t kCellsScript[] = uR"(
ws.title = 'Spedizioni'
ws['A1'] = 1234.5
ws['A1'].number_format = '#,##0.00'
ws['B1'] = datetime.date(2024, 3, 1)
ws['B1'].number_format = 'dd/mm/yyyy'
ws['C1'] = 45352
ws['D1'] = 123
ws['D1'].number_format = '00000'
ws['F1'] = 'Città di Forlì, "centro"\nsecondo piano'
ws['G1'] = True
ws['H1'] = False
ws['I1'] = '=A1*2'
ws['J1'] = '  spazi  '
ws['K1'] = 12.5
ws.merge_cells('A3:C3')
ws['A3'] = 'area unita'
other = wb.create_sheet('Altro')
other['A1'] = 'secondo foglio'
other['A40'] = 'riga lontana'
)";

struct CellCase {
  const char* what;
  int column, row;
  QString text;
};

class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = testsupport::WorkbookToolsMissing();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    options.workFolder = dir.file(u"lavoro"_s);
    QDir().mkpath(options.workFolder);
  }
  // The work folder holds nothing once a reading is over.
  void ExpectNothingLeft() const {
    EXPECT_TRUE(QDir(options.workFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  }
  QString refusal(const QString& path) const {
    try {
      workbook::Workbook book(path, options);
    } catch (const workbook::WorkbookError& e) {
      return e.message();
    }
    return {};
  }

  testsupport::TempDir dir;
  workbook::SuiteOptions options;
};

TEST_F(WorkbookTest, CellsReadAsAnItalianWorkstationShowsThem) {
  // A folder and a file name that a URL or a shell would mangle.
  const QString folder = dir.file(u"file partner #2 50% più"_s);
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(u"l'elenco di marzo.xlsx"_s);
  testsupport::WriteWorkbook(path, QString::fromUtf16(kCellsScript));
  const workbook::Workbook book(path, options);
  const CellCase cases[] = {
      {"a number in its display format", 0, 0, u"1.234,50"_s},
      {"a date in its display format", 1, 0, u"01/03/2024"_s},
      {"a date serial without a date format", 2, 0, u"45352"_s},
      {"a code by its format", 3, 0, u"00123"_s},
      {"an empty cell", 4, 0, u""_s},
      {"text with accents, comma, quotes and a line end", 5, 0, u"Città di Forlì, \"centro\"\nsecondo piano"_s},
      {"a boolean true", 6, 0, u"VERO"_s},
      {"a boolean false", 7, 0, u"FALSO"_s},
      {"a formula without a stored value", 8, 0, u"2469"_s},
      {"blanks are not trimmed", 9, 0, u"  spazi  "_s},
      {"a general decimal", 10, 0, u"12,5"_s},
      {"an empty row", 0, 1, u""_s},
      {"a merged area in its top-left cell", 0, 2, u"area unita"_s},
      {"the rest of the merged area", 1, 2, u""_s},
      {"past the sheet", 0, 39, u""_s},
  };
  for (const CellCase& c : cases) EXPECT_EQ(book.cellText(c.column, c.row), c.text) << c.what;
  EXPECT_EQ(book.sheet().rowCount(), 3) << "the second sheet is not read";
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, TheFirstSheetByPositionWhateverSheetIsActive) {
  const QString path = dir.file(u"attivo.xlsx"_s);
  // "Primo" is the first by position but was made second; "Secondo" is active.
  testsupport::WriteWorkbook(path, uR"(
ws.title = 'Secondo'
ws['A1'] = 'non letto'
first = wb.create_sheet('Primo')
first['A1'] = 'letto'
wb.move_sheet('Primo', offset=-1)
wb.active = 1
for s in wb.worksheets:
    s.sheet_view.tabSelected = (s.title == 'Secondo')
)"_s);
  EXPECT_EQ(workbook::Workbook(path, options).cellText(0, 0), u"letto"_s);
}

TEST_F(WorkbookTest, AnOlderWorkbookBesideTheNewOne) {
  const QString xlsx = dir.file(u"carico.xlsx"_s);
  testsupport::WriteWorkbook(xlsx, u"ws['A1'] = 'vecchio formato'\nws['B1'] = 7.25"_s);
  // The suite itself writes the .xls, in the same folder.
  // A suite starting on a machine busy with other tests now and then ends
  // without converting: the fixture tries again, each time in a new profile.
  QString said;
  for (int attempt = 0; attempt < 3 && !QFile::exists(dir.file(u"carico.xls"_s)); ++attempt) {
    workbook::SuiteRun convert(workbook::FindSuite(), options.workFolder);
    QProcess p;
    p.start(workbook::FindSuite(), {u"-env:UserInstallation="_s + workbook::FileUrl(convert.folder() + u"/profilo"_s),
                                    u"--headless"_s, u"--convert-to"_s, u"xls"_s, u"--outdir"_s, dir.path(), xlsx});
    ASSERT_TRUE(p.waitForFinished(60000));
    said += QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  }
  ASSERT_TRUE(QFile::exists(dir.file(u"carico.xls"_s))) << said.toStdString();
  const workbook::Workbook book(dir.file(u"carico.xls"_s), options);
  EXPECT_EQ(book.cellText(0, 0), u"vecchio formato"_s);
  EXPECT_EQ(book.cellText(1, 0), u"7,25"_s);
}

TEST_F(WorkbookTest, FilesThatAreNoReadableWorkbookAreRefused) {
  const QString garbage = dir.write(u"finto.xlsx"_s, "questo non è un foglio di calcolo\n");
  const QString csv = dir.write(u"righe.csv"_s, "a;b;c\n");
  const QString empty = dir.file(u"vuoto.xlsx"_s);
  testsupport::WriteWorkbook(empty, u"wb.create_sheet('Altro')['A1'] = 'solo qui'"_s);
  const std::pair<QString, QString> cases[] = {
      {garbage, u"non riesce ad aprire \"finto.xlsx\""_s},
      {csv, u"\"righe.csv\" non è una cartella di lavoro Excel"_s},
      {empty, u"Il primo foglio di \"vuoto.xlsx\" è vuoto"_s},
      {dir.file(u"manca.xlsx"_s), u"manca.xlsx\" non esiste"_s},
  };
  for (const auto& [path, message] : cases) {
    const QString refused = refusal(path);
    EXPECT_TRUE(refused.contains(message)) << path.toStdString() << ": " << refused.toStdString();
  }
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, WithoutTheSuiteOnThePathTheUserIsTold) {
  const QString path = dir.file(u"carico.xlsx"_s);
  testsupport::WriteWorkbook(path, u"ws['A1'] = 'x'"_s);
  const QByteArray previous = qgetenv("PATH");
  qputenv("PATH", dir.file(u"vuota"_s).toLocal8Bit());
  const QString refused = refusal(path);
  qputenv("PATH", previous);
  EXPECT_TRUE(refused.startsWith(u"Per leggere i file Excel serve LibreOffice Calc: "_s)) << refused.toStdString();
  ExpectNothingLeft();
}

// Whether a process has ended (gone, or a zombie nobody has reaped yet).
bool Ended(const QString& pidFile) {
  QFile f(pidFile);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray pid = f.readAll().trimmed();
  QFile stat(u"/proc/"_s + QString::fromLatin1(pid) + u"/stat"_s);
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray fields = stat.readAll();
  return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// Whether the process ends within five seconds: the kill of a process group
// is delivered, not awaited.
bool EndsSoon(const QString& pidFile) {
  for (int i = 0; i < 50; ++i) {
    if (Ended(pidFile)) return true;
    QThread::msleep(100);
  }
  return Ended(pidFile);
}

// A stand-in for the suite: a shell script of the test's own.
QString FakeSuite(const testsupport::TempDir& dir, const QByteArray& body) {
  const QString path = dir.write(u"finto-soffice"_s, "#!/bin/sh\n" + body);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

TEST_F(WorkbookTest, ASuiteThatHangsIsEndedWithEverythingItStarted) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  const QString pids = dir.file(u"figlio.pid"_s);
  options.program = FakeSuite(dir, "sleep 60 &\necho $! > '" + pids.toLocal8Bit() + "'\nwait\n");
  options.timeout = 2000ms;
  const QString refused = refusal(path);
  EXPECT_TRUE(refused.contains(u"non ha finito di leggere \"carico.xlsx\" entro 2 secondi"_s)) << refused.toStdString();
  EXPECT_TRUE(EndsSoon(pids)) << "the suite's own child still runs";
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, ASuiteThatFailsSaysSo) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  // The real suite ends with 0 when it cannot load, and with another status
  // when a busy machine makes it fail on the file: the missing sheet tells,
  // whatever the status.
  const std::pair<QByteArray, QString> cases[] = {
      {"exit 0\n", u"non riesce ad aprire \"carico.xlsx\""_s},
      {"exit 3\n", u"non riesce ad aprire \"carico.xlsx\""_s},
      {"kill -9 $$\n", u"non riesce ad aprire \"carico.xlsx\""_s},
      {"for a; do o=\"$p\"; p=\"$a\"; done\nprintf 'a,b\\n' > \"$o/carico.csv\"\nexit 3\n",
       u"si è interrotto leggendo \"carico.xlsx\""_s},
      {"for a; do o=\"$p\"; p=\"$a\"; done\nprintf 'a,\"b\\n' > \"$o/carico.csv\"\n",
       u"non ha completato la lettura di \"carico.xlsx\""_s},
  };
  for (const auto& [body, message] : cases) {
    options.program = FakeSuite(dir, body);
    const QString refused = refusal(path);
    EXPECT_TRUE(refused.contains(message)) << body.constData() << ": " << refused.toStdString();
  }
  ExpectNothingLeft();
}

// A suite that ends without the sheet and without a word of its own (as one
// starting on a busy machine now and then does) is run once more, in a fresh
// profile, within the same time; one that says it cannot load the file, or
// runs out of the time, is not. Each run of the stand-in counts itself and
// behaves by its number.
TEST_F(WorkbookTest, ASuiteEndingWithoutItsSheetOrAWordIsRunOnceMore) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  const QString runs = dir.file(u"avvii"_s);
  const QByteArray writeSheet = "for a; do o=\"$p\"; p=\"$a\"; done\nprintf 'letto\\n' > \"$o/carico.csv\"\n";
  const QByteArray countRun = "echo \"$1\" >> '" + runs.toLocal8Bit() + "'\n"
                              "n=$(wc -l < '" + runs.toLocal8Bit() + "')\n";
  struct Case {
    const char* what;
    QByteArray body;
    std::chrono::milliseconds timeout;
    int runs;
    QString read;  // the first cell, or a part of the refusal
  };
  const Case cases[] = {
      {"ended at once, then read", "[ \"$n\" -ge 2 ] || exit 0\n" + writeSheet, 60s, 2, u"letto"_s},
      {"killed, then read", "[ \"$n\" -ge 2 ] || kill -9 $$\n" + writeSheet, 60s, 2, u"letto"_s},
      {"read at the first run", writeSheet, 60s, 1, u"letto"_s},
      {"ended twice", "exit 0\n"_ba, 60s, 2, u"non riesce ad aprire \"carico.xlsx\""_s},
      {"its own word on the file", "echo 'Error: source file could not be loaded' >&2\n"_ba, 60s, 1,
       u"non riesce ad aprire \"carico.xlsx\""_s},
      {"the time spent by the first run", "[ \"$n\" -ge 2 ] || { sleep 1.5; exit 0; }\nsleep 1\n" + writeSheet, 2000ms,
       2,
       u"non ha finito di leggere \"carico.xlsx\" entro 2 secondi"_s},
  };
  for (const Case& c : cases) {
    QFile::remove(runs);
    options.program = FakeSuite(dir, countRun + c.body);
    options.timeout = c.timeout;
    QString read;
    try {
      read = workbook::Workbook(path, options).cellText(0, 0);
    } catch (const workbook::WorkbookError& e) {
      read = e.message();
    }
    EXPECT_TRUE(read.contains(c.read)) << c.what << ": " << read.toStdString();
    QFile started(runs);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << c.what;
    const QList<QByteArray> profiles = started.readAll().trimmed().split('\n');
    EXPECT_EQ(profiles.size(), c.runs) << c.what;
    if (profiles.size() == 2) {
      EXPECT_NE(profiles[0], profiles[1]) << c.what << ": the same profile";
    }
  }
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, EveryRowOfTheSheetIsRead) {
  const QString path = dir.file(u"mese.xlsx"_s);
  testsupport::WriteWorkbook(path, u"for r in range(5001): ws.append([f'SP{r:05d}', r])"_s);
  const workbook::Workbook book(path, options);
  EXPECT_EQ(book.sheet().rowCount(), 5001);
  EXPECT_EQ(book.cellText(0, 5000), u"SP05000"_s);
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, ACellFarOutIsRefusedAtOnce) {
  const QString path = dir.file(u"lontano.xlsx"_s);
  testsupport::WriteWorkbook(path, u"ws['A1'] = 'x'\nws['XFD1048576'] = 'y'"_s);
  const QString refused = refusal(path);
  EXPECT_TRUE(refused.contains(u"\"lontano.xlsx\" ha celle oltre la colonna 1024"_s)) << refused.toStdString();
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, AnEmptyOrProtectedFileSaysWhy) {
  const QString empty = dir.write(u"vuoto.xlsx"_s, "");
  // An Excel 2007 workbook saved with a password is a compound file that
  // holds the workbook encrypted under the stream "EncryptedPackage".
  QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  compound += QByteArray(504, '\0');
  for (const char* stream : {"EncryptionInfo", "EncryptedPackage"}) {
    for (const char c : QByteArrayView(stream)) compound.append(c).append('\0');
    compound.append(QByteArray(96, '\0'));
  }
  const QString locked = dir.write(u"protetto.xlsx"_s, compound);
  EXPECT_EQ(refusal(empty), u"Il file \"vuoto.xlsx\" è vuoto (0 byte): non contiene una cartella di lavoro."_s);
  EXPECT_EQ(refusal(locked),
            u"Il file \"protetto.xlsx\" è protetto da una password: salvarlo senza password e importarlo di nuovo."_s);
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, ACancelledReadingEndsTheSuite) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  const QString pids = dir.file(u"figlio.pid"_s);
  options.program = FakeSuite(dir, "sleep 60 &\necho $! > '" + pids.toLocal8Bit() + "'\nwait\n");
  int asked = 0;
  options.keepReading = [&] { return ++asked < 10 || !QFile::exists(pids); };
  EXPECT_EQ(refusal(path), QString::fromUtf16(workbook::kReadingCancelled));
  EXPECT_TRUE(EndsSoon(pids)) << "the suite's own child still runs";
  ExpectNothingLeft();
}

TEST_F(WorkbookTest, TheSuiteEndsWithTheProgramAndItsLeftoversWithTheNextReading) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  const QString pids = dir.file(u"figlio.pid"_s);
  options.program = FakeSuite(dir, "sleep 60 &\necho $! > '" + pids.toLocal8Bit() + "'\nwait\n");
  // A program killed while the suite reads.
  const pid_t program = ::fork();
  if (program == 0) {
    try {
      workbook::Workbook book(path, options);
    } catch (...) {
    }
    ::_exit(0);
  }
  for (int i = 0; i < 100 && !QFile::exists(pids); ++i) QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(pids));
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  EXPECT_TRUE(EndsSoon(pids)) << "the suite outlived the program";
  // Its folder is left; the next reading removes it.
  EXPECT_FALSE(QDir(options.workFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
  options.program = FakeSuite(dir, "exit 0\n");
  refusal(path);
  ExpectNothingLeft();
}

// Two programs reading at once in one work folder (two imports started
// together on one workstation): neither takes the other's run for a dead
// one, ends its suite or removes its folder or socket, and both read their
// own workbook, round after round.
TEST_F(WorkbookTest, TwoProgramsReadingAtOnceNeverSpoilEachOther) {
  const QString mine = dir.file(u"mio.xlsx"_s);
  const QString theirs = dir.file(u"altrui.xlsx"_s);
  testsupport::WriteWorkbook(mine, u"ws['A1'] = 'mio'"_s);
  testsupport::WriteWorkbook(theirs, u"ws['A1'] = 'altrui'"_s);
  for (int round = 0; round < 3; ++round) {
    const pid_t other = ::fork();
    if (other == 0) {
      int code = 2;
      try {
        code = workbook::Workbook(theirs, options).cellText(0, 0) == u"altrui"_s ? 0 : 1;
      } catch (...) {
      }
      ::_exit(code);
    }
    ASSERT_GT(other, 0);
    QString read;
    try {
      read = workbook::Workbook(mine, options).cellText(0, 0);
    } catch (const workbook::WorkbookError& e) {
      read = e.message();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(read.toStdString(), "mio") << "round " << round;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": the other program's reading";
  }
  ExpectNothingLeft();
}

// Another program's reading caught between making its folder and naming
// itself in it (the owner file there, still empty) is being set up, not
// dead: a reading started meanwhile leaves it alone.
TEST_F(WorkbookTest, AReadingBeingSetUpByAnotherProgramIsLeftAlone) {
  const QString path = dir.write(u"carico.xlsx"_s, "x");
  const QString other = QDir(options.workFolder).filePath(u"velmora-calc-AbC123"_s);
  ASSERT_TRUE(QDir().mkpath(other + u"/profilo"_s));
  dir.write(u"lavoro/velmora-calc-AbC123/proprietario"_s, {});
  options.program = FakeSuite(dir, "exit 0\n");
  refusal(path);
  EXPECT_TRUE(QFileInfo::exists(other + u"/profilo"_s));
}

TEST(SuiteVersion, ReadFromTheInstallation) {
  const QString suite = workbook::FindSuite();
  if (suite.isEmpty()) GTEST_SKIP() << "LibreOffice Calc (libreoffice-calc-nogui) is not installed";
  EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+$"_s).match(workbook::SuiteRun::InstalledVersion(suite)).hasMatch());
}

}  // namespace
