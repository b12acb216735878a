#pragma once
// A list of lines with a tick box each, drawn in three columns. A line may
// carry a hidden part after its last "|" (an Id): the list shows only the
// part before it, and item() gives the whole line back.
//
//   CheckListBox1->addItem("   Rossi Srl|12");   // shows "   Rossi Srl"
//   if (CheckListBox1->checked(0)) id = HiddenPart(CheckListBox1->item(0)).toInt();

#include <QListWidget>
#include <QString>

namespace forms {

// The part of a line after its last "|", "" when it has none.
QString HiddenPart(const QString& line);
// The part before it (the whole line when it has none).
QString ShownPart(const QString& line);

class CheckListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CheckListBox(QWidget* parent = nullptr);

  void addItem(const QString& line);
  // The whole line (with its hidden part).
  QString item(int index) const;
  bool checked(int index) const;
  void setChecked(int index, bool on);
  // Every line ticked, or none.
  void checkAll(bool on);
  int checkedCount() const;
  void setColumns(int columns);
  int columns() const { return columns_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutColumns();
  int columns_ = 3;
};

}  // namespace forms
