/*
 * Runs the shared data module on a fresh temporary archive: its catalogue of named queries,
 * default filters, bank change on instalments, memo texts, print hand-off and partner options. The
 * fixture opens the module's own connection, while test rows are written and checked through the
 * archive's connection, so a query already open is requeried before it is expected to show a new
 * row. The catalogue is compared with a text file of names and SQL. The partner lookups share one
 * query, whose current row and filter carry over from one call to the next.
 */
#include "core/DataModule.h"
#include "platform/forms/DataSource.h"

#include "core/ComputerName.h"
#include "core/PartnerOptions.h"
#include "core/ProgramState.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/TempArchive.h"

#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A data module on a fresh archive, its queries closed as at creation.
class DataModule : public ::testing::Test {
 protected:
  // Creation comes before the connection is opened and no query is opened here, so each test opens
  // the queries it needs after writing its rows.
  void SetUp() override {
    db = std::make_unique<Tform_DB>();
    db->ensureCreated();
    db->Connessione->open(archive_.connectionString());
  }
  void TearDown() override { db.reset(); }

  archive::Connection& writer() { return archive_.connection(); }
  // Reads through the writer's connection, so a check sees what reached the archive and not what a
  // query of the module holds in memory.
  QVariant stored(const QString& sql) { return testsupport::StoredValue(writer(), sql); }

  // Declared ahead of db so that the archive and the prompter outlive the module, which uses both.
  testsupport::TempArchive archive_;
  forms::testkit::ScriptedPrompter prompts;
  std::unique_ptr<Tform_DB> db;
};

// "Name<TAB>SQL" of every shared query, its lines joined by blanks.
struct CatalogueCase {
  std::string name;
  QString sql;
};

// Feeds the parameterised test below. A file that cannot be opened gives an empty list and no
// failure at this point; HasTheWholeCatalogueUnderItsNames then fails on its count of 131.
std::vector<CatalogueCase> catalogueCases() {
  std::vector<CatalogueCase> cases;
  QFile f(testsupport::sourceDir() + QStringLiteral("/schema/tests/data/catalogue_queries.txt"));
  if (!f.open(QIODevice::ReadOnly)) return cases;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const qsizetype tab = line.indexOf(u'\t');
    // Skips lines without a tab or with nothing before it, such as the empty piece after the last
    // line break.
    if (tab > 0) cases.push_back({line.left(tab).toStdString(), line.mid(tab + 1)});
  }
  return cases;
}

// Runs of blanks and line breaks become one blank, so a query kept on several lines equals its
// one-line text in the catalogue file.
QString normalised(const QString& sql) { return sql.simplified(); }

class DataModuleQuery : public DataModule, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(DataModuleQuery, HasItsDefaultTextAndOpensOnAFreshArchive) {
  const QString name = QString::fromStdString(GetParam().name);
  const Tform_DB::SharedQuery* shared = db->sharedQuery(name);
  // Stops the test here, since the lines below use the pointer.
  ASSERT_NE(shared, nullptr) << GetParam().name;
  EXPECT_EQ(shared->query->objectName(), name);
  EXPECT_EQ(normalised(shared->query->sql().join(u' ')), normalised(GetParam().sql));
  EXPECT_EQ(shared->query->sql(), Tform_DB::DefaultSql(name));
  EXPECT_EQ(shared->source->dataSet(), shared->query);
  EXPECT_EQ(shared->query->connection(), db->Connessione);
  EXPECT_TRUE(shared->query->filtered());
  // Checked before open() below: the module must leave its queries closed until a form needs them.
  EXPECT_FALSE(shared->query->active());

  ASSERT_NO_THROW(shared->query->open()) << shared->query->sqlText().toStdString();
  EXPECT_GT(shared->query->fieldCount(), 0);
  // A table with no rows passes too; only a second row contradicts the group.
  if (shared->group == SharedQueryGroup::OneRow) {
    EXPECT_LE(shared->query->recordCount(), 1);
  }
}

