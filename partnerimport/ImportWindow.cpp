/*
 * Turns a click on a partner's button into one import and tells the user how it ended.
 * btnClienteClick drives it: it finds the layout, asks for the file, reads it by one of three
 * routes (a sheet through the office suite, a layout's own reader, or decoded lines) and hands the
 * result to a pipeline made for that click. cancelled_ links the "Annulla" button to a running
 * readWorkbook, which lets clicks through by processing events while it waits. The source file is
 * deleted, if the option asks for it, once the pipeline has committed.
 */
#include "partnerimport/ImportWindow.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/Errors.h"
#include "core/PartnerOptions.h"
#include "core/ProgramState.h"
#include "core/TextFiles.h"
#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportOutcomeText.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/LoadList.h"
#include "platform/archive/Archive.h"
#include "platform/workbook/Workbook.h"
#include "masterdata/ConnectionRefresh.h"
#include "masterdata/PartnerButtons.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpContext = 800;
constexpr int kFileNameOption = 4;  // OpzioniClientiSpeciali.NomeFileImportazione
// Used by both startFlow and flow: with two different values the buttons would jump at the first
// resize.
constexpr int kFlowTop = 80;

}  // namespace

TfrmImportaTracciati::TfrmImportaTracciati() {
  setObjectName(u"frmImportaTracciati"_s);
  setCaption(u"Importa da Tracciato Record"_s);
  setHelpContext(kHelpContext);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1220, 680);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar(u"ToolBar2");
  spdHelp = bar.button(u"spdHelp", u"Aiuto", u"Guida in linea del programma");
  spdIndietro = bar.button(u"spdIndietro", u"Indietro", u"Torna indietro");
  Partners = ui.add<shell::PartnerButtons>(u"PartnerButtons", {}, shell::PartnerWindow::Import);
  // The panel's grid gives way to the flow layout of placeButtons.
  Partners->startFlow(kFlowTop, [](int number) { return number == 15 ? 112 : 110; },
                      [this](int number) { btnClienteClick(number); });
  chkCodificaUtf = ui.checkBox(u"chkCodificaUtf", u"Codifica caratteri UTF8");
  ProgressBar1 = ui.progressBar(u"ProgressBar1");
  ProgressBar1->setFixedHeight(60);
  ProgressBar1->setValue(0);
  btnAnnulla = ui.button(u"btnAnnulla", u"Annulla");
  btnAnnulla->hide();
  // The click only sets the flag; the reading stops when keepReading next looks at it.
  forms::on(btnAnnulla, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

void TfrmImportaTracciati::resizeEvent(QResizeEvent* event) {
  forms::Form::resizeEvent(event);
  placeButtons();
}

void TfrmImportaTracciati::placeButtons() { Partners->flow(kFlowTop); }

QByteArray TfrmImportaTracciati::readImportFile(const QString& path, const ImportLayout& layout) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw core::FileError(u"Impossibile aprire il file \"%1\"."_s.arg(path));
  // Every file is bounded before it is loaded: a layout of its own reader
  // by its list's bound, the others by the records' own.
  if (layout.readFile && file.size() > kMaxLoadListBytes)
    throw core::FileError(u"Il file \"%1\" è troppo grande per una lista di carico: al massimo %2 MB."_s.arg(
        path, QString::number(kMaxLoadListBytes / 1048576)));
  // A file of exactly the bound still passes. The size is shown with one decimal and a comma:
  // 17301504 bytes give "16,5".
  if (!layout.readFile && file.size() > kMaxTextRecordFileBytes)
    throw core::FileError(u"Il file \"%1\" è troppo grande per un tracciato: è di %2 MB, al massimo se ne leggono %3 "
                          u"MB. Controllare che sia il file giusto."_s.arg(path,
                                        QString::number(double(file.size()) / 1048576.0, 'f', 1).replace(u'.', u','),
                                        QString::number(kMaxTextRecordFileBytes / 1048576)));
  return file.readAll();
}

workbook::SheetTexts TfrmImportaTracciati::readWorkbook(const QString& path) {
  // The partners' buttons and "Indietro" wait; the bar runs with no end
  // known until the sheet is read.
  cancelled_ = false;
  // keepReading runs the event loop inside this call, so an enabled partner button could start a
  // second import in the middle of the first.
  Partners->setEnabled(false);
  spdIndietro->setEnabled(false);
  ProgressBar1->setRange(0, 0);
  btnAnnulla->show();
  // A guard, because the reading may throw: the window becomes usable again on that path too.
  // Declared before book, it runs after book is destroyed.
  const auto restore = qScopeGuard([this] {
    btnAnnulla->hide();
    ProgressBar1->setRange(0, workbook::kProgressScale);
    Partners->setEnabled(true);
    spdIndietro->setEnabled(true);
  });
  workbook::SuiteOptions options;
  options.keepReading = [this] {
    // Hands pending events, a click on "Annulla" among them, to the window for about 30 ms at
    // most, then says whether to go on.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    return !cancelled_;
  };
  workbook::Workbook book(path, options);
  return book.sheet();
}

