// Prints from the preview on a private spooler: each job reaches the queue
// chosen, with the copies and orientation of the printer set-up and the
// report's title; a queue that refuses jobs and a machine without a spooler
// are told in Italian, and the preview stays open to try again.

#include "platform/forms/testkit/TestKit.h"
#include "platform/reports/SavedDefaults.h"
#include "platform/reports/Spooler.h"
#include "reportprinter/TForm1.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QVariantMap>
#include <sys/stat.h>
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

// The list job in the preview, on the printer the set-up chooses or, with
// none, on the default printer; its "Stampa" pressed with the print dialog
// accepted as offered.
struct PreviewPrint {
  // colour: as the set-up answers it (-1 left to the printer).
  explicit PreviewPrint(const QString& setupPrinter = {}, int colour = -1) {
    folder.addListRows();
    folder.postJob(stampatest::listJob(!setupPrinter.isEmpty()));
    if (setupPrinter.isEmpty()) return;
    forms::PrinterChoice choice;
    choice.accepted = true;
    choice.printerName = setupPrinter;
    choice.colour = colour;
    prompter.answerPrinter(choice);
  }
  void open() {
    ASSERT_EQ(form.FormLoad(folder.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  }
  std::vector<std::string> told() const {
    std::vector<std::string> out;
    for (const forms::MessageRequest& m : prompter.messages()) out.push_back(m.text.toStdString());
    return out;
  }
  void pressStampa() {
    prompter.acceptPrint();
    if (!form.staysOpen()) {
      ASSERT_NO_FATAL_FAILURE(open());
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
// handed over (here: its policy forbids every job): told with the
// spooler's reason.
TEST(PrintOnASpooler, AJobTheSpoolerRefusesIsTold) {
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}}, true);
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  PreviewPrint p;
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_TRUE(p.prompter.lastText().startsWith(QStringLiteral("La stampante Ufficio ha rifiutato la stampa: ")))
      << p.prompter.lastText().toStdString();
  EXPECT_TRUE(spooler.jobs().empty());
  EXPECT_TRUE(p.form.staysOpen());
}

// The connection cut once the spooler has made the job: before its document
// arrives, or before the answer that the job is made comes back. The user
// reads that the print was not sent and that it was cancelled; nothing is
// printed or left waiting to print later, and the preview stays. The
// system's words for the lost link, between the two, are those of the
// moment the cut meets the library: "Broken pipe" while it writes, none
// ("Success") while it waits for the answer.
TEST(PrintOnASpooler, AJobCutOffOnItsWayIsToldAsNotSent) {
  for (const auto where : {printtest::PrivateSpooler::Cut::TheDocument, printtest::PrivateSpooler::Cut::TheAnswerJobMade}) {
    SCOPED_TRACE(where == printtest::PrivateSpooler::Cut::TheDocument ? "the document" : "the answer that the job is made");
    printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}});
    if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
    if (const QString why = spooler.cutEachJob(where); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    PreviewPrint p;
    ASSERT_NO_FATAL_FAILURE(p.pressStampa());
    ASSERT_EQ(p.prompter.messages().size(), 1u) << p.prompter.lastText().toStdString();
    const QString told = p.prompter.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("La stampa non è stata inviata alla stampante Ufficio: il collegamento con "
                                               "il server di stampa si è interrotto prima che la ricevesse")) &&
                told.endsWith(QStringLiteral(", ed è stata annullata.")))
        << told.toStdString();
    EXPECT_EQ(spooler.pendingJobs(), 0);
    EXPECT_TRUE(spooler.jobs().empty());
    EXPECT_TRUE(p.form.staysOpen());
  }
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
// told as out of reach, not as gone, and the default printer asked for,
// within the wait's bound too.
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
    // Nor does asking it for its default printer wait longer.
    clock.restart();
    reports::defaultPrinter();
    EXPECT_LT(clock.elapsed(), 2 * reports::kServerSeconds * 1000);
  }
}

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
  const testsupport::EnvironmentSet serverRoot("CUPS_SERVERROOT", machine.path());
  const testsupport::EnvironmentSet homeFolder("HOME", home.path());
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

namespace {

// The options of a job as the spooler handed them on.
QStringList optionsOf(const printtest::CapturedJob& job) { return job.options.split(u' ', Qt::SkipEmptyParts); }

}  // namespace

