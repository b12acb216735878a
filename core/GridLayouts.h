#pragma once
// Grid layouts kept per workstation in table griglie: one row per computer
// name (NomeComputer) and grid key (NomeGriglia) with two sets of columns,
// the user's and the default set the grid had when it was first stored.
// Each set is three lists joined with "|", one entry per column in the
// grid's order: bound field names, widths in pixels, titles.
//
// Every list grid attaches the one popup menu "Salva Griglia", "Elimina
// Colonna", "Reset Griglia":
//   AttachGridLayoutMenu(*DBGrid1, "frmGrigliaBanche_Griglia", *form_DB->TableGriglie, core::ComputerName);

#include <QColor>
#include <QString>

class QMenu;

namespace archive {
class Query;
}

namespace forms {
class DbGrid;
}

namespace core {

inline constexpr char16_t kGridListSeparator = u'|';
// The colour of the "Giacenza" column when a load marks it (red 240,
// green 189, blue 15).
inline const QColor kStorageColumnColour = QColor(240, 189, 15);

// Stores the grid's current columns as the user's set, and as the default
// set too when storeDefaults is true or none is stored yet. A grid without
// columns stores nothing. Errors of the archive reach the caller, and the
// layouts query is left without a pending row.
void SaveGridLayout(const QString& gridKey, forms::DbGrid& grid, archive::Query& layouts, bool storeDefaults,
                    const QString& computerName);

// Rebuilds the grid's columns from the stored user set (the default set
// with useDefaults). When nothing usable is stored (no row, a column count
// that differs from the stored default set's, a null user list, a width that
// is not a number) the grid keeps its columns and they are stored as both
// sets (when the archive takes the write: refused, the grid opens on its
// own columns all the same). With markStorageColumn the "Giacenza" column is painted in
// kStorageColumnColour.
void LoadGridLayout(const QString& gridKey, forms::DbGrid& grid, archive::Query& layouts, bool useDefaults,
                    bool markStorageColumn, const QString& computerName);

// Hide or show again the first column bound to the field; nothing when no
// column is bound to it.
void HideGridColumn(const QString& field, forms::DbGrid& grid);
void ShowGridColumn(const QString& field, forms::DbGrid& grid);

struct GridLayoutMenuOptions {
  QString menuName = QStringLiteral("PopupMenu1");
  // "Reset Griglia" marks the "Giacenza" column (the cash book).
  bool markStorageColumn = false;
};

// The grid layout popup menu of a grid, set as its popup menu and returned:
// items "SalvaGriglia1" ("Salva Griglia": stores the user's set),
// "EliminaColonna1" ("Elimina Colonna": removes the selected column, stored
// only by a later "Salva Griglia") and "ResetGriglia1" ("Reset Griglia": the
// columns the grid had when the menu was attached, its designed layout,
// applied and stored as both sets). Each item runs under the error guard.
// Attached to a grid with its designed columns while the layouts query is
// open, it applies this workstation's saved set at once (LoadGridLayout),
// so a window made after the start-up opens with the saved layout.
QMenu* AttachGridLayoutMenu(forms::DbGrid& grid, const QString& gridKey, archive::Query& layouts,
                            const QString& computerName, const GridLayoutMenuOptions& options = {});

}  // namespace core
