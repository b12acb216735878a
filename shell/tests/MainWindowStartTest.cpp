// The main window's first activation as the program runs it: on an archive
// that "percorso.txt" names but that does not open, and on an archive of an
// earlier layout.
#include "MainWindowTestSupport.h"

#include "accounting/VatSettlement.h"
#include "platform/forms/DataSource.h"
#include "runs/DeliveryRunRules.h"
#include "schema/Schema.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using mainwindowtest::MainWindowFixture;
using namespace Qt::StringLiterals;

namespace {

class MainWindowStart : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    QDir(programs.path()).mkpath(u"Velmora.chm"_s);
  }
  void TearDown() override {
    closeArchive();
    MainWindowFixture::TearDown();
  }

  // The program's start: the main window shown for the first time.
  void start() {
    Form1->hide();
    shell::StartupDone = false;
    Form1->show();
    forms::testkit::settle();
  }
  void closeArchive() {
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
  }
};

// A wrong archive is named with its path and what to do, on a box with the
// program's name, once: the window waits on no archive, and "Lavora in rete"
// choosing a good archive runs the start on it.
TEST_F(MainWindowStart, AnArchiveThatDoesNotOpenIsNamedAndLavoraInReteStartsOnTheChosenOne) {
  testsupport::TempArchive good;
  good.connection().execute(u"UPDATE ditta SET RagSoc = 'Trasporti Buoni'"_s);
  testsupport::TempDir elsewhere;
  const QString cases[] = {
      elsewhere.file(u"cartella sparita/archivio.mdb"_s),  // a folder that is not there
      elsewhere.file(u"archivio.mdb"_s),                   // a folder without the archive
  };
  for (const QString& missing : cases) {
    SCOPED_TRACE(missing.toStdString());
    closeArchive();
    prompter.clear();
    core::WriteArchiveLocation(missing, programs.path());
    start();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.lastText().startsWith(u"Impossibile aprire l'archivio "_s + missing + u".\n"_s))
        << prompter.lastText().toStdString();
    EXPECT_TRUE(prompter.lastText().contains(u"\"Lavora in rete\""_s));
    EXPECT_TRUE(prompter.lastText().contains(programs.file(u"percorso.txt"_s)));
    EXPECT_EQ(prompter.lastCaption(), QString::fromUtf16(shell::kApplicationTitle));
    EXPECT_FALSE(shell::StartupDone);
    EXPECT_FALSE(form_DB->Connessione->connected());
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Shown and activated again, it does not ask again.
    Form1->hide();
    Form1->show();
    forms::testkit::settle();
    EXPECT_EQ(prompter.messages().size(), 1u);

    prompter.answerFile(good.path());
    ASSERT_TRUE(driver->click(u"SpeedButton10"_s));
    EXPECT_EQ(prompter.messages().size(), 1u) << prompter.lastText().toStdString();
    EXPECT_TRUE(shell::StartupDone);
    EXPECT_EQ(core::ReadArchiveLocation(programs.path()).archivePath, good.path());
    EXPECT_EQ(Form1->Memo1->toPlainText().trimmed(), good.path());
    EXPECT_EQ(Form1->lblDitta->text(), u"Trasporti Buoni"_s);
    EXPECT_TRUE(form_DB->Table12->active());
  }
}

