// The forward-only reader against the query it stands in for: the same
// columns, kinds and values row by row, the columns known before anything
// runs, and the rows' bound.
#include "platform/archive/tests/QueryTestSupport.h"

using namespace archive;
using archivetest::ArchiveTest;

namespace {

class RowReaderTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    addCustomers();
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('Ingrosso')"));
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('Dettaglio')"));
  }
};

TEST_F(RowReaderTest, GivesTheColumnsKindsAndValuesOfTheQuery) {
  for (const char* text :
       {"select * from Clienti order by Id",
        "select * from Clienti inner join Categorie on Clienti.Categoria_id = Categorie.Id order by Clienti.Id",
        "select Nome & ' ' & Citta AS Etichetta, Fido * 2 AS Doppio, Sconto > 5 AS Alto, Year(DataNascita) AS Anno "
        "from Clienti order by Nome",
        "select top 2 Nome, Fido from Clienti order by Fido desc",
        "select Citta, Sum(Fido) AS Totale from Clienti group by Citta order by Citta"}) {
    SCOPED_TRACE(text);
    Query q(db.get());
    q.setSql(QString::fromUtf8(text));
    q.open();
    RowReader reader(*db, QString::fromUtf8(text));
    ASSERT_EQ(reader.fieldNames(), q.fieldNames());
    for (int c = 0; c < q.fieldCount(); ++c) EXPECT_EQ(reader.kind(c), q.field(c).kind()) << c;
    for (int r = 0; r < q.recordCount(); ++r) {
      ASSERT_TRUE(reader.next()) << r;
      for (int c = 0; c < q.fieldCount(); ++c) {
        EXPECT_EQ(reader.value(c), q.valueAt(r, c)) << r << " " << c;
        q.setRecNo(r + 1);
        EXPECT_EQ(reader.text(c), q.field(c).asString()) << r << " " << c;
        QDate day;
        QTime time;
        const QDateTime date = q.field(c).kind() == FieldKind::DateTime ? q.valueAt(r, c).toDateTime() : QDateTime();
        EXPECT_EQ(reader.dateAndTime(c, day, time), date.isValid()) << r << " " << c;
        if (date.isValid()) {
          EXPECT_EQ(QDateTime(day, time), date) << r << " " << c;
        }
      }
    }
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.rows(), q.recordCount());
    EXPECT_TRUE(reader.value(0).isNull());
  }
}

// A statement that would fail or run long gives its columns at once.
TEST_F(RowReaderTest, ColumnsAreKnownWithoutRunningTheStatement) {
  RowReader reader(*db, QStringLiteral("select Nome, Space(900000000) AS Vuoto from Clienti"));
  EXPECT_EQ(reader.fieldNames(), (QStringList{QStringLiteral("Nome"), QStringLiteral("Vuoto")}));
  EXPECT_EQ(reader.kind(1), FieldKind::String);
  try {
    reader.next();
    ADD_FAILURE() << "ran";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("supera il limite di"))) << e.what();
  }
  for (const char* refused : {"update Clienti set Nome = 'x'", "delete from Clienti", "select * from Manca"})
    EXPECT_THROW(RowReader(*db, QString::fromUtf8(refused)), ArchiveError) << refused;
}

// Past its bound of rows the reader stops with the message naming it.
TEST_F(RowReaderTest, StopsPastTheBoundOfRows) {
  // 3 customers and 2 categories joined with themselves: 3^6 * 2^7 rows.
  RowReader reader(*db,
                   QStringLiteral("select A.Id from Clienti AS A, Clienti AS B, Clienti AS C, Clienti AS D, Clienti AS E, "
                                  "Clienti AS F, Categorie AS G, Categorie AS H, Categorie AS I, Categorie AS J, "
                                  "Categorie AS K, Categorie AS L, Categorie AS M, Categorie AS N, Categorie AS O, "
                                  "Categorie AS P, Categorie AS Q, Categorie AS R"));
  try {
    while (reader.next()) {
    }
    ADD_FAILURE() << "read " << reader.rows() << " rows";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il risultato supera il limite di 2.000.000 righe"))) << e.what();
  }
  EXPECT_EQ(reader.rows(), kMaxQueryRows);
}

// A reader run again after each row it reads, from that row's value on:
// over an index (the statement seeksInOrder) the values of the column one
// by one, each after the one before, however many rows share a value, the
// statement's own filter kept; a statement that sorts its rows, or one whose
// column has no index, is left as it was.
TEST_F(RowReaderTest, ReadsOneRowAValueBySeeksOfAnIndex) {
  db->execute(QStringLiteral("CREATE TABLE Zone (Id COUNTER PRIMARY KEY, Zona TEXT(20), Nota TEXT(20), Peso LONG)"));
  db->execute(QStringLiteral("CREATE INDEX Zone_Zona ON Zone (Zona)"));
  for (int i = 0; i < 60; ++i)
    db->execute(QStringLiteral("INSERT INTO Zone (Zona, Nota, Peso) VALUES ('%1', 'n', %2)")
                    .arg(i % 2 ? QStringLiteral("zona %1").arg(i % 5) : QStringLiteral("ZONA %1").arg(i % 5))
                    .arg(i % 4));
  const auto values = [this](const QString& statement, const QVariant& after) {
    auto reader = std::make_unique<RowReader>(
        *db, QStringLiteral("select top 1 Zona from (%1) where Zona is not null order by Zona").arg(statement));
    const bool seeks = reader->seekEachNextRow(std::make_unique<RowReader>(
        *db, QStringLiteral("select top 1 Zona from (%1) where Zona > ? order by Zona").arg(statement),
        QVariantList{after}));
    QStringList read;
    while (reader->next()) read << reader->text(0).toLower();
    return std::make_pair(seeks, read);
  };
  const QStringList all{QStringLiteral("zona 0"), QStringLiteral("zona 1"), QStringLiteral("zona 2"),
                        QStringLiteral("zona 3"), QStringLiteral("zona 4")};
  EXPECT_EQ(values(QStringLiteral("select * from Zone"), QVariant()), std::make_pair(true, all));
  // The statement's own filter kept: a zone left out is not read.
  EXPECT_EQ(values(QStringLiteral("select Zona from Zone where Peso = 3 and Zona <> 'ZONA 2'"), QVariant()),
            std::make_pair(true, QStringList{QStringLiteral("zona 0"), QStringLiteral("zona 1"),
                                             QStringLiteral("zona 3"), QStringLiteral("zona 4")}));
  // No index orders the notes; a sort of the zones by the engine.
  RowReader notes(*db, QStringLiteral("select top 1 Nota from Zone where Nota > ? order by Nota"), {QString()});
  EXPECT_FALSE(notes.seeksInOrder());
  const auto sorted = values(QStringLiteral("select Zona, Count(*) AS Righe from Zone group by Zona"), QVariant());
  EXPECT_FALSE(sorted.first);
  EXPECT_EQ(sorted.second, all.mid(0, 1));  // read as it stands: its one row
}

}  // namespace
