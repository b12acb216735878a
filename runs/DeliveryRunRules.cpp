/*
 * Keeps delivery runs consistent in the archive: it adds shipments to a run and removes them,
 * closes the run's shipments, numbers its stops by distance and refuses changes that would alter a
 * settled period. Membership is a row in DistinteUscita_Righe, while each shipment also carries
 * its last run's id and label, so the two have to be changed together. The functions that change a
 * run's rows or close its shipments do so under a transaction guard and commit as their last step.
 * SetLastRun and RecomputeLastRun open no guard themselves and run within the caller's. The
 * settlement check only reads and throws, so it belongs before the write it judges.
 */
#include "runs/DeliveryRunRules.h"

#include "core/FilterConditions.h"
#include "core/References.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "shipments/ShipmentSatellites.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace runs {

namespace {

// A private query with its parameters, open.
struct Rows {
  // Parameters are bound by position, so the list must follow the order of the question marks in
  // the SQL. The result can be read for as long as the Rows object lives.
  archive::Query q;
  Rows(archive::Connection& c, const QString& sql, const QVariantList& params = {}) : q(&c) {
    q.setSql(sql);
    for (const QVariant& p : params) q.addParameter(p);
    q.open();
  }
};

// Looks for the row itself, whatever the shipment's last run says. It also sees rows inserted
// earlier in the same transaction.
bool onRun(archive::Connection& c, int runId, int shipmentId) {
  Rows r(c, u"select Id from DistinteUscita_Righe where Distinta_id = ? and Spedizione_id = ?"_s, {runId, shipmentId});
  return !r.q.isEmpty();
}

// A row under a run or naming a shipment another workstation deleted is
// refused inside the addition's transaction (the run's as a deleted record).
void insertRow(archive::Connection& c, int runId, int shipmentId, const QVariant& number) {
  core::RefuseRowNamingMissingRows(c, u"DistinteUscita_Righe"_s,
                                   {{u"Distinta_id"_s, runId}, {u"Spedizione_id"_s, shipmentId}});
  // The number may be null, which leaves the stop without a position.
  archive::Execute(c, u"insert into DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) values (?, ?, ?)"_s,
      {runId, shipmentId, number});
}

// Id and label are written in one statement so that they cannot disagree. Null for both means that
// the shipment has no last run.
void setLastRunFields(archive::Connection& c, int shipmentId, const QVariant& runId, const QVariant& label) {
  archive::Execute(c, u"update Spedizioni set UltimaDistinta_id = ?, DescrizioneUltimaDistinta = ? where Id = ?"_s,
      {runId, label, shipmentId});
}

// Copies the ids out before the caller starts writing, so that later updates cannot disturb the
// walk through the query. An empty result gives an empty list.
QList<int> ids(archive::Query& q, const QString& field) {
  QList<int> out;
  for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asInteger();
  return out;
}

// Points become commas before parsing, so "45.46" and "45,46" both reach the parser as "45,46".
// Text that is not a number gives no value.
std::optional<double> coordinate(const QString& text) {
  return regional::parseNumberStrict(core::ReplaceAll(text.trimmed(), u"."_s, u","_s));
}

double radians(double degrees) { return degrees * 3.141592653589793 * (1.0 / 180.0); }

}  // namespace

// This text is stored on the shipment, so a later change to the run's date or code does not reach
// it until the label is written again.
QString LastRunLabel(const QDateTime& data, const QString& codice) {
  return regional::formatDateTime(data) + u" - Codice:"_s + codice;
}

// Makes the given run the shipment's last one without comparing dates, unlike RecomputeLastRun. If
// the run is not found, the id is still written, with an empty label.
void SetLastRun(archive::Connection& connection, int shipmentId, int runId) {
  Rows r(connection, u"select Data, Codice from DistinteUscita where Id = ?"_s, {runId});
  const QString label = r.q.isEmpty() ? QString()
                                      : LastRunLabel(r.q.fieldByName(u"Data"_s).asDateTime(),
                                                     r.q.fieldByName(u"Codice"_s).asString());
  setLastRunFields(connection, shipmentId, runId, label);
}