// The query name becomes part of the test name, so names in the file must be unique and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(DataModuleCatalogue, DataModuleQuery, ::testing::ValuesIn(catalogueCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(DataModule, HasTheWholeCatalogueUnderItsNames) {
  ASSERT_EQ(catalogueCases().size(), 131u);
  ASSERT_EQ(db->sharedQueries().size(), 131);
  EXPECT_EQ(Tform_DB::SharedQueryCount(), 131);
  QSet<QString> names;
  // Indexed by the value of SharedQueryGroup, so a new group needs another slot here. The three
  // totals below, 69 + 45 + 17, must add up to the 131 queries.
  int groups[3] = {0, 0, 0};
  for (const Tform_DB::SharedQuery& s : db->sharedQueries()) {
    names.insert(s.name);
    ++groups[static_cast<int>(s.group)];
    // A source is named after its query with "Table", the first five letters, replaced by
    // "Source": TableSpedizioni gives SourceSpedizioni. Three queries break this rule and are
    // checked against their members further down.
    if (s.name != u"TableCategorieFornitori" && s.name != u"TableContabilitaRaggruppamenti" &&
        s.name != u"TableCercaFattureScadenze") {
      EXPECT_EQ(s.sourceName, QStringLiteral("Source") + s.name.mid(5));
    }
  }
  // The set drops duplicates, so this count proves that no two queries share a name.
  EXPECT_EQ(names.size(), 131);
  EXPECT_EQ(groups[0], 69);
  EXPECT_EQ(groups[1], 45);
  EXPECT_EQ(groups[2], 17);
  EXPECT_EQ(db->sharedQuery(QStringLiteral("TableCategorieFornitori"))->source, db->SourceCategoriaFornitori);
  EXPECT_EQ(db->sharedQuery(QStringLiteral("TableContabilitaRaggruppamenti"))->source,
            db->SourceContabilitRaggruppamenti);
  EXPECT_EQ(db->sharedQuery(QStringLiteral("TableCercaFattureScadenze"))->source, db->SourceCercaFatturaScadenze);
  EXPECT_EQ(db->Source7->dataSet(), db->Table7);
  EXPECT_EQ(db->SourceSpedizioni->dataSet(), db->TableSpedizioni);
  EXPECT_EQ(db->sharedQuery(QStringLiteral("Nessuna")), nullptr);
  // A text of several lines keeps its lines, the empty last one included.
  EXPECT_EQ(db->TableBorderauFattura->sql().size(), 3);
  EXPECT_TRUE(db->TableBorderauFattura->sql().last().isEmpty());
}

