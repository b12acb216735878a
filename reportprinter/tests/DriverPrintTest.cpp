// Printing on printers with real driver descriptions, through a private
// spooler: a colour multifunction printer (trays, bypass, large-capacity
// tray, duplex, staple, punch, Letter its default paper, 12 points of least
// margin) and a black-and-white laser printer up to A3 (18 points). The job
// the driver receives is read back, its options, its paper, its pages and
// its text, against the export of the same job; the messages word for word.

#include "platform/forms/testkit/TestKit.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Report.h"
#include "reportprinter/TForm1.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <thread>

using namespace reportprinter;

namespace {

const QString kMulti = QStringLiteral("Multifunzione");
const QString kLaser = QStringLiteral("Laser");

std::vector<printtest::QueueSetup> officeDrivers() {
  printtest::QueueSetup multi;
  multi.name = kMulti;
  multi.isDefault = true;
  multi.driver = printtest::driverFile(kMulti);
  printtest::QueueSetup laser;
  laser.name = kLaser;
  laser.driver = printtest::driverFile(kLaser);
  return {multi, laser};
}

// The job's options as the spooler handed them on: name=value pairs.
QStringList optionsOf(const printtest::CapturedJob& job) { return job.options.split(u' ', Qt::SkipEmptyParts); }

QString optionValue(const printtest::CapturedJob& job, const QString& name) {
  for (const QString& o : optionsOf(job))
    if (o.startsWith(name + u'=')) return o.mid(name.size() + 1);
  return {};
}

// The real print dialog of the viewer, answered by `answer` once shown;
// every other dialog and message answered by the script.
class RealPrintDialog final : public forms::Prompter {
 public:
  RealPrintDialog() { forms::setPrompter(this); }
  ~RealPrintDialog() override { forms::setPrompter(nullptr); }
  RealPrintDialog(const RealPrintDialog&) = delete;
  RealPrintDialog& operator=(const RealPrintDialog&) = delete;

  forms::MessageAnswer message(const forms::MessageRequest& request) override { return script.message(request); }
  QString file(const forms::FileRequest& request) override { return script.file(request); }
  forms::PrinterChoice printerSetup(const forms::PrinterChoice& current) override {
    if (!setupAnswer) return script.printerSetup(current);
    const forms::PrinterChoice choice = stampatest::realSetup(current, setupAnswer);
    forms::setPrompter(this);
    return choice;
  }
  bool printDialog(QPrinter& printer, int pageCount) override {
    forms::setPrompter(nullptr);
    stampatest::answerPrintDialogWhenShown(answer);
    const bool accepted = forms::printDialog(printer, pageCount);
    forms::setPrompter(this);
    return accepted;
  }

  forms::testkit::ScriptedPrompter script;
  // Accepted as offered unless a test answers otherwise.
  std::function<void(QPrintDialog&)> answer = [](QPrintDialog& dialog) { dialog.accept(); };
  // The real set-up dialog answered so, when given; else the script's.
  std::function<void(QPrintDialog&)> setupAnswer;
};

// "Proprietà" of the real print dialog opened, changed by `change`,
// confirmed; then the dialog accepted.
void confirmProperties(QPrintDialog& dialog, std::function<void(QDialog&)> change = {}) {
  QTimer::singleShot(0, [&dialog, change = std::move(change)] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* properties = qobject_cast<QDialog*>(w); properties && properties != &dialog && properties->isVisible()) {
        if (change) change(*properties);
        properties->accept();
      }
    QTimer::singleShot(0, &dialog, &QDialog::accept);
  });
  if (auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"))) button->click();
}

// The list job with many rows, so that small papers take several pages.
void addManyRows(stampatest::StampaFolder& f) {
  for (int i = 1; i <= 40; ++i)
    f.addMovement(i % 2 ? QStringLiteral("Rossi") : QStringLiteral("Verdi"), QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')),
                  QStringLiteral("3/%1/2024").arg(1 + i % 28), QString::number(10 + i), i % 3 == 0);
}

