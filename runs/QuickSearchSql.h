#pragma once
// The quick shipment search's SQL from its filter boxes and its mode:
// current shipments, or (historic mode) every shipment whose document date
// lies in the main window's range.

#include <QString>

namespace runs {

struct QuickSearchBoxes {
  QString customer, bordereau, shipment, consignee, sender, destination, state, packages, barcode;
  // Day/month/year texts as the date boxes show them ("  /  /    " empty).
  QString deliveredFrom, deliveredTo;
};

struct QuickSearchSql {
  QString sql;
  // Not empty when the boxes cannot be searched (the search stops there
  // with this message, and the previous result stays).
  QString error;
};

// historicFrom/historicTo: the main window's range, used in historic mode.
// A text box empty or holding "*" alone adds nothing; "Colli" must hold a
// whole number; a date box adds its bound only when it holds a whole date
// (a date that is not valid throws core::ConversionError).
QuickSearchSql BuildQuickSearchSql(const QuickSearchBoxes& boxes, bool historic, const QString& historicFrom,
                                   const QString& historicTo);

}  // namespace runs
