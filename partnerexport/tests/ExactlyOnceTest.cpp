// An outcome export killed (SIGKILL, as "kill -9" does) after each row it
// writes, once its batch and marks are committed, and the moment its file
// takes its name; then the next export on the same archive. Every shipment
// is in exactly one file, marked with that file's batch, the file it was to
// replace stays whole until the commit, and nothing staged is left in the
// partner's folder. The export runs in a child process, this test program
// started again on the child test with the archive and the kill point in
// its environment. Then the names and rights of the files written.
#include "partnerexport/tests/ExportFixture.h"

#include "partnerexport/OutcomeLayout.h"
#include "testsupport/archive/KilledSave.h"

#include <QDateTime>
#include <csignal>
#include <set>

#include <sys/stat.h>

namespace partnerexporttest {
namespace {

const QString kArchiveVariable = u"VELMORA_EXPORT_ARCHIVE"_s;
const QString kFolderVariable = u"VELMORA_EXPORT_FOLDER"_s;
const QString kCustomerVariable = u"VELMORA_EXPORT_CUSTOMER"_s;
const QString kKillCommittedVariable = u"VELMORA_EXPORT_KILL_COMMITTED"_s;
constexpr int kShipments = 5;
const QByteArray kOldFile = "il file di ieri\r\n";

// The pending export of the Halvento layout into the folder's file, with
// Yes to the question and to replacing the file.
partnerexport::ExportOutcome exportPending(archive::Connection& connection, int customer, const QString& path,
                                           forms::testkit::ScriptedPrompter& prompts,
                                           std::function<void()> committed = {}) {
  partnerexport::OutcomeExport flow(connection, *partnerexport::LayoutOfButton(1), {customer, u"Halvento"_s},
                                    partnerexport::ExportScope::pending());
  flow.computerName = u"PC-UFFICIO"_s;
  flow.committed = std::move(committed);
  prompts.answerYes();
  prompts.answerFile(path);
  prompts.answerYes();
  return flow.run();
}

// The shipment codes of the lines of a file (positions 47-53 of the
// shipment reference).
std::vector<QString> codesIn(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::vector<QString> codes;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.size() < 53) continue;
    codes.push_back(QString::fromLatin1(line.mid(46, 7)));
  }
  return codes;
}

TEST(ExactlyOnceKill, AKilledExportIsSentOnceByTheNextExport) {
  int killedBeforeCommit = 0, killedAfterCommit = 0;
  bool finished = false;
  // Kill points: each row change from the first until an export runs to
  // its end, then the moment after the commit (0: no row change).
  std::vector<int> points;
  for (int p = 1; p <= 30; ++p) points.push_back(p);
  points.push_back(0);
  for (int killAfter : points) {
    if (finished && killAfter != 0) continue;
    SCOPED_TRACE(killAfter == 0 ? std::string("after the commit") : "row change " + std::to_string(killAfter));
    testsupport::TempArchive archive;
    testsupport::TempDir folder;
    archive::Connection& c = archive.connection();
    c.execute(u"INSERT INTO Clienti (Cliente) VALUES ('Halvento')"_s);
    const int customer = testsupport::StoredValue(c, u"SELECT Max(Id) FROM Clienti"_s).toInt();
    archive::Execute(c, u"INSERT INTO Borderau (Codice, Cliente_id) VALUES ('B1', ?)"_s, {customer});
    const qint64 bordereau = c.lastIdentity();
    for (int i = 1; i <= kShipments; ++i)
      archive::Execute(c,
                       u"INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, Data_Bolla_Fattura) VALUES "
                       u"(?, ?, ?, True, ?)"_s,
                       {u"SP%1"_s.arg(i), customer, bordereau, QDateTime(QDate(2024, 3, 15), QTime(0, 0))});
    const QString path = folder.write(u"esiti.txt"_s, kOldFile);

    const testsupport::ChildRun child = testsupport::RunChildTest(
        u"ExactlyOnceChild.*"_s, killAfter,
        {{kArchiveVariable, archive.connectionString()},
         {kFolderVariable, folder.path()},
         {kCustomerVariable, QString::number(customer)},
         {kKillCommittedVariable, killAfter == 0 ? u"1"_s : u"0"_s}});
    if (!child.killed) {
      ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
      ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      finished = true;
    }
    const bool committed = testsupport::StoredValue(c, u"SELECT Count(*) FROM Esportazioni"_s).toInt() == 1;
    if (child.killed) ++(committed ? killedAfterCommit : killedBeforeCommit);
    // Until the commit the file it replaces is whole.
    if (!committed) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::ReadOnly));
      EXPECT_EQ(old.readAll(), kOldFile);
    }

    // The next export: the workstation's stopped export finished first.
    forms::testkit::ScriptedPrompter prompts;
    const QString next = folder.file(u"dopo.txt"_s);
    const partnerexport::ExportOutcome outcome = exportPending(c, customer, next, prompts);
    EXPECT_EQ(outcome, committed ? partnerexport::ExportOutcome::NoRows : partnerexport::ExportOutcome::Written);

    // Every shipment in exactly one file, marked with its only batch.
    std::multiset<QString> sent;
    for (const QString& file : {path, next})
      for (const QString& code : codesIn(file)) sent.insert(code);
    std::multiset<QString> expected;
    for (int i = 1; i <= kShipments; ++i) expected.insert(u"SP%1"_s.arg(i).rightJustified(7, u'0'));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(testsupport::StoredValue(c, u"SELECT Count(*) FROM Esportazioni"_s).toInt(), 1);
    EXPECT_EQ(testsupport::StoredValue(
                  c, u"SELECT Count(*) FROM Spedizioni WHERE Esportazione_ID = (SELECT Max(Id) FROM Esportazioni)"_s)
                  .toInt(),
              kShipments);
    // Nothing staged is left, in the folder or in the archive.
    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    const QStringList left = committed ? QStringList{u"esiti.txt"_s} : QStringList{u"dopo.txt"_s, u"esiti.txt"_s};
    EXPECT_EQ(names, left);
    EXPECT_EQ(testsupport::StoredValue(c, u"SELECT Count(*) FROM EsportazioniFile"_s).toInt(), 0);
  }
  EXPECT_TRUE(finished);
  // The staging row, the batch, the marks: several kills before the commit;
  // the kill after it and the one as the file appears.
  EXPECT_GE(killedBeforeCommit, kShipments);
  EXPECT_GE(killedAfterCommit, 2);
}

