/*
 * Runs the window that lists supplier credit notes and hands one of them to the editor. The two
 * windows share one query, so its current row is what passes between them, and changes to its
 * filter or position reach both. The current note's id loads two further shared queries, its rows
 * and its instalments, which btnRequeryClick has to refresh before the editor shows. The filter
 * boxes feed a single handler that builds the whole condition afresh.
 */
#include "purchases/CreditNoteList.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNotes.h"
#include "purchases/PurchaseDocuments.h"
#include "masterdata/MasterList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

archive::Query& notes() { return *form_DB->TableNotaCreditoFornitore; }
archive::Query& options() { return *form_DB->TableOpzioni; }

void openIfClosed(archive::Query& q) {
  if (!q.active()) q.open();
}

// 0 stands for no current note, and btnRequeryClick puts it in its queries as such.
int currentId() { return notes().isEmpty() ? 0 : notes().fieldByName(u"Id"_s).asInteger(); }

}  // namespace

TfrmGrigliaNoteCreditoFornitori::TfrmGrigliaNoteCreditoFornitori()
    : PurchaseListForm(form_DB->TableNotaCreditoFornitore) {
  setObjectName(u"frmGrigliaNoteCreditoFornitori"_s);
  setCaption(u"Note di Credito Fornitori"_s);
  setHelpContext(10500);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1000, 620);

  forms::Builder ui(this, form_DB->SourceNotaCreditoFornitore);
  declareToolBar(ui);
  auto filter = declareFilters(ui);
  auto first = filter.row();
  Edit2 = first.lineEdit("Edit2", "Progressivo");
  // Nine digits at most, so the largest entry, 999999999, fits a 32-bit int; zero digits are
  // allowed, so the box can be emptied.
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), Edit2));
  Edit1 = first.lineEdit("Edit1", "Numero ");
  DBLookupComboBox1 = first.lookup("DBLookupComboBox1", "Fornitore", form_DB->Source9, "Id", "Fornitore");
  auto dates = filter.row();
  maskDaData = dates.dateEdit("maskDaData", "Da Data ");
  maskAData = dates.dateEdit("maskAData", "alla Data");
  maskDaDataRegistrazione = dates.dateEdit("maskDaDataRegistrazione", "Da data di Registrazione");
  maskADataRegistrazione = dates.dateEdit("maskADataRegistrazione", "alla Data di registraz.");
  btnRequery = ui.button("btnRequery", "REquery");
  btnRequery->hide();
  DBGrid1 = ui.grid("DBGrid1", {{u"ProgressivoCarico"_s, 90, u"Progressivo"_s},
                                {u"Fornitore"_s, 320, {}},
                                {u"NumeroCarico"_s, 110, u"n° Fattura"_s},
                                {u"Data"_s, 90, u"Data "_s},
                                {u"TotFattura"_s, 100, u"Totale "_s}});
  core::AttachGridLayoutMenu(*DBGrid1, u"frmGrigliaNoteCreditoFornitori"_s, *form_DB->TableGriglie,
                             core::ComputerName);

  // The casts give the braced list one element type, as the date boxes are MaskEdit pointers.
  // textChanged fires on typing and also on setText from code.
  for (QLineEdit* box : {Edit2, Edit1, static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData),
                         static_cast<QLineEdit*>(maskDaDataRegistrazione),
                         static_cast<QLineEdit*>(maskADataRegistrazione)})
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { Edit2Change(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  connectGrid();
}

void TfrmGrigliaNoteCreditoFornitori::FormShow() {
  if (form_DB->Connessione->connected()) {
    for (archive::Query* q : {&notes(), &options(), form_DB->Table9}) openIfClosed(*q);
  }
}

void TfrmGrigliaNoteCreditoFornitori::Edit2Change() {
  SupplierCreditNoteBoxes boxes;
  boxes.number = Edit1->text();
  boxes.progressive = Edit2->text();
  boxes.fromDate = maskDaData->text();
  boxes.toDate = maskAData->text();
  boxes.fromRegistration = maskDaDataRegistrazione->text();
  boxes.toRegistration = maskADataRegistrazione->text();
  // Set only while the combo shows a name, so a key left behind by a cleared choice cannot filter.
  if (!DBLookupComboBox1->currentText().isEmpty()) boxes.supplierId = DBLookupComboBox1->keyValue().toInt();
  ApplyListFilter(notes(), SupplierCreditNoteFilter(boxes));
}

// Loads what hangs from the current note: for id 57 the rows with NotaCredito_ID = 57 by row
// number and the instalments with Fattura_ID = 57 by due date. Both queries are shared through
// form_DB, so they hold one note's data at a time.
void TfrmGrigliaNoteCreditoFornitori::btnRequeryClick() {
  const int id = currentId();
  core::ReopenQuery(*form_DB->TableNotaCreditoRigheFornitori,
                    u"select * from NotaCreditoCaricoRighe where NotaCredito_ID = %1 order by NumeroRiga"_s.arg(id));
  core::ReopenQuery(*form_DB->TableFatturaScadenze,
                    u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero"_s.arg(id));
}

void TfrmGrigliaNoteCreditoFornitori::spdInserisciClick() {
  archive::Query& q = notes();
  openIfClosed(options());
  // A filter left on could hide the new row, which need not meet its conditions.
  q.setFilter(QString());
  q.append();
  q.fieldByName(u"Storico"_s).setValue(core::HistoricView);
  q.fieldByName(u"Carico"_s).setValue(true);
  q.fieldByName(u"FattNota"_s).setValue(true);
  q.fieldByName(u"Data"_s).setValue(QDate::currentDate());
  q.fieldByName(u"DataRegistrazione"_s).setValue(QDate::currentDate());
  q.fieldByName(u"Banca_ID"_s).setValue(core::CurrentOption(u"Bank_ID"_s));
  q.fieldByName(u"ModPagamento_Id"_s).setValue(core::CurrentOption(u"Carico_ModPagamento_Id"_s));
  // Runs after the values above and before the progressive is set, so the number drawn below
  // stands whatever the defaults hold.
  core::ApplyFieldDefaults(u"fatturaNotaCreditoFornitore"_s, q, *form_DB->TablePersonalizzazioni);
  // Appended unstored with the progressive the archive gives it now: only
  // the editor's save stores it (its rows' page saves it first), its
  // progressive drawn again and its instalments made in that transaction.
  q.fieldByName(u"ProgressivoCarico"_s)
      .setValue(NextProgressivoCarico(*form_DB->Connessione, PurchaseKind::CreditNote, QDate::currentDate(),
                                      core::CurrentOption(u"NumerazioneUnicaNoteCredito"_s).toBool()));
  // The new note is current now, so this replaces the rows and instalments of the note shown
  // before.
  btnRequeryClick();
  showNewDocument(*frmNotaCreditoFornitore, [] { frmNotaCreditoFornitore->showNewCreditNote(); },
                  SupplierCreditNoteWorkCounts());
}

// Also called by the editor to drop a new note, with core::CancellingInsert true for that time.
void TfrmGrigliaNoteCreditoFornitori::spdEliminaClick() {
  deleteCurrent(u"Sei sicuro di voler eliminare la nota di credito?"_s,
                [](int id) { DeleteSupplierCreditNote(*form_DB->Connessione, id); });
}

void TfrmGrigliaNoteCreditoFornitori::spdAvantiClick() {
  if (notes().isEmpty()) return;
  // Rows and instalments have to be loaded before the modal editor opens; the filter is dropped
  // once it closes.
  btnRequeryClick();
  frmNotaCreditoFornitore->showCreditNote();
  notes().setFilter(QString());
}

void TfrmGrigliaNoteCreditoFornitori::spdAggiornaClick() {
  // A closed query is left closed.
  if (notes().active()) notes().requery();
}

}  // namespace purchases
