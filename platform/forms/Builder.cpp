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
#include <QTabWidget>
#include <QToolButton>

namespace forms {

// ---- ToolBar ----

QToolButton* ToolBar::button(const QString& name, const QString& caption, const QString& hint, const QIcon& icon) {
  auto* b = new QToolButton(bar_);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  const QIcon picture = icon.isNull() ? actionIcon(caption) : icon;
  if (!picture.isNull()) {
    b->setIcon(picture);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  b->setMinimumWidth(64);
  layout_->insertWidget(layout_->count() - 1, b);
  return b;
}

void ToolBar::separator() {
  auto* line = new QFrame(bar_);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  layout_->insertWidget(layout_->count() - 1, line);
}

// ---- Pages ----

Builder Pages::page(const QString& name, const QString& caption, const QIcon& icon) {
  // Each page scrolls when the window is smaller than what it holds, so
  // that every window fits a small screen.
  auto* scroll = new QScrollArea(tabs_);
  scroll->setObjectName(name + QStringLiteral("Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* page = new QWidget;
  page->setObjectName(name);
  scroll->setWidget(page);
  tabs_->addTab(scroll, icon, caption);
  return Builder(page);
}

// ---- Builder ----

Builder::Builder(QWidget* host) : parent_(host) {
  layout_ = qobject_cast<QBoxLayout*>(host->layout());
  if (layout_ == nullptr) layout_ = new QVBoxLayout(host);
}

Builder::Builder(QWidget* parent, QBoxLayout* layout) : parent_(parent), layout_(layout) {}

ToolBar Builder::toolBar(const QString& name) {
  auto* bar = new QFrame(parent_);
  bar->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  row->addStretch();
  placeFull(bar, name);
  return ToolBar(bar, row);
}

void Builder::place(QWidget* widget, const QString& name, const QString& label) {
  widget->setObjectName(name);
  if (layout_->direction() == QBoxLayout::LeftToRight || layout_->direction() == QBoxLayout::RightToLeft) {
    if (!label.isEmpty()) {
      auto* l = new QLabel(label, parent_);
      l->setObjectName(name + QStringLiteral("_label"));
      l->setBuddy(widget);
      layout_->addWidget(l);
    }
    layout_->addWidget(widget);
    return;
  }
  auto* l = new QLabel(label, parent_);
  l->setObjectName(name + QStringLiteral("_label"));
  l->setBuddy(widget);
  fieldRows()->addRow(l, widget);
}

QFormLayout* Builder::fieldRows() {
  if (form_ == nullptr) {
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout_->addLayout(form_);
  }
  return form_;
}

void Builder::placeFull(QWidget* widget, const QString& name, int stretch) {
  widget->setObjectName(name);
  form_ = nullptr;
  layout_->addWidget(widget, stretch);
}

DbEdit* Builder::edit(const QString& name, const QString& label, DataSource* source, const QString& field) {
  auto* w = new DbEdit(parent_);
  place(w, name, label);
  w->bind(source, field);
  return w;
}

DbMemo* Builder::memo(const QString& name, const QString& label, DataSource* source, const QString& field) {
  auto* w = new DbMemo(parent_);
  w->setMinimumHeight(60);
  place(w, name, label);
  w->bind(source, field);
  return w;
}

DbCheckBox* Builder::check(const QString& name, const QString& caption, DataSource* source, const QString& field) {
  auto* w = new DbCheckBox(caption, parent_);
  place(w, name);
  w->bind(source, field);
  return w;
}

DbText* Builder::text(const QString& name, const QString& label, DataSource* source, const QString& field) {
  auto* w = new DbText(parent_);
  place(w, name, label);
  w->bind(source, field);
  return w;
}

DbImage* Builder::image(const QString& name, const QString& label, DataSource* source, const QString& field) {
  auto* w = new DbImage(parent_);
  w->setMinimumSize(160, 120);
  place(w, name, label);
  if (source != nullptr) w->bind(source, field);
  return w;
}

DbLookupComboBox* Builder::lookup(const QString& name, const QString& label, DataSource* source,
                                  const QString& field, DataSource* list, const QString& keyField,
                                  const QString& listField) {
  auto* w = new DbLookupComboBox(parent_);
  place(w, name, label);
  w->setListSource(list, keyField, listField);
  w->bind(source, field);
  return w;
}

DbLookupComboBox* Builder::lookup(const QString& name, const QString& label, DataSource* list,
                                  const QString& keyField, const QString& listField) {
  auto* w = new DbLookupComboBox(parent_);
  place(w, name, label);
  w->setListSource(list, keyField, listField);
  return w;
}

DbNavigator* Builder::navigator(const QString& name, DataSource* source) {
  auto* w = new DbNavigator(parent_);
  placeFull(w, name);
  w->bind(source);
  return w;
}

DbGrid* Builder::grid(const QString& name, DataSource* source, std::initializer_list<GridColumn> columns) {
  auto* w = new DbGrid(parent_);
  placeFull(w, name, 1);
  w->setColumns(QList<GridColumn>(columns));
  w->bind(source);
  return w;
}

QLineEdit* Builder::lineEdit(const QString& name, const QString& label) {
  auto* w = new QLineEdit(parent_);
  place(w, name, label);
  return w;
}

MaskEdit* Builder::dateEdit(const QString& name, const QString& label) {
  auto* w = new MaskEdit(parent_);
  w->setEditMask(kDateMask);
  w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
  place(w, name, label);
  return w;
}

ColorBox* Builder::colorBox(const QString& name, const QString& label) {
  auto* w = new ColorBox(parent_);
  place(w, name, label);
  return w;
}

QComboBox* Builder::comboBox(const QString& name, const QString& label, const QStringList& items) {
  auto* w = new QComboBox(parent_);
  w->addItems(items);
  place(w, name, label);
  return w;
}

QCheckBox* Builder::checkBox(const QString& name, const QString& caption) {
  auto* w = new QCheckBox(caption, parent_);
  place(w, name);
  return w;
}

QPushButton* Builder::button(const QString& name, const QString& caption) {
  auto* w = new QPushButton(caption, parent_);
  w->setAutoDefault(false);
  place(w, name);
  return w;
}

QLabel* Builder::label(const QString& name, const QString& text) {
  auto* w = new QLabel(text, parent_);
  placeFull(w, name);
  return w;
}

QProgressBar* Builder::progressBar(const QString& name) {
  auto* w = new QProgressBar(parent_);
  placeFull(w, name);
  return w;
}

MonthCalendar* Builder::calendar(const QString& name) {
  auto* w = new MonthCalendar(parent_);
  placeFull(w, name);
  return w;
}

StringGrid* Builder::stringGrid(const QString& name, int cols, int rows) {
  auto* w = new StringGrid(parent_);
  w->setColCount(cols);
  w->setRowCount(rows);
  placeFull(w, name, 1);
  return w;
}

StatusBar* Builder::statusBar(const QString& name) {
  auto* w = new StatusBar(parent_);
  placeFull(w, name);
  return w;
}

Builder Builder::group(const QString& name, const QString& caption) {
  auto* box = new QGroupBox(caption, parent_);
  placeFull(box, name);
  return Builder(box, new QVBoxLayout(box));
}

Builder Builder::row() {
  auto* line = new QHBoxLayout;
  if (layout_->direction() == QBoxLayout::TopToBottom || layout_->direction() == QBoxLayout::BottomToTop)
    fieldRows()->addRow(line);  // a line among the labelled fields, which stay aligned
  else
    layout_->addLayout(line);
  return Builder(parent_, line);
}

Pages Builder::pages(const QString& name) {
  auto* tabs = new QTabWidget(parent_);
  placeFull(tabs, name, 1);
  return Pages(tabs);
}

void Builder::stretch() {
  form_ = nullptr;
  layout_->addStretch(1);
}

QMenu* popupMenu(QWidget* owner, const QString& name, std::initializer_list<std::pair<QString, QString>> items) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(name);
  for (const auto& [itemName, caption] : items) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(itemName);
  }
  return menu;
}

QAction* menuItem(QMenu* menu, const QString& name) {
  for (QAction* a : menu->actions())
    if (a->objectName() == name) return a;
  return nullptr;
}

}  // namespace forms
