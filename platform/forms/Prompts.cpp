#include "platform/forms/Prompts.h"

#include "platform/forms/FileDialogs.h"

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QPointer>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cups/ppd.h>
#include <utility>

namespace forms {

namespace {

// A value of Qt's by the name the printers and the choices give it.
template <typename Value>
struct Named {
  Value value;
  const char16_t* name;
};

template <typename Value, size_t N>
QString nameOf(const Named<Value> (&table)[N], int value) {
  for (const Named<Value>& n : table)
    if (static_cast<int>(n.value) == value) return QString::fromUtf16(n.name);
  return {};
}

}  // namespace

namespace {

QWidget* dialogParent() { return QApplication::activeWindow(); }

// The room a window manager's title bar takes beside the caption: its icon,
// its buttons and margins.
constexpr int kTitleBarButtonsRoom = 140;

// A message box no narrower than its caption with the title bar's buttons,
// so that the window manager does not cut the caption. Qt may add the
// program's display name to the title it hands the window manager
// ("Messaggio di avviso — Spedizioni sul web"): there is room for it too.
void fitCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont titleFont = box.font();
  titleFont.setBold(true);
  QString shown = box.windowTitle();
  const QString program = QGuiApplication::applicationDisplayName();
  if (!program.isEmpty() && !shown.endsWith(program)) shown += QStringLiteral(" \u2014 ") + program;
  const int width = QFontMetrics(titleFont).horizontalAdvance(shown) + kTitleBarButtonsRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// The colour a printer prints of its own (1 colour, 0 grey), -1 for no
// printer.
int ownColour(const QString& printerName) {
  if (printerName.isEmpty()) return -1;
  return QPrinterInfo::printerInfo(printerName).defaultColorMode() == QPrinter::Color ? 1 : 0;
}

// The paper the user chose under "Proprietà" of the set-up, "" when he
// chose none: the paper it opened on, or the one a printer picked there
// brings as its own.
QString paperChosen(const PrinterChoice& offered, const PrinterChoice& answered) {
  if (answered.paperSize == offered.paperSize) return {};
  if (answered.printerName != offered.printerName && !answered.printerName.isEmpty() &&
      paperName(QPrinterInfo::printerInfo(answered.printerName).defaultPageSize()) == answered.paperSize)
    return {};
  return answered.paperSize;
}

// The buttons of Qt's print dialog for two-sided printing, by the duplex
// mode each stands for.
constexpr std::pair<QPrinter::DuplexMode, const char16_t*> kDuplexButtons[] = {
    {QPrinter::DuplexNone, u"noDuplex"}, {QPrinter::DuplexLongSide, u"duplexLong"}, {QPrinter::DuplexShortSide, u"duplexShort"}};

// Qt keeps each of the driver's options of its "Proprietà" on a list box,
// the driver's option under this property.
constexpr char kDriverOptionProperty[] = "_q_ppd_option";

// Opens the "Proprietà" of a print dialog on what the printer carries
// (Qt opens them on the driver's defaults): its paper, its orientation and
// the driver's options chosen, black and white for a grey print. Knows
// whether the "Proprietà" the dialog ends with were shown.
class PropertiesOpener final : public QObject {
 public:
  PropertiesOpener(QPrintDialog& dialog, PrinterChoice carried, QPageLayout laid)
      : dialog_(&dialog), carried_(std::move(carried)), laid_(std::move(laid)) {
    dialog.installEventFilter(this);
  }
  // A printer picked after them drops them: those of the last printer were
  // not shown.
  bool shown() const { return !shown_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (watched != dialog_ && event->type() == QEvent::Show) {
      auto* properties = qobject_cast<QDialog*>(watched);
      if (properties && properties != shown_) {
        shown_ = properties;
        openOn(*properties);
      }
    }
    return false;
  }

