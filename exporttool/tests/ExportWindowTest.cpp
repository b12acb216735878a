/*
 * Runs the export program through its windows as a user would, against a temporary archive and a
 * temporary programs folder. The fixture fills one table and a set of saved queries, a Driver
 * clicks and types in the main window, and the answers to message and file prompts are scripted in
 * advance. Steps inside a modal window are queued with modals.then before the click that opens it,
 * so they run in the middle of that click; what they gather is checked after it returns. Form1 and
 * form_DB() are reached as globals, which is why SetUp and TearDown reset them around each test.
 */
#include "core/Deployment.h"
#include "core/TextFiles.h"
#include "exporttool/ExportData.h"
#include "exporttool/ExportWindows.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace exporttool;
using namespace Qt::StringLiterals;
using forms::testkit::Driver;

namespace {

// Members are destroyed in reverse order, so the archive and the programs folder outlast the
// scripts and the driver. TearDown runs before any of that.
class ExportWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = archive.connection();
    // With Id and Cliente_ID left out of the list, the fields stand at positions 0 Nominativo, 1
    // Data, 2 Importo and 3 Pagato; the stored definition is checked against these numbers.
    c.execute(u"CREATE TABLE ProvaEsporta (Id COUNTER CONSTRAINT PK_ProvaEsporta PRIMARY KEY, Cliente_ID LONG, "
              u"Nominativo TEXT(50), Data DATETIME, Importo DOUBLE, Pagato YESNO)"_s);
    // The dates lie around March 2020: Bianchi falls in the evening of its last day, Verdi and
    // Neri on the days just outside, 1 April and 29 February.
    add(u"Rossi"_s, QDateTime(QDate(2020, 3, 5), QTime(0, 0)), 12.5, true);
    add(u"Bianchi"_s, QDateTime(QDate(2020, 3, 31), QTime(18, 45)), 30.0, false);
    add(u"Verdi"_s, QDateTime(QDate(2020, 4, 1), QTime(0, 0)), 7.0, true);
    add(u"Neri"_s, QDateTime(QDate(2020, 2, 29), QTime(0, 0)), 99.0, false);
    savedQuery(u"Clienti"_s, u"select * from ProvaEsporta order by Id"_s);
    savedQuery(u"Aggiorna"_s, u"update ProvaEsporta set Nominativo = 'x'"_s);
    savedQuery(u"Due"_s, u"select * from ProvaEsporta; delete from ProvaEsporta"_s);
    // Texts that begin as one SELECT and that the archive refuses.
    savedQuery(u"Crea tabella"_s, u"select * into Copia from ProvaEsporta"_s);
    savedQuery(u"Cancella dentro"_s, u"select * from ProvaEsporta where Id in (delete from ProvaEsporta)"_s);
    savedQuery(u"Estensione"_s, u"select load_extension('/tmp/nessuna')"_s);
    core::SetProgramsFolder(programs.path());
    // Writes percorso.txt into the programs folder, where the program looks for the archive's path
    // at its start.
    core::WriteArchiveLocation(archive.path(), programs.path());
    QDir(programs.path()).mkpath(u"Esportazioni.chm"_s);
    // Start from no chosen query and no condition, whatever an earlier test in the same process
    // left there.
    form_DB().ChosenQuery.clear();
    form_DB().Filter.clear();
  }
  void TearDown() override {
    // Windows go first, while the connections they read through are still open.
    forms::destroyAllForms();
    form_DB().close();
    core::SetProgramsFolder({});
  }
  void add(const QString& name, const QDateTime& date, double amount, bool paid) {
    // The values are bound, so a name such as O'Brien needs no quoting; Cliente_ID is 1
    // throughout.
    archive::Execute(archive.connection(),
                     u"INSERT INTO ProvaEsporta (Cliente_ID, Nominativo, Data, Importo, Pagato) VALUES (1, ?, ?, ?, ?)"_s,
                     {name, date, amount, paid});
  }
  void savedQuery(const QString& name, const QString& sql) {
    archive::Execute(archive.connection(), u"INSERT INTO QueryCreazioneStampe (Descrizione, Query) VALUES (?, ?)"_s,
                     {name, sql});
  }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive.connection(), sql); }

  // The main window shown and started; its field list on the query.
  Driver& start(const QString& query = {}) {
    Form1->showModeless();
    driver = std::make_unique<Driver>(Form1);
    // The query is left out by tests that expect the start to end the program, or that choose
    // queries one after another.
    if (!query.isEmpty()) {
      EXPECT_TRUE(driver->choose(u"DBLookupComboBox1"_s, query));
    }
    return *driver;
  }
  QStringList listed() const {
    QStringList names;
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i) names << Form1->CheckListBox1->item(i);
    return names;
  }
  void tick(const QStringList& names) {
    // Only sets ticks and never clears one, so a second call adds to the first; a name that is not
    // in the list is passed over in silence.
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i)
      if (names.contains(Form1->CheckListBox1->item(i))) Form1->CheckListBox1->setChecked(i, true);
  }
  // In the filter window: one condition on the field, then "Conferma".
  static void addCondition(forms::Form& window, const QString& field, const QString& from, const QString& to) {
    Driver f(&window);
    auto* fields = f.find<QListWidget>(u"lstCampi"_s);
    const QList<QListWidgetItem*> found = fields->findItems(field, Qt::MatchExactly);
    // A failed ASSERT leaves this helper alone and the calling script goes on. It stands before
    // front() so that an empty result is never read.
    ASSERT_EQ(found.size(), 1) << field.toStdString();
    fields->setCurrentItem(found.front());
    f.find<QComboBox>(u"cmbDA"_s)->setEditText(from);
    f.find<QComboBox>(u"cmbA"_s)->setEditText(to);
    ASSERT_TRUE(f.click(u"BitBtn2"_s));
  }

  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  forms::testkit::ModalScript modals;
  std::unique_ptr<Driver> driver;
};

