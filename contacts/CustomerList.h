#pragma once
// The customer list frmClienti over the shared customer query Table7: finds,
// colours, adds, deletes (with everything that belongs to the customer) and
// picks customers (contacts/PickMode.h). Other forms add a customer on the
// spot with frmClienti->spdInserisciClick().

#include "contacts/PartyList.h"

class TfrmClienti : public PartyListForm {
  Q_OBJECT
 public:
  TfrmClienti();

  // Points the customer record's tab queries at the current customer.
  void btnRequeryClick();
  // "Elimina": after the guards and the question (neither while
  // core::CancellingInsert is set), the customer's whole tree in one step;
  // refused, with the advice to cancel it instead, when documents name it.
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  // "Avanti": the customer record on the current row, its changed flag clear.
  void showRecord() override;
};

inline forms::Global<TfrmClienti> frmClienti;
