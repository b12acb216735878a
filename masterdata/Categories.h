#pragma once
// The customer categories (ClientiCategoria, shared query
// TableCategoriaClienti), each with the display colour the customer forms
// copy into their customers, and the supplier categories (FornitorCategoria,
// TableCategorieFornitori). The customer and supplier records add a category
// on the spot through the lists' spdInserisciClick() and open the record
// forms directly on the category they show.

#include "masterdata/CodeTables.h"

// The stored colour of a new category: white.
inline constexpr int kNewCategoryColour = 16777215;

// The colour a category shows for its stored ColoreCategoria: white when it
// has none, otherwise the value stored (0 is black).
int CategoryColourShown(const QVariant& stored);

class TfrmCategorieClienti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmCategorieClienti();

  forms::DbEdit* DBEdit2 = nullptr;
  forms::ColorBox* ColorBox1 = nullptr;

  // A colour chosen by the user counts as a change.
  void ColorBox1Click();

 protected:
  // The colour list shows the category's colour.
  void FormShow() override;
  // The colour chosen is stored with the row.
  void beforePost(archive::Query& query) override;
};

class TfrmCategorieClienti_Griglia : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmCategorieClienti_Griglia();

 protected:
  MasterRecordForm& recordForm() override;
  // A new category starts white.
  void fillNewRow(archive::Query& query) override;
};

class TfrmCategorieFornitori : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmCategorieFornitori();
};

class TfrmCategorieFornitori_Griglia : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmCategorieFornitori_Griglia();

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmCategorieClienti> frmCategorieClienti;
inline forms::Global<TfrmCategorieClienti_Griglia> frmCategorieClienti_Griglia;
inline forms::Global<TfrmCategorieFornitori> frmCategorieFornitori;
inline forms::Global<TfrmCategorieFornitori_Griglia> frmCategorieFornitori_Griglia;
