#pragma once
// The code tables of the vehicles: makes (Modelli, TableModelli, shown as
// "Marche"), vehicle kinds (Veicoli, TableVeicoli, each naming its make) and
// vehicle cost types (TipologiaCostiVetture, TableTipologiaCostiVetture),
// each with a list and a record. Vehicles and their costs copy a chosen
// description as text; the records keep those copies current. Other forms
// add a row on the spot through the lists' spdInserisciClick() and open the
// records after positioning the shared query.

#include "masterdata/CodeTables.h"
#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;

namespace fleet {

class TfrmModelliDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModelliDett();
  forms::DbEdit* DBEdit2 = nullptr;

 protected:
  void FormShow() override;
  // The make, and its new text into the vehicles and kinds that hold the old.
  bool storeRecord() override;
};

class TfrmModelli : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmModelli();

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmVeicoliDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmVeicoliDettaglio();
  // Set by typing in the description or the make box (or a right click on
  // the description); cleared once the vehicles have the new text.
  bool descriptionTyped = false;

  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;

  // The record of the kind's make; nothing when it has none.
  void SpeedButton8Click();
  // A new make.
  void SpeedButton9Click();

 protected:
  void FormShow() override;
  bool storeRecord() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TfrmVeicoli : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmVeicoli();
  QLineEdit* Edit4 = nullptr;

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmTipologiaCostiVettureDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmTipologiaCostiVettureDettaglio();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbCheckBox* DBCheckBox2 = nullptr;

 protected:
  void FormShow() override;
  // The cost type, and its text into every cost of that type.
  bool storeRecord() override;
};

class TfrmGrigliaTipologiaCostiVetture : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaTipologiaCostiVetture();

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmModelliDett> frmModelliDett;
inline forms::Global<TfrmModelli> frmModelli;
inline forms::Global<TfrmVeicoliDettaglio> frmVeicoliDettaglio;
inline forms::Global<TfrmVeicoli> frmVeicoli;
inline forms::Global<TfrmTipologiaCostiVettureDettaglio> frmTipologiaCostiVettureDettaglio;
inline forms::Global<TfrmGrigliaTipologiaCostiVetture> frmGrigliaTipologiaCostiVetture;

// The make record on the make of that text; false (nothing shown) when the
// text is empty or no make has it.
bool ShowMakeRecord(const QString& make);

}  // namespace fleet
