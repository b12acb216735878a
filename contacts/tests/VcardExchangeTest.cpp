/*
 * Checks how customers and suppliers travel to vCard files and back. MatchVcard is tried alone
 * first, as a table of cards and the condition each one gives; the other tests run ExportVcards
 * and ImportVcards against a real archive, with file names and answers queued in prompts before
 * the call that asks for them. What happens to a card that finds its party depends on an option in
 * the archive, which setAction writes. Where python3-vobject is installed, it reads or writes some
 * of the files, so the format is also checked by code that shares nothing with the program's own.
 */
#include "ContactsFixture.h"

#include "contacts/VcardButtons.h"
#include "contacts/VcardExchange.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using contacts::VcardParty;
using contactstest::ContactsTest;

namespace {

// Fills just the four fields that matching looks at; a test that needs a town, a category or an
// address sets it on the result.
core::Vcard4 card(const char* family, const char* given, const char* organisation, const char* uid = "") {
  core::Vcard4 c;
  c.familyName = QString::fromUtf8(family);
  c.givenName = QString::fromUtf8(given);
  c.organisation = QString::fromUtf8(organisation);
  c.identifier = QString::fromUtf8(uid);
  return c;
}

// An empty condition with skip false means a new party, while skip true leaves the card out
// altogether. The two must not be confused: an empty condition used as a filter would match the
// whole table.
TEST(MatchVcard, OnlyAWholeNumberAfterTheMarkerIsMatchedByIdAndANameAloneMakesANewCustomer) {
  struct Case {
    VcardParty party;
    core::Vcard4 card;
    bool skip;
    const char* condition;
  };
  // For a customer the order is: the marker ending in C with digits and nothing else after it,
  // then the organisation, then family and given name together. "12 or 1=1", no digits at all and
  // "-4" are not whole numbers, so those cards fall back to the organisation. A card with neither
  // family name nor organisation is skipped even when its marker is good. A supplier wants the
  // marker ending in F and a family name; an organisation does not replace it. The other party's
  // marker counts for nothing, and its case does not matter.
  const Case cases[] = {
      {VcardParty::Customer, card("Rossi", "", "Rossi Srl", "VelmoraC12"), false, "Id = 12"},
      {VcardParty::Customer, card("Rossi", "", "", "velmorac12"), false, "Id = 12"},
      {VcardParty::Customer, card("", "", "Rossi Srl", "VelmoraC12 or 1=1"), false, "Cliente = 'Rossi Srl'"},
      {VcardParty::Customer, card("", "", "Rossi Srl", "VelmoraC"), false, "Cliente = 'Rossi Srl'"},
      {VcardParty::Customer, card("", "", "Rossi Srl", "VelmoraC-4"), false, "Cliente = 'Rossi Srl'"},
      {VcardParty::Customer, card("", "", "L'Alba Srl", "12345"), false, "Cliente = 'L''Alba Srl'"},
      {VcardParty::Customer, card("", "", "Verdi Snc", "VelmoraF3"), false, "Cliente = 'Verdi Snc'"},
      {VcardParty::Customer, card("D'Arco", "Anna", "", ""), false, "Cognome ='D''Arco' and Nome='Anna'"},
      {VcardParty::Customer, card("Bianchi", "", "", "abc-uid"), false, ""},
      {VcardParty::Customer, card("", "Anna", "", "VelmoraC12"), true, ""},
      {VcardParty::Supplier, card("Gomme Po", "", "", "VelmoraF7"), false, "Id = 7"},
      {VcardParty::Supplier, card("Gomme Po", "", "", "VelmoraC7"), false, "Fornitore = 'Gomme Po'"},
      {VcardParty::Supplier, card("D'Amico", "Luca", "", ""), false, "Fornitore = 'D''Amico Luca'"},
      {VcardParty::Supplier, card("", "Luca", "Gomme Po", "VelmoraF7"), true, ""},
  };
  for (const Case& c : cases) {
    // Names the card in a failure message, since the cases share the same two checks.
    SCOPED_TRACE(c.card.identifier.toStdString() + " " + c.card.familyName.toStdString());
    const contacts::VcardMatch m = contacts::MatchVcard(c.card, c.party);
    EXPECT_EQ(m.skip, c.skip);
    EXPECT_EQ(m.condition, QString::fromUtf8(c.condition));
  }
}

// The helpers write customers and the import option as SQL and read rows back from the archive, so
// no check depends on what a form holds.
class VcardTest : public ContactsTest {
 protected:
  // The values are SQL text in the order of the column list, quoted by the caller; a bare 0 at the
  // end is the category.
  int addCustomer(const QString& values) {
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, Cognome, Nome, NominativoVisualizzato, NominativoDocumenti, "
                        "Via, Numero, Cap, Citta, Comune_id, Telefono, EMail, Categoria_ID) VALUES (") +
         values + u')');
    // The identity belongs to the connection that ran the insert, so it has to be read before
    // anything else is inserted there.
    return static_cast<int>(archive_->connection().lastIdentity());
  }
  void setAction(int action) {
    // The option decides what an import does with a card whose party is already in the archive: 0
    // asks, 1 skips, 2 updates. There is no where clause, so each row of opzioni gets the value.
    exec(QStringLiteral("UPDATE opzioni SET AzioneImportazioneVCard = ") + QString::number(action));
  }
  // The cards of a file as python3-vobject reads them.
  QJsonArray readByVobject(const QString& path) {
    const QString python = testsupport::pythonWithModule(QStringLiteral("vobject"));
    // Without the module the result is an empty list, the same as for a file with no cards; the
    // caller has to test for the module before it compares counts.
    if (python.isEmpty()) return {};
    bool ok = false;
    // The script prints the cards as JSON, which keeps accented letters intact on the way back.
    // Optional properties are tested first, because vobject raises an error on reading one that
    // the card lacks; the name is read without a test.
    const QByteArray out = testsupport::runPython(python, QStringLiteral(R"(
import json, sys, vobject
cards = []
for c in vobject.readComponents(open(sys.argv[1], encoding="utf-8").read()):
    adr = c.adr.value if hasattr(c, "adr") else None
    cards.append({"family": c.n.value.family, "given": c.n.value.given,
                  "org": c.org.value[0] if hasattr(c, "org") else "",
                  "street": adr.street if adr else "", "city": adr.city if adr else "",
                  "uid": c.uid.value if hasattr(c, "uid") else "",
                  "tel": c.tel.value if hasattr(c, "tel") else ""})
print(json.dumps(cards))
)"),
                                                  {path}, &ok);
    EXPECT_TRUE(ok);
    return QJsonDocument::fromJson(out).array();
  }
  // One string for the whole row, so that a change in any of these twelve columns shows up in a
  // single comparison.
  QString customerRow(int id) {
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select * from Clienti where Id = ") + QString::number(id));
    q.open();
    QStringList parts;
    for (const char* f : {"Cliente", "Cognome", "Nome", "NominativoVisualizzato", "Via", "Numero", "Cap", "Citta",
                          "Comune_id", "Telefono", "EMail", "Categoria_ID"})
      parts << q.fieldByName(QString::fromLatin1(f)).asString();
    return parts.join(u'|');
  }
};