 private:
  // The choice the printer carries for the driver's option: among its
  // options, or black and white for a grey print; "" none.
  QString carriedChoice(const ppd_option_t& option) const {
    const QString name = QString::fromUtf8(option.keyword);
    for (const QString& o : carried_.printerOptions)
      if (o.section(u'=', 0, 0) == name) return o.section(u'=', 1);
    if (carried_.colour != 0) return {};
    QStringList choices;
    for (int i = 0; i < option.num_choices; ++i) choices << QString::fromUtf8(option.choices[i].choice);
    return greyChoice(name, choices);
  }

  void openOn(QDialog& properties) const {
    // The printer's paper the page is on, by its driver's name: a paper's
    // borderless twin has its size too.
    if (auto* papers = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
      int same = -1;
      for (int i = 0; i < papers->count(); ++i) {
        const QPageSize paper = papers->itemData(i).value<QPageSize>();
        if (paper.key() == laid_.pageSize().key()) {
          same = i;
          break;
        }
        if (same < 0 && paper.isEquivalentTo(laid_.pageSize())) same = i;
      }
      if (same >= 0) papers->setCurrentIndex(same);
    }
    const QString orientation =
        laid_.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    if (auto* button = properties.findChild<QRadioButton*>(orientation)) button->click();
    for (QComboBox* box : properties.findChildren<QComboBox*>()) {
      const QVariant held = box->property(kDriverOptionProperty);
      if (held.metaType() != QMetaType::fromType<const ppd_option_t*>()) continue;
      const ppd_option_t* option = *static_cast<const ppd_option_t* const*>(held.constData());
      const QString wanted = carriedChoice(*option);
      for (int i = 0; i < box->count() && !wanted.isEmpty(); ++i) {
        const int choice = box->itemData(i).toInt();
        if (choice >= 0 && choice < option->num_choices && wanted == QString::fromUtf8(option->choices[choice].choice))
          box->setCurrentIndex(i);
      }
    }
  }

