#pragma once
// What a program says when the archive that "percorso.txt" names does not
// open.

#include "core/Deployment.h"

#include <QString>

namespace core {

// Which archive, why (the archive layer's message), and what to do: choose
// it with "Lavora in rete" in Velmora, or write its path on the first line
// of "percorso.txt" in the programs' folder.
QString ArchiveNotOpenedMessage(const QString& archivePath, const QString& reason,
                                const QString& programsFolder = ProgramsFolder());

}  // namespace core