// One exported file is imported three times, once for each value of the option. The order matters:
// the first two runs must leave the rows as they were, and only then are the phone numbers
// changed.
TEST_F(VcardTest, ThreeExportedCustomersReadElsewhereAndReimportedByTheOption) {
  exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione) VALUES ('Corrieri')"));
  const int category = stored(QStringLiteral("select ID from ClientiCategoria where Descrizione = 'Corrieri'")).toInt();
  const QString cat = QString::number(category);
  // The rows are chosen for what can get lost on the way: accented letters, a house number with a
  // slash, an ampersand, a category, and a customer with no phone or mail.
  const QList<int> ids{
      addCustomer(QStringLiteral("'Trasporti Forlì Srl', 'Niccolò', 'Gianluca', 'Trasporti Forlì Srl', 'Trasporti "
                                 "Forlì Srl', 'Via Émilia', '12/b', '47121', 'Milano', 1776, '0543 1', 'a@x.it', ") +
                  cat),
      addCustomer(QStringLiteral("'Cantù Mobili', 'Brambilla', 'Ugo', 'Cantù Mobili', 'Cantù Mobili', 'Via Roma', "
                                 "'3', '22063', 'Cantù', 1506, '031 2', 'b@x.it', 0")),
      addCustomer(QStringLiteral("'Rossi & Figli', 'Rossi', 'Àlvaro', 'Rossi & Figli', 'Rossi & Figli', "
                                 "'Piazza Duomo', '1', '20121', 'Milano', 1776, '', '', 0")),
  };
  // Taken before the export, as the state that the updating import has to reproduce.
  const QString before = customerRow(ids[0]) + customerRow(ids[1]) + customerRow(ids[2]);

  // A name without extension gets ".vcf".
  prompts.answerFile(dir.file(QStringLiteral("clienti")));
  // The ids are exported in the order given, which the checks on cards[0] to cards[2] rely on.
  contacts::ExportVcards(VcardParty::Customer, ids);
  const QString file = dir.file(QStringLiteral("clienti.vcf"));
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(prompts.fileRequests().at(0).filter, QStringLiteral("Vcard|*.vcf"));
  // So it does in a folder named like a domain.
  ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("ditta.srl"))));
  // The last dot of this path is in the folder: looking for an extension in the whole path would
  // find ".srl/rubrica" and add nothing. Both the name with ".vcf" and the absence of the bare one
  // are checked.
  prompts.answerFile(dir.file(QStringLiteral("ditta.srl/rubrica")));
  contacts::ExportVcards(VcardParty::Customer, ids);
  EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("ditta.srl/rubrica.vcf"))));
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ditta.srl/rubrica"))));

  const QJsonArray cards = readByVobject(file);
  // With no module the list is empty for that reason alone, so the contents are not compared; the
  // import checks below run either way.
  if (!testsupport::pythonWithModule(QStringLiteral("vobject")).isEmpty()) {
    ASSERT_EQ(cards.size(), 3);
    const QJsonObject first = cards[0].toObject();
    // The family name comes from Cognome and the given name from Nome, even where the customer has
    // a company name, which goes to the organisation.
    EXPECT_EQ(first["family"].toString(), QStringLiteral("Niccolò"));
    EXPECT_EQ(first["given"].toString(), QStringLiteral("Gianluca"));
    EXPECT_EQ(first["org"].toString(), QStringLiteral("Trasporti Forlì Srl"));
    // Via and Numero share one street line in the file, joined by " N°". The import has to take
    // them apart again, or the row comparison further down fails.
    EXPECT_EQ(first["street"].toString(), QStringLiteral("Via Émilia N°12/b"));
    EXPECT_EQ(first["uid"].toString(), QStringLiteral("VelmoraC") + QString::number(ids[0]));
    EXPECT_EQ(cards[1].toObject()["city"].toString(), QStringLiteral("Cantù"));
    EXPECT_EQ(cards[2].toObject()["given"].toString(), QStringLiteral("Àlvaro"));
    EXPECT_EQ(cards[2].toObject()["org"].toString(), QStringLiteral("Rossi & Figli"));
  }

  const int customers = count(QStringLiteral("Clienti"));
  const int categories = count(QStringLiteral("ClientiCategoria"));
  // 1: every card skipped.
  setAction(1);
  // The file prompt needs a new answer for every import.
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  EXPECT_EQ(count(QStringLiteral("Clienti")), customers);
  // 2: every card updates its own customer, which stays as it was (the
  // street and house number survive the round trip).
  setAction(2);
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  EXPECT_EQ(count(QStringLiteral("Clienti")), customers);
  // The first card carries the category 'Corrieri', which has to be found by its name and not
  // added a second time.
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria")), categories);
  EXPECT_EQ(customerRow(ids[0]) + customerRow(ids[1]) + customerRow(ids[2]), before);
  // 0: the question for each card; Yes skips, No updates.
  setAction(0);
  // The archive now differs from the file, so a skipped card and an updated one can be told apart
  // by the phone number.
  exec(QStringLiteral("UPDATE Clienti SET Telefono = 'cambiato'"));
  // The answers are used in card order: Yes keeps 'cambiato' for the first customer, No gives the
  // second its "031 2" back from the file.
  prompts.answerYes();
  prompts.answerNo();
  prompts.answerYes();
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  // Three messages in the whole test, one for each card of this last run: the exports and the
  // imports with options 1 and 2 asked nothing.
  ASSERT_EQ(prompts.messages().size(), 3u);
  EXPECT_EQ(prompts.messages()[0].text,
            QStringLiteral("Il Cliente :Trasporti Forlì Srl e' già presente in archivio: Come si vuole procedere ? "
                           "Salto il Cliente ?"));
  EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(stored(QStringLiteral("select Telefono from Clienti where Id = ") + QString::number(ids[0])).toString(),
            QStringLiteral("cambiato"));
  EXPECT_EQ(stored(QStringLiteral("select Telefono from Clienti where Id = ") + QString::number(ids[1])).toString(),
            QStringLiteral("031 2"));
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(count(QStringLiteral("Clienti")), customers);
  // The import must not leave a filter on Table7, or the customer list would go on hiding rows.
  EXPECT_TRUE(form_DB->Table7->filter().isEmpty());
}

