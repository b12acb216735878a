/*
 * Adds shipments to a returns run, from a chosen list or a typed code, and takes rows out again,
 * keeping three things in step: the rows in DistinteResi_Righe, the last run and its label on the
 * shipment, and the run's stored totals. Both ways of adding test with hasRow, insert with addRow
 * and mark with markShipment; removal deletes the row and lets RecomputeLastReturnsRun choose the
 * mark anew. Totals come after the row changes and before the commit, so that they count the new
 * state.
 */
#include "runs/ReturnsRunRules.h"

#include "core/References.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

using namespace Qt::StringLiterals;

namespace runs {

namespace {

// Keeps a shipment to one row per run: both add methods ask this before addRow, inside their
// transaction, so rows they inserted a moment earlier count too.
bool hasRow(archive::Connection& c, int runId, int shipmentId) {
  archive::Query q(&c);
  q.setSql(u"select id from DistinteResi_Righe where Distinta_id = ? and Spedizione_id = ?"_s);
  q.addParameter(runId);
  q.addParameter(shipmentId);
  q.open();
  return !q.isEmpty();
}

// A row under a run or naming a shipment another workstation deleted is
// refused inside the addition's transaction (the run's as a deleted record).
void addRow(archive::Connection& c, int runId, int shipmentId) {
  core::RefuseRowNamingMissingRows(c, u"DistinteResi_Righe"_s,
                                   {{u"Distinta_id"_s, runId}, {u"Spedizione_id"_s, shipmentId}});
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
  // A run that is not in the archive gives an empty label, not an error; refusing such a run is
  // left to core::RefuseRowNamingMissingRows.
  if (q.isEmpty()) return {};
  return ReturnsRunLabel(q.fieldByName(u"Data"_s).asDateTime().date(), q.fieldByName(u"Codice"_s).asString());
}

// Id and label are written by one statement so that they cannot name different runs; two empty
// QVariants clear both.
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

QString ReturnsRunCandidatesSql(int runId, int customerId) {
  // The two ids are joined into the text because ChooseShipments takes plain SQL with no
  // parameters; being ints they need no quoting. DistintaReso_Id is tested for null as well
  // because SQL's <> is not true for a null: with run 7, a shipment with no last run would fail
  // "<> 7" alone and never be offered.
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
  // With ids 4, 4, 7 and none of them in the run, the second 4 finds the row just inserted and is
  // skipped, so the result is 2. A skipped shipment is not marked again either.
  for (int id : shipmentIds) {
    if (hasRow(connection, runId, id)) continue;
    addRow(connection, runId, id);
    markShipment(connection, id, runId, label);
    ++added;
  }
  shipments::StoreReturnsRunTotals(connection, runId);
  guard.commit();
  return added;
}

ReturnsCodeOutcome AddCodeToReturnsRun(archive::Connection& connection, int runId, const QString& code) {
  archive::TransactionGuard guard(connection);
  // Tested first, because the join below also comes back empty for a missing run, which would then
  // be reported as an unknown code.
  core::RefuseRowNamingMissingRows(connection, u"DistinteResi_Righe"_s, {{u"Distinta_id"_s, runId}});
  archive::Query q(&connection);
  q.setSql(
      u"select Spedizioni.Id, Spedizioni.Cliente_id, Spedizioni.Chiusa, Spedizioni.Reso, "
      "Spedizioni.RiconsegnaMittente, Spedizioni.OrdineRitiro, Spedizioni.DistintaReso_Id, DistinteResi.Cliente_id "
      "as ClienteDistinta from Spedizioni, DistinteResi where DistinteResi.Id = ? and Spedizioni.Codice = ? "
      "order by Spedizioni.Id"_s);
  q.addParameter(runId);
  q.addParameter(code);
  q.open();
  if (q.isEmpty()) return {0, u"Attenzione il codice non risulta in archivio!!!"_s};
  // The first shipment with the code that the run's search offers; else why
  // the first one with the code is refused.
  QString refusal;
  // Shipments may share a code, so they are tried in Id order until one can be taken. If 10 is
  // closed and 12 is acceptable, the result is 12 with an empty refusal; if neither is, the reason
  // given is 10's.
  for (q.first(); !q.eof(); q.next()) {
    QString why;
    if (q.fieldByName(u"Cliente_id"_s).asInteger() != q.fieldByName(u"ClienteDistinta"_s).asInteger())
      why = u"Attenzione la spedizione %1 è di un altro cliente"_s;
    else if (q.fieldByName(u"Chiusa"_s).asBoolean())
      why = u"Attenzione la spedizione %1 è chiusa"_s;
    else if (!q.fieldByName(u"Reso"_s).asBoolean() && !q.fieldByName(u"RiconsegnaMittente"_s).asBoolean() &&
             !q.fieldByName(u"OrdineRitiro"_s).asBoolean())
      why = u"Attenzione la spedizione %1 non è un reso, una riconsegna al mittente o un ordine di ritiro"_s;
    else if (q.fieldByName(u"DistintaReso_Id"_s).asInteger() == runId)
      why = u"Attenzione la spedizione %1 è già nella distinta"_s;
    if (why.isEmpty()) {
      const int id = q.fieldByName(u"Id"_s).asInteger();
      // The row can be there already when another run has marked the shipment since; then only the
      // mark moves back to this run.
      if (!hasRow(connection, runId, id)) addRow(connection, runId, id);
      markShipment(connection, id, runId, labelOf(connection, runId));
      shipments::StoreReturnsRunTotals(connection, runId);
      guard.commit();
      return {id, {}};
    }
    if (refusal.isEmpty()) refusal = why.arg(code);
  }
  return {0, refusal};
}

// Opens no transaction of its own; RemoveReturnsRunRow calls it inside its own. A shipment on runs
// of 3 and 10 March that loses its row in the later one gets the Id and label of the earlier.
void RecomputeLastReturnsRun(archive::Connection& connection, int shipmentId) {
  archive::Query latest(&connection);
  latest.setSql(u"select DistinteResi.Id, DistinteResi.Data, DistinteResi.Codice from DistinteResi_Righe INNER "
                "JOIN DistinteResi ON DistinteResi_Righe.Distinta_id = DistinteResi.Id where "
                "DistinteResi_Righe.Spedizione_id = ? order by DistinteResi.Data desc, DistinteResi.Id desc"_s);
  latest.addParameter(shipmentId);
  latest.open();
  if (latest.isEmpty())
    markShipment(connection, shipmentId, QVariant(), QVariant());
  else
    markShipment(connection, shipmentId, latest.fieldByName(u"Id"_s).asInteger(),
                 ReturnsRunLabel(latest.fieldByName(u"Data"_s).asDateTime().date(),
                                 latest.fieldByName(u"Codice"_s).asString()));
}

void RemoveReturnsRunRow(archive::Connection& connection, int rowId, int shipmentId) {
  archive::TransactionGuard guard(connection);
  // Read before the delete, which takes away the link from the row to its run; when it is null no
  // totals are stored.
  const QVariant run = archive::FirstValue(connection, u"select Distinta_id from DistinteResi_Righe where id = ?"_s, {rowId});
  archive::Command remove(connection);
  remove.setCommandText(u"delete from DistinteResi_Righe where id = ?"_s);
  remove.addParameter(rowId);
  remove.execute();
  RecomputeLastReturnsRun(connection, shipmentId);
  if (!run.isNull()) shipments::StoreReturnsRunTotals(connection, run.toInt());
  guard.commit();
}

}  // namespace runs
