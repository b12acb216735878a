#pragma once
// A DataSource joins one dataset (an archive::Query) to the controls bound
// to it: they follow its cursor, its edits and its state. FieldLink is the
// part of a data-aware control that knows its field.

#include "platform/archive/Archive.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace forms {

class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(archive::Query* dataSet = nullptr, QObject* parent = nullptr);

  void setDataSet(archive::Query* dataSet);
  archive::Query* dataSet() const { return dataSet_.data(); }
  // A dataset is attached and open.
  bool active() const;
  // The field by name; an invalid Field when inactive or unknown.
  archive::Field field(const QString& name) const;

 signals:
  void dataSetChanged();  // rows changed, or another dataset attached
  void rowsAppended(int first, int count);  // a page of a paged dataset added at the end of its view
  void keysArrived();  // a paged dataset's keys came for pages a read ran short of (Query::keysArrived)
  void recordChanged(int fieldIndex);
  void cursorMoved();
  void stateChanged();

 private:
  QPointer<archive::Query> dataSet_;
  QList<QMetaObject::Connection> connections_;
};

// The text of a field as the data-aware controls show it and an edit box
// holds it: an amount (isAmountField, stored or computed, such as the Sum
// of an amount) with its cents in the program's Italian form, grouped as the
// prints show it ("1.234,50", "3,00"; decimals past the cents only while the
// value holds them); any other field as its own text (Field::asString).
QString fieldText(const archive::Field& field);
// An amount: a Currency field, or a money column the archive declares as a
// plain number (a unit price, a rate: "ValoreUnitario", "Tariffa", ...).
bool isAmountField(const archive::Field& field);
// The text of a grid cell or a label: the query's display-text handler's
// when it has one for the field, a yes/no field as "Sì" or "No", else as
// fieldText.
QString shownText(archive::Query& query, int viewRow, int fieldIndex);
QString shownText(const archive::Field& field);

// The binding of one control to one field: calls refresh whenever what the
// control shows may have changed, except while the control itself writes.
class FieldLink : public QObject {
  Q_OBJECT
 public:
  FieldLink(QObject* control, std::function<void()> refresh);

  void bind(DataSource* source, const QString& fieldName);
  DataSource* source() const { return source_.data(); }
  QString fieldName() const { return fieldName_; }
  bool bound() const { return source_ != nullptr && !fieldName_.isEmpty(); }
  archive::Field field() const;
  // The field can take a user's value now.
  bool writable() const;
  // Runs a change of the field made by the control without refreshing it.
  void write(const std::function<void(archive::Field&)>& change);

 private:
  void changed();
  QPointer<DataSource> source_;
  QString fieldName_;
  std::function<void()> refresh_;
  bool writing_ = false;
  QList<QMetaObject::Connection> connections_;
};

}  // namespace forms
