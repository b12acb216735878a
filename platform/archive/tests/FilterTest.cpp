/*
 * Runs record filters over a small customer table and compares the rows they let through with
 * hand-written lists, or with a second query that had the same sort and filter before it was
 * opened. The second comparison matters because an open query goes from one filter to the next
 * while the fresh one starts from nothing, so leftovers of an earlier filter or edit show as a
 * difference. A test without a database asks parsed and bound filters whether one narrows another.
 * The last test checks that bad filter texts raise an error carrying both the reason and the text.
 */
#include "platform/archive/Filter.h"
#include "platform/archive/tests/QueryTestSupport.h"

#include <functional>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

class FilterTest : public ArchiveTest {
 protected:
  // The base fixture makes the first three customers, so D'Angelo comes fourth with Id 4. Later
  // tests rely on this: Id = '3' finds Verdi, and deleting Id > 4 leaves just these four.
  void SetUp() override {
    ArchiveTest::SetUp();
    addCustomers();
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido, Annullato) VALUES ('D''Angelo', Null, 80.25, False)"));
    q = std::make_unique<Query>(db.get());
    q->setSql(QStringLiteral("select * from Clienti order by Id"));
    q->open();
  }
  // Goes back to the first row before reading, so it can follow any filter change, and leaves the
  // query at its end. An empty result gives an empty list.
  QStringList names() {
    QStringList out;
    for (q->first(); !q->eof(); q->next()) out << q->fieldByName(QStringLiteral("Nome")).asString();
    return out;
  }
  std::unique_ptr<Query> q;
};

