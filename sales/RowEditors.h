#pragma once
// The editors of one row of a sales document, one family on three row
// tables: invoice rows (fattdett over Table4), credit-note rows
// (NotaCreditoRighe over TableNCRighe) and quote rows (PreventiRighe over
// Table11). Each edits the current row of its query in place, computes the
// row total from quantity, price, discount and VAT, derives the price back
// from a typed total, and after its save (or "Annulla" of a new row) runs
// the totals recomputation that its document editor hands over.

#include "core/RefusedPost.h"
#include "platform/forms/Builder.h"

#include <functional>

class QPushButton;
class QToolButton;

namespace archive {
class Query;
}

namespace sales {

enum class RowKind { Invoice, CreditNote, Quote };

class DocumentRowEditor : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdAnnulla = nullptr;
  QToolButton* spdSalva = nullptr;  // hidden, run by "Indietro"
  QToolButton* spdHelp = nullptr;   // not on quote rows
  QToolButton* spdIndietro = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;  // Numero di riga
  forms::DbEdit* DBEdit2 = nullptr;  // Codice
  forms::DbMemo* DBMemo1 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit3 = nullptr;  // Quantità (Um)
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Unità di misura
  QToolButton* unitRecord = nullptr;  // SpeedButton1 / SpeedButton17; none on credit-note rows
  QToolButton* unitAdd = nullptr;     // SpeedButton2 / SpeedButton16
  forms::DbEdit* DBEdit4 = nullptr;   // Valore Unitario
  forms::DbEdit* DBEdit5 = nullptr;   // Sconto
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Aliquota Iva
  forms::DbEdit* DBEdit6 = nullptr;                      // Valore Totale
  QPushButton* BitBtn1 = nullptr;                        // Calcola il Valore Unitario
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // Conto (not on quote rows)
  QToolButton* SpeedButton14 = nullptr;                  // Cerca il tipo di Conto
  forms::DbEdit* DataInizio = nullptr;  // invoice and credit-note rows
  forms::DbEdit* DataFine = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;  // Rif. Amministraz.
  forms::DbEdit* DBEdit8 = nullptr;  // Note (credit-note rows)
  QPushButton* Calcolo = nullptr;    // calcolo_prezzoIvato, hidden

  // Set by every edit of the row; cleared by a save that passed its checks
  // and by "Annulla".
  bool changed = false;
  bool saveFailed = false;
  // The showing of a new row whose question was answered before it was stored.
  bool newRowConfirmed_ = false;

  // The document editor's totals recomputation, run after a save and after
  // "Annulla".
  std::function<void()> recomputeTotals;
  // The document editor's question before a row is saved (a document
  // already exported); false leaves the row unsaved and the form open
  // (unless the user left it without saving).
  std::function<bool()> confirmSave;

  // The question asked before the document editor stores a new row; true
  // without one. The row editor shown on that row then asks no more.
  bool confirmNewRow() { return !confirmSave || confirmSave(); }
  // A row the document editor has just appended with its defaults (after
  // confirmNewRow), unstored: changed set, "Annulla" shown while the window
  // is open. Only the save stores it, with the document's totals.
  void showNewRow();
  // The current row of the query, when there is one.
  void showRow();

  void CalcoloClick();
  void BitBtn1Click();
  void spdSalvaClick();
  void spdIndietroClick();
  // "Annulla": after Yes to "Sei sicuro di voler annullare l'inserimento ?",
  // leaveWithoutSaving.
  void spdAnnullaClick();
  // The one way out without saving, "Annulla" and Yes to leaving after a
  // refused save alike: the row's pending change given up (a new row was
  // never stored), then closed. Nothing is written.
  void leaveWithoutSaving() override;
  void SpeedButton14Click();
  void unitRecordClick();
  void unitAddClick();
  void VatChosen();
  void VatCleared();

  RowKind kind() const { return kind_; }
  archive::Query& query() const { return *query_; }

 protected:
  DocumentRowEditor(RowKind kind, const char16_t* name, const char16_t* caption, int helpContext);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closed after a refused save: the input it kept goes with the window.
  void FormClose() override;

 private:
  bool check();
  bool fail(QWidget* box, const QString& message);
  void watchChanges(QWidget* control);
  void runTotals();

  RowKind kind_;
  archive::Query* query_;
  QString key_;
};

class TfrmModificaFatture : public DocumentRowEditor {
  Q_OBJECT
 public:
  TfrmModificaFatture();
};

class TfrmModificaNotaCreditoRighe : public DocumentRowEditor {
  Q_OBJECT
 public:
  TfrmModificaNotaCreditoRighe();
};

class TfrmModificaPreventiviRighe : public DocumentRowEditor {
  Q_OBJECT
 public:
  TfrmModificaPreventiviRighe();
};

inline forms::Global<TfrmModificaFatture> frmModificaFatture;
inline forms::Global<TfrmModificaNotaCreditoRighe> frmModificaNotaCreditoRighe;
inline forms::Global<TfrmModificaPreventiviRighe> frmModificaPreventiviRighe;

}  // namespace sales
