/*
 * Takes the monthly check from the start of the program to the printed report. RunCalvessa lets in
 * one instance and shows TForm1, whose first activation checks the customer argument and opens the
 * archive through the shared Tform_DB. The import button reads the workbook into lines, has
 * RunMonthlyCheck store the results under this computer's name, and goes straight on to printing.
 * The report finds its rows by that same name and takes its heading from the Period set by the
 * import. A start that fails tells the user, marks the program as ended and closes the window.
 */
#include "monthlycheck/CheckWindow.h"

#include "core/ComputerName.h"
#include "core/ArchiveNotOpened.h"
#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/PrintHandoff.h"
#include "masterdata/SingleInstance.h"
#include "monthlycheck/MonthlyCheck.h"
#include "platform/forms/Application.h"
#include "platform/workbook/Workbook.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace monthlycheck {

namespace {

const QString kNotice = u"Messaggio di avviso"_s;
const QString kError = u"Messaggio di errore"_s;
// Kept in calendar order, because the position gives the month: Marzo has index 2, so it is month
// 3, and month - 1 leads back to the name.
const QStringList kMonths = {u"Gennaio"_s, u"Febbraio"_s, u"Marzo"_s,     u"Aprile"_s,  u"Maggio"_s,   u"Giugno"_s,
                             u"Luglio"_s,  u"Agosto"_s,   u"Settembre"_s, u"Ottobre"_s, u"Novembre"_s, u"Dicembre"_s};

}  // namespace

// ---- data module ----

Tform_DB::Tform_DB() : ComputerName(core::ReadComputerName()) {}
Tform_DB::~Tform_DB() { close(); }
void Tform_DB::close() { Connessione.close(); }

// ReportNumber must be set before the call, as it is copied into the job. The query is built anew
// each time from ComputerName and the present Period.
void Tform_DB::Button2Click() {
  core::PrintJob job;
  job.NomeComputer = ComputerName;
  job.Setup = false;
  job.report.ReportNumber = ReportNumber;
  job.report.NomeReport = u"Calvessa.rpt"_s;
  job.report.NomeReportLandscape = u"CalvessaLan.rpt"_s;
  job.report.Query = AnomalyReportQuery(ComputerName, Period);
  job.report.Filtro = true;
  job.report.PresenzaTestata = true;
  core::HandOffPrintJob(Connessione, job, core::ReportPrinterLaunch::inFolder(core::ProgramsFolder()));
}

// Built at the first call and shared from then on; its destructor closes the connection when the
// program exits.
Tform_DB& form_DB() {
  static Tform_DB module;
  return module;
}

// ---- check window ----

TForm1::TForm1() {
  setObjectName(u"Form1"_s);
  setCaption(QString::fromUtf16(kProgramName));
  setPlacement(Placement::Centred);
  resize(766, 412);
  forms::Builder ui(this);
  auto period = ui.row();
  ComboBox1 = period.comboBox("ComboBox1", "Mese: ", kMonths);
  ComboBox1->setEditable(false);
  // No month is preselected, so the user has to choose one before Button1Click goes on.
  ComboBox1->setCurrentIndex(-1);
  txtAnno = period.lineEdit("txtAnno", "Anno");
  txtAnno->setMaxLength(4);
  // The pattern also accepts fewer than four digits, or typing could not begin; the full length is
  // checked in Button1Click. The box owns the validator.
  txtAnno->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), txtAnno));
  txtAnno->setMaximumWidth(80);
  period.stretch();
  Button1 = ui.button("Button1", "Importa il file excel");
  Button1->setIcon(forms::themeIcon(u"x-office-spreadsheet"_s));
  ProgressBar1 = ui.progressBar("ProgressBar1");
  ui.stretch();
  auto buttons = ui.row();
  buttons.stretch();
  btnStampa = buttons.button("btnStampa", "Stampa");
  btnEsci = buttons.button("btnEsci", "Esci");
  forms::markWayOut(btnEsci);
  btnStampa->setIcon(forms::themeIcon(u"document-print"_s));
  btnEsci->setIcon(forms::themeIcon(u"application-exit"_s));

  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(btnStampa, &QPushButton::clicked, this, [this] { btnStampaClick(); });
  forms::on(btnEsci, &QPushButton::clicked, this, [this] { btnEsciClick(); });
  // The box cannot be edited as text, so these two keys empty it: index -1, which Button1Click
  // treats as a missing month.
  forms::onKeyDown(ComboBox1, [this](int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    ComboBox1->setCurrentIndex(-1);
    return true;
  });
}