// Derives the last run from the rows that exist now, so a row being removed must be deleted first.
// The latest date wins and the higher id breaks a tie: of runs 12 and 15 on the same date, 15 is
// taken. With no rows left both fields become null.
void RecomputeLastRun(archive::Connection& connection, int shipmentId) {
  Rows r(connection,
         u"SELECT DistinteUscita.Id, DistinteUscita.Data, DistinteUscita.Codice FROM DistinteUscita_Righe "
         "INNER JOIN DistinteUscita ON DistinteUscita_Righe.Distinta_id = DistinteUscita.Id "
         "WHERE DistinteUscita_Righe.Spedizione_id = ? ORDER BY DistinteUscita.Data DESC, DistinteUscita.Id DESC"_s,
         {shipmentId});
  if (r.q.isEmpty()) {
    setLastRunFields(connection, shipmentId, QVariant(), QVariant());
    return;
  }
  setLastRunFields(connection, shipmentId, r.q.fieldByName(u"Id"_s).asInteger(),
                   LastRunLabel(r.q.fieldByName(u"Data"_s).asDateTime(), r.q.fieldByName(u"Codice"_s).asString()));
}

// Numbers follow the position in the selection, counting the skipped shipments too: for 7, 8, 9
// with 8 already on the run, 7 gets number 1, 9 gets number 3 and the result is 2. Counting starts
// at 1 whatever rows the run already has. A skipped shipment keeps its last run as it is.
int AddSelectionToRun(archive::Connection& connection, int runId, const QList<int>& shipmentIds) {
  archive::TransactionGuard guard(connection);
  int counter = 0, inserted = 0;
  for (int id : shipmentIds) {
    ++counter;
    if (onRun(connection, runId, id)) continue;
    insertRow(connection, runId, id, counter);
    SetLastRun(connection, id, runId);
    ++inserted;
  }
  shipments::StoreRunTotals(connection, runId);
  guard.commit();
  return inserted;
}

// Takes a single shipment, the one with the lowest id if several open ones share the code, and
// returns its id rather than a count. The new row has no number. If the shipment already has a row
// here but another last run, no second row is added and only its last run changes.
int AddCodeToRun(archive::Connection& connection, int runId, const QString& code) {
  archive::TransactionGuard guard(connection);
  // Checked up front because insertRow may not be reached. Otherwise a run deleted elsewhere could
  // be reported as an unknown code.
  core::RefuseRowNamingMissingRows(connection, u"DistinteUscita_Righe"_s, {{u"Distinta_id"_s, runId}});
  Rows r(connection,
         u"select Id from Spedizioni where Codice = ? and (Chiusa = false or Chiusa is null) and "
         "(UltimaDistinta_id is null or UltimaDistinta_id <> ?) order by Id"_s,
         {code, runId});
  // Nothing has been written yet, so leaving without a commit loses nothing.
  if (r.q.isEmpty()) return 0;
  const int id = r.q.fieldByName(u"Id"_s).asInteger();
  if (!onRun(connection, runId, id)) insertRow(connection, runId, id, QVariant());
  SetLastRun(connection, id, runId);
  shipments::StoreRunTotals(connection, runId);
  guard.commit();
  return id;
}