// The customer's Id is deliberately the same number as the card's uid. Without the marker in
// front, 12345 is another program's identifier and says nothing about the archive.
TEST_F(VcardTest, ACardOfAnotherProgramWithANumberAsUidBecomesANewCustomer) {
  const QString python = testsupport::pythonWithModule(QStringLiteral("vobject"));
  // The card has to come from another program to prove anything, so without vobject the test is
  // skipped instead of passing.
  if (python.isEmpty()) GTEST_SKIP() << "python3-vobject is not installed";
  exec(QStringLiteral("INSERT INTO Clienti (Id, Cliente, NominativoVisualizzato) VALUES (12345, 'Cliente Vero', 'Cliente Vero')"));
  const QString file = dir.file(QStringLiteral("altro.vcf"));
  bool ok = false;
  testsupport::runPython(python, QStringLiteral(R"(
import sys, vobject
c = vobject.vCard()
c.add("n").value = vobject.vcard.Name(family="Verdi", given="Anna")
c.add("fn").value = "Anna Verdi"
c.add("org").value = ["Verdi Trasporti"]
c.add("uid").value = "12345"
open(sys.argv[1], "w", encoding="utf-8").write(c.serialize())
)"),
                         {file}, &ok);
  ASSERT_TRUE(ok);
  // With updates switched on, a wrong match would overwrite 'Cliente Vero' and the next check
  // would see it.
  setAction(2);
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  EXPECT_EQ(stored(QStringLiteral("select Cliente from Clienti where Id = 12345")).toString(),
            QStringLiteral("Cliente Vero"));
  // The text handed to count goes on after the table name with a where clause, so one call checks
  // the name, the given name and the name for documents of the same row.
  EXPECT_EQ(count(QStringLiteral("Clienti where Cliente = 'Verdi Trasporti' and Nome = 'Anna' and "
                                 "NominativoDocumenti = 'Verdi Trasporti'")),
            1);
}

