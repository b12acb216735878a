/*
 * Shows two windows with a button per partner, and a click exports that partner's outcomes. The
 * shared base builds the tool bar, the partner buttons and the click handling; each window
 * supplies its own scope(), a range of dates in one and the pending shipments in the other. A
 * click finds the partner and its layout, obtains the scope, then sets up an OutcomeExport and
 * runs it, with callbacks that update the label, the progress bar and the memo. The derived
 * constructors must call finish() and create Label1 and ProgressBar1 before a button can be
 * clicked.
 */
#include "partnerexport/ExportWindows.h"

#include "core/DataModule.h"
#include "core/PrintHandoff.h"
#include "core/ProgramState.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"
#include "partnerexport/OutcomeExport.h"
#include "partnerexport/OutcomeLayout.h"
#include "platform/archive/Archive.h"

#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// The top of the button area in each window. The date window starts lower, as it has a row of date
// fields above the buttons.
constexpr int kByDateTop = 150;
constexpr int kPendingTop = 80;

// The design height of a partner button on one of the two windows.
int designHeight(shell::PartnerWindow kind, int number) {
  // The tests run in order, so numbers 16 to 25 fall through to 83. The window matters only from
  // 26 on: button 26 is 86 high by date and 83 in the pending window.
  if (number <= 7) return 88;
  if (number <= 15) return 86;
  if (number >= 26) return kind == shell::PartnerWindow::ExportByDate ? 86 : 83;
  return 83;
}

}  // namespace