// The layout of an archive made by an earlier build: invoices with their
// amounts in plain number columns, the company without the columns added
// since, and the rate of the Ibrosca senders' groups still to be added by
// the "SQLAggio.sql" that the office wrote for that layout.
void makeEarlierLayout(archive::Connection& c) {
  const auto declared = schema::declaredTables();
  const auto statementOf = [&](const QString& name) {
    return std::find_if(declared.begin(), declared.end(), [&](const schema::DeclaredTable& t) { return t.name == name; })
        ->statement;
  };
  QString invoices = statementOf(u"fattura"_s);
  invoices.replace(u" CURRENCY"_s, u" DOUBLE"_s);
  QString company = statementOf(u"ditta"_s);
  company.remove(QRegularExpression(u",\\s*(CertificatoCADbOnline|NonCifrataDbOnline) [^,]*(?=,|$)"_s));
  c.execute(u"DROP TABLE fattura"_s);
  c.execute(invoices);
  c.execute(u"DROP TABLE ditta"_s);
  c.execute(company);
  c.execute(u"DROP TABLE IbroscaSenderGroups"_s);
  c.execute(u"CREATE TABLE IbroscaSenderGroups (Id COUNTER CONSTRAINT PK_IbroscaSenderGroups PRIMARY KEY, "
            u"Gruppo LONG, Mittente TEXT(255))"_s);
  c.execute(u"INSERT INTO ditta (Id, RagSoc) VALUES (1, 'Trasporti Esempio')"_s);
  c.execute(u"INSERT INTO fattura (Id, Num, Data, Cliente, TotImponibile, TotImposta, TotFattura) "
            u"VALUES (7, 12, #3/5/2025#, 'Rossi', 200, 44, 244)"_s);
  c.execute(u"INSERT INTO fattura (Id, Num, Data, Cliente, TotImponibile, TotImposta, TotFattura) "
            u"VALUES (9, 13, #3/6/2025#, 'Bianchi', 5, 1.1, 6.1)"_s);
  c.execute(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'Mittente Uno')"_s);
}

// The start brings the layout up to date after the office's script: the
// invoices' amounts are currency with every value kept (their boxes show the
// cents), the company has its new columns; a second start changes no layout.
TEST_F(MainWindowStart, AnArchiveOfTheEarlierLayoutIsBroughtUpToDateOnce) {
  testsupport::TempArchive old;
  makeEarlierLayout(old.connection());
  const QString script = old.folder() + u"/SQLAggio.sql"_s;
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ALTER TABLE IbroscaSenderGroups ADD COLUMN Tariffa DOUBLE;\r\n");
  f.close();
  core::WriteArchiveLocation(old.path(), programs.path());

  start();
  EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  ASSERT_TRUE(shell::StartupDone);
  EXPECT_FALSE(QFileInfo::exists(script));
  EXPECT_EQ(Form1->lblDitta->text(), u"Trasporti Esempio"_s);

  const auto readInvoices = [&] {
    archive::Query q(form_DB->Connessione);
    q.setSql(u"SELECT Id, Cliente, TotImponibile, TotImposta, TotFattura FROM fattura ORDER BY Id"_s);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
      EXPECT_EQ(q.fieldByName(u"TotFattura"_s).kind(), archive::FieldKind::Currency);
      rows << QStringList{q.fieldByName(u"Id"_s).asString(), q.fieldByName(u"Cliente"_s).asString(),
                          forms::fieldText(q.fieldByName(u"TotImponibile"_s)),
                          forms::fieldText(q.fieldByName(u"TotImposta"_s)), forms::fieldText(q.fieldByName(u"TotFattura"_s))}
                  .join(u'|');
    }
    return rows;
  };
  const QStringList invoices{u"7|Rossi|200,00|44,00|244,00"_s, u"9|Bianchi|5,00|1,10|6,10"_s};
  EXPECT_EQ(readInvoices(), invoices);
  EXPECT_TRUE(testsupport::StoredValue(*form_DB->Connessione, u"SELECT CertificatoCADbOnline FROM ditta"_s).isNull());
  EXPECT_EQ(testsupport::StoredValue(*form_DB->Connessione,
                                     u"SELECT Count(*) FROM IbroscaSenderGroups WHERE Tariffa Is Null"_s)
                .toInt(),
            1);

  // A second start runs no statement that changes the layout.
  closeArchive();
  QStringList layoutChanges;
  form_DB->Connessione->setStatementObserver([&](const archive::StatementRun& run) {
    static const QRegularExpression ddl(u"^\\s*(CREATE|ALTER|DROP)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(run.text).hasMatch()) layoutChanges << run.text;
  });
  start();
  form_DB->Connessione->setStatementObserver({});
  EXPECT_TRUE(shell::StartupDone);
  EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  EXPECT_TRUE(layoutChanges.isEmpty()) << layoutChanges.join(u'\n').toStdString();
  EXPECT_EQ(readInvoices(), invoices);
}