// Stampa in preview on the list job with the set-up's answer; its "Stampa"
// pressed, the print dialog answered by the prompter given.
struct Preview {
  stampatest::StampaFolder folder;
  TForm1 form;
  // With the set-up answered so; without a set-up (the default printer)
  // when there is none.
  void open(const std::optional<forms::PrinterChoice>& setup, forms::testkit::ScriptedPrompter& script) {
    addManyRows(folder);
    folder.postJob(stampatest::listJob(setup.has_value()));
    if (setup) script.answerPrinter(*setup);
    ASSERT_EQ(form.FormLoad(folder.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  }
  void pressStampa() { ASSERT_TRUE(forms::testkit::Driver(&form).click(QStringLiteral("btnStampa"))); }
  // The report as the viewer holds it now, exported to a PDF: its text.
  QString exported(QString* pageSize = nullptr, int* pages = nullptr) {
    const QString pdf = folder.programs.file(QStringLiteral("esportato.pdf"));
    form.CRViewer1->reportSource()->exportTo(pdf, reports::ExportFormat::Pdf);
    if (pageSize) *pageSize = stampatest::pdfInfo(pdf, QStringLiteral("Page size"));
    if (pages) *pages = stampatest::pdfPages(pdf);
    return stampatest::pdfText(pdf);
  }
};

// The job the driver received: its PDF's text, paper and pages.
struct JobPdf {
  QString text, pageSize;
  int pages = 0;
};
JobPdf readJob(const printtest::CapturedJob& job, const QString& folder) {
  const QString pdf = QDir(folder).filePath(QStringLiteral("lavoro.pdf"));
  QFile f(pdf);
  f.open(QIODevice::WriteOnly);
  f.write(job.data);
  f.close();
  return {stampatest::pdfText(pdf), stampatest::pdfInfo(pdf, QStringLiteral("Page size")), stampatest::pdfPages(pdf)};
}

// The report the viewer holds now, exported to a PDF of that name.
QString exportedAs(Preview& run, const QString& name) {
  const QString pdf = run.folder.programs.file(name);
  run.form.CRViewer1->reportSource()->exportTo(pdf, reports::ExportFormat::Pdf);
  return pdf;
}

forms::PrinterChoice setupOn(const QString& printer, const QStringList& options = {}, const QString& paper = {}) {
  forms::PrinterChoice c;
  c.accepted = true;
  c.printerName = printer;
  c.printerOptions = options;
  c.paperSize = paper;
  return c;
}

#define SKIP_WITHOUT(spooler) \
  if (!(spooler).skipReason().isEmpty()) GTEST_SKIP() << (spooler).skipReason().toStdString()

}  // namespace

// Tray 2, staple, punch and black and white chosen in the set-up's
// "Proprietà"; the viewer's real print dialog accepted as offered, or with
// its "Proprietà" (opened on those choices) confirmed unchanged or with Tray
// 3 picked there: the driver receives every choice, the dialog's tray over
// the set-up's, and the report's A4 on a printer whose own paper is Letter.
TEST(DriverPrint, TheSetupsChoicesPassTheRealPrintDialog) {
  struct Case {
    const char* name;
    std::function<void(QPrintDialog&)> answer;
    const char* tray;
  };
  const Case cases[] = {
      {"accepted as offered", [](QPrintDialog& dialog) { dialog.accept(); }, "InputSlot=Tray2"},
      {"its properties confirmed unchanged", [](QPrintDialog& dialog) { confirmProperties(dialog); }, "InputSlot=Tray2"},
      {"tray 3 picked in its properties",
       [](QPrintDialog& dialog) {
         confirmProperties(dialog, [](QDialog& properties) {
           for (QComboBox* box : properties.findChildren<QComboBox*>())
             if (const int tray = box->findText(QStringLiteral("Tray 3")); tray >= 0) box->setCurrentIndex(tray);
         });
       },
       "InputSlot=Tray3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printtest::PrivateSpooler spooler(officeDrivers());
    SKIP_WITHOUT(spooler);
    RealPrintDialog prompter;
    prompter.answer = c.answer;
    forms::PrinterChoice setup = setupOn(kMulti, {QStringLiteral("InputSlot=Tray2"), QStringLiteral("StapleLocation=TopLeft"),
                                                  QStringLiteral("Punch=4HoleLeft"), QStringLiteral("ColorModel=Gray")});
    setup.colour = 0;
    Preview run;
    ASSERT_NO_FATAL_FAILURE(run.open(setup, prompter.script));
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    ASSERT_TRUE(spooler.waitForJobs(1));
    const printtest::CapturedJob job = spooler.jobs().front();
    EXPECT_EQ(job.queue, kMulti);
    for (const char* option : {c.tray, "StapleLocation=TopLeft", "Punch=4HoleLeft", "ColorModel=Gray",
                               "print-color-mode=monochrome", "media=A4"})
      EXPECT_TRUE(optionsOf(job).contains(QString::fromLatin1(option))) << option << " not in " << job.options.toStdString();
    EXPECT_TRUE(prompter.script.messages().empty()) << prompter.script.lastText().toStdString();
  }
}

// The real set-up dialog: tray 2, staple top left, punch 4 holes left and
// black and white picked in its "Proprietà", "Conferma"; the viewer's real
// print dialog accepted as offered: the job carries them all, on the
// report's A4.
TEST(DriverPrint, TheRealSetupsPropertiesReachTheJob) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  RealPrintDialog prompter;
  prompter.setupAnswer = [](QPrintDialog& dialog) {
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
      printers->setCurrentIndex(printers->findText(kMulti));
    confirmProperties(dialog, [](QDialog& properties) {
      for (QComboBox* box : properties.findChildren<QComboBox*>())
        for (const char* choice : {"Tray 2", "Top Left", "4 Holes Left", "Black and White"})
          if (const int at = box->findText(QString::fromLatin1(choice)); at >= 0) box->setCurrentIndex(at);
    });
  };
  Preview run;
  run.folder.postJob(stampatest::listJob(true));
  addManyRows(run.folder);
  ASSERT_EQ(run.form.FormLoad(run.folder.folder(), core::ReadComputerName()), kExitDone)
      << run.form.outcome().error.toStdString();
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.queue, kMulti);
  for (const char* option : {"InputSlot=Tray2", "StapleLocation=TopLeft", "Punch=4HoleLeft", "ColorModel=Gray",
                             "print-color-mode=monochrome", "media=A4"})
    EXPECT_TRUE(optionsOf(job).contains(QString::fromLatin1(option))) << option << " not in " << job.options.toStdString();
  EXPECT_TRUE(prompter.script.messages().empty()) << prompter.script.lastText().toStdString();
}

