#include "platform/archive/tests/QueryTestSupport.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/PostKeeper.h"
#include "platform/archive/RefreshRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <functional>
#include <thread>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

TEST(ConnectionSettingsTest, ReadsJetConnectionStrings) {
  struct Case {
    const char* text;
    const char* dataSource;
    const char* systemDatabase;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;User ID=u;Data Source=/x/archivio.mdb;Password=u;Mode=Share Deny None;"
       "Extended Properties='';Jet OLEDB:System database=/x/ruv.mdw;Jet OLEDB:Registry Path='';"
       "Jet OLEDB:Database Password='';Jet OLEDB:Engine Type=5",
       "/x/archivio.mdb", "/x/ruv.mdw", "u", "u"},
      {"provider=Microsoft.Jet.OLEDB.4.0; data source = \"/a b/archivio.mdb\" ; user id=Mario;password='p;w''x'",
       "/a b/archivio.mdb", "", "Mario", "p;w'x"},
      {"Data Source='/srv/rete/archivio.mdb';Jet OLEDB:System Database=\"/srv/rete/ruv.mdw\";UID=a;PWD=b",
       "/srv/rete/archivio.mdb", "/srv/rete/ruv.mdw", "a", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConnectionSettings s = ConnectionSettings::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(s.dataSource, QString::fromUtf8(c.dataSource));
    EXPECT_EQ(s.systemDatabase, QString::fromUtf8(c.systemDatabase));
    EXPECT_EQ(s.userId, QString::fromUtf8(c.user));
    EXPECT_EQ(s.password, QString::fromUtf8(c.password));
    // Written back and read again it says the same.
    const ConnectionSettings again = ConnectionSettings::parse(s.toString());
    EXPECT_EQ(again.dataSource, s.dataSource);
    EXPECT_EQ(again.password, s.password);
    EXPECT_EQ(again.systemDatabase, s.systemDatabase);
  }
  EXPECT_EQ(ConnectionSettings::parse(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None")).mode,
            QStringLiteral("Share Deny None"));
}

// Every value of every part, whatever it holds, is read back as it was
// written, and no other part changes: a ";", "=", quote or blank of a value
// cannot end it nor add a setting.
TEST(ConnectionSettingsTest, EveryValueOfEveryPartIsReadBackExactly) {
  const QString values[] = {
      QStringLiteral("semplice"),
      QStringLiteral("/srv/a'b\"c;d/x.mdb"),
      QStringLiteral("x\"y';Data Source=/tmp/altro.mdb;z"),
      QStringLiteral("/srv/a\"b';Jet OLEDB:System database=;x/archivio.mdb"),
      QStringLiteral("'"),
      QStringLiteral("\""),
      QStringLiteral("''"),
      QStringLiteral("\"\""),
      QStringLiteral("a''b"),
      QStringLiteral("a'"),
      QStringLiteral("'a"),
      QStringLiteral("\"a'"),
      QStringLiteral("a\"\"';;"),
      QStringLiteral(";"),
      QStringLiteral("="),
      QStringLiteral("a=b;c=d"),
      QStringLiteral(" spazi ai capi "),
      QStringLiteral("\tcon tab\n"),
      QStringLiteral("' ; \" = '"),
      QStringLiteral("Password=x"),
  };
  const std::pair<const char*, QString ConnectionSettings::*> parts[] = {
      {"Provider", &ConnectionSettings::provider},         {"Data Source", &ConnectionSettings::dataSource},
      {"Mode", &ConnectionSettings::mode},                 {"System database", &ConnectionSettings::systemDatabase},
      {"User ID", &ConnectionSettings::userId},            {"Password", &ConnectionSettings::password},
  };
  ConnectionSettings others;
  others.provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
  others.dataSource = QStringLiteral("/srv/dati/archivio.mdb");
  others.mode = QStringLiteral("Share Deny None");
  others.systemDatabase = QStringLiteral("/srv/dati/ruv.mdw");
  others.userId = QStringLiteral("velmora");
  others.password = QStringLiteral("segreta");
  for (const auto& [name, part] : parts) {
    for (const QString& value : values) {
      SCOPED_TRACE(std::string(name) + ": " + value.toStdString());
      ConnectionSettings written = others;
      written.*part = value;
      ConnectionSettings read;
      ASSERT_NO_THROW(read = ConnectionSettings::parse(written.toString())) << written.toString().toStdString();
      EXPECT_EQ(read.provider, written.provider);
      EXPECT_EQ(read.dataSource, written.dataSource);
      EXPECT_EQ(read.mode, written.mode);
      EXPECT_EQ(read.systemDatabase, written.systemDatabase);
      EXPECT_EQ(read.userId, written.userId);
      EXPECT_EQ(read.password, written.password);
    }
  }
}

// A string whose quoted value is not closed, or goes on past its closing
// quote, is refused rather than read some other way.
TEST(ConnectionSettingsTest, AStringWithAQuoteLeftOpenIsRefused) {
  for (const char* text : {"Data Source='/srv/a.mdb", "Data Source=\"/srv/a.mdb;Password=x",
                           "Data Source='/srv/a'b.mdb';Password=x", "User ID=\"a\"b;Password=x"}) {
    SCOPED_TRACE(text);
    try {
      ConnectionSettings::parse(QString::fromUtf8(text));
      ADD_FAILURE() << "read";
    } catch (const ArchiveError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("La stringa di connessione non è valida"))) << e.what();
    }
  }
}

