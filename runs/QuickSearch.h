#pragma once
// The quick shipment search "Ricerche Veloci": shipments of every customer
// and bordereau found with a few filter boxes (current ones, or in historic
// mode those dated in the main window's range), coloured by state, to open
// one, record an anomaly on it or count the rows.

#include "platform/forms/Builder.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace runs {

class TfrmGrigliaRicercheVeloci : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaRicercheVeloci();

  QToolButton *SpeedButton1 = nullptr, *spdAggiorna = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit8 = nullptr, *Edit5 = nullptr,
            *Edit4 = nullptr, *Edit6 = nullptr, *Edit9 = nullptr, *Edit7 = nullptr;
  forms::MaskEdit *maskDaData = nullptr, *maskAData = nullptr;
  QPushButton *btnCerca = nullptr, *btnResetFiltri = nullptr;

  void btnCercaClick();
  // Closes the result and empties every box; safe while hidden.
  void btnResetFiltriClick();
  void spdAggiornaClick();
  void SpeedButton3Click();
  void InserisciunaAnomalia1Click();
  void ContaRecords1Click();
  void DBGrid1TitleClick(int column);

 protected:
  void FormActivate() override;
};

inline forms::Global<TfrmGrigliaRicercheVeloci> frmGrigliaRicercheVeloci;

// The search's row colours: red while open, lime when closed and returned,
// white when closed.
QColor QuickSearchRowColour(bool chiusa, bool reso);

}  // namespace runs
