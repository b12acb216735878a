/*
 * Translates Delphi-style edit masks into Qt input masks and backs the colour box, string grid,
 * panelled status bar and calendar. The masked edit records for each display position whether it
 * is a literal; reading, writing and the emptiness test walk that record beside the displayed
 * text, so the mask has to be set before text meant for it. The colour box goes by list index,
 * with a separate value for colours outside the list. The grid's size and fixed-area setters end
 * in one shared restyling pass.
 */
#include "platform/forms/Controls.h"

#include "platform/forms/ColumnFit.h"
#include "platform/regional/Regional.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace forms {

// ---- MaskEdit ----

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

// Walks the mask once, building Qt's mask and literal_ in step: a display position adds one entry
// to literal_, while ! and the case switches > and < add none. "!99/99/0000;1;_" becomes
// "00/00/9999;_" with ten entries, true at 2 and 5.
void MaskEdit::setEditMask(const QString& mask) {
  mask_ = mask;
  literal_.clear();
  if (mask.isEmpty()) {
    setInputMask({});
    return;
  }
  const QStringList parts = mask.split(u';');
  const QString& m = parts[0];
  saveLiterals_ = parts.size() < 2 || parts[1].trimmed() != QStringLiteral("0");
  blank_ = parts.size() > 2 && !parts[2].isEmpty() ? parts[2][0] : QChar(u'_');
  static const QString qtSpecial = QStringLiteral("AaNnXx90DdHhBb#><!\\;[]{}");
  QString qt;
  for (int i = 0; i < m.size(); ++i) {
    const QChar c = m[i];
    char16_t mapped = 0;
    switch (c.unicode()) {
      case u'!': continue;  // blanks of optional positions lead: display only
      case u'>':
      case u'<': qt += c; continue;
      case u'L': mapped = u'A'; break;
      case u'l': mapped = u'a'; break;
      case u'A': mapped = u'N'; break;
      case u'a': mapped = u'n'; break;
      case u'C': mapped = u'X'; break;
      case u'c': mapped = u'x'; break;
      // The two digit codes trade places: 0 demands a digit in the edit mask, but 9 does in Qt's.
      case u'0': mapped = u'9'; break;
      case u'9': mapped = u'0'; break;
      case u'#': mapped = u'#'; break;
      default: break;
    }
    if (mapped != 0) {
      qt += QChar(mapped);
      literal_.push_back(false);
      continue;
    }
    QChar lit = c;
    if (c == u'\\' && i + 1 < m.size()) lit = m[++i];
    // A literal that Qt would read as a mask code needs its own backslash, or it would become an
    // input position and no longer agree with literal_.
    if (qtSpecial.contains(lit)) qt += u'\\';
    qt += lit;
    literal_.push_back(true);
  }
  qt += u';';
  qt += blank_;
  setInputMask(qt);
}

QString MaskEdit::text() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  // displayText() keeps the blanks that QLineEdit::text() drops from a masked edit, so the indexes
  // here match literal_.
  const QString shown = displayText();
  QString result;
  for (int i = 0; i < shown.size(); ++i) {
    const bool lit = i < static_cast<int>(literal_.size()) && literal_[i];
    if (lit && !saveLiterals_) continue;
    result += (!lit && shown[i] == blank_) ? QChar(u' ') : shown[i];
  }
  return result;
}

void MaskEdit::setText(const QString& text) {
  // Only text as long as the display can be matched position by position: "  /  /    " has ten
  // characters and becomes "__/__/____". Other lengths, the empty text of clear() included, go to
  // Qt unchanged.
  if (mask_.isEmpty() || text.size() != static_cast<int>(literal_.size())) {
    QLineEdit::setText(text);
    return;
  }
  QString typed = text;
  for (int i = 0; i < typed.size(); ++i)
    if (!literal_[i] && typed[i] == u' ') typed[i] = blank_;
  QLineEdit::setText(typed);
}

QString MaskEdit::unmaskedText() const {
  if (mask_.isEmpty()) return QLineEdit::text().trimmed();
  const QString shown = displayText();
  QString result;
  for (int i = 0; i < shown.size() && i < static_cast<int>(literal_.size()); ++i)
    if (!literal_[i] && shown[i] != blank_) result += shown[i];
  return result.trimmed();
}

std::optional<QDate> MaskEdit::date() const { return regional::parseDate(text().trimmed()); }

void MaskEdit::setDate(const QDate& date) { setText(regional::formatDate(date)); }

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  // Escape empties the box where its window says so; on an empty box, or
  // where nothing empties it, it is the window's way out.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !isEmpty() &&
      isSignalConnected(QMetaMethod::fromSignal(&MaskEdit::escapePressed))) {
    event->accept();
    emit escapePressed();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void MaskEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (!mask_.isEmpty() && event->button() == Qt::LeftButton && isEmpty()) setCursorPosition(0);
}

// ---- colours ----

int colourValue(const QColor& colour) { return colour.red() + 256 * colour.green() + 65536 * colour.blue(); }

QColor colourFromValue(qint64 value) {
  // Undoes colourValue() byte by byte, red lowest: 8421376 gives 0, 128, 128. Bits above the
  // lowest 24 are dropped.
  return QColor(static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
                static_cast<int>((value >> 16) & 0xff));
}