TEST(ConnectionFailureTest, RefusesMissingFilesAndWrongLogins) {
  testsupport::TempDir dir;
  const QString archivePath = dir.file(QStringLiteral("archivio.mdb"));
  const QString workgroupPath = dir.file(QStringLiteral("ruv.mdw"));
  createWorkgroupFile(workgroupPath, archivetest::kUser, archivetest::kPassword);

  Connection c;
  try {
    c.open(archivetest::connectionString(archivePath, workgroupPath));
    FAIL() << "a missing archive opened";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(archivePath)) << e.what();
  }
  EXPECT_FALSE(QFileInfo::exists(archivePath)) << "opening created an empty archive";
  EXPECT_FALSE(c.connected());

  createEmptyArchive(archivePath);
  EXPECT_THROW(createEmptyArchive(archivePath), ArchiveError);
  struct Login {
    QString user, password, workgroup;
    bool opens;
  };
  const Login logins[] = {
      {archivetest::kUser, archivetest::kPassword, workgroupPath, true},
      {archivetest::kUser.toUpper(), archivetest::kPassword, workgroupPath, true},  // user names ignore case
      {archivetest::kUser, archivetest::kPassword.toLower(), workgroupPath, false},
      {archivetest::kUser, QString(), workgroupPath, false},
      {QStringLiteral("admin"), archivetest::kPassword, workgroupPath, false},
      {archivetest::kUser, archivetest::kPassword, dir.file(QStringLiteral("manca.mdw")), false},
  };
  for (const Login& l : logins) {
    SCOPED_TRACE((l.user + u'/' + l.password + u'/' + l.workgroup).toStdString());
    Connection k;
    if (l.opens) {
      k.open(archivetest::connectionString(archivePath, l.workgroup, l.user, l.password));
      EXPECT_TRUE(k.connected());
    } else {
      EXPECT_THROW(k.open(archivetest::connectionString(archivePath, l.workgroup, l.user, l.password)), ArchiveError);
      EXPECT_FALSE(k.connected());
    }
  }

  // A file that is not an archive is refused with the engine's word.
  const QString notArchive = dir.write(QStringLiteral("testo.mdb"), QByteArray(4096, 'x'));
  Connection k;
  EXPECT_THROW(k.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + notArchive), ArchiveError);
}

