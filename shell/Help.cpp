/*
 * Shows a page of an HTML help folder, chosen by context number, in its own window, with a notice
 * in place of a page that does not exist.
 */
#include "shell/Help.h"

#include "platform/forms/Prompts.h"
#include "shell/ArchiveStartup.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

// Context 7200 gives "7200.html" in the help folder.
QString HelpPagePath(const QString& helpFilePath, int context) {
  return QDir(helpFilePath).filePath(QString::number(context) + u".html"_s);
}

QString MissingHelpFileMessage(const QString& helpFilePath) {
  return u"File di Help non Trovato\n"_s + helpFilePath;
}

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle("Guida di Velmora");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Browser = new QTextBrowser(this);
  Browser->setObjectName("Browser");
  Browser->setOpenExternalLinks(true);
  layout->addWidget(Browser);
  resize(560, 460);
}

void THelpWindow::showContext(const QString& helpFilePath, int context) {
  // The path must be a folder. Otherwise the page and context shown before stay as they were.
  if (!QFileInfo(helpFilePath).isDir()) {
    forms::showMessage(MissingHelpFileMessage(helpFilePath), QString::fromUtf16(kApplicationTitle));
    return;
  }
  context_ = context;
  const QString page = HelpPagePath(helpFilePath, context);
  // Lets the notice's relative link to 100.html be found, as text set with setHtml brings no
  // folder of its own.
  Browser->setSearchPaths({helpFilePath});
  if (QFileInfo(page).isFile()) {
    pagePath_ = page;
    Browser->setSource(QUrl::fromLocalFile(page));
  } else {
    pagePath_.clear();
    Browser->setHtml(QStringLiteral("<h2>Argomento non trovato</h2><p>La guida non ha una pagina per il "
                                    "contesto %1.</p><p><a href=\"100.html\">Indice della guida</a></p>")
                         .arg(context));
  }
  show();
  // show alone would leave a window that is already open behind the others.
  raise();
  activateWindow();
}

}  // namespace shell
