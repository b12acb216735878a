/*
 * Runs the export tool's windows around the shared object form_DB(). Choosing a saved query in the
 * main window stores it in ChosenQuery and lists its columns; "Esporta" opens the filter window,
 * whose "Aggiungi" puts conditions into the shared Filter, and then writes the filtered rows to a
 * file. The definition list and the main window share the cursor of TableDatiReportTestata, which
 * tells the definition to load. The archive is opened at the main window's first activation, and
 * the handlers that read it rely on that.
 */
#include "exporttool/ExportWindows.h"

#include "core/ArchiveNotOpened.h"
#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "exporttool/ExportData.h"
#include "exporttool/ExportDefinitions.h"
#include "exporttool/ExportWriter.h"
#include "platform/forms/Application.h"
#include "platform/forms/ValueListModel.h"
#include "platform/regional/Regional.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace exporttool {

namespace {

QString notice() { return QString::fromUtf16(kNoticeCaption); }

// A value of the date class as the value boxes offer it: the date alone at
// midnight, else with its time; none up to 1901.
std::optional<QString> offeredDate(const QVariant& value) {
  const QDateTime dt = value.toDateTime();
  if (!dt.isValid() || dt.date().year() <= 1901) return std::nullopt;
  return dt.time() == QTime(0, 0) ? regional::formatDate(dt.date())
                                  : regional::formatDate(dt.date()) + u" "_s + dt.time().toString(regional::kTimeFormat);
}

// The export's progress: a window shown once the export takes a moment,
// the rows written so far and "Annulla", which stops it.
class ExportProgressWindow {
 public:
  // The returned function holds this object's address, so the object must live until the writing
  // ends. The dialog is made at the first call.
  ExportProgress step() {
    return [this](qint64 rowsWritten) {
      if (!bar_) {
        bar_ = std::make_unique<QProgressDialog>(QString(), u"Annulla"_s, 0, 0, QApplication::activeWindow());
        bar_->setObjectName(u"ExportProgress"_s);
        bar_->setWindowTitle(QString::fromUtf16(kProgramTitle));
        bar_->setWindowModality(Qt::ApplicationModal);
        bar_->setMinimumDuration(kShowAfterMs);
        bar_->setValue(0);
        shown_.start();
      }
      bar_->setLabelText(u"Esportazione in corso: %1 righe scritte..."_s.arg(regional::formatNumber(double(rowsWritten), 0)));
      // The bar's value stays at 0, so elapsed time decides: a call at 300 ms leaves the window
      // hidden, one at 520 ms shows it.
      if (shown_.elapsed() >= kShowAfterMs && !bar_->isVisible()) bar_->show();
      // The export keeps the windows' thread busy; without this call the dialog would not be
      // painted and a click on "Annulla" would not arrive before the check below.
      QCoreApplication::processEvents();
      return !bar_->wasCanceled();
    };
  }

 private:
  static constexpr int kShowAfterMs = 500;
  std::unique_ptr<QProgressDialog> bar_;
  QElapsedTimer shown_;
};

}  // namespace

// ---- main window ----