// The real set-up dialog confirmed unchanged on a printer whose own paper is
// Letter: the user chose no paper, the report's A4 stands.
TEST(DriverPrint, TheSetupConfirmedUnchangedChoosesNoPaper) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  forms::PrinterChoice current;
  current.printerName = kMulti;
  current.paperSize = QStringLiteral("A4");
  const forms::PrinterChoice answered = stampatest::realSetup(current, [](QPrintDialog& dialog) { dialog.accept(); });
  ASSERT_TRUE(answered.accepted);
  EXPECT_EQ(answered.printerName, kMulti);
  EXPECT_EQ(answered.paperSize.toStdString(), "");
}


// A paper chosen in the set-up, every one the drivers offer: the job comes
// out on it. The report is laid out on it within the driver's printable
// area where that holds every word (the pages and the text of the report's
// own export on that paper); on a paper too small for its lines, each page
// of the report comes out whole, made smaller, every word where the export
// has it at that scale, within what the printer prints, and the user is
// told.
TEST(DriverPrint, ThePaperChosenIsThePaperPrinted) {
  struct Case {
    const char* printer;
    const char* paper;
    QSizeF points;
    const char* told;
  };
  const Case cases[] = {
      {"Multifunzione", "A5", {420, 595},
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Multifunzione stampa sul foglio A5: "
       "ogni pagina vi esce intera, rimpicciolita al 70 %."},
      {"Multifunzione", "A6", {297, 420},
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Multifunzione stampa sul foglio A6: "
       "ogni pagina vi esce intera, rimpicciolita al 49 %."},
      {"Multifunzione", "Executive", {522, 756},
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Multifunzione stampa sul foglio "
       "Executive: ogni pagina vi esce intera, rimpicciolita al 87 %."},
      {"Multifunzione", "Letter", {612, 792}, nullptr},
      {"Laser", "A3", {842, 1191}, nullptr},
      {"Laser", "A4", {595, 842}, nullptr}};
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  size_t printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " " + c.paper);
    forms::testkit::ScriptedPrompter prompter;
    Preview run;
    ASSERT_NO_FATAL_FAILURE(run.open(setupOn(QString::fromLatin1(c.printer), {}, QString::fromLatin1(c.paper)), prompter));
    prompter.acceptPrint();
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    ASSERT_TRUE(spooler.waitForJobs(static_cast<int>(++printed)));
    const printtest::CapturedJob job = spooler.jobs().back();
    EXPECT_EQ(job.queue, QString::fromLatin1(c.printer));
    EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), c.paper) << job.options.toStdString();
    const QString pdf = run.folder.programs.write(QStringLiteral("lavoro.pdf"), job.data);
    const stampatest::PdfWords words = stampatest::pdfWords(pdf);
    ASSERT_FALSE(words.pages.empty());
    EXPECT_NEAR(words.pages.front().width(), c.points.width(), 1);
    EXPECT_NEAR(words.pages.front().height(), c.points.height(), 1);
    const double strip = QString::fromLatin1(c.printer) == kLaser ? 18 : 12;
    if (c.told) {
      EXPECT_EQ(prompter.lastText().toStdString(), c.told);
      EXPECT_EQ(prompter.messages().size(), 1u);
      const double scale = stampatest::expectPlacedAsExported(
          words, stampatest::pdfWords(exportedAs(run, QStringLiteral("esportato.pdf"))),
          stampatest::printableWith(QMarginsF(strip, strip, strip, strip), c.points), true);
      EXPECT_LT(scale, 1);
      continue;
    }
    QString exportedSize;
    int exportedPages = 0;
    const QString exportedText = run.exported(&exportedSize, &exportedPages);
    const JobPdf got = readJob(job, run.folder.programs.path());
    EXPECT_EQ(got.pageSize.toStdString(), exportedSize.toStdString());
    EXPECT_EQ(got.pages, exportedPages);
    EXPECT_EQ(got.text.toStdString(), exportedText.toStdString());
    EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  }
}

// A3 chosen on the laser printer, the multifunction printer (no A3, Letter
// its own paper) picked in the viewer's dialog, the real one or the
// script's: the report is laid out again on Letter, told so before it
// prints, and the job holds every line of that layout.
TEST(DriverPrint, APaperThePrinterLacksIsLaidOutAgainOnItsOwn) {
  for (const bool realDialog : {false, true}) {
    SCOPED_TRACE(realDialog ? "the real print dialog" : "the script's print dialog");
    printtest::PrivateSpooler spooler(officeDrivers());
    SKIP_WITHOUT(spooler);
    // The prompter installed last answers.
    std::optional<forms::testkit::ScriptedPrompter> scripted;
    std::optional<RealPrintDialog> real;
    if (realDialog) {
      real.emplace();
      real->answer = [](QPrintDialog& dialog) {
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
          printers->setCurrentIndex(printers->findText(kMulti));
        dialog.accept();
      };
    } else {
      scripted.emplace();
    }
    forms::testkit::ScriptedPrompter& prompter = realDialog ? real->script : *scripted;
    Preview run;
    ASSERT_NO_FATAL_FAILURE(run.open(setupOn(kLaser, {}, QStringLiteral("A3")), prompter));
    if (scripted) scripted->acceptPrint([](QPrinter& p) { p.setPrinterName(kMulti); });
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.lastText().toStdString(),
              "La stampante Multifunzione non ha il foglio A3: il report è impaginato di nuovo sul foglio Letter, su "
              "cui esce la stampa.");
    ASSERT_TRUE(spooler.waitForJobs(1));
    const printtest::CapturedJob job = spooler.jobs().front();
    EXPECT_EQ(job.queue, kMulti);
    EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), "Letter");
    QString exportedSize;
    int exportedPages = 0;
    const QString exportedText = run.exported(&exportedSize, &exportedPages);
    const JobPdf got = readJob(job, run.folder.programs.path());
    EXPECT_TRUE(exportedSize.contains(QStringLiteral("letter"))) << exportedSize.toStdString();
    EXPECT_EQ(got.pageSize.toStdString(), exportedSize.toStdString());
    EXPECT_EQ(got.pages, exportedPages);
    EXPECT_EQ(got.text.toStdString(), exportedText.toStdString());
    EXPECT_TRUE(stampatest::hasLine(got.text, {QStringLiteral("Totale generale"), QStringLiteral("40 righe")}));
  }
}