// What the user saved with lpoptions (the machine's "Dest Laser
// InputSlot=Lower"; the user's instance "Laser/bianco" with ColorModel=Gray
// and its line "Default Laser/bianco" apart, and grey and two pages a
// sheet, the spooler's own options, for the colour printer), printed as
// Stampa prints, in a process of its own whose spooler's library reads
// those files from its start: the default instance without set-up, the
// instance, its queue and the colour printer chosen in the set-up. Each job
// goes to its queue with the options saved for what was chosen, an instance
// with its queue's and its own (the saved grey reaching the driver as the
// spooler turns it into the driver's own), and nothing is told.
TEST(SavedDefaults, AnInstanceAndTheSpoolersOwnOptionsPrintAsSaved) {
  struct Case {
    const char* name;
    const char* setup;  // none: without set-up
    const char* queue;
    QStringList sent, notSent;
  };
  const Case cases[] = {
      {"the default instance, without set-up",
       "",
       "Laser",
       {QStringLiteral("ColorModel=Gray"), QStringLiteral("InputSlot=Lower")},
       {}},
      {"the instance chosen", "Laser/bianco", "Laser", {QStringLiteral("ColorModel=Gray"), QStringLiteral("InputSlot=Lower")}, {}},
      {"its queue chosen", "Laser", "Laser", {QStringLiteral("InputSlot=Lower")}, {QStringLiteral("ColorModel=Gray")}},
      {"the colour printer chosen",
       "Colore",
       "Colore",
       {QStringLiteral("print-color-mode=monochrome"), QStringLiteral("number-up=2"), QStringLiteral("ColorModel=Gray")},
       {}},
  };
  if (testsupport::InOwnProcess()) {
    reports::guardSavedDefaults();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      PreviewPrint p(QString::fromUtf8(c.setup));
      ASSERT_NO_FATAL_FAILURE(p.pressStampa());
      EXPECT_EQ(p.told(), std::vector<std::string>{});
    }
    return;
  }
  printtest::QueueSetup laser{QStringLiteral("Laser")}, colour{QStringLiteral("Colore")};
  laser.ownPaper = colour.ownPaper = QStringLiteral("A4");
  colour.isDefault = true;
  printtest::PrivateSpooler spooler({laser, colour});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  const printtest::SavedDefaultsFolders saved;
  testsupport::TempDir written;
  QFile::copy(written.write(QStringLiteral("macchina"), "Dest Laser InputSlot=Lower\n"), saved.machineFile());
  QFile::copy(written.write(QStringLiteral("utente"), "Dest Colore print-color-mode=monochrome number-up=2\n"
                                                        "Dest Laser/bianco ColorModel=Gray\n"
                                                        "Default Laser/bianco\n"),
              saved.userFile());
  const testsupport::OwnProcess run = testsupport::RunInOwnProcess(saved.environment(), 120000);
  ASSERT_TRUE(run.ended) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  ASSERT_TRUE(spooler.waitForJobs(static_cast<int>(std::size(cases))));
  const std::vector<printtest::CapturedJob> jobs = spooler.jobs();
  ASSERT_EQ(jobs.size(), std::size(cases));
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(jobs[i].queue.toStdString(), cases[i].queue);
    for (const QString& option : cases[i].sent)
      EXPECT_TRUE(optionsOf(jobs[i]).contains(option)) << option.toStdString() << " not in " << jobs[i].options.toStdString();
    for (const QString& option : cases[i].notSent)
      EXPECT_FALSE(optionsOf(jobs[i]).contains(option)) << option.toStdString() << " in " << jobs[i].options.toStdString();
  }
}

