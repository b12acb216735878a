/*
 * Builds the message in one arg call that fills the three places together, so a percent sign in a
 * path or reason is never taken for a placeholder.
 */
#include "core/ArchiveNotOpened.h"

#include <QDir>

namespace core {

QString ArchiveNotOpenedMessage(const QString& archivePath, const QString& reason, const QString& programsFolder) {
  return QStringLiteral("Impossibile aprire l'archivio %1.\n%2\n\nScegliere l'archivio giusto con \"Lavora in rete\" in "
                        "Velmora, oppure scriverne il percorso sulla prima riga del file %3.")
      .arg(QDir::toNativeSeparators(archivePath), reason,
           QDir::toNativeSeparators(QDir(programsFolder).filePath(QStringLiteral("percorso.txt"))));
}

}  // namespace core
