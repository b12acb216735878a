/*
 * Small helpers for the fleet forms: they read keys, reopen or search shared queries, fill one
 * field from another and handle the document folder. Those that change a form's row leave it in
 * edit state and set `modified`; posting is left to the form.
 */
#include "fleet/RecordHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "masterdata/Launcher.h"
#include "masterdata/MasterRecord.h"

namespace fleet {

int IdOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? 0 : f.asInteger();
}

void ReopenQuery(archive::Query& query, const QString& sql) {
  query.setFilter(QString());
  query.close();
  query.setSql(sql);
  query.open();
}

// The filter goes first, as locate could miss a row it hides.
void ShowRecordOf(archive::Query& rows, const QString& key, const QVariant& value, MasterRecordForm& record) {
  rows.setFilter(QString());
  if (rows.locate(key, value)) record.showForEdit();
}

void CopyChosenDescription(MasterRecordForm& form, const QString& shown, archive::Query& list,
                           const QString& targetField) {
  // Set even when the box is empty, since clearing the choice is a change too.
  form.modified = true;
  if (shown.isEmpty()) return;
  archive::Query& row = form.query();
  row.edit();
  row.fieldByName(targetField).setValue(list.fieldByName(QStringLiteral("Descrizione")).value());
}

void CalculateRate(MasterRecordForm& form, QWidget* sourceBox, const QString& sourceField, const QString& targetField,
                   const QString& missing, const std::function<double(double)>& rate) {
  archive::Query& row = form.query();
  row.edit();
  // Comes before the field is read, so that a figure just typed is the one used.
  row.updateRecord();
  const double source = row.fieldByName(sourceField).asFloat();
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(source > 0)) {
    forms::showMessage(missing, QStringLiteral("Messaggio di errore"));
    sourceBox->setFocus();
    return;
  }
  row.fieldByName(targetField).setAsFloat(rate(source));
  form.modified = true;
}

QString ChooseDataFolder() {
  const QString chosen =
      forms::folderDialog(QFileInfo(core::ArchivePath).absolutePath(), QStringLiteral("Cartella Dati"));
  if (chosen.isEmpty()) return {};
  if (!QFileInfo(chosen).isDir()) {
    if (!forms::askYesNo(QStringLiteral("La cartella ") + chosen + QStringLiteral(" non esiste: crearla?"),
                         QStringLiteral("Messaggio di avviso")))
      return {};
    // mkpath also creates missing parent folders; when it fails the result is empty, as if nothing
    // had been chosen.
    if (!QDir().mkpath(chosen)) return {};
  }
  return chosen;
}

void OpenDataFolder(const QString& folder) {
  if (folder.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca la Cartella di Lavoro"), QStringLiteral("Messaggio di errore"));
    return;
  }
  // A path that leads to a plain file is reported like a missing folder.
  if (!QFileInfo(folder).isDir()) {
    forms::showMessage(
        QStringLiteral("la Cartella: ") + folder + QStringLiteral(" non esiste più o non è raggiungibile!!!"),
        QStringLiteral("Messaggio di errore"));
    return;
  }
  shell::OpenWithAssociatedProgram(QUrl::fromLocalFile(folder));
}

}  // namespace fleet
