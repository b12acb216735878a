#include "runs/ReturnsRunRules.h"

#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

using namespace Qt::StringLiterals;

namespace runs {

namespace {

bool hasRow(archive::Connection& c, int runId, int shipmentId) {
  archive::Query q(&c);
  q.setSql(u"select id from DistinteResi_Righe where Distinta_id = ? and Spedizione_id = ?"_s);
  q.addParameter(runId);
  q.addParameter(shipmentId);
  q.open();
  return !q.isEmpty();
}

void addRow(archive::Connection& c, int runId, int shipmentId) {
  archive::Command insert(c);
  insert.setCommandText(u"insert into DistinteResi_Righe (Distinta_id, Spedizione_id) values (?, ?)"_s);
  insert.addParameter(runId);
  insert.addParameter(shipmentId);
  insert.execute();
}

// The run's label as it stands in the archive.
QString labelOf(archive::Connection& c, int runId) {
  archive::Query q(&c);
  q.setSql(u"select Data, Codice from DistinteResi where Id = ?"_s);
  q.addParameter(runId);
  q.open();
  if (q.isEmpty()) return {};
  return ReturnsRunLabel(q.fieldByName(u"Data"_s).asDateTime().date(), q.fieldByName(u"Codice"_s).asString());
}

void markShipment(archive::Connection& c, int shipmentId, const QVariant& runId, const QVariant& label) {
  archive::Command mark(c);
  mark.setCommandText(u"update Spedizioni set DistintaReso_Id = ?, DescrizioneUltimaDistintaReso = ? where Id = ?"_s);
  mark.addParameter(runId);
  mark.addParameter(label);
  mark.addParameter(shipmentId);
  mark.execute();
}

}  // namespace

QString ReturnsRunLabel(const QDate& data, const QString& codice) {
  return regional::formatDate(data) + u" - Codice:"_s + codice;
}

ReturnsRunTotals ComputeReturnsRunTotals(archive::Connection& connection, int runId) {
  archive::Query q(&connection);
  q.setSql(
      u"SELECT sum(Spedizioni.Colli) as TotaleColli, sum(Spedizioni.Peso) as TotalePeso, "
      "sum(Spedizioni.ImportoContrassegno) as TotaleContrassegno FROM DistinteResi_Righe INNER JOIN Spedizioni ON "
      "DistinteResi_Righe.Spedizione_id = Spedizioni.id where DistinteResi_Righe.Distinta_id = ?"_s);
  q.addParameter(runId);
  q.open();
  if (q.isEmpty()) return {};
  const auto sum = [&q](const QString& name) {
    const QVariant v = q.fieldByName(name).value();
    return v.isNull() ? QVariant() : v;
  };
  return {sum(u"TotaleColli"_s), sum(u"TotalePeso"_s), sum(u"TotaleContrassegno"_s)};
}

QString ReturnsRunCandidatesSql(int runId, int customerId) {
  return u"SELECT Spedizioni.id AS IdeSpedizioni, Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS "
         "CodiceBordero, Borderau.id AS IdeBordero, Spedizioni.Codice AS CodiceSpedizione, Spedizioni.CodiceBarre AS "
         "CodiceBarreSpedizione, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
         "Spedizioni.DestinatarioCap, Spedizioni.DestinatarioIndirizzo, Spedizioni.TipoDestinazione, "
         "Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.DataCons_Tassativa, "
         "Spedizioni.DisposizioniConsegna, GiorniSettimana.Descrizione as GiornoChiusura, "
         "Spedizioni.DestinatarioNominativo, Spedizioni.DescrizioneAnomalie, Spedizioni.DescrizioneGiacenze, "
         "Spedizioni.DescrizioneUltimaDistinta, Spedizioni.DescrizioneUltimaDistintaReso, "
         "Spedizioni.ImportoContrassegno, Spedizioni.StatoConsegna FROM ((Spedizioni INNER JOIN Clienti ON "
         "Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id) LEFT JOIN "
         "GiorniSettimana ON Spedizioni.GiornoChiusura_id = GiorniSettimana.id where ((Spedizioni.Reso = true or "
         "Spedizioni.RiconsegnaMittente=true) or Spedizioni.OrdineRitiro=true) and (Spedizioni.Chiusa = 0 or "
         "Spedizioni.Chiusa is null) and (Spedizioni.DistintaReso_Id is null or Spedizioni.DistintaReso_Id <>"_s +
         QString::number(runId) + u") and Clienti.Id = "_s + QString::number(customerId) +
         u" order by Spedizioni.DestinatarioProvincia,Spedizioni.DestinatarioComune"_s;
}

int AddSelectionToReturnsRun(archive::Connection& connection, int runId, const QList<int>& shipmentIds) {
  archive::TransactionGuard guard(connection);
  const QString label = labelOf(connection, runId);
  int added = 0;
  for (int id : shipmentIds) {
    if (hasRow(connection, runId, id)) continue;
    addRow(connection, runId, id);
    markShipment(connection, id, runId, label);
    ++added;
  }
  guard.commit();
  return added;
}

int AddCodeToReturnsRun(archive::Connection& connection, int runId, const QString& code) {
  archive::TransactionGuard guard(connection);
  archive::Query q(&connection);
  q.setSql(
      u"select Spedizioni.Id from Spedizioni INNER JOIN DistinteResi ON Spedizioni.Cliente_id = "
      "DistinteResi.Cliente_id where DistinteResi.Id = ? and Spedizioni.Codice = ? and (Spedizioni.Chiusa = false or "
      "Spedizioni.Chiusa is null) order by Spedizioni.Id"_s);
  q.addParameter(runId);
  q.addParameter(code);
  q.open();
  if (q.isEmpty()) return 0;
  const int id = q.fieldByName(u"Id"_s).asInteger();
  if (!hasRow(connection, runId, id)) addRow(connection, runId, id);
  markShipment(connection, id, runId, labelOf(connection, runId));
  guard.commit();
  return id;
}

void RemoveReturnsRunRow(archive::Connection& connection, int rowId, int shipmentId) {
  archive::TransactionGuard guard(connection);
  archive::Command remove(connection);
  remove.setCommandText(u"delete from DistinteResi_Righe where id = ?"_s);
  remove.addParameter(rowId);
  remove.execute();
  markShipment(connection, shipmentId, QVariant(), QVariant());
  guard.commit();
}

}  // namespace runs
