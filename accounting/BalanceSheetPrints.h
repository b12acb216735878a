#pragma once
// The accounting print menu "Stampa Contabilità" (the balance sheet of a
// date range, the account statement, the VAT settlements) and the account
// statement dialog "Cerca Conto", which reads the menu's two dates.

#include "platform/forms/Form.h"

#include <QDate>
#include <optional>

class QGroupBox;
class QPushButton;
class QToolButton;

namespace forms {
class DbLookupComboBox;
class MaskEdit;
}  // namespace forms

class TfrmStampaContabilita : public forms::Form {
  Q_OBJECT
 public:
  TfrmStampaContabilita();

  QGroupBox* GroupBox1 = nullptr;
  forms::MaskEdit* maskDa = nullptr;
  forms::MaskEdit* maskA = nullptr;
  QPushButton* btnContabilita = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  // The current year in both boxes, as the main window's button shows it.
  void setCurrentYear();
  // "Bilancio": after the date checks, this workstation's balance rows
  // rebuilt and report 54 printed.
  void btnContabilitaClick();
  // "Situazione Conto": after the date checks, the statement dialog.
  void SpeedButton2Click();
  // "Chiusura Iva": report 79 with monthly settlements, else 74.
  void SpeedButton1Click();
  // Leaving the start box with the end box empty ends the range on 31
  // December of the start's year.
  void maskDaExit();

  // The two dates, after telling the user what is missing or wrong.
  std::optional<std::pair<QDate, QDate>> checkedDates();
};

class TfrmStampaSituazioneConto : public forms::Form {
  Q_OBJECT
 public:
  TfrmStampaSituazioneConto();

  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QToolButton* SpeedButton14 = nullptr;
  QPushButton* btnStampaSituazioneConto = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  // The account list in pick mode; a choice becomes the account shown.
  void SpeedButton14Click();
  // This workstation's statement rows of the account and the menu's dates
  // rebuilt and report 76 printed.
  void btnStampaSituazioneContoClick();
};

inline forms::Global<TfrmStampaContabilita> frmStampaContabilita;
inline forms::Global<TfrmStampaSituazioneConto> frmStampaSituazioneConto;
