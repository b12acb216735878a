#pragma once
// What every data-entry window does without code of its own:
// - the focused editable control is painted aqua (0,255,255), white again
//   when it loses the focus;
// - Enter or Down moves to the next control in tab order that takes Tab, Up
//   to the previous one;
// - Tab and Shift+Tab leave a memo (a text of many lines) for the next or
//   previous control, as they leave any other box;
// - Enter on a focused button clicks it, as Space does; F2 on a control
//   clicks the button beside it (setSideButton);
// - letters typed into a drop-down choose the row whose other text
//   (kTypedAsRole, its code) they are, else the row whose whole shown text
//   they are (of rows equal to them, one equal in case before one equal
//   but for case, the row shown when the search began first), else the row
//   whose shown text, else whose other text, begins with them;
// - Ctrl+Tab (Ctrl+Shift+Tab) turns the page of the page control the
//   focused control lies on (the window's first one for a control on none)
//   and lands on the page's first field, whatever field the page had the
//   focus on before;
// - the focused control is marked however the focus came, and each scrolled
//   page it lies on scrolls it whole into sight;
// - F1 opens the help of the focused control or of its window by context
//   number, through the one help handler of the program;
// plus per-control key handlers run before the default keys, and the busy
// cursor of long work.
//
// A window takes part when its top-level widget says so (Form does it for
// every form; setDataEntry() for other windows).

#include <QColor>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace forms {

inline const QColor kFocusColour(0, 255, 255);
inline const QColor kNormalColour(255, 255, 255);

// The role of a drop-down row's other text, by which it is typed besides the
// text it shows: the code of a row shown by its name (a lookup's key), or the
// name of a row shown by its code (the month "03" typed as "marzo").
inline constexpr int kTypedAsRole = Qt::UserRole + 0x7A;

// Installs the behaviour on the application; done by the first form, safe to
// call again.
void installBehaviour();

// The window (a top-level widget) takes part in the behaviour.
void setDataEntry(QWidget* window, bool on);
bool isDataEntry(const QWidget* window);

// Enter/Down/Up navigation of one control (on by default for edits, lookups,
// date boxes and check boxes; never for memos and grids).
void setKeyNavigation(QWidget* control, bool on);
// Aqua painting of one control (on by default for every editable control).
void setFocusColouring(QWidget* control, bool on);

// Whether the letters typed into the drop-down (a combo box with no line to
// edit) are making its choice now: true while its activated() is sent by
// the search of its rows by those letters.
bool choosingByKeySearch(const QComboBox* box);

// A key handler of one control, run under the guard before the default
// keys; true swallows the key. One handler per control.
using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
void onKeyDown(QWidget* control, KeyHandler handler);

// Delete on a list's grid, with no modifier, clicks the button its window
// deletes the current row by ("Elimina"), as the user would, when that is
// shown and enabled; else the key does nothing. The button is asked for at
// each key (the grid may be declared before its window's tool bar).
void setDeleteKey(QWidget* grid, std::function<QAbstractButton*()> button);

// The apostrophe typed in the box becomes the acute accent "´" (the box's
// key handler).
void setApostropheAsAcute(QLineEdit* box);

// Moves the focus to the next (or previous) control of the window that takes
// Tab; false when there is none.
bool focusNext(QWidget* from, bool forward = true);

// Gives the button Alt with a letter of its caption that no other button of
// its window takes (but one on another page of a page control, never shown
// with it): the first letter of a word when one is free, else the
// first free letter; none when every letter of it is taken. A button that
// shows only a picture or a sign takes the letter from its hint, which then
// names the key (a button beside a control has F2 instead).
void giveAltKey(QAbstractButton* button);
// The same for every button of the window (a tool button, a push button)
// that Tab does not reach and that has no key yet: each is reached without the mouse.
void giveAltKeys(QWidget* window);

// A button beside the control declared just before it in its parent ("...",
// "+"): F2 on that control clicks its first such button, F3 its second, and
// so on; the button's hint names its key.
void setSideButton(QAbstractButton* button);

// Turns each page control the control lies on to the control's page (their
// change handlers do not run for it) and gives the control the focus: where
// a failed check sends the user.
void focusOnItsPage(QWidget* control);
// Gives the focus to the first field to type of the window (the first box,
// lookup or memo in tab order that takes Tab and input); false when it has
// none.
bool focusFirstField(QWidget* window);

// A window about to open whose focus would land on a grid or a list with no
// row, where nothing shows it (its own focus, else its first Tab stop),
// opens on its first field to type instead (a list's first filter box).
void keepFocusOffAnEmptyGrid(QWidget* window);

// Help context numbers: 0 means none; the number of a control is its own or
// that of the nearest enclosing widget that has one.
void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);
// The one handler of the program, given the context number.
void setHelpHandler(std::function<void(int context)> handler);
// F1 on the user's behalf ("Aiuto"): the help of the focused control when it
// lies in the given window, else of the window itself.
void pressF1(QWidget* window);

// The hourglass for the whole program while the object lives.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace forms
