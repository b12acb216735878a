#pragma once
// Message boxes and the standard dialogs (open, save, folder, picture,
// printer set-up) of every window. Windows call the free functions below;
// they go through one Prompter, Qt's dialogs in a real run and a scripted
// double in tests (platform/forms/testkit).

#include <QString>
#include <QStringList>
#include <QPageSize>
#include <optional>

class QPrinter;

namespace forms {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
  QString text;
  QString caption;
  MessageButtons buttons = MessageButtons::Ok;
  // The framework's error box for an error no handler caught (the only box
  // with an icon).
  bool frameworkError = false;
};

enum class FileDialogKind { Open, Save, Folder, OpenPicture, SavePicture };

struct FileRequest {
  FileDialogKind kind = FileDialogKind::Open;
  QString title;
  // "description|pattern|description|pattern", patterns separated by ";"
  // ("Immagini|*.jpg;*.bmp|Tutti i file|*.*").
  QString filter;
  QString startFolder;
  QString fileName;    // proposed name (save dialogs)
  QString defaultExt;  // added to a typed name without extension ("xml")
  // The caller asks before an existing file is replaced (through the
  // prompter, so a test answers it): the dialog asks nothing itself.
  bool callerAsksToReplace = false;
};

// What the printer set-up was answered: the printer, or the PDF file typed
// there instead ("" when the job goes to the printer), and every setting the
// dialog offers, so that the print takes them all.
struct PrinterChoice {
  bool accepted = false;
  QString printerName;
  QString outputFile;
  int copies = 1;
  bool collate = true;
  std::optional<bool> landscape;  // none: as it was
  // The paper the user chose, by its drivers' name ("A4", "A5", "A6",
  // "Letter", "Executive"... as paperName() gives it); "" as it was (a
  // printer's own paper is no choice of the user's).
  QString paperSize;
  int paperSource = 6;  // a QPrinter::PaperSource value; Auto the printer's own
  int duplex = -1;      // a QPrinter::DuplexMode value; -1 the printer's own
  int colour = -1;      // 1 colour, 0 grey; -1 the printer's own
  // The printer's own options chosen for the job (those of its options
  // file, the spooler's job options), as "name=value" ("ColorModel=Gray").
  QStringList printerOptions;
};

// The settings of a printer as a choice, and a choice put on a printer:
// its own options and the tray (as the spooler's InputSlot) go to the
// spooler with the job.
PrinterChoice choiceOf(const QPrinter& printer);
void applyChoice(const PrinterChoice& choice, QPrinter& printer);
// The printer's options chosen, the tray among them, as "name=value".
QStringList printerOptionsOf(const QPrinter& printer);
// Puts those options on the printer in place of its others: they go to the
// spooler with the job.
void setPrinterOptions(QPrinter& printer, const QStringList& options);
// The options of `first` and, of `second`, those whose names `first` does
// not hold, in this order.
QStringList mergedOptions(const QStringList& first, const QStringList& second);

// The choice of a driver's option that prints in black and white, "" when
// it has none: drivers name the option as they please ("ColorModel",
// "colormode", "CMAndResolution", "HPColorAsGray", "BRMonoColor"...), so the
// choice is known by its own name ("Gray", "Grayscale", "KGray", "Mono",
// "blackwhite", "Gray600x600dpi"...), or as "True" of a yes/no option that
// prints colour as grey and "False" of one that prints in colour.
QString greyChoice(const QString& option, const QStringList& choices);

// A paper by the name printers' drivers give it ("A4", "A6", "Letter",
// "Executive", "B5"...; a printer's own paper by its driver's name,
// "A4.Fullbleed", "w167h289"), "" for a paper of no name; and the paper of
// that name, among a printer's own papers first (invalid for none).
QString paperName(const QPageSize& paper);
QPageSize paperNamed(const QString& name, const QList<QPageSize>& own = {});

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MessageAnswer message(const MessageRequest& request) = 0;
  // The chosen path, "" when cancelled.
  virtual QString file(const FileRequest& request) = 0;
  // The set-up dialog opened on the current settings.
  virtual PrinterChoice printerSetup(const PrinterChoice& current) = 0;
  // The print dialog on the printer, which takes what the user chose there
  // (printer, copies, pages from 1 to pageCount...): true to print.
  virtual bool printDialog(QPrinter& printer, int pageCount) = 0;
};

// The prompter in use; Qt's dialogs unless a test installed another.
Prompter& prompter();
// Installs a prompter (not owned); nullptr restores Qt's dialogs.
void setPrompter(Prompter* prompter);

// A message box without icon and with the OK button.
void showMessage(const QString& text, const QString& caption);
// A Yes/No question without icon: true only on Yes.
bool askYesNo(const QString& text, const QString& caption);
// The framework's error box: the error's message under the program's name.
void showFrameworkError(const QString& text);

QString openFileDialog(const QString& filter, const QString& startFolder = {}, const QString& title = {});
QString saveFileDialog(const QString& filter, const QString& startFolder = {}, const QString& fileName = {},
                       const QString& defaultExt = {}, const QString& title = {});
// A save dialog that never replaces a file unasked: when the chosen file
// exists, the Yes/No question "Il file ... esiste già. Vuoi sostituirlo ?"
// (the caption given) follows, and No gives "" as a cancelled dialog does.
QString saveFileDialogAskingToReplace(const QString& filter, const QString& startFolder, const QString& fileName,
                                      const QString& caption);
// That question alone, for a file a caller is about to replace: true on Yes.
bool askToReplaceFile(const QString& path, const QString& caption);
QString folderDialog(const QString& startFolder = {}, const QString& title = {});
// Open and save dialogs with a preview-less picture filter (BMP, JPEG, PNG)
// unless another filter is given.
QString openPictureDialog(const QString& startFolder = {}, const QString& filter = {});
QString savePictureDialog(const QString& startFolder = {}, const QString& fileName = {}, const QString& filter = {});
PrinterChoice printerSetupDialog(const PrinterChoice& current = {});
bool printDialog(QPrinter& printer, int pageCount);

// "Immagini|*.jpg;*.bmp|Tutti|*.*" as Qt's name filters
// ("Immagini (*.jpg *.bmp)", "Tutti (*.*)").
QStringList qtNameFilters(const QString& filter);

inline const QString kPictureFilter = QStringLiteral(
    "Immagini|*.bmp;*.jpg;*.jpeg;*.png|Bitmap|*.bmp|JPEG|*.jpg;*.jpeg|PNG|*.png|Tutti i file|*.*");

}  // namespace forms
