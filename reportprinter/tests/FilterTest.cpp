// The filter dialog: the WHERE clauses that its additions build, and the
// dialog worked as a user does on a job that asks for it.

#include "core/Errors.h"
#include "platform/forms/ValueListModel.h"
#include "platform/forms/testkit/TestKit.h"
#include "reportprinter/FilterClause.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/TfrmFiltro.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace reportprinter;

namespace {

// One call of FilterBuilder::add, with the members in the order of its arguments. An empty end
// leaves that side of the range open. andTicked chooses the word that joins this addition to the
// ones before it, not the word between its own two ends.
struct Addition {
  QString field;
  FilterType type;
  QString from, to;
  bool andTicked;
};

// The additions go in order into one builder. The clause and the description are then compared
// whole, leading space included, because further additions are appended straight after them.
struct ClauseCase {
  const char* name;
  std::vector<Addition> additions;
  QString clause;
  QString description;
};

// A job of the list, filtered first and exported as text: the file's path.
QString postFilteredExport(stampatest::StampaFolder& f) {
  const QString txt = f.exportFile(QStringLiteral("filtrato.txt"));
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("Filtro"), true},
             {QStringLiteral("Esportazione"), true},
             {QStringLiteral("FileEsportazione"), txt},
             {QStringLiteral("TipoEsportazione"), 8}});
  return txt;
}

// The print run with the filter dialog shown and worked by the script.
RunOutcome runWithDialog(stampatest::StampaFolder& f, const std::function<void(TfrmFiltro&, PrintState&)>& work) {
  // The run calls the lambda when the job wants its filter. The work must end by confirming or
  // closing the dialog, since showModal returns only then and the run waits for it.
  PrintRunner runner(f.folder(), core::ReadComputerName());
  return runner.run([&](PrintState& state) {
    TfrmFiltro dialog;
    dialog.ensureCreated();
    // The script has to stand before showModal, which blocks: from there on only the script's step
    // can work the dialog.
    forms::testkit::ModalScript script;
    script.then([&](forms::Form&) { work(dialog, state); });
    // The dialog writes to the run's own state, so the work can look there for what a button press
    // has changed or left alone.
    dialog.setState(&state);
    dialog.showModal();
  });
}

}  // namespace

TEST(FilterClause, AdditionsBuildTheWhereClause) {
  // Typed values are in Italian form and the clause is in SQL form: "1.234,5" loses its thousands
  // point and becomes 1234.5, and 15/03/2024 becomes #3/15/2024 0.0.0#. The description keeps
  // numbers and dates as typed and only doubles the apostrophes.
  const std::vector<ClauseCase> cases = {
      {"range of numbers with AND", {{"Importo", FilterType::Number, "10", "20", true}},
       " Where [Importo] >= 10 AND [Importo] <= 20", " Da 10 fino a 20"},
      {"the two ends of a range are joined by AND even without the tick", {{"Importo", FilterType::Number, "10", "20", false}},
       " Where [Importo] >= 10 AND [Importo] <= 20", " Da 10 fino a 20"},
      {"a decimal comma keeps its decimals", {{"Importo", FilterType::Number, "12,50", "1.234,5", true}},
       " Where [Importo] >= 12.5 AND [Importo] <= 1234.5", " Da 12,50 fino a 1.234,5"},
      {"only a to-value starts with Where", {{"Codice", FilterType::Text, "", "M", true}},
       " Where [Codice] <= 'M'", " fino a M"},
      {"apostrophes doubled in the condition and the description", {{"Cliente", FilterType::Text, "D'Amico", "", true}},
       " Where [Cliente] >= 'D''Amico'", " Da D''Amico"},
      {"a typed quote cannot close the text", {{"Cliente", FilterType::Text, "x' OR 1=1 OR 'a", "", true}},
       " Where [Cliente] >= 'x'' OR 1=1 OR ''a'", " Da x'' OR 1=1 OR ''a"},
      {"a number cannot carry SQL", {{"Importo", FilterType::Number, "5 OR 1=1", "", true}},
       " Where [Importo] >= 5", " Da 5 OR 1=1"},
      {"dates month first with the time", {{"Data", FilterType::Date, "15/03/2024", "31/03/2024 18:30:05", true}},
       " Where [Data] >= #3/15/2024 0.0.0# AND [Data] <= #3/31/2024 18.30.5#", " Da 15/03/2024 fino a 31/03/2024 18:30:05"},
      {"a to date without a time takes its whole day", {{"Data", FilterType::Date, "15/03/2024", "31/03/2024", true}},
       " Where [Data] >= #3/15/2024 0.0.0# AND [Data] <= #3/31/2024 23.59.59#", " Da 15/03/2024 fino a 31/03/2024"},
      {"yes/no: only Si is True", {{"Pagato", FilterType::Boolean, "Si", "si", true}},
       " Where [Pagato] = True AND [Pagato] = False", " Da Si fino a si"},
      {"a second field joined by the tick's state at its addition",
       {{"Importo", FilterType::Number, "10", "", true}, {"Cliente", FilterType::Text, "Rossi", "Verdi", false}},
       " Where [Importo] >= 10 OR [Cliente] >= 'Rossi' AND [Cliente] <= 'Verdi'", " Da 10 o  Da Rossi fino a Verdi"},
  };
  for (const ClauseCase& c : cases) {
    // A fresh builder for each case: the first condition must open with Where, and anything left
    // from the case before would turn it into an AND or an OR.
    FilterBuilder b;
    // In the last case the first call gives " Where [Importo] >= 10". The second comes unticked,
    // so it adds " OR [Cliente] >= 'Rossi'", and its own upper end still follows with AND. The
    // description joins " Da 10", " o " and " Da Rossi fino a Verdi", hence the two blanks after
    // the "o".
    for (const Addition& a : c.additions) b.add(a.field, a.type, a.from, a.to, a.andTicked);
    EXPECT_EQ(b.FilterClause(), c.clause) << c.name;
    EXPECT_EQ(b.description(), c.description) << c.name;
  }
}

