/*
 * Adds a trigger to the archive file over a short-lived connection of its own, so that statements
 * matching the given condition abort with the given message.
 */
#include "testsupport/archive/RefusingTrigger.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace testsupport {

void AddRefusingTrigger(const QString& archivePath, const QString& name, const QString& when,
                        const QString& message) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(archivePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open the archive for the trigger");
  }
  sqlite3_busy_timeout(db, 10000);
  // Quotes in the message are doubled, "l'archivio" becoming "l''archivio"; name and condition go
  // in unchanged and must be valid SQL.
  const QString sql = QStringLiteral("CREATE TRIGGER %1 %2 BEGIN SELECT RAISE(ABORT, '%3'); END;")
                          .arg(name, when, QString(message).replace(u'\'', QStringLiteral("''")));
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
  const std::string failure = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("trigger not created: " + failure);
}

}  // namespace testsupport