namespace {

struct NamedColour {
  const char* name;
  int r, g, b;
};

// The position in this table is the list index in the box. A name does not identify an entry, as
// "Verde acqua" stands twice, for 0, 128, 128 and for 0, 255, 255.
constexpr NamedColour kStandardColours[ColorBox::kColours] = {
    {"Nero", 0, 0, 0},          {"Marrone", 128, 0, 0},      {"Verde", 0, 128, 0},
    {"Oliva", 128, 128, 0},     {"Blu marino", 0, 0, 128},   {"Viola", 128, 0, 128},
    {"Verde acqua", 0, 128, 128}, {"Grigio", 128, 128, 128}, {"Argento", 192, 192, 192},
    {"Rosso", 255, 0, 0},       {"Verde lime", 0, 255, 0},   {"Giallo", 255, 255, 0},
    {"Blu", 0, 0, 255},         {"Fucsia", 255, 0, 255},     {"Verde acqua", 0, 255, 255},
    {"Bianco", 255, 255, 255},
};

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  for (int i = 0; i < kColours; ++i) {
    QPixmap sample(16, 12);
    sample.fill(colour(i));
    QPainter painter(&sample);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 11);
    painter.end();
    addItem(QIcon(sample), colourName(i));
  }
  setMaxVisibleItems(kColours);
  setCurrentIndex(0);
}

QString ColorBox::colourName(int index) {
  return index >= 0 && index < kColours ? QString::fromUtf8(kStandardColours[index].name) : QString();
}

QColor ColorBox::colour(int index) {
  if (index < 0 || index >= kColours) return {};
  const NamedColour& c = kStandardColours[index];
  return QColor(c.r, c.g, c.b);
}

QColor ColorBox::selected() const {
  return currentIndex() >= 0 ? colour(currentIndex()) : colourFromValue(customValue_);
}

int ColorBox::colourValue() const {
  return currentIndex() >= 0 ? forms::colourValue(colour(currentIndex())) : static_cast<int>(customValue_);
}

void ColorBox::setColourValue(qint64 value) {
  for (int i = 0; i < kColours; ++i) {
    if (forms::colourValue(colour(i)) == value) {
      customValue_ = -1;
      setCurrentIndex(i);
      return;
    }
  }
  // Set before the index, because setCurrentIndex() can emit a signal whose handler reads
  // colourValue() and must find the new value there.
  customValue_ = value;
  setCurrentIndex(-1);
}

// ---- StringGrid ----

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  // Tab leaves the grid for the next control; the arrows move inside.
  setTabKeyNavigation(false);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setEditing(false);
  setColCount(5);
  setRowCount(5);
  keepColumnsFitted(*this);
}

void StringGrid::setColCount(int count) {
  setColumnCount(count);
  styleCells();
}

void StringGrid::setRowCount(int count) {
  // The qualified name is needed: this method hides the base one and would otherwise call itself.
  QTableWidget::setRowCount(count);
  styleCells();
}

void StringGrid::setFixedCols(int count) {
  fixedCols_ = count;
  styleCells();
}

void StringGrid::setFixedRows(int count) {
  fixedRows_ = count;
  styleCells();
}

QString StringGrid::cell(int col, int row) const {
  const QTableWidgetItem* i = item(row, col);
  return i != nullptr ? i->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text) {
  QTableWidgetItem* i = item(row, col);
  if (i == nullptr) {
    // A missing cell inside the grid gets its item from styleCells(); outside the grid there is
    // still none and the text is dropped.
    styleCells();
    i = item(row, col);
  }
  if (i != nullptr) i->setText(text);
}

void StringGrid::setEditing(bool on) {
  setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Gives every cell an item, owned by the table, and sets colour and flags both ways, so a cell
// that leaves the fixed area loses its grey. A 5 by 5 grid with one fixed row and column has 9
// fixed cells and 16 editable ones. The editable flag alone opens no editor; the triggers of
// setEditing() decide that.
void StringGrid::styleCells() {
  const QColor fixedColour = palette().color(QPalette::Button);
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      QTableWidgetItem* i = item(r, c);
      if (i == nullptr) {
        i = new QTableWidgetItem;
        setItem(r, c, i);
      }
      const bool fixed = r < fixedRows_ || c < fixedCols_;
      i->setBackground(fixed ? QBrush(fixedColour) : QBrush());
      i->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
  }
}

// ---- StatusBar ----

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

void StatusBar::setPanelCount(int count, int width) {
  while (panelCount() > count) {
    QLabel* last = panels_.back();
    panels_.pop_back();
    removeWidget(last);
    delete last;
  }
  while (panelCount() < count) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(width);
    // Built from nothing with a count of 3, the stretches are 0, 0 and 1, so the last panel takes
    // the spare width. The label joins panels_ only afterwards, hence the + 1.
    addWidget(label, panelCount() + 1 == count ? 1 : 0);
    panels_.push_back(label);
  }
}

void StatusBar::setPanelText(int panel, const QString& text) {
  if (panel >= panelCount()) setPanelCount(panel + 1);
  panels_[panel]->setText(text);
}

QString StatusBar::panelText(int panel) const {
  return panel >= 0 && panel < panelCount() ? panels_[panel]->text() : QString();
}

// ---- MonthCalendar ----

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
  // The locale comes first, because a locale change resets the first day of the week to the
  // locale's own.
  setLocale(regional::locale());
  setFirstDayOfWeek(Qt::Monday);
  setGridVisible(true);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
}

}  // namespace forms
