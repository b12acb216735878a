#pragma once
// The help of the suite's programs. A program's help file ("Velmora.chm",
// "Quintelo.chm") of the programs' folder is, on this system, a folder of
// HTML pages, one per help context number ("Velmora.chm/2600.html" for the
// customer list), shown in the program's own help window. The build copies
// each folder from its library's help/.

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace shell {

// The page of a context number in the help file.
QString HelpPagePath(const QString& helpFilePath, int context);

// "File di Help non Trovato", a line break and the path.
QString MissingHelpFileMessage(const QString& helpFilePath);

// The help window: one for the whole program, with no owner window. It opens
// inside the screen at its top right, clear of the main window's bottom
// strip ("Aiuto", "Esci"), above the window that asked for it, which may be
// a modal record: the help stays usable above it and closes with its own
// button "Chiudi".
class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The window's title and the caption of its message on a missing file.
  THelpWindow(const QString& title, const QString& messageCaption);

  // Shows the page of the context above the window that asked (the active
  // one when none is given) and brings it forward. A missing
  // help file gives the message "File di Help non Trovato" with its path and
  // opens nothing; a context without a page shows a note in the window.
  void showContext(const QString& helpFilePath, int context, QWidget* asker = nullptr);

  // The context shown last, 0 when none; its page ("" when it has none).
  int context() const { return context_; }
  QString pagePath() const { return pagePath_; }

  QTextBrowser* Browser = nullptr;
  QPushButton* btnChiudi = nullptr;

 private:
  QString messageCaption_;
  int context_ = 0;
  QString pagePath_;
};

}  // namespace shell
