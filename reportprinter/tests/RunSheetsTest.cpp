// The delivery-run list, the sheets of one run, returns run and remittance,
// and a list grouped by customer, printed by Stampa with the shipped
// templates and read back from the PDF: runs sharing a daily route code,
// customers sharing a name, rows added out of order, and records with no
// rows yet.

#include "core/ReportCatalogue.h"
#include "reportprinter/tests/StampaFixture.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

class RunSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    stampatest::useBuiltTemplates(archive.path(), programs.path());
    exec(u"UPDATE ditta SET RagSoc = 'Trasporti Esempio S.r.l.' WHERE Id = 1"_s);
    exec(u"INSERT INTO Clienti (Id, Codice, Cliente, NominativoDocumenti) VALUES (1, 'C001', 'Rossi', 'Rossi S.r.l.')"_s);
  }
  void exec(const QString& statement) { archive.connection().execute(statement); }

  // A shipment SPnnn with its packages and weight, on row `row` of the run.
  void addToRun(int run, int row, int shipment, int colli, int peso) {
    exec(u"INSERT INTO Spedizioni (Id, Codice, Cliente_id, DestinatarioNominativo, DestinatarioComune, "
         u"DestinatarioProvincia, Colli, Peso, ImportoContrassegno) VALUES (%1, 'SP%2', 1, 'Destinatario %1', "
         u"'Milano', 'MI', %3, %4, 0)"_s.arg(shipment).arg(shipment, 3, 10, QChar(u'0')).arg(colli).arg(peso));
    exec(u"INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (%1, %2, %3)"_s.arg(run)
             .arg(shipment)
             .arg(row));
  }

  // The kind printed to a PDF as this workstation's job, with its portrait
  // template or its landscape twin: the text of its pages.
  QString print(int kind, core::ReportInputs in, const QString& name, bool landscape = false) {
    in.ComputerName = u"PC1"_s;
    in.opzioni.TipoEsportazione = 3;
    in.opzioni.StampanteDefault = true;
    std::optional<core::ReportRow> row = core::BuildReportRow(kind, in);
    if (!row) {
      ADD_FAILURE() << "no report for kind " << kind;
      return {};
    }
    // Laid out in landscape, the twin named as the template opens itself.
    if (landscape) row->NomeReport = row->NomeReportLandscape;
    const QString pdf = QDir(core::ExportFolder()).filePath(name + u".pdf"_s);
    QFile::remove(pdf);
    core::DeletePrintJobs(archive.connection(), in.ComputerName);
    core::PostPrintJob(archive.connection(), core::MakePrintJob(*row, core::PrintRequest{kind, true, pdf}, in),
                       programs.path() + u'/');
    reportprinter::PrintRunner runner(programs.path() + u'/', in.ComputerName);
    const reportprinter::RunOutcome out = runner.run([](reportprinter::PrintState&) {});
    EXPECT_EQ(out.exitStatus, reportprinter::kExitDone) << out.error.toStdString();
    return stampatest::pdfText(pdf).normalized(QString::NormalizationForm_KC);
  }

  // The kind in portrait and landscape: exactly two groups, whose footers
  // (each starting with `total`) show these counts and sums.
  void expectTwoGroups(int kind, const QString& total, const QStringList& first, const QStringList& second) {
    for (const bool landscape : {false, true}) {
      SCOPED_TRACE(landscape ? "landscape" : "portrait");
      const QString text = print(kind, {}, u"gruppi%1%2"_s.arg(kind).arg(landscape ? u"Lan"_s : QString()), landscape);
      ASSERT_FALSE(text.isEmpty());
      for (const QStringList& group : {first, second})
        EXPECT_TRUE(stampatest::hasLine(text, QStringList{total} + group)) << text.toStdString();
      EXPECT_EQ(text.count(total), 2) << text.toStdString();
    }
  }

  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
};