// Choices of the multifunction printer (tray 4, staple, punch) carried to
// the laser printer picked in the viewer's dialog, which has neither that
// tray nor a stapler nor a punch; a staple asked of the laser printer itself,
// by a driver's option and by the spooler's own ("finishings" 4, which its
// server lists with no staple); a grey print on the multifunction printer:
// what the printer lacks is told and not sent, black and white is asked of
// the driver.
TEST(DriverPrint, ChoicesThePrinterLacksAreToldAndGreyIsAsked) {
  struct Case {
    const char* name;
    QString setupPrinter;
    QStringList setupOptions;
    int colour;
    const char* pickedInTheDialog;
    std::vector<std::string> told;
    QStringList sent, notSent;
  };
  const Case cases[] = {
      {"finishing carried to the laser printer",
       kMulti,
       {QStringLiteral("InputSlot=Tray4"), QStringLiteral("StapleLocation=TopLeft"), QStringLiteral("Punch=2HoleLeft"),
        QStringLiteral("Duplex=DuplexNoTumble")},
       -1,
       "Laser",
       {"La stampante Laser non offre «Media Source: Tray 4», «Staple: Top Left», «Punch: 2 Holes Left»: la stampa "
        "esce senza."},
       {QStringLiteral("Duplex=DuplexNoTumble")},
       {QStringLiteral("InputSlot"), QStringLiteral("StapleLocation"), QStringLiteral("Punch")}},
      {"a staple asked of the laser printer",
       kLaser,
       {QStringLiteral("StapleLocation=TopLeft"), QStringLiteral("finishings=4"), QStringLiteral("Duplex=DuplexNoTumble")},
       -1,
       nullptr,
       {"La stampante Laser non offre «StapleLocation=TopLeft», «finishings=4»: la stampa esce senza."},
       {QStringLiteral("Duplex=DuplexNoTumble")},
       {QStringLiteral("StapleLocation"), QStringLiteral("finishings")}},
      {"grey on the multifunction printer",
       kMulti,
       {QStringLiteral("InputSlot=LargeCapacity")},
       0,
       nullptr,
       {},
       {QStringLiteral("InputSlot=LargeCapacity"), QStringLiteral("ColorModel=Gray"),
        QStringLiteral("print-color-mode=monochrome")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printtest::PrivateSpooler spooler(officeDrivers());
    SKIP_WITHOUT(spooler);
    forms::testkit::ScriptedPrompter prompter;
    Preview run;
    forms::PrinterChoice setup = setupOn(c.setupPrinter, c.setupOptions);
    setup.colour = c.colour;
    ASSERT_NO_FATAL_FAILURE(run.open(setup, prompter));
    const char* picked = c.pickedInTheDialog;
    prompter.acceptPrint([picked](QPrinter& p) {
      if (picked) p.setPrinterName(QString::fromLatin1(picked));
    });
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    std::vector<std::string> told;
    for (const forms::MessageRequest& m : prompter.messages()) told.push_back(m.text.toStdString());
    EXPECT_EQ(told, c.told);
    ASSERT_TRUE(spooler.waitForJobs(1));
    const printtest::CapturedJob job = spooler.jobs().front();
    for (const QString& option : c.sent)
      EXPECT_TRUE(optionsOf(job).contains(option)) << option.toStdString() << " not in " << job.options.toStdString();
    for (const QString& option : c.notSent)
      EXPECT_TRUE(optionValue(job, option).isEmpty()) << option.toStdString() << " in " << job.options.toStdString();
  }
}

// A queue the office stopped ("carta inceppata"): the user reads that the
// printer is stopped and why, as its server says, and the job waits in it.
TEST(DriverPrint, AStoppedPrinterIsToldWithItsReason) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  ASSERT_TRUE(spooler.stopQueue(kMulti, QStringLiteral("carta inceppata")));
  forms::testkit::ScriptedPrompter prompter;
  Preview run;
  ASSERT_NO_FATAL_FAILURE(run.open(setupOn(kMulti), prompter));
  prompter.acceptPrint();
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText().toStdString(),
            "La stampante Multifunzione è ferma (carta inceppata): la stampa resta in coda ed esce quando la stampante "
            "viene riattivata.");
  EXPECT_EQ(spooler.pendingJobs(), 1);
  EXPECT_TRUE(spooler.jobs().empty());
}

