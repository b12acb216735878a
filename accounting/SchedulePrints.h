#pragma once
// The schedule print menu "Stampa Scadenziario": one button per report of
// due dates and payments (customers, suppliers, situations, vehicle, staff
// and owner-driver deadlines and instalments), each setting its report
// number and running the print hand-off.

#include "platform/forms/Form.h"

class QPushButton;
class QToolButton;

class TfrmStampaScadenziario : public forms::Form {
  Q_OBJECT
 public:
  TfrmStampaScadenziario();

  QPushButton* SpeedButton2 = nullptr;  // 20 "Scadenze Clienti"
  QPushButton* SpeedButton1 = nullptr;  // 21 "Pagamenti Clienti"
  QPushButton* SpeedButton3 = nullptr;  // 42 "Scadenze Fornitori"
  QPushButton* SpeedButton4 = nullptr;  // 43 "Pagamenti Fornitori"
  QPushButton* SpeedButton5 = nullptr;  // 27 "Situazione Clienti"
  QPushButton* SpeedButton6 = nullptr;  // 28 "Situazione Fornitori"
  QPushButton* SpeedButton7 = nullptr;  // 51 "Scadenze Vetture"
  QPushButton* btnPersonale = nullptr;  // 56 "Personale Scadenze"
  QPushButton* SpeedButton9 = nullptr;  // 82 "Scadenze Padroncini"
  QPushButton* SpeedButton8 = nullptr;  // 85 "Pagamenti Padroncini"
  QToolButton* spdIndietro = nullptr;
};

inline forms::Global<TfrmStampaScadenziario> frmStampaScadenziario;
