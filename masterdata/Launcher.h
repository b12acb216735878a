#pragma once
// What the launcher of the main window and every window that opens another
// library's window share: start another program of the suite from the
// programs' folder, open a document with the desktop's program, the registry
// of the windows opened by name, and the launcher's icons.

#include "masterdata/WindowNames.h"
#include "platform/forms/Form.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace archive {
class Query;
}
namespace forms {
class DbLookupComboBox;
}

namespace shell {

// Starts a program with its arguments as a new process that the caller
// neither waits for nor watches; false when it could not be started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// Puts a starter in place of the process start (tests); an empty one goes
// back to QProcess::startDetached in the programs' folder.
void SetProgramStarter(ProgramStarter starter);

// Starts the suite's program of that file name ("Quintelo", "Rondavo") from
// the programs' folder with the arguments as they are, one per entry: no
// shell reads them. A missing program file starts nothing and is not
// reported.
void StartProgram(const QString& programFileName, const QStringList& arguments = {});

// How a window is shown: the caller waits for it to close, or goes on at once.
enum class ShowMode { Modal, Modeless };

// Opens a document, picture, video, folder or web page with the desktop's
// associated program; the result is the opener's.
using UrlOpener = std::function<bool(const QUrl&)>;
// Puts an opener in place of the desktop's (tests); an empty one goes back.
void SetUrlOpener(UrlOpener opener);
bool OpenWithAssociatedProgram(const QUrl& url);

// The windows that the main window and the other libraries open by their
// component name (window::frmClienti, masterdata/WindowNames.h). Each library
// registers its windows once at start from its own registration function; a
// library never includes the header of a library above it, it opens that
// library's windows by name.
using WindowOpener = std::function<void(ShowMode mode)>;
void RegisterWindow(WindowName formName, WindowOpener open);
bool IsWindowRegistered(WindowName formName);
// How many times the name was registered since the program started: a name
// that two libraries register opens the window of the later one.
int WindowRegistrations(WindowName formName);

// Registers a form reached through its global instance: shown modally or
// modelessly as the caller asks.
template <typename T>
void RegisterForm(WindowName formName, forms::Global<T>& form) {
  RegisterWindow(formName, [&form](ShowMode mode) {
    if (mode == ShowMode::Modal)
      form->showModal();
    else
      form->showModeless();
  });
}

// The Italian title of a window by its component name (frmDitta gives
// "Ditta"), which the window that stands for one not built yet shows in
// place of the internal name; "" when none was registered.
void RegisterWindowTitle(WindowName formName, const QString& title);
QString WindowTitle(const QString& formName);

// Opens the registered window of that name; a window not built yet opens the
// shared window that says so.
void OpenWindow(WindowName formName, ShowMode mode);
// Opens modally the record window of the row of `list` whose `field` holds
// `value` (a side button's master record), the list read again first so
// that the row is the archive's as it is now: a row another workstation
// deleted is told ("La scheda è stata eliminata da un'altra postazione")
// and nothing opens, never the record the list happens to stand on. False
// then.
bool OpenRecordWindow(archive::Query& list, const QString& field, const QVariant& value, WindowName window);

// The "+" beside a lookup box whose rows another library's window adds:
// that window opened modally by name, then the box shows the row it made.
void AddThroughWindow(forms::DbLookupComboBox* box, WindowName formName);

// The shared window of the windows not built yet, for a piece of work that
// has no window of its own (a partner whose import is not built): it shows
// the title.
void OpenNotAvailable(const QString& title, ShowMode mode);

// The shared window of the windows not built yet.
class TfrmNonDisponibile : public forms::Form {
  Q_OBJECT
 public:
  explicit TfrmNonDisponibile(QWidget* parent = nullptr);

  // The window it stands for (its component name); the window shows its
  // Italian title, never the name.
  QString TargetName() const { return target_; }
  void setTarget(const QString& formName);
  // Stands for no named window, under that title.
  void setTitle(const QString& title);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* spdIndietro = nullptr;

 private:
  QString target_;
};

inline forms::Global<TfrmNonDisponibile> frmNonDisponibile;

// A launcher icon of the given size: a rounded square in the colour with the
// text (one or two letters) in white.
QIcon LauncherIcon(const QString& text, const QColor& colour, int size = 40);
// The icon theme's icon of that freedesktop name; the tile above when the
// theme has none.
QIcon ThemeOrTileIcon(const QString& themeName, const QString& text, const QColor& colour, int size = 40);

}  // namespace shell
