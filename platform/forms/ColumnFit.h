#pragma once
// Grid columns at least as wide as their title, always (the grid scrolls
// when the titles pass its width), and as the text of the rows in view as
// far as the grid has room: a column set too narrow by its window widens to
// its rows into the free width beside the last column, never past it, and
// never narrows. A column narrower than one letter (a key kept out of
// sight) stays as it is.

class QTableView;

namespace forms {

// Widens the columns of the view once: each to its title, then, as the free
// width allows, each column that wants more for its rows gets its whole want
// when all wants fit, else its share of the free width.
void fitColumnsToRoom(QTableView& view);

// Fits the view's columns again whenever it shows, resizes or its rows
// change (coalesced into one pass after the change).
void keepColumnsFitted(QTableView& view);

}  // namespace forms
