#pragma once
// The customer notice wizard, three modal steps captioned "Avvisi per
// Clienti": the text (frmAvvisiClienti_Campi, on this workstation's
// TempAvvisi row), the filters (frmAvvisiClienti_Filtri) and the pick list
// with the print (frmAvvisiClienti_Griglia, report 80).

#include "platform/forms/Builder.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace archive {
class Query;
}

namespace contacts {

struct NoticeFilters;

class TfrmAvvisiClienti_Griglia : public forms::Form {
  Q_OBJECT
 public:
  TfrmAvvisiClienti_Griglia();
  ~TfrmAvvisiClienti_Griglia() override;

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* btnStampa = nullptr;
  forms::CheckListBox* CheckListBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  // The customers of the filters, on the archive connection.
  std::unique_ptr<archive::Query> TableTempClienti;

  // The pick list filled from the query, every line ticked.
  void fillFromQuery();
  void SelezionaTutti1Click();
  void NessunaSelezione1Click();
  // This workstation's TempAvvisiClienti rows replaced by the ticked lines,
  // then report 80.
  void btnStampaClick();
};

class TfrmAvvisiClienti_Filtri : public forms::Form {
  Q_OBJECT
 public:
  TfrmAvvisiClienti_Filtri();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* btnContinua = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // payment mode
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // category
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // municipality
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // province
  QLineEdit* Edit4 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  forms::MaskEdit* maskDa = nullptr;
  forms::MaskEdit* maskA = nullptr;

  // Every filter back to none.
  void reset();
  NoticeFilters filters() const;
  // The pick step on the customers of the filters.
  void btnContinuaClick();
};

class TfrmAvvisiClienti_Campi : public forms::Form {
  Q_OBJECT
 public:
  TfrmAvvisiClienti_Campi();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* btnContinua = nullptr;
  QToolButton* spdSalva = nullptr;  // never shown
  forms::DbMemo* DBMemo1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  bool modified = false;

  // A template's text taken into the notice (asking first over a text).
  void DBLookupComboBox1Click();
  void SpeedButton6Click();
  void spdIndietroClick();
  void btnContinuaClick();
};

inline forms::Global<TfrmAvvisiClienti_Griglia> frmAvvisiClienti_Griglia;
inline forms::Global<TfrmAvvisiClienti_Filtri> frmAvvisiClienti_Filtri;
inline forms::Global<TfrmAvvisiClienti_Campi> frmAvvisiClienti_Campi;

}  // namespace contacts