TEST_F(VcardTest, ApostrophesCategoriesAndTownsOfNewCustomers) {
  // Four cards for four cases: a known town with a new category, an unknown town with the same
  // category, a family name alone and a given name alone.
  core::Vcard4 a = card("Neri", "D'Arco", "");
  a.categories = QStringLiteral("Nuova Categoria");
  a.home.town = QStringLiteral("Milano");
  core::Vcard4 b = card("", "", "Gialli Srl");
  b.categories = QStringLiteral("Nuova Categoria");
  b.home.town = QStringLiteral("Paese Che Non Esiste");
  core::Vcard4 c = card("Solo Cognome", "", "");
  core::Vcard4 d = card("", "Solo Nome", "");
  const QString file = dir.file(QStringLiteral("nuovi.vcf"));
  core::WriteVcardFile(file, {a, b, c, d});
  const int before = count(QStringLiteral("Clienti"));
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);

  EXPECT_EQ(count(QStringLiteral("Clienti")), before + 3);  // the given name alone is skipped
  // The first card creates the category and the second has to find it, so both share one row.
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria where Descrizione = 'Nuova Categoria'")), 1);
  const int category = stored(QStringLiteral("select ID from ClientiCategoria where Descrizione = 'Nuova Categoria'")).toInt();
  EXPECT_EQ(stored(QStringLiteral("select Nome from Clienti where Cognome = 'Neri'")).toString(), QStringLiteral("D'Arco"));
  // Without an organisation the shown name is built from the family name and the given name, in
  // that order.
  EXPECT_EQ(stored(QStringLiteral("select NominativoVisualizzato from Clienti where Cognome = 'Neri'")).toString(),
            QStringLiteral("Neri D'Arco"));
  // The town is looked up by name, and its Id is stored beside the text.
  EXPECT_EQ(stored(QStringLiteral("select Comune_id from Clienti where Cognome = 'Neri'")).toInt(), 1776);
  EXPECT_EQ(stored(QStringLiteral("select Citta from Clienti where Cognome = 'Neri'")).toString(), QStringLiteral("Milano"));
  EXPECT_EQ(stored(QStringLiteral("select Categoria_ID from Clienti where Cliente = 'Gialli Srl'")).toInt(), category);
  // An unknown town leaves both fields null: its text is not kept without an Id to go with it.
  EXPECT_TRUE(stored(QStringLiteral("select Citta from Clienti where Cliente = 'Gialli Srl'")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("select Comune_id from Clienti where Cliente = 'Gialli Srl'")).isNull());
  // A family name alone makes a customer of its own, never an update of the
  // first one.
  EXPECT_EQ(count(QStringLiteral("Clienti where NominativoVisualizzato = 'Solo Cognome'")), 1);
}

