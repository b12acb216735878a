/*
 * Ties edit, memo, check box, label and picture to a field of a DataSource's current row, and lets
 * the navigator move that row. Each field control has a FieldLink that calls back its refresh() to
 * show the row; user edits go back through the link's write(), only where it is writable. Showing
 * must not count as typing, so the edit and check box listen to signals that setting them does not
 * emit, and the memo raises a flag. In the edit box, store() runs at each edit and finish() on
 * leaving; both share the typing flag and the last refused text with refresh().
 */
#include "platform/forms/DataControls.h"

#include "platform/regional/Regional.h"
#include "platform/forms/ErrorGuard.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace forms {

namespace {

// True when there is a row to show: an empty dataset still has one while a new row is being
// inserted.
bool hasRow(const archive::Field& f, const DataSource* source) {
  if (!f.isValid() || source == nullptr || source->dataSet() == nullptr) return false;
  const archive::Query* q = source->dataSet();
  return !q->isEmpty() || q->state() == archive::DataSetState::Insert;
}

// QLineEdit's maximum length until someone sets another.
constexpr int kUnlimitedLength = 32767;

bool hasDecimals(archive::FieldKind kind) {
  return kind == archive::FieldKind::Single || kind == archive::FieldKind::Float ||
         kind == archive::FieldKind::Currency;
}

// Text that the field can take as it stands; numbers and dates only once
// they are complete, and a whole-number field only a whole number ("2,5" is
// refused there, never stored as 2).
bool acceptable(archive::FieldKind kind, const QString& text) {
  if (text.trimmed().isEmpty()) return true;
  if (archive::isNumericKind(kind)) {
    const std::optional<double> number = regional::parseNumber(text);
    return number.has_value() && (hasDecimals(kind) || std::trunc(*number) == *number);
  }
  if (kind == archive::FieldKind::DateTime) return regional::parseDateTime(text).has_value();
  return true;
}

}  // namespace

// ---- DbEdit ----

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this, [this] { refresh(); })) {
  // textEdited, unlike textChanged, is not emitted by setText(), so refresh() can fill the box
  // without setting off store().
  on(this, &QLineEdit::textEdited, this, [this] { store(); });
  on(this, &QLineEdit::editingFinished, this, [this] { finish(); });
}

// The check handed to the query captures this box, so it has to be withdrawn before the box goes.
DbEdit::~DbEdit() { watchInput(false); }

void DbEdit::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

void DbEdit::setBounds(double low, double high, const QString& name, const QString& reason) {
  bounds_ = Bounds{low, high, name, reason};
}

// The tests run from form to range: the kind, then what the archive refuses for the field, then
// the bounds, both ends included. With bounds 0 and 100, "100" passes and "100,5" does not; blank
// text is not measured against them.
bool DbEdit::takes(const QString& text) const {
  const archive::Field f = field();
  if (!acceptable(f.kind(), text)) return false;
  if (f.isValid() && !f.numberRefusal(text).isEmpty()) return false;  // past the field's kind
  if (!bounds_ || text.trimmed().isEmpty()) return true;
  const std::optional<double> number = regional::parseNumber(text);
  return number && *number >= bounds_->low && *number <= bounds_->high;
}

// Expects a text that takes() has refused and repeats its tests in the same order to find which
// one failed. Once the form is acceptable and the archive has no refusal, only the bounds remain,
// so their message needs no comparison.
QString DbEdit::rejectedMessage() const {
  const archive::Field f = field();
  if (f.isValid() && f.kind() == archive::FieldKind::DateTime) {
    const QString skipped = regional::skippedHourMessage(text());
    if (!skipped.isEmpty()) return skipped;
  }
  if (f.isValid() && acceptable(f.kind(), text())) {
    // A number past what the field's kind holds: the archive's own refusal.
    if (const QString refused = f.numberRefusal(text()); !refused.isEmpty()) return refused;
  }
  if (bounds_ && f.isValid() && acceptable(f.kind(), text())) {
    if (!bounds_->reason.isEmpty())
      return QStringLiteral("'%1' non è un valore valido per %2: %3").arg(text(), bounds_->name, bounds_->reason);
    if (std::isinf(bounds_->high))
      return QStringLiteral("'%1' non è un valore valido per %2: non può essere minore di %3")
          .arg(text(), bounds_->name, regional::formatNumberShort(bounds_->low));
    return QStringLiteral("'%1' non è un valore valido per %2: deve essere compreso tra %3 e %4")
        .arg(text(), bounds_->name, regional::formatNumberShort(bounds_->low),
             regional::formatNumberShort(bounds_->high));
  }
  return QStringLiteral("'%1' non è un valore valido").arg(text());
}

