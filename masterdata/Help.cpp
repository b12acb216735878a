#include "masterdata/Help.h"

#include "platform/forms/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

QString HelpPagePath(const QString& helpFilePath, int context) {
  return QDir(helpFilePath).filePath(QString::number(context) + u".html"_s);
}

QString MissingHelpFileMessage(const QString& helpFilePath) {
  return u"File di Help non Trovato\n"_s + helpFilePath;
}

THelpWindow::THelpWindow(const QString& title, const QString& messageCaption)
    : QWidget(nullptr, Qt::Window), messageCaption_(messageCaption) {
  setObjectName("HelpWindow");
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Browser = new QTextBrowser(this);
  Browser->setObjectName("Browser");
  Browser->setOpenExternalLinks(true);
  layout->addWidget(Browser);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 4, 6, 6);
  buttons->addStretch();
  btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
  btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
  buttons->addWidget(btnChiudi);
  layout->addLayout(buttons);
  connect(btnChiudi, &QPushButton::clicked, this, &QWidget::close);
  resize(560, 460);
}

namespace {

// Inside the available area of the asker's screen, at its top right with
// its frame; no larger than the area, and no taller than three fifths of it,
// so the bottom strip of a full-height window stays uncovered. The rectangle
// is the frame's: its top left is where move() puts the window.
constexpr int kFrameAllowance = 32;  // a window manager's title bar and borders

QRect helpGeometry(const QWidget* asker, const QSize& wanted) {
  const QScreen* screen = asker != nullptr && asker->screen() != nullptr ? asker->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
  const QSize size(qMin(wanted.width(), area.width() - kFrameAllowance),
                   qMin(wanted.height(), area.height() * 3 / 5 - kFrameAllowance));
  return QRect(QPoint(area.right() - size.width() - kFrameAllowance / 4, area.top()), size);
}

}  // namespace

void THelpWindow::showContext(const QString& helpFilePath, int context, QWidget* asker) {
  if (!QFileInfo(helpFilePath).isDir()) {
    forms::showMessage(MissingHelpFileMessage(helpFilePath), messageCaption_);
    return;
  }
  context_ = context;
  const QString page = HelpPagePath(helpFilePath, context);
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
  if (asker == nullptr) asker = QApplication::activeModalWidget();
  if (asker == nullptr) asker = QApplication::activeWindow();
  if (asker != nullptr) asker = asker->window();
  if (asker == this) asker = nullptr;
  if (!isVisible()) {
    const QRect place = helpGeometry(asker, size());
    resize(place.size());
    move(place.topLeft());
  }
  show();
  // Above the window that asked for it, and not blocked by it when it is
  // modal: the window system keeps a transient window over its parent.
  if (asker != nullptr && asker->windowHandle() != nullptr && windowHandle() != nullptr)
    windowHandle()->setTransientParent(asker->windowHandle());
  raise();
  activateWindow();
}

}  // namespace shell