// Three copies collated on both sides through the real print dialog, on a
// printer whose own paper is Letter: the job asks the driver for them, on
// the report's A4, with the pages and text of the report's export.
TEST(DriverPrint, CopiesCollatedOnBothSides) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  RealPrintDialog prompter;
  forms::PrinterChoice setup = setupOn(kMulti);
  setup.copies = 3;
  setup.collate = true;
  setup.duplex = QPrinter::DuplexLongSide;
  Preview run;
  ASSERT_NO_FATAL_FAILURE(run.open(setup, prompter.script));
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.copies, 3);
  // The spooler hands a yes/no option on by its name alone.
  for (const char* option : {"Collate", "sides=two-sided-long-edge", "media=A4"})
    EXPECT_TRUE(optionsOf(job).contains(QString::fromLatin1(option))) << option << " not in " << job.options.toStdString();
  int exportedPages = 0;
  const QString exportedText = run.exported(nullptr, &exportedPages);
  const JobPdf got = readJob(job, run.folder.programs.path());
  EXPECT_EQ(got.pages, exportedPages);
  EXPECT_EQ(got.text.toStdString(), exportedText.toStdString());
  EXPECT_TRUE(prompter.script.messages().empty()) << prompter.script.lastText().toStdString();
}

// The user's own saved defaults for the printer (his lpoptions: the large
// capacity tray, two staples) go with a print on it, as the server's own
// defaults do. The spooler's library reads the home folder once per thread:
// the print runs in a thread of its own, which reads it from the test's
// folder.
TEST(DriverPrint, TheUsersSavedDefaultsGoWithThePrint) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  testsupport::TempDir home;
  QDir(home.path()).mkpath(QStringLiteral(".cups"));
  home.write(QStringLiteral(".cups/lpoptions"), "Dest Multifunzione InputSlot=LargeCapacity StapleLocation=DualLeft\n");
  const QByteArray previousHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  QStringList told;
  std::thread print([&told] {
    auto report = reports::Report::open(
        QDir(testsupport::sourceDir()).filePath(QStringLiteral("reportprinter/tests/data/Elenco.rpt")));
    reports::PrinterSelection selection;
    selection.printerName = kMulti;
    report->setPrinterSelection(selection);
    QPrinter printer(QPrinter::HighResolution);
    report->configurePrinter(printer);
    told = report->fitToPrinter(printer);
    try {
      reports::printDocument(report->render(), printer);
    } catch (const reports::ReportError& e) {
      told << e.message();
    }
  });
  print.join();
  qputenv("HOME", previousHome);
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  for (const char* option : {"InputSlot=LargeCapacity", "StapleLocation=DualLeft", "media=A4"})
    EXPECT_TRUE(optionsOf(job).contains(QString::fromLatin1(option))) << option << " not in " << job.options.toStdString();
}

namespace {

// The words of a PDF with their boxes, in points from the page's top left.
std::vector<QRectF> wordBoxes(const QString& pdf) {
  std::vector<QRectF> out;
  for (const stampatest::PdfWord& w : stampatest::pdfWords(pdf).words) out.push_back(w.box);
  return out;
}

}  // namespace

// A report of its own template (its own landscape twin) printed through the
// viewer on the printer of the set-up, "Stampa" pressed and the print dialog accepted; its export
// as the template lays it kept from before.
struct TemplatePrint {
  forms::testkit::ScriptedPrompter prompter;
  Preview run;
  void print(const QByteArray& rpt, const forms::PrinterChoice& setup) {
    run.folder.programs.write(QStringLiteral("Proprio.rpt"), rpt);
    QVariantMap job = stampatest::listJob(true);
    job[QStringLiteral("NomeReport")] = QStringLiteral("Proprio.rpt");
    job[QStringLiteral("NomeReportLandscape")] = QStringLiteral("Proprio.rpt");
    addManyRows(run.folder);
    run.folder.postJob(job);
    prompter.answerPrinter(setup);
    ASSERT_EQ(run.form.FormLoad(run.folder.folder(), core::ReadComputerName()), kExitDone)
        << run.form.outcome().error.toStdString();
    laidOut = exportedAs(run, QStringLiteral("modello.pdf"));
    prompter.acceptPrint();
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  }
  // The export of the report as its template lays it, before the print.
  QString laidOut;
  std::vector<std::string> told() const {
    std::vector<std::string> out;
    for (const forms::MessageRequest& m : prompter.messages()) out.push_back(m.text.toStdString());
    return out;
  }
};

// Every word of the job where the export has it, on as many pages.
void expectPlacesOf(const QString& jobPdf, const QString& exported) {
  const std::vector<QRectF> printed = wordBoxes(jobPdf), laid = wordBoxes(exported);
  ASSERT_EQ(printed.size(), laid.size());
  for (size_t i = 0; i < printed.size(); ++i) {
    // A right-aligned word may move by a hair: fonts measure so at the
    // printer's resolution.
    EXPECT_NEAR(printed[i].x(), laid[i].x(), 1) << i;
    EXPECT_NEAR(printed[i].y(), laid[i].y(), 1) << i;
  }
  EXPECT_EQ(stampatest::pdfPages(jobPdf), stampatest::pdfPages(exported));
}

// A report laid out to the paper's very edge is made for a sheet cut
// beforehand (labels): on the laser printer, whose driver prints nothing
// within 18 points (6,35 mm) of the edge, every word keeps its place and the
// user is told of the strips where words fall that do not print.
TEST(DriverPrint, AReportToThePapersEdgeKeepsItsPlacesAndTheStripsThatDoNotPrintAreTold) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  TemplatePrint p;
  ASSERT_NO_FATAL_FAILURE(p.print(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Bordo" title="Etichette" paper="A4" orientation="portrait" margins="0" font="DejaVu Sans" size="9">
  <detail height="5">
    <field column="Codice" x="0" y="0" w="30" h="5"/>
  </detail>
</report>
)",
                                  setupOn(kLaser)));
  EXPECT_EQ(p.told(), std::vector<std::string>{
                          "La stampante Laser non stampa vicino al bordo del foglio (6,4 mm a sinistra, 6,4 mm in alto): "
                          "il report, fatto per un foglio già tagliato come quello delle etichette, resta al suo posto e "
                          "quanto vi cade non esce."});
  ASSERT_TRUE(spooler.waitForJobs(1));
  const QString pdf = p.run.folder.programs.write(QStringLiteral("lavoro.pdf"), spooler.jobs().front().data);
  EXPECT_EQ(wordBoxes(pdf).size(), 40u);
  expectPlacesOf(pdf, p.laidOut);
}

