#pragma once
// The instalments of an owner-driver: the calculation of what the firm owes
// for the delivery runs of a period, split by a payment mode, and the
// instalment record that keeps the owner-driver's balance in step with the
// payments. Both work on the owner-driver current in TablePadroncini.

#include "platform/forms/Form.h"
#include "masterdata/MasterRecord.h"

#include <QDate>
#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace forms {
class MaskEdit;
}

namespace fleet {

class TfrmCalcolaScadenzePadroncino : public forms::Form {
  Q_OBJECT
 public:
  TfrmCalcolaScadenzePadroncino();
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  forms::MaskEdit* maskDa = nullptr;
  forms::MaskEdit* maskA = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* txtImponibile = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QLineEdit* txtTotale = nullptr;
  forms::MaskEdit* msDataRiferimento = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;

  // Today in the three date boxes, then shown modally.
  void showForToday();
  // The run costs of the period into "Imponibile".
  void Button2Click();
  // The total with the chosen VAT rate.
  void DBLookupComboBox2Click();
  // The instalments of the total written, all or none.
  void SpeedButton1Click();

 private:
  bool dateGiven(forms::MaskEdit* box, const QString& message);
  // The period and the run costs "Calcola" last read.
  QDate costsFrom_, costsTo_;
  std::optional<double> costs_;
};

class TfrmModificaPadronciniScadenze : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaPadronciniScadenze();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  QPushButton* Button1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;

  // "Oggi": today as the payment date.
  void Button1Click();

 protected:
  void FormShow() override;
  // The instalment and its balance change, together.
  bool storeRecord() override;
};

inline forms::Global<TfrmCalcolaScadenzePadroncino> frmCalcolaScadenzePadroncino;
inline forms::Global<TfrmModificaPadronciniScadenze> frmModificaPadronciniScadenze;

}  // namespace fleet
