#pragma once
// The due-date reminder shown at start: unpaid instalments due by today,
// vehicle and staff deadlines to be warned of, calendar notices not
// concluded. Four string grids with their headings in row 0 and one record
// per row from row 1; the reminder's own handlers read them back by column
// position, so the column order is fixed. The last column of each grid holds
// the item's key, drawn too narrow to be seen; a double click on an item
// opens its record.

#include "platform/forms/Form.h"

#include <QDate>

class QLabel;
class QToolButton;

namespace archive {
class Connection;
}

namespace forms {
class StringGrid;
}

namespace shell {

class TfrmPromemoriaScadenze : public forms::Form {
  Q_OBJECT
 public:
  explicit TfrmPromemoriaScadenze(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  forms::StringGrid* StringGrid1 = nullptr;  // instalments
  QLabel* Label2 = nullptr;
  forms::StringGrid* StringGrid2 = nullptr;  // vehicle deadlines
  QLabel* Label3 = nullptr;
  forms::StringGrid* StringGrid4 = nullptr;  // staff deadlines
  QLabel* Label4 = nullptr;
  forms::StringGrid* StringGrid5 = nullptr;  // calendar notices
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  // The record of the item on that row (row 0 holds the titles): the
  // instalment record with its counterpart box, the vehicle or staff
  // deadline record, the calendar entry.
  void StringGrid1DblClick(int row);
  void StringGrid2DblClick(int row);
  void StringGrid4DblClick(int row);
  void StringGrid5DblClick(int row);
};

inline forms::Global<TfrmPromemoriaScadenze> frmPromemoriaScadenze;

// Runs the four reminder queries for today on the connection and fills the
// grids; true when at least one of them returned a row. Errors of the
// queries reach the caller.
bool FillDueDateReminder(archive::Connection& connection, const QDate& today, TfrmPromemoriaScadenze& form);

}  // namespace shell
