#include "platform/forms/LockWaitNotice.h"

#include "platform/archive/Archive.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace forms {

namespace {

// How often the word is painted again while the wait goes on.
constexpr qint64 kRepaintEveryMs = 100;

struct Notice {
  QPointer<QLabel> word;
  bool cursor = false;
  qint64 paintedAt = -1;
};

Notice& notice() {
  static Notice n;
  return n;
}

// The window the user is working in: the modal one, else the active one,
// else the window of the focus.
QWidget* waitingWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return nullptr;
}

void endNotice() {
  Notice& n = notice();
  if (n.cursor) QApplication::restoreOverrideCursor();
  n.cursor = false;
  if (n.word) {
    n.word->hide();
    n.word->deleteLater();
  }
  n.word = nullptr;
  n.paintedAt = -1;
}

void showNotice(qint64 waitedMs) {
  Notice& n = notice();
  if (!n.cursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    n.cursor = true;
    if (QWidget* window = waitingWindow()) {
      auto* word = new QLabel(QString::fromUtf16(kArchiveBusyWord), window);
      word->setObjectName(QString::fromLatin1(kArchiveBusyNoticeName));
      word->setFrameShape(QFrame::StyledPanel);
      word->setAutoFillBackground(true);
      word->setMargin(4);
      word->adjustSize();
      word->move(4, std::max(0, window->height() - word->height() - 4));
      word->raise();
      word->show();
      n.word = word;
    }
    // The wait is over, with the work that waited, once the window's thread
    // is back in its message loop.
    QTimer::singleShot(0, qApp, endNotice);
  }
  // Only the word is painted: the window's own controls may show a query
  // that is half way through its reading.
  if (n.word && (n.paintedAt < 0 || waitedMs - n.paintedAt >= kRepaintEveryMs)) {
    n.word->repaint();
    n.paintedAt = waitedMs;
  }
}

void observe(const archive::LockWait& wait) {
  if (qApp == nullptr || QThread::currentThread() != qApp->thread()) return;
  if (wait.gaveUp) endNotice();
  else showNotice(wait.waitedMs);
}

}  // namespace

void installLockWaitNotice() { archive::setLockWaitObserver(observe); }

}  // namespace forms
