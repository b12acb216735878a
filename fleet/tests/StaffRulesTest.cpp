// The staff rules without windows: rates, salary total, the vCard of a
// person and the import's match, the import and the delete all or nothing.

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "core/Vcard.h"
#include "fleet/StaffRules.h"
#include "fleet/tests/FleetFixture.h"
#include "testsupport/TestSupport.h"

namespace fleettest {
namespace {

// Both rates fit a division by 21 rounded to cents: 2100 / 21 = 100, and 1000 / 21 = 47.619...,
// which becomes 47.62.
TEST(StaffFigures, RatesAndSalaryTotal) {
  EXPECT_DOUBLE_EQ(fleet::DailyRate(2100), 100);
  EXPECT_DOUBLE_EQ(fleet::DailyRate(1000), 47.62);
  // The second and third amounts are added and the last is taken off: 1500 + 200 + 50 - 100 =
  // 1650.
  EXPECT_DOUBLE_EQ(fleet::SalaryTotal(1500, 200, 50, 100), 1650);
  // A null amount counts as zero and does not make the total null: 1500 + 0 + 50 - 100 = 1450.
  EXPECT_DOUBLE_EQ(fleet::SalaryTotal(1500, QVariant(), 50, 100), 1450);
}

// The filter holds the Id only when digits alone follow the prefix, whose letter case does not
// matter. The name is tested along with the Id, so a key by itself never picks a person. With no
// usable key the name alone decides.
TEST(StaffVcardMatch, OnlyAWholeNumberAfterThePrefixIsAKey) {
  struct Case {
    const char* uid;
    const char* family;
    const char* given;
    const char* filter;
  };
  // Family and given name are joined by one space, and an empty given name leaves no trailing
  // space. An apostrophe is doubled because the name ends up inside a quoted SQL literal: D'Amico
  // with Anna gives 'D''Amico Anna'.
  const Case cases[] = {
      {"VelmoraP12", "Rossi", "", "Id = 12 and Personale = 'Rossi'"},
      {"velmorap12", "Rossi", "", "Id = 12 and Personale = 'Rossi'"},
      {"VelmoraP1 or Id>0", "Rossi", "", "Personale = 'Rossi'"},
      {"VelmoraP", "Rossi", "", "Personale = 'Rossi'"},
      {"urn:uuid:1234", "D'Amico", "Anna", "Personale = 'D''Amico Anna'"},
      {"", "Rossi", "Mario", "Personale = 'Rossi Mario'"},
  };
  for (const Case& c : cases) {
    core::Vcard4 card;
    card.identifier = QString::fromLatin1(c.uid);
    card.familyName = QString::fromLatin1(c.family);
    card.givenName = QString::fromLatin1(c.given);
    EXPECT_EQ(fleet::StaffMatchFilter(card), QString::fromLatin1(c.filter)) << c.uid;
  }
  // The numbers are the positions of a choice, so reordering the options it comes from would
  // change what an import does to people already present.
  EXPECT_EQ(fleet::ExistingCardAction(0), fleet::ExistingCard::Ask);
  EXPECT_EQ(fleet::ExistingCardAction(1), fleet::ExistingCard::Skip);
  EXPECT_EQ(fleet::ExistingCardAction(2), fleet::ExistingCard::Update);
}

// Gives each test one municipality and two people: Bianchi Luca with all his details under Id 12,
// and Rossi Mario with a name only. The tests count on exactly these two rows, as in their
// expected totals of 2, 3 or 4.
class StaffRulesTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Borgo Fleet', '12345', 'TO')"));
    // The identity has to be read before the next insert, which would replace it with its own.
    town = int(archive_->connection().lastIdentity());
    // The rows go in through plain SQL, beside the open table objects, so each table is queried
    // again before the rules read it.
    form_DB->Table8->requery();
    exec(QStringLiteral("INSERT INTO Personale (Id, Personale, Tel, Cell, Email, Indirizzo, Numero, Comune_Id, Note, "
                        "Annullato) VALUES (12, 'Bianchi Luca', '011 1234', '333 5555', 'luca@example.it', "
                        "'Via Po', '12/B', %1, 'autista; turno notte', false)")
             .arg(town));
    // No Id is given here: the tests expect the counter to go on from 12 and make this person 13,
    // so this insert must stay after the other. Cell stays null, which the import test later uses
    // to tell a skip from an update.
    exec(QStringLiteral("INSERT INTO Personale (Personale, Annullato) VALUES ('Rossi Mario', false)"));
    form_DB->TablePersonale->requery();
  }
  int town = 0;
};

