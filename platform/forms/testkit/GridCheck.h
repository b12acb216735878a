#pragma once
// A check over the grids of a window as a user sees them: a column cut
// short of its title or of the texts of its rows in view while the grid
// still had free width beside its columns.

#include <QStringList>

class QWidget;

namespace forms::testkit {

// "grid name: column title (width < text width)" for each such column of
// the visible grids of the window; empty when every column shows whole or
// the grid has no width left.
QStringList crampedColumns(const QWidget& window);

}  // namespace forms::testkit
