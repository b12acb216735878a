#pragma once
// The town record over the current row of the shared town query Table8,
// with the town's street and postcode rows (TableIndirizziItalia) on its
// second tab, and the street record that edits one of those rows.
//
// Whoever opens the town record positions Table8 on the town; the record
// loads that town's street rows itself each time it is shown, so the
// "   Cap   " tab always lists the rows of the town on screen, whatever the
// postcode search left in the shared street query.

#include "masterdata/MasterRecord.h"

class QMenu;
class QTabWidget;
class QToolButton;

class TfrmIndirizziItaliaDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmIndirizziItaliaDettaglio();

  forms::DbEdit* DBEdit1 = nullptr;  // Frazione
  forms::DbEdit* DBEdit2 = nullptr;  // Indirizzo
  forms::DbEdit* DBEdit3 = nullptr;  // Cap
  forms::DbEdit* DBEdit4 = nullptr;  // NumeroCivico

 protected:
  void FormShow() override;
};

class TfrmComuniDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmComuniDett();

  QTabWidget* PageControl1 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbCheckBox* DBCheckBox2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbEdit* DBEdit11 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;

  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* spdAvantiDett = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // A province chosen: its region copied into the town when it has one.
  void DBLookupComboBox1Click();
  // The street rows: add (the street record with "Annulla"), delete after
  // the question, edit the current one.
  void spdInserisciDettClick();
  void spdEliminaDettClick();
  void spdAvantiDettClick();
  void DBGrid1TitleClick(int column);

 protected:
  // The street rows of the town on screen, the first tab, the name focused.
  void FormShow() override;
  // "Annulla" on a new town: the town list's delete, without its question,
  // takes the street rows entered meanwhile and the town.
  void dropNewRecord() override;
  void newRowStored() override;
};

inline forms::Global<TfrmIndirizziItaliaDettaglio> frmIndirizziItaliaDettaglio;
inline forms::Global<TfrmComuniDett> frmComuniDett;
