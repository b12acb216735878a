#pragma once
// What the purchase invoice editor and the supplier credit-note editor share:
// the current row of their document query edited in place, the tool bar
// "Annulla" (shown only on a document just added), "Salva" (hidden), "Aiuto",
// "Prima nota" and "Indietro", the supplier, bank and terms lookups, the
// instalment grid with its three buttons, the required-box failure and the
// changed and save-failed marks (any key or right click in a watched box sets
// the first).
//
// A new document is shown unstored (showNew): only the editor's save
// stores it (storeNewDocument), its progressive and instalments in that
// transaction; the pages and buttons that need it stored save it first
// (storedNew), and leaving without saving writes nothing. A supplier, terms
// or bank chosen on a stored document writes nothing either: the
// instalments and cash-book rows that follow are made by its save
// (askRebuild, storeDocument).

#include "core/DocumentTerms.h"
#include "core/RefusedPost.h"
#include "platform/forms/Builder.h"
#include "purchases/Instalments.h"

#include <QVariant>
#include <functional>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace archive {
class Query;
}

namespace purchases {

class PurchaseDocumentForm : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdAnnulla = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdPrimaNota = nullptr;
  QToolButton* spdIndietro = nullptr;
  QTabWidget* PageControl1 = nullptr;

  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Fornitore
  QToolButton* SpeedButton4 = nullptr;                   // Apri il fornitore
  QToolButton* SpeedButton34 = nullptr;                  // Scegli il fornitore
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // Banca
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;  // Mod. Pagam.
  forms::DbGrid* DBGrid3 = nullptr;                      // instalments
  QToolButton* spdEliminaPiccolo = nullptr;
  QToolButton* spdInserisciPiccolo = nullptr;
  QToolButton* spdModificaPiccolo = nullptr;
  forms::DbEdit* DBEdit8 = nullptr;  // Immagine
  QPushButton* Button6 = nullptr;    // Scanner
  QPushButton* Button7 = nullptr;    // Vedi

  // Set by every edit of the header; cleared by a completed save and by "Annulla".
  bool changed = false;
  bool saveFailed = false;

  // Run with its key once the new document shown by showNew is stored by
  // its first save (the list puts itself on it and loads its rows).
  std::function<void(int)> NewDocumentStored;
  // The document is new and not stored yet.
  bool unstoredNew() const;

  // "Annulla": after Yes to "Sei sicuro di voler annullare l'inserimento ?",
  // leaveWithoutSaving.
  void spdAnnullaClick();
  // The one way out without saving, "Annulla" and Yes to leaving after a
  // refused save alike: the header's pending change given up and, on a
  // new document ("Annulla" shown), the document dropped; then closed.
  void leaveWithoutSaving() override;
  virtual void spdIndietroClick() = 0;
  virtual void spdPrimaNotaClick() = 0;
  virtual void DBLookupComboBox2Click() = 0;
  // The terms' pick; once it has run, the terms the document holds are
  // the user's (core::DocumentTerms::chosen), whatever their value.
  virtual void DBLookupComboBox6Click() = 0;
  virtual void TermsCleared() = 0;
  virtual void spdInserisciPiccoloClick() = 0;
  virtual void SpeedButton4Click() = 0;
  void SupplierCleared();
  void DBLookupComboBox4Click();
  void BankCleared();
  void SpeedButton34Click();
  void spdModificaPiccoloClick();
  void spdEliminaPiccoloClick();
  void Button6Click();
  void Button7Click();

 protected:
  explicit PurchaseDocumentForm(archive::Query* document);
  // The new document deleted with its rows and instalments.
  virtual void dropNewDocument() = 0;
  archive::Query& document() const { return *document_; }
  void editDocument();
  int documentId() const;

  // The editor's save of its document, its checks first; saveFailed says
  // how it went.
  virtual void saveDocument() = 0;
  // The new document begun unstored (the current row of the query in
  // insert state) shown modally with "Annulla", changed; the query holds
  // it for its save. A document never saved is given up when it closes.
  void showNew();
  // A new document not stored yet stored by the editor's save; false when
  // that save failed (told) or left it unstored.
  bool storedNew();
  // The first save's store of the new document, checked: in one write
  // transaction its progressive set by ProgressivoAtFirstSave, the row
  // posted and its instalments made (StoreNewDocumentInstalments); then
  // read back as stored, in edit, NewDocumentStored run and the user told
  // of a new progressive. False when the archive refused any of it (told):
  // nothing is stored and the row stays unstored with the user's input.
  bool storeNewDocument(PurchaseKind kind);