TEST(FilterClause, BadValuesChangeNothingAndResetEmpties) {
  FilterBuilder b;
  // One good addition goes in first, so that the refusals below have something they could damage.
  b.add(QStringLiteral("Importo"), FilterType::Number, QStringLiteral("1"), QString(), true);
  struct Case {
    const char* field;
    FilterType type;
    QString from, to;
    // Only the start of the expected message. For the very long numbers it stops after a few
    // digits, and the ending is checked separately.
    const char* message;
  };
  // The third case has a good from-value and a bad to-value: both ends must be checked before
  // either is written, or [Codice] >= 'A' would stay behind. 400 nines make nearly 10^400, beyond
  // the largest double of about 1.8 x 10^308.
  const Case cases[] = {
      {"Data", FilterType::Date, QStringLiteral("31/02/2024"), QString(), "'31/02/2024' non è una data valida"},
      {"Codice", FilterType::Text, QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QString(),
       "Il valore 'A\\0B' non si può usare nel filtro: contiene il carattere nullo"},
      {"Codice", FilterType::Text, QStringLiteral("A"), QStringLiteral("Z") + QChar(0),
       "Il valore 'Z\\0' non si può usare nel filtro: contiene il carattere nullo"},
      // A number too large for one is refused, never read as 0.
      {"Importo", FilterType::Number, QStringLiteral("9").repeated(400), QString(), "'999"},
      {"Importo", FilterType::Number, QString(), QStringLiteral("1").repeated(10000), "'111"},
      {"Importo", FilterType::Number, QStringLiteral("-") + QStringLiteral("9").repeated(400) + QStringLiteral(",5"),
       QString(), "'-999"},
      // A text where a number goes is refused, never read as 0.
      {"Importo", FilterType::Number, QString(), QStringLiteral("abc"), "'abc' non è un numero valido"},
      {"Importo", FilterType::Number, QStringLiteral("1,2,3"), QString(), "'1,2,3' non è un numero valido"},
  };
  for (const Case& c : cases) {
    try {
      b.add(QString::fromLatin1(c.field), c.type, c.from, c.to, true);
      // Reached only when add returned without throwing, that is, when the bad value was accepted.
      ADD_FAILURE() << c.message;
    } catch (const core::ConversionError& e) {
      // The expected texts hold accented letters in UTF-8, so they are read with fromUtf8;
      // fromLatin1 would turn each "è" into two characters and the comparison would fail.
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
      if (c.type == FilterType::Number) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("' non è un numero valido")));
      }
    }
  }
  // After all the refusals the clause is still just the addition made before the loop.
  EXPECT_EQ(b.FilterClause(), QStringLiteral(" Where [Importo] >= 1"));
  b.clear();
  EXPECT_TRUE(b.FilterClause().isEmpty());
  EXPECT_TRUE(b.description().isEmpty());
}

