#pragma once
// Declaring a window's controls in order, with their captions and bindings,
// on Qt layouts (this header brings the whole layer a window needs): every control gets its component name as object name, a
// labelled control gets its label on its left, and the tab order is the
// order of declaration.
//
//   forms::Builder ui(this);
//   auto bar = ui.toolBar();
//   spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
//   DBEdit1 = ui.edit("DBEdit1", "Banca", Source5, "Banca");
//   DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Comune", Source5, "Comune", Source8, "Comune", "Comune");
//   auto filters = ui.group("GroupBox1", "Cerca Per");
//   Edit2 = filters.lineEdit("Edit2", "Banca");
//   DBGrid1 = ui.grid("DBGrid1", Source5, {{"Banca", 281}, {"Comune", 163}, {"Iban", 289}});

#include "platform/forms/Behaviour.h"
#include "platform/forms/CheckListBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Form.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/Prompts.h"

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
  QToolButton* button(const QString& name, const QString& caption, const QString& hint = {},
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
  explicit Pages(QTabWidget* tabs) : tabs_(tabs) {}
  Builder page(const QString& name, const QString& caption, const QIcon& icon = {});
  QTabWidget* widget() const { return tabs_; }

 private:
  QTabWidget* tabs_;
};

class Builder {
 public:
  // Declares into the host's layout (a vertical one is made when it has none).
  explicit Builder(QWidget* host);
  Builder(QWidget* parent, QBoxLayout* layout);

  ToolBar toolBar(const QString& name = QStringLiteral("ToolBar1"));

  DbEdit* edit(const QString& name, const QString& label, DataSource* source, const QString& field);
  DbMemo* memo(const QString& name, const QString& label, DataSource* source, const QString& field);
  DbCheckBox* check(const QString& name, const QString& caption, DataSource* source, const QString& field);
  DbText* text(const QString& name, const QString& label, DataSource* source, const QString& field);
  DbImage* image(const QString& name, const QString& label, DataSource* source, const QString& field);
  DbLookupComboBox* lookup(const QString& name, const QString& label, DataSource* source, const QString& field,
                           DataSource* list, const QString& keyField, const QString& listField);
  DbLookupComboBox* lookup(const QString& name, const QString& label, DataSource* list, const QString& keyField,
                           const QString& listField);  // unbound
  DbNavigator* navigator(const QString& name, DataSource* source);
  DbGrid* grid(const QString& name, DataSource* source, std::initializer_list<GridColumn> columns);

  QLineEdit* lineEdit(const QString& name, const QString& label);
  MaskEdit* dateEdit(const QString& name, const QString& label);
  ColorBox* colorBox(const QString& name, const QString& label);
  QComboBox* comboBox(const QString& name, const QString& label, const QStringList& items = {});
  QCheckBox* checkBox(const QString& name, const QString& caption);
  QPushButton* button(const QString& name, const QString& caption);
  QLabel* label(const QString& name, const QString& text);
  QProgressBar* progressBar(const QString& name);
  MonthCalendar* calendar(const QString& name);
  StringGrid* stringGrid(const QString& name, int cols, int rows);
  StatusBar* statusBar(const QString& name = QStringLiteral("StatusBar1"));

  // Any other widget, made with this builder's parent.
  template <typename W, typename... Args>
  W* add(const QString& name, const QString& label, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent_);
    place(w, name, label);
    return w;
  }

  Builder group(const QString& name, const QString& caption);
  // Controls side by side, each with its label on its left.
  Builder row();
  Pages pages(const QString& name);
  void stretch();

  QWidget* parentWidget() const { return parent_; }
  QBoxLayout* layout() const { return layout_; }

  // Places a widget made elsewhere with its name and label.
  void place(QWidget* widget, const QString& name, const QString& label = {});

 private:
  void placeFull(QWidget* widget, const QString& name, int stretch = 0);
  QFormLayout* fieldRows();
  QWidget* parent_;
  QBoxLayout* layout_;
  QFormLayout* form_ = nullptr;
};

// A popup menu whose items are named after their components:
//   popupMenu(this, "PopupMenu1", {{"SalvaGriglia1", "Salva Griglia"}, ...})
QMenu* popupMenu(QWidget* owner, const QString& name, std::initializer_list<std::pair<QString, QString>> items);
// The menu pops up on a right click in the control.
void setPopupMenu(QWidget* control, QMenu* menu);
// The item of a menu by its component name.
QAction* menuItem(QMenu* menu, const QString& name);

}  // namespace forms