  // The tool bar and its handlers but "Salva"'s, which the editor names and
  // connects; "Annulla" and "Salva" start hidden. Returns "Salva".
  QToolButton* declareToolBar(forms::Builder& ui, const char* saveName);
  // The green "Pagamenti" group.
  forms::Builder declarePayments(forms::Builder& page);
  // "Scadenza Pagamenti", the three instalment buttons and the grid with
  // its column widths; paid instalments in cyan.
  void declareInstalments(forms::Builder& payments, int operationWidth, int dueWidth, int amountWidth);
  // The supplier lookup with "+" (named addName: a new supplier), "..."
  // and "Cerca" beside it; returns "+".
  QToolButton* declareSupplier(forms::Builder& row, const char* addName);
  // The "+" beside the terms: a new payment mode, which the terms box then
  // shows.
  void connectTermsAdd(QToolButton* add);
  // The image box; its "Scanner" and "Vedi" come with declareScanAndView
  // after the editor's own search button.
  void declareImage(forms::Builder& row);
  void declareScanAndView(forms::Builder& row);
  // The supplier, bank and terms lookups and the instalment buttons wired
  // to their handlers.
  void connectLookupsAndInstalments();

  // The required-box failure: the message, the first tab, the focus on the
  // box, the save-failed mark. Always false.
  bool fail(QWidget* box, const QString& message);
  // "Progressivo" left: the warning when other documents of the year have
  // the same progressive.
  void warnSameProgressive(bool creditNotesOnly, const QString& caption);
  // The terms' record form on the document's terms.
  void openTermsRecord();
  // The supplier chosen (the current row of Table9) copied into the
  // document, put in edit: its name and key and, when it has terms of its
  // own, those; a supplier without terms leaves the document's. False,
  // the name cleared, when the row is no supplier. Once the instalments'
  // rebuild has stood or been refused, settleSupplierTerms tells the user
  // of terms of the user's that the supplier's replaced.
  bool takeSupplier();
  void settleSupplierTerms() { terms_.settle(document()); }

  // The supplier and terms as they are now: what a refused rebuild puts back.
  void keepChoices();
  // The instalments a choice of supplier or terms asks to rebuild, asked of
  // the document's next store (core::AskOfInstalments), never written at the
  // choice; a new document not stored yet makes them at its first save.
  // Sets the changed mark.
  void askRebuild();
  // The stored document's pending change posted, in one transaction with
  // what its choices asked of its instalments (StoreAskedInstalmentsOfRow);
  // false when the archive refused it (told: nothing of it stored, the
  // choices kept in the window).
  bool storeDocument(PurchaseKind kind);
  // Before an instalment is added, opened or deleted by hand: a document
  // whose choices asked for its instalments made again is saved first, on
  // the user's Yes (core::InstalmentsReadyForHand), so that the hand's work
  // is on the instalments that stay. False on No (nothing stored) or when
  // that save failed.
  bool instalmentsStored();
  // Before the rebuild a change of terms or supplier asks for: true when no
  // paid instalment would go, or on the user's Yes to the question that
  // names the payments; on No the kept supplier and terms come back and the
  // instalments stay.
  bool mayRebuild();

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Shown on a document: whose its terms are (core::DocumentTerms).
  void showEvent(QShowEvent* event) override;
  // Closed: what its choices asked of the instalments goes with the window.
  void hideEvent(QHideEvent* event) override;
  // Every way out: a new document left without saving whose drop the
  // archive refused is dropped first, the window kept open while refused.
  bool FormCloseQuery() override;
  // Closed after a refused save: the input it kept goes with the window.
  void FormClose() override;

 private:
  core::NewRowDrop newRowDrop_;
  archive::Query* document_;
  core::DocumentTerms terms_;
  QVariant keptTerms_, keptSupplier_, keptSupplierName_;
};

}  // namespace purchases