TEST(FilterClause, FieldsAndTypesOffered) {
  // Hidden whatever the case of the letters: Id itself, ANNULLATO, names ending in _id and names
  // starting with ID_. The underscore matters: "Identita" below also starts with Id and is
  // offered.
  for (const char* hidden : {"Id", "ANNULLATO", "Cliente_id", "Spedizione_ID", "ID_Vecchio"})
    EXPECT_FALSE(FilterFieldOffered(QString::fromLatin1(hidden))) << hidden;
  for (const char* shown : {"Cliente", "Identita", "Importo"}) EXPECT_TRUE(FilterFieldOffered(QString::fromLatin1(shown))) << shown;
  EXPECT_EQ(FilterTypeOf(202), FilterType::Text);
  EXPECT_EQ(FilterTypeOf(203), FilterType::Text);
  EXPECT_EQ(FilterTypeOf(7), FilterType::Date);
  EXPECT_EQ(FilterTypeOf(11), FilterType::Boolean);
  for (int code : {2, 3, 4, 5, 6, 17}) EXPECT_EQ(FilterTypeOf(code), FilterType::Number) << code;
}

TEST(FilterDialog, FieldListShowsReadableNames) {
  // A new word starts at an underscore or at a capital after a small letter, and words after the
  // first lose their capital: "Numero_Bolla_Fattura" gives "Numero bolla fattura". A run of
  // capitals stays whole, as in "Codice SDI", and a digit starts no word, as in "Targa1".
  const std::pair<const char*, const char*> cases[] = {
      {"Cliente", "Cliente"},           {"DataScadenza", "Data scadenza"},
      {"Numero_Bolla_Fattura", "Numero bolla fattura"}, {"CodiceSDI", "Codice SDI"},
      {"TotImponibile", "Tot imponibile"}, {"DestinatarioCap", "Destinatario cap"},
      {"Targa1", "Targa1"},              {"IVA", "IVA"},
  };
  for (const auto& [column, shown] : cases) EXPECT_EQ(ReadableFieldName(QString::fromLatin1(column)), QString::fromLatin1(shown));
}

