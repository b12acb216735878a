/*
 * Works windows under test with no person at the screen. Message boxes and file, printer and print
 * dialogs take their answers from queues filled beforehand, forms shown modally are handed to
 * queued functions, and a driver sends mouse and key events to controls found by object name. The
 * prompter and the modal script install themselves when constructed and clear that place when
 * destroyed, so each must live as long as the code it serves. Driver actions run pending events
 * before returning, so a value read next already shows their direct effects. The screenshot
 * functions join the saving of a picture with the layout check in one gtest result.
 */
#include "platform/forms/testkit/TestKit.h"

#include "platform/forms/ValueListModel.h"

#include "platform/forms/Controls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/ValueListModel.h"
#include "platform/forms/testkit/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>

namespace forms::testkit {

// ---- ScriptedPrompter ----

ScriptedPrompter::ScriptedPrompter() { setPrompter(this); }

// The place is set to null, not back to an earlier prompter, so prompters do not nest: keep one
// alive at a time.
ScriptedPrompter::~ScriptedPrompter() { setPrompter(nullptr); }

// Drops the answers still queued as well as the record of what was asked, so unused() and
// unexpected() start again from 0. The function given to onMessage() stays installed.
void ScriptedPrompter::clear() {
  answers_.clear();
  files_.clear();
  printers_.clear();
  prints_.clear();
  setupsOffered_.clear();
  printsOffered_.clear();
  messages_.clear();
  fileRequests_.clear();
  unexpected_ = 0;
}

MessageAnswer ScriptedPrompter::message(const MessageRequest& request) {
  messages_.push_back(request);
  // Runs after the request is recorded and before the queue is looked at, so the function can read
  // lastText() for this box and can still queue the answer to it.
  if (watch_) watch_(request);
  // An OK box leaves the queue alone: with Yes and No queued, the boxes OK, question, question get
  // Ok, Yes, No.
  if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  if (answers_.empty()) {
    ++unexpected_;
    return MessageAnswer::No;
  }
  const MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// An empty path queued by the test gives the same cancelled result as an empty queue, but is not
// counted as unexpected.
QString ScriptedPrompter::file(const FileRequest& request) {
  fileRequests_.push_back(request);
  if (files_.empty()) {
    ++unexpected_;
    return {};
  }
  QString path = files_.front();
  files_.pop_front();
  return path;
}

PrinterChoice ScriptedPrompter::printerSetup(const PrinterChoice& current) {
  setupsOffered_.push_back(current);
  if (printers_.empty()) {
    ++unexpected_;
    return {};
  }
  PrinterChoice choice = printers_.front();
  printers_.pop_front();
  return choice;
}

bool ScriptedPrompter::printDialog(QPrinter& printer, int) {
  // Recorded before the answer's function can change the printer, so printsOffered() holds the
  // settings the dialog was opened on.
  printsOffered_.push_back(choiceOf(printer));
  if (prints_.empty()) {
    ++unexpected_;
    return false;
  }
  // Taken out of the queue before its function is called, so that function may itself queue
  // answers or open another print dialog.
  PrintAnswer answer = std::move(prints_.front());
  prints_.pop_front();
  // The function is empty after a plain acceptPrint(), and calling an empty std::function throws,
  // hence the test of both.
  if (answer.accept && answer.change) answer.change(printer);
  return answer.accept;
}

// ---- ModalScript ----

ModalScript::ModalScript() {
  // The hook holds this object's address, which is why the class cannot be copied and why the
  // destructor must clear the hook.
  Form::setModalHook([this](Form& form) { run(form); });
}

ModalScript::~ModalScript() { Form::setModalHook({}); }

void ModalScript::run(Form& form) {
  shown_ << form.objectName();
  if (!scripts_.empty()) {
    // The script leaves the queue before it runs, because it may show another modal form and so
    // enter run() again. With scripts a and b queued, a form opened from within a then finds b in
    // front, and shown_ lists the outer form first.
    auto script = std::move(scripts_.front());
    scripts_.pop_front();
    script(form);
  }
  // A form the script has closed is no longer visible and is left alone. One still open has to be
  // ended here, or its modal loop would go on waiting for a user.
  if (form.isVisible()) {
    ++leftOpen_;
    form.abandon();
  }
}

// ---- Driver ----

void settle() {
  // Handling one event can post others, so several passes are made. None of them waits: results
  // that come later, from a timer for instance, need a wait such as valuesRead().
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The old interval is saved in the initialiser, before the body replaces it with 60000 ms, so the
// destructor can put it back.
OneSearchPerFocus::OneSearchPerFocus() : interval_(QApplication::keyboardInputInterval()) {
  QApplication::setKeyboardInputInterval(60000);
}

OneSearchPerFocus::~OneSearchPerFocus() { QApplication::setKeyboardInputInterval(interval_); }

bool valuesRead(QObject* window) {
  return QTest::qWaitFor(
      [window] {
        // The lists are looked up again at each poll, so one created during the wait counts too. A
        // window with no lists gives true at once.
        const QList<ValueListModel*> lists = window->findChildren<ValueListModel*>();
        return std::none_of(lists.begin(), lists.end(), [](const ValueListModel* list) { return list->reading(); });
      },
      10'000);
}

Driver::Driver(QWidget* window) : window_(window) {
  if (!window->isVisible()) window->show();
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 1000);
  settle();
}

QWidget* Driver::find(const QString& name) const {
  // findChild() searches descendants only, so the window's own name is compared first.
  if (window_->objectName() == name) return window_;
  return window_->findChild<QWidget*>(name);
}

bool Driver::click(const QString& name) {
  auto* button = find<QAbstractButton>(name);
  if (button == nullptr || !button->isVisible() || !button->isEnabled()) return false;
  QPoint at = button->rect().center();
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    // A check box takes clicks on its box and caption only.
    QStyleOptionButton option;
    option.initFrom(box);
    // initFrom() copies the state and rectangle but not the caption. Without the text the style
    // would work out a click area without it. In a box 300 px wide whose sign and caption end at
    // 90, the widget's centre at 150 would miss, while the area's centre near 45 hits.
    option.text = box->text();
    at = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
  } else if (auto* radio = qobject_cast<QRadioButton*>(button)) {
    // So does a radio button.
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    at = radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio).center();
  }
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
  settle();
  return true;
}

bool Driver::focus(const QString& name) {
  QWidget* w = find(name);
  if (w == nullptr || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) return false;
  // In a window that is not active, setFocus() only notes which control is to have the focus
  // later, and hasFocus() below would be false.
  if (!window_->isActiveWindow()) {
    window_->activateWindow();
    (void)QTest::qWaitForWindowActive(window_, 1000);
  }
  w->setFocus(Qt::OtherFocusReason);
  settle();
  // A control with a focus proxy passes the focus on, so the proxy holding it counts as success.
  return w->hasFocus() || (w->focusProxy() != nullptr && w->focusProxy()->hasFocus());
}

bool Driver::type(const QString& name, const QString& text) {
  if (!focus(name)) return false;
  // The keys go to the widget that really has the focus, which may be the named control's proxy.
  QWidget* target = QApplication::focusWidget();
  QTest::keyClicks(target, text);
  settle();
  return true;
}

void Driver::key(const QString& name, Qt::Key k, Qt::KeyboardModifiers modifiers) {
  if (!name.isEmpty()) focus(name);
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = window_;
  QTest::keyClick(target, k, modifiers);
  settle();
}

void Driver::tabAndType(const QString& text) {
  key(Qt::Key_Tab);
  QWidget* target = QApplication::focusWidget();
  if (text.isEmpty() || target == nullptr) return;
  QTest::keyClicks(target, text);
  settle();
}

void Driver::typeAsKeyboard(const QString& text) {
  for (const QChar c : text) {
    // Asked anew for each character, since handling one may move the focus to another control.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = window_;
    const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    // The char form of keyClick() derives the key code from an ASCII character. Others, such as è
    // (U+00E8), are sent as text with no known key.
    if (c.unicode() < 0x80)
      QTest::keyClick(target, c.toLatin1(), shift);
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), shift);
  }
  settle();
}

