#pragma once
// The bordereau editor "Borderau": the header of the current row of the
// shared TableBorderau edited in place with its totals, and its shipments
// (TableSpedizioni, loaded by the opener) listed to filter, sort, add, copy,
// delete, open and re-price them, with an anomaly to record and the
// unloading report. Only the customer record opens it.

#include "masterdata/MasterRecord.h"

#include <QColor>
#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace runs {

class TfrmModificaBorderau : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaBorderau();

  bool& BordereauFormChanged = modified;
  bool& BordereauFormSaveFailed = saveFailed;
  // The print hand-off after the report number is set (the data module's).
  std::function<void()> PrintHandoff;

  QToolButton* spdStampa = nullptr;  // "Verbale Scarico"
  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr;
  forms::DbCheckBox *DBCheckBox1 = nullptr, *DBCheckBox3 = nullptr;
  QPushButton *btnTotaliBorderau = nullptr, *btnRicalcolaCompetenzeSpedizioni = nullptr, *btnRequery = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QToolButton *SpeedButton13 = nullptr, *spdCopia = nullptr, *SpeedButton14 = nullptr, *SpeedButton15 = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void spdStampaClick();
  void PageControl1Change(int page);
  // The satellite rows of the current shipment (every opener of the
  // shipment editor runs it).
  void btnRequeryClick();
  void SpeedButton15Click();
  void SpeedButton14Click();
  void spdCopiaClick();
  void SpeedButton13Click();
  void btnTotaliBorderauClick();
  void btnRicalcolaCompetenzeSpedizioniClick();
  void inserisciunaAnomalia1Click();
  void Edit1Change();
  void DBGrid3TitleClick(int column);

 protected:
  bool checkRecord() override;
  // "Annulla": the customer record's bordereau delete, without its question.
  void dropNewRecord() override;
  // The post; a new bordereau's first one reads it back as stored.
  bool storeRecord() override;

 private:
  void declareHeader(forms::Builder page);
  void declareShipments(forms::Builder page);
};

inline forms::Global<TfrmModificaBorderau> frmModificaBorderau;

// A bordereau's or a pick-up order's row: red while open, fuchsia when
// closed and not billed, white when closed and billed.
QColor DocumentRowColour(bool chiusa, bool fatturato);

// "Ricalcola le competenze spedizioni": the shipment editor's charge
// calculation on every shown row of the shipments query that is not billed
// (a billed shipment keeps its charge), in one transaction, with the batch
// flag set, that also stores the totals of the bordereau and of the runs
// and returns runs carrying the rows; the rows re-priced.
int RepriceShownShipments(archive::Query& shipments);

}  // namespace runs