TEST(FilterDialog, UserNarrowsTheRowsOfAnExport) {
  stampatest::StampaFolder f;
  f.addListRows();
  const QString txt = postFilteredExport(f);

  forms::testkit::ScriptedPrompter prompter;
  // Filled while the dialog is open and compared after the run, because the boxes they are read
  // from are gone once the lambda returns.
  QStringList fields, values, toValues;
  // The runner is built here and not through runWithDialog, because its state is read again after
  // the run.
  PrintRunner runner(f.folder(), core::ReadComputerName());
  const RunOutcome out = runner.run([&](PrintState& state) {
    TfrmFiltro dialog;
    dialog.ensureCreated();
    forms::testkit::ModalScript script;
    script.then([&](forms::Form&) {
      for (int i = 0; i < dialog.lstCampiFiltro->count(); ++i) fields << dialog.lstCampiFiltro->item(i)->text();
      // "Aggiungi" before choosing a field.
      dialog.Command2->click();
      // The dialog stands wholly on the screen.
      EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()))
          << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
      // A mouse click on the field, as the user does it.
      QListWidgetItem* importo = dialog.lstCampiFiltro->item(int(fields.indexOf(QStringLiteral("Importo"))));
      // The click goes to the viewport, the child widget that shows the rows; visualItemRect gives
      // its rectangle in the viewport's coordinates.
      QTest::mouseClick(dialog.lstCampiFiltro->viewport(), Qt::LeftButton, Qt::NoModifier,
                        dialog.lstCampiFiltro->visualItemRect(importo).center());
      // Choosing a field only starts the reading of its values, so the boxes can be counted only
      // after this wait.
      EXPECT_TRUE(forms::testkit::valuesRead(&dialog));
      for (int i = 0; i < dialog.cmbDA->count(); ++i) values << dialog.cmbDA->itemText(i);
      for (int i = 0; i < dialog.cmbA->count(); ++i) toValues << dialog.cmbA->itemText(i);
      EXPECT_TRUE(forms::testkit::Driver(&dialog).screenshot(forms::testkit::screenshotPath(QStringLiteral("stampa/frmFiltro"))));
      dialog.cmbDA->setEditText(QStringLiteral("12,50"));
      dialog.cmbA->setEditText(QStringLiteral("100"));
      dialog.Command2->click();
      // The summary repeats the numbers as typed, "12,50" included, while the condition checked
      // after the run holds 12.5.
      EXPECT_EQ(dialog.txtFiltro->text(), QStringLiteral(" Da 12,50 fino a 100"));
      dialog.Command3->click();
    });
    dialog.setState(&state);
    dialog.showModal();
  });
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  EXPECT_EQ(fields, (QStringList{"Cliente", "Codice", "Data", "Importo", "Pagato"}));  // no Id
  // The values come in number order: sorted as text, "100" would stand before "12,5".
  EXPECT_EQ(values, (QStringList{"10", "12,5", "100", "1234,56"}));
  EXPECT_EQ(toValues, values);
  // The one message belongs to the early press of "Aggiungi" with no field chosen; the later
  // addition and the confirmation must raise none.
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.messages()[0].caption, QStringLiteral("Messaggio di Errore"));
  EXPECT_EQ(runner.state().FilterClause, QStringLiteral(" Where [Importo] >= 12.5 AND [Importo] <= 100"));

  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Both ends of the range belong to it: A001 is 12,5 and A002 is 100, and both stay. C001 with 10
  // falls below and B001 with 1234,56 above. The bar in the searched text makes the code match up
  // to its end.
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("A001|")));  // 12,50 is kept: at least 12,5
  EXPECT_TRUE(text.contains(QStringLiteral("A002|")));
  EXPECT_FALSE(text.contains(QStringLiteral("B001|")));
  EXPECT_FALSE(text.contains(QStringLiteral("C001|")));
}

