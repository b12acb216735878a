#pragma once
// Plain controls where Qt lacks a behaviour the windows need: the masked
// edit with Delphi-style masks (date boxes "!99/99/0000;1;_"), the 16-colour
// box with Italian names, the string grid with fixed rows and columns, the
// status bar with panels and the Italian month calendar. Page controls, tool
// buttons, popup menus and progress bars are Qt's own (QTabWidget,
// QToolButton, QMenu, QProgressBar; see Builder.h).

#include <QCalendarWidget>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <optional>
#include <vector>

class QLabel;

namespace forms {

inline const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

// An edit with an edit mask in the form "mask;save literals;blank char".
// text() is the text as the window reads it: literals kept (save literals
// 1) and blanks as spaces, so an empty date box reads "  /  /    ".
// Escape on a box that holds text emits escapePressed() and is not passed
// on, where a handler is connected (the window empties the box); else it
// goes on to the window, whose way out it takes.
class MaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskEdit(QWidget* parent = nullptr);
  void setEditMask(const QString& mask);
  QString editMask() const { return mask_; }

  // Hides QLineEdit::text() on purpose: the masked text as described above.
  QString text() const;
  void setText(const QString& text);
  // The typed characters alone, without literals and blanks: "" for an
  // empty box, "15012024" for "15/01/2024".
  QString unmaskedText() const;
  bool isEmpty() const { return unmaskedText().isEmpty(); }
  void clear() { setText({}); }
  // The date of a complete date box.
  std::optional<QDate> date() const;
  void setDate(const QDate& date);

 signals:
  void escapePressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A click on an empty masked box puts the cursor on its first position,
  // wherever in the box it falls.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString mask_;
  bool saveLiterals_ = true;
  QChar blank_ = u'_';
  std::vector<bool> literal_;  // per display position
};

// Colours stored in the archive as red + 256 * green + 65536 * blue.
int colourValue(const QColor& colour);
QColor colourFromValue(qint64 value);

// The 16 standard colours with their Italian names; the first is selected.
class ColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ColorBox(QWidget* parent = nullptr);
  static constexpr int kColours = 16;
  static QString colourName(int index);
  static QColor colour(int index);

  QColor selected() const;
  // The stored value of the selected colour; the value last set when it is
  // not one of the sixteen.
  int colourValue() const;
  // Selects the entry of the value (the first of the two "Verde acqua"
  // entries only for teal); no entry when it is none of the sixteen.
  void setColourValue(qint64 value);

 private:
  qint64 customValue_ = -1;
};

// A grid of texts: fixed rows and columns (titles) in grey, the others
// editable when editing is on. Cells are addressed column first.
class StringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit StringGrid(QWidget* parent = nullptr);
  void setColCount(int count);
  void setRowCount(int count);
  int colCount() const { return columnCount(); }
  void setFixedCols(int count);
  void setFixedRows(int count);
  QString cell(int col, int row) const;
  void setCell(int col, int row, const QString& text);
  void setEditing(bool on);
  int col() const { return currentColumn(); }

 private:
  void styleCells();
  int fixedCols_ = 1;
  int fixedRows_ = 1;
};

// A status bar made of panels.
class StatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusBar(QWidget* parent = nullptr);
  void setPanelCount(int count, int width = 150);
  int panelCount() const { return static_cast<int>(panels_.size()); }
  void setPanelText(int panel, const QString& text);
  QString panelText(int panel) const;

 private:
  std::vector<QLabel*> panels_;
};

// The month calendar with Italian names, weeks from Monday.
class MonthCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit MonthCalendar(QWidget* parent = nullptr);
  QDate date() const { return selectedDate(); }
  void setDate(const QDate& date) { setSelectedDate(date); }
};

}  // namespace forms