// Writes both people to a file, reads them back, spoils two columns of person 12 and imports the
// file, so that what returns can only have come from the cards.
TEST_F(StaffRulesTest, ACardCarriesThePersonAndReadsBackTheSame) {
  const core::Vcard4 card = fleet::StaffVcard(archive_->connection(), 12);
  // The archive keeps the whole name in one column, so it travels whole as the family name. On the
  // way back it gives the same text to match on.
  EXPECT_EQ(card.familyName, QStringLiteral("Bianchi Luca"));
  EXPECT_EQ(card.identifier, QStringLiteral("VelmoraP12"));
  EXPECT_EQ(card.home.town, QStringLiteral("Borgo Fleet"));
  EXPECT_EQ(card.home.postcode, QStringLiteral("12345"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("staff.vcf"));
  core::WriteVcardFile(path, {card, fleet::StaffVcard(archive_->connection(), 13)});
  const QList<core::Vcard4> read = core::ReadVcardFile(path);
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[0].home.houseNumber, QStringLiteral("12/B"));
  // A semicolon separates components in a vCard, so this note comes back whole only if the writer
  // escapes it and the reader undoes that.
  EXPECT_EQ(read[0].note, QStringLiteral("autista; turno notte"));
  // Imported back over the archive: the same person, nothing added.
  exec(QStringLiteral("UPDATE Personale SET Tel = 'vecchio', Comune_Id = Null WHERE Id = 12"));
  form_DB->TablePersonale->requery();
  // The result counts the cards that were applied, updates included: 2 here, although the table
  // still holds 2 people afterwards.
  EXPECT_EQ(fleet::ImportStaffCards(*form_DB->TablePersonale, read, fleet::ExistingCard::Update), 2);
  EXPECT_EQ(count(QStringLiteral("Personale")), 2);
  EXPECT_EQ(stored(QStringLiteral("select Tel from Personale where Id = 12")).toString(), QStringLiteral("011 1234"));
  // The card carries the town as text and not its Id, so the import has to find the municipality
  // again to restore the link.
  EXPECT_EQ(stored(QStringLiteral("select Comune_Id from Personale where Id = 12")).toInt(), town);
  EXPECT_EQ(stored(QStringLiteral("select Numero from Personale where Id = 12")).toString(), QStringLiteral("12/B"));
}