// Builds only what comes before the windows' own fields. The partner buttons wait for finish(), so
// that a derived constructor can first add its row of dates.
OutcomeExportWindow::OutcomeExportWindow(shell::PartnerWindow kind, int buttonsTop)
    : ui_(this), kind_(kind), buttonsTop_(buttonsTop) {
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  forms::ToolBar bar = ui_.toolBar(u"ToolBar2");
  spdHelp = bar.button(u"spdHelp", u"Aiuto", u"Guida in linea del programma");
  spdIndietro = bar.button(u"spdIndietro", u"Indietro", u"Torna indietro");
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

// To be called once, from the derived constructor, at the point where the buttons belong among the
// window's controls.
void OutcomeExportWindow::finish() {
  Partners = ui_.add<shell::PartnerButtons>(u"PartnerButtons", {}, kind_);
  Partners->startFlow(buttonsTop_, [this](int number) { return designHeight(kind_, number); },
                      [this](int number) { btnClienteClick(number); });
  Memo1 = ui_.add<QPlainTextEdit>(u"Memo1", {});
  Memo1->setToolTip(u"Percorso di rete"_s);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setReadOnly(true);
  Memo1->setVisible(false);
}

void OutcomeExportWindow::resizeEvent(QResizeEvent* event) {
  forms::Form::resizeEvent(event);
  FormResize();
}

void OutcomeExportWindow::FormResize() {
  // A resize can arrive before finish() has made the buttons, hence the test. The top is the same
  // one that startFlow() got, so the buttons don't jump.
  if (Partners != nullptr) Partners->flow(buttonsTop_);
}

// Each check returns before anything is exported: an unknown button, a refused question or a
// missing scope leaves the label and the memo of the last export as they were.
void OutcomeExportWindow::btnClienteClick(int button) {
  const shell::PartnerSlot* partner = shell::PartnerOfButton(button);
  const OutcomeLayout* layout = LayoutOfButton(button);
  if (partner == nullptr || layout == nullptr) return;
  // Some layouts put their question before the dates are checked. A "no" then ends the click
  // before scope() can complain about an empty date, and the answer is passed to the flow below as
  // questionAnswered.
  const bool askedFirst = layout->askBeforeDates;
  if (askedFirst && !forms::askYesNo(QuestionText(layout->question), kExportCaption)) return;
  // An empty result means stop. The window's scope() has already told the user why, so nothing is
  // shown here.
  const std::optional<ExportScope> range = scope();
  if (!range) return;
  // The same slot indexes the customer ids and the customer names, so the two arrays must stay in
  // the same order.
  const auto slot = static_cast<std::size_t>(partner->slot);
  OutcomeExport flow(*form_DB->Connessione, *layout,
                     PartnerCustomer{core::PartnerCustomerId[slot], core::PartnerCustomerName[slot]}, *range);
  // The tables, the start folder and the callbacks are all set before run(). The flow is a local
  // object and the callbacks hold this window, so both must outlive the run.
  flow.options = form_DB->TableOpzioniClientiSpeciali;
  flow.batches = form_DB->TableEsportazioni;
  flow.startFolder = core::ExportFolder();
  flow.questionAnswered = askedFirst;
  // Clears what the previous export left on the window as soon as the new file is known.
  flow.fileChosen = [this](const QString& path) {
    Label1->setText(u"File salvato in : "_s + path);
    ProgressBar1->setValue(0);
    Memo1->clear();
  };
  flow.progressRange = [this](int maximum) {
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(0);
  };
  flow.linesWritten = [this](const QStringList& lines) { Memo1->setPlainText(lines.join(u'\n')); };
  ProgressBar1->setValue(0);
  flow.run();
  ProgressBar1->setValue(0);
}

TfrmEsportaData::TfrmEsportaData() : OutcomeExportWindow(shell::PartnerWindow::ExportByDate, kByDateTop) {
  setObjectName(u"frmEsportaData"_s);
  setCaption(u"Esporta x Data"_s);
  setHelpContext(0);
  resize(1220, 617);
  forms::Builder dates = ui().row();
  Label4 = dates.label(u"Label4", u"Dalla data bolla / Fattura");
  maskDa = dates.dateEdit(u"maskDa", {});
  Label5 = dates.label(u"Label5", u"Alla data");
  maskA = dates.dateEdit(u"maskA", {});
  dates.stretch();
  // Called after the date row and before the label and the progress bar, which puts the buttons
  // between them.
  finish();
  Label1 = ui().label(u"Label1", u" ");
  ProgressBar1 = ui().progressBar(u"ProgressBar1");
  ProgressBar1->setFixedHeight(33);
  ProgressBar1->setValue(0);
}

// The start is tested first, so with both dates empty the user sees one message, about the start,
// and gets the other only on the next click.
std::optional<ExportScope> TfrmEsportaData::scope() {
  if (maskDa->isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario definire la data di inizio..."_s, u"Messaggio di avviso!!"_s);
    return std::nullopt;
  }
  if (maskA->isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario definire la data di fine..."_s, u"Messaggio di avviso!!"_s);
    return std::nullopt;
  }
  return ExportScope::byDate(maskDa->text(), maskA->text());
}

TfrmEsportaSpedizioni::TfrmEsportaSpedizioni()
    : OutcomeExportWindow(shell::PartnerWindow::ExportPending, kPendingTop) {
  setObjectName(u"frmEsportaSpedizioni"_s);
  setCaption(u"Esporta Spedizioni"_s);
  setHelpContext(1000);
  resize(1220, 700);
  finish();
  ProgressBar1 = ui().progressBar(u"ProgressBar1");
  ProgressBar1->setValue(0);
  Label1 = ui().label(u"Label1", u" ");
  forms::Builder batches = ui().row();
  // The grid takes its source from form_DB here, in the constructor, so the data module must exist
  // before this window is made.
  DBGrid1 = batches.grid(u"DBGrid1", form_DB->SourceEsportazioni, {{u"Cliente"_s, 469}, {u"Data"_s, 129}});
  DBGrid1->setFixedSize(647, 236);
  // Works on a copy of the header's font, so only the weight changes and the family and size stay.
  QFont titles = DBGrid1->horizontalHeader()->font();
  titles.setBold(true);
  DBGrid1->horizontalHeader()->setFont(titles);
  SpeedButton6 = batches.sideButton(u"SpeedButton6", {}, u"Esporta i risultati delle spedizioni nel tracciato record del Cliente");
  SpeedButton6->setIcon(shell::ThemeOrTileIcon(u"document-print"_s, u"St"_s, QColor(40, 100, 160), 48));
  SpeedButton6->setIconSize(QSize(48, 48));
  SpeedButton6->setFixedSize(67, 64);
  batches.stretch();
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
}

// Needs no input from the user, so unlike the date window it always has a scope to return.
std::optional<ExportScope> TfrmEsportaSpedizioni::scope() { return ExportScope::pending(); }

void TfrmEsportaSpedizioni::SpeedButton6Click() {
  archive::Query* batches = form_DB->TableEsportazioni;
  // With no table, a closed one or an empty list of batches the click does nothing, and the report
  // number keeps its value.
  if (batches == nullptr || !batches->active() || batches->isEmpty()) return;
  // The report number is global state, so it is set before Button2Click() runs.
  core::ReportNumber = 73;
  form_DB->Button2Click();
}

}  // namespace partnerexport