// An archive of an earlier layout taken by "Lavora in rete" from a program
// already working on another one is brought up to date as the start does:
// its columns added since, its amounts as currency, every row kept; a
// settlement and a change of an owner-driver's run are then stored.
TEST_F(MainWindowStart, AnArchiveOfTheEarlierLayoutTakenByLavoraInReteIsBroughtUpToDate) {
  testsupport::TempArchive current;
  core::WriteArchiveLocation(current.path(), programs.path());
  start();
  ASSERT_TRUE(shell::StartupDone);

  testsupport::TempArchive old;
  archive::Connection& c = old.connection();
  makeEarlierLayout(c);
  c.execute(u"DROP TABLE PadronciniScadenze"_s);
  c.execute(u"CREATE TABLE PadronciniScadenze (Id COUNTER CONSTRAINT PK_PadronciniScadenze PRIMARY KEY, "
            u"DataPagamento DATETIME, DataScadenza DATETIME, Padroncino_ID LONG, Numero LONG, "
            u"DataRiferimento DATETIME, Importo CURRENCY, Pagato YESNO, ModPagamento_Id LONG, "
            u"Banca_ID LONG, Note TEXT(255), Dettagli TEXT(255))"_s);
  for (const QString& table : {u"ContabilitaChiusuraIvaMensile"_s, u"ContabilitaChiusuraIvaTrimestre"_s}) {
    const auto declared = schema::declaredTables();
    QString statement = std::find_if(declared.begin(), declared.end(), [&](const schema::DeclaredTable& t) {
                          return t.name == table;
                        })->statement;
    statement.remove(QRegularExpression(u",\\s*DataCalcolo [^,)]*"_s));
    ASSERT_FALSE(statement.contains(u"DataCalcolo"_s));
    c.execute(u"DROP TABLE "_s + table);
    c.execute(statement);
  }
  c.execute(u"INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, Importo) VALUES (3, 1, 150.5)"_s);
  c.execute(u"INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese) VALUES (4, 2025, 11)"_s);
  c.execute(u"INSERT INTO DistinteUscita (Id, Codice, Data, Padroncino_ID, CostoPadroncino) "
            u"VALUES (8, 'NORD', #11/3/2025#, 3, 90)"_s);
  c.close();

  prompter.answerFile(old.path());
  ASSERT_TRUE(driver->click(u"SpeedButton10"_s));
  EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  archive::Connection& taken = *form_DB->Connessione;
  ASSERT_EQ(taken.archivePath(), old.path());
  EXPECT_EQ(testsupport::StoredValue(taken, u"SELECT Importo FROM PadronciniScadenze WHERE Numero = 1"_s).toDouble(),
            150.5);
  EXPECT_TRUE(testsupport::StoredValue(taken, u"SELECT PeriodoDal FROM PadronciniScadenze"_s).isNull());
  EXPECT_TRUE(testsupport::StoredValue(taken, u"SELECT DataCalcolo FROM ContabilitaChiusuraIvaTrimestre"_s).isNull());
  {
    archive::Query q(&taken);
    q.setSql(u"SELECT TotFattura FROM fattura WHERE Id = 7"_s);
    q.open();
    EXPECT_EQ(q.fieldByName(u"TotFattura"_s).kind(), archive::FieldKind::Currency);
    EXPECT_EQ(forms::fieldText(q.fieldByName(u"TotFattura"_s)), u"244,00"_s);
  }

  accounting::Settlement november;
  november.computedAt = QDateTime(QDate(2025, 12, 2), QTime(9, 0));
  EXPECT_NO_THROW(accounting::StoreSettlement(taken, accounting::SettlementPeriod::Month, 4, november));
  EXPECT_EQ(testsupport::StoredValue(taken, u"SELECT DataCalcolo FROM ContabilitaChiusuraIvaMensile WHERE Id = 4"_s)
                .toDateTime(),
            november.computedAt);
  runs::RunSettlementChange cost;
  cost.cost = QVariant(120.0);
  EXPECT_NO_THROW(runs::RefuseChangingSettledPeriod(taken, 8, cost));
}

}  // namespace
