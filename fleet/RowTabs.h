#pragma once
// The tabs of a record that list the rows hanging from it (a vehicle's
// deadlines, a person's costs...): a frame with the tool bar "Elimina",
// "Aggiungi", "Stampa" (when the tab prints), "Modifica" and a read-only
// grid with its layout menu and title sort; and what their buttons share.

#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "platform/forms/Builder.h"

class MasterRecordForm;

namespace archive {
class Query;
}

namespace fleet {

struct RowTab {
  QString page;
  QString caption;
  // Elimina, Aggiungi, Stampa ("" for none), Modifica.
  std::array<QString, 4> buttons;
  std::array<std::function<void()>, 4> actions;
  QString gridName;
  QString gridKey;
  forms::DataSource* source = nullptr;
  QList<forms::GridColumn> columns;
};

struct DeclaredRowTab {
  QWidget* frame = nullptr;
  forms::DbGrid* grid = nullptr;
};

// The tab's page with its frame, tool bar and grid (a double click is
// "Modifica").
DeclaredRowTab DeclareRowTab(forms::Pages& pages, QObject* owner, const RowTab& tab);

// A tab's "Aggiungi": a new row of the owner's record (ownerField = its key,
// the owner stored first when new) with its values, shown on its form as
// new: the row form's save stores it, leaving it writes nothing.
void AddOwnedRow(archive::Query& rows, const QString& ownerField, MasterRecordForm& owner,
                 const std::function<void(archive::Query&)>& values, MasterRecordForm& form);
// A tab's "Modifica": the form on the current row, when there is one.
void EditOwnedRow(archive::Query& rows, MasterRecordForm& form);
// A tab's "Elimina": true after Yes to the question on a query with rows.
bool ConfirmRowDelete(archive::Query& rows, const QString& question);
// A tab's "Stampa": the report of its rows, when there are rows.
void PrintRows(archive::Query& rows, int report);

}  // namespace fleet
