#pragma once
// What the launcher of the main window does besides its own steps: start
// another program of the suite from the programs' folder, open a window of a
// subsystem that has none yet, and draw the launcher's icons.

#include "platform/forms/Form.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;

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

// Opens the window of that component name ("frmGrigliaBanche") of a
// subsystem whose windows are not built yet: the shared window that says so.
// The call is the one a launcher makes where the window will be shown.
void OpenPendingWindow(const QString& formName, ShowMode mode);

// The shared window of the windows not built yet.
class TfrmNonDisponibile : public forms::Form {
  Q_OBJECT
 public:
  explicit TfrmNonDisponibile(QWidget* parent = nullptr);

  // The window it stands for.
  QString TargetName() const { return target_; }
  void setTarget(const QString& formName);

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

}  // namespace shell