// Three runs of 2 March and 3 March: NORD-A and NORD-C share the daily
// code "NORD", and NORD-A's last shipment was added after SUD's rows. Each
// run is printed once, under its own date, plate and driver, with its own
// rows in stop order and its own totals, in portrait and in landscape.
TEST_F(RunSheets, TheRunListGroupsEachRunOnceWithItsOwnRows) {
  exec(u"INSERT INTO DistinteUscita (Id, Codice, Data, Targa, Autista) VALUES (1, 'NORD', #3/2/2026#, 'AA111AA', "
       u"'Anna Neri')"_s);
  exec(u"INSERT INTO DistinteUscita (Id, Codice, Data, Targa, Autista) VALUES (2, 'SUD', #3/2/2026#, 'BB222BB', "
       u"'Bruno Bianchi')"_s);
  exec(u"INSERT INTO DistinteUscita (Id, Codice, Data, Targa, Autista) VALUES (3, 'NORD', #3/3/2026#, 'CC333CC', "
       u"'Carla Verdi')"_s);
  for (int row = 1; row <= 5; ++row) addToRun(1, row, row, 1, 10);
  for (int row = 1; row <= 9; ++row) addToRun(2, row, 10 + row, 2, 20);
  addToRun(1, 6, 6, 1, 10);
  addToRun(3, 2, 32, 5, 50);
  addToRun(3, 1, 31, 5, 50);

  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const QString text = print(78, {}, landscape ? u"elenco78Lan"_s : u"elenco78"_s, landscape);
    ASSERT_FALSE(text.isEmpty());
    const QStringList headers{u"Distinta NORD del 02/03/2026 - targa AA111AA - autista Anna Neri"_s,
                              u"Distinta SUD del 02/03/2026 - targa BB222BB - autista Bruno Bianchi"_s,
                              u"Distinta NORD del 03/03/2026 - targa CC333CC - autista Carla Verdi"_s};
    const QStringList totals{u"6 spedizioni"_s, u"9 spedizioni"_s, u"2 spedizioni"_s};
    qsizetype at = 0;
    for (int run = 0; run < 3; ++run) {
      EXPECT_EQ(text.count(headers[run]), 1) << headers[run].toStdString() << "\n" << text.toStdString();
      const qsizetype header = text.indexOf(headers[run], at);
      ASSERT_GE(header, 0) << headers[run].toStdString() << "\n" << text.toStdString();
      const qsizetype total = text.indexOf(totals[run], header);
      ASSERT_GT(total, header) << totals[run].toStdString() << "\n" << text.toStdString();
      // No other run's header between a run's header and its total.
      for (const QString& other : headers) {
        if (other == headers[run]) continue;
        EXPECT_FALSE(text.mid(header + 1, total - header).contains(other));
      }
      at = total;
    }
    // The rows of each run in stop order, each once.
    EXPECT_LT(text.indexOf(u"SP005"_s), text.indexOf(u"SP006"_s));
    EXPECT_LT(text.indexOf(u"SP006"_s), text.indexOf(u"SP011"_s));
    EXPECT_LT(text.indexOf(u"SP031"_s), text.indexOf(u"SP032"_s));
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale distinta"_s, u"6 spedizioni"_s, u"6"_s, u"60,00"_s}));
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale distinta"_s, u"9 spedizioni"_s, u"18"_s, u"180,00"_s}));
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale distinta"_s, u"2 spedizioni"_s, u"10"_s, u"100,00"_s}));
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale generale"_s, u"17 spedizioni"_s, u"34"_s, u"340,00"_s}));
  }
}

// Two customers with one name on their documents, their bordereaux
// interleaved in the list's order: each customer is one group with its own
// shipments and totals.
TEST_F(RunSheets, TheShipmentListGroupsEachCustomerOnceThoughTwoShareAName) {
  exec(u"INSERT INTO Clienti (Id, Codice, Cliente, NominativoDocumenti) VALUES (2, 'C002', 'Rossi Due', 'Rossi S.r.l.')"_s);
  const struct {
    int id, customer, colli;
    const char* bordereau;
  } shipments[] = {{1, 1, 1, "B1"}, {2, 2, 5, "B2"}, {3, 1, 1, "B3"}};
  for (const auto& s : shipments) {
    exec(u"INSERT INTO Borderau (Id, Cliente_id, Codice) VALUES (%1, %2, '%3')"_s.arg(s.id).arg(s.customer).arg(
        QString::fromLatin1(s.bordereau)));
    exec(u"INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Colli, Peso, OrdineRitiro) VALUES (%1, 'SP%1', "
         u"%2, %1, %3, 10, False)"_s.arg(s.id).arg(s.customer).arg(s.colli));
  }
  expectTwoGroups(2, u"Totale cliente"_s, {u"2 spedizioni"_s, u"2"_s}, {u"1 spedizione"_s, u"5"_s});
}