// A window is activated again whenever it regains the focus, for instance after a message box. The
// flag is set before the first message so that the start is not repeated.
void TForm1::FormActivate() {
  if (activated_) return;
  activated_ = true;
  if (arguments_.isEmpty()) {
    forms::showMessage(u"Attenzione il programma deve essere lanciato da Velmora"_s, kNotice);
    endProgram();
    return;
  }
  bool number = false;
  // The conversion fails for text such as "12a" and for a number too large for 64 bits; zero and
  // negative numbers are refused as well.
  const qint64 customer = arguments_.front().trimmed().toLongLong(&number);
  if (!number || customer <= 0) {
    forms::showMessage(u"Attenzione il cliente indicato da Velmora (\""_s + arguments_.front() +
                           u"\") non è valido: il programma deve essere lanciato dalla scheda del cliente."_s,
                       kNotice);
    endProgram();
    return;
  }
  Tform_DB& db = form_DB();
  db.CustomerId = customer;
  const QString folder = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(folder);
  if (location.state == core::ArchiveLocation::State::Missing) {
    forms::showMessage(u"file percorso.txt non Trovato"_s, QString::fromUtf16(kProgramName));
    endProgram();
    return;
  }
  txtAnno->setText(QString::number(QDate::currentDate().year()));
  try {
    const QString connectionString =
        core::BuildConnectionString(location.archivePath, core::ReadWorkgroupLogin(folder));
    db.Connessione.open(connectionString);
    // Inside the same try as the opening: an ArchiveError while the layout is updated also ends
    // the program.
    schema::bringLayoutUpToDate(db.Connessione, connectionString);
  } catch (const archive::ArchiveError& e) {
    forms::showMessage(core::ArchiveNotOpenedMessage(location.archivePath, e.message(), folder),
                       QString::fromUtf16(kProgramName));
    endProgram();
  }
}

// ended_ is set before close, so programEnded already answers true while the window is closing.
void TForm1::endProgram() {
  ended_ = true;
  form_DB().close();
  close();
}

void TForm1::Button1Click() {
  if (ComboBox1->currentIndex() < 0) {
    forms::showMessage(u"Attenzione manca il mese !"_s, kError);
    ComboBox1->setFocus();
    return;
  }
  // The length is enough of a test because the validator lets in digits only: "202" is refused,
  // and the conversion of four digits cannot fail.
  if (txtAnno->text().size() != 4) {
    forms::showMessage(u"Attenzione manca l'anno !"_s, kError);
    txtAnno->setFocus();
    return;
  }
  const QString file = forms::openFileDialog(u"Tracciato Mensile |*.xlsx"_s);
  if (file.isEmpty()) return;
  const int month = ComboBox1->currentIndex() + 1;
  const int year = txtAnno->text().toInt();
  ProgressBar1->setRange(0, workbook::kProgressScale);
  ProgressBar1->setValue(0);
  std::vector<StatementLine> lines;
  {
    // The block ends before the success box, so the busy cursor is gone by the time the user has
    // to answer it.
    forms::BusyCursor busy;
    try {
      // The workbook is read completely before RunMonthlyCheck deletes anything, which is why both
      // messages below can say that the earlier results remain.
      const workbook::Workbook book(file);
      // The statement is read down to the sheet's row 990000.
      lines = ReadStatement([&book](int column, int row) { return book.cellText(column, row); }, 990000);
    } catch (const workbook::WorkbookError& e) {
      forms::showMessage(u"Attenzione il file excel non si può leggere: "_s + e.message() +
                             u"\nIl controllo non è stato eseguito: i risultati del controllo precedente restano."_s,
                         kError);
      return;
    } catch (const core::ConversionError& e) {
      forms::showMessage(u"Attenzione nel file excel "_s + e.message() +
                             u"\nIl controllo non è stato eseguito: i risultati del controllo precedente restano."_s,
                         kError);
      return;
    }
    ProgressBar1->setValue(std::min(int(lines.size()), workbook::kProgressScale));
    Tform_DB& db = form_DB();
    RunMonthlyCheck(db.Connessione, db.CustomerId, db.ComputerName, month, year, lines);
    // Set after the check has gone through, so that the heading belongs to the stored results. An
    // exception from the check skips this, the success box and the print.
    db.Period = kMonths.at(month - 1) + u" "_s + txtAnno->text();
  }
  // The report printer opens its filter dialog as soon as it starts: the
  // box is answered first, so that the two never open on top of each other.
  forms::showMessage(u"Importazione avvenuta con successo !"_s, kNotice);
  btnStampaClick();
  ProgressBar1->setValue(0);
}

void TForm1::btnStampaClick() {
  form_DB().ReportNumber = 1;
  form_DB().Button2Click();
}

void TForm1::btnEsciClick() {
  form_DB().close();
  close();
}

// Also runs after btnEsciClick or endProgram has closed the connection, so closing it must stay
// harmless when repeated.
void TForm1::FormClose() { form_DB().close(); }

int RunCalvessa(const QStringList& arguments) {
  // The guard has to live as long as the window: as a local it is held until runMainForm returns.
  // A second copy ends with exit code 0.
  const shell::SingleInstanceGuard guard(QString::fromUtf16(kProgramName));
  if (!shell::CheckSingleInstance(guard)) return 0;
  // Needed before the window is shown, since its first activation reads the arguments.
  Form1->setArguments(arguments);
  return forms::runMainForm(*Form1, [] { return Form1->programEnded(); });
}

}  // namespace monthlycheck
