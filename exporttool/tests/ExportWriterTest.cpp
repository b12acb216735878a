#include "core/TextFiles.h"
#include "exporttool/ExportWriter.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace exporttool;
using namespace Qt::StringLiterals;
using K = archive::FieldKind;

TEST(ExportWriter, ValueTextsByClass) {
  struct Case { QVariant value; K kind; const char* text; };
  const Case cases[] = {
      {u"Rossi"_s, K::String, "\"Rossi\""},
      {QVariant(), K::String, "\"\""},
      {u"Il \"Gallo\"; due\nrighe"_s, K::Memo, "\"Il \"\"Gallo\"\"; due\nrighe\""},
      {QDateTime(QDate(2020, 3, 5), QTime(0, 0)), K::DateTime, "05/03/2020"},
      {QDateTime(QDate(2020, 3, 5), QTime(14, 7, 9)), K::DateTime, "05/03/2020 14:07:09"},
      {QDateTime(QDate(1899, 12, 30), QTime(8, 30)), K::DateTime, "08:30:00"},
      {QVariant(), K::DateTime, ""},
      {true, K::Boolean, "si"},
      {false, K::Boolean, "no"},
      {QVariant(), K::Boolean, "no"},
      {12.5, K::Float, "12,5"},
      {1234567.25, K::Currency, "1234567,25"},
      {0.1 + 0.2, K::Float, "0,3"},
      {qint64(42), K::Integer, "42"},
      {QVariant(), K::Integer, ""},
      {qint64(7), K::AutoInc, "7"},
      {QByteArray("\x01\x02"), K::Blob, ""},
      {-3.0, K::Float, "-3"},
      {-0.0, K::Float, "0"},
      {123456789012345.0, K::Float, "123456789012345"},
      {1e15, K::Float, "1e+15"},
      {-2.5, K::Currency, "-2,5"},
      {QDateTime(QDate(987, 3, 5), QTime(23, 59, 59)), K::DateTime, "05/03/0987 23:59:59"},
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), K::DateTime, "30/12/1899"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportValueText(c.value, c.kind), QString::fromUtf8(c.text)) << c.text;
}

TEST(ExportWriter, FileNameEndsAtTheFirstDotOfTheNameOnly) {
  struct Case { const char* chosen; const char* file; };
  const Case cases[] = {{"/srv/ufficio/Esportazione.csv", "/srv/ufficio/Esportazione.csv"},
                        {"/srv/ufficio/mese.marzo.txt", "/srv/ufficio/mese.csv"},
                        {"/srv/ufficio/cartella.2024/Spedizioni", "/srv/ufficio/cartella.2024/Spedizioni.csv"},
                        {"C:\\dati.old\\uscita.a.b", "C:\\dati.old\\uscita.csv"}};
  for (const Case& c : cases) EXPECT_EQ(ExportFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.file));
}

TEST(ExportWriter, OnlyASingleSelectIsRun) {
  struct Case { const char* sql; bool single; };
  const Case cases[] = {
      {"select * from Clienti", true},
      {"SELECT Nome FROM Clienti WHERE Nome = 'a;b' ORDER BY Nome;", true},
      {"select [a;b] from T where D > #1/1/2020#", true},
      {"  Select*from Clienti  ", true},
      {"update Clienti set Nome = 'x'", false},
      {"select * from Clienti; delete from Clienti", false},
      {"delete * from Clienti", false},
      {"selection from x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSingleSelect(QString::fromUtf8(c.sql)), c.single) << c.sql;
}

class ExportTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = archive.connection();
    c.execute(u"CREATE TABLE ProvaEsporta (Id COUNTER CONSTRAINT PK_ProvaEsporta PRIMARY KEY, Nominativo TEXT(50), "
              u"Data DATETIME, Importo DOUBLE, Pagato YESNO)"_s);
  }
  void add(const QVariant& name, const QVariant& date, const QVariant& amount, const QVariant& paid) {
    archive::Execute(archive.connection(),
                     u"INSERT INTO ProvaEsporta (Nominativo, Data, Importo, Pagato) VALUES (?, ?, ?, ?)"_s,
                     {name, date, amount, paid});
  }
  // The export written to the file and read back.
  QString exportOf(const QStringList& ticked) {
    archive::RowReader rows(archive.connection(), u"select * from ProvaEsporta order by Id"_s);
    EXPECT_TRUE(WriteExportFile(rows, ticked, path()));
    return core::LoadTextFile(path(), false, core::TextEncoding::Windows1252);
  }
  QString path() const { return dir.file(u"uscita.csv"_s); }
  testsupport::TempArchive archive;
  testsupport::TempDir dir;
};

