#pragma once
// The fifteen blocks of an invoice body's child rows on the body editor, as
// one member table: each block's grid with its columns, its query, its
// delete, add and edit buttons, its record form, the values of a new row and
// its delete question. The rows a block's record form owns below it (line
// codes, references, instalments) are the form's child grids
// (RecordForms.h), which the block's delete removes first.
//
// Every operation writes at once, on the body the list left current.

#include "platform/forms/DbGrid.h"

#include <QString>
#include <functional>
#include <vector>

namespace archive {
class Connection;
class Query;
}

namespace quintelo {

struct BlockDecl {
  QString label;
  int page = 0;
  QString grid;
  std::vector<forms::GridColumn> columns;
  QString query;
  QString deleteButton;
  QString addButton;
  QString editButton;
  QString form;
  QString deleteQuestion;
  // The new row's values besides PA_FE_Body_Id.
  std::function<void(archive::Query&)> fill;
  // Personalizzazioni.NomeTabella of the defaults a new row takes after
  // its values; "" none.
  QString defaultsKey;
  // The filter of the block query emptied before a row is added.
  bool clearFilter = false;
  bool titleSort = true;
};

const std::vector<BlockDecl>& BodyBlockDeclarations();
const BlockDecl& BodyBlock(const QString& query);

// The operations of a block, by its query.
void AddBlockRow(const QString& query);
void EditBlockRow(const QString& query);
// After its question (none while SilentDelete is set, for a block whose
// form owns rows), the current row with the rows it owns, in one
// transaction.
void DeleteBlockRow(const QString& query);
void SortBlock(const QString& query, const QString& field);

// "Crea automaticamente": the body's VAT summary rebuilt from its detail
// lines and pension-fund rows (VatSummary.h), replacing the rows there, in
// one transaction; a line whose rate the VAT-rate table lacks stops it with
// its message and nothing changes.
void CreateVatSummary();

// A change of a body's detail lines (`change`: a line posted or deleted)
// and its VAT summary in one transaction: a summary that is the automatic
// one of the stored lines before the change is made again from the stored
// lines after it, so that a body never keeps lines and a summary of other
// lines; a summary typed by hand (or none) is left as it is. When `change`
// or the summary's write throws, all of it is undone and the error goes on.
void ChangeLinesWithSummary(archive::Connection& connection, int body, const std::function<void()>& change);

}  // namespace quintelo