// The suite's own reader of the saved defaults keeps to its bounds, of
// lines and of bytes: the user's file past either is left out whole and
// told, though the printer's line is in it, and the machine's is read all
// the same; a file at the bounds is read.
TEST(SavedDefaults, TheReaderKeepsToItsBounds) {
  const QByteArray line = "Dest Ufficio InputSlot=Manual\n";
  const QByteArray comments = QByteArray("# salvato\n").repeated(reports::kMaxSavedDefaultsLines - 1);
  struct Case {
    const char* name;
    QByteArray text;
    const char* saved;
    const char* why;  // "" when read
  };
  const Case cases[] = {
      {"lines up to the bound", comments + line, "Duplex=DuplexTumble InputSlot=Manual", ""},
      {"a line past it", "# salvato\n" + comments + line, "Duplex=DuplexTumble", "ha più di 10.000 righe"},
      {"bytes past their bound", "# " + QByteArray(reports::kMaxSavedDefaultsBytes, 'x') + "\n" + line,
       "Duplex=DuplexTumble", "è più grande di 1 MB"},
  };
  QFile file(printtest::driverFile(QStringLiteral("Ufficio")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const reports::DriverDescription driver = reports::parseDriver(file.readAll());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const printtest::SavedDefaultsFolders saved;
    const testsupport::EnvironmentSet serverRoot("CUPS_SERVERROOT", saved.environment().value(QStringLiteral("CUPS_SERVERROOT")));
    const testsupport::EnvironmentSet homeFolder("HOME", saved.environment().value(QStringLiteral("HOME")));
    for (const auto& [path, text] : {std::pair{saved.machineFile(), QByteArray("Dest Ufficio Duplex=DuplexTumble\n")},
                                     std::pair{saved.userFile(), c.text}}) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    QStringList options = reports::savedOptions(QStringLiteral("Ufficio"), driver);
    options.sort();
    EXPECT_EQ(options.join(u' ').toStdString(), c.saved);
    const std::vector<std::string> told =
        *c.why ? std::vector<std::string>{"Il file delle impostazioni di stampa salvate " + saved.userFile().toStdString() +
                                          " è lasciato fuori: " + c.why + ". La stampa esce senza le scelte salvate in esso."}
               : std::vector<std::string>{};
    std::vector<std::string> leftOut;
    for (const QString& text : reports::refreshSavedDefaults()) leftOut.push_back(text.toStdString());
    EXPECT_EQ(leftOut, told);
  }
}

namespace {

// A saved defaults file that would hold whatever reads it: a link to
// /dev/zero, a named pipe no one writes, a file of 60 MB.
enum class Hostile { LinkToZero, NamedPipe, SixtyMegabytes };

bool makeHostile(const QString& path, Hostile kind) {
  switch (kind) {
    case Hostile::LinkToZero:
      return QFile::link(QStringLiteral("/dev/zero"), path);
    case Hostile::NamedPipe:
      return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Hostile::SixtyMegabytes: {
      // Lines of printers of their own, each a name the spooler's library
      // keeps in order.
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly)) return false;
      for (int printer = 0; file.size() < 60 * 1024 * 1024;) {
        QByteArray lines;
        for (int i = 0; i < 10000; ++i, ++printer) lines += "Dest P" + QByteArray::number(printer) + " InputSlot=Upper\n";
        if (file.write(lines) != lines.size()) return false;
      }
      return true;
    }
  }
  return false;
}

struct HostileCase {
  const char* name;
  bool machines;  // the machine's file, else the user's
  Hostile kind;
  const char* why;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileSavedDefaults : public ::testing::TestWithParam<HostileCase> {};

}  // namespace