namespace {

std::vector<printtest::QueueSetup> everyDriver() {
  std::vector<printtest::QueueSetup> out = officeDrivers();
  for (const char* name : {"Ufficio", "Senzabordi", "Etichette"}) {
    printtest::QueueSetup q;
    q.name = QString::fromLatin1(name);
    q.driver = printtest::driverFile(q.name);
    out.push_back(q);
  }
  return out;
}

// A sheet of 3 x 8 labels of 70 x 37.12 mm, no margins, filled across then
// down.
constexpr char kLabelSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Etichette" paper="A4" orientation="portrait" margins="0" font="DejaVu Sans" size="8">
  <detail height="37.12" columns="3" columnWidth="70">
    <field column="Cliente" x="5" y="5" w="60" h="10" bold="true" size="10"/>
    <field column="Codice" x="5" y="16" w="60" h="5" size="9"/>
  </detail>
</report>
)";

}  // namespace

// Labels on the office colour laser printer, 4.1 mm of least margin: the
// grid of the pre-cut sheet stays where the template lays it, label by
// label, on as many sheets; nothing of it falls in the strips it does not
// print, so nothing is told.
TEST(DriverPrint, ALabelGridStaysOnItsLabels) {
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  TemplatePrint p;
  ASSERT_NO_FATAL_FAILURE(p.print(kLabelSheet, setupOn(QStringLiteral("Ufficio"))));
  EXPECT_TRUE(p.told().empty()) << p.prompter.lastText().toStdString();
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), "A4");
  expectPlacesOf(p.run.folder.programs.write(QStringLiteral("lavoro.pdf"), job.data), p.laidOut);
}

// A list in landscape whose lines take the width within its margins, the
// right-aligned page numbers at their end; 35 rows to a page within its
// margins.
constexpr char kWideLandscape[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Largo" paper="A4" orientation="landscape" margins="10" font="DejaVu Sans" size="9">
  <pageHeader height="8">
    <text x="0" y="0" w="277" h="7" size="12" bold="true">Elenco largo</text>
  </pageHeader>
  <detail height="5">
    <field column="Codice" x="0" y="0" w="30" h="5"/>
    <field column="Cliente" x="40" y="0" w="60" h="5"/>
    <field column="Importo" x="237" y="0" w="40" h="5" align="right"/>
  </detail>
  <pageFooter height="6">
    <text x="177" y="1" w="100" h="5" align="right">Pagina {PageNumber} di {TotalPages}</text>
  </pageFooter>
</report>
)";

// Landscape chosen in the set-up on the colour laser printer whose driver
// prints nothing within 18 points of A4's sides and 36 of its ends: the
// page printed turned has its 36-point strips at left and right, its
// 18-point ones at top and bottom. The list's landscape twin, narrower than
// the page, moves within them; a list as wide as its margins comes out
// whole, made smaller as little as it needs, and the user is told. Either
// way every word is where the export has it (at that scale), within what
// the printer prints, on the export's pages.
TEST(DriverPrint, LandscapeIsFittedWithinTheTurnedPapersMargins) {
  struct Case {
    const char* name;
    QByteArray rpt;
    const char* told;
  };
  QFile twin(QDir(testsupport::sourceDir()).filePath(QStringLiteral("reportprinter/tests/data/ElencoLan.rpt")));
  ASSERT_TRUE(twin.open(QIODevice::ReadOnly));
  const Case cases[] = {
      {"the list's twin", twin.readAll(), nullptr},
      {"a list as wide as its margins", kWideLandscape,
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Senzabordi stampa sul foglio A4: ogni "
       "pagina vi esce intera, rimpicciolita al 98 %."}};
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  int printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemplatePrint p;
    forms::PrinterChoice setup = setupOn(QStringLiteral("Senzabordi"));
    setup.landscape = true;
    ASSERT_NO_FATAL_FAILURE(p.print(c.rpt, setup));
    EXPECT_EQ(p.told(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    ASSERT_TRUE(spooler.waitForJobs(++printed));
    const printtest::CapturedJob job = spooler.jobs().back();
    EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), "A4") << job.options.toStdString();
    const stampatest::PdfWords words =
        stampatest::pdfWords(p.run.folder.programs.write(QStringLiteral("lavoro.pdf"), job.data));
    ASSERT_FALSE(words.pages.empty());
    EXPECT_NEAR(words.pages.front().width(), 842, 1);
    EXPECT_NEAR(words.pages.front().height(), 595, 1);
    const double scale = stampatest::expectPlacedAsExported(
        words, stampatest::pdfWords(p.laidOut), stampatest::printableWith(QMarginsF(18, 36, 18, 36), {595, 842}), true);
    if (c.told)
      EXPECT_LT(scale, 1);
    else
      EXPECT_NEAR(scale, 1, 0.01);
  }
}