// Each ZoneCap row of the zone is a separate search among the open shipments in state 3, the state
// CloseRunShipments writes as 'Da Consegnare'. The result counts the rows inserted, not the
// shipments matched.
int AddZoneToRun(archive::Connection& connection, int runId, int zoneId) {
  if (zoneId < 1) return 0;
  archive::TransactionGuard guard(connection);
  core::RefuseRowNamingMissingRows(connection, u"DistinteUscita_Righe"_s, {{u"Distinta_id"_s, runId}});
  Rows postcodes(connection, u"SELECT Cap, Comune from ZoneCap WHERE Zona_Id = ? order by Id"_s, {zoneId});
  int counter = 0;
  for (postcodes.q.first(); !postcodes.q.eof(); postcodes.q.next()) {
    QString sql = u"select Id from Spedizioni where StatoConsegna_id = 3 and (Chiusa = false or Chiusa is null)"_s;
    QVariantList params;
    const QString cap = postcodes.q.fieldByName(u"Cap"_s).asString();
    const QString town = postcodes.q.fieldByName(u"Comune"_s).asString();
    // An empty field adds no condition, so a zone row with a postcode and no town takes all the
    // towns under that postcode. The parameters are appended along with their conditions to keep
    // the positions aligned.
    if (!cap.isEmpty()) {
      sql += u" and DestinatarioCap = ?"_s;
      params << cap;
    }
    if (!town.isEmpty()) {
      sql += u" and DestinatarioComune = ?"_s;
      params << town;
    }
    Rows shipments(connection, sql + u" order by Id"_s, params);
    for (int id : ids(shipments.q, u"Id"_s)) {
      // A shipment matched by two zone rows is inserted once, because onRun finds the first
      // insertion. The counter moves only on an insertion, so the numbers have no gaps, unlike
      // those of AddSelectionToRun.
      if (!onRun(connection, runId, id)) insertRow(connection, runId, id, ++counter);
      // Also done for a shipment already on the run, which makes this run its last one.
      SetLastRun(connection, id, runId);
    }
  }
  shipments::StoreRunTotals(connection, runId);
  guard.commit();
  return counter;
}

// The shipment id is read before the delete, since the row is the only link to it. If the row is
// already gone, nothing is changed and no error is raised.
void RemoveRunRow(archive::Connection& connection, int rowId) {
  archive::TransactionGuard guard(connection);
  Rows r(connection, u"select Distinta_id, Spedizione_id from DistinteUscita_Righe where Id = ?"_s, {rowId});
  if (!r.q.isEmpty()) {
    const int shipment = r.q.fieldByName(u"Spedizione_id"_s).asInteger();
    archive::Execute(connection, u"delete from DistinteUscita_Righe where Id = ?"_s, {rowId});
    // Must follow the delete, or the removed row could still make this run the shipment's last
    // one.
    RecomputeLastRun(connection, shipment);
    shipments::StoreRunTotals(connection, r.q.fieldByName(u"Distinta_id"_s).asInteger());
  }
  guard.commit();
}

// Covers the shipments with a row on the run and also those that merely name it as their last run,
// so that none is left pointing at a run without its rows.
void DeleteRunRows(archive::Connection& connection, int runId) {
  archive::TransactionGuard guard(connection);
  Rows r(connection,
         u"select Id from Spedizioni where UltimaDistinta_id = ? or Id in (select Spedizione_id from "
         "DistinteUscita_Righe where Distinta_id = ?)"_s,
         {runId, runId});
  // Collected before the delete, because the subselect would find no rows afterwards.
  const QList<int> shipments = ids(r.q, u"Id"_s);
  archive::Execute(connection, u"delete from DistinteUscita_Righe where Distinta_id = ?"_s, {runId});
  for (int id : shipments) {
    Rows last(connection, u"select UltimaDistinta_id from Spedizioni where Id = ?"_s, {id});
    // A shipment whose last run is a different one keeps it. The value is read again for each
    // shipment, after the rows are gone.
    if (last.q.fieldByName(u"UltimaDistinta_id"_s).asInteger() == runId) RecomputeLastRun(connection, id);
  }
  guard.commit();
}

