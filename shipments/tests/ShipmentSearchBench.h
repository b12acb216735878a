#pragma once
// The shipment search of the benchmarks opened on every shipment of the
// archive (its shared statement without the "top 1" that keeps it small
// until the user searches).

#include "core/DataModule.h"
#include "testsupport/archive/TempArchive.h"

namespace shipmentsbench {

inline archive::Query& OpenWholeShipmentSearch(const testsupport::TempArchive& archive) {
  form_DB->Connessione->open(archive.connectionString());
  archive::Query& q = *form_DB->TableCercaSpedizioni;
  QString sql = Tform_DB::DefaultSql(QStringLiteral("TableCercaSpedizioni")).join(u' ');
  sql.replace(QStringLiteral("SELECT top 1 "), QStringLiteral("SELECT "));
  q.setSql(sql);
  q.open();
  return q;
}

}  // namespace shipmentsbench