TForm1::TForm1() {
  setObjectName(u"Form1"_s);
  setCaption(QString::fromUtf16(kProgramTitle));
  setHelpContext(100);
  setPlacement(Placement::Centred);
  resize(760, 520);
  Tform_DB& db = form_DB();
  forms::Builder ui(this);
  txtNomeEsportazione = ui.lineEdit("txtNomeEsportazione", "Nome esportazione");
  // The description serves as both key and shown text, so setKeyValue takes a description, and
  // text() is what a definition stores as its query name.
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Tabella", &db.SourceQuery, "Descrizione", "Descrizione");
  DBLookupComboBox1->setDropDownRows(40);
  CheckListBox1 = ui.add<forms::CheckListBox>("CheckListBox1", "Campi");
  CheckListBox1->setMinimumHeight(300);
  auto buttons = ui.row();
  btnHelp = buttons.button("btnHelp", "Aiuto");
  BitBtn1 = buttons.button("BitBtn1", "Cerca");
  BitBtn2 = buttons.button("BitBtn2", "Salva");
  BitBtn3 = buttons.button("BitBtn3", "Reset");
  BitBtn4 = buttons.button("BitBtn4", "Esporta");
  btnEsci = buttons.button("btnEsci", "Esci");
  forms::markWayOut(btnEsci);
  for (const auto& [button, icon] : std::initializer_list<std::pair<QPushButton*, const char*>>{
           {btnHelp, "help-browser"}, {BitBtn1, "edit-find"}, {BitBtn2, "document-save"}, {BitBtn3, "edit-clear"},
           {BitBtn4, "document-save-as"}, {btnEsci, "application-exit"}})
    button->setIcon(forms::themeIcon(QString::fromLatin1(icon)));

  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { DBLookupComboBox1Cleared(); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  forms::on(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
  forms::on(btnEsci, &QPushButton::clicked, this, [this] { btnEsciClick(); });
  // The path is read from form_DB() at each request because startUp fills it in after this
  // constructor has run. The help window is made once and reused.
  forms::setHelpHandler([this](int context) {
    if (!help_) help_ = std::make_unique<shell::THelpWindow>(u"Guida di Esportazioni"_s, QString::fromUtf16(kProgramTitle));
    help_->showContext(form_DB().HelpFilePath, context);
  });
}

TForm1::~TForm1() = default;

void TForm1::FormActivate() {
  if (activated_) return;
  // Set before startUp, so that an activation arriving while one of its message boxes is open
  // returns at once and does not start a second connection.
  activated_ = true;
  startUp();
}

// Finds the archive, sets the help file's path and connects. A missing location file or a refused
// connection ends the program through endProgram; a missing help file is only reported.
void TForm1::startUp() {
  const QString folder = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(folder);
  if (location.state == core::ArchiveLocation::State::Missing) {
    forms::showMessage(u"Attenzione E' assente il file di configurazione percorso.txt, prego lanciare Velmora per "
                       u"ricrearlo"_s,
                       u"Messaggio di avviso"_s);
    endProgram();
    return;
  }
  Tform_DB& db = form_DB();
  db.HelpFilePath = QFileInfo(folder + QString::fromUtf16(kHelpFileName)).absoluteFilePath();
  if (!QFileInfo::exists(db.HelpFilePath))
    forms::showMessage(shell::MissingHelpFileMessage(db.HelpFilePath), QString::fromUtf16(kProgramTitle));
  try {
    db.connect(core::BuildConnectionString(location.archivePath, core::ReadWorkgroupLogin(folder)));
  } catch (const archive::ArchiveError& e) {
    forms::showMessage(core::ArchiveNotOpenedMessage(location.archivePath, e.message(), folder),
                       QString::fromUtf16(kProgramTitle));
    endProgram();
  }
}

void TForm1::endProgram() {
  // Set before close(), so that programEnded(), which RunEsportazioni hands to the form loop,
  // already answers true while the window closes.
  ended_ = true;
  form_DB().close();
  close();
}

QStringList TForm1::tickedNames() const {
  QStringList names;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->checked(i)) names << CheckListBox1->item(i);
  return names;
}

// The positions count entries of the field list, not columns of the query. With the columns ID,
// Data and Importo the list holds Data at 0 and Importo at 1, so a ticked Importo is saved as 1. A
// change to IsListedColumn therefore shifts what saved definitions tick.
QList<int> TForm1::tickedPositions() const {
  QList<int> positions;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->checked(i)) positions << i;
  return positions;
}

// Reads the current row of TableQuery, so the cursor must already stand on the chosen query. It
// appends to the field list; both callers clear the list first, or the columns of two queries
// would be mixed.
void TForm1::listColumnsOfChosenQuery() {
  Tform_DB& db = form_DB();
  db.ChosenQuery = db.TableQuery.fieldByName(u"Query"_s).asString();
  // The statement's columns, read from it without running it.
  for (const QString& name : db.readerOnSavedQuery(u"select *"_s, db.ChosenQuery)->fieldNames())
    if (IsListedColumn(name)) CheckListBox1->addItem(name);
}

void TForm1::DBLookupComboBox1Click() {
  // Cleared before the test, so an empty choice leaves no columns of the former query to tick and
  // export.
  CheckListBox1->clear();
  if (DBLookupComboBox1->text().isEmpty()) return;
  listColumnsOfChosenQuery();
}