// Works in two stages: first the run's shipments are marked delivered as of the run's
// DataInizioConsegne, then they are visited one by one to reopen those that go out again on a
// later run, or to end their hold. A run that is not found changes nothing. The pricer may be
// empty, and then holds are closed without pricing.
void CloseRunShipments(archive::Connection& connection, int runId, const HoldPricer& priceHold) {
  archive::TransactionGuard guard(connection);
  Rows head(connection, u"select DataInizioConsegne from DistinteUscita where Id = ?"_s, {runId});
  if (head.q.isEmpty()) return;
  const QVariant start = head.q.fieldByName(u"DataInizioConsegne"_s).value();
  // A shipment that a run starting later has already delivered keeps that
  // run's state and date: this run's closing leaves it alone. Asked of each
  // of the run's shipments through its own rows, so that the closing costs
  // what its stops do.
  const QString closedLater =
      u"(Spedizioni.Chiusa = true and Spedizioni.DataConsegna > ? and exists (select "
      "DistinteUscita_Righe.Id from DistinteUscita_Righe INNER JOIN DistinteUscita ON "
      "DistinteUscita_Righe.Distinta_id = DistinteUscita.Id where DistinteUscita_Righe.Spedizione_id = "
      "Spedizioni.Id and DistinteUscita.DataInizioConsegne > ?))"_s;
  // The run id fills the first question mark and the start date the two inside closedLater. The
  // list lets the loop below skip the shipments that the marking excludes.
  Rows leftAloneRows(connection,
                     u"select Spedizioni.Id from Spedizioni where Spedizioni.Id in (select Spedizione_id from "
                     "DistinteUscita_Righe where Distinta_id = ?) and "_s + closedLater,
                     {runId, start, start});
  const QList<int> leftAlone = ids(leftAloneRows.q, u"Id"_s);
  // Uses the same condition negated, so the parameters keep the same order. The last argument is
  // the delivery date.
  shipments::MarkShipmentsDelivered(
      connection, u"Id in (select Spedizione_id from DistinteUscita_Righe where Distinta_id = ?) and not "_s + closedLater,
      {runId, start, start}, start);
  Rows rows(connection,
            u"select Spedizioni.Id from DistinteUscita_Righe INNER JOIN Spedizioni ON "
            "DistinteUscita_Righe.Spedizione_id = Spedizioni.Id where DistinteUscita_Righe.Distinta_id = ? "
            "order by DistinteUscita_Righe.NumeroRiga, DistinteUscita_Righe.Id"_s,
            {runId});
  for (rows.q.first(); !rows.q.eof(); rows.q.next()) {
    const int shipment = rows.q.fieldByName(u"Id"_s).asInteger();
    if (leftAlone.contains(shipment)) continue;
    Rows later(connection,
               u"SELECT DistinteUscita_Righe.Spedizione_id FROM DistinteUscita_Righe INNER JOIN DistinteUscita ON "
               "DistinteUscita_Righe.Distinta_id = DistinteUscita.Id where (DistinteUscita.Chiusa = false or "
               "DistinteUscita.Chiusa is null) and DistinteUscita_Righe.Spedizione_id = ? and "
               "DistinteUscita.DataInizioConsegne > ?"_s,
               {shipment, start});
    // The shipment is also on a run that is still open and starts later, so its delivery is undone
    // and its hold left alone. Example: closing the run of the 3rd reopens a shipment that is also
    // on the open run of the 5th.
    if (!later.q.isEmpty()) {
      archive::Execute(connection,
          u"update Spedizioni set Chiusa = false, StatoConsegna = 'Da Consegnare', StatoConsegna_id = 3 where Id = ?"_s,
          {shipment});
      continue;
    }
    // A returned shipment too: its hold ends with the run that takes it back.
    Rows hold(connection,
              u"select Id from Giacenze where Spedizione_id = ? and (Chiusa = false or Chiusa is null) "
              "order by Codice desc, Id desc"_s,
              {shipment});
    if (hold.q.isEmpty()) continue;
    // Only the first open hold is closed: the one with the highest Codice, then the highest Id.
    const int holdId = hold.q.fieldByName(u"Id"_s).asInteger();
    archive::Execute(connection, u"update Giacenze set Chiusa = true, DataFine = ? where Id = ?"_s, {start, holdId});
    // Called after the hold's end date has been stored, so the pricer can read it from the
    // archive.
    if (priceHold) priceHold(holdId);
  }
  guard.commit();
}