// Rows: Rossi (Milano, Fido 1500.5, 15/01/1980, cat 1), Bianchi (Torino, 0,
// Annullato, 03/12/1975 10:30, cat 2), Verdi (Città di Castello, 250, cat 1),
// D'Angelo (no town, 80.25).
TEST_F(FilterTest, ExpressionsSelectTheirRows) {
  struct Case {
    const char* filter;
    QStringList names;
  };
  // The expected names stand in Id order, whatever order the filter mentions them in. Some traps:
  // Citta = Null does find the empty town, unlike SQL; Fido <= 80.25 includes D'Angelo, who is
  // exactly on the limit; and the rows without a birth date, Verdi and D'Angelo, match neither <
  // nor >= on DataNascita. In '%o%s%' the o must come before the s, so Rossi fits and D'Angelo,
  // with its o at the end, does not.
  const Case cases[] = {
      {"Nome = 'Rossi'", {"Rossi"}},
      {"nome = 'ROSSI'", {"Rossi"}},
      {"Citta = 'citta di castello'", {"Verdi"}},
      {"Nome = 'D''Angelo'", {"D'Angelo"}},
      {"Nome <> 'Rossi'", {"Bianchi", "Verdi", "D'Angelo"}},
      {"Fido > 100", {"Rossi", "Verdi"}},
      {"Fido >= 250 AND Fido < 1500.5", {"Verdi"}},
      {"Fido <= 80.25", {"Bianchi", "D'Angelo"}},
      {"Categoria_id = 1 OR Annullato = true", {"Rossi", "Bianchi", "Verdi"}},
      {"Annullato = false", {"Rossi", "Verdi", "D'Angelo"}},
      {"Annullato = 0", {"Rossi", "Verdi", "D'Angelo"}},
      {"Citta = Null", {"D'Angelo"}},
      {"Citta <> Null AND Categoria_id <> 2", {"Rossi", "Verdi"}},
      {"(Categoria_id = 1 OR Categoria_id = 2) AND (Nome LIKE 'R*' OR Nome LIKE '%i')", {"Rossi", "Bianchi", "Verdi"}},
      {"Nome LIKE 'b*'", {"Bianchi"}},
      {"Nome LIKE '*ERD*'", {"Verdi"}},
      {"Citta LIKE '%castello'", {"Verdi"}},
      {"Citta LIKE 'CITTA*'", {"Verdi"}},
      {"Nome LIKE 'Verdi'", {"Verdi"}},
      // A wildcard inside the text stands for any run of characters.
      {"Nome LIKE 'R*i'", {"Rossi"}},
      {"Nome LIKE '%o%s%'", {"Rossi"}},
      {"Nome LIKE '*a*e*'", {"D'Angelo"}},
      {"Nome LIKE 'B*i*i'", {"Bianchi"}},
      {"Nome LIKE 'V*e*x'", {}},
      {"Citta LIKE 'citt*castello'", {"Verdi"}},
      {"DataNascita = #15/01/1980#", {"Rossi"}},
      {"DataNascita > #15/01/1980#", {}},
      {"DataNascita < #01/01/1980#", {"Bianchi"}},
      {"DataNascita >= #03/12/1975 10:30#", {"Rossi", "Bianchi"}},
      {"DataNascita = '15/01/1980'", {"Rossi"}},
      {"Id = '3'", {"Verdi"}},
      {"[Nome] = 'Verdi' or [Nome] = 'Bianchi'", {"Bianchi", "Verdi"}},
      {"Clienti.Nome = 'Verdi'", {"Verdi"}},
      {"Fido = -1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // The query is already open and is not reopened: setting the text alone must change both the
    // rows walked and the record count.
    q->setFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(names(), c.names);
    EXPECT_EQ(q->recordCount(), c.names.size());
  }
}

// Which filter narrows which: the next keystroke of a box, a condition
// added; never a widened text, another field, an OR or another value.
TEST(FilterNarrowing, AFilterNarrowsTheOneBeforeOnlyWhenItsRowsAreAmongTheOnesBefore) {
  // A true answer promises that the new rows are a subset of the old ones, so the cases with false
  // include some where that holds but is not claimed.
  std::vector<ColumnInfo> columns(3);
  const std::pair<const char*, FieldKind> named[] = {
      {"Nome", FieldKind::String}, {"Citta", FieldKind::String}, {"Fido", FieldKind::Float}};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i].name = QString::fromLatin1(named[i].first);
    columns[i].kind = named[i].second;
  }
  // Both filters are bound to the same columns before they are compared. The lookup gives the
  // column's index without regard to case, or -1 for a name that is not there.
  const auto bound = [&](const char* text) {
    auto f = Filter::parse(QString::fromUtf8(text));
    f->bind(columns, [&](const QString& n) {
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
      return -1;
    });
    return f;
  };
  struct Case {
    const char* previous;
    const char* next;
    bool narrows;
  };
  // Conditions joined by AND are matched in either order, and each old one must still be covered:
  // after 'ro*' and 'mi*', 'ros*' alone is false, because a Rossi from Torino would be new. Fido >
  // 200 after Fido > 100 is also false although its rows are a subset; only the same comparison
  // repeated counts here. False therefore means "not known to narrow", not "widens".
  const Case cases[] = {
      {"Nome like 'ro*'", "Nome like 'ros*'", true},
      {"Nome like 'ro*'", "Nome like 'RO*'", true},
      {"Nome like 'ro*'", "Nome like 'ro*' and Citta like 'mi*'", true},
      {"Nome like 'ro*' and Citta like 'mi*'", "Citta like 'mil*' and Nome like 'ross*'", true},
      {"Nome like '*ss*'", "Nome like '*ossi*'", true},
      {"Nome like '*ss*'", "Nome like 'rossi'", true},
      {"Fido > 100", "Fido > 100 and Nome like 'r*'", true},
      {"Nome like 'ros*'", "Nome like 'ro*'", false},
      {"Nome like 'ro*'", "Citta like 'ro*'", false},
      {"Nome like 'ro*'", "Nome like 'ro*' or Citta like 'mi*'", false},
      {"Nome like 'ro*' or Citta like 'mi*'", "Nome like 'ro*'", false},
      {"Nome like 'ro*' and Citta like 'mi*'", "Nome like 'ros*'", false},
      {"Fido > 100", "Fido > 200", false},
      {"Nome like 'r*i'", "Nome like 'ro*i'", false},
      {"Nome like 'ro*'", "Nome like '*ro*'", false},
  };
  for (const Case& c : cases) {
    // The newer filter is asked about the older one; swapping them would turn the first case,
    // 'ro*' to 'ros*', into the widening one that expects false.
    EXPECT_EQ(bound(c.next)->narrows(*bound(c.previous)), c.narrows) << c.previous << " -> " << c.next;
  }
}

