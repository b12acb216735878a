#pragma once
// The picking dialogs that hand chosen rows back as a condition: the
// shipment search "Cerca Spedizioni ed Ordini di ritiro" over
// TableCercaSpedizioni and the payment search "Cerca Pagamenti" over
// TableCercaPagamenti. The caller loads the query, runs btnResetFiltriClick,
// clears the chosen flag, shows the dialog and, when the flag is 1 and
// SelectionWhereText is not empty, reads "SELECT * FROM Spedizioni " (or
// "Pagamenti ") + SelectionWhereText.

#include "masterdata/MasterList.h"

#include <QString>
#include <vector>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace shipments {

// What a selection search differs by.
struct SelectionSearchSetup {
  archive::Query* query = nullptr;
  forms::DataSource* source = nullptr;
  QString name;
  QString caption;
  QString keyColumn;  // "Spedizioni.id"
  int* chosen = nullptr;
};

class SelectionSearch : public forms::Form {
  Q_OBJECT
 public:
  QToolButton *spdHelp = nullptr, *spdAggiorna = nullptr, *spdIndietro = nullptr, *spdAvanti = nullptr;
  QPushButton *btnCerca = nullptr, *btnResetFiltri = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // "Azzera Filtri": the boxes and the filter emptied (the selection stays).
  void btnResetFiltriClick();
  // "Cerca": the boxes as the filter.
  void btnCercaClick();
  // "Avanti" and a double click: the selected rows handed back, the flag 1.
  void spdAvantiClick();
  // "Indietro": the flag 0; the selection stays.
  void spdIndietroClick();
  // "Seleziona tutti i record": every row the filter shows.
  void Selezionatuttiirecord1Click();
  void spdAggiornaClick();
  void DBGrid1TitleClick(int column);

  archive::Query& query() const { return *setup_.query; }
  const std::vector<FilterBox>& filterBoxes() const { return boxes_; }

 protected:
  explicit SelectionSearch(SelectionSearchSetup setup);
  // The tool bar, then the filter boxes in the order their clauses join
  // (name, label, column), "Cerca" and "Azzera Filtri", then the grid.
  void declare(forms::Builder& ui, std::initializer_list<std::tuple<const char*, const char*, const char*>> boxes,
               std::initializer_list<forms::GridColumn> columns, const QString& gridKey);

 private:
  SelectionSearchSetup setup_;
  std::vector<FilterBox> boxes_;
};

class TfrmCercaSpedizioni : public SelectionSearch {
  Q_OBJECT
 public:
  TfrmCercaSpedizioni();
  QLineEdit *Edit2 = nullptr, *Edit1 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
            *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
};

class TfrmCercaPagamenti : public SelectionSearch {
  Q_OBJECT
 public:
  TfrmCercaPagamenti();
  QLineEdit *Edit2 = nullptr, *Edit1 = nullptr;
};

inline forms::Global<TfrmCercaSpedizioni> frmCercaSpedizioni;
inline forms::Global<TfrmCercaPagamenti> frmCercaPagamenti;

}  // namespace shipments
