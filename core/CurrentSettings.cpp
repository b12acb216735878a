/*
 * Each call runs its own select; field enters the SQL text as written, and the one-argument form
 * needs form_DB to exist.
 */
#include "core/CurrentSettings.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

namespace core {

QVariant CurrentOption(archive::Connection& connection, const QString& field) {
  return archive::FirstValue(connection, QStringLiteral("select top 1 ") + field + QStringLiteral(" from opzioni"));
}

QVariant CurrentOption(const QString& field) { return CurrentOption(*form_DB->Connessione, field); }

}  // namespace core
