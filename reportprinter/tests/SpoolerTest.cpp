// Prints from the preview on a private spooler: each job reaches the queue
// chosen, with the copies and orientation of the printer set-up and the
// report's title; a queue that refuses jobs and a machine without a spooler
// are told in Italian, and the preview stays open to try again.

#include "platform/forms/testkit/TestKit.h"
#include "platform/reports/Spooler.h"
#include "reportprinter/TForm1.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace reportprinter;

namespace {

struct SetupCase {
  const char* name;
  int copies;
  bool landscape;
};

class SetupChoices : public ::testing::TestWithParam<SetupCase> {};

}  // namespace

// The set-up's queue, copies and orientation reach the print dialog and the
// spooler; landscape turns the job to the landscape twin.
TEST_P(SetupChoices, ReachTheQueueAsChosen) {
  const SetupCase c = GetParam();
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}, {QStringLiteral("Magazzino")}});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  stampatest::StampaFolder f;
  f.addListRows();
  f.postJob(stampatest::listJob(true));
  forms::testkit::ScriptedPrompter prompter;
  forms::PrinterChoice choice;
  choice.accepted = true;
  choice.printerName = QStringLiteral("Magazzino");
  choice.copies = c.copies;
  choice.landscape = c.landscape;
  prompter.answerPrinter(choice);
  prompter.acceptPrint();

  TForm1 form;
  ASSERT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  ASSERT_TRUE(form.staysOpen());
  EXPECT_EQ(form.outcome().report->path().endsWith(QStringLiteral("ElencoLan.rpt")), c.landscape);
  forms::testkit::Driver driver(&form);
  ASSERT_TRUE(driver.click(QStringLiteral("btnStampa")));

  ASSERT_EQ(prompter.printsOffered().size(), 1u);
  EXPECT_EQ(prompter.printsOffered()[0].printerName, QStringLiteral("Magazzino"));
  EXPECT_EQ(prompter.printsOffered()[0].copies, c.copies);
  EXPECT_EQ(prompter.printsOffered()[0].landscape, std::optional<bool>(c.landscape));
  EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  ASSERT_TRUE(spooler.waitForJobs(1));
  const auto jobs = spooler.jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, QStringLiteral("Magazzino"));
  EXPECT_EQ(jobs[0].copies, c.copies);
  EXPECT_EQ(jobs[0].title, QStringLiteral("Elenco movimenti al 30/06/2024 da Bianchi"));
  EXPECT_TRUE(jobs[0].data.startsWith("%PDF")) << jobs[0].data.left(20).toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrintOnASpooler, SetupChoices,
                         ::testing::Values(SetupCase{"TwoCopiesPortrait", 2, false},
                                           SetupCase{"ThreeCopiesLandscape", 3, true},
                                           SetupCase{"OneCopyLandscape", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list job in the preview, whose "Stampa" is pressed with the print
// dialog accepted as offered.
struct PreviewPrint {
  PreviewPrint() {
    folder.addListRows();
    folder.postJob(stampatest::listJob(false));
  }
  void pressStampa() {
    prompter.acceptPrint();
    if (!form.staysOpen()) {
      ASSERT_EQ(form.FormLoad(folder.folder(), core::ReadComputerName()), kExitDone)
          << form.outcome().error.toStdString();
    }
    ASSERT_TRUE(forms::testkit::Driver(&form).click(QStringLiteral("btnStampa")));
  }
  stampatest::StampaFolder folder;
  forms::testkit::ScriptedPrompter prompter;
  TForm1 form;
};

// A queue set to refuse jobs: the user reads why, nothing is printed or
// held, and the preview stays with its pages.
TEST(PrintOnASpooler, AQueueThatRefusesJobsIsTold) {
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), false, true}});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  PreviewPrint p;
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_TRUE(p.prompter.lastText().contains(QStringLiteral("La stampante Ufficio non accetta stampe")))
      << p.prompter.lastText().toStdString();
  EXPECT_EQ(spooler.pendingJobs(), 0);
  EXPECT_TRUE(spooler.jobs().empty());
  EXPECT_TRUE(p.form.staysOpen());
  EXPECT_GT(p.form.CRViewer1->pageCount(), 0);

  // The preview's "Stampa" asks again, for another try.
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  EXPECT_EQ(p.prompter.printsOffered().size(), 2u);
}

// A queue that takes jobs, but a spooler that refuses this one once it is
// handed over (here: larger than the spooler takes): told with the
// spooler's reason.
TEST(PrintOnASpooler, AJobTheSpoolerRefusesIsTold) {
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}}, 4096);
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  PreviewPrint p;
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_TRUE(p.prompter.lastText().startsWith(QStringLiteral("La stampante Ufficio ha rifiutato la stampa: ")))
      << p.prompter.lastText().toStdString();
  EXPECT_TRUE(spooler.jobs().empty());
  EXPECT_TRUE(p.form.staysOpen());
}

