#pragma once
// Declaring a window's controls in order, with their captions and bindings,
// on Qt layouts (this header brings the whole layer a window needs): every
// control gets its component name as object name, a labelled control gets its
// label on its left, and the tab order is the order of declaration. Names,
// captions and fields are string views: plain literals, u"..."_s or QString.
//
// The data controls bind to the builder's data source, set once for a block
// of controls (rows, groups and pages made from the builder start with it):
//
//   forms::Builder ui(this, form_DB->Source5);
//   auto bar = ui.toolBar();
//   spdSalva = bar.button("spdSalva", "Salva", "Salva le modifiche effettuate");
//   DBEdit1 = ui.edit("DBEdit1", "Banca", "Banca");
//   DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Comune", "Comune", form_DB->Source8, "Comune", "Comune");
//   auto filters = ui.group("GroupBox1", "Cerca Per");
//   Edit2 = filters.lineEdit("Edit2", "Banca");
//   DBGrid1 = ui.grid("DBGrid1", {{"Banca", 281}, {"Comune", 163}, {"Iban", 289}});
//   ui.source(form_DB->Source8);   // the next block binds to another source

#include "platform/forms/Behaviour.h"
#include "platform/forms/CheckListBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Form.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/Prompts.h"

#include <QAnyStringView>
#include <QIcon>
#include <initializer_list>
#include <utility>

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QAction;

namespace forms {

class Builder;

// A row of tool buttons (speed buttons) at the top of a window: they show a
// hint, take no focus and can be hidden one by one.
class ToolBar {
 public:
  ToolBar(QWidget* bar, QBoxLayout* layout) : bar_(bar), layout_(layout) {}
  QToolButton* button(QAnyStringView name, QAnyStringView caption, QAnyStringView hint = {},
                      const QIcon& icon = {});
  void separator();
  QWidget* widget() const { return bar_; }

 private:
  QWidget* bar_;
  QBoxLayout* layout_;
};

// Pages of a page control; each page is declared with its own Builder.
class Pages {
 public:
  explicit Pages(QTabWidget* tabs, DataSource* source = nullptr) : tabs_(tabs), source_(source) {}
  Builder page(QAnyStringView name, QAnyStringView caption, const QIcon& icon = {});
  QTabWidget* widget() const { return tabs_; }

 private:
  QTabWidget* tabs_;
  DataSource* source_;
};

class Builder {
 public:
  // Declares into the host's layout (a vertical one is made when it has none);
  // the data controls bind to source.
  explicit Builder(QWidget* host, DataSource* source = nullptr);
  Builder(QWidget* parent, QBoxLayout* layout, DataSource* source = nullptr);

  // The data source of the data controls declared from here on.
  Builder& source(DataSource* source) {
    source_ = source;
    return *this;
  }
  DataSource* source() const { return source_; }

  ToolBar toolBar(QAnyStringView name = u"ToolBar1");

  // Data controls bound to a field of the builder's source.
  DbEdit* edit(QAnyStringView name, QAnyStringView label, QAnyStringView field);
  DbMemo* memo(QAnyStringView name, QAnyStringView label, QAnyStringView field);
  DbCheckBox* check(QAnyStringView name, QAnyStringView caption, QAnyStringView field);
  DbText* text(QAnyStringView name, QAnyStringView label, QAnyStringView field);
  DbImage* image(QAnyStringView name, QAnyStringView label, QAnyStringView field);
  // Bound to field, listing listField of list, storing its keyField.
  DbLookupComboBox* lookup(QAnyStringView name, QAnyStringView label, QAnyStringView field, DataSource* list,
                           QAnyStringView keyField, QAnyStringView listField);
  // A pick list of list bound to no field.
  DbLookupComboBox* lookup(QAnyStringView name, QAnyStringView label, DataSource* list, QAnyStringView keyField,
                           QAnyStringView listField);
  DbNavigator* navigator(QAnyStringView name);
  DbGrid* grid(QAnyStringView name, std::initializer_list<GridColumn> columns);

  // One control bound to another source than the block's.
  DbEdit* edit(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field);
  DbMemo* memo(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field);
  DbCheckBox* check(QAnyStringView name, QAnyStringView caption, DataSource* source, QAnyStringView field);
  DbText* text(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field);
  DbImage* image(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field);
  DbLookupComboBox* lookup(QAnyStringView name, QAnyStringView label, DataSource* source, QAnyStringView field,
                           DataSource* list, QAnyStringView keyField, QAnyStringView listField);
  DbNavigator* navigator(QAnyStringView name, DataSource* source);
  DbGrid* grid(QAnyStringView name, DataSource* source, std::initializer_list<GridColumn> columns);

  QLineEdit* lineEdit(QAnyStringView name, QAnyStringView label);
  MaskEdit* dateEdit(QAnyStringView name, QAnyStringView label);
  ColorBox* colorBox(QAnyStringView name, QAnyStringView label);
  QComboBox* comboBox(QAnyStringView name, QAnyStringView label, const QStringList& items = {});
  QCheckBox* checkBox(QAnyStringView name, QAnyStringView caption);
  QPushButton* button(QAnyStringView name, QAnyStringView caption);
  // A small button beside the control before it ("...", "+", "Cerca"): its
  // hint, no focus taken; F2 on that control clicks it (F3 a second one),
  // and Alt with a letter of a caption that has one.
  QToolButton* sideButton(QAnyStringView name, QAnyStringView caption, QAnyStringView hint = {});
  QLabel* label(QAnyStringView name, QAnyStringView text);
  QProgressBar* progressBar(QAnyStringView name);
  MonthCalendar* calendar(QAnyStringView name);
  StringGrid* stringGrid(QAnyStringView name, int cols, int rows);
  StatusBar* statusBar(QAnyStringView name = u"StatusBar1");

  // Any other widget, made with this builder's parent.
  template <typename W, typename... Args>
  W* add(QAnyStringView name, QAnyStringView label, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent_);
    place(w, name, label);
    return w;
  }

  Builder group(QAnyStringView name, QAnyStringView caption);
  // Controls side by side, each with its label on its left.
  Builder row();
  Pages pages(QAnyStringView name);
  void stretch();

  QWidget* parentWidget() const { return parent_; }
  QBoxLayout* layout() const { return layout_; }

  // Places a widget made elsewhere with its name and label.
  void place(QWidget* widget, QAnyStringView name, QAnyStringView label = {});

 private:
  void placeFull(QWidget* widget, QAnyStringView name, int stretch = 0);
  QFormLayout* fieldRows();
  QWidget* parent_;
  QBoxLayout* layout_;
  QFormLayout* form_ = nullptr;
  DataSource* source_ = nullptr;
};

// A popup menu whose items are named after their components:
//   popupMenu(this, "PopupMenu1", {{"SalvaGriglia1", "Salva Griglia"}, ...})
QMenu* popupMenu(QWidget* owner, QAnyStringView name, std::initializer_list<std::pair<QAnyStringView, QAnyStringView>> items);
// The menu pops up on a right click in the control.
void setPopupMenu(QWidget* control, QMenu* menu);
// The item of a menu by its component name.
QAction* menuItem(QMenu* menu, QAnyStringView name);

}  // namespace forms
