// Every choice of the printer set-up reaches the spooler with the job: the
// tray, the colour and the paper chosen there, read back from a private
// spooler whose printers have their own options file. The paper of the
// print dialog is followed; a printer gone or a print
// server that does not answer is told before anything is printed.

#include "platform/forms/testkit/TestKit.h"
#include "reportprinter/TForm1.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace reportprinter;

namespace {

// "Ufficio" on A4 (the default) and "Lettera" on Letter, both with trays,
// colour and duplex.
std::vector<printtest::QueueSetup> officePrinters() {
  return {{QStringLiteral("Ufficio"), true, true, QStringLiteral("A4")},
          {QStringLiteral("Lettera"), true, false, QStringLiteral("Letter")}};
}

// The job's options as the spooler handed them on hold name=value.
bool hasOption(const QString& options, const QString& option) {
  return QRegularExpression(QStringLiteral("(^| )%1( |$)").arg(QRegularExpression::escape(option)))
      .match(options)
      .hasMatch();
}

// Stampa in preview on the list job, its "Stampa" pressed with the print
// dialog accepted (changed by `change` when given); the job the spooler took.
struct Printed {
  printtest::CapturedJob job;
  std::vector<forms::PrinterChoice> offered;
  std::vector<forms::MessageRequest> messages;
};

void printThroughPreview(printtest::PrivateSpooler& spooler, const std::optional<forms::PrinterChoice>& setup,
                         Printed& out, std::function<void(QPrinter&)> change = {}) {
  stampatest::StampaFolder f;
  f.addListRows();
  f.postJob(stampatest::listJob(setup.has_value()));
  forms::testkit::ScriptedPrompter prompter;
  if (setup) prompter.answerPrinter(*setup);
  prompter.acceptPrint(std::move(change));
  TForm1 form;
  ASSERT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  ASSERT_TRUE(forms::testkit::Driver(&form).click(QStringLiteral("btnStampa")));
  out.offered = prompter.printsOffered();
  out.messages = prompter.messages();
  ASSERT_TRUE(spooler.waitForJobs(1));
  out.job = spooler.jobs().front();
}

struct SetupCase {
  const char* name;
  int paperSource;
  QStringList printerOptions;
  QString paper;
  QStringList expected;  // options the job must carry
};

void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class SetupReachesTheJob : public ::testing::TestWithParam<SetupCase> {};

}  // namespace

