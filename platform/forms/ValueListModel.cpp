#include "platform/forms/ValueListModel.h"

#include <QComboBox>
#include <QStringListModel>

namespace forms {

// The values read so far, shared by a list and its tails; each model hears
// when they grow.
class ValueListModel::Source : public QObject {
  Q_OBJECT
 public:
  Source(Pages pages, TextOf textOf) : pages_(std::move(pages)), textOf_(std::move(textOf)) {}

  const QStringList& texts() const { return texts_; }
  void stop() { more_ = false; }
  bool more() const { return more_; }
  archive::FieldKind kind() const { return kind_; }

  // Reads the next page; its reader ends with it.
  void read() {
    if (!more_) return;
    // Pages whose values all stay out add nothing: the next one is read.
    QStringList page;
    while (more_ && page.isEmpty()) {
      int rows = 0;
      const std::unique_ptr<archive::RowReader> reader = pages_(last_);
      kind_ = reader->kind(0);
      while (rows < kPage && reader->next()) {
        ++rows;
        last_ = reader->value(0);
        if (std::optional<QString> text = textOf_(*reader)) page << *text;
      }
      more_ = rows == kPage;
    }
    if (page.isEmpty()) return;
    const int before = int(texts_.size());
    emit aboutToGrow(before, before + int(page.size()));
    texts_ += page;
    emit grew();
  }

 signals:
  void aboutToGrow(int before, int after);
  void grew();

 private:
  Pages pages_;
  TextOf textOf_;
  QStringList texts_;
  std::optional<QVariant> last_;
  archive::FieldKind kind_ = archive::FieldKind::Unknown;
  bool more_ = true;
};

ValueListModel::ValueListModel(Pages pages, TextOf textOf, QObject* parent)
    : QAbstractListModel(parent), source_(std::make_shared<Source>(std::move(pages), std::move(textOf))) {
  connectSource();
  source_->read();
}

ValueListModel::ValueListModel(const ValueListModel& list, int first, QObject* parent)
    : QAbstractListModel(parent), source_(list.source_), first_(std::max(first, 0)) {
  connectSource();
}

ValueListModel::~ValueListModel() = default;

int ValueListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(int(source_->texts().size()) - first_, 0);
}

QVariant ValueListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return source_->texts()[first_ + index.row()];
}

bool ValueListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && source_->more(); }

void ValueListModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  try {
    source_->read();
  } catch (...) {
    // Asked by a view as it scrolls: nothing may escape to it.
    source_->stop();
  }
}

ValueListModel::Pages ValueListModel::distinctValues(const QString& column, OpenOver open) {
  const QString bracketed = u'[' + column + u']';
  const QString head = QStringLiteral("select distinct top %1 ").arg(kPage) + bracketed;
  const QString order = QStringLiteral(" order by ") + bracketed;
  return [=](const std::optional<QVariant>& after) {
    return after ? open(head, QStringLiteral(" where ") + bracketed + QStringLiteral(" > ?") + order, {*after})
                 : open(head, QStringLiteral(" where ") + bracketed + QStringLiteral(" is not null") + order, {});
  };
}

archive::FieldKind ValueListModel::kind() const { return source_->kind(); }

QStringList ValueListModel::allValues() {
  while (source_->more()) source_->read();
  return source_->texts().mid(first_);
}

void ValueListModel::connectSource() {
  connect(source_.get(), &Source::aboutToGrow, this, [this](int before, int after) {
    const int from = std::max(before - first_, 0);
    const int to = after - first_;
    inserting_ = to > from;
    if (inserting_) beginInsertRows({}, from, to - 1);
  });
  connect(source_.get(), &Source::grew, this, [this] {
    if (inserting_) endInsertRows();
    inserting_ = false;
  });
}

void offerValues(QComboBox* box, QAbstractItemModel* values, QObject* owner) {
  // The box deletes a model of its own itself; the owner's go here.
  QAbstractItemModel* before = box->model();
  const bool owned = before && before->parent() == owner;
  // A completer reads every row of its model, and so the whole list at once:
  // the box completes nothing, the typed text is taken as it stands.
  if (box->isEditable()) box->setCompleter(nullptr);
  box->setModel(values ? values : new QStringListModel(owner));
  if (owned) before->deleteLater();
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

void offerValuesFrom(QComboBox* from, int chosen, QComboBox* to, QObject* owner) {
  chosen = std::max(chosen, 0);
  if (auto* values = qobject_cast<ValueListModel*>(from->model()))
    offerValues(to, new ValueListModel(*values, chosen, owner), owner);
  else if (auto* fixed = qobject_cast<QStringListModel*>(from->model()))
    offerValues(to, new QStringListModel(fixed->stringList().mid(chosen), owner), owner);
}

void offerYesNo(std::initializer_list<QComboBox*> boxes, QObject* owner) {
  for (QComboBox* box : boxes) offerValues(box, new QStringListModel({QStringLiteral("Si"), QStringLiteral("No")}, owner), owner);
}

}  // namespace forms

#include "ValueListModel.moc"