// Reads the export with an independent vCard library, since a writer and a reader that share the
// same mistake would still agree with each other.
TEST_F(StaffRulesTest, AnotherAddressBookReadsTheExport) {
  const QString python = testsupport::pythonWithModule(QStringLiteral("vobject"));
  if (python.isEmpty()) GTEST_SKIP() << "python3-vobject is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("staff.vcf"));
  core::WriteVcardFile(path,
                       {fleet::StaffVcard(archive_->connection(), 12), fleet::StaffVcard(archive_->connection(), 13)});
  // Tells a script that failed from one that printed nothing; the text checks further down mean
  // something only when it ran.
  bool ran = false;
  const QByteArray printed =
      testsupport::runPython(python,
                             QStringLiteral("import sys, vobject\n"
                                            "cards = list(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))\n"
                                            "c = cards[0]\n"
                                            "print(len(cards), c.n.value.family, c.tel.value, c.email.value, "
                                            "c.adr.value.street, c.adr.value.city, c.note.value, c.uid.value, sep='|')"),
                             {path}, &ran);
  ASSERT_TRUE(ran);
  // The newline that print adds must go, or the endsWith check on the UID, the last value printed,
  // would fail.
  const QString out = QString::fromUtf8(printed).trimmed();
  // The leading 2 is the number of cards the other library found, so both people were written as
  // separate, readable cards.
  EXPECT_TRUE(out.startsWith(QStringLiteral("2|Bianchi Luca|"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("luca@example.it"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Borgo Fleet"))) << out.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("|VelmoraP12"))) << out.toStdString();
}

// The card claims key 12 but names Verdi Anna, while 12 is Bianchi Luca. Key and name must agree,
// so nobody matches and she is added. Matching on the key alone would have overwritten his details
// even though the cards come from elsewhere.
TEST_F(StaffRulesTest, ACardWhoseKeyNamesAnotherPersonIsANewPerson) {
  core::Vcard4 anna;
  anna.familyName = QStringLiteral("Verdi Anna");
  anna.identifier = QStringLiteral("VelmoraP12");
  anna.homeTelephone[0] = QStringLiteral("02 999");
  anna.homeEmail[0] = QStringLiteral("anna@example.it");
  EXPECT_EQ(fleet::ImportStaffCards(*form_DB->TablePersonale, {anna}, fleet::ExistingCard::Update), 1);
  EXPECT_EQ(count(QStringLiteral("Personale")), 3);
  // The name goes into the SQL text as it is, so a name with an apostrophe would have to be passed
  // with the apostrophe already doubled.
  const auto field = [&](const char* column, const char* name) {
    return stored(QStringLiteral("select %1 from Personale where Personale = '%2'")
                      .arg(QLatin1String(column), QLatin1String(name)))
        .toString();
  };
  // Bianchi keeps his key and his own details, which shows that the Update mode did not touch him.
  EXPECT_EQ(field("Id", "Bianchi Luca"), QStringLiteral("12"));
  EXPECT_EQ(field("Tel", "Bianchi Luca"), QStringLiteral("011 1234"));
  EXPECT_EQ(field("Email", "Bianchi Luca"), QStringLiteral("luca@example.it"));
  EXPECT_EQ(field("Tel", "Verdi Anna"), QStringLiteral("02 999"));
  EXPECT_EQ(field("Email", "Verdi Anna"), QStringLiteral("anna@example.it"));
}

TEST_F(StaffRulesTest, ARoundTripKeepsTheMunicipalityOfTheSameNameAndThePostcode) {
  // Two municipalities of one name, and one whose postcode is not the person's.
  const auto townId = [&](const char* name, const char* postcode, const char* province) {
    const QString where = QStringLiteral(" from Comuni where Comune = '%1' and Provincia = '%2'")
                              .arg(QLatin1String(name), QLatin1String(province));
    // The pair of name and province is added only when absent, so the test also works on an
    // archive that already lists these municipalities.
    if (stored(QStringLiteral("select count(*)") + where).toInt() == 0)
      exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('%1', '%2', '%3')")
               .arg(QLatin1String(name), QLatin1String(postcode), QLatin1String(province)));
    // An aggregate gives one Id even when several rows share the name and province.
    return stored(QStringLiteral("select min(Id)") + where).toInt();
  };
  // The namesake in the other province goes in first, and its Id is not kept: it is there so that
  // a search by town name alone could land on the wrong row.
  townId("Samone", "10010", "TO");
  const int trentino = townId("Samone", "38059", "TN");
  const int lodi = townId("Borgo Lodigiano", "26900", "LO");
  // Zanon's postcode is the one of his municipality, 38059. D'Angelo's is 26866 while her
  // municipality has 26900, so her own postcode must survive and still not keep the town from
  // being found.
  exec(QStringLiteral("INSERT INTO Personale (Id, Personale, Comune_Id, Cap, Annullato) VALUES "
                      "(20, 'Zanon Piero', %1, '38059', false), (21, 'D''Angelo Rita', %2, '26866', false)")
           .arg(trentino)
           .arg(lodi));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("staff.vcf"));
  core::WriteVcardFile(path, {fleet::StaffVcard(archive_->connection(), 20), fleet::StaffVcard(archive_->connection(), 21)});
  // With the two people gone the import has to build their rows from the cards alone; an update of
  // rows still in place could pass without restoring anything.
  exec(QStringLiteral("DELETE FROM Personale WHERE Id IN (20, 21)"));
  form_DB->TablePersonale->requery();
  EXPECT_EQ(fleet::ImportStaffCards(*form_DB->TablePersonale, core::ReadVcardFile(path), fleet::ExistingCard::Update),
            2);
  // The doubled apostrophe is SQL quoting, as the name is pasted into the query below; the stored
  // name has a single one.
  for (const auto& [name, town, postcode] : {std::tuple{"Zanon Piero", trentino, "38059"},
                                             std::tuple{"D''Angelo Rita", lodi, "26866"}}) {
    const QString where = QStringLiteral(" from Personale where Personale = '%1'").arg(QLatin1String(name));
    EXPECT_EQ(stored(QStringLiteral("select Comune_Id") + where).toInt(), town) << name;
    EXPECT_EQ(stored(QStringLiteral("select Cap") + where).toString(), QLatin1String(postcode)) << name;
  }
}

// Each entry is marked WORK and none HOME, yet the values must reach the person's only phone,
// mobile, mail and address columns. The CELL mark still sends 348 123 to the mobile and leaves
// 0461 777 as the telephone.
TEST_F(StaffRulesTest, AnOlderCardsOnlyPhoneAndAddressAreReadWhateverTheirType) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("phone.vcf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArrayLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gialli;Carla;;;\r\n"
                                                 "FN:Carla Gialli\r\nTEL;TYPE=WORK:0461 777\r\n"
                                                 "TEL;TYPE=WORK,CELL:348 123\r\n"
                                                 "EMAIL;TYPE=INTERNET,WORK:carla@example.it\r\n"
                                                 "ADR;TYPE=WORK:;;Via Roma 3;Borgo Fleet;;12345;Italia\r\nEND:VCARD\r\n"));
  // Closing writes out what is still buffered, so the reader below finds the whole card.
  file.close();
  EXPECT_EQ(fleet::ImportStaffCards(*form_DB->TablePersonale, core::ReadVcardFile(path), fleet::ExistingCard::Update),
            1);
  // The name is built from N, family name first, and not from FN, which reads Carla Gialli.
  const QString where = QStringLiteral(" from Personale where Personale = 'Gialli Carla'");
  EXPECT_EQ(stored(QStringLiteral("select Tel") + where).toString(), QStringLiteral("0461 777"));
  EXPECT_EQ(stored(QStringLiteral("select Cell") + where).toString(), QStringLiteral("348 123"));
  EXPECT_EQ(stored(QStringLiteral("select Email") + where).toString(), QStringLiteral("carla@example.it"));
  // This card has the number inside the street text, and it stays there: nothing splits it off.
  EXPECT_EQ(stored(QStringLiteral("select Indirizzo") + where).toString(), QStringLiteral("Via Roma 3"));
  EXPECT_EQ(stored(QStringLiteral("select Cap") + where).toString(), QStringLiteral("12345"));
  // The card leaves the province empty, so the town is found without it.
  EXPECT_EQ(stored(QStringLiteral("select Comune_Id") + where).toInt(), town);
}