// A grey print asks black and white of whatever option each driver has for
// it, with the spooler's own.
TEST(DriverPrint, GreyIsAskedOfEachDriversOwnColourOption) {
  const std::pair<const char*, const char*> cases[] = {{"Multifunzione", "ColorModel=Gray"},
                                                       {"Ufficio", "colormode=blackwhite"},
                                                       {"Senzabordi", "SelectColor=Grayscale"}};
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  int printed = 0;
  for (const auto& [printer, grey] : cases) {
    SCOPED_TRACE(printer);
    forms::testkit::ScriptedPrompter prompter;
    Preview run;
    forms::PrinterChoice setup = setupOn(QString::fromLatin1(printer), {QStringLiteral("Duplex=DuplexNoTumble")});
    setup.colour = 0;
    ASSERT_NO_FATAL_FAILURE(run.open(setup, prompter));
    prompter.acceptPrint();
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
    ASSERT_TRUE(spooler.waitForJobs(++printed));
    const printtest::CapturedJob job = spooler.jobs().back();
    for (const QString& option : {QString::fromLatin1(grey), QStringLiteral("print-color-mode=monochrome"),
                                 QStringLiteral("Duplex=DuplexNoTumble")})
      EXPECT_TRUE(optionsOf(job).contains(option)) << option.toStdString() << " not in " << job.options.toStdString();
  }
}

// Colour left to the printer, on the black-and-white laser printer of the
// set-up, and the colour printer picked in the viewer's real print dialog:
// the print is the colour printer's own colour, no black and white asked of
// its driver (the toolkit kept the grey of the printer it came from).
TEST(DriverPrint, ColourLeftToThePrinterFollowsThePrinterPicked) {
  printtest::PrivateSpooler spooler(officeDrivers());
  SKIP_WITHOUT(spooler);
  RealPrintDialog prompter;
  prompter.answer = [](QPrintDialog& dialog) {
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
      printers->setCurrentIndex(printers->findText(kMulti));
    dialog.accept();
  };
  Preview run;
  ASSERT_NO_FATAL_FAILURE(run.open(setupOn(kLaser), prompter.script));
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.queue, kMulti);
  for (const char* option : {"ColorModel=Gray", "print-color-mode=monochrome"})
    EXPECT_FALSE(optionsOf(job).contains(QString::fromLatin1(option))) << option << " in " << job.options.toStdString();
  EXPECT_TRUE(prompter.script.messages().empty()) << prompter.script.lastText().toStdString();
}

// Choices of the office printer, whose options are named in small letters,
// carried to the laser printer picked in the viewer's dialog, which has no
// stapler and no third tray: they are checked against its driver, told and
// not sent.
TEST(DriverPrint, ChoicesNamedInSmallLettersAreCheckedOnThePrinterPicked) {
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  forms::testkit::ScriptedPrompter prompter;
  Preview run;
  ASSERT_NO_FATAL_FAILURE(run.open(
      setupOn(QStringLiteral("Ufficio"), {QStringLiteral("stapleoption=topleft"), QStringLiteral("InputSlot=Tray3")}),
      prompter));
  prompter.acceptPrint([](QPrinter& p) { p.setPrinterName(kLaser); });
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText().toStdString(),
            "La stampante Laser non offre «Staple: Top Left», «Paper Source: Tray 3»: la stampa esce senza.");
  ASSERT_TRUE(spooler.waitForJobs(1));
  const printtest::CapturedJob job = spooler.jobs().front();
  EXPECT_EQ(job.queue, kLaser);
  for (const char* option : {"stapleoption", "InputSlot"})
    EXPECT_TRUE(optionValue(job, QString::fromLatin1(option)).isEmpty()) << option << " in " << job.options.toStdString();
}

namespace {

// The question of a print whose smallest text comes out too small to read.
std::string unreadable(const char* printer, const char* mm) {
  return QStringLiteral("Sulla stampante %1 il testo più piccolo del report esce alto %2 mm: non si potrà leggere (un "
                        "testo si legge da 1,2 mm in su). Stampare comunque? Con «No» la stampa non parte e l'anteprima "
                        "resta aperta per scegliere un'altra stampante o un altro foglio.")
      .arg(QString::fromUtf8(printer), QString::fromUtf8(mm))
      .toStdString();
}

}  // namespace

