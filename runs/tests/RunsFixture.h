/*
 * Gives each test its own archive, opened on the shared connection of form_DB, so the code under
 * test and the helpers work on the same data. The insert helpers build SQL text and return the new
 * row's id, which the test hands on: a run and a shipment to addRow, a shipment to addHold. SetUp
 * must have run first, because shipments and holds are written with the id of its customer.
 */
#pragma once
// The fixture of the delivery-run tests: the data module on a fresh archive
// (with the towns and their coordinates that come with it), one customer,
// and helpers that add runs, shipments, run rows and holds and read the
// archive back. Every global form is destroyed at the end.

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"
#include "testsupport/archive/TempArchive.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace runstest {

class RunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    form_DB->Connessione->open(archive_->connectionString());
    exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, NominativoVisualizzato) VALUES ('C1', 'Rossi', 'Rossi')"));
    // Read straight after the insert: the identity is that of the last row inserted on the
    // connection.
    customer = lastId();
  }
  void TearDown() override {
    forms::destroyAllForms();
    // This flag belongs to the whole program, so a test that left it set would change the next
    // one.
    core::CancellingInsert = false;
    form_DB->Connessione->close();
    // Released last, once the connection that was open on it is closed.
    archive_.reset();
  }

  archive::Connection& db() { return *form_DB->Connessione; }
  void exec(const QString& sql) { db().execute(sql); }
  int lastId() { return static_cast<int>(db().lastIdentity()); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(db(), sql); }
  // The argument is pasted after "from", so it starts with a table name and may go on with a
  // condition, as in "Giacenze where Chiusa = false".
  int count(const QString& tableAndWhere) { return stored(QStringLiteral("select count(*) from ") + tableAndWhere).toInt(); }

  // A run departing on `data` (m/d/yyyy) with deliveries from `start`.
  int addRun(const QString& code, const QString& data = QStringLiteral("3/3/2024"), const QString& start = {},
             bool closed = false) {
    // Without a start, deliveries begin on the departure day: addRun("A") writes 3/3/2024 in both
    // date columns.
    exec(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data, DataInizioConsegne, Chiusa, Storico) "
                        "VALUES ('%1', #%2#, #%3#, %4, false)")
             .arg(code, data, start.isEmpty() ? data : start, closed ? QStringLiteral("true") : QStringLiteral("false")));
    return lastId();
  }
  // An open shipment in state 3 going to a town.
  int addShipment(const QString& code, const QString& town = QStringLiteral("Milano"),
                  const QString& cap = QStringLiteral("20121"), const QString& province = QStringLiteral("MI"),
                  bool returned = false) {
    // The place markers are filled in order: %1 and %2 by the first two calls, %3 to %6 together
    // by the last.
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Data_Bolla_Fattura, Colli, Peso, "
                        "ImportoContrassegno, ImportoCompetenze, StatoConsegna_id, StatoConsegna, Chiusa, Reso, "
                        "DestinatarioComune, DestinatarioCap, DestinatarioProvincia, DestinatarioNominativo, Storico) "
                        "VALUES ('%1', %2, #3/1/2024#, 2, 10.5, 100, 7.25, 3, 'Da Consegnare', false, %3, '%4', "
                        "'%5', '%6', 'Bianchi', false)")
             .arg(code)
             .arg(customer)
             .arg(returned ? QStringLiteral("true") : QStringLiteral("false"), town, cap, province));
    return lastId();
  }
  // The number is SQL text, not a value: "3" stores 3, and the default leaves NumeroRiga null.
  int addRow(int run, int shipment, const QString& number = QStringLiteral("Null")) {
    exec(QStringLiteral("INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (%1, %2, %3)")
             .arg(run)
             .arg(shipment)
             .arg(number));
    return lastId();
  }
  int addHold(int shipment, int code) {
    exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, Chiusa) "
                        "VALUES (%1, %2, %3, #2/1/2024#, false)")
             .arg(code)
             .arg(shipment)
             .arg(customer));
    return lastId();
  }
  QVariant shipmentField(int id, const QString& field) {
    return stored(QStringLiteral("select %1 from Spedizioni where Id = %2").arg(field).arg(id));
  }
  // Looks the row up by run and shipment together, since a shipment may also have a row in another
  // run.
  QVariant rowNumber(int run, int shipment) {
    return stored(QStringLiteral("select NumeroRiga from DistinteUscita_Righe where Distinta_id = %1 and Spedizione_id = %2")
                      .arg(run)
                      .arg(shipment));
  }

  std::unique_ptr<testsupport::TempArchive> archive_;
  int customer = 0;
};

}  // namespace runstest
