#pragma once
// The common part of the customer list frmClienti and the supplier list
// Fornitori: the grid over the shared query, the tool bar with the e-mail
// and vCard buttons, the filter panel that filters on "cerca", Enter or a
// change of the category, the reset that the pick protocol calls, the pick
// mode of "Avanti" and the row selections.

#include "contacts/ContactListActions.h"
#include "contacts/PartyRules.h"
#include "masterdata/MasterList.h"

#include <QStringList>
#include <initializer_list>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace archive {
class Query;
}

// What a party list differs by, besides the list's own setup.
struct PartySetup {
  ListSetup list;
  contacts::PartyKind kind = contacts::PartyKind::Customer;
  archive::Query* categories = nullptr;
  // The column and operator of Edit1, Edit2, Edit4, Edit3, Edit5, in the
  // order their conditions are joined.
  QStringList filterColumns;
  QString nameLabel;
  bool* pickMode = nullptr;
  bool* picked = nullptr;
  // Requeried by "Ricarica", in this order.
  QList<archive::Query*> reloaded;
};

class PartyListForm : public MasterListForm {
  Q_OBJECT
 public:
  QToolButton* btImportaVCard = nullptr;
  QToolButton* btEsportaVCard = nullptr;
  QToolButton* spdCopyEmail = nullptr;
  QToolButton* spdEmail = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QComboBox* cboCategorie = nullptr;
  QPushButton* Filtra = nullptr;
  QPushButton* BitBtn3 = nullptr;

  // "cerca": the boxes' filter (in pick mode with cancelled rows kept out).
  void FiltraClick();
  // "reset": boxes and filter emptied; the six buttons that change or send
  // disabled in pick mode, enabled otherwise.
  void BitBtn3Click();
  // "Avanti" in pick mode: picked when the list shows a row; the list closes.
  void spdAvantiClick() override;
  // "Aggiungi": the boxes emptied, then the list's new row and its record.
  void spdInserisciClick() override;
  void spdEmailClick();
  void spdCopyEmailClick();
  void btImportaVCardClick();
  void btEsportaVCardClick();
  // "Ricarica": the list's query and the lookups of its record.
  void spdAggiornaClick();
  // "Seleziona Tutti".
  void SelezionaTutti1Click();
  // The e-mail addresses of the selected rows, in their order, empty ones
  // left out.
  QStringList selectedEmails();
  // The filter text of the boxes as they stand.
  QString boxesFilterText() const;

 protected:
  explicit PartyListForm(PartySetup setup);

  // The tool bar, grid and filter panel in order; the grid's columns.
  void declareList(forms::Builder& ui, std::initializer_list<forms::GridColumn> columns);
  // The record shown for the current row, outside pick mode.
  virtual void showRecord() = 0;
  // The category box is filled once, at the first activation.
  void FormActivate() override;
  // Closing empties the name, city, province and mobile boxes (the notes
  // and the category keep theirs).
  void FormClose() override;
  bool pickMode() const { return *party_.pickMode; }

 private:
  void selectRows(bool onlyWithEmail);
  PartySetup party_;
  // The category box holds the list as read at the first activation, or at
  // the first after a connection refresh.
  bool categoriesLoaded_ = false;
};