// A value the filter refuses keeps the dialog open on its box, quoted by
// its first characters only; "Conferma" prints nothing while the box holds
// it, and the corrected value then filters the print.
TEST(FilterDialog, ARefusedValueKeepsTheDialogOpenAndPrintsNothing) {
  // Exactly one of from and to is filled. That choice picks the box to type in, the corrected
  // value and the rows expected in the file.
  struct Refused {
    const char* name;
    QString from, to;
    bool corrected;  // typed again right, added and confirmed; else the window is closed
  };
  const Refused cases[] = {
      {"400 nines", QStringLiteral("9").repeated(400), QString(), false},
      {"10,000 digits in the to-box", QString(), QStringLiteral("1").repeated(10000), true},
      {"a text in a number field", QStringLiteral("mille"), QString(), true},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, so a file found at the end can only come from this case's
    // run.
    stampatest::StampaFolder f;
    f.addListRows();
    const QString txt = postFilteredExport(f);
    forms::testkit::ScriptedPrompter prompter;
    const RunOutcome out = runWithDialog(f, [&](TfrmFiltro& dialog, PrintState& state) {
      forms::testkit::Driver d(&dialog);
      for (int i = 0; i < dialog.lstCampiFiltro->count(); ++i)
        if (dialog.lstCampiFiltro->item(i)->text() == QStringLiteral("Importo")) dialog.lstCampiFiltro->setCurrentRow(i);
      QComboBox* box = c.from.isEmpty() ? dialog.cmbA : dialog.cmbDA;
      const QString typed = c.from.isEmpty() ? c.to : c.from;
      box->setEditText(typed);
      // "Aggiungi" comes first and "Conferma" second, with the refused text still in the box:
      // confirming must try that text too and not go on with an empty filter.
      for (QPushButton* button : {dialog.Command2, dialog.Command3}) {
        // Cleared before each press, so that the single message counted below is this button's
        // own.
        prompter.clear();
        button->click();
        forms::testkit::settle();
        ASSERT_EQ(prompter.messages().size(), 1u) << button->text().toStdString();
        const QString message = prompter.messages()[0].text;
        EXPECT_TRUE(message.endsWith(QStringLiteral(" non è un numero valido"))) << message.toStdString();
        // The bound shows that the value is cut: the to-box case types 10,000 digits, and the
        // message must still be a short line.
        EXPECT_LE(message.size(), 80) << message.left(100).toStdString();
        EXPECT_TRUE(message.startsWith(u'\'' + typed.left(5))) << message.left(100).toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(d.focused(), box->objectName());
        EXPECT_EQ(box->currentText(), typed);  // left there to correct
        // Neither a condition nor a confirmation may reach the state, or closing the window
        // afterwards would no longer count as a cancelled print.
        EXPECT_TRUE(state.FilterClause.isEmpty());
        EXPECT_FALSE(state.FilterConfirmed);
      }
      if (!c.corrected) {
        dialog.close();
        return;
      }
      // The new text replaces the whole refused one. From 1000 upwards only B001 with 1234,56
      // remains; up to 10 only C001 with 10 does. A002 with 100 is outside both ranges.
      box->setEditText(box == dialog.cmbDA ? QStringLiteral("1000") : QStringLiteral("10"));
      dialog.Command2->click();
      dialog.Command3->click();
    });
    QFile file(txt);
    if (!c.corrected) {
      EXPECT_EQ(out.exitStatus, kExitCancelled);
      // A cancelled run must not leave even an empty export file.
      EXPECT_FALSE(file.exists());
      continue;
    }
    ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const bool upTo10 = c.from.isEmpty();
    EXPECT_EQ(text.contains(QStringLiteral("B001|")), !upTo10);  // 1234,56
    EXPECT_EQ(text.contains(QStringLiteral("C001|")), upTo10);   // 10
    EXPECT_FALSE(text.contains(QStringLiteral("A002|")));        // 100
  }
}

TEST(FilterDialog, ClosingWithoutConfermaCancelsThePrint) {
  stampatest::StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("annullato.pdf"));
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("Filtro"), true},
             {QStringLiteral("Esportazione"), true},
             {QStringLiteral("FileEsportazione"), pdf}});
  // Set up before the run starts, since the run itself opens the dialog and waits on it.
  forms::testkit::ModalScript script;
  script.then([](forms::Form& form) { form.close(); });
  PrintRunner runner(f.folder(), core::ReadComputerName());
  // The program's own ShowFilterDialog is passed here, not a lambda of the test, so its handling
  // of a closed window is covered too.
  const RunOutcome out = runner.run(ShowFilterDialog);
  EXPECT_EQ(out.exitStatus, kExitCancelled);
  EXPECT_FALSE(QFile::exists(pdf));
  // Shows that the dialog really came up: the cancelled status alone could not tell a closed
  // dialog from one never opened.
  EXPECT_EQ(script.shown(), QStringList{QStringLiteral("frmFiltro")});
}

