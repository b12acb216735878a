#pragma once
// The forms test kit: message boxes and dialogs answered by the test in
// order (and what was asked kept for checking), scripts for the forms shown
// modally, and a driver that works a window as a user would: find controls
// by component name, click, type, press keys, read values, save a
// screenshot.

#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"

#include <QString>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

class QAction;
class QPrinter;

namespace forms::testkit {

// Installed while it lives. OK boxes need no answer; each Yes/No question
// takes the next answer given, or No (counted as unexpected) when none is
// left; each file dialog takes the next path given, or "" (cancelled).
class ScriptedPrompter final : public Prompter {
 public:
  ScriptedPrompter();
  ~ScriptedPrompter() override;
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  void answerYes() { answers_.push_back(MessageAnswer::Yes); }
  void answerNo() { answers_.push_back(MessageAnswer::No); }
  void answerFile(const QString& path) { files_.push_back(path); }
  void answerPrinter(const PrinterChoice& choice) { printers_.push_back(choice); }
  // The print dialog: accepted with what the printer was offered, changed
  // by the function when one is given; or cancelled.
  void acceptPrint(std::function<void(QPrinter&)> change = {}) { prints_.push_back({true, std::move(change)}); }
  void cancelPrint() { prints_.push_back({false, {}}); }
  // The settings each set-up and print dialog was opened on.
  const std::vector<PrinterChoice>& setupsOffered() const { return setupsOffered_; }
  const std::vector<PrinterChoice>& printsOffered() const { return printsOffered_; }
  // Called with every message box as it is shown, before its answer.
  void onMessage(std::function<void(const MessageRequest&)> watch) { watch_ = std::move(watch); }

  const std::vector<MessageRequest>& messages() const { return messages_; }
  const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
  QString lastText() const { return messages_.empty() ? QString() : messages_.back().text; }
  QString lastCaption() const { return messages_.empty() ? QString() : messages_.back().caption; }
  // Questions asked with no answer left.
  int unexpected() const { return unexpected_; }
  // Answers given that nothing asked for.
  int unused() const {
    return static_cast<int>(answers_.size() + files_.size() + printers_.size() + prints_.size());
  }
  void clear();

  MessageAnswer message(const MessageRequest& request) override;
  QString file(const FileRequest& request) override;
  PrinterChoice printerSetup(const PrinterChoice& current) override;
  bool printDialog(QPrinter& printer, int pageCount) override;

 private:
  std::deque<MessageAnswer> answers_;
  std::deque<QString> files_;
  std::deque<PrinterChoice> printers_;
  struct PrintAnswer {
    bool accept = false;
    std::function<void(QPrinter&)> change;
  };
  std::deque<PrintAnswer> prints_;
  std::vector<PrinterChoice> setupsOffered_;
  std::vector<PrinterChoice> printsOffered_;
  std::vector<MessageRequest> messages_;
  std::vector<FileRequest> fileRequests_;
  std::function<void(const MessageRequest&)> watch_;
  int unexpected_ = 0;
};

// Scripts for the forms shown modally while it lives, one per form in the
// order they are shown; each runs inside that form's modal loop. A form still
// open after its script, or shown with no script left, is closed without its
// close query and counted as left open.
class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  void then(std::function<void(Form&)> script) { scripts_.push_back(std::move(script)); }
  // The object names of the forms shown modally, in order.
  const QStringList& shown() const { return shown_; }
  int leftOpen() const { return leftOpen_; }

 private:
  void run(Form& form);
  std::deque<std::function<void(Form&)>> scripts_;
  QStringList shown_;
  int leftOpen_ = 0;
};

// Works one window.
class Driver {
 public:
  // Shows the window (when hidden) and makes it the active window.
  explicit Driver(QWidget* window);

  QWidget* window() const { return window_; }
  // The control of that component name, nullptr when none.
  QWidget* find(const QString& name) const;
  template <typename W>
  W* find(const QString& name) const {
    return qobject_cast<W*>(find(name));
  }

  // A mouse click on a visible and enabled button, tool button, radio button or check
  // box; false when there is none such.
  bool click(const QString& name);
  // Gives the control the focus; false when it cannot take it.
  bool focus(const QString& name);
  // Focuses the control and types the text key by key.
  bool type(const QString& name, const QString& text);
  // Tab, then the text typed key by key into whatever took the focus, as a
  // typist who does not look; nothing typed when the text is empty.
  void tabAndType(const QString& text);
  // The text typed key by key into the focused control as a keyboard gives
  // it: a capital letter with Shift.
  void typeAsKeyboard(const QString& text);
  // A key on the control, or on the focused control when name is empty.
  void key(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { key(QString(), k, modifiers); }
  // The focused control's component name ("" when none in this window).
  QString focused() const;

  // What a control shows: edits (masked edits with their mask text), memos,
  // combo and lookup boxes, labels, buttons; check boxes give "1" or "0".
  QString text(const QString& name) const;

  // A lookup or combo box row chosen as by the user.
  bool choose(const QString& name, int row);
  bool choose(const QString& name, const QString& text);
  // Grid: a click on a cell, a double click, a click on a column title.
  bool clickCell(const QString& grid, int row, int column);
  bool doubleClickCell(const QString& grid, int row, int column);
  bool clickTitle(const QString& grid, int column);
  // The title bar's close button (the window manager's close request).
  void closeFromTitleBar();
  // The same asked of the window manager of a real X screen, as its title
  // bar's close button and Alt+F4 do: it sends the window its delete
  // request. false when the program runs on no X server.
  bool closeThroughWindowManager();
  // A popup menu item by the menu's and the item's component names.
  bool triggerMenu(const QString& menu, const QString& item);

  // Saves the window as a PNG file and checks it as the user sees it
  // (layoutFaults, LayoutCheck.h): a failure names each fault, or says the
  // picture could not be written; the picture is saved either way.
  [[nodiscard]] ::testing::AssertionResult screenshot(const QString& path) const;

 private:
  QWidget* window_;
};

// "<build>/screenshots/<name>.png" for screenshots kept for review; the name
// may hold a subfolder ("zones/zone-record"). The folders are made when
// missing, so no test depends on another having run.
QString screenshotPath(const QString& name);

// Saves the whole screen as the user sees it (under a window manager, with
// the windows' frames and title bars) as a PNG file, and checks every window
// on it as Driver::screenshot does; a failure when it could not be grabbed or
// written, or names each fault.
[[nodiscard]] ::testing::AssertionResult screenScreenshot(const QString& path);

// Lets queued events run (focus changes, repaints).
void settle();

// While it lives, the keys typed into a drop-down one after the other are
// one search however slowly a busy machine runs each (the keyboard's input
// interval a minute long); a search still ends as the box takes the focus.
class OneSearchPerFocus {
 public:
  OneSearchPerFocus();
  ~OneSearchPerFocus();
  OneSearchPerFocus(const OneSearchPerFocus&) = delete;
  OneSearchPerFocus& operator=(const OneSearchPerFocus&) = delete;

 private:
  int interval_;
};

// Lets the pages of the window's value lists (ValueListModel) under way
// arrive; false when one is still reading after 10 s.
[[nodiscard]] bool valuesRead(QObject* window);

}  // namespace forms::testkit