// The label printer, labels alone: a list on A4, whose lines are wider
// than any label, goes on the printer's own label, told by the label's size,
// or on a label chosen in the set-up (one wider than tall, on which the
// page comes out bigger turned): each page whole, made smaller, every word
// where the export has it at that scale, on the export's pages. Its 7-point
// text comes out under a millimetre high: the user is asked, and it prints
// on his yes.
TEST(DriverPrint, ALabelPrintersOwnPaperIsThePaperPrinted) {
  struct Case {
    const char* paper;
    const char* media;
    QSizeF fed;
    QSizeF page;
    const char* told;
    const char* smallest;
  };
  const Case cases[] = {
      {"", "w167h289", {167, 289}, {167, 289},
       "La stampante Etichette non ha il foglio A4: ogni pagina del report esce intera sul foglio 59 x 102 mm, "
       "rimpicciolita al 28 %.", "0,69"},
      {"w283h198", "w283h198", {283, 198}, {198, 283},
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Etichette stampa sul foglio 100 x 70 "
       "mm: ogni pagina vi esce intera e girata, rimpicciolita al 33 %.", "0,82"}};
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  int printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    forms::testkit::ScriptedPrompter prompter;
    Preview run;
    ASSERT_NO_FATAL_FAILURE(run.open(setupOn(QStringLiteral("Etichette"), {}, QString::fromLatin1(c.paper)), prompter));
    prompter.acceptPrint();
    prompter.answerYes();
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    std::vector<std::string> told;
    for (const forms::MessageRequest& m : prompter.messages()) told.push_back(m.text.toStdString());
    EXPECT_EQ(told, (std::vector<std::string>{c.told, unreadable("Etichette", c.smallest)}));
    EXPECT_EQ(prompter.unexpected(), 0);
    ASSERT_TRUE(spooler.waitForJobs(++printed));
    const printtest::CapturedJob job = spooler.jobs().back();
    EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), c.media) << job.options.toStdString();
    const stampatest::PdfWords words =
        stampatest::pdfWords(run.folder.programs.write(QStringLiteral("lavoro.pdf"), job.data));
    ASSERT_FALSE(words.pages.empty());
    EXPECT_NEAR(words.pages.front().width(), c.page.width(), 1);
    EXPECT_NEAR(words.pages.front().height(), c.page.height(), 1);
    EXPECT_TRUE(words.texts().contains(QStringLiteral("generale")));
    stampatest::expectPlacedAsExported(words, stampatest::pdfWords(exportedAs(run, QStringLiteral("esportato.pdf"))),
                                       stampatest::printableWith({}, c.fed), true);
  }
}

// The list on the label printer's own label answered "No" when asked
// whether to print it unreadable: nothing is sent, and the preview stays to
// print it on A4 of the office printer picked in the print dialog, readable,
// without asking.
TEST(DriverPrint, AnUnreadablePrintIsNotSentOnNo) {
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  forms::testkit::ScriptedPrompter prompter;
  Preview run;
  ASSERT_NO_FATAL_FAILURE(run.open(setupOn(QStringLiteral("Etichette")), prompter));
  prompter.acceptPrint();
  prompter.answerNo();
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  ASSERT_FALSE(prompter.messages().empty());
  EXPECT_EQ(prompter.lastText().toStdString(), unreadable("Etichette", "0,69"));
  EXPECT_EQ(prompter.messages().back().buttons, forms::MessageButtons::YesNo);
  EXPECT_EQ(prompter.unused(), 0);
  // A job is made before the print returns: none is, none waits.
  EXPECT_TRUE(spooler.jobs().empty());
  EXPECT_EQ(spooler.pendingJobs(), 0);

  prompter.clear();
  prompter.acceptPrint([](QPrinter& p) {
    p.setPrinterName(QStringLiteral("Ufficio"));
    p.setPageSize(QPageSize(QPageSize::A4));
  });
  ASSERT_NO_FATAL_FAILURE(run.pressStampa());
  for (const forms::MessageRequest& m : prompter.messages()) EXPECT_EQ(m.buttons, forms::MessageButtons::Ok) << m.text.toStdString();
  EXPECT_EQ(prompter.unexpected(), 0);
  ASSERT_TRUE(spooler.waitForJobs(1));
  EXPECT_EQ(spooler.jobs().front().queue.toStdString(), "Ufficio");
}

// A label picked under "Proprietà" of the real set-up dialog is the set-up's
// paper, by the driver's name.
TEST(DriverPrint, ALabelPickedInTheRealSetupIsItsPaper) {
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  forms::PrinterChoice current;
  current.printerName = QStringLiteral("Etichette");
  const forms::PrinterChoice answered = stampatest::realSetup(current, [](QPrintDialog& dialog) {
    confirmProperties(dialog, [](QDialog& properties) {
      if (auto* papers = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
        papers->setCurrentIndex(papers->findText(QStringLiteral("57 x 32 mm")));
    });
  });
  ASSERT_TRUE(answered.accepted);
  EXPECT_EQ(answered.paperSize.toStdString(), "w162h90");
}

// A printer that offers a borderless twin of each paper: the report's A4 is
// printed on the ordinary A4, within its printable area (18 points at the
// sides, 36 at top and bottom); the borderless A4 only when chosen.
TEST(DriverPrint, ABorderlessPaperOnlyWhenChosen) {
  printtest::PrivateSpooler spooler(everyDriver());
  SKIP_WITHOUT(spooler);
  int printed = 0;
  for (const char* paper : {"", "A4.Fullbleed"}) {
    SCOPED_TRACE(paper);
    forms::testkit::ScriptedPrompter prompter;
    Preview run;
    ASSERT_NO_FATAL_FAILURE(run.open(setupOn(QStringLiteral("Senzabordi"), {}, QString::fromLatin1(paper)), prompter));
    prompter.acceptPrint();
    ASSERT_NO_FATAL_FAILURE(run.pressStampa());
    EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
    ASSERT_TRUE(spooler.waitForJobs(++printed));
    const printtest::CapturedJob job = spooler.jobs().back();
    EXPECT_EQ(optionValue(job, QStringLiteral("media")).toStdString(), *paper ? paper : "A4") << job.options.toStdString();
    const QString pdf = run.folder.programs.write(QStringLiteral("lavoro.pdf"), job.data);
    if (*paper) continue;
    const QRectF printable = QRectF(0, 0, 595, 842).adjusted(18, 36, -18, -36);
    const std::vector<QRectF> words = wordBoxes(pdf);
    ASSERT_FALSE(words.empty());
    for (const QRectF& w : words) EXPECT_TRUE(printable.contains(w)) << w.x() << " " << w.y();
  }
}
