/*
 * Connects a list window's buttons and grid to click methods that derived lists supply, and
 * carries out the steps around deleting a document and editing a new one. All of it works on the
 * one query given to the constructor, so pending edits are cancelled before that query is
 * reloaded, and btnRequeryClick follows the reload to bring the detail queries in line. While the
 * editor is open on a new document the query's SQL may be swapped; it is put back on return.
 */
#include "purchases/PurchaseListForm.h"

#include "core/ProgramState.h"
#include "masterdata/NewDocuments.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "purchases/PurchaseDocumentForm.h"

#include <QToolButton>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace purchases {

PurchaseListForm::PurchaseListForm(archive::Query* documents) : documents_(documents) {}

void PurchaseListForm::declareToolBar(forms::Builder& ui) {
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdAggiorna = bar.button("spdAggiorna", "Ricarica", "Aggiorna l'elenco");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdElimina = bar.button("spdElimina", "Elimina", "Elimina il record corrente ");
  spdInserisci = bar.button("spdInserisci", "Aggiungi", "Inserisce un nuovo Record");
  spdAvanti = bar.button("spdAvanti", "Avanti");
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdInserisci, &QToolButton::clicked, this, [this] { spdInserisciClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
}

forms::Builder PurchaseListForm::declareFilters(forms::Builder& ui) {
  auto filter = ui.group("GroupBox1", "Filtra per ");
  filter.parentWidget()->setStyleSheet(u"QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"_s);
  return filter;
}

// DBGrid1 starts null and is not created here, so the derived list must have set it before this
// call.
void PurchaseListForm::connectGrid() {
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::setDeleteKey(DBGrid1, [this] { return spdElimina; });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this,
            [this](int column) { forms::applyTitleClickSort(documents(), DBGrid1->column(column).fieldName); });
}

void PurchaseListForm::deleteCurrent(const QString& question, const std::function<void(int id)>& remove) {
  archive::Query& q = documents();
  if (!core::CancellingInsert) {
    if (q.isEmpty()) return;
    if (!forms::askYesNo(question, u"Messaggio di avviso"_s)) return;
  }
  // Repeated for the path that cancels an insert, which skips the question and the check before
  // it.
  if (q.isEmpty()) return;
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  remove(q.fieldByName(u"Id"_s).asInteger());
  const int at = q.recNo();
  q.requery();
  // Deleting row 5 of 5 leaves four rows and selects row 4; deleting row 1 gives 0, which the
  // clamp raises to 1. An empty list has no valid range to clamp to, hence the test.
  if (!q.isEmpty()) q.setRecNo(std::clamp(at - 1, 1, q.recordCount()));
  btnRequeryClick();
}

PurchaseListForm::OnNewDocument::OnNewDocument(archive::Query& documents, int id) : documents_(documents) {
  // The list stays as it is when its own selection gives the new document;
  // a document it leaves out (a past year's range) is put on by itself.
  documents.requery();
  if (documents.locate(QStringLiteral("Id"), id)) return;
  // The SQL must be saved before ReopenQuery replaces it, since the destructor restores it from
  // here.
  kept_ = documents.sql();
  core::ReopenQuery(documents, QStringLiteral("select * from Fattura where Id = ") + QString::number(id));
  swapped_ = true;
}

PurchaseListForm::OnNewDocument::~OnNewDocument() {
  if (!swapped_) return;
  documents_.close();
  documents_.setSql(kept_);
  documents_.open();
}

void PurchaseListForm::showNewDocument(PurchaseDocumentForm& editor, const std::function<void()>& show,
                                       const QStringList& workCounts) {
  archive::Query& q = documents();
  std::optional<OnNewDocument> onNew;
  int stored = 0;
  editor.NewDocumentStored = [&](int id) {
    stored = id;
    if (q.state() != archive::DataSetState::Browse) q.cancel();
    // If the callback runs again, emplace first destroys the earlier OnNewDocument, restoring the
    // list's own SQL before the new one saves it.
    onNew.emplace(q, id);
    btnRequeryClick();
    if (!q.isEmpty()) q.edit();
  };
  // The callback captures locals by reference, so it must be removed from the editor on every
  // exit, an exception included. Declared after onNew, this is destroyed before it.
  struct Forget {
    PurchaseDocumentForm& editor;
    ~Forget() { editor.NewDocumentStored = {}; }
  } forget{editor};
  show();
  q.setFilter(QString());
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
  // Runs while onNew still holds the query on the new document; the list's selection returns only
  // when this method ends.
  if (stored > 0) shell::DropUntouchedNewDocument(q, stored, workCounts, [this] { spdEliminaClick(); });
}

}  // namespace purchases