TEST_P(SetupReachesTheJob, WithItsOptions) {
  const SetupCase& c = GetParam();
  printtest::PrivateSpooler spooler(officePrinters());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  forms::PrinterChoice choice;
  choice.accepted = true;
  choice.printerName = QStringLiteral("Ufficio");
  choice.paperSource = c.paperSource;
  choice.printerOptions = c.printerOptions;
  choice.paperSize = c.paper;
  Printed p;
  ASSERT_NO_FATAL_FAILURE(printThroughPreview(spooler, choice, p));
  EXPECT_EQ(p.job.queue, QStringLiteral("Ufficio"));
  for (const QString& option : c.expected)
    EXPECT_TRUE(hasOption(p.job.options, option)) << option.toStdString() << " not in " << p.job.options.toStdString();
  EXPECT_TRUE(p.messages.empty()) << p.messages.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PrintChoices, SetupReachesTheJob,
    ::testing::Values(
        // The tray as the set-up's paper source: the spooler takes it only as its option.
        SetupCase{"ManualFeedAsPaperSource", QPrinter::Manual, {}, {}, {"InputSlot=Manual", "media=A4"}},
        // Tray and colour among the printer's own options (its "Properties").
        SetupCase{"TrayAndGreyAsPrinterOptions", QPrinter::Auto, {"InputSlot=Lower", "ColorModel=Gray"}, {},
                  {"InputSlot=Lower", "ColorModel=Gray"}},
        // The paper source chosen last outweighs a tray left among the options.
        SetupCase{"PaperSourceOverTheOptionsTray", QPrinter::Manual, {"InputSlot=Lower", "Duplex=DuplexTumble"}, {},
                  {"InputSlot=Manual", "Duplex=DuplexTumble"}},
        SetupCase{"LetterChosen", QPrinter::Auto, {"ColorModel=Gray"}, QStringLiteral("Letter"),
                  {"media=Letter", "ColorModel=Gray"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The print dialog's tray and colour options go with the job as the set-up's do.
TEST(PrintChoices, ThePrintDialogsOwnOptionsReachTheJob) {
  printtest::PrivateSpooler spooler(officePrinters());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  forms::PrinterChoice choice;
  choice.accepted = true;
  choice.printerName = QStringLiteral("Ufficio");
  choice.paperSource = QPrinter::Manual;
  choice.printerOptions = {QStringLiteral("ColorModel=Gray")};
  Printed p;
  ASSERT_NO_FATAL_FAILURE(printThroughPreview(spooler, choice, p));
  // The print dialog opens on the set-up's tray and options.
  ASSERT_EQ(p.offered.size(), 1u);
  EXPECT_EQ(p.offered[0].paperSource, QPrinter::Manual);
  EXPECT_TRUE(p.offered[0].printerOptions.contains(QStringLiteral("ColorModel=Gray")));
  EXPECT_TRUE(p.offered[0].printerOptions.contains(QStringLiteral("InputSlot=Manual")));
}

// Paper and orientation changed in the print dialog are the print's: the
// report is laid out again on them and printed so, without a word.
TEST(PrintChoices, ThePrintDialogsPaperAndOrientationAreFollowed) {
  struct Case {
    const char* name;
    std::function<void(QPrinter&)> change;
    const char* media;
    bool landscape;
  };
  const Case cases[] = {
      {"Letter", [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); }, "media=Letter", false},
      {"Landscape", [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); }, "media=A4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printtest::PrivateSpooler spooler(officePrinters());
    if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
    Printed p;
    ASSERT_NO_FATAL_FAILURE(printThroughPreview(spooler, std::nullopt, p, c.change));
    EXPECT_TRUE(p.messages.empty()) << p.messages.front().text.toStdString();
    EXPECT_TRUE(hasOption(p.job.options, QString::fromLatin1(c.media))) << p.job.options.toStdString();
    EXPECT_EQ(p.job.options.contains(QStringLiteral("landscape")), c.landscape) << p.job.options.toStdString();
  }
}

// A printer picked in the set-up whose own paper is Letter: the report's A4
// stands, the user chose no paper.
TEST(PrintChoices, APrinterPickedInTheSetupKeepsTheReportsPaper) {
  printtest::PrivateSpooler spooler(officePrinters());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  forms::PrinterChoice current;
  current.printerName = QStringLiteral("Ufficio");
  current.paperSize = QStringLiteral("A4");
  const forms::PrinterChoice answered = stampatest::realSetup(current, [](QPrintDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->findText(QStringLiteral("Lettera")));
    dialog.accept();
  });
  ASSERT_TRUE(answered.accepted);
  EXPECT_EQ(answered.printerName, QStringLiteral("Lettera"));
  EXPECT_EQ(answered.paperSize, QString()) << answered.paperSize.toStdString();
}

// The printer's own options chosen in the set-up's "Properties" stay on the
// printer's engine: the set-up's answer takes them.
TEST(PrintChoices, TheSetupKeepsThePrintersOwnOptions) {
  printtest::PrivateSpooler spooler(officePrinters());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  QPrinter printer;
  printer.setPrinterName(QStringLiteral("Ufficio"));
  printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                     QStringList{QStringLiteral("InputSlot"), QStringLiteral("Manual"),
                                                 QStringLiteral("ColorModel"), QStringLiteral("Gray")});
  const forms::PrinterChoice choice = forms::choiceOf(printer);
  EXPECT_EQ(choice.printerOptions, (QStringList{QStringLiteral("InputSlot=Manual"), QStringLiteral("ColorModel=Gray")}));
  EXPECT_EQ(choice.paperSource, QPrinter::Manual);
}

namespace {

// Stampa in preview on the set-up's printer, whose "Stampa" is then pressed.
struct PreviewOn {
  explicit PreviewOn(const QString& printer) {
    folder.addListRows();
    folder.postJob(stampatest::listJob(true));
    forms::PrinterChoice choice;
    choice.accepted = true;
    choice.printerName = printer;
    prompter.answerPrinter(choice);
    // When each message came: how many print dialogs had been offered.
    prompter.onMessage([this](const forms::MessageRequest&) { dialogsBeforeMessage.push_back(prompter.printsOffered().size()); });
  }
  void open() {
    ASSERT_EQ(form.FormLoad(folder.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  }
  void pressStampa() { ASSERT_TRUE(forms::testkit::Driver(&form).click(QStringLiteral("btnStampa"))); }
  stampatest::StampaFolder folder;
  forms::testkit::ScriptedPrompter prompter;
  std::vector<size_t> dialogsBeforeMessage;
  TForm1 form;
};

}  // namespace

// The set-up's printer deleted while the preview is open: the user reads
// that it is gone before the print dialog offers the default printer, and
// the job goes where he then chose.
TEST(PrintChoices, APrinterGoneIsToldBeforeAnotherIsOffered) {
  printtest::PrivateSpooler spooler(officePrinters());
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  PreviewOn p(QStringLiteral("Lettera"));
  ASSERT_NO_FATAL_FAILURE(p.open());
  ASSERT_TRUE(spooler.removeQueue(QStringLiteral("Lettera")));
  p.prompter.acceptPrint();
  ASSERT_NO_FATAL_FAILURE(p.pressStampa());
  ASSERT_EQ(p.prompter.messages().size(), 1u);
  EXPECT_TRUE(p.prompter.lastText().startsWith(QStringLiteral("La stampante Lettera non esiste più: ")))
      << p.prompter.lastText().toStdString();
  EXPECT_TRUE(p.prompter.lastText().contains(QStringLiteral("stampante predefinita Ufficio")))
      << p.prompter.lastText().toStdString();
  EXPECT_EQ(p.dialogsBeforeMessage, std::vector<size_t>{0});
  ASSERT_EQ(p.prompter.printsOffered().size(), 1u);
  EXPECT_EQ(p.prompter.printsOffered()[0].printerName, QStringLiteral("Ufficio"));
  ASSERT_TRUE(spooler.waitForJobs(1));
  EXPECT_EQ(spooler.jobs()[0].queue, QStringLiteral("Ufficio"));
}

// The preview's printer deleted while the user's own default names it
// ($LPDEST, $PRINTER or the "Default" of his lpoptions, then naming a queue
// the server no longer has), or the server's own default deleted after the
// user printed elsewhere: the print dialog offers the server's default that
// still stands, else the printer last chosen; never the toolkit's first
// printer by name (here the label printer "Etichette"). Each case runs in a
// process of its own, whose spooler's library reads the environment and the
// saved files from its start.
TEST(PrintChoices, APrinterGoneIsReplacedByTheDefaultThatStillStands) {
  struct Case {
    const char* name;
    const char* variable;  // the environment variable naming the default, or none
    const char* userDefault;  // the user's lpoptions "Default", or none
    const char* preview;
    const char* chosenFirst;  // printed on first, before the printer goes, or none
    const char* gone;
    const char* offered;
    const char* told;
  };
  const Case cases[] = {
      {"$LPDEST names it", "LPDEST", "", "Lettera", "", "Lettera", "Ufficio", "stampante predefinita Ufficio"},
      {"$PRINTER names it", "PRINTER", "", "Lettera", "", "Lettera", "Ufficio", "stampante predefinita Ufficio"},
      {"the saved Default names it", "", "Lettera", "Lettera", "", "Lettera", "Ufficio", "stampante predefinita Ufficio"},
      {"the server's default deleted", "", "", "Ufficio", "Lettera", "Ufficio", "Lettera",
       "stampante scelta l'ultima volta, Lettera"},
  };
  const QString which = qEnvironmentVariable("VELMORA_PRINT_CASE");
  if (testsupport::InOwnProcess()) {
    const Case& c = cases[which.toInt()];
    PreviewOn p(QString::fromUtf8(c.preview));
    ASSERT_NO_FATAL_FAILURE(p.open());
    if (*c.chosenFirst) {
      const QString chosen = QString::fromUtf8(c.chosenFirst);
      p.prompter.acceptPrint([chosen](QPrinter& printer) { printer.setPrinterName(chosen); });
      ASSERT_NO_FATAL_FAILURE(p.pressStampa());
      ASSERT_TRUE(p.prompter.messages().empty()) << p.prompter.lastText().toStdString();
    }
    ASSERT_TRUE(printtest::PrivateSpooler::removeQueue(QString::fromUtf8(c.gone)));
    const size_t offeredBefore = p.prompter.printsOffered().size();
    p.prompter.acceptPrint();
    ASSERT_NO_FATAL_FAILURE(p.pressStampa());
    QStringList told;
    for (const forms::MessageRequest& m : p.prompter.messages()) told << m.text;
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(p.prompter.lastText().startsWith(QStringLiteral("La stampante %1 non esiste più: ").arg(QString::fromUtf8(c.gone))))
        << p.prompter.lastText().toStdString();
    EXPECT_TRUE(p.prompter.lastText().contains(QString::fromUtf8(c.told))) << p.prompter.lastText().toStdString();
    ASSERT_EQ(p.prompter.printsOffered().size(), offeredBefore + 1);
    EXPECT_EQ(p.prompter.printsOffered().back().printerName, QString::fromUtf8(c.offered));
    return;
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::vector<printtest::QueueSetup> queues = officePrinters();
    queues.push_back({QStringLiteral("Etichette"), true, false, QString(), printtest::driverFile(QStringLiteral("Etichette"))});
    printtest::PrivateSpooler spooler(queues);
    if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
    const printtest::SavedDefaultsFolders saved;
    QHash<QString, QString> environment = saved.environment();
    environment.insert(QStringLiteral("VELMORA_PRINT_CASE"), QString::number(i));
    if (*c.variable) environment.insert(QString::fromUtf8(c.variable), QStringLiteral("Lettera"));
    if (*c.userDefault) {
      QFile file(saved.userFile());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("Default " + QByteArray(c.userDefault) + "\n");
    }
    const testsupport::OwnProcess run = testsupport::RunInOwnProcess(environment, 120000);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  }
}

// The print server stops answering, before "Stampa" or while the print
// dialog is open: the reason in Italian, the spooler's words after, and
// nothing printed.
TEST(PrintChoices, APrintServerThatDoesNotAnswerIsToldInItalian) {
  for (const bool whileTheDialogIsOpen : {false, true}) {
    SCOPED_TRACE(whileTheDialogIsOpen ? "while the dialog is open" : "before Stampa");
    printtest::PrivateSpooler spooler(officePrinters());
    if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
    PreviewOn p(QStringLiteral("Ufficio"));
    ASSERT_NO_FATAL_FAILURE(p.open());
    if (whileTheDialogIsOpen)
      p.prompter.acceptPrint([&spooler](QPrinter&) { spooler.stopAnswering(); });
    else
      spooler.stopAnswering();
    ASSERT_NO_FATAL_FAILURE(p.pressStampa());
    ASSERT_EQ(p.prompter.messages().size(), 1u);
    EXPECT_TRUE(p.prompter.lastText().startsWith(
        QStringLiteral("La stampante Ufficio non è raggiungibile: il server di stampa non risponde (")))
        << p.prompter.lastText().toStdString();
    EXPECT_EQ(p.prompter.printsOffered().size(), whileTheDialogIsOpen ? 1u : 0u);
    EXPECT_TRUE(p.form.staysOpen());
    EXPECT_TRUE(spooler.jobs().empty());
  }
}
