#pragma once
// The dialog "Importa borderau per numero e data" of the invoice editor's
// "Dettaglio" tab: the customer's unbilled bordereaux (the shared query
// TableBorderauFattura), narrowed by two date bounds and taken in through
// the editor's "Importa tutti i borderau".

#include "platform/forms/Builder.h"

class QPushButton;
class QToolButton;

namespace sales {

class TfrmImportaBorderauPerData : public forms::Form {
  Q_OBJECT
 public:
  TfrmImportaBorderauPerData();

  QToolButton *spdHelp = nullptr, *spdIndietro = nullptr;
  forms::DbGrid* DBGrid5 = nullptr;
  forms::MaskEdit *maskDaData = nullptr, *maskAData = nullptr;
  QPushButton *Filtra = nullptr, *BitBtn3 = nullptr;

  void FiltraClick();       // "importa"
  void BitBtn3Click();      // "reset"
  void spdIndietroClick();
  void DBGrid5DblClick();   // the editor's bordereau pick; the dialog stays
  void DBGrid5TitleClick(int column);
};

inline forms::Global<TfrmImportaBorderauPerData> frmImportaBorderauPerData;

// The list filter of the two date boxes (dd/mm/yyyy, both bounds
// inclusive); "" when neither holds a complete valid date.
QString BordereauDateFilter(const QString& fromDate, const QString& toDate);

}  // namespace sales