// Four cards cover the outcomes: one matching by name, one without a name, one new person and one
// whose UID is not a plain key. The same matching card is then imported twice more to try both
// answers to the question.
TEST_F(StaffRulesTest, TheImportMatchesByKeyOrNameAddsSkipsOrAsks) {
  core::Vcard4 byName;
  byName.familyName = QStringLiteral("Rossi");
  byName.givenName = QStringLiteral("Mario");
  byName.homeMobile[0] = QStringLiteral("347 1");
  // A card without a name is passed over: it is neither added nor counted, even though it holds a
  // phone number.
  core::Vcard4 noName;
  noName.homeMobile[0] = QStringLiteral("000");
  core::Vcard4 fresh;
  fresh.familyName = QStringLiteral("Verdi Anna");
  core::Vcard4 hostile;
  hostile.familyName = QStringLiteral("Neri");
  hostile.identifier = QStringLiteral("VelmoraP1 or Id>0");
  // Skip: only the new ones come in, the hostile UID matches nobody by name.
  EXPECT_EQ(fleet::ImportStaffCards(*form_DB->TablePersonale, {byName, noName, fresh, hostile},
                                    fleet::ExistingCard::Skip),
            2);
  // The 2 people of the fixture plus Verdi Anna and Neri; Rossi Mario was already there and the
  // nameless card was dropped.
  EXPECT_EQ(count(QStringLiteral("Personale")), 4);
  EXPECT_TRUE(stored(QStringLiteral("select Cell from Personale where Personale = 'Rossi Mario'")).isNull());
  EXPECT_EQ(stored(QStringLiteral("select Personale from Personale where Id = 12")).toString(),
            QStringLiteral("Bianchi Luca"));
  // Ask: Yes skips, No updates.
  prompts.answerYes();
  // The answer is set before the call because the question comes up inside the import. Its text
  // offers to skip, which is why Yes leaves Cell null.
  fleet::ImportStaffCards(*form_DB->TablePersonale, {byName}, fleet::ExistingCard::Ask);
  EXPECT_TRUE(stored(QStringLiteral("select Cell from Personale where Personale = 'Rossi Mario'")).isNull());
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Il Personale :Rossi Mario e' già presente in archivio: Come si vuole "
                                               "procedere ? Salto il Personale ?"));
  prompts.answerNo();
  fleet::ImportStaffCards(*form_DB->TablePersonale, {byName}, fleet::ExistingCard::Ask);
  EXPECT_EQ(stored(QStringLiteral("select Cell from Personale where Personale = 'Rossi Mario'")).toString(),
            QStringLiteral("347 1"));
  EXPECT_EQ(count(QStringLiteral("Personale")), 4);
}