// Typing in a value box moves its list to the first value at or after the
// text, the list reads its neighbours from there both ways, and the typed
// text is the value the condition takes: quotes, the word Null and a date
// as typed, a stored Null offered as no value.
TEST(FilterDialog, TypingMovesTheListAndTheTypedTextIsTheValue) {
  stampatest::StampaFolder f;
  // The texts go into SQL as they stand: "O''Brien" is stored as O'Brien, and the dates are month
  // first, so 3/5/2024 is the 5th of March. "Null" here is an ordinary text.
  const struct {
    const char* cliente;
    const char* data;
  } rows[] = {{"Rossi", "1/15/2024"},   {"Null", "2/20/2024"}, {"Nulla", "3/1/2024"},
              {"O''Brien", "3/5/2024"}, {"Bianchi", "3/6/2024"}, {"Verdi", "3/7/2024"}};
  for (const auto& row : rows)
    f.addMovement(QString::fromLatin1(row.cliente), QStringLiteral("X"), QString::fromLatin1(row.data),
                  QStringLiteral("1"), false);
  // A true Null beside the text "Null": the lists may show the text only, once and without an
  // empty entry.
  f.archive.connection().execute(QStringLiteral("INSERT INTO ProvaMovimenti (Cliente, Codice) VALUES (Null, 'Y')"));
  // No print run here: the state is filled by hand with the query and the connection the dialog
  // reads from. It is declared before the dialog and so outlives it.
  PrintState print;
  print.JobQuery = stampatest::kListQuery;
  print.ArchiveConnection = &f.archive.connection();
  TfrmFiltro dialog;
  dialog.ensureCreated();
  dialog.setState(&print);
  // Modeless, so that the test goes on in this same function while the dialog is open.
  dialog.showModeless();
  const auto items = [](QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  const auto choose = [&](const QString& field) {
    for (int i = 0; i < dialog.lstCampiFiltro->count(); ++i)
      if (dialog.lstCampiFiltro->item(i)->text() == field) dialog.lstCampiFiltro->setCurrentRow(i);
    EXPECT_TRUE(forms::testkit::valuesRead(&dialog));
  };
  // Real key presses, added to what the box already holds. Each can move the list and start
  // another reading, hence the wait afterwards.
  const auto type = [&](QComboBox* box, const QString& text) {
    QTest::keyClicks(box->lineEdit(), text);
    EXPECT_TRUE(forms::testkit::valuesRead(&dialog));
  };
  choose(QStringLiteral("Cliente"));
  ASSERT_EQ(items(dialog.cmbDA), (QStringList{"Bianchi", "Null", "Nulla", "O'Brien", "Rossi", "Verdi"}));
  // The first value at or after "Nu" is "Null", so "Bianchi" drops off the top and the rest stays
  // in order.
  type(dialog.cmbDA, QStringLiteral("Nu"));
  EXPECT_EQ(items(dialog.cmbDA), (QStringList{"Null", "Nulla", "O'Brien", "Rossi", "Verdi"}));
  auto* from = qobject_cast<forms::ValueListModel*>(dialog.cmbDA->model());
  ASSERT_NE(from, nullptr);
  // Asks for the values before the first one shown. They too are read in the background, so the
  // count is right only after the wait.
  from->fetchEarlier();
  ASSERT_TRUE(forms::testkit::valuesRead(&dialog));
  EXPECT_EQ(items(dialog.cmbDA), (QStringList{"Bianchi", "Null", "Nulla", "O'Brien", "Rossi", "Verdi"}));
  // Emptied first, because the key presses would otherwise make "NuO'" of the old text and the
  // new.
  dialog.cmbDA->lineEdit()->clear();
  type(dialog.cmbDA, QStringLiteral("O'"));
  EXPECT_EQ(items(dialog.cmbDA), (QStringList{"O'Brien", "Rossi", "Verdi"}));
  // The typed text is not completed to "O'Brien", the first value of the list: the condition must
  // take what the user wrote.
  EXPECT_EQ(dialog.cmbDA->currentText(), QStringLiteral("O'"));
  type(dialog.cmbA, QStringLiteral("Null"));
  EXPECT_EQ(items(dialog.cmbA), (QStringList{"Null", "Nulla", "O'Brien", "Rossi", "Verdi"}));
  dialog.Command2->click();
  // In 'O''' the outer apostrophes delimit the text and the inner pair stands for the typed one.
  // 'Null' stays quoted, a text to compare with and not the SQL keyword.
  EXPECT_EQ(print.FilterClause, QStringLiteral(" Where [Cliente] >= 'O''' AND [Cliente] <= 'Null'"));

  choose(QStringLiteral("Data"));
  // Day first: the 2nd of March, which no row has. The list moves to the 5th, and the 5th, 6th and
  // 7th are the three values left. Read month first it would be the 3rd of February, and the list
  // would open on the 20th of that month.
  type(dialog.cmbDA, QStringLiteral("02/03/2024"));
  ASSERT_GT(dialog.cmbDA->count(), 0);
  EXPECT_TRUE(dialog.cmbDA->itemText(0).startsWith(QStringLiteral("05/03/2024"))) << dialog.cmbDA->itemText(0).toStdString();
  EXPECT_EQ(dialog.cmbDA->count(), 3);
  dialog.Command2->click();
  // The new field is joined to the condition already there. It brings no upper end: the "Null"
  // typed in the to-box for Cliente did not carry over to Data.
  EXPECT_EQ(print.FilterClause, QStringLiteral(" Where [Cliente] >= 'O''' AND [Cliente] <= 'Null' AND [Data] >= #3/2/2024 0.0.0#"));
  dialog.close();
  dialog.setState(nullptr);
}

// Choosing a field while another workstation holds the archive: the dialog
// answers at once, its boxes reading, typing moves them; the values come
// once the archive is free. Closing the dialog while its lists read leaves
// no connection on the archive.
TEST(FilterDialog, TheValueListsReadOffTheWindowAndStopWhenItCloses) {
  stampatest::StampaFolder f;
  for (const char* cliente : {"Rossi", "Bianchi", "Verdi"})
    f.addMovement(QString::fromLatin1(cliente), QStringLiteral("X"), QStringLiteral("3/1/2024"), QStringLiteral("1"),
                  false);
  // Counted before the dialog exists but with the folder's own connection already in use, so the
  // checks below compare with this number and not with zero.
  const int before = testsupport::OpenDescriptorsOn(f.archive.path());
  PrintState print;
  print.JobQuery = stampatest::kListQuery;
  print.ArchiveConnection = &f.archive.connection();
  // Held by pointer so that the test can destroy it at a chosen moment, while a reading is still
  // waiting.
  auto dialog = std::make_unique<TfrmFiltro>();
  dialog->ensureCreated();
  dialog->setState(&print);
  dialog->showModeless();
  // Unlike the helper of the test before, this one does not wait for the values: with the archive
  // held by another they cannot come.
  const auto choose = [&](const QString& field) {
    for (int i = 0; i < dialog->lstCampiFiltro->count(); ++i)
      if (dialog->lstCampiFiltro->item(i)->text() == field) dialog->lstCampiFiltro->setCurrentRow(i);
  };
  const auto items = [](QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  {
    testsupport::HoldingReader other(f.archive.path(), testsupport::HoldingReader::Lock::Exclusive);
    ASSERT_TRUE(other.holding());
    choose(QStringLiteral("Cliente"));
    auto* from = qobject_cast<forms::ValueListModel*>(dialog->cmbDA->model());
    ASSERT_NE(from, nullptr);
    EXPECT_TRUE(from->reading());
    // The kind of the field is known already, before any value has been read.
    EXPECT_EQ(from->kind(), archive::FieldKind::String);
    QTest::keyClicks(dialog->cmbDA->lineEdit(), QStringLiteral("R"));
    EXPECT_EQ(dialog->cmbDA->currentText(), QStringLiteral("R"));
    // The archive has to be free before the wait below, which could not otherwise see the values
    // arrive.
    other.release();
    ASSERT_TRUE(forms::testkit::valuesRead(dialog.get()));
  }
  // The "R" typed during the reading was not lost: the from-list opens at "Rossi". The to-box had
  // nothing typed in it and shows all three values.
  EXPECT_EQ(items(dialog->cmbDA), (QStringList{"Rossi", "Verdi"}));
  EXPECT_EQ(dialog->cmbDA->currentText(), QStringLiteral("R"));
  EXPECT_EQ(items(dialog->cmbA), (QStringList{"Bianchi", "Rossi", "Verdi"}));
  {
    testsupport::HoldingReader other(f.archive.path(), testsupport::HoldingReader::Lock::Exclusive);
    ASSERT_TRUE(other.holding());
    choose(QStringLiteral("Codice"));
    auto* from = qobject_cast<forms::ValueListModel*>(dialog->cmbDA->model());
    ASSERT_NE(from, nullptr);
    EXPECT_TRUE(from->reading());
    // The waiting list has opened the archive for itself. Without this check the final count would
    // prove nothing, as it would also hold if no reading had begun.
    EXPECT_GT(testsupport::OpenDescriptorsOn(f.archive.path()), before);
    dialog->close();
    // The other reader still holds the archive here, so the dialog must stop a reading that is
    // blocked, not one that has ended by itself.
    dialog.reset();
  }
  EXPECT_EQ(testsupport::OpenDescriptorsOn(f.archive.path()), before);
}
