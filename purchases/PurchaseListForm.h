#pragma once
// What the purchase-invoice list and the supplier credit-note list share:
// the tool bar "Aiuto", "Ricarica", "Indietro", "Elimina", "Aggiungi" and
// "Avanti" over the grid of their document query, the green filter group,
// the grid's double click ("Avanti") and title sort, and the deletion of the
// current document after the user's yes (asked unless a new document's
// insert is being cancelled).

#include "platform/forms/Builder.h"

#include <QStringList>
#include <functional>

class QToolButton;

namespace archive {
class Query;
}

namespace purchases {

class PurchaseDocumentForm;

class PurchaseListForm : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdHelp = nullptr;
  QToolButton* spdAggiorna = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdElimina = nullptr;
  QToolButton* spdInserisci = nullptr;
  QToolButton* spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  virtual void spdInserisciClick() = 0;
  virtual void spdEliminaClick() = 0;
  virtual void spdAvantiClick() = 0;
  virtual void spdAggiornaClick() = 0;
  // The rows and instalments of the current document in their shared queries.
  virtual void btnRequeryClick() = 0;

  // The list's query on a new document by its key while the editor works on
  // it, when the list's own selection (a historic range) leaves it out, so
  // the editor, its rows and "Annulla" work on the new document; the list's
  // selection back afterwards.
  class OnNewDocument {
   public:
    OnNewDocument(archive::Query& documents, int id);
    ~OnNewDocument();
    OnNewDocument(const OnNewDocument&) = delete;
    OnNewDocument& operator=(const OnNewDocument&) = delete;

   private:
    archive::Query& documents_;
    QStringList kept_;
    bool swapped_ = false;
  };

 protected:
  explicit PurchaseListForm(archive::Query* documents);
  // The editor shown (by `show`) on the new document begun unstored in the
  // list's query: once its save stores it, the list follows it by its key
  // (OnNewDocument) with its rows and instalments; closed however it closed,
  // a document never saved leaves nothing pending, and one saved and left
  // as it was made (workCounts, shell::DropUntouchedNewDocument) is dropped.
  void showNewDocument(PurchaseDocumentForm& editor, const std::function<void()>& show,
                       const QStringList& workCounts);
  archive::Query& documents() const { return *documents_; }

  void declareToolBar(forms::Builder& ui);
  // The green "Filtra per " group.
  forms::Builder declareFilters(forms::Builder& ui);
  // Double click opens the document, a title click sorts by its column.
  void connectGrid();
  // After yes to `question`: the current document deleted by `remove` (its
  // id), the list requeried on the row before it and the document's rows
  // and instalments reloaded.
  void deleteCurrent(const QString& question, const std::function<void(int id)>& remove);

 private:
  archive::Query* documents_;
};

}  // namespace purchases
