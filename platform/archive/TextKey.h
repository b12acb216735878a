#pragma once
// Texts matched in memory as the archive matches them: a code or a name read
// from the archive (or compared with one) is looked up in a QHash, QSet or
// QMap by its key, so that two texts the archive takes as equal ("C1-4-1"
// and "c1-4-1", "Forlì" and "FORLI") find each other and no others.

#include <QString>
#include <QStringView>

namespace archive {

// The text folded as the archive compares it (case and accents ignored).
QString TextKey(QStringView text);

}  // namespace archive