TEST_F(DataModule, CreationSetsTheWorkstationAndThePictureDialogs) {
  EXPECT_EQ(db->caption(), QStringLiteral("databases"));
  EXPECT_FALSE(db->isVisible());
  EXPECT_EQ(core::ComputerName, core::ReadComputerName());
  EXPECT_FALSE(core::ComputerName.isEmpty());
  EXPECT_EQ(core::ProgramDrive.size(), 3);

  EXPECT_EQ(db->OpenPictureDialog.Title, QStringLiteral("Carica immagine.."));
  EXPECT_EQ(db->SavePictureDialog.Title, QStringLiteral("Salva Immagine con nome.."));
  for (const PictureDialog* d : {&db->OpenPictureDialog, &db->SavePictureDialog}) {
    EXPECT_EQ(d->DefaultExt, QStringLiteral("JPG"));
    EXPECT_EQ(d->Filter, QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP"));
  }
  EXPECT_TRUE(db->OpenPictureDialog.HideReadOnly && db->OpenPictureDialog.FileMustExist);
  EXPECT_FALSE(db->SavePictureDialog.HideReadOnly || db->SavePictureDialog.FileMustExist);

  // The answer is queued before Execute(), which then returns it without opening a window; the
  // request is recorded, so its kind and title can be checked.
  prompts.answerFile(QStringLiteral("/tmp/logo.jpg"));
  EXPECT_EQ(db->OpenPictureDialog.Execute(), QStringLiteral("/tmp/logo.jpg"));
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_EQ(prompts.fileRequests()[0].kind, forms::FileDialogKind::OpenPicture);
  EXPECT_EQ(prompts.fileRequests()[0].title, QStringLiteral("Carica immagine.."));
  EXPECT_FALSE(db->lstIconeDocumenti.icon(3).isNull());
  EXPECT_EQ(db->lstIconeDocumenti.icon(40).pixmap(40).width(), 40);
}

TEST(DataModuleProgramDrive, IsTheFirstThreeCharactersOfTheProgramPath) {
  EXPECT_EQ(ProgramDriveOf(QStringLiteral("C:\\Programmi\\Velmora\\Velmora.exe")), QStringLiteral("C:\\"));
  // The path is cut after three characters without being interpreted, so a network path gives two
  // backslashes and the first letter of the server.
  EXPECT_EQ(ProgramDriveOf(QStringLiteral("\\\\server\\velmora\\Velmora.exe")), QStringLiteral("\\\\s"));
}

TEST_F(DataModule, DefaultFiltersHideCancelledSuppliersAndStaffAndClearTheListedOnes) {
  writer().execute(QStringLiteral("insert into Fornitor (Fornitore, Annullato) values ('Attivo', false)"));
  writer().execute(QStringLiteral("insert into Fornitor (Fornitore, Annullato) values ('Annullato', true)"));
  // Marks every query with the same filter, so that after the click it shows which ones the button
  // replaced, cleared or left alone.
  for (const Tform_DB::SharedQuery& s : db->sharedQueries()) s.query->setFilter(QStringLiteral("Id = 0"));
  // Opened before the click, so the count of 1 below also proves that the new filter acts on an
  // open query: of the two suppliers only the active one remains.
  db->Table9->open();

  db->cmdFiltri->click();
  EXPECT_EQ(db->Table9->filter(), QStringLiteral("Annullato = false"));
  EXPECT_EQ(db->TablePersonale->filter(), QStringLiteral("Annullato = false"));
  EXPECT_EQ(db->Table9->recordCount(), 1);
  for (archive::Query* cleared : {db->Table2, db->Table3, db->Table7, db->Table12, db->TableIva, db->TableNCRighe,
                                  db->TableFatturaStorico, db->TableContabilitaClassi, db->TableVettureScadenze})
    EXPECT_TRUE(cleared->filter().isEmpty()) << cleared->objectName().toStdString();
  // Queries that are not listed keep what their forms set.
  for (archive::Query* kept : {db->Table8, db->TableSpedizioni, db->TableCercaVeloci, db->TableGriglie})
    EXPECT_EQ(kept->filter(), QStringLiteral("Id = 0")) << kept->objectName().toStdString();
}

TEST_F(DataModule, DueDatesBankChangesOneDocumentsInstalmentsAndRequeries) {
  // Two instalments for document 10 and one for document 11, so the update can be seen to reach
  // all the rows of one document and none of the other.
  for (int document : {10, 10, 11})
    writer().execute(QStringLiteral("insert into FatturaScadenze (Fattura_ID, Banca_ID) values (%1, 0)").arg(document));
  db->TableFatturaScadenze->setSql(QStringLiteral("select * from FatturaScadenze where Fattura_ID = 10"));
  db->TableFatturaScadenze->open();

  // The bank comes first, then the document.
  db->UpdateDueDatesBank(4, 10);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Banca_ID = 4")).toInt(), 2);
  EXPECT_EQ(stored(QStringLiteral("select Banca_ID from FatturaScadenze where Fattura_ID = 11")).toInt(), 0);
  // The query was opened while the bank was still 0, so reading 4 here shows that the update also
  // refreshed it.
  EXPECT_EQ(db->TableFatturaScadenze->fieldByName(QStringLiteral("Banca_ID")).asInteger(), 4);

  QSignalSpy requeried(db->TableFatturaScadenze, &archive::Query::dataSetChanged);
  // Document 99 has no instalments: nothing is written, yet the query is still requeried.
  db->UpdateDueDatesBank(5, 99);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Banca_ID = 5")).toInt(), 0);
  EXPECT_GE(requeried.count(), 1);
}

TEST_F(DataModule, MemoColumnsShowTheirFirstHundredCharacters) {
  // An accented letter takes two bytes in UTF-8, so this tells a cut at 100 characters from one at
  // 100 bytes.
  const QString text = QString(150, u'à');
  EXPECT_EQ(Tform_DB::ConvertiMemo(text), QString(100, u'à'));
  EXPECT_EQ(Tform_DB::ConvertiMemo(QStringLiteral("breve")), QStringLiteral("breve"));
  EXPECT_TRUE(Tform_DB::ConvertiMemo(QVariant()).isEmpty());

  writer().execute(QStringLiteral("insert into Avvisi (Descrizione) values ('%1')").arg(text));
  db->TableAvvisi->open();
  db->TableAvvisi->setDisplayTextHandler(QStringLiteral("Descrizione"), &Tform_DB::ConvertiMemo);
  // Only the displayed text is cut; asString() still gives all 150 characters, so an edit does not
  // start from a shortened value.
  EXPECT_EQ(db->TableAvvisi->fieldByName(QStringLiteral("Descrizione")).displayText().size(), 100);
  EXPECT_EQ(db->TableAvvisi->fieldByName(QStringLiteral("Descrizione")).asString(), text);
}

TEST_F(DataModule, PrintHandOffTakesTheRequestAndTheCurrentRows) {
  testsupport::TempDir programs;
  // A script that ends at once plays the printing program. It needs the execute permission to be
  // started.
  const QString stampa = programs.write(QStringLiteral("Stampa"), "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  db->PrinterLaunch = core::ReportPrinterLaunch::inFolder(programs.path());
  // Removes the wait around the launch, which would only slow the test.
  db->PrinterLaunch.pauseMs = 0;
  db->TableOpzioni->open();
  db->Table3->open();
  core::ReportNumber = 8;
  core::ExportMode = false;

  // No current invoice: nothing to print.
  EXPECT_EQ(db->Button2Click().outcome, core::HandoffOutcome::NothingToPrint);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from TempStampa")).toInt(), 0);

  writer().execute(QStringLiteral(
      "insert into fattura (Num, Data, Carico, FattNota, Storico) values (1, #1/15/2024#, false, false, false)"));
  // Table3 was opened before the invoice was written through the other connection, so it has no
  // current row until it is requeried.
  db->Table3->requery();
  const int invoice = db->Table3->fieldByName(QStringLiteral("Id")).asInteger();
  ASSERT_GT(invoice, 0);
  EXPECT_EQ(db->CurrentReportInputs().Table3.IdOrZero(), invoice);
  EXPECT_EQ(db->Button2Click().outcome, core::HandoffOutcome::PrinterStarted);
  // Requests are told apart by workstation name, so the single row is looked for under this one's.
  const QString filter = QStringLiteral(" from TempStampa where NomeComputer = '%1'").arg(core::ComputerName);
  EXPECT_EQ(stored(QStringLiteral("select count(*)") + filter).toInt(), 1);
  EXPECT_TRUE(stored(QStringLiteral("select Query") + filter).toString().contains(QString::number(invoice)));
  // ReportNumber is a global: left at 8, it would carry over into later tests of the same process.
  core::ReportNumber = 0;
}

class DataModulePartnerOptions : public DataModule {
 protected:
  // A fresh archive already has a row for each partner, so the rows are updated, not inserted. The
  // first partner gets a different value in each text and number column, so a lookup that reads
  // the wrong one is noticed. The query is opened last, to read the updated rows.
  void SetUp() override {
    DataModule::SetUp();
    writer().execute(QStringLiteral(
        "update OpzioniClientiSpeciali set Attivo = true, CodiceConcessionario = 'C01', NumeroTracciato = 7, "
        "NomeFileImportazione = 'in.txt', NomeFileEsportazione = 'out.txt', Tag1 = true, Tag2 = 'due', Tag3 = 2.5, "
        "Tag4 = 'quattro', Tag5 = 'cinque', Cliente_id = 42 where Nominativo = 'Parvina'"));
    writer().execute(
        QStringLiteral("update OpzioniClientiSpeciali set CodiceConcessionario = 'C02' where Nominativo = 'Colvetta'"));
    options = db->TableOpzioniClientiSpeciali;
    options->open();
  }
  archive::Query* options = nullptr;
};

// Kinds 1 and 6 are flags, 3, 8 and 11 numbers, and the others from 2 to 10 texts. Each kind must
// be asked through the lookup of its own type.
TEST_F(DataModulePartnerOptions, EveryKindReadsItsColumn) {
  const QString p = QStringLiteral("Parvina");
  EXPECT_TRUE(core::GetPartnerOptionFlag(p, *options, 1));
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 2), QStringLiteral("C01"));
  EXPECT_EQ(core::GetPartnerOptionNumber(p, *options, 3), 7.0);
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 4), QStringLiteral("in.txt"));
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 5), QStringLiteral("out.txt"));
  EXPECT_TRUE(core::GetPartnerOptionFlag(p, *options, 6));
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 7), QStringLiteral("due"));
  EXPECT_EQ(core::GetPartnerOptionNumber(p, *options, 8), 2.5);
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 9), QStringLiteral("quattro"));
  EXPECT_EQ(core::GetPartnerOptionText(p, *options, 10), QStringLiteral("cinque"));
  EXPECT_EQ(core::GetPartnerOptionNumber(p, *options, 11), 42.0);
}