TEST_F(ExportWindowFixture, WithoutTheArchiveLocationTheProgramSaysSoAndEnds) {
  QFile::remove(programs.file(u"percorso.txt"_s));
  start();
  EXPECT_TRUE(Form1->programEnded());
  EXPECT_EQ(prompter.lastText(),
            u"Attenzione E' assente il file di configurazione percorso.txt, prego lanciare Velmora per ricrearlo"_s);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di avviso"_s);
}

// "percorso.txt" naming an archive that is not there: the program names it,
// says what to do, and ends.
TEST_F(ExportWindowFixture, AMissingArchiveIsNamedWithWhatToDoAndTheProgramEnds) {
  // The folder altrove is never created, so the path written to percorso.txt leads nowhere.
  const QString missing = programs.file(u"altrove/archivio.mdb"_s);
  core::WriteArchiveLocation(missing, programs.path());
  start();
  EXPECT_TRUE(Form1->programEnded());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_TRUE(prompter.lastText().startsWith(u"Impossibile aprire l'archivio "_s + missing)) << prompter.lastText().toStdString();
  EXPECT_TRUE(prompter.lastText().contains(u"Lavora in rete"_s));
  EXPECT_TRUE(prompter.lastText().contains(programs.file(u"percorso.txt"_s)));
  EXPECT_EQ(prompter.lastCaption(), u"Esportazioni"_s);
}

TEST_F(ExportWindowFixture, AChosenQueryListsItsColumnsButTheIdLikeOnes) {
  start(u"Clienti"_s);
  EXPECT_TRUE(prompter.messages().empty());
  EXPECT_EQ(listed(), (QStringList{u"Nominativo"_s, u"Data"_s, u"Importo"_s, u"Pagato"_s}));
  // Delete clears the choice and the list.
  driver->key(u"DBLookupComboBox1"_s, Qt::Key_Delete);
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_TRUE(Form1->DBLookupComboBox1->text().isEmpty());
}

