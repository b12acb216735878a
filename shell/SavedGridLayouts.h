#pragma once
// The saved grid layouts applied once at start: this workstation's stored
// layout of 79 grids of the main program's forms, each under its fixed grid
// key, so that every list and record form opens with this workstation's
// columns.

#include <QString>
#include <QStringList>
#include <functional>

namespace archive {
class Query;
}

namespace forms {
class DbGrid;
}

namespace shell {

// The grid a key names: the grid's object name on the form instance.
struct GridLocation {
  QString form;  // "frmClientiDett"
  QString grid;  // "DBGrid4"
  bool operator==(const GridLocation&) const = default;
};

// The 79 keys, in the order they are applied.
const QStringList& SavedGridLayoutKeys();

// "frmClientiDett_DBGrid4" is frmClientiDett.DBGrid4, "frmNotaCreditoDBGrid1"
// frmNotaCredito.DBGrid1, "frmClienti_Griglia" and "frmTrovaCap" DBGrid1 of
// their instance; a few keys name another grid of their form.
GridLocation GridLocationOfKey(const QString& key);

// The grid of a location among the program's windows; nullptr when that form
// or grid does not exist.
forms::DbGrid* FindProgramGrid(const GridLocation& location);

using GridFinder = std::function<forms::DbGrid*(const GridLocation&)>;

// Applies the user's stored set of each key's grid from the layouts query
// (TableGriglie, open on this workstation's rows), one key after another;
// a grid that the program does not have is passed over. A grid without a
// usable row keeps its columns and gets them stored. An error of the archive
// stops at that grid and reaches the caller.
void RestoreSavedGridLayouts(archive::Query& layouts, const QString& computerName,
                             const GridFinder& find = FindProgramGrid);

}  // namespace shell
