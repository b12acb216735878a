#include "partnerimport/ImportWindow.h"

#include "core/DataModule.h"
#include "core/Errors.h"
#include "core/PartnerOptions.h"
#include "core/ProgramState.h"
#include "core/TextFiles.h"
#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportOutcomeText.h"
#include "partnerimport/ImportPipeline.h"
#include "platform/archive/Archive.h"
#include "masterdata/ConnectionRefresh.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpContext = 800;
constexpr int kFileNameOption = 4;  // OpzioniClientiSpeciali.NomeFileImportazione
constexpr int kFlowLeft = 10;
constexpr int kFlowTop = 80;
constexpr int kFlowGap = 10;

}  // namespace

int PartnerButtonWidth(const QString& caption) {
  int width = 100;
  for (int limit : {20, 30, 40})
    if (caption.size() > limit) width += 50;
  return width;
}

std::vector<QRect> FlowPartnerButtons(int windowWidth, const std::vector<FlowButton>& buttons) {
  std::vector<QRect> places(buttons.size());
  int x = kFlowLeft;
  int y = kFlowTop;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const FlowButton& b = buttons[i];
    if (!b.visible) continue;
    const int width = PartnerButtonWidth(b.caption);
    if (x + width + kFlowGap > windowWidth) {
      y += b.height + kFlowGap;
      x = kFlowLeft;
    }
    places[i] = QRect(x, y, width, b.height);
    x += width + kFlowGap;
  }
  return places;
}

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
  delete Partners->layout();
  Partners->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  QFont font(u"Tahoma"_s);
  font.setPixelSize(13);
  font.setBold(true);
  for (int number = 1; number <= shell::kPartnerButtonCount; ++number) {
    QPushButton* b = Partners->button(number);
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(number == 15 ? 112 : 110);
    forms::on(b, &QPushButton::clicked, this, [this, number] { btnClienteClick(number); });
  }
  chkCodificaUtf = ui.checkBox(u"chkCodificaUtf", u"Codifica caratteri UTF8");
  ProgressBar1 = ui.progressBar(u"ProgressBar1");
  ProgressBar1->setFixedHeight(60);
  ProgressBar1->setValue(0);
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

void TfrmImportaTracciati::resizeEvent(QResizeEvent* event) {
  forms::Form::resizeEvent(event);
  placeButtons();
}

void TfrmImportaTracciati::placeButtons() {
  std::vector<FlowButton> flow;
  for (int number = 1; number <= shell::kPartnerButtonCount; ++number) {
    const QPushButton* b = Partners->button(number);
    flow.push_back({b->text(), !b->isHidden(), b->height()});
  }
  // The panel sits inside the window's margins: the buttons flow within its width.
  const std::vector<QRect> places = FlowPartnerButtons(Partners->width(), flow);
  // The panel stands under the tool bar: its first row is the window's top 80.
  int bottom = 0;
  for (int number = 1; number <= shell::kPartnerButtonCount; ++number) {
    const QRect& place = places[static_cast<std::size_t>(number - 1)];
    if (place.isNull()) continue;
    const QRect inPanel = place.translated(0, -kFlowTop);
    Partners->button(number)->setGeometry(inPanel);
    bottom = std::max(bottom, inPanel.bottom());
  }
  Partners->setMinimumHeight(bottom + kFlowGap);
}

void TfrmImportaTracciati::btnClienteClick(int button) {
  const shell::PartnerSlot* partner = shell::PartnerOfButton(button);
  if (partner == nullptr) return;
  const ImportLayout* layout = LayoutOfButton(button);
  if (layout == nullptr) {
    // A partner whose layout is not built yet.
    shell::OpenNotAvailable(u"Importazione "_s + QString::fromUtf16(partner->key), shell::ShowMode::Modal);
    return;
  }
  const auto slot = static_cast<std::size_t>(partner->slot);
  const ImportCustomer customer{core::PartnerCustomerId[slot], core::PartnerCustomerName[slot]};
  const QString fileName =
      core::GetPartnerOptionText(layout->partnerKey, *form_DB->TableOpzioniClientiSpeciali, kFileNameOption);
  const QString path = forms::openFileDialog(u"Tracciato "_s + customer.name + fileName + layout->filterEnd);
  if (path.isEmpty()) return;
  if (!QFile::exists(path)) throw core::FileError(u"Impossibile aprire il file \"%1\"."_s.arg(path));
  const QString text = core::LoadTextFile(
      path, false, chkCodificaUtf->isChecked() ? core::TextEncoding::Utf8 : core::TextEncoding::Windows1252);
  const QStringList lines = SplitImportLines(text);
  if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); })) return;

  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  ProgressBar1->setMaximum(static_cast<int>(lines.size()));
  ImportPipeline pipeline(*form_DB->Connessione, *layout, customer, core::ComputerName);
  pipeline.progress = [this](int line, int) { ProgressBar1->setValue(line); };
  pipeline.fileName = QFileInfo(path).fileName();
  ImportOutcome outcome;
  try {
    outcome = pipeline.run(lines);
  } catch (const ImportError& e) {
    forms::showMessage(e.text(), u"Messaggio di errore"_s);
    return;
  }
  if (outcome.staged == 0) {
    forms::showMessage(u"Il file non contiene spedizioni da importare."_s, u"Messaggio di avviso"_s);
    ProgressBar1->setValue(0);
    return;
  }
  shell::RefreshConnection(*form_DB, core::ComputerName);
  archive::Query& options = *form_DB->TableOpzioni;
  if (options.active() && !options.isEmpty() && options.fieldByName(u"EliminaFilesDopoImportazione"_s).asBoolean())
    QFile::remove(path);
  forms::showMessage(ImportOutcomeText(outcome), u"Messaggio di avviso"_s);
  ProgressBar1->setValue(0);
}

}  // namespace partnerimport