// Great-circle distance in metres on a sphere of radius 6371000. Mind the argument order: both
// latitudes come first, then both longitudes. Text that does not parse becomes NaN and so does the
// result. Example: from latitude 45 to 46 on one meridian the angle is 0.0174533 radians, which
// gives about 111195 metres.
double HaversineDistance(const QString& latitude1, const QString& latitude2, const QString& longitude1,
                         const QString& longitude2) {
  const double lat1 = coordinate(latitude1).value_or(NAN), lat2 = coordinate(latitude2).value_or(NAN);
  const double lon1 = coordinate(longitude1).value_or(NAN), lon2 = coordinate(longitude2).value_or(NAN);
  const double phi1 = radians(lat1), phi2 = radians(lat2);
  const double dPhi = radians(lat2 - lat1), dLambda = radians(lon2 - lon1);
  // The haversine term, from 0 for the same point to 1 for opposite points. The next line turns it
  // into the angle between the two points.
  const double a = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
  const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
  return 6371000.0 * c;
}

// Numbers the stops by their straight distance from the start town, not as a route from stop to
// stop. The work is done in TempGeorganizza: copy the stops, find their towns, set aside those
// that cannot be placed, sort the others and copy the numbers back. It returns false, with nothing
// written, when the start town is missing or lacks a coordinate.
bool OrderRunByDistance(archive::Connection& connection, int runId, int startTownId, const QString& computerName) {
  Rows start(connection, u"select Latitudine, Longitudine from Comuni where Id = ?"_s, {startTownId});
  if (start.q.isEmpty() || start.q.fieldByName(u"Latitudine"_s).isNull() ||
      start.q.fieldByName(u"Longitudine"_s).isNull())
    return false;
  const QString startLat = start.q.fieldByName(u"Latitudine"_s).asString();
  const QString startLon = start.q.fieldByName(u"Longitudine"_s).asString();

  archive::TransactionGuard guard(connection);
  // The work table is shared and its rows are told apart by computer name, so each step filters on
  // it. Rows from this computer's previous ordering are removed first, as they would otherwise be
  // numbered again.
  archive::Execute(connection, u"delete from TempGeorganizza where NomeComputer = ?"_s, {computerName});
  archive::Execute(connection,
      u"insert into TempGeorganizza (NomeComputer, Spedizione_Id, Comune, Cap, Provincia, Comune_Id, Passato, "
      "Processato) select ?, Spedizioni.Id, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioCap, "
      "Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioComune_id, false, false from DistinteUscita_Righe "
      "INNER JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = Spedizioni.Id where "
      "DistinteUscita_Righe.Distinta_id = ? order by DistinteUscita_Righe.Id"_s,
      {computerName, runId});
  // Four look-up passes; a pass that matches several towns takes the lowest Comuni.Id.
  const QString passes[] = {
      u"select min(Comuni.Id) from Comuni where Comuni.Id = TempGeorganizza.Comune_Id"_s,
      u"select min(Comuni.Id) from Comuni where Comuni.Provincia = TempGeorganizza.Provincia and "
      "Comuni.Comune = TempGeorganizza.Comune"_s,
      u"select min(Comuni.Id) from Comuni where Comuni.Cap = TempGeorganizza.Cap"_s,
      u"select min(Comuni.Id) from IndirizziItalia INNER JOIN Comuni ON IndirizziItalia.Comune_Id = Comuni.Id "
      "where IndirizziItalia.Cap = TempGeorganizza.Cap"_s,
  };
  // Passato marks a stop as matched, so a later, looser pass does not replace an earlier match. A
  // matched town without coordinates also counts as matched and is set aside below instead of
  // being tried by the next pass.
  for (const QString& match : passes) {
    const QString town = u"("_s + match + u")"_s;
    archive::Execute(connection,
        u"update TempGeorganizza set Passato = true, Latitudine = (select Latitudine from Comuni where Id = "_s + town +
            u"), Longitudine = (select Longitudine from Comuni where Id = "_s + town +
            u") where NomeComputer = ? and (Passato = false or Passato is null) and "_s + town + u" is not null"_s,
        {computerName});
  }
  // Processato keeps these stops out of the sorting. This step comes before the coordinate checks
  // because an unmatched stop has no latitude either and would get the wrong message.
  archive::Execute(connection,
      u"update TempGeorganizza set NumeroRiga = ?, Processato = true, Errore = 'Comune o cap non trovato' where "
      "NomeComputer = ? and (Passato = false or Passato is null)"_s,
      {kStopNotFound, computerName});
  // Latitude is checked first, so a town without either coordinate is reported for its latitude
  // alone.
  archive::Execute(connection,
      u"update TempGeorganizza set NumeroRiga = ?, Processato = true, Errore = 'Latitudine non presente nel Comune' "
      "where NomeComputer = ? and Processato = false and Latitudine is null"_s,
      {kStopWithoutLatitude, computerName});
  archive::Execute(connection,
      u"update TempGeorganizza set NumeroRiga = ?, Processato = true, Errore = 'Longitudine non presente nel Comune' "
      "where NomeComputer = ? and Processato = false and Longitudine is null"_s,
      {kStopWithoutLongitude, computerName});

  Rows stops(connection,
             u"select Id, Latitudine, Longitudine from TempGeorganizza where NomeComputer = ? and Processato = false"_s,
             {computerName});
  // Stores each distance in metres, so that the sorting can be left to the next query.
  for (stops.q.first(); !stops.q.eof(); stops.q.next())
    archive::Execute(connection, u"update TempGeorganizza set RifValIniziale = ? where Id = ?"_s,
        {HaversineDistance(startLat, stops.q.fieldByName(u"Latitudine"_s).asString(), startLon,
                           stops.q.fieldByName(u"Longitudine"_s).asString()),
         stops.q.fieldByName(u"Id"_s).asInteger()});

  // Stops in the same town have the same distance, so town, postcode and id settle the order.
  // Distances of 0, 12000 and 12000 become numbers 1, 2 and 3.
  Rows ordered(connection,
               u"select Id from TempGeorganizza where NomeComputer = ? and Processato = false "
               "order by RifValIniziale, Comune, Cap, Id"_s,
               {computerName});
  int counter = 0;
  // The ids are copied first because each update changes Processato, the field the query selects
  // on.
  for (int id : ids(ordered.q, u"Id"_s))
    archive::Execute(connection, u"update TempGeorganizza set Processato = true, NumeroRiga = ? where Id = ?"_s, {++counter, id});

  // Copies back the sorted numbers and also the fixed ones given to the stops set aside. max
  // reduces several work rows for one shipment to a single value, and the last condition keeps a
  // run row without a work row from having its number set to null.
  archive::Execute(connection,
      u"update DistinteUscita_Righe set NumeroRiga = (select max(TempGeorganizza.NumeroRiga) from TempGeorganizza "
      "where TempGeorganizza.NomeComputer = ? and TempGeorganizza.Spedizione_Id = DistinteUscita_Righe.Spedizione_id) "
      "where Distinta_id = ? and Spedizione_id in (select Spedizione_Id from TempGeorganizza where NomeComputer = ?)"_s,
      {computerName, runId, computerName});
  guard.commit();
  return true;
}