// Each card is a step of its own, which holds the category it creates as well as the customer. The
// card before the refused one therefore stays whole, the refused one leaves no trace, and the one
// after it is never reached.
TEST_F(VcardTest, ARefusedCardStopsTheImportWithoutLeavingItsCategory) {
  // The index makes the archive itself refuse the second card, whose address already belongs to
  // 'Occupato'.
  exec(QStringLiteral("CREATE UNIQUE INDEX ux_test_email ON Clienti (EMail)"));
  exec(QStringLiteral("INSERT INTO Clienti (Cliente, EMail) VALUES ('Occupato', 'doppio@x.it')"));
  core::Vcard4 first = card("", "", "Primo Srl");
  first.categories = QStringLiteral("Prima");
  core::Vcard4 refused = card("", "", "Secondo Srl");
  // This category is new as well, so the import has to create it for a customer that is then
  // refused; it must go when the customer does.
  refused.categories = QStringLiteral("Orfana");
  refused.homeEmail[0] = QStringLiteral("doppio@x.it");
  core::Vcard4 third = card("", "", "Terzo Srl");
  const QString file = dir.file(QStringLiteral("rifiuto.vcf"));
  core::WriteVcardFile(file, {first, refused, third});
  prompts.answerFile(file);
  // The refusal is not swallowed: it reaches the caller, who learns that the import stopped
  // partway.
  EXPECT_THROW(contacts::ImportVcards(VcardParty::Customer), archive::ArchiveError);
  EXPECT_EQ(count(QStringLiteral("Clienti where Cliente = 'Primo Srl'")), 1);
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria where Descrizione = 'Prima'")), 1);
  EXPECT_EQ(count(QStringLiteral("Clienti where Cliente = 'Secondo Srl'")), 0);
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria where Descrizione = 'Orfana'")), 0);
  EXPECT_EQ(count(QStringLiteral("Clienti where Cliente = 'Terzo Srl'")), 0);
  // The filter has to be cleared on the way out through the exception too, not just at a normal
  // end.
  EXPECT_TRUE(form_DB->Table7->filter().isEmpty());
}