void DbEdit::watchInput(bool on) {
  archive::Query* row = on && dataSource() != nullptr ? dataSource()->dataSet() : nullptr;
  // store() comes here at each edit, and nothing happens while the row stays the same. The check
  // reads the box's text when it is called, so it needs no renewal.
  if (watchedRow_ == row) return;
  if (watchedRow_) watchedRow_->setInputCheck(this, {});
  watchedRow_ = row;
  if (row == nullptr) return;
  // A box of a window the user no longer has on screen holds no input.
  row->setInputCheck(this, [this] {
    const archive::Field f = field();
    if (!typing_ || !window()->isVisible() || !f.isValid() || takes(text())) return QString();
    return rejectedMessage();
  });
}

void DbEdit::setPasswordChar(QChar c) { setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password); }

bool DbEdit::decimalKey() const {
  if (decimalKey_ >= 0) return decimalKey_ == 1;
  const archive::Field f = field();
  return f.isValid() && hasDecimals(f.kind());
}

void DbEdit::keyPressEvent(QKeyEvent* event) {
  // The point is swapped on its way in, so "12.5" typed shows as "12,5". Pasted text is not a
  // point key and keeps its points.
  if (event->text() == QStringLiteral(".") && decimalKey()) {
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, event->modifiers(), QString(regional::kDecimalSeparator));
    QLineEdit::keyPressEvent(&comma);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void DbEdit::refresh() {
  const archive::Field f = field();
  // A text the field cannot take stays, with its check, while the row is
  // changed and still holds the value it had before the typing: only a
  // new value, a saved or given-up row or another row replaces it.
  if (typing_ && f.isValid() && f.query()->state() != archive::DataSetState::Browse && !takes(text()) &&
      f.value() == typedFrom_)
    return;
  typing_ = false;
  refusedText_.clear();
  watchInput(false);
  QString shown;
  if (hasRow(f, dataSource())) {
    shown = fieldText(f);
    // The field's size is applied only while the box still has Qt's default, so a limit set by a
    // window wins, and the first size applied stays.
    if (f.size() > 0 && maxLength() == kUnlimitedLength) setMaxLength(f.size());
    if (f.readOnly()) setReadOnly(true);
  }
  // Setting equal text would still move the cursor to the end, so it is skipped.
  if (shown != text()) setText(shown);
}

void DbEdit::store() {
  refusedText_.clear();
  if (link_->writable()) {
    const archive::Field f = field();
    const QString t = text();
    // The old value is taken at the start of the typing and before the write, because refresh()
    // compares the field with it to decide whether a refused text stays. With 7 in a whole-number
    // field, a refused "2,5" puts 7 back.
    if (!typing_) {
      typedFrom_ = f.value();
      typing_ = true;
    }
    watchInput(true);
    if (takes(t)) {
      link_->write([&](archive::Field& target) {
        // Blank text clears a number or date, while String and Memo fields store the text itself,
        // spaces included.
        if (t.trimmed().isEmpty() && f.kind() != archive::FieldKind::String && f.kind() != archive::FieldKind::Memo)
          target.clear();
        else
          target.setAsString(t);
      });
    } else {
      // A text the field cannot take leaves it with the value it had before
      // the typing began, not with the last acceptable beginning ("2" of "2,5"),
      // and the row changed: even as its only change, its save is refused.
      link_->write([&](archive::Field& target) { target.setValue(typedFrom_); });
    }
  }
  emit userChanged();
}

void DbEdit::finish() {
  const archive::Field f = field();
  if (!hasRow(f, dataSource())) return;
  if (takes(text())) {
    typing_ = false;
    refusedText_.clear();
    // A typed amount shows with its cents once the box is left: "12,5" as "12,50".
    if (isAmountField(f)) refresh();
    return;
  }
  // The typed text stays, and the focus comes back to it once the move that
  // left the box has ended. The same text is refused once: leaving the box
  // again before it changes (another click, the message box taking the
  // focus) brings the focus back without a second message.
  const bool told = text() == refusedText_;
  // The comparison above has to read the old value before this line replaces it. Leaving the box
  // with "abc" first gives the message and selects the text; leaving it again only brings the
  // focus back.
  refusedText_ = text();
  // Queued before the throw, as nothing after that runs. With this box as context, the call is
  // dropped if the box is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this, told] {
        if (!isVisible()) return;
        setFocus(Qt::OtherFocusReason);
        // Once: what the user types after the message is kept.
        if (!told) selectAll();
      },
      Qt::QueuedConnection);
  if (told) return;
  throw std::runtime_error(rejectedMessage().toStdString());
}

// ---- DbMemo ----

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this, [this] { refresh(); })) {
  on(this, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires for setPlainText(), so loading_ marks a refresh and keeps it from
    // being written back.
    if (loading_) return;
    if (link_->writable()) {
      const QString t = toPlainText();
      link_->write([&](archive::Field& f) { f.setAsString(t); });
    }
    emit userChanged();
  });
}

void DbMemo::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

void DbMemo::refresh() {
  const archive::Field f = field();
  const QString shown = hasRow(f, link_->source()) ? f.asString() : QString();
  if (shown == toPlainText()) return;
  loading_ = true;
  setPlainText(shown);
  loading_ = false;
}

