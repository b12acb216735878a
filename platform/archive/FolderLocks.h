#pragma once
// Whether a folder can hold an archive that several workstations share.

#include <QString>

namespace archive {

// Whether the folder keeps the byte-range locks that several workstations
// sharing an archive rely on: a lock this process holds on a file made there
// is refused to a second process. False also when no file can be made in the
// folder or no lock taken at all (a folder kept in step by a sync service, a
// share with locking off).
bool folderKeepsLocks(const QString& folder);

// Whether this process can make (and remove) a file in the folder.
bool folderWritable(const QString& folder);

}  // namespace archive
