#pragma once
// The payment terms (table ModPagamento over TableModPaga): the list
// "Modalità di Pagamento", whose public "Aggiungi" the customer, supplier
// and document forms run to add a term on the spot, and the record form
// with its number of instalments and their days.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

#include <array>

class QLineEdit;

namespace sales {

class TfrmModPagamDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModPagamDett();

  forms::DbEdit* DBEdit1 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit7 = nullptr;  // N° Scadenze
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Tipologia
  forms::DbCheckBox* DBCheckBox1 = nullptr;  // Anno Commerciale
  forms::DbCheckBox* DBCheckBox2 = nullptr;  // Scadenza a Data Fattura Fine Mese
  forms::DbCheckBox* DBCheckBox3 = nullptr;  // Calcola prima Fine Mese eppoi i giorni
  forms::DbCheckBox* DBCheckBox4 = nullptr;  // Visualizza in prima nota cassa
  forms::DbCheckBox* DBCheckBox5 = nullptr;  // Nascondi le scadenze in stampa
  std::array<forms::DbEdit*, 12> days{};     // 1° Scadenza .. 12° Scadenza

  // Leaving "N° Scadenze": more than 12 becomes 12.
  void DBEdit7Exit();

 protected:
  bool checkRecord() override;
  void beforePost(archive::Query& query) override;

 private:
  bool fail(QWidget* box, const QString& message, const QString& caption);
};

class TfrmModPagam : public MasterListForm {
  Q_OBJECT
 public:
  TfrmModPagam();
  QLineEdit* Edit1 = nullptr;  // Ricerca Per Descrizione

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
};

inline forms::Global<TfrmModPagamDett> frmModPagamDett;
inline forms::Global<TfrmModPagam> frmModPagam;

}  // namespace sales
