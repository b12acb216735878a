#pragma once
// The owner-drivers (Padroncini, TablePadroncini): the list with its live
// filter, DURC colouring, multi-selection and e-mail, and the record with
// its tabs "Generale" and "Scadenze" (the instalments, TableScadenzePadroncini).
// The delivery-run editor adds one with frmGrigliaPadroncini->spdInserisciClick()
// (TablePadroncini then stands on it) and opens the record after positioning
// TablePadroncini; the record shows its own instalments whenever it is shown.

#include "masterdata/MasterList.h"
#include "fleet/FleetRecordForm.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace fleet {

// TableScadenzePadroncini reopened on the instalments of one owner-driver.
void ShowInstalmentsOf(int ownerDriverId);

class TfrmPadronciniDettaglio : public FleetRecordForm {
  Q_OBJECT
 public:
  TfrmPadronciniDettaglio();
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit12 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;
  // Tel DBEdit6, Telefono2 DBEdit5, Fax DBEdit4, Cell DBEdit7; Email DBEdit10, Skype DBEdit19.
  PhoneBoxes phones;
  forms::DbEdit* DBEdit9 = nullptr;
  forms::DbEdit* DBEdit11 = nullptr;
  forms::DbEdit* DBEdit13 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbEdit* DBEdit16 = nullptr;
  QPushButton* Button2 = nullptr;
  forms::DbEdit* DBEdit28 = nullptr;
  forms::DbEdit* DBEdit15 = nullptr;
  forms::DbEdit* DBEdit14 = nullptr;
  forms::DbEdit* DBEdit17 = nullptr;
  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* spdCalcola = nullptr;
  QToolButton* spdAvantiDett = nullptr;
  forms::DbGrid* DBGrid2 = nullptr;

  // The hourly tariff from the daily one.
  void Button2Click();
  void PageControl1Change(int index);
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdCalcolaClick();
  void spdEliminaDettClick();

 protected:
  void FormShow() override;
  bool checkRecord() override;
  void dropNewRecord() override;
  void showRows(int id) override;

 private:
};

class TfrmGrigliaPadroncini : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaPadroncini();
  QToolButton* spdEmail = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit4 = nullptr;

  // The selected owner-drivers' addresses into the e-mail form.
  void spdEmailClick();
  // "Seleziona tutti" of the grid's menu.
  void Selezionatutti1Click();

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  // The owner-driver's instalments (DeleteInstalmentsOfOwnerDriver).
  void deleteCascades(archive::Query& owners) override;
};

inline forms::Global<TfrmPadronciniDettaglio> frmPadronciniDettaglio;
inline forms::Global<TfrmGrigliaPadroncini> frmGrigliaPadroncini;

}  // namespace fleet
