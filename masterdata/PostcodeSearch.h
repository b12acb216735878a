#pragma once
// The postcode search over the street and postcode rows of one town (the
// shared query TableIndirizziItalia, loaded by the caller), narrowed by
// hamlet and street as the user types; and the address picker window.
//
// The customer, supplier and shipment records reach the search through
// SearchPostcode(), which loads the rows of their town, skips the window
// when the town has exactly one row, and gives back the postcode chosen.
// The window reports through core::PostcodeSearchCancelled: true after
// "Indietro", false after a choice.

#include "platform/forms/Builder.h"

#include <QString>
#include <optional>

class QGroupBox;
class QLineEdit;
class QMenu;
class QToolButton;

class TfrmTrovaCap : public forms::Form {
  Q_OBJECT
 public:
  TfrmTrovaCap();

  QToolButton* spdIndietro = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // Frazione
  QLineEdit* Edit2 = nullptr;  // Indirizzo

  // The filter of TableIndirizziItalia from the two boxes (prefix matches,
  // as every list's boxes); run by every change of either box.
  void Edit1Change();
  // The choice: the current row of TableIndirizziItalia, flag false, the
  // window closed. On an empty grid there is nothing to choose and the
  // window stays open.
  void DBGrid1DblClick();
  // Flag true, the window closed.
  void spdIndietroClick();
  void DBGrid1TitleClick(int column);
};

// A picker of firm names and addresses, its grid bound to no data; "Avanti"
// or a double click closes it.
class TfrmSceltaIndirizzo : public forms::Form {
  Q_OBJECT
 public:
  TfrmSceltaIndirizzo();

  QToolButton* spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void spdAvantiClick();
  void DBGrid1DblClick();
};

inline forms::Global<TfrmTrovaCap> frmTrovaCap;
inline forms::Global<TfrmSceltaIndirizzo> frmSceltaIndirizzo;

// The rows a postcode is looked up in: the national street list, or the
// firm addresses (Indirizzi) that the supplier record searches.
enum class PostcodeRows { IndirizziItalia, Indirizzi };

// The postcode of a town as the user picks it: the rows of the town read;
// exactly one row gives its postcode at once; otherwise (none or several)
// TableIndirizziItalia is reloaded with the town's rows ("SELECT id_cap,
// Frazione, NumeroCivico, <rows>.Cap, Comune_ID, Indirizzo, Comuni.Comune
// ... order by Frazione, Indirizzo"), the search's boxes are emptied and
// the search is shown. The postcode of the row chosen (as text, "" when the
// row has none), or nothing when the user left with "Indietro".
std::optional<QString> SearchPostcode(const QString& town, PostcodeRows rows = PostcodeRows::IndirizziItalia);
