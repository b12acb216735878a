#pragma once
// The finder of the public-administration offices that receive electronic
// invoices (PA_Amministrazioni_FatturaElettronica with its municipality),
// opened by "Cerca P.A." of the customer record: the chosen office's names,
// address, tax code and unique office code are copied into the customer
// being edited, which becomes a public administration.

#include "platform/forms/Builder.h"

#include <QString>
#include <array>

class QLineEdit;
class QMenu;
class QToolButton;

namespace einvoice {

// The eight search boxes' texts, Edit1 to Edit8: municipality, administration,
// unique code, office, tax code, province, address, type.
using PaSearchBoxes = std::array<QString, 8>;

// The conditions of the boxes joined with " and ", "" when no box counts. A
// box counts when neither empty nor "*"; the province only at exactly two
// characters, matched as typed; the others match anywhere. Every text goes
// through SqlLikePattern.
QString PaSearchConditions(const PaSearchBoxes& boxes);

// The whole search statement for the conditions.
QString PaSearchSql(const QString& conditions);

class TfrmTrovaPA : public forms::Form {
  Q_OBJECT
 public:
  TfrmTrovaPA();

  QToolButton* SpeedButton1 = nullptr;  // Aiuto
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdAvanti = nullptr;
  std::array<QLineEdit*, 8> boxes{};  // Edit1 .. Edit8
  QPushButton* BitBtn2 = nullptr;     // cerca
  QPushButton* BitBtn3 = nullptr;     // reset
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  QLineEdit* edit(int number) const { return boxes[static_cast<size_t>(number - 1)]; }

  // "cerca", and Enter in any box.
  void BitBtn2Click();
  // "reset": boxes emptied, the office list closed with no filter.
  void BitBtn3Click();
  // "Avanti" and the double click: after Yes, the current office copied into
  // the current customer of Table7, stored, and the finder closed.
  void spdAvantiClick();
  void spdIndietroClick();
  void DBGrid1TitleClick(int column);
};

inline forms::Global<TfrmTrovaPA> frmTrovaPA;

// What "Cerca P.A." shows: the finder emptied, shown modally, and the office
// list closed when it has closed.
void ShowPaOfficeFinder();

}  // namespace einvoice
