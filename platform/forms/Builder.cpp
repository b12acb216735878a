/*
 * Makes a window's widgets and lays them out in the order the calls come. Builder methods create a
 * widget on parent_ and hand it to place, for a labelled row or a spot side by side, or to
 * placeFull, for the whole width; data controls are then bound to their source. The calls share
 * form_, the open block of field rows, which placeFull and stretch close. ToolBar, Pages and
 * nested Builders hold plain pointers to widgets and layouts that Qt's parent tree owns, so they
 * can go once the window is declared.
 */
#include <QAbstractScrollArea>
#include "platform/forms/Builder.h"

#include "platform/forms/Application.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolButton>

namespace forms {

namespace {

// The caption with the mnemonic mark before the letter of the button's Alt
// key, so that the letter shows underlined; the button's text stays as given.
QString underlined(const QAbstractButton& button, QString text) {
  if (button.shortcut().isEmpty()) return text;
  const QKeyCombination key = button.shortcut()[0];
  // Alt must be the sole modifier: with Alt+Shift, say, the caption comes back untouched.
  if (key.keyboardModifiers() != Qt::AltModifier) return text;
  // Doubling comes before the mark goes in, or the mark would be doubled too and drawn as a plain
  // "&". With Alt+E, "Salva & Esci" becomes "Salva && Esci" and then "Salva && &Esci", drawn as
  // the given caption with its E underlined.
  text.replace(u'&', QStringLiteral("&&"));
  const QChar letter = QChar(key.key()).toLower();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].toLower() == letter) return text.insert(i, u'&');
  // With no matching letter the ampersands stay doubled, so the style still draws each pair as one
  // "&".
  return text;
}

// A button that takes no focus but has its key: Alt with the letter of its
// caption that it shows underlined.
class KeyedToolButton final : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // Paints as QToolButton does, with the mark put in the style option alone. Putting it in with
  // setText would change what text() returns and reset the shortcut.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = underlined(*this, option.text);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
  }
};

// The same for a push button that a window takes out of Tab.
class KeyedPushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // Without a shortcut the option's text goes through unchanged, so the button then looks like a
  // plain QPushButton.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = underlined(*this, option.text);
    painter.drawControl(QStyle::CE_PushButton, option);
  }
};

}  // namespace

// ---- ToolBar ----