TEST_F(ExportTextTest, HeaderThenOneLinePerRowInTheResultsColumnOrder) {
  add(u"Rossi"_s, QDateTime(QDate(2020, 3, 5), QTime(0, 0)), 12.5, true);
  add(QVariant(), QVariant(), QVariant(), QVariant());
  // Ticked in another order than the result's: the lines keep the result's.
  EXPECT_EQ(exportOf({u"Nominativo"_s, u"Data"_s}), u"Nominativo;Data;\n\"Rossi\";05/03/2020;\n\"\";;\n"_s);
  EXPECT_EQ(exportOf({u"Pagato"_s, u"Importo"_s}), u"Pagato;Importo;\n12,5;si;\n;no;\n"_s);
  // Names that the result does not have (the case counts) leave bare lines.
  EXPECT_EQ(exportOf({u"nominativo"_s}), u"nominativo;\n\n\n"_s);
  // Dates as stored: with their time, a time of day alone, and the hour
  // that the clock skips in spring as written.
  add(u"Ora"_s, QDateTime(QDate(2020, 3, 5), QTime(14, 7, 9)), 1, true);
  add(u"Solo ora"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 30)), 1, true);
  archive::Execute(archive.connection(), u"INSERT INTO ProvaEsporta (Nominativo, Data) VALUES ('Salto', #3/31/2024 2:30:00#)"_s, {});
  EXPECT_TRUE(exportOf({u"Data"_s}).endsWith(u"05/03/2020 14:07:09;\n08:30:00;\n31/03/2024 02:30:00;\n"_s))
      << exportOf({u"Data"_s}).toStdString();
}

TEST_F(ExportTextTest, TheFileIsWindows1252AndEveryCsvReaderReadsTheRowsBack) {
  add(u"Caffè \"Il Gallo\"; Srl"_s, QDateTime(QDate(2020, 3, 5), QTime(0, 0)), 1.5, false);
  add(u"Prezzo 5 € \nsu due righe"_s, QVariant(), 2.0, true);
  add(u"Ελλάδα"_s, QVariant(), 3.0, true);
  exportOf({u"Nominativo"_s, u"Data"_s, u"Importo"_s});
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("Caff\xe8 "));
  EXPECT_TRUE(bytes.contains("5 \x80 "));
  EXPECT_TRUE(bytes.contains("\"??????\""));
  EXPECT_FALSE(bytes.contains('\r'));

  const QString python = testsupport::pythonWithModule(u"csv"_s);
  if (python.isEmpty()) GTEST_SKIP() << "no python3 to read the file with its csv module";
  const QString reader = u"import csv, sys, json\n"
                         u"with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                         u"    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"_s;
  bool ok = false;
  const QByteArray rows = testsupport::runPython(python, reader, {path()}, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(rows.trimmed(),
            QByteArray(R"([["Nominativo", "Data", "Importo", ""], ["Caff\u00e8 \"Il Gallo\"; Srl", "05/03/2020", "1,5", ""], )"
                       R"(["Prezzo 5 \u20ac \nsu due righe", "", "2", ""], ["??????", "", "3", ""]])"));
}

// Rows are written as they are read, in chunks; a stop or a failure part way
// leaves the older file whole, and the progress counts the rows written.
TEST_F(ExportTextTest, AStoppedOrFailedExportLeavesTheOlderFileAndProgressCountsTheRows) {
  {
    archive::TransactionGuard rows(archive.connection());
    for (int i = 0; i < 2500; ++i) add(u"Cliente %1"_s.arg(i), QVariant(), i, i % 2 == 0);
    rows.commit();
  }
  {
    QFile older(path());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("esportazione di ieri");
  }
  const auto contents = [this] {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  std::vector<qint64> seen;
  {
    archive::RowReader rows(archive.connection(), u"select * from ProvaEsporta order by Id"_s);
    EXPECT_EQ(WriteExportFile(rows, {u"Nominativo"_s}, path(),
                              [&seen](qint64 written) {
                                seen.push_back(written);
                                return written < 2000;
                              }),
              std::nullopt);
  }
  EXPECT_EQ(seen, (std::vector<qint64>{1000, 2000}));
  EXPECT_EQ(contents(), "esportazione di ieri");
  // A row the engine fails on part way (a text past its bound at row 2000).
  {
    archive::RowReader rows(archive.connection(),
                            u"select Nominativo, IIf(Id < 2000, '', Space(20000000)) AS x from ProvaEsporta order by Id"_s);
    EXPECT_THROW(WriteExportFile(rows, {u"Nominativo"_s}, path()), archive::ArchiveError);
  }
  EXPECT_EQ(contents(), "esportazione di ieri");
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).contains(u"uscita.csv"_s));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // Written whole: a line per row after the header.
  archive::RowReader rows(archive.connection(), u"select * from ProvaEsporta order by Id"_s);
  EXPECT_EQ(WriteExportFile(rows, {u"Nominativo"_s}, path()), 2500);
  EXPECT_EQ(contents().count('\n'), 2501);
  EXPECT_TRUE(contents().endsWith("\"Cliente 2499\";\n"));
}