TEST_F(DataModulePartnerOptions, OnePartnerIsFilteredOnceAndAnotherReplacesTheFilter) {
  // The query stands on the first partner's row, so that partner needs no filter.
  ASSERT_EQ(options->fieldByName(QStringLiteral("Nominativo")).asString(), QStringLiteral("Parvina"));
  QSignalSpy filtered(options, &archive::Query::dataSetChanged);
  EXPECT_EQ(core::GetPartnerOptionText(QStringLiteral("Parvina"), *options, 2), QStringLiteral("C01"));
  EXPECT_EQ(filtered.count(), 0);
  EXPECT_TRUE(options->filter().isEmpty());

  EXPECT_EQ(core::GetPartnerOptionText(QStringLiteral("Colvetta"), *options, 2), QStringLiteral("C02"));
  EXPECT_EQ(options->filter(), QStringLiteral("Nominativo='Colvetta'"));
  // How many signals one filter change sends is left open; the later checks compare with this
  // count instead of a fixed number.
  const int afterFirst = static_cast<int>(filtered.count());
  EXPECT_GE(afterFirst, 1);
  EXPECT_EQ(core::GetPartnerOptionNumber(QStringLiteral("Colvetta"), *options, 11), 0.0);
  EXPECT_FALSE(core::GetPartnerOptionFlag(QStringLiteral("Colvetta"), *options, 1));
  // Two more lookups for the same partner sent no signal: the filter is set again only when the
  // partner changes.
  EXPECT_EQ(filtered.count(), afterFirst);

  // The filter now hides the first partner's row, so this time that partner does need a filter of
  // its own.
  EXPECT_EQ(core::GetPartnerOptionNumber(QStringLiteral("Parvina"), *options, 11), 42.0);
  EXPECT_EQ(options->filter(), QStringLiteral("Nominativo='Parvina'"));
  EXPECT_GT(filtered.count(), afterFirst);
}

