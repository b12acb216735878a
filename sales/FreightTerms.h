#pragma once
// The freight terms ("Porto", table FatturaPorto over TablePorto) that the
// invoice and credit-note editors offer, and the invoice picker from which a
// credit note chooses the invoice it credits.

#include "platform/forms/Builder.h"

class QPushButton;
class QToolButton;

namespace sales {

class TfrmPorto : public forms::Form {
  Q_OBJECT
 public:
  TfrmPorto();

  QToolButton* spdSalva = nullptr;  // hidden, run by "Indietro"
  QToolButton* spdIndietro = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit2 = nullptr;  // Codice (incoterms)
  forms::DbNavigator* DBNavigator1 = nullptr;
  QPushButton* Button4 = nullptr;  // +
  QPushButton* Button3 = nullptr;  // -

  bool changed = false;
  bool saveFailed = false;

  // "+": a new row, not posted; the editors' add buttons run it unshown.
  void Button4Click();
  // "-": the current term deleted after the question.
  void Button3Click();
  void spdSalvaClick();
  void spdIndietroClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closed after a refused save: the input it kept goes with the window.
  void FormClose() override;
};

// Set when the invoice picker closes: true after "Indietro", false after a
// choice (the chosen invoice is then the current row of TableTrovaFattura).
inline bool InvoicePickerCancelled = true;

class TfrmTrovaFattura : public forms::Form {
  Q_OBJECT
 public:
  TfrmTrovaFattura();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void spdAvantiClick();
  void spdIndietroClick();
  // Always ascending, by the column's field.
  void DBGrid1TitleClick(int column);
};

inline forms::Global<TfrmPorto> frmPorto;
inline forms::Global<TfrmTrovaFattura> frmTrovaFattura;

}  // namespace sales
