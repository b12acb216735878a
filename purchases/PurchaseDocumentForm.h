#pragma once
// What the purchase invoice editor and the supplier credit-note editor share:
// the current row of their document query edited in place, the tool bar
// "Annulla" (shown only on a document just added), "Salva" (hidden), "Aiuto",
// "Prima nota" and "Indietro", the supplier, bank and terms lookups, the
// instalment grid with its three buttons, the required-box failure and the
// changed and save-failed marks (any key or right click in a watched box sets
// the first).

#include "platform/forms/Builder.h"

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
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // Banca
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;  // Mod. Pagam.
  forms::DbGrid* DBGrid3 = nullptr;                      // instalments
  QToolButton* spdEliminaPiccolo = nullptr;
  QToolButton* spdInserisciPiccolo = nullptr;
  QToolButton* spdModificaPiccolo = nullptr;

  // Set by every edit of the header; cleared by a completed save and by "Annulla".
  bool changed = false;
  bool saveFailed = false;

  virtual void spdAnnullaClick() = 0;
  virtual void spdIndietroClick() = 0;
  virtual void spdPrimaNotaClick() = 0;
  virtual void DBLookupComboBox2Click() = 0;
  virtual void DBLookupComboBox6Click() = 0;
  virtual void TermsCleared() = 0;
  virtual void spdInserisciPiccoloClick() = 0;
  void SupplierCleared();
  void DBLookupComboBox4Click();
  void BankCleared();
  void SpeedButton34Click();
  void spdModificaPiccoloClick();
  void spdEliminaPiccoloClick();

 protected:
  explicit PurchaseDocumentForm(archive::Query* document);
  archive::Query& document() const { return *document_; }
  void editDocument();
  int documentId() const;

  // The tool bar and its handlers but "Salva"'s, which the editor names and
  // connects; "Annulla" and "Salva" start hidden. Returns "Salva".
  QToolButton* declareToolBar(forms::Builder& ui, const char* saveName);
  // The green "Pagamenti" group.
  forms::Builder declarePayments(forms::Builder& page);
  // "Scadenza Pagamenti", the three instalment buttons and the grid with
  // its column widths; paid instalments in cyan.
  void declareInstalments(forms::Builder& payments, int operationWidth, int dueWidth, int amountWidth);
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

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  archive::Query* document_;
};

}  // namespace purchases
