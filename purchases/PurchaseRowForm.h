#pragma once
// What the two purchase row editors share: the row of their shared query
// edited in place, the tool bar "Annulla" (shown only on a row just added),
// "Salva" (hidden), "Aiuto" where the editor has it and "Indietro", and the
// changed and save-failed marks (any key or right click in a box sets the
// first; "Indietro" saves a changed row and closes only when that worked).

#include "platform/forms/Builder.h"

class QToolButton;

namespace archive {
class Query;
}

namespace purchases {

class PurchaseRowForm : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdAnnulla = nullptr;
  QToolButton* spdSalva = nullptr;
  QToolButton* spdHelp = nullptr;  // only when the editor has "Aiuto"
  QToolButton* spdIndietro = nullptr;

  // Set by every edit of the row; cleared by a completed save and by "Annulla".
  bool changed = false;
  bool saveFailed = false;

  // A row the document has just stored with its defaults: changed set,
  // "Annulla" shown while the window is open.
  void showNewRow();
  // The current row, when the document has one.
  void showRow();

  virtual void spdSalvaClick() = 0;
  virtual void spdAnnullaClick() = 0;
  void spdIndietroClick();

 protected:
  explicit PurchaseRowForm(archive::Query* rows);
  archive::Query& rows() const { return *rows_; }
  void declareToolBar(forms::Builder& ui, bool helpButton);
  // Every edit box and lookup box of the form marks the row changed.
  void watchBoxes();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  archive::Query* rows_;
};

}  // namespace purchases
