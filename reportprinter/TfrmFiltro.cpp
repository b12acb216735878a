/*
 * Lets the user narrow the job's query one condition at a time and returns the result through the
 * PrintState shared with the print runner. Showing the form resets it and lists the query's
 * columns; choosing a column fills the two boxes and records its type in valueKind_, which
 * "Aggiungi" needs to build a condition. The conditions gather in filter_, and the clause in the
 * state is copied from it. The state is only borrowed: ShowFilterDialog sets it before the modal
 * run and takes it away after, so the handlers test it for null.
 */
#include "reportprinter/TfrmFiltro.h"

#include "core/Errors.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/ValueListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace reportprinter {

namespace {

const QString kErrorCaption = QStringLiteral("Messaggio di Errore");

// Values up to midnight at the start of 1 January 1900 stand for "no date".
bool isBlankDate(const QDateTime& value) { return value <= QDateTime(QDate(1900, 1, 1), QTime(0, 0)); }

// The column name of a list entry (the entry shows its readable name).
QString fieldOf(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toString() : QString(); }

}  // namespace

QString ReadableFieldName(const QString& column) {
  // The words: apart at "_" and where a capital starts a new word.
  QStringList words;
  QString word;
  for (qsizetype i = 0; i < column.size(); ++i) {
    const QChar c = column[i];
    const bool next = i + 1 < column.size();
    const bool starts = i > 0 && c.isUpper() &&
                        (column[i - 1].isLower() || column[i - 1].isDigit() ||
                         (column[i - 1].isUpper() && next && column[i + 1].isLower()));
    if (c == u'_' || starts) {
      // Empty words are not stored, so w[0] below has a character to change even after leading or
      // doubled underscores: "_A__B" gives "A b".
      if (!word.isEmpty()) words << word;
      word.clear();
      if (c == u'_') continue;
    }
    word += c;
  }
  if (!word.isEmpty()) words << word;
  for (qsizetype i = 0; i < words.size(); ++i) {
    QString& w = words[i];
    // A single capital does not count as an acronym, so "PuntoA" becomes "Punto a".
    const bool acronym = w.size() > 1 && w == w.toUpper();
    if (i == 0) w[0] = w[0].toUpper();
    else if (!acronym) w[0] = w[0].toLower();
  }
  return words.join(u' ');
}

TfrmFiltro::TfrmFiltro() { setObjectName(QStringLiteral("frmFiltro")); }

void TfrmFiltro::setState(PrintState* state) {
  // The values read on demand go with the state whose archive they read.
  if (!state && cmbDA)
    for (QComboBox* box : {cmbDA, cmbA}) forms::offerValues(box, nullptr, this);
  state_ = state;
}