namespace {

// A run as an owner-driver's settlement counts it; a run without
// owner-driver or date counts in no period.
struct RunShare {
  int ownerDriver = 0;
  QDate day;
  double cost = 0;
  bool counts() const { return ownerDriver > 0 && day.isValid(); }
};

// The run with the fields written stored over it.
RunShare storedOver(RunShare run, const RunSettlementChange& change) {
  // A field has three cases: absent keeps the stored value, present but null clears it, and
  // present with a value replaces it.
  if (change.ownerDriverId) run.ownerDriver = change.ownerDriverId->isNull() ? 0 : change.ownerDriverId->toInt();
  // Only the day is kept, because periods are compared by whole days.
  if (change.date) run.day = change.date->isNull() ? QDate() : change.date->toDateTime().date();
  if (change.cost) run.cost = change.cost->isNull() ? 0.0 : change.cost->toDouble();
  return run;
}

// The run as the archive holds it; none when it holds no such run.
std::optional<RunShare> storedShare(archive::Connection& c, int runId) {
  // An id of 0 or less stands for a run not stored yet, so there is nothing to read.
  if (runId <= 0) return std::nullopt;
  Rows run(c, u"select Padroncino_ID, Data, CostoPadroncino from DistinteUscita where Id = ?"_s, {runId});
  if (run.q.isEmpty()) return std::nullopt;
  RunShare share;
  share.ownerDriver = run.q.field(0).isNull() ? 0 : run.q.field(0).asInteger();
  share.day = run.q.field(1).isNull() ? QDate() : run.q.field(1).asDateTime().date();
  share.cost = run.q.field(2).isNull() ? 0.0 : run.q.field(2).asFloat();
  return share;
}

// Whether the run counts in the owner-driver's period.
bool inPeriod(const std::optional<RunShare>& run, int ownerDriver, const QDate& from, const QDate& to) {
  // Both ends of the period count as inside it.
  return run && run->counts() && run->ownerDriver == ownerDriver && run->day >= from && run->day <= to;
}

// Why the write changes the period's sum, as the refusal ends.
QString refusalReason(const std::optional<RunShare>& before, const std::optional<RunShare>& after, bool inBefore,
                      bool inAfter) {
  // The order of the tests matters: no run before means a new one and no run after means a
  // deletion. After that, inside both times leaves only the cost as the difference, and inside at
  // one time only means that the run leaves or enters the period.
  if (!before) return u"una distinta nuova del periodo non può essere salvata"_s;
  if (!after) return u"la distinta non può essere eliminata"_s;
  if (inBefore && inAfter) return u"il costo della distinta non può essere cambiato"_s;
  if (inBefore) return u"la distinta non può essere tolta dal periodo"_s;
  return u"la distinta non può essere portata nel periodo"_s;
}

}  // namespace