struct EmptyLookup {
  const char* name;
  const char* partner;
  int kind;
};

class DataModulePartnerOptionsEmpty : public DataModulePartnerOptions, public ::testing::WithParamInterface<EmptyLookup> {};

// Each case goes through all three lookups with the same partner and kind: none may throw, and
// each returns the empty value of its type.
TEST_P(DataModulePartnerOptionsEmpty, GiveEachLookupsEmptyValue) {
  const QString partner = QString::fromLatin1(GetParam().partner);
  const int kind = GetParam().kind;
  EXPECT_FALSE(core::GetPartnerOptionFlag(partner, *options, kind));
  EXPECT_TRUE(core::GetPartnerOptionText(partner, *options, kind).isEmpty());
  EXPECT_EQ(core::GetPartnerOptionNumber(partner, *options, kind), 0.0);
}

// Kinds of the other lookups return their values only through their own.
TEST_F(DataModulePartnerOptions, KindsOfAnotherLookupGiveTheEmptyValue) {
  // The fixture filled all the columns asked for here, so an empty result comes from the
  // mismatched kind and not from missing data.
  const QString p = QStringLiteral("Parvina");
  EXPECT_TRUE(core::GetPartnerOptionText(p, *options, 6).isEmpty());
  EXPECT_TRUE(core::GetPartnerOptionText(p, *options, 11).isEmpty());
  EXPECT_FALSE(core::GetPartnerOptionFlag(p, *options, 2));
  EXPECT_EQ(core::GetPartnerOptionNumber(p, *options, 1), 0.0);
  EXPECT_EQ(core::GetPartnerOptionNumber(p, *options, 4), 0.0);
}

// Kinds 0 and 12 lie just outside the valid 1 to 11. The apostrophe case matters because the name
// goes between single quotes in the filter, where it must not end the text early; no partner has
// that name, so the result is empty.
INSTANTIATE_TEST_SUITE_P(DataModuleCases, DataModulePartnerOptionsEmpty,
                         ::testing::Values(EmptyLookup{"MissingPartner", "Nessuno", 1},
                                           EmptyLookup{"MissingPartnerNumber", "Nessuno", 11},
                                           EmptyLookup{"KindZero", "Parvina", 0},
                                           EmptyLookup{"KindAboveEleven", "Parvina", 12},
                                           EmptyLookup{"PartnerWithApostrophe", "D'Amico", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