void TForm1::DBLookupComboBox1Cleared() { CheckListBox1->clear(); }

void TForm1::BitBtn3Click() {
  txtNomeEsportazione->clear();
  DBLookupComboBox1->setKeyValue(QVariant());
  CheckListBox1->clear();
  form_DB().Filter.clear();
}

// Both names are required, ticked columns are not: with none ticked an empty position list is
// saved. An existing definition of that name is replaced without asking.
void TForm1::BitBtn2Click() {
  if (txtNomeEsportazione->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca il nome dell'esportazione !"_s, notice());
    txtNomeEsportazione->setFocus();
    return;
  }
  if (DBLookupComboBox1->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca il nome della tabella !"_s, notice());
    DBLookupComboBox1->setFocus();
    return;
  }
  Tform_DB& db = form_DB();
  SaveDefinition(db.Connessione, txtNomeEsportazione->text(), DBLookupComboBox1->text(), tickedPositions());
  db.TableDatiReportTestata.requery();
  db.TableDatiReportRighe.requery();
  forms::showMessage(u"Salvataggio avvenuto con successo !"_s, notice());
}

// A single definition is loaded straight away; with more, the list window lets the user pick. That
// window returns no ID: the choice is where the cursor of heads stands when it closes.
void TForm1::BitBtn1Click() {
  Tform_DB& db = form_DB();
  archive::Query& heads = db.TableDatiReportTestata;
  heads.requery();
  if (heads.isEmpty()) {
    forms::showMessage(u"non sono presenti records in archivio !"_s, notice());
    return;
  }
  qint64 id = 0;
  if (heads.recordCount() == 1) {
    heads.first();
    id = heads.fieldByName(u"ID"_s).asLargeInt();
  } else {
    // The same frmCerca serves every search, so the mark of an earlier choice would make a window
    // closed without choosing look like a choice.
    frmCerca->resetChosen();
    frmCerca->showModal();
    // The list can be empty by now, since definitions can be deleted in that window.
    if (!frmCerca->chosen() || heads.isEmpty()) return;
    id = heads.fieldByName(u"ID"_s).asLargeInt();
  }
  if (id <= 0) return;
  const std::optional<ExportDefinition> definition = LoadDefinition(db.Connessione, id);
  if (!definition) return;
  txtNomeEsportazione->setText(definition->name);
  if (definition->queryName) {
    CheckListBox1->clear();
    // locate also puts TableQuery on the row that listColumnsOfChosenQuery reads. When the
    // description is gone, the definition's name stays filled in, the choice and the field list
    // are emptied, and no ticks are set.
    if (!db.TableQuery.locate(u"Descrizione"_s, *definition->queryName)) {
      DBLookupComboBox1->setKeyValue(QVariant());
      forms::showMessage(u"Attenzione la query \""_s + *definition->queryName +
                             u"\" dell'esportazione non è più presente in archivio !"_s,
                         notice());
      return;
    }
    DBLookupComboBox1->setKeyValue(*definition->queryName);
    listColumnsOfChosenQuery();
  }
  // Positions past the field list (the saved query has fewer columns now)
  // tick nothing.
  if (definition->tickedColumns)
    for (const int p : *definition->tickedColumns)
      if (p >= 0 && p < CheckListBox1->count()) CheckListBox1->setChecked(p, true);
}