// Two owner-drivers of one name, their runs on interleaved days: the
// owner-driver's account shows each one apart, with its own runs and totals.
TEST_F(RunSheets, TheOwnerDriversAccountGroupsEachOwnerDriverThoughTwoShareAName) {
  for (const int id : {1, 2})
    exec(u"INSERT INTO Padroncini (Id, RagioneSociale) VALUES (%1, 'Autotrasporti Neri')"_s.arg(id));
  const struct {
    int id, ownerDriver, colli;
    const char* date;
  } runs[] = {{1, 1, 3, "3/2/2026"}, {2, 2, 7, "3/3/2026"}, {3, 1, 3, "3/4/2026"}};
  for (const auto& r : runs)
    exec(u"INSERT INTO DistinteUscita (Id, Codice, Data, Padroncino_ID, CostoPadroncino, TotaleColli, TotaleChili) "
         u"VALUES (%1, 'R%1', #%2#, %3, 100, %4, 10)"_s.arg(r.id).arg(QString::fromLatin1(r.date)).arg(r.ownerDriver).arg(
             r.colli));
  expectTwoGroups(83, u"Totale padroncino"_s, {u"2 distinte"_s, u"6"_s}, {u"1 distinta"_s, u"7"_s});
}

// A run, a returns run and a remittance printed before any row is added:
// the sheet names the record (its code or number, date, driver, plate) and
// counts no row.
TEST_F(RunSheets, ARecordWithNoRowsYetHeadsItsSheet) {
  exec(u"INSERT INTO DistinteUscita (Id, Codice, Data, DataInizioConsegne, Targa, Autista) VALUES (4, 'EST', "
       u"#3/4/2026#, #3/4/2026#, 'DD444DD', 'Dario Gialli')"_s);
  exec(u"INSERT INTO DistinteResi (Id, Codice, Data, DataConsegna, Targa, Autista, Cliente_id) VALUES (5, 'DR-050', "
       u"#3/5/2026#, #3/6/2026#, 'EE555EE', 'Elena Rosa', 1)"_s);
  exec(u"INSERT INTO Rimesse (Id, Numero, Data, Cliente_id, TotaleRimessa, TipologiaPagamento) VALUES (6, 61, "
       u"#3/7/2026#, 1, 0, 'Contanti')"_s);
  struct Sheet {
    int kind;
    QStringList shown;
    QString none;
  };
  const Sheet sheets[] = {
      {16, {u"EST"_s, u"04/03/2026"_s, u"Dario Gialli"_s, u"DD444DD"_s}, u"0 spedizioni"_s},
      {24, {u"DR-050"_s, u"05/03/2026"_s, u"Elena Rosa"_s, u"EE555EE"_s}, u"0 spedizioni"_s},
      {36, {u"61"_s, u"07/03/2026"_s, u"Rossi S.r.l."_s}, u"0 incassi"_s},
      {32, {u"61"_s, u"07/03/2026"_s, u"Rossi S.r.l."_s}, u"0 incassi"_s},
  };
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.kind);
    core::ReportInputs in;
    in.TableDistinteUscita = core::CurrentRow::at(4);
    in.TableDistinteResiTestata = core::CurrentRow::at(5);
    in.TableRimesseTestata = core::CurrentRow::at(6);
    for (const bool landscape : {false, true}) {
      SCOPED_TRACE(landscape ? "landscape" : "portrait");
      const QString text = print(sheet.kind, in, u"vuota%1%2"_s.arg(sheet.kind).arg(landscape ? u"Lan"_s : QString()),
                                 landscape);
      ASSERT_FALSE(text.isEmpty());
      for (const QString& shown : sheet.shown)
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
      EXPECT_TRUE(text.contains(sheet.none)) << text.toStdString();
      EXPECT_FALSE(text.contains(u"{"_s)) << text.toStdString();
    }
  }
}

}  // namespace