// One lpoptions file hostile, the other saving the laser printer's lower
// tray: printed as Stampa prints, in a process of its own whose spooler's
// library would read the hostile file, the print does not hang; the user is
// told which file was left out and why, and the job goes out with the other
// file's choice.
TEST_P(HostileSavedDefaults, AreLeftOutAndTold) {
  const HostileCase c = GetParam();
  const QString hostile = c.machines ? qEnvironmentVariable("CUPS_SERVERROOT") + QStringLiteral("/lpoptions")
                                     : qEnvironmentVariable("HOME") + QStringLiteral("/.cups/lpoptions");
  if (testsupport::InOwnProcess()) {
    reports::guardSavedDefaults();
    PreviewPrint p;
    ASSERT_NO_FATAL_FAILURE(p.pressStampa());
    EXPECT_EQ(p.told(), std::vector<std::string>{"Il file delle impostazioni di stampa salvate " + hostile.toStdString() +
                                                  " è lasciato fuori: " + c.why +
                                                  ". La stampa esce senza le scelte salvate in esso."});
    return;
  }
  printtest::QueueSetup laser{QStringLiteral("Laser")};
  laser.ownPaper = QStringLiteral("A4");
  laser.isDefault = true;
  printtest::PrivateSpooler spooler({laser});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  const printtest::SavedDefaultsFolders saved;
  ASSERT_TRUE(makeHostile(c.machines ? saved.machineFile() : saved.userFile(), c.kind));
  QFile sound(c.machines ? saved.userFile() : saved.machineFile());
  ASSERT_TRUE(sound.open(QIODevice::WriteOnly) && sound.write("Dest Laser InputSlot=Lower\n") > 0);
  sound.close();
  // Unguarded, the process hung here for good.
  const testsupport::OwnProcess run = testsupport::RunInOwnProcess(saved.environment(), 60000);
  ASSERT_TRUE(run.ended) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.queue, QStringLiteral("Laser"));
  EXPECT_TRUE(optionsOf(job).contains(QStringLiteral("InputSlot=Lower"))) << job.options.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    SavedDefaults, HostileSavedDefaults,
    ::testing::Values(HostileCase{"TheMachinesLinkedToDevZero", true, Hostile::LinkToZero, "non è un file ordinario"},
                      HostileCase{"TheMachinesANamedPipe", true, Hostile::NamedPipe, "non è un file ordinario"},
                      HostileCase{"TheMachinesOf60MB", true, Hostile::SixtyMegabytes, "è più grande di 1 MB"},
                      HostileCase{"TheUsersLinkedToDevZero", false, Hostile::LinkToZero, "non è un file ordinario"},
                      HostileCase{"TheUsersANamedPipe", false, Hostile::NamedPipe, "non è un file ordinario"},
                      HostileCase{"TheUsersOf60MB", false, Hostile::SixtyMegabytes, "è più grande di 1 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The office's two printers: a label printer, first by name, and the colour
// laser printer that is the print server's default (trays, colour and
// duplex on A4).
std::vector<printtest::QueueSetup> labelAndColourLaser() {
  printtest::QueueSetup label{QStringLiteral("Dymo")}, laser{QStringLiteral("Laser")};
  label.driver = printtest::driverFile(QStringLiteral("Etichette"));
  laser.ownPaper = QStringLiteral("A4");
  laser.isDefault = true;
  return {label, laser};
}

// Writes the file, or removes it for no text.
void saveAs(const QString& path, const char* text) {
  QFile::remove(path);
  if (*text == 0) return;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text)));
}

QString machinesFile() { return qEnvironmentVariable("CUPS_SERVERROOT") + QStringLiteral("/lpoptions"); }
QString usersFile() { return qEnvironmentVariable("HOME") + QStringLiteral("/.cups/lpoptions"); }

}  // namespace

// A print without set-up, or with the set-up on the laser printer and its
// colour left as offered, goes to the printer the spooler names as its
// default (the server's, as a plain "lp" takes it: the saved files name
// none), never to the label printer first by name, though a file saves a
// tray for the laser printer ("Dest Laser InputSlot=Lower", which the
// toolkit takes for a default of none); with the options saved for it and
// in the printer's own colour: no black and white asked unless the set-up
// asks for grey. Printed as Stampa prints, in a process of its own, the
// files written before each print.
TEST(SavedDefaults, APrintGoesToTheSpoolersDefaultWithItsOptionsInItsOwnColour) {
  struct Case {
    const char* name;
    const char* machine;  // the files' text, "" none
    const char* user;
    const char* setup;  // none: without set-up
    int colour;         // as the set-up answers it
    QStringList sent, notSent;
  };
  const QStringList grey{QStringLiteral("ColorModel=Gray"), QStringLiteral("print-color-mode=monochrome")};
  const Case cases[] = {
      {"nothing saved", "", "", "", -1, {}, grey},
      {"a tray saved by the user", "", "Dest Laser InputSlot=Lower\n", "", -1, {QStringLiteral("InputSlot=Lower")}, grey},
      {"a tray saved for the machine", "Dest Laser InputSlot=Lower\n", "", "", -1, {QStringLiteral("InputSlot=Lower")}, grey},
      {"the set-up on it, colour left", "", "Dest Laser InputSlot=Lower\n", "Laser", -1, {QStringLiteral("InputSlot=Lower")}, grey},
      {"colour saved for it", "", "Dest Laser print-color-mode=color\n", "Laser", -1, {QStringLiteral("print-color-mode=color")}, grey},
      {"grey asked in the set-up", "", "Dest Laser InputSlot=Lower\n", "Laser", 0,
       {QStringLiteral("InputSlot=Lower"), QStringLiteral("ColorModel=Gray"), QStringLiteral("print-color-mode=monochrome")}, {}},
  };
  if (testsupport::InOwnProcess()) {
    reports::guardSavedDefaults();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NO_FATAL_FAILURE(saveAs(machinesFile(), c.machine));
      ASSERT_NO_FATAL_FAILURE(saveAs(usersFile(), c.user));
      PreviewPrint p(QString::fromUtf8(c.setup), c.colour);
      ASSERT_NO_FATAL_FAILURE(p.pressStampa());
      EXPECT_EQ(p.told(), std::vector<std::string>{});
      // The set-up opens on that printer too.
      if (*c.setup) {
        ASSERT_EQ(p.prompter.setupsOffered().size(), 1u);
        EXPECT_EQ(p.prompter.setupsOffered()[0].printerName, QStringLiteral("Laser"));
      }
    }
    return;
  }
  printtest::PrivateSpooler spooler(labelAndColourLaser());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  const printtest::SavedDefaultsFolders saved;
  const testsupport::OwnProcess run = testsupport::RunInOwnProcess(saved.environment(), 120000);
  ASSERT_TRUE(run.ended) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  ASSERT_TRUE(spooler.waitForJobs(static_cast<int>(std::size(cases))));
  const std::vector<printtest::CapturedJob> jobs = spooler.jobs();
  ASSERT_EQ(jobs.size(), std::size(cases));
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(jobs[i].queue, QStringLiteral("Laser"));
    for (const QString& option : cases[i].sent)
      EXPECT_TRUE(optionsOf(jobs[i]).contains(option)) << option.toStdString() << " not in " << jobs[i].options.toStdString();
    for (const QString& option : cases[i].notSent)
      EXPECT_FALSE(optionsOf(jobs[i]).contains(option)) << option.toStdString() << " in " << jobs[i].options.toStdString();
  }
}

