#pragma once
// The cash-book print menu "Prima nota" and its four dialogs: by month, by
// month and bank (each with its opening balance, "Calcola"), and the
// customer and supplier situations. Each print button fills its dialog's
// inputs of the print hand-off, sets the report number and runs it.

#include "platform/forms/Form.h"

#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

namespace forms {
class DbLookupComboBox;
class MaskEdit;
}  // namespace forms

// The monthly dialog (report 75) and, with a bank box, the by-bank dialog
// (report 29).
class CashBookMonthDialog : public forms::Form {
  Q_OBJECT
 public:
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // month
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // bank, by-bank only
  QLineEdit* txtAnno = nullptr;
  QLineEdit* txtSaldoIniziale = nullptr;
  QPushButton* btnStampa = nullptr;
  QPushButton* btnCalcola = nullptr;
  QPushButton* btnIndietro = nullptr;

  void btnStampaClick();
  void btnCalcolaClick();

 protected:
  CashBookMonthDialog(const char* name, const char* caption, bool byBank);

 private:
  // The checks of a print, without the opening balance for "Calcola";
  // false after telling the user and focusing the box.
  bool checkBoxes(bool openingBalance);
  bool byBank_;
};

class TfrmPrimaNotaStampaMese : public CashBookMonthDialog {
  Q_OBJECT
 public:
  TfrmPrimaNotaStampaMese();
};

class TfrmPrimaNotaStampaBanca : public CashBookMonthDialog {
  Q_OBJECT
 public:
  TfrmPrimaNotaStampaBanca();
};

// The customer situation (report 71) or the supplier situation (report 72).
class SituationDialog : public forms::Form {
  Q_OBJECT
 public:
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  forms::MaskEdit* maskDa = nullptr;
  forms::MaskEdit* maskA = nullptr;
  QPushButton* btnStampa = nullptr;
  QPushButton* btnIndietro = nullptr;

  void btnStampaClick();

 protected:
  SituationDialog(const char* name, const char* caption, bool suppliers);

 private:
  bool suppliers_;
};

class TfrmStampaPrimaNotaSituazioneClienti : public SituationDialog {
  Q_OBJECT
 public:
  TfrmStampaPrimaNotaSituazioneClienti();
};

class TfrmStampaPrimaNotaSituazioneFornitori : public SituationDialog {
  Q_OBJECT
 public:
  TfrmStampaPrimaNotaSituazioneFornitori();
};

class TfrmStampaPrimNota : public forms::Form {
  Q_OBJECT
 public:
  TfrmStampaPrimNota();

  QPushButton* btnPrimaNota = nullptr;
  QPushButton* btnClienti = nullptr;
  QPushButton* btnFornitori = nullptr;
  QPushButton* btnSituazioneClienti = nullptr;
  QPushButton* btnSituazioneFornitori = nullptr;
  QPushButton* btnMese = nullptr;
  QPushButton* btnBanca = nullptr;
  QPushButton* btnIndietro = nullptr;
};

// The year of a year box: a whole year of up to four digits, or none.
std::optional<int> YearOfBox(const QString& text);

inline forms::Global<TfrmPrimaNotaStampaMese> frmPrimaNotaStampaMese;
inline forms::Global<TfrmPrimaNotaStampaBanca> frmPrimaNotaStampaBanca;
inline forms::Global<TfrmStampaPrimaNotaSituazioneClienti> frmStampaPrimaNotaSituazioneClienti;
inline forms::Global<TfrmStampaPrimaNotaSituazioneFornitori> frmStampaPrimaNotaSituazioneFornitori;
inline forms::Global<TfrmStampaPrimNota> frmStampaPrimNota;
