// The delete of every fleet list against the rows that name its row: each
// use refuses the delete, naming it, with nothing deleted; once unused the
// row goes after the question, with its own rows (a person's calendar).

#include "fleet/OwnerDrivers.h"
#include "fleet/Fuels.h"
#include "fleet/StaffList.h"
#include "fleet/Tanks.h"
#include "fleet/VehicleList.h"
#include "fleet/tests/FleetFixture.h"

#include <functional>

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Presses spdElimina on five fleet lists and compares the prompts with what is left in the
// archive. Rows are inserted by SQL behind the shared form_DB queries, so a test requeries and
// locates its row before it clicks. The first test walks a table of cases, each a row and one use
// of it. The other two cover a person's calendar entries, which go with the person unless one is
// open and still to come. The inherited prompts object answers the questions and keeps the last
// text, so it is cleared or given a yes before each click.
class FleetDeletesTest : public FleetTest {};

// One row and one use of it. Cases may share the same row statement, because each inserts its own
// row and deletes it again before the next begins.
struct DeleteCase {
  const char* table;         // the list's table
  const char* row;           // INSERT of the row, its Id the new autonumber
  const char* use;           // INSERT of a row naming it (%1 its Id)
  const char* usedIn;        // what the refusal names
  // Called only while the case runs, after its rows are in place and the query stands on the row.
  std::function<MasterListForm*()> list;
  // Must be the query the window of list works on, as locating a row here is what chooses the row
  // to delete.
  archive::Query* (*query)();
};

// Each case has two halves: with the use in place the click must be refused, and with the use
// removed by SQL the same click must delete. Counts are compared with the number taken after both
// inserts, so rows the archive already holds do not matter.
TEST_F(FleetDeletesTest, EveryListRefusesARowInUseNamingItsUseAndDeletesItOnceUnused) {
  const auto staff = [] { return static_cast<MasterListForm*>(fleet::frmGrigliaPersonale.get()); };
  const auto vehicles = [] { return static_cast<MasterListForm*>(fleet::frmVetture.get()); };
  const auto tanks = [] { return static_cast<MasterListForm*>(fleet::frmGrigliaCisterne.get()); };
  const auto stations = [] { return static_cast<MasterListForm*>(fleet::frmGrigliaRifornimenti.get()); };
  const auto owners = [] { return static_cast<MasterListForm*>(fleet::frmGrigliaPadroncini.get()); };
  constexpr char kPerson[] = "INSERT INTO Personale (Personale, Annullato) VALUES ('Rossi Mario Luigi', false)";
  // The "(1)" in the expected texts is the number of uses. It holds because a case adds a single
  // use and takes it away before the next case starts.
  const DeleteCase cases[] = {
      {"Personale", kPerson, "INSERT INTO DistinteUscita (Personale_ID) VALUES (%1)", "distinte di consegna (1)", staff,
       [] { return form_DB->TablePersonale; }},
      {"Personale", kPerson, "INSERT INTO DistinteResi (Personale_ID) VALUES (%1)", "distinte resi (1)", staff,
       [] { return form_DB->TablePersonale; }},
      {"Personale", kPerson, "INSERT INTO fattura (Personale_ID) VALUES (%1)", "documenti di vendita e d'acquisto (1)",
       staff, [] { return form_DB->TablePersonale; }},
      {"Personale", kPerson, "INSERT INTO Vetture (Targa, Personale_ID) VALUES ('AB123CD', %1)", "veicoli (1)", staff,
       [] { return form_DB->TablePersonale; }},
      {"Personale", kPerson, "INSERT INTO VettureCarburante (Personale_ID) VALUES (%1)", "rifornimenti dei veicoli (1)",
       staff, [] { return form_DB->TablePersonale; }},
      {"Vetture", "INSERT INTO Vetture (Targa) VALUES ('ZZ999ZZ')", "INSERT INTO fattura (Vettura_ID) VALUES (%1)",
       "documenti di vendita e d'acquisto (1)", vehicles, [] { return form_DB->TableVetture; }},
      {"Cisterne", "INSERT INTO Cisterne (Descrizione, Litri) VALUES ('Interrata', 0)",
       "INSERT INTO VettureCarburante (Cisterna_ID) VALUES (%1)", "rifornimenti dei veicoli (1)", tanks,
       [] { return form_DB->TableCisterne; }},
      {"Rifornimenti", "INSERT INTO Rifornimenti (Descrizione) VALUES ('Distributore Sud')",
       "INSERT INTO VettureCarburante (Rifornimento_ID) VALUES (%1)", "rifornimenti dei veicoli (1)", stations,
       [] { return form_DB->TableRifornimenti; }},
      {"Padroncini", "INSERT INTO Padroncini (RagioneSociale) VALUES ('Neri')",
       "INSERT INTO DistinteUscita (Padroncino_ID) VALUES (%1)", "distinte di consegna (1)", owners,
       [] { return form_DB->TablePadroncini; }},
  };
  for (const DeleteCase& c : cases) {
    // Five cases are about Personale, so the table name alone would not tell which one failed.
    SCOPED_TRACE(std::string(c.table) + " / " + c.use);
    const QString table = QLatin1String(c.table);
    const int id = insert(QLatin1String(c.row));
    const QString use = QString::fromLatin1(c.use).arg(id);
    // The third word of the statement is its table: "INSERT INTO DistinteUscita (Personale_ID)
    // ..." gives DistinteUscita. A use must therefore keep single spaces and a space before its
    // column list, or the clean-up below names the wrong table.
    const QString useTable = use.section(u' ', 2, 2);
    const int useId = insert(use);
    const int rows = count(table);
    archive::Query& q = *c.query();
    // The open query has not seen the row just inserted. If the row still cannot be located, the
    // assert ends the test before a click can reach some other row.
    q.requery();
    ASSERT_TRUE(q.locate(QStringLiteral("Id"), id));
    Driver list(c.list());
    prompts.clear();
    list.click(QStringLiteral("spdElimina"));
    // The start and the use are checked apart, so the words between them may differ from list to
    // list.
    EXPECT_TRUE(prompts.lastText().startsWith(u"Impossibile eliminare")) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.lastText().contains(QLatin1String(c.usedIn))) << prompts.lastText().toStdString();
    EXPECT_EQ(count(table), rows);
    // The count would also hold if another row had taken its place; the Id shows that this very
    // row stayed.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from %1 where Id = %2").arg(table).arg(id)).toInt(), 1);
    // Unused, it goes after the question.
    exec(QStringLiteral("DELETE FROM %1 WHERE Id = %2").arg(useTable).arg(useId));
    // Positioned anew, so the second click does not depend on where the refused delete left the
    // query.
    ASSERT_TRUE(q.locate(QStringLiteral("Id"), id));
    // Queued before the click, because the question is asked and answered while click() runs.
    prompts.answerYes();
    list.click(QStringLiteral("spdElimina"));
    EXPECT_EQ(count(table), rows - 1);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from %1 where Id = %2").arg(table).arg(id)).toInt(), 0);
    // A yes left over would mean the row went without a question.
    EXPECT_EQ(prompts.unused(), 0);
    EXPECT_EQ(prompts.unexpected(), 0);
  }
}

