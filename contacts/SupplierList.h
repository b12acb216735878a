#pragma once
// The supplier list Fornitori over the shared supplier query Table9: finds,
// adds, deletes and picks suppliers (contacts/PickMode.h). Other forms add a
// supplier on the spot with Fornitori->spdInserisciClick().

#include "contacts/PartyList.h"

class TFornitori : public PartyListForm {
  Q_OBJECT
 public:
  TFornitori();

  // "Elimina": after the question, the supplier; refused, with the advice to
  // cancel it instead, when documents name it.
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  void showRecord() override;
};

inline forms::Global<TFornitori> Fornitori;
