// The archive's text collation as a loadable SQLite extension, so that the
// stock sqlite3 shell can check, query and repair an archive:
//   sqlite3 archivio.mdb
//   sqlite> .load ./velmoraarchivio
//   sqlite> PRAGMA integrity_check;
// The stored schema needs nothing else: its text columns and indexes are
// declared COLLATE JETNOCASE, and no default or constraint calls a function.
#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  return archive::collation::compareUtf8(static_cast<const char*>(p1), std::size_t(n1),
                                         static_cast<const char*>(p2), std::size_t(n2));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_velmoraarchivio_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int rc =
      sqlite3_create_collation_v2(db, archive::sql::kNoCaseCollation, SQLITE_UTF8, nullptr, collateNoCase, nullptr);
  if (rc != SQLITE_OK && error) *error = sqlite3_mprintf("cannot register the collation %s", archive::sql::kNoCaseCollation);
  return rc;
}
