#pragma once
// The VAT settlement forms "Chiusura Iva" (quarterly) and "Chiusura Iva
// Mensile" and their lists. A form edits the current row of its list's
// shared query in place, on five tabs: the period with its carried credit
// and totals and "Calcola", the purchase rows, the sales and takings rows,
// and the non-taxable purchase and sales rows. Each opening shows the
// first tab with the rows of the settlement shown.

#include "accounting/VatSettlement.h"
#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

// Points the shared row queries of the kind at one settlement.
void RepointSettlementRows(accounting::SettlementPeriod kind, int settlementId);

class VatSettlementForm : public MasterRecordForm {
  Q_OBJECT
 public:
  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;                      // Anno
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // Trimestre or Mese
  forms::DbEdit* DBEdit11 = nullptr;                     // Credito Precedente
  forms::DbEdit* DBEdit8 = nullptr;                      // Debito
  forms::DbEdit* DBEdit9 = nullptr;                      // Credito
  QPushButton* SpeedButton3 = nullptr;                   // Calcola
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbGrid* DBGrid2 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;
  forms::DbGrid* DBGrid4 = nullptr;

  // "Calcola": after Yes and the checks of year and period, saves the
  // settlement (a new one is stored by that save, and nothing is computed
  // when it is refused), computes it and stores its rows and totals
  // together; then names the documents left out, if any.
  void SpeedButton3Click();
  // The rows of the tab just shown.
  void PageControl1Change(int index);

  accounting::SettlementPeriod kind() const { return kind_; }

 protected:
  VatSettlementForm(accounting::SettlementPeriod kind, const char* name, const char* caption);
  void FormShow() override;
  // Year and period given.
  bool checkRecord() override;
  // Posted (a new settlement with its key found) once no other settlement
  // holds its year and period, checked in the post's transaction; refused
  // and told when one does.
  bool storeRecord() override;
  // "Annulla" deletes the new settlement through its list, rows and all.
  void dropNewRecord() override;
  virtual MasterListForm& list() = 0;

 private:
  int settlementId();
  accounting::SettlementPeriod kind_;
};

class TfrmContabilitaChiusuraIva : public VatSettlementForm {
  Q_OBJECT
 public:
  TfrmContabilitaChiusuraIva();

 protected:
  MasterListForm& list() override;
};

class TfrmContabilitaChiusuraIvaMensile : public VatSettlementForm {
  Q_OBJECT
 public:
  TfrmContabilitaChiusuraIvaMensile();

 protected:
  MasterListForm& list() override;
};

class VatSettlementList : public MasterListForm {
  Q_OBJECT
 public:
  QLineEdit* Edit1 = nullptr;
  QPushButton* btnRequery = nullptr;

  // The row queries pointed at the current settlement.
  void btnRequeryClick();
  // "Ricerca Per anno": a whole year filters, "" or "*" shows all, any
  // other text is refused and shows all.
  void Edit1Change();
  // "Aggiungi": the settlement after the latest one, carrying its credit,
  // begun unstored: only its form's save (or its "Calcola") stores it.
  void spdInserisciClick() override;
  void spdEliminaClick() override;

 protected:
  VatSettlementList(accounting::SettlementPeriod kind, ListSetup setup, const char* name, const char* caption,
                    std::initializer_list<forms::GridColumn> columns);
  void fillNewRow(archive::Query& query) override;
  void deleteCascades(archive::Query& query) override;

 private:
  accounting::SettlementPeriod kind_;
  accounting::NewSettlement next_;
};

class TfrmGrigliaContabilitaChiusuraIva : public VatSettlementList {
  Q_OBJECT
 public:
  TfrmGrigliaContabilitaChiusuraIva();

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmGrigliaContabilitaChiusuraIvaMensile : public VatSettlementList {
  Q_OBJECT
 public:
  TfrmGrigliaContabilitaChiusuraIvaMensile();

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmContabilitaChiusuraIva> frmContabilitaChiusuraIva;
inline forms::Global<TfrmContabilitaChiusuraIvaMensile> frmContabilitaChiusuraIvaMensile;
inline forms::Global<TfrmGrigliaContabilitaChiusuraIva> frmGrigliaContabilitaChiusuraIva;
inline forms::Global<TfrmGrigliaContabilitaChiusuraIvaMensile> frmGrigliaContabilitaChiusuraIvaMensile;
