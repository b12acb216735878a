#pragma once
// The due-date reminder shown at start: unpaid instalments due by today,
// vehicle and staff deadlines to be warned of, calendar notices not
// concluded. Four string grids with their headings in row 0 and one record
// per row from row 1; the reminder's own handlers read them back by column
// position, so the column order is fixed.

#include "platform/forms/Form.h"

#include <QDate>

class QLabel;
class QPushButton;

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
  QPushButton* btnAiuto = nullptr;
  QPushButton* btnIndietro = nullptr;
};

inline forms::Global<TfrmPromemoriaScadenze> frmPromemoriaScadenze;

// Runs the four reminder queries for today on the connection and fills the
// grids; true when at least one of them returned a row. Errors of the
// queries reach the caller.
bool FillDueDateReminder(archive::Connection& connection, const QDate& today, TfrmPromemoriaScadenze& form);

}  // namespace shell