TEST_F(ExportWindowFixture, ADefinitionIsSavedLoadedAndDeleted) {
  Driver& d = start(u"Clienti"_s);
  // A save with no name typed is refused and must leave the archive without any definition.
  ASSERT_TRUE(d.click(u"BitBtn2"_s));
  EXPECT_EQ(prompter.lastText(), u"Attenzione manca il nome dell'esportazione !"_s);
  EXPECT_EQ(stored(u"select count(*) from DatiReportTestata"_s).toInt(), 0);

  tick({u"Nominativo"_s, u"Pagato"_s});
  ASSERT_TRUE(d.type(u"txtNomeEsportazione"_s, u"Mensile"_s));
  ASSERT_TRUE(d.click(u"BitBtn2"_s));
  EXPECT_EQ(prompter.lastText(), u"Salvataggio avvenuto con successo !"_s);
  // Positions count in the shown list, not in the table: Nominativo is 0 and Pagato 3, although
  // they are its third and sixth columns.
  EXPECT_EQ(stored(u"select Valore from DatiReportRighe where Campo = 'Campi'"_s).toString(), u"0 3 "_s);

  // With one definition "Cerca" loads it at once.
  ASSERT_TRUE(d.click(u"BitBtn3"_s));
  EXPECT_TRUE(listed().isEmpty());
  ASSERT_TRUE(d.click(u"BitBtn1"_s));
  EXPECT_EQ(d.text(u"txtNomeEsportazione"_s), u"Mensile"_s);
  EXPECT_EQ(Form1->DBLookupComboBox1->text(), u"Clienti"_s);
  EXPECT_EQ(Form1->tickedNames(), (QStringList{u"Nominativo"_s, u"Pagato"_s}));

  // With two the list opens; the chosen one is loaded, then deleted there.
  ASSERT_TRUE(d.click(u"BitBtn3"_s));
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Clienti"_s));
  tick({u"Data"_s});
  ASSERT_TRUE(d.type(u"txtNomeEsportazione"_s, u"Altra"_s));
  ASSERT_TRUE(d.click(u"BitBtn2"_s));
  // Queued before the click, which does not return until the list window is closed.
  modals.then([](forms::Form& list) {
    Driver l(&list);
    ASSERT_TRUE(l.clickCell(u"DBGrid1"_s, 1, 0));  // "Mensile", after "Altra"
    ASSERT_TRUE(l.click(u"BitBtn1"_s));
  });
  ASSERT_TRUE(d.click(u"BitBtn1"_s));
  EXPECT_EQ(d.text(u"txtNomeEsportazione"_s), u"Mensile"_s);
  EXPECT_EQ(Form1->tickedNames(), (QStringList{u"Nominativo"_s, u"Pagato"_s}));

  // The deletion asks first, so its answer has to be ready before the click.
  prompter.answerYes();
  modals.then([](forms::Form& list) {
    Driver l(&list);
    ASSERT_TRUE(l.clickCell(u"DBGrid1"_s, 0, 0));  // "Altra"
    ASSERT_TRUE(l.click(u"BitBtn2"_s));
    // A deletion leaves the list open, unlike a load, so the script has to close it itself.
    EXPECT_TRUE(list.isVisible());
    list.abandon();
  });
  ASSERT_TRUE(d.click(u"BitBtn1"_s));
  EXPECT_EQ(prompter.lastText(), u"Sei sicuro di voler eliminare l'Esportazione?"_s);
  EXPECT_EQ(stored(u"select NomeReport from DatiReportTestata"_s).toString(), u"Mensile"_s);
  // The two rows are those of Mensile; Altra's went with its head.
  EXPECT_EQ(stored(u"select count(*) from DatiReportRighe"_s).toInt(), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(ExportWindowFixture, AFilteredExportWritesTheWholeLastDayAndBoundNumbers) {
  Driver& d = start(u"Clienti"_s);
  tick({u"Nominativo"_s, u"Data"_s, u"Importo"_s});
  modals.then([](forms::Form& filters) {
    // Of the four rows, Verdi and Neri fail the dates. Rossi passes with 12,5 because the bound is
    // inclusive, and Bianchi with 18:45 on 31 March because the upper date runs to 23.59.59.
    addCondition(filters, u"Data"_s, u"01/03/2020"_s, u"31/03/2020"_s);
    addCondition(filters, u"Importo"_s, u"12,5"_s, {});
    EXPECT_EQ(Driver(&filters).find<QListWidget>(u"txtFiltro"_s)->count(), 2);
    ASSERT_TRUE(Driver(&filters).click(u"BitBtn3"_s));
  });
  // Everything from the first dot of the name gives way to .csv, so the result is looked for in
  // marzo.csv.
  const QString chosen = programs.file(u"marzo.2020.txt"_s);
  prompter.answerFile(chosen);
  ASSERT_TRUE(d.click(u"BitBtn4"_s));
  EXPECT_EQ(form_DB().Filter.text(),
            u" Where [Data] >=#3/1/2020# AND [Data] <=#3/31/2020 23.59.59# AND [Importo] >=12.5"_s);
  QFile file(programs.file(u"marzo.csv"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A date at midnight is written without its time, and 30.0 without decimals.
  EXPECT_EQ(file.readAll(), QByteArray("Nominativo;Data;Importo;\n\"Rossi\";05/03/2020;12,5;\n"
                                       "\"Bianchi\";31/03/2020 18:45:00;30;\n"));
}

TEST_F(ExportWindowFixture, TheValueBoxesOfferTheFieldsValuesAndTheUpperOnesFollowTheLower) {
  // Moves one date to 1900 to show that it is not offered, while the other three are.
  archive::Execute(archive.connection(), u"UPDATE ProvaEsporta SET Data = #6/30/1900# WHERE Nominativo = 'Neri'"_s);
  Driver& d = start(u"Clienti"_s);
  tick({u"Nominativo"_s});
  std::map<QString, QStringList> offered;
  QStringList upper;
  modals.then([&](forms::Form& filters) {
    Driver f(&filters);
    auto* fields = f.find<QListWidget>(u"lstCampi"_s);
    auto* from = f.find<QComboBox>(u"cmbDA"_s);
    for (const QString& field : {u"Pagato"_s, u"Data"_s, u"Importo"_s}) {
      fields->setCurrentItem(fields->findItems(field, Qt::MatchExactly).front());
      EXPECT_TRUE(forms::testkit::valuesRead(&filters));
      for (int i = 0; i < from->count(); ++i) offered[field] << from->itemText(i);
    }
    // Entry 2 of 7, 12,5, 30 and 99 is 30, so the upper box must start there and keep 30 itself.
    from->setCurrentIndex(2);
    auto* to = f.find<QComboBox>(u"cmbA"_s);
    for (int i = 0; i < to->count(); ++i) upper << to->itemText(i);
    filters.abandon();
  });
  prompter.answerFile({});
  ASSERT_TRUE(d.click(u"BitBtn4"_s));
  EXPECT_EQ(offered[u"Pagato"_s], (QStringList{u"Si"_s, u"No"_s}));
  // A date up to 1901 is offered as no value.
  EXPECT_EQ(offered[u"Data"_s], (QStringList{u"05/03/2020"_s, u"31/03/2020 18:45:00"_s, u"01/04/2020"_s}));
  // Sorted as numbers; as texts, 12,5 would come before 7.
  EXPECT_EQ(offered[u"Importo"_s], (QStringList{u"7"_s, u"12,5"_s, u"30"_s, u"99"_s}));
  EXPECT_EQ(upper, (QStringList{u"30"_s, u"99"_s}));
}

// Typing in a value box moves its list to the first value at or after the
// typed one, the text staying as typed; the upper box follows a value chosen
// from there.
TEST_F(ExportWindowFixture, TypingInAValueBoxMovesItsListToTheTypedValue) {
  // Two names that test how typed text reaches the search: one holds a quote, the other reads like
  // a keyword.
  add(u"O'Brien"_s, QDateTime(QDate(2020, 4, 2), QTime(8, 0)), 55, false);
  add(u"Null"_s, QDateTime(QDate(2020, 4, 3), QTime(8, 0)), 56, false);
  Driver& d = start(u"Clienti"_s);
  tick({u"Nominativo"_s});
  std::map<QString, QStringList> offered;
  QStringList typed, upper;
  modals.then([&](forms::Form& filters) {
    Driver f(&filters);
    auto* fields = f.find<QListWidget>(u"lstCampi"_s);
    auto* from = f.find<QComboBox>(u"cmbDA"_s);
    auto* to = f.find<QComboBox>(u"cmbA"_s);
    const auto items = [](QComboBox* box) {
      QStringList texts;
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
      return texts;
    };
    // "31/03/2020" counts as midnight, so the first value at or after it is 18:45 on that day.
    // "12,6" passes over 7 and 12,5 and stops at 30. The last pair leaves the boxes on Nominativo,
    // where the upper one is checked next.
    for (const auto& [field, text] : {std::pair{u"Data"_s, u"31/03/2020"_s}, std::pair{u"Importo"_s, u"12,6"_s},
                                      std::pair{u"Nominativo"_s, u"O'"_s}, std::pair{u"Nominativo"_s, u"Nu"_s}}) {
      fields->setCurrentItem(fields->findItems(field, Qt::MatchExactly).front());
      EXPECT_TRUE(forms::testkit::valuesRead(&filters));
      // Typed key by key rather than set at once, so that the box sees each change as it does with
      // a user.
      from->lineEdit()->clear();
      QTest::keyClicks(from->lineEdit(), text);
      EXPECT_TRUE(forms::testkit::valuesRead(&filters));
      offered[field + u' ' + text] = items(from);
      typed << from->currentText();
    }
    // Choosing the first entry, Null, as the lower value must give the upper box the same list,
    // from Null on.
    from->setCurrentIndex(0);
    upper = items(to);
    filters.abandon();
  });
  prompter.answerFile({});
  ASSERT_TRUE(d.click(u"BitBtn4"_s));
  EXPECT_EQ(offered[u"Data 31/03/2020"_s],
            (QStringList{u"31/03/2020 18:45:00"_s, u"01/04/2020"_s, u"02/04/2020 08:00:00"_s, u"03/04/2020 08:00:00"_s}));
  EXPECT_EQ(offered[u"Importo 12,6"_s], (QStringList{u"30"_s, u"55"_s, u"56"_s, u"99"_s}));
  EXPECT_EQ(offered[u"Nominativo O'"_s].value(0), u"O'Brien"_s);
  EXPECT_EQ(offered[u"Nominativo Nu"_s].value(0), u"Null"_s);
  EXPECT_EQ(typed, (QStringList{u"31/03/2020"_s, u"12,6"_s, u"O'"_s, u"Nu"_s}));
  EXPECT_EQ(upper, offered[u"Nominativo Nu"_s]);
}

// A value the filter refuses keeps the window open on its box, quoted by
// its first characters only; "Conferma" exports nothing while the box holds
// it, and the corrected value then filters the file.
TEST_F(ExportWindowFixture, ValuesThatAreNoNumbersAreRefusedInTheFilterWindow) {
  // The two runs of digits look like numbers but lie far beyond the largest double, about 1.8 x
  // 10^308. The longest also shows that a message quotes only a part of what was typed.
  const QString refused[] = {u"0 or 1=1"_s, u"9"_s.repeated(400), u"1"_s.repeated(10000), u"trenta"_s};
  Driver& d = start(u"Clienti"_s);
  tick({u"Nominativo"_s});
  for (const QString& typed : refused) {
    SCOPED_TRACE(typed.left(12).toStdString());
    // Each pass counts its own messages, so those of the pass before have to go.
    prompter.clear();
    modals.then([&](forms::Form& filters) {
      Driver f(&filters);
      addCondition(filters, u"Importo"_s, typed, {});
      EXPECT_EQ(f.find<QListWidget>(u"txtFiltro"_s)->count(), 0);
      // The value is refused twice, once when BitBtn2 tries to add it and once here, which makes
      // the two messages counted below.
      ASSERT_TRUE(f.click(u"BitBtn3"_s));
      forms::testkit::settle();
      EXPECT_TRUE(filters.isVisible());
      EXPECT_EQ(f.focused(), u"cmbDA"_s);
      EXPECT_EQ(f.find<QComboBox>(u"cmbDA"_s)->currentText(), typed);  // left there to correct
      ASSERT_EQ(prompter.messages().size(), 2u);
      for (const auto& message : prompter.messages()) {
        EXPECT_TRUE(message.text.contains(u"non è un numero valido"_s)) << message.text.toStdString();
        // The bound holds even for the value of 10000 digits.
        EXPECT_LE(message.text.size(), 140) << message.text.left(150).toStdString();
      }
      // With the refused value in its box the window stayed open; once 56 is added by BitBtn2,
      // BitBtn3 closes it and the export goes on.
      f.find<QComboBox>(u"cmbDA"_s)->setEditText(u"56"_s);
      ASSERT_TRUE(f.click(u"BitBtn2"_s));
      ASSERT_TRUE(f.click(u"BitBtn3"_s));
    });
    prompter.answerFile(programs.file(u"tutti.csv"_s));
    ASSERT_TRUE(d.click(u"BitBtn4"_s));
    // One term alone: neither the refused value nor the condition of an earlier pass is left.
    EXPECT_EQ(form_DB().Filter.text(), u" Where [Importo] >=56"_s);
    QFile file(programs.file(u"tutti.csv"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only Neri, with 99, reaches 56.
    EXPECT_EQ(file.readAll(), QByteArray("Nominativo;\n\"Neri\";\n"));
  }
}

TEST_F(ExportWindowFixture, ASavedQueryThatWritesIsRefusedAndTheArchiveStaysAsItWas) {
  Driver& d = start();
  // The first is an update, the second a SELECT with another statement after its ";". Both are
  // turned down in the program's own words, with no detail from the archive.
  for (const QString& query : {u"Aggiorna"_s, u"Due"_s}) {
    prompter.clear();
    ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, query));
    EXPECT_EQ(prompter.lastText(),
              u"Attenzione la query salvata non è una sola istruzione SELECT: il programma esegue solo query di lettura."_s)
        << query.toStdString();
    EXPECT_TRUE(listed().isEmpty());
  }
  // Refused by the archive: the program's words first, the archive's after them.
  for (const QString& query : {u"Crea tabella"_s, u"Cancella dentro"_s, u"Estensione"_s}) {
    prompter.clear();
    ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, query));
    ASSERT_EQ(prompter.messages().size(), 1u) << query.toStdString();
    EXPECT_TRUE(prompter.lastText().startsWith(u"Attenzione la query salvata non può essere eseguita: il programma "
                                               u"esegue solo query di lettura che l'archivio accetta.\nDettaglio: "_s))
        << prompter.lastText().toStdString();
    // The archive's own reason must follow the label, whatever it says.
    EXPECT_GT(prompter.lastText().section(u"Dettaglio: "_s, 1).size(), 0) << query.toStdString();
    EXPECT_EQ(prompter.lastCaption(), u"Messaggio di Avviso"_s);
    EXPECT_TRUE(listed().isEmpty());
  }
  // Aggiorna would have set every name to x, so four other names show that it did not run.
  EXPECT_EQ(stored(u"select count(*) from ProvaEsporta where Nominativo <> 'x'"_s).toInt(), 4);
  // The read-only connection refuses a write whatever its text.
  EXPECT_ANY_THROW(form_DB().ConnessioneLettura.execute(u"delete from ProvaEsporta"_s));
  EXPECT_EQ(stored(u"select count(*) from ProvaEsporta"_s).toInt(), 4);
}

// Saved queries nested past the archive's bound are refused in Italian as
// soon as they are picked, at once and without a crash; one at the bound's
// edge lists its columns.
TEST_F(ExportWindowFixture, ASavedQueryNestedTooDeepIsRefusedWhenPicked) {
  // At these depths a parser that made one nested call for each level could run out of stack, so
  // the refusal has to come before the text is followed to its end.
  savedQuery(u"Sottoselezioni"_s, u"SELECT * FROM ("_s.repeated(30'000) + u"ProvaEsporta"_s + u")"_s.repeated(30'000));
  savedQuery(u"Parentesi"_s, u"SELECT "_s + u"("_s.repeated(200'000) + u"1"_s + u")"_s.repeated(200'000) + u" AS x"_s);
  savedQuery(u"IIf"_s, u"SELECT "_s + u"IIf(1=1, "_s.repeated(5'000) + u"Nominativo"_s + u", 0)"_s.repeated(5'000) +
                           u" AS Nome FROM ProvaEsporta"_s);
  savedQuery(u"Somme"_s, u"SELECT 1"_s + u" + 1"_s.repeated(100'000) + u" AS n FROM ProvaEsporta"_s);
  // Sixty levels are still accepted; a lower bound in the archive would show here.
  savedQuery(u"Al limite"_s, u"SELECT "_s + u"("_s.repeated(60) + u"Nominativo"_s + u")"_s.repeated(60) +
                                 u" AS Nome FROM ProvaEsporta"_s);
  Driver& d = start();
  form_DB().TableQuery.requery();
  // A sum nests nothing: it is refused for its length.
  for (const auto& [query, refusal] : {std::pair{u"Sottoselezioni"_s, u"annidata troppo in profondità"_s},
                                       std::pair{u"Parentesi"_s, u"annidata troppo in profondità"_s},
                                       std::pair{u"IIf"_s, u"annidata troppo in profondità"_s},
                                       std::pair{u"Somme"_s, u"espressione troppo lunga"_s}}) {
    prompter.clear();
    ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, query));
    EXPECT_TRUE(prompter.lastText().contains(refusal)) << prompter.lastText().toStdString();
    EXPECT_TRUE(listed().isEmpty());
  }
  prompter.clear();
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Al limite"_s));
  EXPECT_TRUE(prompter.messages().empty());
  EXPECT_EQ(listed(), QStringList{u"Nome"_s});
}

TEST_F(ExportWindowFixture, AiutoAndF1OpenThePageOfTheActiveWindow) {
  // SetUp made the folder without pages, so the two needed are copied in: 100 for the main window
  // and 300 for the filter window.
  for (const QString& page : {u"100.html"_s, u"300.html"_s})
    ASSERT_TRUE(QFile::copy(QDir(testsupport::programsDir()).filePath(u"Esportazioni.chm/"_s + page),
                            programs.file(u"Esportazioni.chm/"_s + page)));
  Driver& d = start(u"Clienti"_s);
  ASSERT_TRUE(d.click(u"btnHelp"_s));
  ASSERT_NE(Form1->helpWindow(), nullptr);
  EXPECT_EQ(Form1->helpWindow()->context(), 100);
  EXPECT_TRUE(Form1->helpWindow()->pagePath().endsWith(u"Esportazioni.chm/100.html"_s));
  tick({u"Nominativo"_s});
  modals.then([this](forms::Form& filters) {
    // F1 is pressed in the filter window while it is modal, yet the page changes in the help
    // window that the main window already opened.
    forms::pressF1(&filters);
    EXPECT_EQ(Form1->helpWindow()->context(), 300);
    EXPECT_TRUE(Form1->helpWindow()->pagePath().endsWith(u"300.html"_s));
    filters.abandon();
  });
  prompter.answerFile({});
  ASSERT_TRUE(d.click(u"BitBtn4"_s));
  EXPECT_TRUE(prompter.messages().empty());
}

// Every saved query that comes with the archive runs through the program as a
// user runs it: chosen in "Tabella", every column ticked, each column's values
// offered in the filter window, and the export written with a row of each
// kind of record.
TEST_F(ExportWindowFixture, EverySavedQueryOfANewArchiveListsOffersAndExports) {
  // One record in each table, all with Id 1, so that the references between them match and a query
  // that joins them can find a row.
  for (const QString& row : {
           u"INSERT INTO Clienti (Id, Codice, NominativoVisualizzato, Iva, Annullato) VALUES (1, 'C1', 'Rossi Trasporti', "
           u"'01234567890', False)"_s,
           u"INSERT INTO Fornitor (Id, Codice, Fornitore, Annullato) VALUES (1, 'F1', 'Gomme Sud', False)"_s,
           u"INSERT INTO Borderau (Id, Cliente_id, Codice, Data, TotaleSpedizioni, TotaleCompetenze, Chiusa) VALUES "
           u"(1, 1, 'B1', #3/5/2020#, 1, 25.5, False)"_s,
           u"INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Data_Bolla_Fattura, Colli, Peso, "
           u"ImportoContrassegno, ImportoCompetenze, DestinatarioNominativo, Chiusa) VALUES (1, 'S1', 1, 1, #3/5/2020#, "
           u"2, 40.5, 120.3, 25.5, 'Bianchi', False)"_s,
           u"INSERT INTO Giacenze (Id, Codice, Spedizione_id, Cliente_id, DataInizio, Tipologia_Id, Tipologia, Totale, "
           u"Chiusa) VALUES (1, 1, 1, 1, #3/6/2020#, 1, 'Prima giacenza', 12, False)"_s,
           u"INSERT INTO fattura (Id, Cliente_ID, Cliente, Data, Num, FattNota, Carico, Storico, TotImponibile, "
           u"TotImposta, TotFattura) VALUES (1, 1, 'Rossi Trasporti', #3/31/2020#, 1, False, False, False, 100, 22, "
           u"122)"_s})
    archive::Execute(archive.connection(), row);
  archive::Query saved(&archive.connection());
  // Leaves out the queries that SetUp added: five name ProvaEsporta and the sixth load_extension.
  saved.setSql(u"select Descrizione from QueryCreazioneStampe where Query not like '%ProvaEsporta%' and Query not like '%load_extension%' order by Id"_s);
  saved.open();
  // Guards against a loop that passes because it has nothing to go through.
  ASSERT_GE(saved.recordCount(), 7);
  Driver& d = start();
  for (; !saved.eof(); saved.next()) {
    const QString name = saved.fieldByName(u"Descrizione"_s).asString();
    SCOPED_TRACE(name.toStdString());
    prompter.clear();
    ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, name));
    const QStringList columns = listed();
    ASSERT_FALSE(columns.isEmpty());
    tick(columns);
    int offeredColumns = 0;
    modals.then([&](forms::Form& filters) {
      Driver f(&filters);
      auto* fields = f.find<QListWidget>(u"lstCampi"_s);
      for (int i = 0; i < fields->count(); ++i) {
        fields->setCurrentRow(i);
        EXPECT_TRUE(forms::testkit::valuesRead(&filters));
        if (f.find<QComboBox>(u"cmbDA"_s)->count() > 0) ++offeredColumns;
      }
      // Confirmed with no condition added, so the filter holds back no row.
      ASSERT_TRUE(f.click(u"BitBtn3"_s));
    });
    const QString file = programs.file(u"prova.csv"_s);
    // The file of the query before must not stand in for this one.
    QFile::remove(file);
    prompter.answerFile(file);
    ASSERT_TRUE(d.click(u"BitBtn4"_s));
    EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
    // Some columns may offer no value, but at least one must.
    EXPECT_GT(offeredColumns, 0);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // The header ends in ";" as well, which join does not put after the last name.
    EXPECT_EQ(lines.value(0), columns.join(u';').toLatin1() + ';');
    EXPECT_GE(lines.size(), 3);  // the heading, a row, the last line's end
  }
}

TEST_F(ExportWindowFixture, Screenshots) {
  Driver& d = start(u"Clienti"_s);
  tick({u"Nominativo"_s, u"Data"_s});
  d.type(u"txtNomeEsportazione"_s, u"Clienti di marzo"_s);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"exporttool/esportazioni"_s)));
  // The condition is added only to have something in the picture; the window is then abandoned.
  modals.then([](forms::Form& filters) {
    addCondition(filters, u"Data"_s, u"01/03/2020"_s, u"31/03/2020"_s);
    EXPECT_TRUE(Driver(&filters).screenshot(forms::testkit::screenshotPath(u"exporttool/filtri"_s)));
    filters.abandon();
  });
  prompter.answerFile({});
  ASSERT_TRUE(d.click(u"BitBtn4"_s));
}

}  // namespace