TEST_F(VcardTest, ExportWithoutSelectionOrCancelledWritesNothing) {
  // With nothing selected the message comes before any file is asked for, hence the empty list of
  // requests.
  contacts::ExportVcards(VcardParty::Customer, {});
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione devi selezionare i contatti da Esportare"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_TRUE(prompts.fileRequests().empty());
  // No file answer is queued, which counts as a cancel: the request is recorded, but nothing is
  // written.
  contacts::ExportVcards(VcardParty::Customer, {1});  // cancelled
  EXPECT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(VcardTest, SuppliersRoundTripByTheirOwnMarker) {
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Via, Numero, Comune, Comune_id, Email) VALUES "
                      "('Gomme Dell''Adda', 'Via Po', '7', 'Milano', 1776, 'g@x.it')"));
  const int id = static_cast<int>(archive_->connection().lastIdentity());
  prompts.answerFile(dir.file(QStringLiteral("fornitori.vcf")));
  // The second Id does not exist. It is left out without stopping the export, so the file holds
  // one card.
  contacts::ExportVcards(VcardParty::Supplier, {id, 999999});
  const QList<core::Vcard4> cards = core::ReadVcardFile(dir.file(QStringLiteral("fornitori.vcf")));
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].identifier, QStringLiteral("VelmoraF") + QString::number(id));
  // A supplier has a single name field, and it travels as the card's family name.
  EXPECT_EQ(cards[0].familyName, QStringLiteral("Gomme Dell'Adda"));
  // The program's own reader gives the house number back apart from the street.
  EXPECT_EQ(cards[0].home.houseNumber, QStringLiteral("7"));
  const int suppliers = count(QStringLiteral("Fornitor"));
  setAction(2);
  // The street is changed after the export, so the old value can only return if the card really
  // updated this supplier.
  exec(QStringLiteral("UPDATE Fornitor SET Via = 'altra' WHERE Id = ") + QString::number(id));
  prompts.answerFile(dir.file(QStringLiteral("fornitori.vcf")));
  contacts::ImportVcards(VcardParty::Supplier);
  EXPECT_EQ(count(QStringLiteral("Fornitor")), suppliers);
  EXPECT_EQ(stored(QStringLiteral("select Via from Fornitor where Id = ") + QString::number(id)).toString(),
            QStringLiteral("Via Po"));
  EXPECT_EQ(stored(QStringLiteral("select Numero from Fornitor where Id = ") + QString::number(id)).toString(),
            QStringLiteral("7"));
  // Suppliers are imported through Table9, which must be left without a filter just as Table7 is
  // for customers.
  EXPECT_TRUE(form_DB->Table9->filter().isEmpty());
}