// Keystrokes on a sorted query, narrowing and widening: at every step the
// rows and their order are those of the query filtered afresh.
TEST_F(FilterTest, KeystrokesOnASortedQueryGiveTheRowsOfAFreshFilterInTheirOrder) {
  for (const char* name : {"Rosa", "Rosalba", "Ronchi", "Russo", "Rossini"})
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido) VALUES ('%1', 'Milano', 10)").arg(name));
  // The query was opened in SetUp, before these rows were added, so it has to read the table
  // again. The added rows have Fido 10, so of the names in 'ros*' just Rossi, with 1500.5, passes
  // Fido > 100.
  q->requery();
  q->setSort(QStringLiteral("Nome DESC"));
  q->setFiltered(true);
  // The order of the list is the test: each filter starts from the state the one before left. It
  // goes down to one row, widens step by step, clears with an empty text and ends with two OR
  // filters.
  for (const char* filter : {"Nome LIKE 'r*'", "Nome LIKE 'ro*'", "Nome LIKE 'ros*'", "Nome LIKE 'ros*' AND Fido > 100",
                             "Nome LIKE 'ros*'", "Nome LIKE 'r*'", "Nome LIKE '*s*'", "Nome LIKE '*ss*'", "",
                             "Nome LIKE 'ro*' OR Citta = Null", "Nome LIKE 'ros*' OR Citta = Null"}) {
    SCOPED_TRACE(filter);
    q->setFilter(QString::fromUtf8(filter));
    // Built anew at each step with sort and filter set before open, so this query has no earlier
    // filter to start from.
    Query fresh(db.get());
    fresh.setSql(QStringLiteral("select * from Clienti order by Id"));
    fresh.setSort(QStringLiteral("Nome DESC"));
    fresh.setFilter(QString::fromUtf8(filter));
    fresh.setFiltered(true);
    fresh.open();
    QStringList expected;
    for (fresh.first(); !fresh.eof(); fresh.next()) expected << fresh.fieldByName(QStringLiteral("Nome")).asString();
    EXPECT_EQ(names(), expected);
  }
}