// An inner widget without a name is reported as its nearest named parent, the climb ending at the
// window. A focus in another window gives an empty string.
QString Driver::focused() const {
  QWidget* w = QApplication::focusWidget();
  while (w != nullptr && w->objectName().isEmpty() && w != window_) w = w->parentWidget();
  if (w == nullptr || w->window() != window_) return {};
  return w->objectName();
}

QString Driver::text(const QString& name) const {
  QWidget* w = find(name);
  if (w == nullptr) return {};
  if (auto* m = qobject_cast<MaskEdit*>(w)) return m->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
  // With no row chosen the result is empty, even if an editable box shows typed text.
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() >= 0 ? c->currentText() : QString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  // Must come before the QAbstractButton case: a check box is one too and would give its caption
  // instead of its state. A radio button does fall through to that case and gives its caption.
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

namespace {

// A user's choice is made from the box's drop-down: a lookup's list not read
// yet is read as its drop-down reads it (the focus left where it is).
void dropDown(QComboBox* box) {
  if (qobject_cast<DbLookupComboBox*>(box) == nullptr) return;
  if (auto* list = qobject_cast<ListFieldModel*>(box->model())) list->readList();
}

}  // namespace

bool Driver::choose(const QString& name, int row) {
  auto* box = find<QComboBox>(name);
  // The list is read before the row is checked, because count() depends on the rows read.
  if (box != nullptr) dropDown(box);
  if (box == nullptr || row < 0 || row >= box->count()) return false;
  focus(name);
  box->setCurrentIndex(row);
  // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice, so it is sent
  // by hand. It goes out even when the row was already the current one.
  emit box->activated(row);
  settle();
  return true;
}

bool Driver::choose(const QString& name, const QString& text) {
  auto* box = find<QComboBox>(name);
  if (box == nullptr) return false;
  dropDown(box);
  // A text not in the list gives row -1, which the other overload refuses. The match is on the
  // whole text, so "10" does not choose "100".
  return choose(name, box->findText(text, Qt::MatchExactly));
}

namespace {

QPoint cellCentre(DbGrid* grid, int row, int column) {
  const QModelIndex index = grid->model()->index(row, column);
  // visualRect() depends on the current scroll position, so the cell is brought into view first;
  // otherwise the point could lie outside the viewport.
  grid->scrollTo(index);
  return grid->visualRect(index).center();
}

}  // namespace

bool Driver::clickCell(const QString& name, int row, int column) {
  auto* grid = find<DbGrid>(name);
  if (grid == nullptr || row < 0 || row >= grid->model()->rowCount() || column < 0 || column >= grid->columnCount())
    return false;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, row, column));
  settle();
  return true;
}