void TfrmFiltro::FormCreate() {
  setCaption(QStringLiteral("Selezione filtri"));
  resize(620, 360);
  // Centred on the screen, and never larger than what the screen shows.
  setPlacement(Placement::Centred);
  // The limit is 95 % of the available area, applied to width and height separately: on 600 x 400
  // it is 570 x 380, and the window becomes 570 x 360.
  if (QScreen* s = screen()) resize(size().boundedTo(s->availableGeometry().size() * 0.95));
  auto* grid = new QGridLayout(this);

  lstCampiFiltro = new QListWidget(this);
  lstCampiFiltro->setObjectName(QStringLiteral("lstCampiFiltro"));
  grid->addWidget(lstCampiFiltro, 0, 0, 6, 1);

  Label1 = new QLabel(QStringLiteral("DA"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  cmbDA = new QComboBox(this);
  cmbDA->setObjectName(QStringLiteral("cmbDA"));
  // Editable, so that a value missing from the list can be typed; NoInsert keeps Enter from adding
  // the typed text to the list.
  cmbDA->setEditable(true);
  cmbDA->setInsertPolicy(QComboBox::NoInsert);
  Label2 = new QLabel(QStringLiteral("A"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  cmbA = new QComboBox(this);
  cmbA->setObjectName(QStringLiteral("cmbA"));
  cmbA->setEditable(true);
  cmbA->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(cmbDA, 0, 2, 1, 3);
  grid->addWidget(Label2, 1, 1);
  grid->addWidget(cmbA, 1, 2, 1, 3);

  Command1 = new QPushButton(QStringLiteral("Azzera"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("Aggiungi"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  chkAnd = new QCheckBox(QStringLiteral("Filtra con AND"), this);
  chkAnd->setObjectName(QStringLiteral("chkAnd"));
  chkAnd->setChecked(true);
  grid->addWidget(Command1, 2, 2);
  grid->addWidget(Command2, 2, 3);
  grid->addWidget(chkAnd, 2, 4);

  txtFiltro = new QLineEdit(this);
  txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
  // Display only: the text comes from filter_.description(), and the clause is never read back
  // from it.
  txtFiltro->setReadOnly(true);
  grid->addWidget(txtFiltro, 3, 1, 1, 4);

  Command3 = new QPushButton(QStringLiteral("Conferma"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  grid->addWidget(Command3, 5, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  setTabOrder(lstCampiFiltro, cmbDA);
  setTabOrder(cmbDA, cmbA);
  setTabOrder(cmbA, txtFiltro);
  setTabOrder(txtFiltro, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, chkAnd);

  // After the entry is selected: a click changes the current entry first
  // and selects it after, so the current-row signal comes too early.
  forms::on(lstCampiFiltro, &QListWidget::itemSelectionChanged, this, [this] { lstCampiFiltroClick(); });
  // The activated signal comes from the user's choice, not from changes made in code, so filling
  // the box does not run cmbDAClick.
  forms::on(cmbDA, &QComboBox::activated, this, [this] { cmbDAClick(); });
  forms::on(Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
  forms::on(Command2, &QPushButton::clicked, this, [this] { Command2Click(); });
  forms::on(Command3, &QPushButton::clicked, this, [this] { Command3Click(); });
}

// The form is global and can be shown again, so whatever an earlier showing left is cleared here.
// FilterConfirmed goes to false first and only Command3Click sets it, which is how closing the
// window otherwise reads as a cancel.
void TfrmFiltro::FormShow() {
  if (state_) state_->FilterConfirmed = false;
  {
    const QSignalBlocker block(lstCampiFiltro);
    lstCampiFiltro->clear();
  }
  filter_.clear();
  if (state_) state_->FilterClause.clear();
  txtFiltro->clear();
  for (QComboBox* box : {cmbDA, cmbA}) forms::offerValues(box, nullptr, this);
  valueKind_.reset();
  ListQueryFields();
}

void TfrmFiltro::ListQueryFields() {
  // Blocked so that filling the list and clearing its current row do not run lstCampiFiltroClick,
  // which would start reading values.
  const QSignalBlocker block(lstCampiFiltro);
  lstCampiFiltro->clear();
  if (!state_ || state_->JobQuery.isEmpty() || !state_->ArchiveConnection) return;
  try {
    // The statement's columns, read from it without running it.
    const archive::RowReader q(*state_->ArchiveConnection, QStringLiteral("SELECT * FROM (") + state_->JobQuery +
                                                               QStringLiteral(")"));
    for (const QString& name : q.fieldNames())
      if (FilterFieldOffered(name)) {
        auto* entry = new QListWidgetItem(ReadableFieldName(name), lstCampiFiltro);
        entry->setData(Qt::UserRole, name);
        entry->setToolTip(name);
      }
  } catch (const std::exception&) {
    // The list keeps the names added so far.
  }
  // No field is chosen at first; "Aggiungi" then asks for one instead of taking the first row.
  lstCampiFiltro->setCurrentRow(-1);
}

void TfrmFiltro::lstCampiFiltroClick() {
  // The old values go before any early return or failed read, so the boxes do not offer one
  // field's values under another.
  for (QComboBox* box : {cmbDA, cmbA}) forms::offerValues(box, nullptr, this);
  if (lstCampiFiltro->count() == 0) return;
  QListWidgetItem* current = lstCampiFiltro->currentItem();
  // The signal also comes when an entry is deselected, and the current item can remain without
  // being selected.
  if (!current || !current->isSelected()) return;
  if (!state_ || !state_->ArchiveConnection) return;
  const QString field = fieldOf(current);
  // Reset before the read: if that fails, no type of the previous field is left and "Aggiungi"
  // refuses.
  valueKind_.reset();
  try {
    // Every distinct value in order, a page at a time off the window's
    // thread: each page starts after the last value read, so choosing the
    // field shows at once, whatever sorting the column costs.
    const QString statement = state_->JobQuery;
    // The statement is captured by value because pages are read later, on another thread, when
    // this method has returned. It is wrapped as a subquery between the head and tail the model
    // supplies.
    const auto pages = forms::ValueListModel::distinctValues(
        field, [statement](archive::Connection& connection, const QString& head, const QString& tail,
                           const QVariantList& values) {
          return std::make_unique<archive::RowReader>(
              connection, head + QStringLiteral(" from (") + statement + QStringLiteral(")") + tail, values);
        });
    // A date up to 1 January 1900 at 00:00 gives no text; the same day at 08:00 is an ordinary
    // value.
    const auto text = [](const archive::RowReader& row) -> std::optional<QString> {
      if (row.kind(0) == archive::FieldKind::DateTime && isBlankDate(row.value(0).toDateTime())) return std::nullopt;
      return row.text(0);
    };
    auto values = std::make_unique<forms::ValueListModel>(*state_->ArchiveConnection, pages, text, this);
    valueKind_ = values->kind();
    if (*valueKind_ == archive::FieldKind::Boolean) {
      forms::offerYesNo({cmbDA, cmbA}, this);
    } else {
      // The model for cmbA is built from *values, so it must come before release(), which leaves
      // the pointer null.
      forms::offerValues(cmbA, new forms::ValueListModel(*values, 0, this), this);
      forms::offerValues(cmbDA, values.release(), this);
    }
  } catch (const std::exception&) {
    // The boxes keep the values read so far.
  }
}

void TfrmFiltro::cmbDAClick() {
  // The to-values from the chosen from-value on.
  forms::offerValuesFrom(cmbDA, cmbDA->currentIndex(), cmbA, this);
}

void TfrmFiltro::Command1Click() {
  filter_.clear();
  if (state_) state_->FilterClause.clear();
  txtFiltro->clear();
}

void TfrmFiltro::Command2Click() {
  QListWidgetItem* current = lstCampiFiltro->currentItem();
  // The type is needed as well as the field, and it is missing when the field's values could not
  // be read.
  if (fieldOf(current).isEmpty() || !valueKind_) {
    forms::showMessage(QStringLiteral("Attenzione è necessario selezionare una voce dall'elenco prima di aggiungere... "),
                       kErrorCaption);
    return;
  }
  const QString from = cmbDA->currentText();
  const QString to = cmbA->currentText();
  // One empty side is accepted; only two empty boxes are refused.
  if (from.isEmpty() && to.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione è necessario selezionare una voce prima di aggiungerla... "),
                       kErrorCaption);
    cmbDA->setFocus();
    return;
  }
  // Checked first because add can throw ConversionError, which this method does not catch.
  if (!valuesHold()) return;
  filter_.add(fieldOf(current), FilterTypeOf(archive::adoTypeCode(*valueKind_)), from, to, chkAnd->isChecked());
  if (state_) state_->FilterClause = filter_.FilterClause();
  txtFiltro->setText(filter_.description());
  // Only the texts are emptied, the lists stay: pressing "Aggiungi" again asks for a value instead
  // of repeating the condition.
  cmbDA->setEditText(QString());
  cmbA->setEditText(QString());
}

void TfrmFiltro::Command3Click() {
  // A value the filter refuses is corrected before anything is printed.
  if (!valuesHold()) return;
  if (state_) {
    // The state is filled before the modal result is set, and the clause holds the conditions in
    // filter_. With none added the job is still confirmed.
    state_->FilterConfirmed = true;
    state_->FilterClause = filter_.FilterClause();
  }
  setModalResult(forms::mrOk);
}

bool TfrmFiltro::valuesHold() {
  const QString field = fieldOf(lstCampiFiltro->currentItem());
  // With no field or type there is nothing to convert, so "Conferma" can go ahead without a
  // filter.
  if (field.isEmpty() || !valueKind_) return true;
  const FilterType type = FilterTypeOf(archive::adoTypeCode(*valueKind_));
  for (QComboBox* box : {cmbDA, cmbA}) {
    // Each box on its own, so that the one to correct is known.
    FilterBuilder probe;
    try {
      // The probe is thrown away, so filter_ stays unchanged. With "10" in cmbDA and "20" in cmbA,
      // the first pass tries "10" with an empty to-value and the second an empty from-value with
      // "20".
      probe.add(field, type, box == cmbDA ? box->currentText() : QString(),
                box == cmbA ? box->currentText() : QString(), true);
    } catch (const core::ConversionError& e) {
      forms::showMessage(e.message(), kErrorCaption);
      box->setFocus();
      return false;
    }
  }
  return true;
}

void ShowFilterDialog(PrintState& state) {
  // The state must be set before showModal, since FormShow reads its query and connection. It is
  // taken back afterwards because frmFiltro outlives this call and would otherwise keep a pointer
  // to the caller's state.
  frmFiltro->setState(&state);
  frmFiltro->showModal();
  frmFiltro->setState(nullptr);
}

}  // namespace reportprinter