QToolButton* ToolBar::button(QAnyStringView name, QAnyStringView caption, QAnyStringView hint, const QIcon& icon) {
  auto* b = new KeyedToolButton(bar_);
  b->setObjectName(name.toString());
  b->setText(caption.toString());
  b->setToolTip(hint.toString());
  b->setFocusPolicy(Qt::NoFocus);
  // Comes after setText, which resets a button's shortcut: a key given earlier would be lost.
  giveAltKey(b);
  b->setAutoRaise(true);
  // A tool bar's "Indietro" is its window's way out, whatever its name.
  if (b->text() == u"Indietro") markWayOut(b);
  // An icon passed in wins over the one looked up by caption; when both are null the button shows
  // text alone.
  const QIcon picture = icon.isNull() ? actionIcon(caption.toString()) : icon;
  if (!picture.isNull()) {
    b->setIcon(picture);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  b->setMinimumWidth(64);
  // A narrow window never squeezes a caption: the tool bar keeps its
  // buttons' widths and the window's smallest width follows.
  b->setSizePolicy(QSizePolicy::Minimum, b->sizePolicy().verticalPolicy());
  // The row ends in the stretch that toolBar() added, so count() - 1 is the place just before it.
  // The first button goes in at 0, the second at 1, and the stretch keeps them packed to the left.
  layout_->insertWidget(layout_->count() - 1, b);
  return b;
}

void ToolBar::separator() {
  auto* line = new QFrame(bar_);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  // Goes in before the closing stretch as buttons do, so it stands after the last button declared.
  layout_->insertWidget(layout_->count() - 1, line);
}

// ---- Pages ----

Builder Pages::page(QAnyStringView name, QAnyStringView caption, const QIcon& icon) {
  // Each page scrolls when the window is smaller than what it holds, so
  // that every window fits a small screen.
  auto* scroll = new QScrollArea(tabs_);
  // The page keeps the plain name, so a search by object name finds the page and not the area
  // around it.
  scroll->setObjectName(name.toString() + QStringLiteral("Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the page grow with the area; otherwise it would keep its own size in a larger window.
  scroll->setWidgetResizable(true);
  // The page's own controls take the focus, never the area around them.
  scroll->setFocusPolicy(Qt::NoFocus);
  auto* page = new QWidget;
  page->setObjectName(name.toString());
  // The page was made without a parent; the scroll area takes ownership of it here.
  scroll->setWidget(page);
  // The tab holds the scroll area, not the page: QTabWidget::widget() returns the area, and
  // indexOf() on the page gives -1.
  tabs_->addTab(scroll, icon, caption.toString());
  return Builder(page, source_);
}

// ---- Builder ----

Builder::Builder(QWidget* host, DataSource* source) : parent_(host), source_(source) {
  // The host must have a box layout or none. A second Builder on the same host appends to the same
  // layout but starts its own block of field rows.
  layout_ = qobject_cast<QBoxLayout*>(host->layout());
  if (layout_ == nullptr) layout_ = new QVBoxLayout(host);
}

// Takes the layout as it is, without installing it: the caller must have attached it to parent or
// to a layout there.
Builder::Builder(QWidget* parent, QBoxLayout* layout, DataSource* source)
    : parent_(parent), layout_(layout), source_(source) {}

ToolBar Builder::toolBar(QAnyStringView name) {
  auto* bar = new QFrame(parent_);
  bar->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  // Must be there before the ToolBar is used, as its insert positions count back from this
  // stretch.
  row->addStretch();
  placeFull(bar, name);
  return ToolBar(bar, row);
}

void Builder::place(QWidget* widget, QAnyStringView name, QAnyStringView label) {
  const QString objectName = name.toString();
  widget->setObjectName(objectName);
  // Side by side, a label is made only when there is text for it, so a button sits right against
  // the control before it.
  if (layout_->direction() == QBoxLayout::LeftToRight || layout_->direction() == QBoxLayout::RightToLeft) {
    if (!label.isEmpty()) {
      auto* l = new QLabel(label.toString(), parent_);
      l->setObjectName(objectName + QStringLiteral("_label"));
      l->setBuddy(widget);
      layout_->addWidget(l);
    }
    layout_->addWidget(widget);
    return;
  }
  // In a column the label is made even when empty, so that check boxes and buttons line up with
  // the fields. An edit named "Edit2" gets the label "Edit2_label".
  auto* l = new QLabel(label.toString(), parent_);
  l->setObjectName(objectName + QStringLiteral("_label"));
  l->setBuddy(widget);
  fieldRows()->addRow(l, widget);
}

// Opens a block at the first field and returns the same one for those that follow, so their labels
// share one column width.
QFormLayout* Builder::fieldRows() {
  if (form_ == nullptr) {
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout_->addLayout(form_);
  }
  return form_;
}

void Builder::placeFull(QWidget* widget, QAnyStringView name, int stretch) {
  widget->setObjectName(name.toString());
  // Closes the block: a field declared after this widget would otherwise join the rows above it.
  form_ = nullptr;
  layout_->addWidget(widget, stretch);
}

// The source given serves this control alone; source_ stays, and the next short call binds to it
// again.
DbEdit* Builder::edit(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field) {
  auto* w = new DbEdit(parent_);
  place(w, name, label);
  w->bind(source, field.toString());
  return w;
}

DbMemo* Builder::memo(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field) {
  auto* w = new DbMemo(parent_);
  w->setMinimumHeight(60);
  place(w, name, label);
  w->bind(source, field.toString());
  return w;
}

DbCheckBox* Builder::check(QAnyStringView name, QAnyStringView caption, DataSource* source, QAnyStringView field) {
  auto* w = new DbCheckBox(caption.toString(), parent_);
  // The caption is the box's own text, so no label text is passed.
  place(w, name);
  w->bind(source, field.toString());
  return w;
}

DbText* Builder::text(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field) {
  auto* w = new DbText(parent_);
  place(w, name, label);
  w->bind(source, field.toString());
  return w;
}

DbImage* Builder::image(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field) {
  auto* w = new DbImage(parent_);
  w->setMinimumSize(160, 120);
  place(w, name, label);
  // With a null source the image is placed but left unbound.
  if (source != nullptr) w->bind(source, field.toString());
  return w;
}

// The number of arguments tells the three lookups apart: seven name the field's source, six take
// the builder's, five bind no field. The field belongs to source, while the choices come from
// list.
DbLookupComboBox* Builder::lookup(QAnyStringView name, QAnyStringView label, DataSource* source,
                                  QAnyStringView field, DataSource* list, QAnyStringView keyField,
                                  QAnyStringView listField) {
  auto* w = new DbLookupComboBox(parent_);
  place(w, name, label);
  w->setListSource(list, keyField.toString(), listField.toString());
  w->bind(source, field.toString());
  return w;
}

DbLookupComboBox* Builder::lookup(QAnyStringView name, QAnyStringView label, DataSource* list,
                                  QAnyStringView keyField, QAnyStringView listField) {
  auto* w = new DbLookupComboBox(parent_);
  place(w, name, label);
  w->setListSource(list, keyField.toString(), listField.toString());
  return w;
}

DbNavigator* Builder::navigator(QAnyStringView name, DataSource* source) {
  auto* w = new DbNavigator(parent_);
  placeFull(w, name);
  w->bind(source);
  return w;
}

DbGrid* Builder::grid(QAnyStringView name, DataSource* source, std::initializer_list<GridColumn> columns) {
  auto* w = new DbGrid(parent_);
  // Stretch 1 gives the grid the spare height; grids and page controls in the same column share it
  // equally.
  placeFull(w, name, 1);
  w->setColumns(QList<GridColumn>(columns));
  w->bind(source);
  return w;
}

QLineEdit* Builder::lineEdit(QAnyStringView name, QAnyStringView label) {
  auto* w = new QLineEdit(parent_);
  place(w, name, label);
  return w;
}

MaskEdit* Builder::dateEdit(QAnyStringView name, QAnyStringView label) {
  auto* w = new MaskEdit(parent_);
  w->setEditMask(kDateMask);
  // Room for eleven characters in the edit's own font plus 16 pixels. It is an upper limit, which
  // stops the form row from stretching the field.
  w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
  place(w, name, label);
  return w;
}

ColorBox* Builder::colorBox(QAnyStringView name, QAnyStringView label) {
  auto* w = new ColorBox(parent_);
  place(w, name, label);
  return w;
}

QComboBox* Builder::comboBox(QAnyStringView name, QAnyStringView label, const QStringList& items) {
  auto* w = new QComboBox(parent_);
  // Filled before the caller can connect to it: the first item is already current on return, or
  // the index is -1 when items is empty.
  w->addItems(items);
  place(w, name, label);
  return w;
}

QCheckBox* Builder::checkBox(QAnyStringView name, QAnyStringView caption) {
  auto* w = new QCheckBox(caption.toString(), parent_);
  place(w, name);
  return w;
}

QPushButton* Builder::button(QAnyStringView name, QAnyStringView caption) {
  auto* w = new KeyedPushButton(caption.toString(), parent_);
  // In a dialog push buttons are auto-default, and Enter could click this one.
  w->setAutoDefault(false);
  place(w, name);
  return w;
}

QToolButton* Builder::sideButton(QAnyStringView name, QAnyStringView caption, QAnyStringView hint) {
  auto* w = new KeyedToolButton(parent_);
  w->setText(caption.toString());
  w->setToolTip(hint.toString());
  w->setFocusPolicy(Qt::NoFocus);
  place(w, name);
  setSideButton(w);
  giveAltKey(w);
  return w;
}

QLabel* Builder::label(QAnyStringView name, QAnyStringView text) {
  auto* w = new QLabel(text.toString(), parent_);
  placeFull(w, name);
  return w;
}

QProgressBar* Builder::progressBar(QAnyStringView name) {
  auto* w = new QProgressBar(parent_);
  placeFull(w, name);
  return w;
}

MonthCalendar* Builder::calendar(QAnyStringView name) {
  auto* w = new MonthCalendar(parent_);
  placeFull(w, name);
  return w;
}

StringGrid* Builder::stringGrid(QAnyStringView name, int cols, int rows) {
  auto* w = new StringGrid(parent_);
  w->setColCount(cols);
  w->setRowCount(rows);
  placeFull(w, name, 1);
  return w;
}

StatusBar* Builder::statusBar(QAnyStringView name) {
  auto* w = new StatusBar(parent_);
  placeFull(w, name);
  return w;
}

// The new builder copies the current source; a later source() call on either one does not reach
// the other.
Builder Builder::group(QAnyStringView name, QAnyStringView caption) {
  auto* box = new QGroupBox(caption.toString(), parent_);
  placeFull(box, name);
  return Builder(box, new QVBoxLayout(box), source_);
}

Builder Builder::row() {
  auto* line = new QHBoxLayout;
  // In a column the line becomes a form row across both columns and leaves the block open: a
  // field, a row and another field make three rows of one form.
  if (layout_->direction() == QBoxLayout::TopToBottom || layout_->direction() == QBoxLayout::BottomToTop)
    fieldRows()->addRow(line);  // a line among the labelled fields, which stay aligned
  else
    layout_->addLayout(line);
  return Builder(parent_, line, source_);
}

Pages Builder::pages(QAnyStringView name) {
  auto* tabs = new QTabWidget(parent_);
  // Every tab shows whole at once, none behind the strip's arrows: the
  // window is no narrower than its tabs.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  placeFull(tabs, name, 1);
  return Pages(tabs, source_);
}

void Builder::stretch() {
  // The next field must start below the gap, not in the block above it.
  form_ = nullptr;
  layout_->addStretch(1);
}

// The data controls on the builder's source.
DbEdit* Builder::edit(QAnyStringView name, QAnyStringView label, QAnyStringView field) {
  // source_ is read at the call, so changing it later leaves controls already made as they were
  // bound.
  return edit(name, label, source_, field);
}

DbMemo* Builder::memo(QAnyStringView name, QAnyStringView label, QAnyStringView field) {
  return memo(name, label, source_, field);
}

DbCheckBox* Builder::check(QAnyStringView name, QAnyStringView caption, QAnyStringView field) {
  return check(name, caption, source_, field);
}

DbText* Builder::text(QAnyStringView name, QAnyStringView label, QAnyStringView field) {
  return text(name, label, source_, field);
}

DbImage* Builder::image(QAnyStringView name, QAnyStringView label, QAnyStringView field) {
  return image(name, label, source_, field);
}

DbLookupComboBox* Builder::lookup(QAnyStringView name, QAnyStringView label, QAnyStringView field,
                                  DataSource* list, QAnyStringView keyField, QAnyStringView listField) {
  return lookup(name, label, source_, field, list, keyField, listField);
}

DbNavigator* Builder::navigator(QAnyStringView name) { return navigator(name, source_); }

DbGrid* Builder::grid(QAnyStringView name, std::initializer_list<GridColumn> columns) {
  return grid(name, source_, columns);
}

// The items do nothing by themselves: the caller finds them with menuItem and connects their
// triggered signal. The owner deletes the menu.
QMenu* popupMenu(QWidget* owner, QAnyStringView name, std::initializer_list<std::pair<QAnyStringView, QAnyStringView>> items) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(name);
  for (const auto& [itemName, caption] : items) {
    QAction* a = menu->addAction(caption.toString());
    a->setObjectName(itemName.toString());
  }
  return menu;
}

void setPopupMenu(QWidget* control, QMenu* menu) {
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  // With the menu as context object, the connection ends when either the menu or the control is
  // destroyed.
  QObject::connect(control, &QWidget::customContextMenuRequested, menu, [control, menu](const QPoint& at) {
    auto* scroll = qobject_cast<QAbstractScrollArea*>(control);
    // Scroll areas report the point in viewport coordinates. If a header puts the viewport 25
    // pixels down, mapping from the control would open the menu 25 pixels too high.
    menu->popup((scroll ? scroll->viewport() : control)->mapToGlobal(at));
  });
}

// Looks through the menu's own actions, not those of submenus, and returns the first match;
// callers must expect nullptr for an unknown name.
QAction* menuItem(QMenu* menu, QAnyStringView name) {
  for (QAction* a : menu->actions())
    if (QAnyStringView(a->objectName()) == name) return a;
  return nullptr;
}

}  // namespace forms
