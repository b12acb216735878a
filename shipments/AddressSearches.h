#pragma once
// The sender and consignee searches "Cerca Mittenti" and "Cerca
// Destinatari": the distinct address blocks of earlier shipments, narrowed
// by four boxes; "Avanti" answers through a flag and the caller copies the
// current row of the search's query.

#include "masterdata/MasterList.h"

#include <QString>
#include <vector>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace shipments {

struct AddressSearchSetup {
  archive::Query* query = nullptr;
  forms::DataSource* source = nullptr;
  QString prefix;  // "Destinatario" or "Mittente"
  QString name;
  QString caption;
  int* chosen = nullptr;
};

class AddressSearch : public forms::Form {
  Q_OBJECT
 public:
  QToolButton *SpeedButton1 = nullptr, *spdAggiorna = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit4 = nullptr, *Edit3 = nullptr;
  QPushButton *Filtra = nullptr, *BitBtn3 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // "cerca": the boxes as the filter.
  void FiltraClick();
  // "reset": the boxes and the filter emptied.
  void BitBtn3Click();
  // "Avanti" and a double click: the flag 1 when the list shows a row, 0
  // when it is empty; closes.
  void SpeedButton3Click();
  // "Indietro": closes, the flag as the caller set it.
  void SpeedButton2Click();
  void spdAggiornaClick();
  void DBGrid1TitleClick(int column);

  archive::Query& query() const { return *setup_.query; }

 protected:
  explicit AddressSearch(AddressSearchSetup setup);
  void FormShow() override;

 private:
  AddressSearchSetup setup_;
  std::vector<FilterBox> boxes_;
};

class TfrmCercaDestinatari : public AddressSearch {
  Q_OBJECT
 public:
  TfrmCercaDestinatari();
};

class TfrmCercaMittenti : public AddressSearch {
  Q_OBJECT
 public:
  TfrmCercaMittenti();
};

inline forms::Global<TfrmCercaDestinatari> frmCercaDestinatari;
inline forms::Global<TfrmCercaMittenti> frmCercaMittenti;

}  // namespace shipments