TEST(WorkgroupFileTest, KeepsNoPasswordInClear) {
  testsupport::TempDir dir;
  const QString path = dir.file(QStringLiteral("ruv.mdw"));
  createWorkgroupFile(path, QStringLiteral("velmora"), QStringLiteral("PasswordMoltoSegreta"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray content = f.readAll();
  EXPECT_FALSE(content.contains("PasswordMoltoSegreta"));
  EXPECT_TRUE(checkWorkgroupLogin(path, QStringLiteral("velmora"), QStringLiteral("PasswordMoltoSegreta")));
  // The salt is random: the same login written twice gives two different files.
  const QString other = dir.file(QStringLiteral("ruv2.mdw"));
  createWorkgroupFile(other, QStringLiteral("velmora"), QStringLiteral("PasswordMoltoSegreta"));
  QFile g(other);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_NE(g.readAll(), content);
}

// Lines of workgroup files already in use, with the rounds they were
// written with, log in as they did; a wrong password or user does not.
TEST(WorkgroupFileTest, LogsInWithTheLinesOfFilesAlreadyWritten) {
  testsupport::TempDir dir;
  const QString password = QStringLiteral("Parola d'ordine \u00e8");
  const QString path = dir.write(QStringLiteral("esistente.mdw"),
                                 "# Velmora workgroup 1\n"
                                 "uno\t00112233445566778899aabbccddeeff\t1\t"
                                 "24a88853ca41546ad5e701c07f3c0f429799ae4d2048522bccbbe650d3b4101d\n"
                                 "velmora\t00112233445566778899aabbccddeeff\t20000\t"
                                 "1112476104f50d566ce305832744028290e7cc77c20bc542374a098597da9f49\n");
  EXPECT_TRUE(checkWorkgroupLogin(path, QStringLiteral("uno"), password));
  EXPECT_TRUE(checkWorkgroupLogin(path, QStringLiteral("VELMORA"), password));
  EXPECT_FALSE(checkWorkgroupLogin(path, QStringLiteral("velmora"), QStringLiteral("Parola d'ordine e")));
  EXPECT_FALSE(checkWorkgroupLogin(path, QStringLiteral("altro"), password));
}

// A workgroup file past its bound (here 1 GB, sparse) is refused at once,
// unread, with the message; a login in front of it changes nothing.
TEST(WorkgroupFileTest, AFileOfAGigabyteIsRefusedUnread) {
  testsupport::TempDir dir;
  const QString path = dir.file(QStringLiteral("ruv.mdw"));
  createWorkgroupFile(path, QStringLiteral("velmora"), QStringLiteral("segreta"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(qint64(1) << 30));
  f.close();
  try {
    checkWorkgroupLogin(path, QStringLiteral("velmora"), QStringLiteral("segreta"));
    ADD_FAILURE() << "read";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il file del gruppo di lavoro"))) << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("troppo grande"))) << e.what();
  }
}

TEST_F(ArchiveTest, UsesARollbackJournalAndWaitsForWriters) {
  db->beginTransaction();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('A')"));
  EXPECT_TRUE(QFileInfo::exists(archivePath + QStringLiteral("-journal")));
  EXPECT_FALSE(QFileInfo::exists(archivePath + QStringLiteral("-wal")));

  // Another workstation's write waits for this transaction instead of failing.
  auto other = connect();
  std::thread committer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    db->commit();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(other->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('B')")));
  committer.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 2);
}

// A writer's transaction whose changes outgrow the page cache (an import's
// rows with their index entries, an upgrade's indexes built over a large
// table) keeps them in memory until its commit: another workstation reading
// on its window's thread meanwhile reads the archive as it was, at once, and
// reads the changes once the writer has committed.
TEST_F(ArchiveTest, AReaderReadsOnBesideAWriteLargerThanThePageCache) {
  // Every row takes over a kilobyte of pages with its index entries.
  const QString pad = QStringLiteral("x").repeated(250);
  const int rows = int(2 * kPageCacheBytes / 1024);
  QString table;
  const auto insertRows = [&] {
    for (int i = 0; i < rows; ++i)
      Execute(*db, QStringLiteral("INSERT INTO %1 (Codice, Stato) VALUES (?, ?)").arg(table),
              {QString::number(i) + pad, QString::number(i % 97) + pad});
  };
  const auto buildIndexes = [&] {
    for (const char* columns : {"Codice", "Stato", "Codice, Stato"})
      db->execute(QStringLiteral("CREATE INDEX IX_%1_%2 ON %1 (%3)")
                      .arg(table, QString::fromLatin1(columns).remove(QStringLiteral(", ")), QString::fromLatin1(columns)));
  };
  struct Case {
    const char* what;
    std::function<void()> before, write;
  };
  const Case cases[] = {
      {"rows inserted into a table with indexes", buildIndexes, insertRows},
      {"indexes built over a table of many rows",
       [&] {
         TransactionGuard fill(*db);
         insertRows();
         fill.commit();
       },
       buildIndexes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table = QStringLiteral("Carico%1").arg(&c - cases);
    db->execute(QStringLiteral("DELETE FROM Categorie"));
    db->execute(QStringLiteral("CREATE TABLE %1 (Id COUNTER, Codice TEXT(255), Stato TEXT(255))").arg(table));
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('prima')"));
    c.before();
    auto reader = connect();
    const auto reads = [&](const QString& sql) {
      Query q(reader.get());
      q.setSql(sql);
      q.open();
      return q.field(0).asInteger();
    };
    const qint64 layout = reader->layoutChanges();
    db->beginTransaction();
    c.write();
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('dopo')"));
    EXPECT_EQ(reads(QStringLiteral("SELECT Count(*) FROM Categorie")), 1);
    EXPECT_EQ(reader->layoutChanges(), layout);
    db->commit();
    EXPECT_EQ(reads(QStringLiteral("SELECT Count(*) FROM %1").arg(table)), rows);
    EXPECT_EQ(reads(QStringLiteral("SELECT Count(*) FROM Categorie")), 2);
  }
}

// The header's mark is kept in the file for every connection; the count of
// layout changes grows with a change of a table or an index, by any
// connection, and not with a change of rows or of the mark.
TEST_F(ArchiveTest, HeaderMarkStaysAndLayoutChangesCountOnlyLayouts) {
  EXPECT_EQ(db->headerMark(), 0);
  const qint64 before = db->layoutChanges();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('A')"));
  db->setHeaderMark(-123456);
  EXPECT_EQ(db->layoutChanges(), before);
  auto other = connect();
  EXPECT_EQ(other->headerMark(), -123456);
  other->execute(QStringLiteral("CREATE INDEX IX_Prova ON Categorie (Descrizione)"));
  EXPECT_GT(db->layoutChanges(), before);
  EXPECT_EQ(db->headerMark(), -123456);
}

TEST_F(ArchiveTest, ExecuteReportsRowsAffectedAndErrors) {
  addCustomers();
  EXPECT_EQ(db->execute(QStringLiteral("UPDATE Clienti SET Fido = 10 WHERE Categoria_id = 1")), 2);
  EXPECT_EQ(db->execute(QStringLiteral("UPDATE Clienti SET Fido = 10 WHERE Id = 999")), 0);
  EXPECT_EQ(db->execute(QStringLiteral("delete * from Clienti where Nome = 'Verdi';")), 1);
  EXPECT_EQ(db->execute(QStringLiteral("SELECT * FROM Clienti")), 0);

  const QString bad = QStringLiteral("UPDATE Clientix SET Fido = 1");
  try {
    db->execute(bad);
    FAIL() << "bad SQL ran";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Clientix"), Qt::CaseInsensitive)) << e.what();
    EXPECT_EQ(e.statement(), bad);
  }
  // A second statement after the first is refused, not run.
  EXPECT_THROW(db->execute(QStringLiteral("UPDATE Clienti SET Fido = 1; DELETE FROM Clienti")), ArchiveError);
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Clienti")), 2);

  Query q(db.get());
  q.setSql(QStringLiteral("SELECT Nomex FROM Clienti"));
  try {
    q.open();
    FAIL() << "bad SQL opened";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Nomex"))) << e.what();
    EXPECT_EQ(e.statement(), QStringLiteral("SELECT Nomex FROM Clienti"));
  }
  EXPECT_FALSE(q.active());
}

TEST_F(ArchiveTest, TransactionsCommitRollBackAndNest) {
  db->beginTransaction();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('A')"));
  db->rollback();
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 0);

  db->beginTransaction();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('B')"));
  db->beginTransaction();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('C')"));
  db->rollback();  // only the inner level
  EXPECT_TRUE(db->inTransaction());
  db->commit();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 1);

  {
    TransactionGuard guard(*db);
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('D')"));
  }  // not committed: rolled back
  {
    TransactionGuard guard(*db);
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('E')"));
    guard.commit();
  }
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 2);
  EXPECT_THROW(db->commit(), ArchiveError);
}

// The program's keeper hears of every row posted inside a transaction,
// and each query posted inside a level that rolls back is given back once,
// in the order of their earliest posts; an inner commit hands them to the
// level around it; the outermost commit, a post outside any transaction and
// a query gone meanwhile give nothing back.
TEST_F(ArchiveTest, QueriesPostedInsideARolledBackTransactionAreGivenBack) {
  struct Case {
    const char* steps;  // b begin, c commit, r roll back, A / B a post of that query, x query A gone
    const char* kept;   // the posts the keeper heard of, before their write
    const char* givenBack;
  };
  const Case cases[] = {
      {"bAr", "A1", "A1"},
      {"bAc", "A1", ""},
      {"A", "", ""},
      {"bbAcr", "A1", "A1"},
      {"bbAcc", "A1", ""},
      {"bbArc", "A1", "A1"},
      {"bAAr", "A1", "A1"},         // the earliest post of the query gives it back
      {"bAbAcr", "A1A2", "A1"},     // the outer level has it already
      {"bAbArc", "A1A2", "A2"},     // the inner level gives back its own post
      {"bBAr", "B1A2", "B1A2"},
      {"bAxr", "A1", ""},
  };
  addCustomers();
  int written = 0;  // every post writes a value not stored before
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    QString kept, givenBack;
    int posts = 0;
    setPostKeeper([&](Query& query, const QString& keyField) -> std::function<void()> {
      EXPECT_EQ(keyField, QStringLiteral("Id"));
      const QString post = query.objectName() + QString::number(posts);
      kept += post;
      return [&givenBack, post] { givenBack += post; };
    });
    auto a = std::make_unique<Query>(db.get());
    Query b(db.get());
    for (auto [query, name] : {std::pair{a.get(), "A"}, std::pair{&b, "B"}}) {
      query->setObjectName(QString::fromLatin1(name));
      query->setSql(QStringLiteral("SELECT * FROM Clienti ORDER BY Id"));
      query->open();
    }
    b.next();  // B posts another customer's row
    for (const char* step = c.steps; *step != 0; ++step) {
      switch (*step) {
        case 'b': db->beginTransaction(); break;
        case 'c': db->commit(); break;
        case 'r': db->rollback(); break;
        case 'x': a.reset(); break;
        default: {
          Query& query = *step == 'A' ? *a : b;
          ++posts;
          query.fieldByName(QStringLiteral("Sconto")).setValue(100 + ++written);
          query.post();
        }
      }
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(kept, QString::fromLatin1(c.kept));
    EXPECT_EQ(givenBack, QString::fromLatin1(c.givenBack));
  }
  setPostKeeper({});
}

// A keeper as the program's: the query put back in edit state on the row
// of its earliest post, with the values that post wrote, for the user to
// save again or give up.
PostKeeper givingBackTheTypedDiscount() {
  return [](Query& query, const QString& keyField) -> std::function<void()> {
    const qint64 key = query.fieldByName(keyField).asInteger();
    const QVariant typed = query.fieldByName(QStringLiteral("Sconto")).value();
    return [&query, keyField, key, typed] {
      query.locate(keyField, key);
      RefreshRecord(query, keyField);
      query.edit();
      query.fieldByName(QStringLiteral("Sconto")).setValue(typed);
    };
  };
}

// A row given back after its transaction rolled back (a total saved by a
// routine around the user's row, say) waits for the user's own save: closing,
// requerying, scrolling, filtering, sorting or a new row give it up and store
// nothing; only its post stores it, once.
TEST_F(ArchiveTest, ARowGivenBackAfterARollbackIsStoredOnlyByItsOwnPost) {
  addCustomers();
  setPostKeeper(givingBackTheTypedDiscount());
  struct Case {
    const char* action;
    std::function<void(Query&)> run;
    double stored;  // Rossi's discount afterwards
  };
  const Case cases[] = {
      {"close", [](Query& q) { q.close(); }, 2.5},
      {"requery", [](Query& q) { q.requery(); }, 2.5},
      {"next", [](Query& q) { q.next(); }, 2.5},
      {"last", [](Query& q) { q.last(); }, 2.5},
      {"filter", [](Query& q) { q.setFilter(QStringLiteral("Citta = 'Milano'")); }, 2.5},
      {"sort", [](Query& q) { q.setSort(QStringLiteral("Nome")); }, 2.5},
      {"append", [](Query& q) { q.append(); q.cancel(); }, 2.5},
      {"post", [](Query& q) { q.post(); }, 269.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    db->execute(QStringLiteral("UPDATE Clienti SET Sconto = 2.5 WHERE Nome = 'Rossi'"));
    Query q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM Clienti ORDER BY Id"));
    q.open();
    {
      TransactionGuard refused(*db);
      q.edit();
      q.fieldByName(QStringLiteral("Sconto")).setValue(269.01);
      q.post();
    }  // never committed
    ASSERT_EQ(q.state(), DataSetState::Edit);
    EXPECT_TRUE(q.heldForSave());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Sconto")).asFloat(), 269.01);
    c.run(q);
    EXPECT_FALSE(q.heldForSave());
    Query stored(db.get());
    stored.setSql(QStringLiteral("SELECT Sconto FROM Clienti WHERE Nome = 'Rossi'"));
    stored.open();
    EXPECT_DOUBLE_EQ(stored.field(0).asFloat(), c.stored);
    if (q.active()) {  // and the query shows what is stored
      EXPECT_DOUBLE_EQ(q.lookup(QStringLiteral("Nome"), {QStringLiteral("Rossi")}, QStringLiteral("Sconto")).toDouble(),
                       c.stored);
    }
  }
  setPostKeeper({});
}

// A post the archive refuses leaves its row held the same way: moving off
// it gives the row up, another post tries again.
TEST_F(ArchiveTest, ARowWhosePostWasRefusedIsNotPostedByMovingOffIt) {
  addCustomers();
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Clienti ORDER BY Id"));
  q.open();
  q.edit();
  q.fieldByName(QStringLiteral("Sconto")).setValue(40);
  connect()->execute(QStringLiteral("UPDATE Clienti SET Sconto = 7 WHERE Nome = 'Rossi'"));
  EXPECT_THROW(q.post(), RowChangedError);
  EXPECT_TRUE(q.heldForSave());
  EXPECT_NO_THROW(q.next());
  EXPECT_EQ(q.state(), DataSetState::Browse);
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Clienti WHERE Sconto = 40")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Clienti WHERE Sconto = 7")), 1);
}