bool Driver::doubleClickCell(const QString& name, int row, int column) {
  auto* grid = find<DbGrid>(name);
  if (grid == nullptr || row < 0 || row >= grid->model()->rowCount() || column < 0 || column >= grid->columnCount())
    return false;
  const QPoint at = cellCentre(grid, row, column);
  // The single click goes first, as with a real mouse, so whatever the grid does on a click is
  // done before the double click arrives.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  settle();
  return true;
}

bool Driver::clickTitle(const QString& name, int column) {
  auto* grid = find<DbGrid>(name);
  if (grid == nullptr || column < 0 || column >= grid->columnCount()) return false;
  QHeaderView* header = grid->horizontalHeader();
  // The middle of the title, away from the edges where a drag resizes columns: a title starting at
  // 120 and 80 wide is clicked at 160.
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  settle();
  return true;
}

void Driver::closeFromTitleBar() {
  // The window system's close reaches the widget through its window, as a
  // spontaneous close event.
  if (QWindow* handle = window_->windowHandle()) {
    QCloseEvent event;
    // sendEvent() delivers directly, so the handling of the close has run by the time it returns.
    QCoreApplication::sendEvent(handle, &event);
  }
  settle();
}

namespace {

// Notes that a close event reached a window.
class CloseWatch final : public QObject {
 public:
  CloseWatch(QWindow* window, bool* arrived) : window_(window), arrived_(arrived) { window_->installEventFilter(this); }
  ~CloseWatch() override {
    // The close may destroy the window while it is watched; the QPointer is then null and there is
    // nothing to detach from.
    if (window_) window_->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) *arrived_ = true;
    // The event is only noted and goes on to the window, which may still refuse to close.
    return false;
  }

