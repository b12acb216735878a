#pragma once
// The lookup box: stores a key field of its DataSource, chosen among the
// rows of a list DataSource that it shows by their list field. Choosing a row
// moves the list dataset's cursor to that row (handlers read it), then emits
// click(); the row chosen stays shown while the value is what the choice
// stored: of rows that share a key (the VAT rates of 0 %) the one chosen, and
// a row without a key (the provinces' "ZZ" has no code) until anything but
// that choice sets the value, or its record is saved or moves. Backspace or
// Delete clears the value where allowed. Without a bound field it keeps its
// own key value (unbound mode).

#include "platform/forms/DataSource.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHash>

namespace forms {

// The list field of every row of a dataset, read in place; a key other
// than the list field, and no autonumber, is each row's other text
// (kTypedAsRole), by which the row is typed too.
class ListFieldModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ListFieldModel(QObject* parent = nullptr);
  void setSource(DataSource* source, const QString& keyField, const QString& listField);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The view row whose key is the value, -1 when none.
  int rowOfKey(const QVariant& key) const;
  // The row's key is the value (of rows that share a key, each has it).
  bool rowHasKey(int row, const QVariant& key) const;
  QVariant keyAt(int row) const;
  archive::Query* query() const;
  // The list's query opened on first use and not read yet: the model holds
  // no row (but the one of showKey), and reads none until readList().
  bool pending() const;
  // The list's rows read when they are pending, the model reset on them.
  void readList();
  // While the list is pending: the row of `key` alone as the model's one
  // row, its text read by the key (archive::Query::lookupUnread), or no row
  // for none or a key no row holds; false, with nothing changed, where only
  // the list's reading tells the row's text (a filter or sort set on it, a
  // text shown by a handler or a value that is no text).
  bool showKey(const QVariant& key);
  const QString& keyField() const { return keyField_; }
  const QString& listField() const { return listField_; }

 private:
  void reload();
  static QString keyText(const QVariant& key);
  QPointer<DataSource> source_;
  QString keyField_;
  QString listField_;
  int keyIndex_ = -1;
  int listIndex_ = -1;
  int rows_ = 0;
  bool typedByKey_ = false;
  quint64 reloads_ = 0;
  // The one row shown while the list is pending (showKey).
  bool showingKey_ = false;
  QVariant shownKey_;
  QString shownText_;
  mutable bool indexed_ = false;
  mutable QHash<QString, int> rowByKey_;
};

// The width a combo box needs to show the longest value its list offers, as
// Qt lays the box out for that text; 0 for an empty list. The value itself
// in `longest` when given. Of a long list only the 64 texts of the most
// characters are laid out: a list of any length costs a few dozen texts.
int widthForLongestValue(const QComboBox& box, QString* longest = nullptr);

// A lookup box asks for the width of the longest value its list has offered
// (it never asks for less when the list narrows); its minimum stays a dozen
// letters, so that a window short of room still lays it out. A list opened
// on first use and not read yet is read when the box needs its rows (a
// value to show, its drop-down, a key typed or the wheel), not when the box
// is made or laid out: until then it has offered none.
class DbLookupComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DbLookupComboBox(QWidget* parent = nullptr);

  // The field that stores the key (omit for the unbound mode).
  void bind(DataSource* source, const QString& field);
  void setListSource(DataSource* list, const QString& keyField, const QString& listField);
  void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
  // Backspace and Delete clear the value (on by default).
  void setAllowClear(bool on) { allowClear_ = on; }

  QVariant keyValue() const;
  void setKeyValue(const QVariant& key);
  // The list text shown for the current key ("" when none).
  QString text() const { return currentIndex() >= 0 ? currentText() : QString(); }
  DataSource* listSource() const { return listSource_.data(); }
  QString keyField() const { return model_->keyField(); }
  QString listField() const { return model_->listField(); }
  archive::Field field() const { return link_->field(); }

  // The user's choice of a list row (0-based), as by mouse or keyboard.
  void choose(int row);
  // The user's clearing, as by Backspace or Delete.
  void clearValue();
  // A choice is being made by a key typed into the closed box (its search
  // of the list by the letters typed), not by the drop-down list: a window
  // whose choice costs a read may wait for the typing to pause.
  bool choosingByKey() const;

  QSize sizeHint() const override;
  void showPopup() override;

 signals:
  void click();       // after a choice, with the list cursor on the row chosen
  void cleared();     // after Backspace or Delete cleared the value
  void userChanged(); // either of them

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  // The value set other than by a choice (the record, the program, a clear).
  void valueSet();
  void listChanged();
  FieldLink* link_;
  // The row the user chose while the value is what that choice stored.
  int chosenRow_ = -1;
  QPointer<DataSource> listSource_;
  ListFieldModel* model_;
  QVariant unboundKey_;
  bool allowClear_ = true;
  int keysHandled_ = 0;
  mutable bool measured_ = false;
  mutable int longestWidth_ = 0;
};

}  // namespace forms
