#pragma once
// The quote list (frmGrigliaPreventivi) and the quote editor
// (frmPreventivi) on the shared queries Table16 (headers), Table11 (rows of
// the current quote) and Table7 (customers). The list numbers and posts a
// new quote before the editor opens; the editor's "Annulla" removes it with
// its rows through the list's delete.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace sales {

class TfrmPreventivi : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmPreventivi();

  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;  // N° Preventivo
  forms::DbEdit* DBEdit2 = nullptr;  // Data
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Cliente
  QToolButton* SpeedButton9 = nullptr;   // add a customer
  QToolButton* SpeedButton8 = nullptr;   // open the quote's customer
  QToolButton* SpeedButton34 = nullptr;  // search a customer
  forms::DbEdit* DBEdit3 = nullptr;  // Totale Imponibile
  forms::DbEdit* DBEdit4 = nullptr;  // Totale Imposta
  forms::DbEdit* DBEdit5 = nullptr;  // Totale Preventivo
  forms::DbEdit* DBEdit6 = nullptr;  // Note
  QWidget* Panel2 = nullptr;         // the rows group: toolbar, total, grid
  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* spdAvantiDett = nullptr;
  forms::DbText* DBText1 = nullptr;  // Totale Preventivo above the rows
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void spdStampaClick();
  void PageControl1Change();
  void DBLookupComboBox2Click();
  void SpeedButton9Click();
  void SpeedButton8Click();
  void SpeedButton34Click();
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void DBGrid1TitleClick(int column);

 protected:
  bool checkRecord() override;
  bool storeRecord() override;
  // A new quote stored by the rows tab or "Stampa", then left without
  // saving: dropped with its rows by the list's delete.
  void dropNewRecord() override;
  void FormActivate() override;
};

class TfrmGrigliaPreventivi : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaPreventivi();

  QLineEdit* Edit1 = nullptr;  // Cliente
  QLineEdit* Edit2 = nullptr;  // Numero
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  QPushButton* btnRequery = nullptr;  // hidden: loads the current quote's rows

  // "Aggiungi": a quote numbered, dated today and posted in one write
  // transaction, then the editor on it with "Annulla".
  void spdInserisciClick() override;
  void spdAvantiClick() override;
  void btnRequeryClick();

 protected:
  MasterRecordForm& recordForm() override;
  QString filterText() const override;
  void deleteCascades(archive::Query& query) override;
  void deleteRolledBack(archive::Query& query) override;
};

inline forms::Global<TfrmPreventivi> frmPreventivi;
inline forms::Global<TfrmGrigliaPreventivi> frmGrigliaPreventivi;

// Empties the list's four boxes and shows it modally, as the main window's
// "Preventivi" opens it.
void ShowQuoteList();

}  // namespace sales
