#pragma once
// Data-aware controls: each shows one field of its DataSource's current row
// and writes the user's edits into it (the dataset goes into edit state on
// the first change). Showing a row never counts as a change: userChanged()
// is emitted only for what the user did, so that record forms can keep their
// "modified" flag from it.

#include "platform/forms/DataSource.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QWidget>
#include <optional>

class QToolButton;

namespace forms {

// The maximum length is the field's TEXT(n) size unless set otherwise.
class DbEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget* parent = nullptr);
  ~DbEdit() override;
  void bind(DataSource* source, const QString& field);
  DataSource* dataSource() const { return link_->source(); }
  QString dataField() const { return link_->fieldName(); }
  archive::Field field() const { return link_->field(); }

  // A password character hides the text (Qt shows its own bullet).
  void setPasswordChar(QChar c);
  // "." typed as the decimal comma; on by default for fields with decimals.
  void setDecimalKey(bool on) { decimalKey_ = on ? 1 : 0; }
  bool decimalKey() const;
  // The box was left with a text its field cannot take, told to the user,
  // and holds it still.
  bool holdsRefusedText() const { return !refusedText_.isEmpty() && refusedText_ == text(); }
  // A number box whose value lies between `low` and `high`: a number typed
  // outside them is refused as a text its field cannot take is (the field
  // keeps its value, leaving the box tells it, the row's posts refuse it),
  // the message naming the box by `name` ("Sconto 2") and saying why by
  // `reason` where given (else the bounds themselves). An infinite `high`
  // bounds it below only. Set again, the new bounds replace the old.
  void setBounds(double low, double high, const QString& name, const QString& reason = {});

 signals:
  void userChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();
  void store();
  void finish();
  // While the user types, the row's posts check the box's text (watch);
  // the check taken back once the box shows the row again.
  void watchInput(bool on);
  QString rejectedMessage() const;
  // The text as the field can take it and within the bounds.
  bool takes(const QString& text) const;
  FieldLink* link_;
  QPointer<archive::Query> watchedRow_;
  int decimalKey_ = -1;  // -1: by the field's kind
  // The field's value when the typing in the box began, put back while the
  // box holds a text the field cannot take.
  QVariant typedFrom_;
  bool typing_ = false;
  // The text the box last refused on being left, until it changes.
  QString refusedText_;
  struct Bounds {
    double low = 0, high = 0;
    QString name, reason;
  };
  std::optional<Bounds> bounds_;
};

class DbMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  void bind(DataSource* source, const QString& field);
  archive::Field field() const { return link_->field(); }
  QString text() const { return toPlainText(); }

 signals:
  void userChanged();

 private:
  void refresh();
  FieldLink* link_;
  bool loading_ = false;
};

class DbCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit DbCheckBox(const QString& caption = {}, QWidget* parent = nullptr);
  void bind(DataSource* source, const QString& field);
  archive::Field field() const { return link_->field(); }

 signals:
  void userChanged();

 private:
  void refresh();
  FieldLink* link_;
};

// Read-only text of a field (its display text).
class DbText : public QLabel {
  Q_OBJECT
 public:
  explicit DbText(QWidget* parent = nullptr);
  void bind(DataSource* source, const QString& field);
  archive::Field field() const { return link_->field(); }

 private:
  void refresh();
  FieldLink* link_;
};

// A picture (BMP, JPEG or PNG bytes) of a field, stretched proportionally
// into the control. Without a field it keeps its own picture.
class DbImage : public QWidget {
  Q_OBJECT
 public:
  explicit DbImage(QWidget* parent = nullptr);
  void bind(DataSource* source, const QString& field);
  archive::Field field() const { return link_->field(); }

  // Assigning a picture writes it into the field, which marks the row
  // modified. Bytes that are not a picture are refused (ArchiveError).
  void setPictureBytes(const QByteArray& bytes);
  void loadFromFile(const QString& path);
  void saveToFile(const QString& path) const;
  void clearPicture();
  QByteArray pictureBytes() const { return bytes_; }
  QImage picture() const { return image_; }
  bool hasPicture() const { return !image_.isNull(); }
  // The rectangle the picture takes in the control.
  QRect pictureRect() const;

 signals:
  void userChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  FieldLink* link_;
  QByteArray bytes_;
  QImage image_;
};

// First, prior, next and last record of a DataSource.
class DbNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit DbNavigator(QWidget* parent = nullptr);
  void bind(DataSource* source);
  QToolButton* button(int index) const { return buttons_[index]; }
  enum Button { First, Prior, Next, Last };

 private:
  void refresh();
  void move(Button which);
  QPointer<DataSource> source_;
  QToolButton* buttons_[4] = {};
};

}  // namespace forms