// Filters widened, narrowed and cleared on a sorted query, with rows edited,
// added and deleted between them: after every filter the rows and their
// order (records equal in the sort in their stored order) are those of a
// fresh query sorted and filtered the same way.
TEST_F(FilterTest, FiltersAfterEditsOnASortedQueryGiveTheRowsOfAFreshQueryInTheirOrder) {
  // The Id is added to the name so that a row in the wrong place among equals in the sort is
  // noticed.
  const auto rows = [](Query& x) {
    QStringList out;
    for (x.first(); !x.eof(); x.next())
      out << x.fieldByName(QStringLiteral("Nome")).asString() + u'#' + x.fieldByName(QStringLiteral("Id")).asString();
    return out;
  };
  // Makes an edit to run later on the row with the given name. The row must pass the filter in
  // force at that step, or locate fails; the assertion then leaves just this function and the test
  // goes on. The pointers are copied, not their texts, so literals are passed.
  const auto change = [](const char* name, const char* field, const char* value) {
    return [=](Query& x) {
      ASSERT_TRUE(x.locate(QStringLiteral("Nome"), QString::fromUtf8(name)));
      x.edit();
      x.fieldByName(QString::fromUtf8(field)).setAsString(QString::fromUtf8(value));
      x.post();
    };
  };
  const auto add = [](Query& x) {
    x.append();
    x.fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Rosetta"));
    x.fieldByName(QStringLiteral("Citta")).setAsString(QStringLiteral("Milano"));
    x.fieldByName(QStringLiteral("Fido")).setAsString(QStringLiteral("5"));
    x.post();
  };
  const auto drop = [](Query& x) {
    ASSERT_TRUE(x.locate(QStringLiteral("Nome"), QStringLiteral("Rossini")));
    x.deleteRecord();
  };
  // Either the filter or the change is set, and a null filter says which. An empty text is a
  // filter too: it clears the one before.
  struct Step {
    const char* filter;  // nullptr: the change alone
    std::function<void(Query&)> change;
  };
  // Rosa becomes Rossella under 'r*', so she must appear once '*ss*' is set. There she becomes
  // Abate, drops out, and must stay out of 'ro*' OR Citta = Null, since her town is Milano, then
  // come back when the filter is cleared.
  const std::vector<Step> steps = {
      {"Nome LIKE 'r*'", {}},
      {nullptr, change("Rosa", "Nome", "Rossella")},
      {"Nome LIKE 'ro*'", {}},
      {"Nome LIKE 'ros*'", {}},
      {nullptr, add},
      {"Nome LIKE 'ros*' AND Fido < 100", {}},
      {"Nome LIKE 'r*'", {}},
      {nullptr, drop},
      {"Nome LIKE 'ro*'", {}},
      {"", {}},
      {"Nome LIKE '*s*'", {}},
      {nullptr, change("Russo", "Citta", "Aosta")},
      {"Nome LIKE '*ss*'", {}},
      {nullptr, change("Rossella", "Nome", "Abate")},
      {"Nome LIKE 'ro*' OR Citta = Null", {}},
      {"", {}},
  };
  // Sorting by Citta alone leaves many rows equal on Milano, which is where the stored order has
  // to decide.
  for (const char* sort : {"Nome DESC", "Citta", "Citta DESC, Fido"}) {
    SCOPED_TRACE(sort);
    // Puts the table back to the four fixture rows before each sort; the steps edit or delete just
    // the rows added here, so those four are unchanged.
    db->execute(QStringLiteral("DELETE FROM Clienti WHERE Id > 4"));
    for (const char* name : {"Rosa", "Rosalba", "Ronchi", "Russo", "Rossini"})
      db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido) VALUES ('%1', 'Milano', 10)").arg(name));
    q->requery();
    q->setSort(QString::fromUtf8(sort));
    q->setFiltered(true);
    for (const Step& step : steps) {
      if (!step.filter) {
        // A change is not compared by itself; its effect is judged after the next filter.
        step.change(*q);
        continue;
      }
      SCOPED_TRACE(step.filter);
      q->setFilter(QString::fromUtf8(step.filter));
      Query fresh(db.get());
      fresh.setSql(QStringLiteral("select * from Clienti order by Id"));
      fresh.setSort(QString::fromUtf8(sort));
      fresh.setFilter(QString::fromUtf8(step.filter));
      fresh.setFiltered(true);
      fresh.open();
      EXPECT_EQ(rows(*q).join(u','), rows(fresh).join(u','));
    }
  }
}

TEST_F(FilterTest, BadFiltersRaiseWithTheReason) {
  struct Case {
    const char* filter;
    const char* reason;
  };
  // Each reason is a word the Italian message must contain. Some texts fail as they are parsed,
  // such as the missing quote; Manca = 1 is well formed and fails for its unknown field.
  const Case cases[] = {
      {"Nome = 'Rossi", "chiusura"},
      {"Nome = ", "valore"},
      {"Nome 'Rossi'", "operatore"},
      {"(Nome = 'Rossi'", "parentesi"},
      {"Nome = 'Rossi' AND", "campo"},
      {"Manca = 1", "Manca"},
      {"Fido > Null", "Null"},
      {"DataNascita = #31/02/2020#", "data"},
      {"Fido LIKE 12", "LIKE"},
      {"Nome = 'a' XOR Nome = 'b'", "inatteso"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    try {
      q->setFilter(QString::fromUtf8(c.filter));
      ADD_FAILURE() << "accepted";
    } catch (const ArchiveError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.what();
      EXPECT_EQ(e.statement(), QString::fromUtf8(c.filter));
    }
  }
  // An unknown field of a filter set on a closed query shows at open.
  q->close();
  // While closed the query has no columns to check the name against, so setting the filter is
  // accepted. The failed open must leave the query inactive.
  q->setFilter(QStringLiteral("Manca = 1"));
  EXPECT_THROW(q->open(), ArchiveError);
  EXPECT_FALSE(q->active());
}

}  // namespace
