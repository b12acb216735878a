#pragma once
// The values of one column of a statement, in its order, as a list or a
// combo box offers them, read on demand: a page at once, the next ones as
// the list scrolls (canFetchMore / fetchMore), each page read by a statement
// of its own that starts after the last value read, so a column of any size
// shows at once and no read stays open between pages. A tail of the same
// list (the values from a chosen one on) shares its rows. Typing in a box
// that offers the list moves it to the first value at or after the typed
// one (one read of the column's index), and the list reads on from there
// both ways: later values as it scrolls down, earlier ones as it scrolls up.
// Pages are read off the window's thread, on a connection of the list's
// own: the window stays usable while a page that sorts the whole column is
// read, the list growing as it comes; a list scrolled on past its first
// pages reads its next page while the window takes in the one before, and
// gives it at once when asked; a list that goes (a value typed again, the
// window closed) stops its read.

#include "platform/archive/Archive.h"

#include <QAbstractListModel>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;

namespace forms {

class ValueListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The values a page reads; a page of fewer is the last. A list scrolled
  // on reads each next page twice the one before, up to kMostRows: a list
  // of any length gets to its end in a few hundred reads, not one per 256
  // values; a value typed or a list read anew starts again from kPage.
  static constexpr int kPage = 256;
  static constexpr int kMostRows = 64 * kPage;
  // Where a page starts: at the first value, after a value read, at or
  // after a value looked for, or (in reverse order) before a value read; no
  // page goes below `floor` (inclusive) when there is one.
  struct Bound {
    enum Kind { First, After, AtOrAfter, Before } kind = First;
    QVariant value;
    std::optional<QVariant> floor;
    int rows = kPage;  // the values the page reads at most
  };
  // The reader of the values of the page (its first column), in order, in
  // reverse order for Before, on the connection given; it runs on the
  // list's reading thread and must use nothing of the window's.
  using Pages = std::function<std::unique_ptr<archive::RowReader>(archive::Connection& connection, const Bound& bound)>;
  // The text a row of the reader shows; nullopt leaves the row out. It runs
  // on the reading thread too.
  using TextOf = std::function<std::optional<QString>(const archive::RowReader&)>;

  // Opens "head FROM (statement) tail" with the values bound.
  using OpenOver = std::function<std::unique_ptr<archive::RowReader>(
      archive::Connection& connection, const QString& head, const QString& tail, const QVariantList& values)>;
  // The pages of the distinct values of a column of the statement, in
  // order, nulls left out, each of the bound's rows.
  static Pages distinctValues(const QString& column, OpenOver open);

  // The values of the pages over the archive of `archive`: the column's
  // kind is read at once (the first page's statement prepared on it, not
  // run), the first page begins on the reading thread; a page that fails
  // (the archive gone) ends the list where it is.
  ValueListModel(archive::Connection& archive, Pages pages, TextOf textOf, QObject* parent = nullptr);
  // The values of `list` from its row `first` on, read as either needs them.
  ValueListModel(const ValueListModel& list, int first, QObject* parent = nullptr);
  // The values of `list` from the first at or after `value` on (from its
  // start when none), never below its own first one, with the earlier ones
  // read as the list scrolls up; reads apart from `list`.
  ValueListModel(const ValueListModel& list, const std::optional<QVariant>& value, QObject* parent = nullptr);
  ~ValueListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

  // Earlier values to read before the first row (after a jump), and the
  // reading of a page of them in front; earlierRead() tells the rows added.
  bool canFetchEarlier() const;
  void fetchEarlier();
  // A page asked for and not come yet (one read ahead unasked is none).
  bool reading() const;

  // The kind of the column.
  archive::FieldKind kind() const;
  // The value of the column a typed text stands for, by the column's kind:
  // a text as typed, a number or a date as read in the regional form;
  // nullopt when the text is none of the kind's.
  std::optional<QVariant> typedValue(const QString& typed) const;

 signals:
  // A page read: at the end, or in front (`rows` of them).
  void pageRead();
  void earlierRead(int rows);

 private:
  class Source;
  void connectSource();
  std::shared_ptr<Source> source_;
  int first_ = 0;
  // A tail never shows the values read in front of its first row.
  bool tail_ = false;
  bool inserting_ = false;
};

// The box offers the values (none when null), nothing chosen, nothing
// typed, in a drop-down list whose rows, of one height, are placed by their
// number: a page scrolled in costs its own rows, however many came before;
// `values` belongs to `owner` (the window, never the box), and the owner's
// model the box offered before goes. In an editable box a typed
// text moves a ValueListModel to its first value at or after the text (the
// text stays as typed), and scrolling its list up reads the earlier ones.
void offerValues(QComboBox* box, QAbstractItemModel* values, QObject* owner);
// The box `to` offers the values of `from` from its row `chosen` on.
void offerValuesFrom(QComboBox* from, int chosen, QComboBox* to, QObject* owner);
// Both boxes offer "Si" and "No".
void offerYesNo(std::initializer_list<QComboBox*> boxes, QObject* owner);

}  // namespace forms
