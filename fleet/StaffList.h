#pragma once
// The staff list over TablePersonale (withdrawn people included) with its
// live filter, multi-selection, e-mail, copy of addresses and vCard export
// and import. Other forms add a person with
// frmGrigliaPersonale->spdInserisciClick() (TablePersonale then stands on
// it) and open frmPersonaleDettaglio after positioning TablePersonale.

#include <QStringList>

#include "masterdata/MasterList.h"

class QGroupBox;
class QLineEdit;
class QToolButton;

namespace fleet {

class TfrmGrigliaPersonale : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaPersonale();
  QToolButton* btImportaVCard = nullptr;
  QToolButton* btEsportaVCard = nullptr;
  QToolButton* spdCopyEmail = nullptr;
  QToolButton* spdEmail = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit4 = nullptr;

  void spdEmailClick();
  void spdCopyEmailClick();
  void btEsportaVCardClick();
  void btImportaVCardClick();
  void Selezionatutti1Click();

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
  // The question names the calendar entries that go with the person.
  QString deleteQuestion() override;
  // The person's own rows (DeleteRowsOfPerson).
  void deleteCascades(archive::Query& staff) override;

 private:
  // The e-mail addresses of the selected rows; none (after the message)
  // when no row is selected.
  bool selectedAddresses(QStringList& addresses);
};

inline forms::Global<TfrmGrigliaPersonale> frmGrigliaPersonale;

// The staff print menu: the six prints of the whole archive's staff data.
class TfrmStampaPersonale : public forms::Form {
  Q_OBJECT
 public:
  TfrmStampaPersonale();
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
};

inline forms::Global<TfrmStampaPersonale> frmStampaPersonale;

}  // namespace fleet
