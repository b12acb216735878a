#pragma once
// The towns: the town list over the shared query Table8, which is the list
// behind every town box of the program (a filter set here narrows them all
// until the list closes), and the way other forms reach it:
// - add a missing town on the spot: frmGrigliaComuni->spdInserisciClick();
//   on return Table8 stands on the new town (or, after "Annulla", on a
//   neighbour) and every town box lists it;
// - open the town record on their own town: ShowTownRecord(id);
// - turn a postcode into its town: ChooseTownByPostcode().
// The town record and the street record are in shell/TownRecord.h.

#include "masterdata/MasterList.h"
#include "masterdata/TownRecord.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace archive {
class Query;
}

// Reloads streets with the street and postcode rows of the current row of
// towns, its filter emptied: "select * from IndirizziItalia where Comune_ID
// = <Id> order by Frazione, Indirizzo, NumeroCivico".
void LoadStreetRows(archive::Query& streets, archive::Query& towns);

class TfrmGrigliaComuni : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaComuni();

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;   // Descrizione
  QLineEdit* txtCap = nullptr;  // Cap
  QLineEdit* Edit4 = nullptr;   // Provincia
  QLineEdit* Edit3 = nullptr;   // Codice Istat
  QLineEdit* Edit1 = nullptr;   // Codice Belfiore
  QLineEdit* Edit5 = nullptr;   // Prefisso
  QPushButton* btnRequery = nullptr;

  // The street rows of the current town into TableIndirizziItalia.
  void btnRequeryClick();

 protected:
  // "Elimina" takes the town's street rows with it.
  void deleteCascades(archive::Query& towns) override;
  void deleteRolledBack(archive::Query& towns) override;
  MasterRecordForm& recordForm() override;
  // A new town starts with Cap "00000".
  void fillNewRow(archive::Query& query) override;
  void FormShow() override;
  // The six boxes emptied, and with them the filter of every town box.
  void FormClose() override;
};

inline forms::Global<TfrmGrigliaComuni> frmGrigliaComuni;

// Opens the town record on the town with this Id (its filter on Table8
// emptied when the town is filtered out); false, with nothing shown, when
// there is no such town.
bool ShowTownRecord(int townId);

// The towns that share a postcode, for the user to say which one is meant:
// a grid of their names and provinces, "Avanti" (or a double click) takes
// the current one, "Indietro" none.
class TfrmSceltaComune : public forms::Form {
  Q_OBJECT
 public:
  TfrmSceltaComune();

  QToolButton* spdIndietro = nullptr;
  QToolButton* spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  // Lists the towns of the postcode and shows the window modally; the Id
  // of the town chosen, 0 when the user chose none.
  int choose(const QString& postcode);

  void spdAvantiClick();
  void spdIndietroClick();

 private:
  archive::Query* towns_ = nullptr;
  forms::DataSource* source_ = nullptr;
  int chosen_ = 0;
};

inline forms::Global<TfrmSceltaComune> frmSceltaComune;

// Puts Table8 on the town of a postcode, for the forms that fill a town
// from a postcode. One town with that postcode: that town. Several: the
// caller's current town when it is one of them (compared without regard to
// case), else the one the user picks in frmSceltaComune. False, with Table8
// where it was, when no town has the postcode or the user picked none.
bool ChooseTownByPostcode(const QString& postcode, const QString& currentTown = {});
