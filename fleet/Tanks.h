#pragma once
// The fuel tanks (Cisterne, shared query TableCisterne) with their loads
// (CisterneCarico, TableCisterneCarico): the list, the tank record with its
// tabs "Testata" and "Carichi", and the load form. The refuelling form adds
// a tank on the spot with frmGrigliaCisterne->spdInserisciClick() and opens
// the tank record after positioning TableCisterne; the record shows the
// loads of the tank it stands on whenever it is shown.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace fleet {

// TableCisterneCarico reopened on the loads of one tank, newest first.
void ShowLoadsOf(int tankId);

class TfrmModificaCisterneRighe : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaCisterneRighe();
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  QLabel* Label4 = nullptr;
  forms::DbText* DBText1 = nullptr;
  QPushButton* SpeedButton15 = nullptr;
  QPushButton* SpeedButton4 = nullptr;

  // Picks the purchase invoice of the load.
  void SpeedButton15Click();
  // Opens the linked purchase invoice, or says why it cannot.
  void SpeedButton4Click();

 protected:
  void FormShow() override;
  // The load and its tank's stock change, together.
  bool storeRecord() override;
};

class TfrmCisterneDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmCisterneDettaglio();
  // Set by typing in the description (or a right click on it); cleared
  // when the refuellings have taken the new description.
  bool descriptionTyped = false;

  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit* DBEdit9 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* spdModificaDett = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void PageControl1Change(int index);
  void SpeedButton1Click();
  void SpeedButton5Click();
  void spdInserisciDettClick();
  void spdModificaDettClick();
  void spdEliminaDettClick();

 protected:
  void FormShow() override;
  bool checkRecord() override;
  bool storeRecord() override;
  void dropNewRecord() override;
  void newRowStored() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showTestata();
};

class TfrmGrigliaCisterne : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCisterne();
  QLineEdit* Edit1 = nullptr;
  QPushButton* btnRequery = nullptr;

  // The loads of the current tank into TableCisterneCarico.
  void btnRequeryClick();
  // The list's delete, then the loads shown again.
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  // The tank's loads (DeleteLoadsOfTank).
  void deleteCascades(archive::Query& tanks) override;
};

inline forms::Global<TfrmModificaCisterneRighe> frmModificaCisterneRighe;
inline forms::Global<TfrmCisterneDettaglio> frmCisterneDettaglio;
inline forms::Global<TfrmGrigliaCisterne> frmGrigliaCisterne;

}  // namespace fleet