void TfrmImportaTracciati::showNothingToImport() {
  forms::showMessage(u"Il file non contiene spedizioni da importare."_s, u"Messaggio di avviso"_s);
  ProgressBar1->setValue(0);
}

void TfrmImportaTracciati::btnClienteClick(int button) {
  const shell::PartnerSlot* partner = shell::PartnerOfButton(button);
  const ImportLayout* layout = LayoutOfButton(button);
  if (partner == nullptr || layout == nullptr) return;
  const auto slot = static_cast<std::size_t>(partner->slot);
  const ImportCustomer customer{core::PartnerCustomerId[slot], core::PartnerCustomerName[slot]};
  const QString fileName =
      core::GetPartnerOptionText(layout->partnerKey, *form_DB->TableOpzioniClientiSpeciali, kFileNameOption);
  const QString path = forms::openFileDialog(u"Tracciato "_s + customer.name + fileName + layout->filterEnd);
  if (path.isEmpty()) return;
  const bool utf8 = chkCodificaUtf->isChecked();
  // The pipeline keeps references to the connection and the layout, so both must outlive it; the
  // customer is handed over by value.
  ImportPipeline pipeline(*form_DB->Connessione, *layout, customer, core::ComputerName);
  // A sheet's rows on the bar's own scale, however many they are.
  const bool sheet = layout->form == RecordForm::Cells;
  // Lines count from 0, so a text file of 200 lines ends with the bar at 199 of 200. A sheet's row
  // beyond kProgressScale leaves the bar full.
  pipeline.progress = [this, sheet](int line, int count) {
    ProgressBar1->setMaximum(sheet ? workbook::kProgressScale : count);
    ProgressBar1->setValue(sheet ? std::min(line, workbook::kProgressScale) : line);
  };
  pipeline.fileName = QFileInfo(path).fileName();
  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  ImportOutcome outcome;
  try {
    if (sheet) {
      if (!QFile::exists(path)) throw core::FileError(u"Impossibile aprire il file \"%1\"."_s.arg(path));
      // The workbook is read whole, and the suite ended, before anything is written.
      const workbook::SheetTexts texts = readWorkbook(path);
      // Covers the pipeline alone: during readWorkbook the user has to be able to click "Annulla".
      forms::BusyCursor busy;
      outcome = pipeline.run(texts);
    } else {
      const QByteArray bytes = readImportFile(path, *layout);
      if (layout->readFile) {
        // The layout reads the file itself (its own encoding rules).
        outcome = pipeline.run(layout->readFile(bytes));
      } else {
        // A file that is valid UTF-8 with characters beyond ASCII is UTF-8
        // whatever the tick says: Windows text with an accented letter
        // never is.
        const bool asUtf8 = utf8 || core::HoldsUtf8Sequences(bytes);
        const QStringList lines = SplitImportLines(
            core::DecodeText(bytes, asUtf8 ? core::TextEncoding::Utf8 : core::TextEncoding::Windows1252));
        // all_of is true for an empty list as well, so a file of zero lines ends here, before the
        // pipeline is started.
        if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return IsBlankLine(l); })) {
          showNothingToImport();
          return;
        }
        outcome = pipeline.run(lines);
      }
    }
  } catch (const workbook::WorkbookError& e) {
    forms::showMessage(e.message(), u"Messaggio di errore"_s);
    ProgressBar1->setValue(0);
    return;
  } catch (const ImportError& e) {
    // Raised by the pipeline or by a layout's own reader. Returning here keeps the file on disk
    // for another try.
    forms::showMessage(e.text(), u"Messaggio di errore"_s);
    ProgressBar1->setValue(0);
    return;
  }
  // Catches what the blank-line test above does not see, such as a load list without entries. The
  // return comes before the deletion, so such a file stays.
  if (outcome.staged == 0) {
    showNothingToImport();
    return;
  }
  shell::RefreshConnection(*form_DB, core::ComputerName);
  // Deletion waits until here because run has committed when it returns; before that the file may
  // be the sole copy of the shipments.
  if (core::CurrentOption(u"EliminaFilesDopoImportazione"_s).toBool())
    QFile::remove(path);
  QString message = ImportOutcomeText(outcome);
  for (const QString& notice : outcome.notices) message += u'\n' + notice;
  forms::showMessage(message, u"Messaggio di avviso"_s);
  ProgressBar1->setValue(0);
}

}  // namespace partnerimport