namespace {

class SavedDefaultsChangedWhileOpen : public ::testing::TestWithParam<HostileCase> {};

}  // namespace

// Both files sound while the preview opens; then one made so that it would
// hold whatever reads it (a link to /dev/zero, a named pipe no one writes,
// grown to 60 MB) and "Stampa" pressed: the print goes out within the bound
// of the process (unguarded, it hung until stopped), the user told which
// file was left out and why, with the other file's tray and without what
// the file left out saved.
TEST_P(SavedDefaultsChangedWhileOpen, LeaveThemOutAndThePrintGoes) {
  const HostileCase c = GetParam();
  if (testsupport::InOwnProcess()) {
    reports::guardSavedDefaults();
    const QString hostile = c.machines ? machinesFile() : usersFile();
    PreviewPrint p;
    ASSERT_NO_FATAL_FAILURE(p.open());
    ASSERT_TRUE(QFile::remove(hostile));
    ASSERT_TRUE(makeHostile(hostile, c.kind));
    ASSERT_NO_FATAL_FAILURE(p.pressStampa());
    EXPECT_EQ(p.told(), std::vector<std::string>{"Il file delle impostazioni di stampa salvate " + hostile.toStdString() +
                                                  " è lasciato fuori: " + c.why +
                                                  ". La stampa esce senza le scelte salvate in esso."});
    return;
  }
  printtest::PrivateSpooler spooler(labelAndColourLaser());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  const printtest::SavedDefaultsFolders saved;
  const char* const toBeLeftOut = "Dest Laser Duplex=DuplexNoTumble\n";
  const char* const sound = "Dest Laser InputSlot=Lower\n";
  ASSERT_NO_FATAL_FAILURE(saveAs(saved.machineFile(), c.machines ? toBeLeftOut : sound));
  ASSERT_NO_FATAL_FAILURE(saveAs(saved.userFile(), c.machines ? sound : toBeLeftOut));
  const testsupport::OwnProcess run = testsupport::RunInOwnProcess(saved.environment(), 60000);
  ASSERT_TRUE(run.ended) << run.output.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.queue, QStringLiteral("Laser"));
  EXPECT_TRUE(optionsOf(job).contains(QStringLiteral("InputSlot=Lower"))) << job.options.toStdString();
  EXPECT_FALSE(optionsOf(job).contains(QStringLiteral("Duplex=DuplexNoTumble"))) << job.options.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    SavedDefaults, SavedDefaultsChangedWhileOpen,
    ::testing::Values(HostileCase{"TheUsersLinkedToDevZero", false, Hostile::LinkToZero, "non è un file ordinario"},
                      HostileCase{"TheUsersANamedPipe", false, Hostile::NamedPipe, "non è un file ordinario"},
                      HostileCase{"TheUsersGrownTo60MB", false, Hostile::SixtyMegabytes, "è più grande di 1 MB"},
                      HostileCase{"TheMachinesLinkedToDevZero", true, Hostile::LinkToZero, "non è un file ordinario"}),
    [](const auto& info) { return std::string(info.param.name); });