  QPrintDialog* dialog_;
  PrinterChoice carried_;
  QPageLayout laid_;
  QPointer<QDialog> shown_;
};

// Qt's print dialog opens two-sided printing on the driver's default, and
// once accepted puts on the printer the paper and the driver's options of
// its "Proprietà", shown or not (on the driver's defaults then). So the
// dialog and its "Proprietà" open on what the printer carries, and when
// those were not shown the printer keeps its paper, orientation, tray,
// colour and options (also on another printer picked there, whose spooler
// then says what it lacks). Returns whether "Proprietà" were shown, none
// when the dialog was cancelled.
std::optional<bool> runPrintDialog(QPrintDialog& dialog, QPrinter& printer) {
  const PrinterChoice before = choiceOf(printer);
  const QPageLayout laid = printer.pageLayout();
  for (const auto& [mode, name] : kDuplexButtons)
    if (auto* button = dialog.findChild<QRadioButton*>(QString::fromUtf16(name));
        button && button->isEnabled() && before.duplex == mode)
      button->setChecked(true);
  const PropertiesOpener properties(dialog, before, laid);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (properties.shown()) return true;
  PrinterChoice after = choiceOf(printer);
  after.printerOptions = mergedOptions(before.printerOptions, after.printerOptions);
  after.paperSource = before.paperSource;
  // A colour that was the printer's own follows the printer picked.
  const bool followsThePrinter = after.printerName != before.printerName && before.colour == ownColour(before.printerName);
  after.colour = followsThePrinter ? -1 : before.colour;
  after.paperSize.clear();
  after.landscape.reset();
  applyChoice(after, printer);
  printer.setPageSize(laid.pageSize());
  printer.setPageOrientation(laid.orientation());
  return false;
}

class QtPrompter final : public Prompter {
 public:
  MessageAnswer message(const MessageRequest& request) override {
    QMessageBox box(dialogParent());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setIcon(request.frameworkError ? QMessageBox::Critical : QMessageBox::NoIcon);
    if (request.buttons == MessageButtons::YesNo) {
      QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
      QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
      box.setDefaultButton(yes);
      box.setEscapeButton(no);
      fitCaption(box);
      box.exec();
      return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    fitCaption(box);
    box.exec();
    return MessageAnswer::Ok;
  }

  QString file(const FileRequest& request) override {
    QFileDialog dialog(dialogParent(), request.title, request.startFolder);
    switch (request.kind) {
      case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
      case FileDialogKind::Save:
      case FileDialogKind::SavePicture:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (request.callerAsksToReplace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
      case FileDialogKind::Open:
      case FileDialogKind::OpenPicture:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    }
    if (request.kind != FileDialogKind::Folder) {
      const QStringList filters = qtNameFilters(request.filter);
      if (!filters.isEmpty()) dialog.setNameFilters(filters);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);
    speakItalian(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }

  PrinterChoice printerSetup(const PrinterChoice& current) override {
    QPrinter printer;
    applyChoice(current, printer);
    const PrinterChoice offered = choiceOf(printer);
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("Imposta stampa"));
    // The set-up only chooses where and how the job goes (the viewer's
    // "Stampa" prints): its button says so.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("Conferma"));
    const std::optional<bool> opened = runPrintDialog(dialog, printer);
    if (!opened) return {};
    PrinterChoice choice = choiceOf(printer);
    choice.accepted = true;
    // Colour left to the printer stays so while the printer's own is kept.
    if (current.colour < 0 && choice.colour == ownColour(choice.printerName)) choice.colour = -1;
    // A paper is chosen under "Proprietà" alone.
    choice.paperSize = *opened ? paperChosen(offered, choice) : QString();
    return choice;
  }

  // The paper and orientation chosen here are the print's: the viewer lays
  // the report out again on them.
  bool printDialog(QPrinter& printer, int pageCount) override {
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    dialog.setMinMax(1, pageCount);
    return runPrintDialog(dialog, printer).has_value();
  }
};

QtPrompter& qtPrompter() {
  static QtPrompter instance;
  return instance;
}

Prompter* installed = nullptr;

QString askFile(FileDialogKind kind, const QString& filter, const QString& startFolder, const QString& fileName,
                const QString& defaultExt, const QString& title) {
  FileRequest request;
  request.kind = kind;
  request.filter = filter;
  request.startFolder = startFolder;
  request.fileName = fileName;
  request.defaultExt = defaultExt;
  request.title = title;
  return prompter().file(request);
}

}  // namespace

Prompter& prompter() { return installed ? *installed : qtPrompter(); }

void setPrompter(Prompter* p) { installed = p; }

void showMessage(const QString& text, const QString& caption) {
  prompter().message({text, caption, MessageButtons::Ok, false});
}

bool askYesNo(const QString& text, const QString& caption) {
  return prompter().message({text, caption, MessageButtons::YesNo, false}) == MessageAnswer::Yes;
}

void showFrameworkError(const QString& text) {
  QString caption = QCoreApplication::applicationName();
  prompter().message({text, caption, MessageButtons::Ok, true});
}

QString openFileDialog(const QString& filter, const QString& startFolder, const QString& title) {
  return askFile(FileDialogKind::Open, filter, startFolder, {}, {}, title);
}

QString saveFileDialog(const QString& filter, const QString& startFolder, const QString& fileName,
                       const QString& defaultExt, const QString& title) {
  return askFile(FileDialogKind::Save, filter, startFolder, fileName, defaultExt, title);
}

QString saveFileDialogAskingToReplace(const QString& filter, const QString& startFolder, const QString& fileName,
                                      const QString& caption) {
  FileRequest request;
  request.kind = FileDialogKind::Save;
  request.filter = filter;
  request.startFolder = startFolder;
  request.fileName = fileName;
  request.callerAsksToReplace = true;
  const QString path = prompter().file(request);
  if (path.isEmpty() || !QFileInfo::exists(path)) return path;
  return askToReplaceFile(path, caption) ? path : QString();
}

bool askToReplaceFile(const QString& path, const QString& caption) {
  return askYesNo(QStringLiteral("Il file %1 esiste già. Vuoi sostituirlo ?").arg(QDir::toNativeSeparators(path)),
                  caption);
}

QString folderDialog(const QString& startFolder, const QString& title) {
  return askFile(FileDialogKind::Folder, {}, startFolder, {}, {}, title);
}

QString openPictureDialog(const QString& startFolder, const QString& filter) {
  return askFile(FileDialogKind::OpenPicture, filter.isEmpty() ? kPictureFilter : filter, startFolder, {}, {}, {});
}

QString savePictureDialog(const QString& startFolder, const QString& fileName, const QString& filter) {
  return askFile(FileDialogKind::SavePicture, filter.isEmpty() ? kPictureFilter : filter, startFolder, fileName, {},
                 {});
}

PrinterChoice printerSetupDialog(const PrinterChoice& current) { return prompter().printerSetup(current); }

bool printDialog(QPrinter& printer, int pageCount) { return prompter().printDialog(printer, pageCount); }


namespace {

// Qt's spooler backend keeps the printer's own options on its print engine
// under this key (name, value, name, value...) and hands them to the
// spooler with the job; the tray it does not hand on itself.
constexpr auto kSpoolerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The trays by the names printers' options files give them.
constexpr Named<QPrinter::PaperSource> kTrays[] = {{QPrinter::Upper, u"Upper"},
                               {QPrinter::Lower, u"Lower"},
                               {QPrinter::Middle, u"Middle"},
                               {QPrinter::Manual, u"Manual"},
                               {QPrinter::Envelope, u"Envelope"},
                               {QPrinter::EnvelopeManual, u"EnvManual"},
                               {QPrinter::Tractor, u"Tractor"},
                               {QPrinter::SmallFormat, u"SmallFormat"},
                               {QPrinter::LargeFormat, u"LargeFormat"},
                               {QPrinter::LargeCapacity, u"LargeCapacity"},
                               {QPrinter::Cassette, u"Cassette"},
                               {QPrinter::FormSource, u"FormSource"}};

constexpr char16_t kTrayOption[] = u"InputSlot";

QString trayName(int source) { return nameOf(kTrays, source); }

}  // namespace

QStringList printerOptionsOf(const QPrinter& printer) {
  QStringList out;
  const QStringList pairs = printer.printEngine()->property(kSpoolerOptions).toStringList();
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) out << pairs[i] + u'=' + pairs[i + 1];
  return out;
}

PrinterChoice choiceOf(const QPrinter& printer) {
  PrinterChoice choice;
  choice.printerName = printer.printerName();
  if (printer.outputFormat() == QPrinter::PdfFormat) choice.outputFile = printer.outputFileName();
  choice.copies = std::max(1, printer.copyCount());
  choice.collate = printer.collateCopies();
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  choice.paperSize = paperName(printer.pageLayout().pageSize());
  choice.paperSource = printer.paperSource();
  choice.duplex = printer.duplex();
  choice.colour = printer.colorMode() == QPrinter::Color ? 1 : 0;
  choice.printerOptions = printerOptionsOf(printer);
  // A tray chosen among the printer's own options is the paper source.
  for (const QString& option : std::as_const(choice.printerOptions))
    if (option.startsWith(QString::fromUtf16(kTrayOption) + u'='))
      for (const Named<QPrinter::PaperSource>& t : kTrays)
        if (option.mid(option.indexOf(u'=') + 1) == QString::fromUtf16(t.name)) choice.paperSource = t.value;
  return choice;
}

void applyChoice(const PrinterChoice& choice, QPrinter& printer) {
  if (!choice.outputFile.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice.outputFile);
  } else if (!choice.printerName.isEmpty()) {
    printer.setPrinterName(choice.printerName);
  }
  printer.setCopyCount(std::max(1, choice.copies));
  printer.setCollateCopies(choice.collate);
  if (choice.landscape) printer.setPageOrientation(*choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (const QPageSize paper = paperNamed(choice.paperSize, QPrinterInfo(printer).supportedPageSizes()); paper.isValid())
    printer.setPageSize(paper);
  printer.setPaperSource(static_cast<QPrinter::PaperSource>(choice.paperSource));
  if (choice.duplex >= 0) printer.setDuplex(static_cast<QPrinter::DuplexMode>(choice.duplex));
  if (choice.colour >= 0) printer.setColorMode(choice.colour ? QPrinter::Color : QPrinter::GrayScale);
  // Colour left to the printer is its own: the toolkit keeps the grey of the
  // printer it opened on when another is set.
  else if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
    printer.setColorMode(QPrinterInfo(printer).defaultColorMode());
  // The printer's own options, and the tray as the spooler's option: the
  // paper source alone does not reach the spooler.
  const QString tray = trayName(choice.paperSource);
  setPrinterOptions(printer, tray.isEmpty() ? choice.printerOptions
                                            : mergedOptions({QString::fromUtf16(kTrayOption) + u'=' + tray},
                                                            choice.printerOptions));
}

void setPrinterOptions(QPrinter& printer, const QStringList& options) {
  QStringList pairs;
  for (const QString& option : options) {
    const qsizetype at = option.indexOf(u'=');
    if (at > 0) pairs << option.left(at) << option.mid(at + 1);
  }
  if (!pairs.isEmpty() || !printerOptionsOf(printer).isEmpty()) printer.printEngine()->setProperty(kSpoolerOptions, pairs);
}

QStringList mergedOptions(const QStringList& first, const QStringList& second) {
  QStringList out = first;
  QStringList names;
  for (const QString& option : first) names << option.section(u'=', 0, 0);
  for (const QString& option : second)
    if (!names.contains(option.section(u'=', 0, 0))) out << option;
  return out;
}

namespace {

// A driver's name as letters and digits alone, in small letters
// ("Gray_600x600" -> "gray600x600").
QString plainName(const QString& name) {
  QString out;
  for (const QChar c : name)
    if (c.isLetterOrNumber()) out += c.toLower();
  return out;
}

bool startsWithAny(const QString& text, std::initializer_list<const char16_t*> starts) {
  return std::any_of(starts.begin(), starts.end(), [&](const char16_t* s) { return text.startsWith(QString::fromUtf16(s)); });
}

bool endsWithAny(const QString& text, std::initializer_list<const char16_t*> ends) {
  return std::any_of(ends.begin(), ends.end(), [&](const char16_t* s) { return text.endsWith(QString::fromUtf16(s)); });
}

}  // namespace

QString greyChoice(const QString& option, const QStringList& choices) {
  for (const QString& choice : choices) {
    const QString c = plainName(choice);
    if (startsWithAny(c, {u"gray", u"grey", u"kgray", u"mono", u"blackwhite", u"blackandwhite", u"bw"}) ||
        c == u"black" || c == u"blackonly" || c == u"k")
      return choice;
  }
  // A yes/no option: grey where its name says it prints colour as grey,
  // or where it is the colour itself.
  const QString name = plainName(option);
  const auto yes = std::find_if(choices.begin(), choices.end(), [](const QString& c) { return plainName(c) == u"true"; });
  const auto no = std::find_if(choices.begin(), choices.end(), [](const QString& c) { return plainName(c) == u"false"; });
  if (yes == choices.end() || no == choices.end()) return {};
  if (name.contains(u"asgray") || name.contains(u"asgrey") ||
      endsWithAny(name, {u"grayscale", u"greyscale", u"monochrome", u"mono", u"blackwhite"}))
    return *yes;
  if (endsWithAny(name, {u"color", u"colour"})) return *no;
  return {};
}

QString paperName(const QPageSize& paper) {
  if (!paper.isValid()) return {};
  // Qt names a paper of its own making that has no name "Custom.WxH".
  const QString key = paper.key();
  if (paper.id() == QPageSize::Custom && key.startsWith(u"Custom.")) return {};
  return key;
}

QPageSize paperNamed(const QString& name, const QList<QPageSize>& own) {
  if (name.isEmpty()) return {};
  for (const QPageSize& paper : own)
    if (paper.key().compare(name, Qt::CaseInsensitive) == 0) return paper;
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto paper = static_cast<QPageSize::PageSizeId>(id);
    if (paper != QPageSize::Custom && QPageSize::key(paper).compare(name, Qt::CaseInsensitive) == 0) return QPageSize(paper);
  }
  return {};
}

QStringList qtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(u'|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    result << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(u' '));
  }
  return result;
}

}  // namespace forms