void TForm1::BitBtn4Click() {
  Tform_DB& db = form_DB();
  frmFiltri->rearm();
  db.Filter.clear();
  // Taken before the filter window opens; the same list, in the order of the field list, is later
  // given to the writer.
  const QStringList names = tickedNames();
  if (names.isEmpty()) {
    forms::showMessage(u"seleziona i campi da esportare !"_s, notice());
    return;
  }
  // Empties the value boxes left from the last export too; the window's own activation clears the
  // lines and the filter but not the boxes.
  frmFiltri->BitBtn1Click();
  frmFiltri->showModal();
  const auto reader = [&db] {
    return db.readerOnSavedQuery(u"Select *"_s, db.ChosenQuery, db.Filter.statementPart(), db.Filter.parameters());
  };
  // Its first row tells an empty result; the reader ends before the file
  // dialog, so that no read stays open while the user chooses.
  bool rowsFound = false;
  ShowingRefusal([&] { rowsFound = reader()->next(); });
  if (!rowsFound) {
    forms::showMessage(u"recordset vuoto !"_s, notice());
    return;
  }
  const QString chosen = forms::saveFileDialog(u"Files csv (*.csv)|*.csv"_s, {}, u"Esportazione.csv"_s);
  if (chosen.isEmpty()) return;
  const std::unique_ptr<archive::RowReader> rows = reader();
  // Lives until the end of the handler, as the step function given to the writer points back to
  // it.
  ExportProgressWindow progress;
  std::optional<qint64> written;
  ShowingRefusal([&] { written = WriteExportFile(*rows, names, ExportFileName(chosen), progress.step()); });
  if (!written) forms::showMessage(u"Esportazione interrotta: il file non è stato scritto."_s, notice());
}

void TForm1::btnHelpClick() { forms::pressF1(this); }

void TForm1::btnEsciClick() {
  form_DB().close();
  close();
}

void TForm1::FormClose() {
  if (help_) help_->close();
  form_DB().close();
}

// ---- filter window ----

