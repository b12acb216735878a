#pragma once
// What the fleet's record forms share beyond the record base: reading a key,
// reopening a shared query on new SQL, opening the record of a looked-up
// row, a rate calculator and the document folder.

#include <QString>
#include <QVariant>
#include <functional>

class MasterRecordForm;
class QWidget;

namespace archive {
class Query;
}

namespace fleet {

// The integer value of a key field; 0 when it is null.
int IdOf(archive::Query& query, const QString& field);

// The shared query unfiltered, closed, given the SQL and opened.
void ReopenQuery(archive::Query& query, const QString& sql);

// The record form on the row of `rows` whose key has that value; nothing
// when no row has it.
void ShowRecordOf(archive::Query& rows, const QString& key, const QVariant& value, MasterRecordForm& record);

// A type chosen in a lookup box: the form modified and, when the box shows
// a type, its description (the current row of the list) copied into the
// form's target field.
void CopyChosenDescription(MasterRecordForm& form, const QString& shown, archive::Query& list,
                           const QString& targetField);

// A rate calculator of a record form: with the source field above 0 the
// target field takes rate(source) and the form is modified; otherwise the
// message and the focus on the source box, nothing changed.
void CalculateRate(MasterRecordForm& form, QWidget* sourceBox, const QString& sourceField, const QString& targetField,
                   const QString& missing, const std::function<double(double)>& rate);

// The folder picker from the archive's folder: the chosen path, a folder
// that does not exist yet created after Yes to its question; "" when none.
QString ChooseDataFolder();
// The document folder opened in the desktop's file manager, the path as one
// argument (never a command line); a missing one is reported.
void OpenDataFolder(const QString& folder);

}  // namespace fleet
