/*
 * Builds a tab that lists the rows hanging from a master record and supplies what its buttons do.
 * DeclareRowTab connects the caller's four actions to the tool bar and the grid, and the helpers
 * below add, edit, confirm a delete and print on the tab's query. A report number travels to the
 * print call through core::ReportNumber.
 */
#include "fleet/RowTabs.h"

#include <QToolButton>

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"
#include "masterdata/MasterRecord.h"

namespace fleet {

DeclaredRowTab DeclareRowTab(forms::Pages& pages, QObject* owner, const RowTab& tab) {
  forms::Builder page = pages.page(tab.page, tab.caption);
  DeclaredRowTab declared;
  declared.frame = new QWidget(page.parentWidget());
  page.place(declared.frame, tab.page + QStringLiteral("Frame"));
  forms::Builder inside(declared.frame);
  auto bar = inside.toolBar(tab.page + QStringLiteral("Bar"));
  const char* captions[4] = {"Elimina", "Aggiungi", "Stampa", "Modifica"};
  for (int b = 0; b < 4; ++b) {
    // An empty name skips the button but keeps the numbering: with buttons[2] empty, "Modifica" is
    // still index 3 and still gets actions[3].
    if (tab.buttons[std::size_t(b)].isEmpty()) continue;
    QToolButton* button = bar.button(tab.buttons[std::size_t(b)], QString::fromLatin1(captions[b]));
    forms::on(button, &QToolButton::clicked, owner, tab.actions[std::size_t(b)]);
  }
  forms::DbGrid* grid = inside.grid(tab.gridName, tab.source, {});
  grid->setColumns(tab.columns);
  core::AttachGridLayoutMenu(*grid, tab.gridKey, *form_DB->TableGriglie, core::ComputerName);
  forms::on(grid, &forms::DbGrid::dblClick, owner, tab.actions[3]);
  // The source is copied into the handler because tab is only a reference for the length of this
  // call, while the grid lives on.
  forms::on(grid, &forms::DbGrid::titleClick, owner, [grid, source = tab.source](int column) {
    forms::applyTitleClickSort(*source->dataSet(), grid->column(column).fieldName);
  });
  declared.grid = grid;
  return declared;
}

void AddOwnedRow(archive::Query& rows, const QString& ownerField, MasterRecordForm& owner,
                 const std::function<void(archive::Query&)>& values, MasterRecordForm& form) {
  // A row hangs from a stored owner.
  if (!owner.storedNew()) return;
  rows.setFilter(QString());
  rows.append();
  rows.fieldByName(ownerField).setAsInteger(owner.recordKey());
  if (values) values(rows);
  form.showForInsert();
}

void EditOwnedRow(archive::Query& rows, MasterRecordForm& form) {
  if (rows.recordCount() > 0) form.showForEdit();
}

// Only asks; the caller does the deleting.
bool ConfirmRowDelete(archive::Query& rows, const QString& question) {
  if (rows.recordCount() < 1) return false;
  return forms::askYesNo(question, QStringLiteral("Messaggio di avviso"));
}

void PrintRows(archive::Query& rows, int report) {
  if (rows.isEmpty()) return;
  // The number has to be set before Button2Click(), which takes no argument.
  core::ReportNumber = report;
  form_DB->Button2Click();
}

}  // namespace fleet