// The first half brings a customer back unchanged, the second changes one name in the same file
// and follows it into the invoice.
TEST_F(VcardTest, RoundTripKeepsWebAddressTownOfTwoProvincesAndNamesAndARenameReachesTheDocuments) {
  // Two towns of one name in two provinces; the customer lives in the second.
  exec(QStringLiteral("INSERT INTO Comuni (Comune, Provincia, Cap) VALUES ('Paese Doppio', 'BG', '24000')"));
  exec(QStringLiteral("INSERT INTO Comuni (Comune, Provincia, Cap) VALUES ('Paese Doppio', 'LE', '73000')"));
  // The highest Id is the town inserted last, the one in LE. A lookup by name alone could just as
  // well give the one in BG.
  const int second = stored(QStringLiteral("select max(Id) from Comuni where Comune = 'Paese Doppio'")).toInt();
  // The web address holds a semicolon and a comma, which separate values in a vCard and have to
  // come back as plain text. The shown name carries the tax code after the dash, while the name
  // for documents does not.
  exec(QStringLiteral("INSERT INTO Clienti (Cliente, Cognome, Nome, CodFiscale, NominativoVisualizzato, "
                      "NominativoDocumenti, Citta, Comune_id, Provincia, Cap, Internet) VALUES ('', 'Rossi', 'Mario', "
                      "'RSSMRA80A01H501U', 'Rossi Mario - RSSMRA80A01H501U', 'Rossi Mario', 'Paese Doppio', %1, "
                      "'LE', '73000', 'http://x.it/a;b,c')")
           .arg(second));
  const int id = static_cast<int>(archive_->connection().lastIdentity());
  exec(QStringLiteral("INSERT INTO fattura (Cliente_ID, Cliente, FattNota, Carico) VALUES (%1, 'Rossi Mario', false, "
                      "false)")
           .arg(id));
  // Joins the six columns that a round trip could spoil; it is called again after the import, so
  // it reads the archive each time.
  const auto row = [&] {
    return stored(QStringLiteral("select Internet & '|' & Comune_id & '|' & Provincia & '|' & Cap & '|' & "
                                 "NominativoVisualizzato & '|' & NominativoDocumenti from Clienti where Id = %1")
                      .arg(id))
        .toString();
  };
  const QString before = row();
  // Makes sure that the row starts out as intended, since comparing before and after would also
  // pass on two equally wrong rows.
  EXPECT_EQ(before, QStringLiteral("http://x.it/a;b,c|%1|LE|73000|Rossi Mario - RSSMRA80A01H501U|Rossi Mario").arg(second));
  const QString file = dir.file(QStringLiteral("clienti.vcf"));
  prompts.answerFile(file);
  contacts::ExportVcards(VcardParty::Customer, {id});
  setAction(2);
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  EXPECT_EQ(row(), before);

  // The same card under another family name: the customer and its invoice
  // take the new name.
  QList<core::Vcard4> cards = core::ReadVcardFile(file);
  ASSERT_EQ(cards.size(), 1);
  // Only the family name changes. The identifier stays in the card, so it still finds the customer
  // by Id, although no customer has the new name.
  cards[0].familyName = QStringLiteral("Bianchi");
  core::WriteVcardFile(file, cards);
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Customer);
  // The shown name is rebuilt with the tax code kept at its end, while the invoice takes the name
  // for documents, without the code.
  EXPECT_EQ(stored(QStringLiteral("select NominativoVisualizzato from Clienti where Id = %1").arg(id)).toString(),
            QStringLiteral("Bianchi Mario - RSSMRA80A01H501U"));
  EXPECT_EQ(stored(QStringLiteral("select Cliente from fattura where Cliente_ID = %1").arg(id)).toString(),
            QStringLiteral("Bianchi Mario"));
}

// As with the customers, the identifier finds the supplier under a name that the archive does not
// know yet, and the new name goes on to the documents with its Fornitore_ID.
TEST_F(VcardTest, ASupplierRenamedByACardRenamesItsPurchaseDocuments) {
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Internet) VALUES ('Gomme Po', 'http://g.it/?a=1;b=2')"));
  const int id = static_cast<int>(archive_->connection().lastIdentity());
  // The document starts with the old name, so the check below passes only if the import rewrote
  // it.
  exec(QStringLiteral("INSERT INTO fattura (Fornitore_ID, Fornitore, FattNota, Carico) VALUES (%1, 'Gomme Po', false, "
                      "true)")
           .arg(id));
  const QString file = dir.file(QStringLiteral("fornitori.vcf"));
  prompts.answerFile(file);
  contacts::ExportVcards(VcardParty::Supplier, {id});
  QList<core::Vcard4> cards = core::ReadVcardFile(file);
  ASSERT_EQ(cards.size(), 1);
  cards[0].familyName = QStringLiteral("Gomme Adda");
  core::WriteVcardFile(file, cards);
  // Updating has to be chosen before the import; the default might ask or skip, and then no rename
  // would happen.
  setAction(2);
  prompts.answerFile(file);
  contacts::ImportVcards(VcardParty::Supplier);
  EXPECT_EQ(stored(QStringLiteral("select Fornitore from fattura where Fornitore_ID = %1").arg(id)).toString(),
            QStringLiteral("Gomme Adda"));
  // The rename must leave the rest alone: the web address comes back from the card with its
  // semicolon and equals signs in place.
  EXPECT_EQ(stored(QStringLiteral("select Internet from Fornitor where Id = %1").arg(id)).toString(),
            QStringLiteral("http://g.it/?a=1;b=2"));
}

}  // namespace
