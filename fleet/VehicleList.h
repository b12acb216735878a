#pragma once
// The fleet list over TableVetture with its six live search boxes; the way
// in to the vehicle record. The run and purchase-invoice editors add a
// vehicle with frmVetture->spdInserisciClick() (TableVetture then stands on
// it) and open the record after positioning TableVetture.

#include "masterdata/MasterList.h"

#include <QSet>

class QLineEdit;
class QPushButton;

namespace forms {
class MaskEdit;
}

namespace fleet {

class TfrmVetture : public MasterListForm {
  Q_OBJECT
 public:
  TfrmVetture();
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* txtModello = nullptr;
  QPushButton* btnRequery = nullptr;

  // Every change of a search box.
  void Edit2Change();
  // The vehicle record's tab queries on the current vehicle.
  void btnRequeryClick();
  // The list's delete, then the stock of the tanks its refuellings drew
  // from and the tab queries shown again.
  void spdEliminaClick() override;
  // Empties the six boxes (the main window does before it shows the list).
  void clearSearchBoxes();

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  // The vehicle's own rows (DeleteRowsOfVehicle).
  void deleteCascades(archive::Query& cars) override;

 private:
  QSet<int> touchedTanks_;
};

inline forms::Global<TfrmVetture> frmVetture;

}  // namespace fleet