// The child side: the pending export of the seeded shipments over the old
// file; the process kills itself at the given row change, or once the
// batch and marks are committed.
TEST(ExactlyOnceChild, ExportsThePendingShipments) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of ExactlyOnceKill";
  archive::Connection c;
  c.open(connection);
  forms::testkit::ScriptedPrompter prompts;
  const bool killCommitted = qEnvironmentVariableIntValue(qPrintable(kKillCommittedVariable)) == 1;
  const testsupport::KillAtRowChange kill(c);
  const partnerexport::ExportOutcome outcome = exportPending(
      c, qEnvironmentVariableIntValue(qPrintable(kCustomerVariable)),
      QDir(qEnvironmentVariable(qPrintable(kFolderVariable))).filePath(u"esiti.txt"_s), prompts, [killCommitted] {
        if (killCommitted) std::raise(SIGKILL);
      });
  EXPECT_EQ(outcome, partnerexport::ExportOutcome::Written);
  EXPECT_EQ(prompts.unexpected(), 0);
  c.close();
}

class OutcomeFilesTest : public ExportFixture {};

// The proposed name keeps the file in the chosen folder whatever the
// customer is called, and the file takes the user's umask, as any file the
// office saves, so the job that sends it can read it.
TEST_F(OutcomeFilesTest, FilesTakeACleanNameAndTheUsersUmask) {
  const int customer = addCustomer(u"x/../../fuori"_s);
  linkPartner(u"Halvento"_s, customer);
  const qint64 bordereau = addBordereau(u"B1"_s, customer);
  insert(u"Spedizioni"_s, {{u"Codice"_s, u"SP1"_s},
                           {u"Cliente_id"_s, customer},
                           {u"Borderau_id"_s, bordereau},
                           {u"Chiusa"_s, true},
                           {u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 3, 15), QTime(0, 0))}});
  refresh();
  const mode_t before = ::umask(022);
  const QString path = file(u"esiti.txt"_s);
  EXPECT_EQ(exportByDate(1, u"01/03/2024"_s, u"31/03/2024"_s, path), QStringList{partnerexport::kSuccessMessage});
  ::umask(before);
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_EQ(prompts.fileRequests()[0].fileName,
            u"Esitixfuori_"_s + partnerexport::DatePart(QDate::currentDate()) + u"_ntdkeci.txt"_s);
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"esiti.txt"_s});
  EXPECT_EQ(count(u"EsportazioniFile"_s), 0);
}

}  // namespace
}  // namespace partnerexporttest
