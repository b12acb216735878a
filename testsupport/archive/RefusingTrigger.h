#pragma once
// A trigger that makes the archive refuse one kind of change, for the tests
// that check that a refused statement leaves nothing half-done. It is
// written straight into the SQLite file past the archive layer, which does
// not speak trigger DDL.

#include <QString>

namespace testsupport {

// "BEFORE INSERT ON FatturaScadenze WHEN NEW.Numero = 3": that change is
// refused with the message.
void AddRefusingTrigger(const QString& archivePath, const QString& name, const QString& when,
                        const QString& message = QStringLiteral("rifiutato dal test"));

}  // namespace testsupport
