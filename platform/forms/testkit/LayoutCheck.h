#pragma once
// The check of a window as the user sees it, run by every screenshot: the
// window fits the office's smallest screen, every visible control lies
// inside its parent, no two sibling controls overlap, every caption, label,
// tab and column title and the longest value of every combo box's list fits
// its control at the window's font, nothing hides behind a tool bar's or a
// tab strip's arrows, the amounts on show carry their decimals, and no
// container takes the focus nor a button beside a box, and the focused
// control is in sight.

#include <QStringList>

class QWidget;

namespace forms::testkit {

// One line per fault ("Label3 'Totale Entrate': 71 px for a text of 96"),
// each naming the control by its component name and its parents'; empty
// when the window shows as it should.
QStringList layoutFaults(const QWidget& window);

// One line per container of the window, shown or not, that takes Tab while
// it holds controls that take it ("frmClienti/PageControl1/TabSheet2Scroll:
// a container takes the focus"): a stop where nothing is typed; per button
// beside a box (one made beside it by the layer, or one showing only a sign
// right after the box in its row) that is a Tab stop ("CassaDettaglio/SpeedButton2 '+': a button
// beside DBLookupComboBox2 is a Tab stop"); and, on a shown window, for the
// focused control when a scrolled page it lies on shows it out of sight.
QStringList focusFaults(const QWidget& window);

}  // namespace forms::testkit
