// A window's read that waits for another workstation's write: the wait
// cursor and the word at the window's foot while it waits, painted during
// the wait, gone once it ends; past the bound the failure is told as before.

#include "platform/forms/LockWaitNotice.h"
#include "platform/forms/tests/FormsFixture.h"
#include "testsupport/HoldingReader.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <thread>

namespace sample {
namespace {

using forms::testkit::Driver;

// What the user saw of the word while it was painted: its text, the window
// it was on and the cursor then.
class WordWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1StringView(forms::kArchiveBusyNoticeName)) {
      const auto* word = static_cast<QLabel*>(watched);
      text = word->text();
      window = word->window();
      waitCursor = QApplication::overrideCursor() != nullptr &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      ++paints;
      seen = true;
    }
    return false;
  }
  QString text;
  QWidget* window = nullptr;
  bool waitCursor = false;
  int paints = 0;
  std::atomic<bool> seen{false};
};

// The word as the window shows it, or nullptr.
QLabel* shownWord(const QWidget& window) {
  auto* word = window.findChild<QLabel*>(QString::fromLatin1(forms::kArchiveBusyNoticeName));
  return word != nullptr && word->isVisible() ? word : nullptr;
}

class LockWaitNoticeTest : public FormsTest {};

TEST_F(LockWaitNoticeTest, AWaitForAnotherWorkstationShowsItsWordUntilItEnds) {
  struct Case {
    const char* what;
    bool writerEnds;  // the other workstation ends its write once the word shows
    QString read;     // what the window read, or the message it showed
  };
  const Case cases[] = {
      {"the writer ends while the window waits", true, QStringLiteral("5")},
      {"the wait reaches its bound", false, QStringLiteral("Un'altra postazione sta scrivendo nell'archivio")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forms::Form window;
    window.setObjectName(QStringLiteral("frmLettura"));
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Leggi"), &window);
    button->setObjectName(QStringLiteral("btnLeggi"));
    layout->addWidget(button);
    window.resize(420, 240);
    QString read;
    forms::on(button, &QPushButton::clicked, &window, [&] {
      archive::Query q(&data_->Connessione);
      q.setSql(QStringLiteral("SELECT Count(*) AS N FROM Comuni"));
      q.open();
      read = q.field(0).asString();
    });
    Driver d(&window);
    QString told;
    prompts.clear();
    prompts.onMessage([&](const forms::MessageRequest& box) {
      told = box.text;
      // The word and the cursor went before the box.
      EXPECT_EQ(shownWord(window), nullptr);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });

    WordWatch watch;
    qApp->installEventFilter(&watch);
    testsupport::HoldingReader writer(data_->Connessione.archivePath(), testsupport::HoldingReader::Lock::Exclusive);
    ASSERT_TRUE(writer.holding());
    std::atomic<bool> done{false};
    std::thread otherWorkstation([&] {
      while (!done && !(c.writerEnds && watch.seen)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      writer.release();
    });
    d.click(QStringLiteral("btnLeggi"));
    done = true;
    otherWorkstation.join();
    qApp->removeEventFilter(&watch);

    EXPECT_TRUE((c.writerEnds ? read : told).contains(c.read)) << (c.writerEnds ? read : told).toStdString();
    EXPECT_GE(watch.paints, 1) << "the word was never painted while the window waited";
    EXPECT_EQ(watch.text.toStdString(), QString::fromUtf16(forms::kArchiveBusyWord).toStdString());
    EXPECT_EQ(watch.window, &window);
    EXPECT_TRUE(watch.waitCursor);
    forms::testkit::settle();
    EXPECT_EQ(shownWord(window), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace sample