// After a rollback a query shows the rows the archive holds: a second row
// it saved shows its stored value once the given-back row is given up, and
// a row it deleted is back.
TEST_F(ArchiveTest, AQueryThatWroteSeveralRowsInARolledBackTransactionShowsThemAsStored) {
  addCustomers();
  setPostKeeper(givingBackTheTypedDiscount());
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Clienti ORDER BY Id"));
  q.open();
  {
    TransactionGuard refused(*db);
    q.edit();
    q.fieldByName(QStringLiteral("Sconto")).setValue(11);
    q.post();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Bianchi e figli"));
    q.post();
    q.next();
    q.deleteRecord();
  }
  EXPECT_TRUE(q.heldForSave());
  EXPECT_EQ(q.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Rossi"));
  q.cancel();
  QStringList names;
  for (int row = 0; row < q.recordCount(); ++row) names << q.valueAt(row, q.fieldIndex(QStringLiteral("Nome"))).toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QStringLiteral("Verdi")}));
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Sconto")).asFloat(), 2.5);
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Clienti")), 3);
  setPostKeeper({});
}

// A snapshot reads the archive as it was when it began, while another
// workstation's write waits to commit until it ends; inside a transaction
// or another snapshot it leaves the outer one in charge, and no write
// transaction begins inside it.
TEST_F(ArchiveTest, ReadSnapshotReadsOneStateWhileAnotherWorkstationWrites) {
  auto other = connect();
  std::thread writer;
  {
    ReadSnapshot snapshot(*db);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 0);
    writer = std::thread([&] { other->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('A')")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
      ReadSnapshot inner(*db);
      EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 0);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 0);  // the inner one ended nothing
    EXPECT_THROW(TransactionGuard{*db}, ArchiveError);
  }
  writer.join();
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 1);
  {
    TransactionGuard work(*db);
    { ReadSnapshot inside(*db); }
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('B')"));
    work.commit();
  }
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Categorie")), 2);
  EXPECT_FALSE(db->inTransaction());
}

