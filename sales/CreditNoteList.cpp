/*
 * Runs the credit-note list: it filters the notes and adds, edits and deletes the current one,
 * working on a single query shared through form_DB. The note's rows, instalments and attachments
 * sit in further shared queries whose SQL carries a fixed note id, so btnRequeryClick has to
 * reload them when another note becomes current. Editing reloads them before the editor opens,
 * deleting reloads them afterwards, and adding passes the reload to EditNewSalesDocument as a
 * callback. The filter text and the removal of dependants are delegated to the functions of
 * CreditNotes.
 */
#include "sales/CreditNoteList.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/CreditNoteEditor.h"
#include "sales/CreditNotes.h"
#include "sales/DocumentAnnexes.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/Numbering.h"
#include "sales/SeriesEditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

archive::Connection& db() { return *form_DB->Connessione; }

ListSetup creditNoteListSetup() {
  ListSetup s;
  s.query = form_DB->TableNotaCredito;
  s.source = form_DB->SourceNotaCredito;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la nota di credito?"_s;
  s.gridKey = u"frmGrigliaNoteCredito_Griglia"_s;
  s.clearBoxesOnAdd = false;
  return s;
}

// An empty list gives 0 instead of reading a field without a current record. Callers use that 0 as
// an ordinary id, so btnRequeryClick reloads the dependents for id 0 rather than leaving the
// previous note's rows in them.
int currentNote(archive::Query& q) { return q.isEmpty() ? 0 : q.fieldByName(u"Id"_s).asInteger(); }

}  // namespace

TfrmGrigliaNoteCredito::TfrmGrigliaNoteCredito() : MasterListForm(creditNoteListSetup()) {
  setObjectName(u"frmGrigliaNoteCredito"_s);
  setCaption(u"Note di Credito"_s);
  setHelpContext(5600);
  forms::Builder ui(this);
  declareToolBar(ui);
  btnRequery = ui.button("btnRequery", "REquery");
  btnRequery->hide();
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  declareGrid(ui, u"DBGrid1"_s,
              {{"Cliente", 300}, {"SerieFatturazione", 60, "Serie"}, {"Num", 70, "Numero"}, {"Data", 90},
               {"DatiTrasmissione_ProgressivoInvio", 80, "Num. Invio"}, {"TotFattura", 100, "Totale "}});

  auto filters = ui.group("GroupBox1", "Filtra per ").row();
  DBLookupComboBox1 = filters.lookup("DBLookupComboBox1", "Cliente", form_DB->Source7, "Id", "NominativoVisualizzato");
  Edit2 = filters.lineEdit("Edit2", "Numero");
  maskDaData = filters.dateEdit("maskDaData", "Dalla Data");
  maskAData = filters.dateEdit("maskAData", "alla Data");
  Edit3 = filters.lineEdit("Edit3", "Serie");
  for (forms::MaskEdit* box : {maskDaData, maskAData})
    forms::on(box, &forms::MaskEdit::escapePressed, box, [this, box] {
      box->clear();
      DBLookupComboBox1->setFocus();
    });
  setFilterBoxes({{Edit2, u"Num"_s}, {maskDaData, u"Data"_s}, {maskAData, u"Data"_s}, {Edit3, u"SerieFatturazione"_s}});
  // The lookup is not among the boxes given to setFilterBoxes, so choosing a customer and clearing
  // the choice are each connected to the filter change here.
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { Edit2Change(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { Edit2Change(); });
}

MasterRecordForm& TfrmGrigliaNoteCredito::recordForm() { return *frmNotaCredito; }

QString TfrmGrigliaNoteCredito::filterText() const {
  CreditNoteFilterBoxes boxes;
  boxes.number = Edit2->text();
  boxes.fromDate = maskDaData->text();
  boxes.toDate = maskAData->text();
  // The visible text decides, not the key: an empty box yields a null QVariant, which
  // CreditNoteFilterText takes as no customer condition.
  boxes.customer = DBLookupComboBox1->text().isEmpty() ? QVariant() : DBLookupComboBox1->keyValue();
  boxes.series = Edit3->text();
  return CreditNoteFilterText(boxes);
}

void TfrmGrigliaNoteCredito::btnRequeryClick() {
  const int id = currentNote(query());
  const std::pair<archive::Query*, QString> dependents[] = {
      {form_DB->TableNCRighe, u"select * from NotaCreditoRighe where NotaCredito_ID = %1 order by NumeroRiga"_s},
      {form_DB->TableFatturaScadenze,
       u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero"_s}};
  // The old filter goes first, so a condition set for earlier rows cannot hide this note's. With
  // note 42 current, the instalments query ends up with "Fattura_ID = 42": a note's instalments
  // are looked up by its own id in that column.
  for (const auto& [q, sql] : dependents) {
    q->setFilter(QString());
    q->close();
    q->setSql(sql.arg(id));
    q->open();
  }
  LoadAttachments(id);
}

void TfrmGrigliaNoteCredito::spdInserisciClick() {
  archive::Query& q = query();
  q.setFilter(QString());
  const NumberingRules rules = ReadNumberingRules(db());
  // Appended unstored: only the editor's save stores it (its other pages
  // save it first), numbered and with its instalments in that transaction.
  // Also in the historic view the note is numbered among this year's,
  // stored current and edited among the current notes.
  EditNewSalesDocument(
      q, u"TableNotaCredito"_s,
      [&] {
        // The series dialog has to come before BeginNewSalesDocument, which starts the numbered
        // document; without multiple series it is skipped. Both steps use the rules read once
        // above.
        if (rules.multipleSeries) frmSceltaFatturazioneNotaCr->showModal();
        BeginNewSalesDocument(q, SalesKind::CreditNote, rules, u"fatturaNotaCredito"_s);
      },
      frmNotaCredito->NewNoteStored,
      [] {
        frmNotaCredito->showNewNote();
        frmNotaCredito->PageControl1->setCurrentIndex(0);
      },
      [this] { btnRequeryClick(); }, CreditNoteWorkCounts(), [this] { spdEliminaClick(); });
}

void TfrmGrigliaNoteCredito::spdAvantiClick() {
  if (query().recordCount() < 1) return;
  // Loads the dependents before the editor is shown, so that it does not open on the rows of the
  // note loaded last.
  btnRequeryClick();
  TfrmNotaCredito* editor = frmNotaCredito;
  editor->PageControl1->setCurrentIndex(0);
  editor->showForEdit();
  query().setFilter(QString());
}

void TfrmGrigliaNoteCredito::spdEliminaClick() {
  MasterListForm::spdEliminaClick();
  // Runs whether or not the base class deleted the note, since the current record may be another
  // one by now.
  btnRequeryClick();
}

QString TfrmGrigliaNoteCredito::deleteQuestion() { return DeleteQuestionOf(db(), currentNote(query()), true); }

// The id comes from the query's current record, so the query must still stand on the note being
// deleted.
void TfrmGrigliaNoteCredito::deleteCascades(archive::Query& q) { DeleteCreditNoteDependants(db(), currentNote(q)); }

void TfrmGrigliaNoteCredito::deleteRolledBack(archive::Query& q) {
  MasterListForm::deleteRolledBack(q);
  btnRequeryClick();
}

void ShowCreditNoteList() {
  TfrmGrigliaNoteCredito* list = frmGrigliaNoteCredito;
  // Only these three boxes are emptied; customer and series keep what they held. The casts give
  // the braced list one element type.
  for (QLineEdit* box : {list->Edit2, static_cast<QLineEdit*>(list->maskDaData), static_cast<QLineEdit*>(list->maskAData)})
    box->clear();
  list->showModal();
}

}  // namespace sales