 private:
  QPointer<QWindow> window_;
  bool* arrived_;
};

}  // namespace

bool Driver::closeThroughWindowManager() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  QWindow* handle = window_->windowHandle();
  // The X11 interface is null on any other platform, and the handle is null until the widget has a
  // native window.
  if (x11 == nullptr || handle == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  static const char kCloseRequest[] = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(kCloseRequest), kCloseRequest), nullptr);
  if (atom == nullptr) return false;
  xcb_client_message_event_t request;
  std::memset(&request, 0, sizeof request);
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = static_cast<xcb_window_t>(handle->winId());
  request.type = atom->atom;
  request.data.data32[0] = XCB_CURRENT_TIME;
  request.data.data32[1] = 2;  // asked for by the user, through a pager or the like
  // The reply was allocated by xcb and belongs to the caller; it is freed once its atom has been
  // copied into the request.
  std::free(atom);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // The message goes to the root window with both substructure masks, where a window manager
  // listens; request.window tells it which window to close.
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  // The window manager's delete request comes back through the X server
  // as a close event of the window.
  bool arrived = false;
  // Watching starts before the flush that pushes the request out, so the close event cannot come
  // unnoticed.
  CloseWatch watch(handle, &arrived);
  xcb_flush(connection);
  const bool reached = QTest::qWaitFor([&arrived] { return arrived; }, 3000);
  settle();
  // True means that the close event arrived within 3 s, not that the window closed.
  return reached;
}

bool Driver::triggerMenu(const QString& menuName, const QString& item) {
  auto* menu = window_->findChild<QMenu*>(menuName);
  if (menu == nullptr) return false;
  // Only the menu's own actions are compared, not those of submenus, and the menu is not popped
  // up. A disabled item gives false like a missing one.
  for (QAction* a : menu->actions()) {
    if (a->objectName() == item && a->isEnabled()) {
      a->trigger();
      settle();
      return true;
    }
  }
  return false;
}

namespace {

::testing::AssertionResult checkedPicture(bool saved, const QString& path, const QStringList& faults) {
  // Success needs both a written file and no faults; when both go wrong, the failure text carries
  // both.
  if (saved && faults.isEmpty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  if (!saved) result << "the picture " << path.toStdString() << " could not be written";
  for (const QString& fault : faults) result << "\n  " << fault.toStdString();
  return result;
}

}  // namespace

::testing::AssertionResult Driver::screenshot(const QString& path) const {
  settle();
  // grab() renders the widget itself, so the picture has no window frame and other windows over it
  // do not show.
  const bool saved = window_->grab().save(path, "PNG");
  return checkedPicture(saved, path, layoutFaults(*window_));
}

::testing::AssertionResult screenScreenshot(const QString& path) {
  settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Window 0 stands for the whole screen. With no screen the pixmap stays null, which counts as
  // not saved.
  const QPixmap shot = screen != nullptr ? screen->grabWindow(0) : QPixmap();
  const bool saved = !shot.isNull() && shot.save(path, "PNG");
  QStringList faults;
  // Popups, tool tips and splash screens are top-level widgets too; the window type keeps them out
  // of the check.
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) faults << layoutFaults(*w);
  return checkedPicture(saved, path, faults);
}

QString screenshotPath(const QString& name) {
  const QString path = QStringLiteral(VELMORA_SCREENSHOTS_DIR "/") + name + QStringLiteral(".png");
  // The folder is taken from the full path, so a name like "zones/zone-record" gets its "zones"
  // folder made too.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return path;
}

}  // namespace forms::testkit
