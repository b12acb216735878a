#pragma once
// The transport vouchers: the list frmGrigliaBuoni over TableBuoni and the
// record frmBuoniDettaglio on its current row. The list numbers and posts a
// new voucher before the record opens; "Annulla" removes it again.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QToolButton;

namespace sales {

class TfrmBuoniDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmBuoniDettaglio();

  QToolButton* spdStampa = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;  // N° Buono
  forms::DbEdit* DBEdit2 = nullptr;  // Data
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Cliente
  QToolButton* SpeedButton9 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QToolButton* SpeedButton34 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox7 = nullptr;  // Porto
  forms::DbEdit* DBEdit3 = nullptr;   // Colli
  forms::DbEdit* DBEdit4 = nullptr;   // Peso
  forms::DbEdit* DBEdit5 = nullptr;   // Volume
  forms::DbEdit* DBEdit6 = nullptr;   // Riferimento Mittente
  forms::DbEdit* DBEdit7 = nullptr;   // Tassato
  forms::DbEdit* DBEdit8 = nullptr;   // Natura
  forms::DbEdit* DBEdit9 = nullptr;   // Data consegna tassativa
  forms::DbEdit* DBEdit10 = nullptr;  // Data spedizione
  forms::DbEdit* DBEdit11 = nullptr;  // Codice Spedizione
  forms::DbEdit* DBEdit12 = nullptr;  // Note

  void spdStampaClick();
  void DBLookupComboBox2Click();
  void DBLookupComboBox7Click();
  void SpeedButton9Click();
  void SpeedButton8Click();
  void SpeedButton34Click();

 protected:
  // The required boxes, then the number and date boxes: a text that is no
  // number or date is refused with a message, never dropped.
  bool checkRecord() override;
  bool storeRecord() override;
};

class TfrmGrigliaBuoni : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaBuoni();

  QLineEdit* Edit1 = nullptr;  // Cliente
  QLineEdit* Edit2 = nullptr;  // Numero
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;

  // "Aggiungi": the boxes and the filter emptied, a voucher numbered, dated
  // today and posted in one write transaction, then the record on it.
  void spdInserisciClick() override;

 protected:
  MasterRecordForm& recordForm() override;
  QString filterText() const override;
};

inline forms::Global<TfrmBuoniDettaglio> frmBuoniDettaglio;
inline forms::Global<TfrmGrigliaBuoni> frmGrigliaBuoni;

// Empties the list's four boxes and shows it modally, as the main window's
// "Buoni" opens it.
void ShowVoucherList();

}  // namespace sales