// Supplies all three fields, so a new run is judged on its own values. An empty field arrives as a
// null value, not as an absent one.
RunSettlementChange NewRunSettlementFields(archive::Query& run) {
  return {run.fieldByName(u"Padroncino_ID"_s).value(), run.fieldByName(u"Data"_s).value(),
          run.fieldByName(u"CostoPadroncino"_s).value()};
}

// Compares the run as stored with the run as it would be after the write, and throws if a settled
// period's sum would differ. An id of 0 or less means a new run, and no written fields means a
// deletion. It must be called before the write, while the archive still holds the old values.
void RefuseChangingSettledPeriod(archive::Connection& connection, int runId,
                                 const std::optional<RunSettlementChange>& written) {
  const std::optional<RunShare> before = storedShare(connection, runId);
  // A run another workstation deleted is refused by its own write.
  if (runId > 0 && !before) return;
  std::optional<RunShare> after;
  if (written) after = storedOver(before.value_or(RunShare{}), *written);
  // The settled periods that may take in the run before or after the write.
  QStringList takesIn;
  QVariantList params;
  // Both states are searched, since moving a run can change the period it leaves as well as the
  // one it enters.
  for (const std::optional<RunShare>& run : {before, after}) {
    if (!run || !run->counts()) continue;
    takesIn << u"(PadronciniScadenze.Padroncino_ID = ? and PadronciniScadenze.PeriodoDal < ? and "
               "PadronciniScadenze.PeriodoAl >= ?)"_s;
    // The bounds ignore times of day. For a run on 10 March the period must start before 11 March
    // 00:00 and end at or after 10 March 00:00, so a start stored as 10 March 15:00 still matches.
    params << run->ownerDriver << QDateTime(run->day.addDays(1), QTime(0, 0)) << QDateTime(run->day, QTime(0, 0));
  }
  // The run counts in no period before or after the write, so no settlement can be affected.
  if (takesIn.isEmpty()) return;
  Rows settling(connection,
                u"select PadronciniScadenze.Padroncino_ID, PadronciniScadenze.PeriodoDal, PadronciniScadenze.PeriodoAl, "
                "PadronciniScadenze.Numero, PadronciniScadenze.DataScadenza, PadronciniScadenze.Importo, "
                "Padroncini.RagioneSociale from PadronciniScadenze LEFT JOIN Padroncini ON "
                "PadronciniScadenze.Padroncino_ID = Padroncini.Id where "_s +
                    takesIn.join(u" or "_s) +
                    u" order by PadronciniScadenze.Padroncino_ID, PadronciniScadenze.PeriodoDal, "
                    "PadronciniScadenze.PeriodoAl, PadronciniScadenze.Numero, PadronciniScadenze.Id"_s,
                params);
  // The instalments of one owner-driver and one period are one settlement.
  settling.q.first();
  // The query's order puts the instalments of one settlement next to each other. Only the inner
  // loop moves the cursor, and it always takes at least the row whose values were just read, so
  // the outer loop ends.
  while (!settling.q.eof()) {
    const int ownerDriver = settling.q.field(0).asInteger();
    const QDate from = settling.q.field(1).asDateTime().date(), to = settling.q.field(2).asDateTime().date();
    const QString name = settling.q.field(6).asString();
    QStringList instalments;
    for (; !settling.q.eof() && settling.q.field(0).asInteger() == ownerDriver &&
           settling.q.field(1).asDateTime().date() == from && settling.q.field(2).asDateTime().date() == to;
         settling.q.next())
      instalments << u"n. %1 del %2 di %3 €"_s.arg(QString::number(settling.q.field(3).asInteger()),
                                                   regional::formatDate(settling.q.field(4).asDateTime().date()),
                                                   regional::formatAmount(settling.q.field(5).asFloat()));
    const bool inBefore = inPeriod(before, ownerDriver, from, to), inAfter = inPeriod(after, ownerDriver, from, to);
    // Compares what the run adds to the period before and after, with half a cent of tolerance for
    // rounding. Moving a run of 100 to another day of the period passes, raising it to 120 is
    // refused, and a run costing 0 may enter or leave.
    if (std::abs((inBefore ? before->cost : 0.0) - (inAfter ? after->cost : 0.0)) < 0.005) continue;
    // The first settlement affected stops the write. The message lists its instalments so that the
    // user can find them.
    throw archive::ArchiveError(
        u"Il periodo dal %1 al %2 del padroncino %3 è già stato liquidato (%4 %5): %6."_s.arg(
            regional::formatDate(from), regional::formatDate(to), name,
            instalments.size() == 1 ? u"scadenza"_s : u"scadenze"_s, instalments.join(u", "_s),
            refusalReason(before, after, inBefore, inAfter)));
  }
}

// Ties the typed date condition to the Data column. DateCondition takes the comparison before the
// typed text, the reverse of the order here.
QString RunDateCondition(const QString& typed, const QString& comparison) {
  return core::DateCondition(u"Data"_s, comparison, typed);
}

}  // namespace runs