TEST_F(ArchiveTest, IdentityIsThisConnectionsLastAutonumber) {
  auto other = connect();
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('A')"));
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('B')"));
  other->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('C')"));
  EXPECT_EQ(db->lastIdentity(), 2);
  EXPECT_EQ(other->lastIdentity(), 3);

  Query q(db.get());
  q.setSql(QStringLiteral("SELECT @@IDENTITY as ID;"));
  q.open();
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);
  EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 2);
  EXPECT_EQ(q.sqlText(), QStringLiteral("SELECT @@IDENTITY as ID;"));
}

TEST_F(ArchiveTest, CommandBindsParameters) {
  Command insert(*db);
  insert.setCommandText(QStringLiteral("INSERT INTO Clienti (Nome, Fido, Annullato, DataNascita) VALUES (?, ?, ?, ?)"));
  insert.addParameter(QStringLiteral("O'Brien; DROP TABLE Clienti"));
  insert.addParameter(12.5);
  insert.addParameter(true);
  insert.addParameter(QDate(2024, 2, 29));
  EXPECT_EQ(insert.execute(), 1);
  EXPECT_EQ(db->lastIdentity(), 1);

  Command update(*db);
  update.setCommandText(QStringLiteral("UPDATE Clienti SET Fido = Fido * 2 WHERE Id = ?"));
  update.addParameter(1);
  EXPECT_EQ(update.execute(), 1);
  update.clearParameters();
  EXPECT_THROW(update.execute(), ArchiveError);  // a parameter is missing

  Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Clienti"));
  q.open();
  EXPECT_EQ(q[QStringLiteral("Nome")].asString(), QStringLiteral("O'Brien; DROP TABLE Clienti"));
  EXPECT_DOUBLE_EQ(q[QStringLiteral("Fido")].asFloat(), 25.0);
  EXPECT_TRUE(q[QStringLiteral("Annullato")].asBoolean());
  EXPECT_EQ(q[QStringLiteral("Annullato")].asInteger(), -1);
  EXPECT_EQ(q[QStringLiteral("DataNascita")].asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST_F(ArchiveTest, ClosingTheConnectionPostsAndClosesItsQueries) {
  addCustomers();
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Clienti ORDER BY Id"));
  q.open();
  q[QStringLiteral("Citta")].setValue(QStringLiteral("Genova"));
  db->close();
  EXPECT_FALSE(q.active());
  db->open();
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Clienti WHERE Citta = 'Genova'")), 1);
}

TEST_F(ArchiveTest, AQueryOutlivingItsConnectionIsClosed) {
  addCustomers();
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Clienti"));
  q.open();
  q[QStringLiteral("Nome")].setValue(QStringLiteral("perso"));
  db.reset();
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.connection(), nullptr);
  EXPECT_THROW(q.open(), ArchiveError);
}

// The statement observer sees each run the engine makes: its own text with
// the values written in, the rows it gave and whether it ran to its end (a
// TOP n stops past its ties), across a reopening; turned off it sees
// nothing more.
TEST_F(ArchiveTest, StatementObserverSeesEveryRunOfTheEngine) {
  std::vector<StatementRun> ran;
  db->setStatementObserver([&](const StatementRun& run) { ran.push_back(run); });

  Command insert(*db);
  insert.setCommandText(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES (?)"));
  {
    TransactionGuard work(*db);
    for (const char* name : {"Dell'Orto", "Bianchi", "Bianchi", "Verdi"}) {
      insert.clearParameters();
      insert.addParameter(QString::fromUtf8(name));
      insert.execute();
    }
    work.commit();
  }
  db->close();
  db->open();
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT TOP 1 Descrizione FROM Categorie ORDER BY Descrizione"));
  q.open();
  EXPECT_EQ(q.recordCount(), 2);  // the two Bianchi
  q.close();
  q.setSql(QStringLiteral("SELECT * FROM Categorie WHERE Descrizione <> 'Verdi'"));
  q.open();
  db->setStatementObserver({});
  EXPECT_EQ(db->execute(QStringLiteral("delete * from Categorie where Descrizione = 'Bianchi'")), 2);

  struct Seen {
    const char* text;
    qint64 rows;
    bool finished;
  };
  // The reopening's own settings come between, in the engine's words.
  const Seen expected[] = {
      {"BEGIN IMMEDIATE", 0, true},
      {"INSERT INTO Categorie (Descrizione) VALUES (/*@0*/('Dell''Orto'))", 0, true},
      {"INSERT INTO Categorie (Descrizione) VALUES (/*@0*/('Bianchi'))", 0, true},
      {"INSERT INTO Categorie (Descrizione) VALUES (/*@0*/('Bianchi'))", 0, true},
      {"INSERT INTO Categorie (Descrizione) VALUES (/*@0*/('Verdi'))", 0, true},
      {"COMMIT", 0, true},
      {"PRAGMA journal_mode=DELETE", 1, false},
      {"PRAGMA application_id", 1, false},
      {"PRAGMA secure_delete=ON", 1, true},
      {"PRAGMA cache_size=-16384", 0, true},
      {"PRAGMA cache_spill=-1048576", 0, true},
      {"SELECT Descrizione, (Descrizione) AS \"jet_top_1\" FROM Categorie ORDER BY Descrizione", 3, false},
      {"SELECT * FROM Categorie WHERE Descrizione <> 'Verdi' COLLATE JETNOCASE", 3, true},
  };
  ASSERT_EQ(ran.size(), std::size(expected));
  for (std::size_t i = 0; i < ran.size(); ++i) {
    EXPECT_EQ(ran[i].text.toStdString(), expected[i].text) << i;
    EXPECT_EQ(ran[i].rows, expected[i].rows) << ran[i].text.toStdString();
    EXPECT_EQ(ran[i].finished, expected[i].finished) << ran[i].text.toStdString();
  }
}

// Two workstations inserting into one archive at once: every row arrives and
// each one reads back its own autonumber.
TEST(ConnectionProcessTest, TwoProcessesInsertingLoseNoRow) {
  testsupport::TempDir dir;
  const QString archivePath = dir.file(QStringLiteral("archivio.mdb"));
  const QString workgroupPath = dir.file(QStringLiteral("ruv.mdw"));
  createEmptyArchive(archivePath);
  createWorkgroupFile(workgroupPath, archivetest::kUser, archivetest::kPassword);
  {
    Connection c;
    c.open(archivetest::connectionString(archivePath, workgroupPath));
    c.execute(QStringLiteral("CREATE TABLE Righe (Id COUNTER, Scrittore TEXT(10), N LONG)"));
  }
  constexpr int kRows = 150;
  std::vector<std::unique_ptr<QProcess>> writers;
  for (const char* name : {"A", "B"}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_WRITER_ARCHIVE"), archivePath);
    env.insert(QStringLiteral("VELMORA_WRITER_WORKGROUP"), workgroupPath);
    env.insert(QStringLiteral("VELMORA_WRITER_NAME"), QString::fromUtf8(name));
    env.insert(QStringLiteral("VELMORA_WRITER_ROWS"), QString::number(kRows));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=ConnectionProcessTest.ChildWriter")});
    writers.push_back(std::move(p));
  }
  for (auto& p : writers) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  Connection c;
  c.open(archivetest::connectionString(archivePath, workgroupPath));
  Query q(&c);
  q.setSql(QStringLiteral("SELECT Scrittore, Count(*) AS Righe, Count(Id) AS Chiavi FROM Righe GROUP BY Scrittore"));
  q.open();
  ASSERT_EQ(q.recordCount(), 2);
  for (; !q.eof(); q.next()) EXPECT_EQ(q[QStringLiteral("Righe")].asInteger(), kRows);
  q.close();
  q.setSql(QStringLiteral("SELECT Count(*) AS n FROM (SELECT DISTINCT Id FROM Righe)"));
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 2 * kRows);
}

// The writer side of the test above, run in a child process.
TEST(ConnectionProcessTest, ChildWriter) {
  const QString archivePath = qEnvironmentVariable("VELMORA_WRITER_ARCHIVE");
  if (archivePath.isEmpty()) GTEST_SKIP() << "runs only as the child of TwoProcessesInsertingLoseNoRow";
  const QString name = qEnvironmentVariable("VELMORA_WRITER_NAME");
  const int rows = qEnvironmentVariableIntValue("VELMORA_WRITER_ROWS");
  Connection c;
  c.open(archivetest::connectionString(archivePath, qEnvironmentVariable("VELMORA_WRITER_WORKGROUP")));
  Query table(&c);
  table.setSql(QStringLiteral("SELECT * FROM Righe WHERE Id = 0"));
  table.open();
  for (int i = 0; i < rows; ++i) {
    qint64 id = 0;
    if (i % 2 == 0) {
      c.execute(QStringLiteral("INSERT INTO Righe (Scrittore, N) VALUES ('%1', %2)").arg(name).arg(i));
      id = c.lastIdentity();
    } else {
      table.append();
      table[QStringLiteral("Scrittore")].setValue(name);
      table[QStringLiteral("N")].setValue(i);
      table.post();
      id = table[QStringLiteral("Id")].asLargeInt();
    }
    Query check(&c);
    check.setSql(QStringLiteral("SELECT Scrittore FROM Righe WHERE Id = %1").arg(id));
    check.open();
    ASSERT_EQ(check.field(0).asString(), name) << "row " << i;
  }
}

}  // namespace