// The first card is acceptable and the second repeats the mobile of Bianchi Luca, which the unique
// index refuses. The order matters: only with a good insert before the failing one is there
// something to roll back.
TEST_F(StaffRulesTest, ARefusedInsertHalfwayLeavesTheArchiveAsBefore) {
  exec(QStringLiteral("CREATE UNIQUE INDEX UnicoCell ON Personale (Cell)"));
  core::Vcard4 first;
  first.familyName = QStringLiteral("Nuovo Uno");
  first.homeMobile[0] = QStringLiteral("111");
  core::Vcard4 clash;
  clash.familyName = QStringLiteral("Nuovo Due");
  clash.homeMobile[0] = QStringLiteral("333 5555");
  EXPECT_ANY_THROW(
      fleet::ImportStaffCards(*form_DB->TablePersonale, {first, clash}, fleet::ExistingCard::Update));
  EXPECT_EQ(count(QStringLiteral("Personale")), 2);
  // The open table must agree with the database: Nuovo Uno may not linger in it after the
  // rollback.
  EXPECT_EQ(form_DB->TablePersonale->recordCount(), 2);
  // The table object is shared, so a filter left over from the failed import would hide people
  // from whatever uses it next.
  EXPECT_EQ(form_DB->TablePersonale->filter(), QString());
}

// Runs the delete three times: stopped by a missing table, refused because of an open appointment,
// then completed. After the first two the counts must be unchanged.
TEST_F(StaffRulesTest, APersonGoesWithAllItsRowsOrStaysWhole) {
  for (const char* table : {"PersonaleScadenze", "PersonaleCosti", "PersonaleStipendi"})
    exec(QStringLiteral("INSERT INTO %1 (Personale_ID) VALUES (12)").arg(QLatin1String(table)));
  exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale) VALUES (12, 'Bianchi Luca')"));
  // A cost of the other person, to show that the delete takes only the rows of the person it is
  // working on.
  exec(QStringLiteral("INSERT INTO PersonaleCosti (Personale_ID) VALUES (13)"));
  // The delete takes no Id: it acts on the table's current record, so the table must be placed on
  // the person first.
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), 13));
  // With one dependent table gone the delete fails on its way, and whatever it had already removed
  // must come back.
  exec(QStringLiteral("DROP TABLE PersonaleStipendi"));
  EXPECT_ANY_THROW(fleet::DeleteStaffWithRows(*form_DB->TablePersonale));
  EXPECT_EQ(count(QStringLiteral("Personale")), 2);
  // One cost for each person; the one of 13, whose delete failed, is still there.
  EXPECT_EQ(count(QStringLiteral("PersonaleCosti")), 2);
  // The table returns empty, with just the columns needed here, so that the next attempts are not
  // stopped for the earlier reason.
  exec(
      QStringLiteral("CREATE TABLE PersonaleStipendi (Id COUNTER CONSTRAINT PK_PersonaleStipendi PRIMARY KEY, "
                     "Personale_ID LONG)"));
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), 12));
  // An open appointment of next month keeps the person and every row.
  exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale, Data, Conclusa) VALUES (12, 'Bianchi Luca', "
                      "#%1#, false)")
           .arg(QDate::currentDate().addMonths(1).toString(QStringLiteral("M/d/yyyy"))));
  EXPECT_THROW(fleet::DeleteStaffWithRows(*form_DB->TablePersonale), archive::ArchiveError);
  EXPECT_EQ(count(QStringLiteral("Personale")), 2);
  // The undated entry made at the start and the appointment of next month.
  EXPECT_EQ(count(QStringLiteral("Calendario")), 2);
  // Closing the appointments lifts the refusal, so the same call now goes through.
  exec(QStringLiteral("UPDATE Calendario SET Conclusa = true"));
  ASSERT_TRUE(form_DB->TablePersonale->locate(QStringLiteral("Id"), 12));
  fleet::DeleteStaffWithRows(*form_DB->TablePersonale);
  EXPECT_EQ(count(QStringLiteral("Personale")), 1);
  EXPECT_EQ(count(QStringLiteral("PersonaleScadenze")), 0);
  // What is left is the cost of person 13.
  EXPECT_EQ(count(QStringLiteral("PersonaleCosti")), 1);
  EXPECT_EQ(count(QStringLiteral("Calendario")), 0);
}

}  // namespace
}  // namespace fleettest