// The connection cut once the job is made, before its document arrives:
// the user reads that the print was not sent and why, not the system's
// "Success"; nothing is printed or left waiting, and the preview stays.
TEST(PrintOnASpooler, AJobCutOffOnItsWayIsToldAsNotSent) {
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  if (const QString why = spooler.cutEachDocument(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  PreviewPrint p;
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_EQ(p.prompter.lastText().toStdString(),
            "La stampa non è stata inviata alla stampante Ufficio: il collegamento con il server di stampa si è "
            "interrotto prima che la ricevesse, ed è stata annullata.");
  EXPECT_EQ(spooler.pendingJobs(), 0);
  EXPECT_TRUE(spooler.jobs().empty());
  EXPECT_TRUE(p.form.staysOpen());
}

// No spooler at all: the print dialog offers a file with no name; accepted
// as offered, the print is refused with a message and Stampa goes on.
TEST(PrintWithoutSpooler, IsRefusedWithAMessageAndThePreviewStays) {
  printtest::NoSpooler none;
  PreviewPrint p;
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_TRUE(p.prompter.lastText().startsWith(QStringLiteral("Impossibile avviare la stampa")))
      << p.prompter.lastText().toStdString();
  EXPECT_EQ(p.prompter.lastCaption(), QStringLiteral("Stampa"));
  EXPECT_TRUE(p.form.staysOpen());
  EXPECT_GT(p.form.CRViewer1->pageCount(), 0);
}

// A print server that takes the connection and never answers, one whose
// answer never ends, and one that sends its answer a byte every 0.1 s:
// reading a printer's driver ends within the bounds of the wait and of the
// size, with none of its options and the reason to tell; the printer is
// told as out of reach, not as gone, within the wait's bound too.
TEST(PrintServerBounds, AServerThatStallsGivesNoDriverAndSaysWhy) {
  const std::tuple<const char*, printtest::StallingServer::Kind, const char*> cases[] = {
      {"silent", printtest::StallingServer::Kind::Silent, "nessuna risposta entro 5 secondi"},
      {"endless", printtest::StallingServer::Kind::Endless, "una risposta oltre 4 MB"},
      {"a byte every 0.1 s", printtest::StallingServer::Kind::Trickle, "nessuna risposta entro 5 secondi"}};
  for (const auto& [name, kind, why] : cases) {
    SCOPED_TRACE(name);
    printtest::StallingServer server(kind);
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    QElapsedTimer clock;
    clock.start();
    const reports::DriverDescription driver = reports::driverOf(QStringLiteral("Ufficio"));
    EXPECT_EQ(driver.unread.toStdString(), why);
    EXPECT_FALSE(driver.known());
    // One exchange's bound, with room for a busy machine.
    EXPECT_LT(clock.elapsed(), 2 * reports::kServerSeconds * 1000);
    clock.restart();
    EXPECT_EQ(reports::checkPrinter(QStringLiteral("Ufficio")).presence, reports::PrinterPresence::ServerSilent);
    EXPECT_LT(clock.elapsed(), 2 * reports::kServerSeconds * 1000);
  }
}

namespace {

// An environment variable set to a value while the object lives.
class EnvironmentSet {
 public:
  EnvironmentSet(const char* name, const QString& value)
      : name_(name), previous_(qgetenv(name)), hadPrevious_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~EnvironmentSet() {
    if (hadPrevious_) qputenv(name_, previous_);
    else qunsetenv(name_);
  }
  EnvironmentSet(const EnvironmentSet&) = delete;
  EnvironmentSet& operator=(const EnvironmentSet&) = delete;

 private:
  const char* name_;
  QByteArray previous_;
  bool hadPrevious_;
};

}  // namespace

// The checks just before a print, on a print server that never answers, on
// one whose answer never ends and on one that sends it a byte every 0.1 s:
// whether the queue takes jobs ends within the bound of the wait and says
// why; the user's saved defaults for the
// printer (the machine's and his own lpoptions, kept on this machine) are
// read without the server, by the lines of the printer itself, instances
// left out, his own over the machine's, and only the choices its driver
// offers.
TEST(PrintServerBounds, TheChecksBeforeAPrintEndWithinTheBoundAndSayWhy) {
  testsupport::TempDir machine, home;
  const EnvironmentSet serverRoot("CUPS_SERVERROOT", machine.path());
  const EnvironmentSet homeFolder("HOME", home.path());
  machine.write(QStringLiteral("lpoptions"), "Dest Ufficio Duplex=DuplexTumble InputSlot=Tray3\n");
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
  home.write(QStringLiteral(".cups/lpoptions"),
             "# saved by lpoptions\n"
             "Dest Magazzino InputSlot=Tray3\n"
             "Dest Ufficio/Bozza InputSlot=Tray1 colormode=gray\n"
             "default ufficio InputSlot=Manual stapleoption=dualleft Rilegatura=Spirale\n"
             "Dest Ufficio InputSlot=Tray2\n");
  QFile file(printtest::driverFile(QStringLiteral("Ufficio")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const reports::DriverDescription driver = reports::parseDriver(file.readAll());
  ASSERT_TRUE(driver.known());
  const std::tuple<const char*, printtest::StallingServer::Kind, const char*> cases[] = {
      {"silent", printtest::StallingServer::Kind::Silent, "nessuna risposta entro 5 secondi"},
      {"endless", printtest::StallingServer::Kind::Endless, "una risposta oltre 1 MB"},
      {"a byte every 0.1 s", printtest::StallingServer::Kind::Trickle, "nessuna risposta entro 5 secondi"}};
  for (const auto& [name, kind, why] : cases) {
    SCOPED_TRACE(name);
    printtest::StallingServer server(kind);
    if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(reports::spoolerRefusal(QStringLiteral("Ufficio")).toStdString(),
              "La stampante Ufficio non è raggiungibile: il server di stampa non risponde (" + std::string(why) + ").");
    // One exchange's bound, with room for a busy machine; unbounded it waited
    // over a minute.
    EXPECT_LT(clock.elapsed(), 2 * reports::kServerSeconds * 1000);
    clock.restart();
    QStringList saved = reports::savedOptions(QStringLiteral("Ufficio"), driver);
    saved.sort();
    EXPECT_EQ(saved.join(u' ').toStdString(), "Duplex=DuplexTumble InputSlot=Manual stapleoption=dualleft");
    // Read on this machine: never the wait of an exchange with the server.
    EXPECT_LT(clock.elapsed(), reports::kServerSeconds * 1000);
  }
}