// ---- DbCheckBox ----

DbCheckBox::DbCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), link_(new FieldLink(this, [this] { refresh(); })) {
  // clicked is not emitted by setChecked(), so refresh() writes nothing back.
  on(this, &QCheckBox::clicked, this, [this](bool checked) {
    if (link_->writable()) link_->write([&](archive::Field& f) { f.setAsBoolean(checked); });
    emit userChanged();
  });
}

void DbCheckBox::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

void DbCheckBox::refresh() {
  const archive::Field f = field();
  setChecked(hasRow(f, link_->source()) && f.asBoolean());
}

// ---- DbText ----

DbText::DbText(QWidget* parent) : QLabel(parent), link_(new FieldLink(this, [this] { refresh(); })) {}

void DbText::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

void DbText::refresh() {
  const archive::Field f = field();
  setText(hasRow(f, link_->source()) ? shownText(f) : QString());
}

// ---- DbImage ----

DbImage::DbImage(QWidget* parent) : QWidget(parent), link_(new FieldLink(this, [this] { refresh(); })) {
  setMinimumSize(32, 32);
}

void DbImage::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

// Decodes into a local image first, so refused bytes throw before the shown picture or the field
// changes. Empty bytes skip the decoding and clear both. The original bytes are kept beside the
// image, and saveToFile() writes them as they came, without encoding again.
void DbImage::setPictureBytes(const QByteArray& bytes) {
  QImage image;
  if (!bytes.isEmpty() && !image.loadFromData(bytes))
    throw std::runtime_error("Formato dell'immagine non riconosciuto");
  bytes_ = bytes;
  image_ = image;
  if (link_->writable()) {
    link_->write([&](archive::Field& f) {
      if (bytes.isEmpty())
        f.clear();
      else
        f.setAsBytes(bytes);
    });
  }
  update();
  emit userChanged();
}

void DbImage::loadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Impossibile aprire il file %1").arg(path).toStdString());
  setPictureBytes(file.readAll());
}

void DbImage::saveToFile(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != bytes_.size())
    throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1").arg(path).toStdString());
}

void DbImage::clearPicture() { setPictureBytes({}); }

QRect DbImage::pictureRect() const {
  if (image_.isNull()) return {};
  // Scales up as well as down: a 200 by 100 picture in a 100 by 100 control takes 100 by 50 at 0,
  // 25.
  const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void DbImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (!image_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), image_);
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DbImage::refresh() {
  if (!link_->bound()) return;
  const archive::Field f = field();
  bytes_ = hasRow(f, link_->source()) && !f.isNull() ? f.asBytes() : QByteArray();
  image_ = QImage();
  // Stored bytes that do not decode leave a null image but stay in bytes_, so hasPicture() is
  // false while pictureBytes() still returns them.
  if (!bytes_.isEmpty()) image_.loadFromData(bytes_);
  update();
}

// ---- DbNavigator ----

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  // The three arrays follow the order of the Button enum, because the index is cast to it in the
  // click handler and refresh() finds the buttons by it.
  const char* texts[] = {"|◀", "◀", "▶", "▶|"};
  const char* names[] = {"First", "Prior", "Next", "Last"};
  const char* hints[] = {"Primo record", "Record precedente", "Record successivo", "Ultimo record"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(texts[i]));
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setToolTip(QString::fromUtf8(hints[i]));
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    buttons_[i] = b;
    on(b, &QToolButton::clicked, this, [this, i] { move(static_cast<Button>(i)); });
  }
  layout->addStretch();
  refresh();
}

void DbNavigator::bind(DataSource* source) {
  // Drops the old source first, so it no longer calls refresh(); binding the same source again
  // would otherwise connect it twice.
  if (source_ != nullptr) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source != nullptr) {
    connect(source, &DataSource::dataSetChanged, this, &DbNavigator::refresh);
    connect(source, &DataSource::cursorMoved, this, &DbNavigator::refresh);
  }
  refresh();
}

void DbNavigator::move(Button which) {
  if (source_ == nullptr || !source_->active()) return;
  archive::Query* q = source_->dataSet();
  switch (which) {
    case First: q->first(); break;
    case Prior: q->prior(); break;
    case Next: q->next(); break;
    case Last: q->last(); break;
  }
  refresh();
}

void DbNavigator::refresh() {
  const bool active = source_ != nullptr && source_->active() && !source_->dataSet()->isEmpty();
  const int recNo = active ? source_->dataSet()->recNo() : 0;
  const int count = active ? source_->dataSet()->recordCount() : 0;
  // Record numbers count from 1: at 1 of 3 only Next and Last are enabled, at 3 only First and
  // Prior. Without an active source or rows, all four are off.
  buttons_[First]->setEnabled(active && recNo > 1);
  buttons_[Prior]->setEnabled(active && recNo > 1);
  buttons_[Next]->setEnabled(active && recNo < count);
  buttons_[Last]->setEnabled(active && recNo < count);
}

}  // namespace forms