TfrmFiltri::TfrmFiltri() {
  setObjectName(u"frmFiltri"_s);
  setCaption(u"Filtri"_s);
  setHelpContext(300);
  setPlacement(Placement::Centred);
  resize(640, 400);
  auto* grid = new QGridLayout(this);
  lstCampi = new QListWidget(this);
  lstCampi->setObjectName(u"lstCampi"_s);
  lstCampi->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->addWidget(lstCampi, 0, 0, 6, 1);
  const auto valueBox = [this](const QString& name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
  };
  cmbDA = valueBox(u"cmbDA"_s);
  cmbA = valueBox(u"cmbA"_s);
  auto* labelDa = new QLabel(u"DA"_s, this);
  labelDa->setObjectName(u"Label1"_s);
  auto* labelA = new QLabel(u"A"_s, this);
  labelA->setObjectName(u"Label2"_s);
  grid->addWidget(labelDa, 0, 1);
  grid->addWidget(cmbDA, 0, 2, 1, 3);
  grid->addWidget(labelA, 1, 1);
  grid->addWidget(cmbA, 1, 2, 1, 3);
  BitBtn1 = new QPushButton(u"Azzera"_s, this);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  BitBtn2 = new QPushButton(u"Aggiungi"_s, this);
  BitBtn2->setObjectName(u"BitBtn2"_s);
  chkAnd = new QCheckBox(u"Filtra con AND"_s, this);
  chkAnd->setObjectName(u"chkAnd"_s);
  chkAnd->setChecked(true);
  grid->addWidget(BitBtn1, 2, 2);
  grid->addWidget(BitBtn2, 2, 3);
  grid->addWidget(chkAnd, 2, 4);
  txtFiltro = new QListWidget(this);
  txtFiltro->setObjectName(u"txtFiltro"_s);
  txtFiltro->setSelectionMode(QAbstractItemView::NoSelection);
  grid->addWidget(txtFiltro, 3, 1, 2, 4);
  BitBtn3 = new QPushButton(u"Conferma"_s, this);
  BitBtn3->setObjectName(u"BitBtn3"_s);
  grid->addWidget(BitBtn3, 5, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  // In a dialog an auto-default button answers Enter, so Enter in a value box could press "Azzera"
  // and lose the conditions.
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) b->setAutoDefault(false);

  forms::on(lstCampi, &QListWidget::itemSelectionChanged, this, [this] { lstCampiClick(); });
  forms::on(cmbDA, &QComboBox::currentIndexChanged, this, [this] { cmbDAChange(); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// Lists the main window's fields, ticked or not, so a condition can rest on a column that is not
// exported. This happens once per rearm(): a later activation must not wipe the conditions already
// added.
void TfrmFiltri::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  {
    // Clearing the list could otherwise report a changed selection and run lstCampiClick in the
    // middle of the filling.
    const QSignalBlocker block(lstCampi);
    lstCampi->clear();
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i) lstCampi->addItem(Form1->CheckListBox1->item(i));
  }
  form_DB().Filter.clear();
  txtFiltro->clear();
}

// Offers the selected field's values in the boxes and learns its class from the column read. Boxes
// and class are emptied first, so nothing of the previous field remains.
void TfrmFiltri::lstCampiClick() {
  // Drops a yes/no reading still under way for the previous field, whose answer would otherwise
  // put "Si" and "No" into this one's boxes. Deleting a null pointer does nothing.
  delete pendingAnswers_;
  for (QComboBox* box : {cmbDA, cmbA}) {
    const QSignalBlocker block(box);
    forms::offerValues(box, nullptr, this);
  }
  valueClass_.reset();
  const QList<QListWidgetItem*> selected = lstCampi->selectedItems();
  if (selected.isEmpty()) return;
  const QString field = selected.front()->text();
  Tform_DB& db = form_DB();
  // Every distinct value in order, a page at a time off the window's
  // thread, so choosing a field shows at once, whatever sorting the column
  // costs.
  const QString saved = db.ChosenQuery;
  const auto pages = forms::ValueListModel::distinctValues(
      field, [saved](archive::Connection& connection, const QString& head, const QString& tail,
                     const QVariantList& values) {
        const std::optional<QString> statement = selectOnSavedQuery(head, saved, tail);
        if (!statement) throw archive::ArchiveError(u"La query salvata non è una sola istruzione SELECT."_s);
        return std::make_unique<archive::RowReader>(connection, *statement, values);
      });
  const auto text = [](const archive::RowReader& row) -> std::optional<QString> {
    if (FieldClassOf(row.kind(0)) == FieldClass::Date) return offeredDate(row.value(0));
    return row.text(0);
  };
  std::unique_ptr<forms::ValueListModel> values;
  ShowingRefusal([&] { values = std::make_unique<forms::ValueListModel>(db.ConnessioneLettura, pages, text, this); });
  valueClass_ = FieldClassOf(values->kind());
  // Filling cmbDA can change its current index, which would run cmbDAChange in the middle of the
  // filling.
  const QSignalBlocker blockFrom(cmbDA);
  const QSignalBlocker blockTo(cmbA);
  if (*valueClass_ == FieldClass::Boolean) {
    // "Si" and "No" once the field shows a value at all.
    forms::ValueListModel* answers = values.release();
    // After release() the model belongs to this window, its parent, and is deleted once a page has
    // been read; the QPointer pendingAnswers_ then turns null by itself.
    connect(answers, &forms::ValueListModel::pageRead, this, [this, answers] {
      const QSignalBlocker blockFrom(cmbDA);
      const QSignalBlocker blockTo(cmbA);
      if (answers->rowCount() > 0) forms::offerYesNo({cmbDA, cmbA}, this);
      answers->deleteLater();
    });
    pendingAnswers_ = answers;
  } else {
    // The second model is built from the first, so it has to be made before release() leaves
    // values empty.
    forms::offerValues(cmbA, new forms::ValueListModel(*values, 0, this), this);
    forms::offerValues(cmbDA, values.release(), this);
  }
}

void TfrmFiltri::cmbDAChange() {
  // Kept aside and put back below, as giving the box a new offer can replace what the user typed
  // there.
  const QString typed = cmbA->currentText();
  const QSignalBlocker block(cmbA);
  forms::offerValuesFrom(cmbDA, cmbDA->currentIndex(), cmbA, this);
  cmbA->setEditText(typed);
}

// The lines shown and the conditions in the shared filter are emptied together, or the list would
// show conditions that do not run. The selected field and its class stay.
void TfrmFiltri::BitBtn1Click() {
  txtFiltro->clear();
  form_DB().Filter.clear();
  cmbDA->setEditText(QString());
  cmbA->setEditText(QString());
}

// Adds the typed range to the shared filter and one line to the list. For a number field Importo
// with 10 and 20 and AND ticked, the first addition gives " Where [Importo] >=? AND [Importo] <=
// ?" in the statement and " Da 10 fino a 20" in the list.
void TfrmFiltri::BitBtn2Click() {
  const QList<QListWidgetItem*> selected = lstCampi->selectedItems();
  if (selected.isEmpty()) {
    forms::showMessage(u"Attenzione non e' stato selezionato alcun campo !"_s, notice());
    return;
  }
  const QString from = cmbDA->currentText();
  const QString to = cmbA->currentText();
  if (from.isEmpty() && to.isEmpty()) {
    forms::showMessage(u"Attenzione è necessario selezionare una voce prima di aggiungerla..."_s, notice());
    cmbDA->setFocus();
    return;
  }
  const QString field = selected.front()->text();
  // The values of the field tell its class; read them when not done yet.
  if (!valueClass_) lstCampiClick();
  const FieldClass fieldClass = valueClass_.value_or(FieldClass::Text);
  const bool andTicked = chkAnd->isChecked();
  // Counted before the new line is added, so the first line gets no " e " or " o ".
  const bool hasText = txtFiltro->count() > 0;
  // Checked before add, which can append the lower term and then throw on the upper one, leaving
  // half a range in the filter.
  if (!valuesHold(fieldClass)) return;
  form_DB().Filter.add(field, fieldClass, from, to, andTicked);
  txtFiltro->addItem(ReadableLine(from, to, andTicked, hasText));
  cmbDA->setEditText(QString());
  cmbA->setEditText(QString());
}

void TfrmFiltri::BitBtn3Click() {
  // A value the filter refuses is corrected before anything is exported.
  if (!lstCampi->selectedItems().isEmpty() && !valuesHold(valueClass_.value_or(FieldClass::Text))) return;
  setModalResult(forms::mrOk);
}

// Tries the values on a throwaway RangeFilter, so the shared one stays untouched. For a number
// field with 10 in cmbDA and abc in cmbA the first round passes and the second throws, so the
// focus goes to cmbA. An empty box adds no term and passes.
bool TfrmFiltri::valuesHold(FieldClass fieldClass) {
  const QList<QListWidgetItem*> selected = lstCampi->selectedItems();
  if (selected.isEmpty()) return true;
  for (QComboBox* box : {cmbDA, cmbA}) {
    // Each box on its own, so that the one to correct is known.
    RangeFilter probe;
    try {
      probe.add(selected.front()->text(), fieldClass, box == cmbDA ? box->currentText() : QString(),
                box == cmbA ? box->currentText() : QString(), true);
    } catch (const core::ConversionError& e) {
      forms::showMessage(u"Attenzione il valore "_s + e.message() + u": la condizione non è stata aggiunta !"_s, notice());
      box->setFocus();
      return false;
    }
  }
  return true;
}

// ---- definition list ----

TfrmCerca::TfrmCerca() {
  setObjectName(u"frmCerca"_s);
  setCaption(u"Cerca"_s);
  setHelpContext(600);
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  resize(420, 380);
  // The grid runs on SourceDatiReportTestata, so moving in it moves the cursor from which the main
  // window then takes the ID.
  forms::Builder ui(this, &form_DB().SourceDatiReportTestata);
  DBGrid1 = ui.grid("DBGrid1", {{"NomeReport", 360, "Nome Esportazione"}});
  auto buttons = ui.row();
  BitBtn2 = buttons.button("BitBtn2", "Cancella");
  BitBtn1 = buttons.button("BitBtn1", "Prosegui");
  BitBtn2->setIcon(forms::themeIcon(u"edit-delete"_s));
  BitBtn1->setIcon(forms::themeIcon(u"go-next"_s));
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TfrmCerca::BitBtn1Click() {
  // The main window asks chosen(), not the modal result, to tell a choice from a plain closing.
  chosen_ = true;
  setModalResult(forms::mrOk);
}

// Deletes the definition under the cursor after asking. The window stays open, and the requery
// takes the deleted row off the grid.
void TfrmCerca::BitBtn2Click() {
  archive::Query& heads = form_DB().TableDatiReportTestata;
  if (heads.isEmpty()) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare l'Esportazione?"_s, u"Messaggio di avviso"_s)) return;
  DeleteDefinition(form_DB().Connessione, heads.fieldByName(u"ID"_s).asLargeInt());
  heads.requery();
}

int RunEsportazioni() {
  // The function handed over lets the form loop learn that the start-up has already ended the
  // program.
  return forms::runMainForm(*Form1, [] { return Form1->programEnded(); });
}

}  // namespace exporttool