TEST_F(FleetDeletesTest, APersonsCalendarEntriesGoWithThePerson) {
  const int person = insert(QStringLiteral("INSERT INTO Personale (Personale, Annullato) VALUES ('Rossi Mario', false)"));
  const int other = insert(QStringLiteral("INSERT INTO Personale (Personale, Annullato) VALUES ('Verdi Luca', false)"));
  // The person gets two entries and the other one. The copied name is 'x' in all three, so only
  // Personale_Id tells whose they are.
  for (const int who : {person, person, other})
    exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale, Data) VALUES (%1, 'x', #1/1/2026#)").arg(who));
  form_DB->TablePersonale->requery();
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), person));
  prompts.answerYes();
  Driver(fleet::frmGrigliaPersonale.get()).click(QStringLiteral("spdElimina"));
  // The question says what goes with the person.
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il personale?\nCon il personale vengono "
                                               "eliminati anche i suoi 2 appuntamenti del calendario."));
  EXPECT_EQ(count(QStringLiteral("Personale")), 1);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Personale_Id = %1").arg(person)).toInt(), 0);
  // The other person's entry must survive, which a delete without the person's id would not allow.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Personale_Id = %1").arg(other)).toInt(), 1);
}

// An open appointment still to come is a use of the person, refused like
// the runs he drives until it is concluded or given to someone else; a
// concluded one and a past one go with the person.
TEST_F(FleetDeletesTest, AnOpenAppointmentStillToComeKeepsThePerson) {
  const int person = insert(QStringLiteral("INSERT INTO Personale (Personale, Annullato) VALUES ('Rossi Mario', false)"));
  // Taken from the clock, so the appointment is still to come whenever the test runs.
  const QDateTime nextMonth = QDateTime::currentDateTime().addMonths(1);
  // The literals between # signs are written month first: 5 March becomes 3/5.
  const QString when = nextMonth.toString(QStringLiteral("M/d/yyyy"));
  // The only one of the three entries that blocks the delete, being both open and in the future.
  // Its id is kept to conclude it later.
  const int visit = insert(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale, Data, Conclusa) VALUES (%1, "
                                          "'Rossi Mario', #%2 10:00:00#, false)")
                               .arg(person)
                               .arg(when));
  // Falls on the same day as the blocking entry but is concluded, so Conclusa alone makes the
  // difference.
  exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale, Data, Conclusa) VALUES (%1, 'Rossi Mario', "
                      "#%2#, true)")
           .arg(person)
           .arg(when));
  // Open like the blocking entry but long past, so here the date alone makes the difference.
  exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale, Data, Conclusa) VALUES (%1, 'Rossi Mario', "
                      "#1/1/2020#, false)")
           .arg(person));
  form_DB->TablePersonale->requery();
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), person));
  Driver list(fleet::frmGrigliaPersonale.get());
  prompts.clear();
  list.click(QStringLiteral("spdElimina"));
  // The count is 1 although the person has three entries: the concluded one and the past one are
  // left out.
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Impossibile eliminare la persona: è ancora in uso in appuntamenti aperti "
                                               "ancora da svolgere (1)."));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Personale where Id = %1").arg(person)).toInt(), 1);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Personale_Id = %1").arg(person)).toInt(), 3);

  // Concluded, it goes with the person, the question naming the three.
  exec(QStringLiteral("UPDATE Calendario SET Conclusa = true WHERE Id = %1").arg(visit));
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), person));
  prompts.answerYes();
  list.click(QStringLiteral("spdElimina"));
  // The question counts all three entries, where the refusal counted only the open future one.
  EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("i suoi 3 appuntamenti del calendario."))) << prompts.lastText().toStdString();
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Personale where Id = %1").arg(person)).toInt(), 0);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Personale_Id = %1").arg(person)).toInt(), 0);
  EXPECT_EQ(prompts.unused(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
}  // namespace fleettest
