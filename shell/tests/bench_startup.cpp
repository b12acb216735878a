// The whole start-up of the main program after the connection, from opening
// the connection to the first idle moment (every step of the first
// activation), on an archive the size of a busy office: 5,000 customers,
// 20,000 invoices and 200,000 shipments spread over three years.
//
// Two cases: the first start in a new year, when the roll-over marks the
// past years historic (the flags are put back before each run, outside the
// timing), and a later start, when the roll-over finds nothing to change.

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shell/StartupSequence.h"
#include "testsupport/archive/TempArchive.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 5000;
constexpr int kInvoices = 20000;
constexpr int kShipments = 200000;
constexpr int kShipmentsPerBordereau = 20;
const QDate kToday(2024, 3, 1);

// A day of the three years before kToday's year end, by index.
QDate dayOf(int i) { return QDate(2022, 1, 1).addDays(i % (3 * 365)); }

// Fills the archive in one transaction through parameterised commands.
void generateArchive(archive::Connection& c) {
  archive::TransactionGuard transaction(c);

  archive::Command customer(c);
  customer.setCommandText(QStringLiteral(
      "INSERT INTO Clienti (Cliente, NominativoVisualizzato, Citta, Provincia, Annullato, NonEliminabile) "
      "VALUES (?, ?, ?, ?, false, false)"));
  for (int i = 1; i <= kCustomers; ++i) {
    customer.clearParameters();
    const QString name = QStringLiteral("Cliente %1").arg(i, 5, 10, QChar(u'0'));
    customer.addParameter(name);
    customer.addParameter(name);
    customer.addParameter(QStringLiteral("Comune %1").arg(i % 300));
    customer.addParameter(QStringLiteral("P%1").arg(i % 90));
    customer.execute();
  }

  archive::Command invoice(c);
  invoice.setCommandText(QStringLiteral(
      "INSERT INTO fattura (Cliente_ID, Data, DataRegistrazione, Num, FattNota, Carico, Storico) "
      "VALUES (?, ?, ?, ?, false, ?, false)"));
  archive::Command instalment(c);
  instalment.setCommandText(QStringLiteral(
      "INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, DataPagamento, Importo, Pagato) "
      "VALUES (?, ?, 1, ?, ?, ?, false)"));
  for (int i = 0; i < kInvoices; ++i) {
    const QDate day = dayOf(i * 7);
    invoice.clearParameters();
    invoice.addParameter(1 + i % kCustomers);
    invoice.addParameter(QDateTime(day, QTime()));
    invoice.addParameter(QDateTime(day.addDays(3), QTime()));
    invoice.addParameter(i + 1);
    invoice.addParameter(i % 5 == 0);
    invoice.execute();
    instalment.clearParameters();
    instalment.addParameter(c.lastIdentity());
    instalment.addParameter(1 + i % kCustomers);
    instalment.addParameter(QDateTime(day.addDays(30), QTime()));
    instalment.addParameter(i % 3 == 0 ? QVariant() : QVariant(QDateTime(day.addDays(40), QTime())));
    instalment.addParameter(100.0 + i % 900);
    instalment.execute();
  }

  archive::Command bordereau(c);
  bordereau.setCommandText(
      QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data, Storico) VALUES (?, ?, ?, false)"));
  archive::Command shipment(c);
  shipment.setCommandText(QStringLiteral(
      "INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, Data_Bolla_Fattura, Storico, MittenteNominativo, "
      "MittenteComune, DestinatarioNominativo, DestinatarioComune, DestinatarioProvincia, Colli, Peso) "
      "VALUES (?, ?, ?, ?, false, ?, ?, ?, ?, ?, ?, ?)"));
  qint64 bordereauId = 0;
  for (int i = 0; i < kShipments; ++i) {
    const int customerId = 1 + (i / kShipmentsPerBordereau) % kCustomers;
    const QDateTime day(dayOf(i / 180), QTime());
    if (i % kShipmentsPerBordereau == 0) {
      bordereau.clearParameters();
      bordereau.addParameter(customerId);
      bordereau.addParameter(QStringLiteral("B%1").arg(i / kShipmentsPerBordereau));
      bordereau.addParameter(day);
      bordereau.execute();
      bordereauId = c.lastIdentity();
    }
    shipment.clearParameters();
    shipment.addParameter(customerId);
    shipment.addParameter(bordereauId);
    shipment.addParameter(QStringLiteral("S%1").arg(i));
    shipment.addParameter(day);
    shipment.addParameter(QStringLiteral("Mittente %1").arg(i % 800));
    shipment.addParameter(QStringLiteral("Comune %1").arg(i % 300));
    shipment.addParameter(QStringLiteral("Destinatario %1").arg(i % 20000));
    shipment.addParameter(QStringLiteral("Comune %1").arg((i * 7) % 300));
    shipment.addParameter(QStringLiteral("P%1").arg(i % 90));
    shipment.addParameter(1 + i % 4);
    shipment.addParameter(2.5 + i % 50);
    shipment.execute();
  }
  transaction.commit();
}

class NoWindow final : public shell::StartupWindow {
 public:
  void selectStartTab(int) override {}
  void showCompanyHeader(const QString&, const QString&) override {}
  QString askAdminPassword() override { return {}; }
  void endApplication() override {}
  void showDueDateReminder() override {}
};

testsupport::TempArchive& benchArchive() {
  static auto* archive = [] {
    auto* a = new testsupport::TempArchive;
    generateArchive(a->connection());
    return a;
  }();
  return *archive;
}

void runStartup(benchmark::State& state, bool newYear) {
  testsupport::TempArchive& archive = benchArchive();
  NoWindow window;
  for (auto _ : state) {
    if (newYear) {
      state.PauseTiming();
      for (const char* table : {"Spedizioni", "Borderau", "fattura"})
        archive.connection().execute(QStringLiteral("UPDATE %1 SET Storico = false").arg(QLatin1String(table)));
      archive.connection().execute(QStringLiteral("UPDATE FatturaScadenze SET Pagato = false"));
      state.ResumeTiming();
    }
    Tform_DB db;
    db.Connessione->open(archive.connectionString());
    archive::Command command(*db.Connessione);
    shell::StartupDone = false;
    shell::RunStartupAfterConnect(
        shell::StartupContext{db, command, {}, QStringLiteral("BENCH"), kToday, window,
                              [](const shell::GridLocation&) -> forms::DbGrid* { return nullptr; }});
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(shell::StartupDone);
  }
}

void BM_StartupFirstInNewYear(benchmark::State& state) { runStartup(state, true); }
void BM_StartupLaterStart(benchmark::State& state) { runStartup(state, false); }

BENCHMARK(BM_StartupFirstInNewYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupLaterStart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
