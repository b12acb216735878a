/*
 * Checks contact cards in both directions: Vcard4 values written as vCard 4.0 text, and files read
 * back into Vcard4 values. The written text is compared line by line, then files go through a
 * round trip in a temporary directory. Hand-written cards follow, in older and foreign layouts,
 * and last the inputs that are refused or end the reading early. Tests that touch files make their
 * own TempDir, so no test depends on another.
 */
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/Vcard.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Only CRLF separates lines here. The terminator after END:VCARD leaves an empty last element,
// which is dropped so that expected lists need not hold it. Folded lines are not joined: each
// piece counts as a line.
QStringList linesOf(const QString& card) {
  QStringList lines = card.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A contact whose texts hold the characters that have a meaning in the format: a comma in the
// organisation, a semicolon in the work street, and a line break, a backslash and a semicolon in
// the note. A round trip that loses an escape shows up as a difference in one of these.
Vcard4 fullCustomer() {
  Vcard4 c;
  c.familyName = "Rossi";
  c.givenName = "Mario";
  c.additionalNames = "Luigi";
  c.honorificPrefix = "Dott.";
  c.honorificSuffix = "jr";
  c.organisation = QString::fromUtf8("Trasporti Rossi & Figli, S.r.l.");
  c.title = "Direttore";
  c.photo = "/home/velmora/foto/rossi.jpg";
  c.homeTelephone = {"02 1234", "02 5678"};
  c.homeFax = "02 9999";
  c.workTelephone = {"+39 02 1111", "+39 02 2222"};
  c.workFax = "02 3333";
  c.homeMobile = {"333 1", "333 2"};
  c.workMobile = {"347 1", "347 2"};
  c.homeEmail = {"a@casa.it", "b@casa.it", "c@casa.it", "d@casa.it"};
  c.workEmail = {"a@rossi.it", "b@rossi.it", "c@rossi.it", "d@rossi.it"};
  c.homeUrl = "http://x.it/a;b,c";
  c.workUrl = "https://www.rossi.it/?a=1,2;b=3";
  // The members run street, postcode, town, house number, country, which is not the order of the
  // ADR line.
  c.home = {QString::fromUtf8("Via Garibaldi"), "20100", "Milano", "12/B", "Italia"};
  c.work = {QString::fromUtf8("Corso Città; lato nord"), "10121", "Torino", "3", ""};
  c.label = "Consegna al magazzino\nretro";
  c.identifier = "VelmoraC125";
  c.note = QString::fromUtf8("Prima riga: però\nseconda riga \\ con barra; e virgole, sì");
  c.role = "Titolare";
  // A bare date. The writer appends a fixed time and the reader cuts the time off, so only the
  // eight digits survive a round trip.
  c.revision = "20240315";
  c.birthday = "19700101";
  c.key = "chiave";
  c.geo = "geo:45.1,9.2";
  c.categories = "clienti,trasporti";
  return c;
}

}  // namespace

TEST(Vcard, WritesTheLinesOfAContact) {
  Vcard4 c;
  c.familyName = "Rossi";
  c.givenName = "Mario";
  c.organisation = "Trasporti; Rossi";
  c.homeUrl = "http://a.it/x";
  c.home = {"Via Roma", "20100", "Milano", "12", ""};
  c.identifier = "VelmoraC125";
  c.revision = "20240315";
  // Given without the "geo:" prefix, which the writer adds. A value that already has it, as in
  // fullCustomer, is not given a second one.
  c.geo = "45.1,9.2";
  // FN takes the organisation although a person's name is set. The house number joins the street
  // behind "N°", and the postcode is the sixth part of ADR.
  const QStringList expected = {
      "BEGIN:VCARD",
      "VERSION:4.0",
      "FN:Trasporti\\; Rossi",
      "N:Rossi;Mario;;;",
      "URL;TYPE=HOME:http://a.it/x",
      "ORG:Trasporti\\; Rossi",
      QString::fromUtf8("ADR;TYPE=HOME:;;Via Roma N°12;Milano;;20100;"),
      "UID:VelmoraC125",
      "GEO:geo:45.1,9.2",
      "REV:20240315T195243Z",
      "END:VCARD",
  };
  // The whole list is compared, so a line for an empty field, or the same lines in another order,
  // fails too.
  EXPECT_EQ(linesOf(WriteVcard(c)), expected);
}

// With no organisation FN is made of given and family name, then of the family name alone, with no
// stray space, and at last is left empty.
TEST(Vcard, FormattedNameIsAlwaysWritten) {
  Vcard4 person;
  person.familyName = "Bianchi";
  person.givenName = "Anna";
  EXPECT_TRUE(linesOf(WriteVcard(person)).contains("FN:Anna Bianchi"));
  person.givenName.clear();
  EXPECT_TRUE(linesOf(WriteVcard(person)).contains("FN:Bianchi"));
  Vcard4 nobody;
  nobody.note = "x";
  const QStringList lines = linesOf(WriteVcard(nobody));
  EXPECT_TRUE(lines.contains("FN:"));
  // The line break in front is needed: "N:" alone would also match inside "FN:".
  EXPECT_FALSE(lines.join('\n').contains("\nN:"));
}

TEST(Vcard, LongLinesAreFoldedAndUnfoldedOnReading) {
  testsupport::TempDir dir;
  Vcard4 c;
  c.familyName = "Rossi";
  // 200 letters of two bytes each make 400 bytes, well past one line. The limit of 75 is counted
  // in bytes, not characters, and a fold through the middle of a letter would spoil the text read
  // back.
  c.note = QString(200, u'è');
  const QString text = WriteVcard(c);
  for (const QString& line : linesOf(text)) EXPECT_LE(line.toUtf8().size(), 75);
  WriteVcardFile(dir.file("lungo.vcf"), {c});
  const auto cards = ReadVcardFile(dir.file("lungo.vcf"));
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].note, c.note);
}

TEST(Vcard, WrittenFileReadsBackFieldForField) {
  testsupport::TempDir dir;
  Vcard4 second;
  // A company kept in the family name, with no organisation and no house number: the empty parts
  // must come back empty.
  second.familyName = QString::fromUtf8("Società Ferri");
  second.identifier = "VelmoraF7";
  second.work = {"Via Po", "00100", "Roma", "", ""};
  const QString path = dir.file("rubrica.vcf");
  WriteVcardFile(path, {fullCustomer(), second});
  const auto cards = ReadVcardFile(path);
  // Guards the indexing below, as do the other ASSERTs on the number of cards.
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0], fullCustomer());
  EXPECT_EQ(cards[0].home.houseNumber, "12/B");
  EXPECT_EQ(cards[0].note, fullCustomer().note);
  EXPECT_EQ(cards[1], second);

  // UTF-8 on disk, no byte-order mark.
  const QByteArray bytes = helpertest::readBytes(path);
  EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\n"));
  EXPECT_TRUE(bytes.contains("Societ\xC3\xA0"));
}

TEST(Vcard, AnIndependentVcardReaderTakesTheFile) {
  // The test depends on a Python module of the machine it runs on, so without it the test is
  // skipped, not failed.
  if (!helpertest::pythonHasModule("vobject")) GTEST_SKIP() << "/usr/bin/python3 with vobject missing";
  testsupport::TempDir dir;
  const QString path = dir.file("rubrica.vcf");
  WriteVcardFile(path, {fullCustomer()});
  const auto run = helpertest::runPython(
      "import vobject,sys\n"
      "cards=list(vobject.readComponents(open(sys.argv[1],encoding='utf-8').read()))\n"
      "c=cards[0]\n"
      "print(len(cards)); print(c.fn.value); print(c.note.value)\n"
      "print(c.adr.value.street); print(c.adr.value.code)",
      path);
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  // The note holds a line break and prints as two lines, so five values give six lines of output:
  // the street is at index 4 and the postcode at 5.
  ASSERT_GE(run.output.size(), 6);
  EXPECT_EQ(run.output[0], "1");
  EXPECT_EQ(run.output[1], QString::fromUtf8("Trasporti Rossi & Figli, S.r.l."));
  EXPECT_EQ(run.output[2], QString::fromUtf8("Prima riga: però"));
  EXPECT_EQ(run.output[4], QString::fromUtf8("Via Garibaldi N°12/B"));
  EXPECT_EQ(run.output[5], "20100");
}

TEST(Vcard, ReadsOlderSingleByteCardsAndTheirAddressLayout) {
  testsupport::TempDir dir;
  // A card as the older export wrote it: Latin-1, LF, bare parameters, the
  // postcode in the fifth address part and an empty line before the card.
  const QByteArray old =
      "\nBEGIN:VCARD\nVERSION:4.0\nFN:Citt\xE0 Srl\nN:Citt\xE0 Srl;;;;\n"
      "TEL;HOME;VOICE:1\nTEL;HOME;VOICE:2\nTEL;HOME;VOICE:3\n"
      "EMAIL;HOME;PREF;INTERNET:e1\nEMAIL;HOME;PREF;INTERNET:e2\nEMAIL;HOME;PREF;INTERNET:e3\n"
      "EMAIL;HOME;PREF;INTERNET:e4\nEMAIL;HOME;PREF;INTERNET:e5\n"
      "TEL;WORK;CELL;VOICE:c1\nTEL;HOME;FAX;VOICE:f\nTEL;VOICE:ignorato\n"
      "ADR;HOME:;;Via Roma N\xB0" "12;Milano;20100;\n"
      "UID:VelmoraC125\nGEO:geo:45.1,9.2\nREV:20240315T101500Z\nURL;HOME:http://x.it\n"
      "PHOTO;MEDIATYPE=image/jpg:C:\\Foto\\a.jpg\nEND:VCARD\n";
  const QString path = dir.write("vecchia.vcf", old);
  const auto cards = ReadVcardFile(path);
  ASSERT_EQ(cards.size(), 1);
  const Vcard4& c = cards[0];
  // The byte 0xE0 followed by a space is not valid UTF-8, so this passes only if the reader takes
  // the file as Latin-1.
  EXPECT_EQ(c.familyName, QString::fromUtf8("Città Srl"));
  EXPECT_EQ(c.homeTelephone[0], "1");
  EXPECT_EQ(c.homeTelephone[1], "2");
  EXPECT_EQ(c.workTelephone[0], "3");  // a third one takes a free work place, nothing is lost
  EXPECT_EQ(c.homeEmail[0], "e1");
  EXPECT_EQ(c.homeEmail[2], "e3");
  EXPECT_EQ(c.homeEmail[3], "e4");
  // Home has four e-mail places, so the fifth address moves on to work.
  EXPECT_EQ(c.workEmail[0], "e5");
  // CELL and FAX decide the kind of number even with VOICE beside them.
  EXPECT_EQ(c.workMobile[0], "c1");
  EXPECT_EQ(c.homeFax, "f");
  // The street is split at the "N°" mark, and what follows becomes the house number.
  EXPECT_EQ(c.home.street, "Via Roma");
  EXPECT_EQ(c.home.houseNumber, "12");
  EXPECT_EQ(c.home.town, "Milano");
  // The sixth part of this ADR is empty, so the postcode is taken from the fifth.
  EXPECT_EQ(c.home.postcode, "20100");
  EXPECT_EQ(c.identifier, "VelmoraC125");
  EXPECT_EQ(c.geo, "geo:45.1,9.2");
  EXPECT_EQ(c.revision, "20240315");
  EXPECT_EQ(c.homeUrl, "http://x.it");
  // The backslashes of the path are kept as they are, not read as escapes.
  EXPECT_EQ(c.photo, "C:\\Foto\\a.jpg");
  // Written back, the position keeps one "geo:" and the date the fixed time.
  const QStringList lines = linesOf(WriteVcard(c));
  EXPECT_TRUE(lines.contains("GEO:geo:45.1,9.2"));
  EXPECT_TRUE(lines.contains("REV:20240315T195243Z"));
}

TEST(Vcard, ReadsCardsOfOtherAddressBooks) {
  testsupport::TempDir dir;
  // Mixes what other programs write: a byte-order mark, lower-case names, a group prefix
  // ("item1."), a list of types and a folded line. The first card has neither N nor FN and is
  // still returned.
  const QString path = dir.write(
      "altri.vcf",
      "\xEF\xBB\xBF" "begin:vcard\r\nversion:4.0\r\nitem1.ORG;CHARSET=UTF-8:Ditta \xC3\xA8;Reparto\r\n"
      "tel;type=work,voice:0 2\r\n  3\r\nEMAIL;TYPE=work:x@y.it\r\nNOTE;LANGUAGE=it:riga\\nseconda\r\n"
      "URL;TYPE=work:http://w.it\r\nend:vcard\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Due\r\nN:Due;;;;\r\nEND:VCARD\r\n");
  const auto cards = ReadVcardFile(path);
  ASSERT_EQ(cards.size(), 2);
  // Only the first part of ORG is kept; "Reparto" is dropped.
  EXPECT_EQ(cards[0].organisation, QString::fromUtf8("Ditta è"));
  // Unfolding removes the line break and one space. The second space belongs to the value: "0 2"
  // and " 3" give "0 2 3".
  EXPECT_EQ(cards[0].workTelephone[0], "0 2 3");
  EXPECT_EQ(cards[0].workEmail[0], "x@y.it");
  EXPECT_EQ(cards[0].note, "riga\nseconda");
  EXPECT_EQ(cards[0].workUrl, "http://w.it");
  EXPECT_EQ(cards[1].familyName, "Due");
}

TEST(Vcard, QuotedParametersUntypedMobilesAndAddressesAndStreetsWithANumber) {
  testsupport::TempDir dir;
  // The ADR example of RFC 6350 6.3.1, whose LABEL parameter holds ":" and
  // the word "WORK"; mobiles and e-mails that say only CELL or INTERNET.
  const QString path = dir.write(
      "rfc.vcf",
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mario\r\n"
      "ADR;GEO=\"geo:12.3457,78.910\";LABEL=\"Mr. John Q. Public, Esq.\\nMail Drop: TNE QB\\n123 Main "
      "Street\\nAny Town, CA  91921-1234\\nU.S.A.\";TYPE=home:;;123 Main Street;Any Town;CA;91921-1234;U.S.A.\r\n"
      "TEL;TYPE=CELL:333 1234567\r\nTEL;CELL:333 7654321\r\nTEL;CELL:333 0000000\r\n"
      "EMAIL;INTERNET:uno@example.it\r\nEMAIL:due@example.it\r\nEMAIL;TYPE=work:tre@example.it\r\n"
      "TEL;VOICE:ignorato\r\nEND:VCARD\r\n");
  const auto cards = ReadVcardFile(path);
  ASSERT_EQ(cards.size(), 1);
  const Vcard4& c = cards[0];
  EXPECT_EQ(c.home.street, "123 Main Street");
  EXPECT_EQ(c.home.town, "Any Town");
  // The fifth part holds "CA" and the sixth is filled, so the region is not taken for a postcode.
  EXPECT_EQ(c.home.postcode, "91921-1234");
  EXPECT_EQ(c.home.country, "U.S.A.");
  // The address goes only to the place its TYPE names; nothing may spill into the work one.
  EXPECT_EQ(c.work, VcardAddress{});
  EXPECT_EQ(c.homeMobile[0], "333 1234567");
  EXPECT_EQ(c.homeMobile[1], "333 7654321");
  EXPECT_EQ(c.workMobile[0], "333 0000000");  // a third one takes a free work place
  EXPECT_EQ(c.homeEmail[0], "uno@example.it");
  // An e-mail with no type at all counts as a home one.
  EXPECT_EQ(c.homeEmail[1], "due@example.it");
  EXPECT_EQ(c.workEmail[0], "tre@example.it");
  // A number marked only VOICE names no place and does not end up among the home telephones.
  EXPECT_EQ(c.homeTelephone[0], "");

  // A street with no house number ends with no mark ("Corso Italia N°5",
  // never "Corso Italia N°5 N°"); one already holding the mark then reads
  // back with its number apart, the address as typed.
  struct Case {
    const char* street;
    const char* number;
    const char* written;
    const char* streetBack;
    const char* numberBack;
  };
  // Reading splits at the last mark only: "Via Roma N°3 N°5" gives back the street "Via Roma N°3"
  // and the number "5". In the first row the number typed into the street comes back in its own
  // field, so street and number differ from what was written.
  const Case streets[] = {{"Via Roma N°3", "", "Via Roma N°3", "Via Roma", "3"},
                          {"Via Roma N°3", "5", "Via Roma N°3 N°5", "Via Roma N°3", "5"},
                          {"Via Roma", "12", "Via Roma N°12", "Via Roma", "12"},
                          {"Via Roma", "", "Via Roma", "Via Roma", ""}};
  for (const Case& s : streets) {
    SCOPED_TRACE(s.street);
    Vcard4 card;
    card.familyName = "Rossi";
    card.home = {QString::fromUtf8(s.street), "20100", "Milano", QString::fromUtf8(s.number), ""};
    EXPECT_TRUE(WriteVcard(card).contains(QStringLiteral("ADR;TYPE=HOME:;;") + QString::fromUtf8(s.written) +
                                          QStringLiteral(";Milano;")))
        << WriteVcard(card).toStdString();
    const QString file = dir.file("via.vcf");
    WriteVcardFile(file, {card});
    const auto back = ReadVcardFile(file);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].home.street, QString::fromUtf8(s.streetBack));
    EXPECT_EQ(back[0].home.houseNumber, QString::fromUtf8(s.numberBack));
    EXPECT_EQ(back[0].home.town, card.home.town);
  }
}

// A photo's media type comes from its file's name, never from a folder's.
TEST(Vcard, APhotosMediaTypeIsTakenFromItsFileName) {
  struct Case {
    const char* photo;
    const char* line;
  };
  // In the second path the last point is in the folder "ditta.srl". Taking the text after it as
  // the extension would give "srl/foto/anna", so the parameter has to be left out. Both lines stay
  // under 75 bytes and are not folded.
  const Case cases[] = {{"/srv/ditta.srl/foto/anna.png", "PHOTO;MEDIATYPE=image/png:/srv/ditta.srl/foto/anna.png"},
                        {"/srv/ditta.srl/foto/anna", "PHOTO:/srv/ditta.srl/foto/anna"}};
  for (const Case& c : cases) {
    Vcard4 card;
    card.familyName = "Neri";
    card.photo = QString::fromUtf8(c.photo);
    EXPECT_TRUE(linesOf(WriteVcard(card)).contains(QString::fromUtf8(c.line))) << WriteVcard(card).toStdString();
  }
}

TEST(Vcard, ReadingStopsAtMissingFilesEmptyCardsAndFarCards) {
  testsupport::TempDir dir;
  // A path with no file behind it gives an empty list, not an exception.
  EXPECT_TRUE(ReadVcardFile(dir.file("manca.vcf")).isEmpty());
  EXPECT_TRUE(ReadVcardFile(dir.write("vuoto.vcf", "")).isEmpty());
  // A card with nothing between its markers ends the reading, so the good card after it is not
  // returned either.
  EXPECT_TRUE(ReadVcardFile(dir.write("e.vcf", "BEGIN:VCARDEND:VCARD\nBEGIN:VCARD\nN:X\nEND:VCARD\n")).isEmpty());
  // After a gap of 5001 spaces the second card is not looked for. The first is still returned,
  // with no error.
  const QByteArray far = "BEGIN:VCARD\nN:Uno\nEND:VCARD\n" + QByteArray(5001, ' ') + "BEGIN:VCARD\nN:Due\nEND:VCARD\n";
  const auto cards = ReadVcardFile(dir.write("far.vcf", far));
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].familyName, "Uno");
}

TEST(Vcard, TypesAndTelephoneUrisAsTheStandardsWriteThem) {
  testsupport::TempDir dir;
  // Each row expects the number in one place and empty text in the other two, so a number filed
  // twice fails as well.
  struct Case {
    const char* line;
    const char* home;        // homeMobile[0]
    const char* work;        // workMobile[0]
    const char* telephone;   // homeTelephone[0]
  };
  // Types count the same as a plain list, a quoted list, repeated parameters or bare words, in any
  // case. A telephone URI loses its "tel:" and what follows the semicolon, such as ";ext=12".
  // "X-CELLULARE" contains "CELL" but is a parameter of its own, so that number is not a mobile.
  const Case cases[] = {
      {"TEL;TYPE=CELL,HOME:333 1", "333 1", "", ""},
      {"TEL;TYPE=\"cell,home\":333 2", "333 2", "", ""},
      {"TEL;TYPE=cell;TYPE=work:333 3", "", "333 3", ""},
      {"TEL;type=Home;type=Voice:06 1", "", "", "06 1"},
      {"TEL;VALUE=uri;TYPE=\"voice,home\":tel:+39-06-5555-1234", "", "", "+39-06-5555-1234"},
      {"TEL;VALUE=uri;TYPE=cell:tel:+39-333-5555;ext=12", "+39-333-5555", "", ""},
      {"item1.TEL;HOME;CELL:333 4", "333 4", "", ""},
      {"TEL;X-CELLULARE=1;TYPE=HOME:06 2", "", "", "06 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QByteArray card = QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Rossi;;;;\r\n") + c.line + "\r\nEND:VCARD\r\n";
    const auto cards = ReadVcardFile(dir.write("tipo.vcf", card));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].homeMobile[0], QString::fromUtf8(c.home));
    EXPECT_EQ(cards[0].workMobile[0], QString::fromUtf8(c.work));
    EXPECT_EQ(cards[0].homeTelephone[0], QString::fromUtf8(c.telephone));
  }
}

TEST(Vcard, OutsideTextLosesItsControlCharactersAndAnAddressItsLineBreaks) {
  testsupport::TempDir dir;
  // The control characters stand inside the names, so the letters on both sides must close up. The
  // same escaped line break is dropped from the organisation and kept in the note.
  const QString clean = dir.write(
      "controlli.vcf",
      QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ros\x01si;Ma\x7fr\x1bio;;;\r\nORG:Ditta\\nSrl\r\n"
                 "NOTE:prima\\nseconda\x07\r\nEND:VCARD\r\n"));
  const auto cards = ReadVcardFile(clean);
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].familyName, "Rossi");
  EXPECT_EQ(cards[0].givenName, "Mario");
  EXPECT_EQ(cards[0].organisation, "DittaSrl");
  EXPECT_EQ(cards[0].note, "prima\nseconda");
  // An escaped line break inside an address would become a header of its own.
  for (const char* address : {"cliente@example.it\\nBcc: spia@example.org", "cliente@example.it\\r\\nBcc: x@y.it"}) {
    SCOPED_TRACE(address);
    // The first card is valid, which shows that one bad card refuses the whole file and that the
    // message counts cards from 1.
    const QString path = dir.write("bcc.vcf", QByteArray("BEGIN:VCARD\r\nN:Uno\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:Due\r\n"
                                                         "EMAIL:") + address + "\r\nEND:VCARD\r\n");
    try {
      ReadVcardFile(path);
      // Reached only if no exception came; without it a file that was read would pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const ConversionError& e) {
      // The whole file refused, the card named by its place and its name, and why.
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Il file bcc.vcf non è stato importato, nessuna delle sue schede: "
                                                        "la scheda 2 (Due) non è valida perché l'indirizzo e-mail '")))
          << e.message().toStdString();
      // Start and end are compared apart, leaving out the address quoted between them.
      EXPECT_TRUE(e.message().endsWith(QStringLiteral("' contiene un a capo."))) << e.message().toStdString();
    }
  }
}

TEST(Vcard, AFileOfManyCardsReadsInOnePassWithinItsBounds) {
  testsupport::TempDir dir;
  QByteArray many;
  // Each card carries its index in its name, so the count and the last name together show that
  // none was lost and that the file's order is kept.
  for (int i = 0; i < kMaxVcards; ++i) many += "BEGIN:VCARD\r\nN:C" + QByteArray::number(i) + "\r\nEND:VCARD\r\n";
  const auto cards = ReadVcardFile(dir.write("molte.vcf", many));
  ASSERT_EQ(cards.size(), kMaxVcards);
  EXPECT_EQ(cards.back().familyName, QStringLiteral("C%1").arg(kMaxVcards - 1));
  // One card more than the bound, and a file past the size bound, are refused.
  many += "BEGIN:VCARD\r\nN:Troppe\r\nEND:VCARD\r\n";
  // A file over the bound is refused whole, not cut down to the first kMaxVcards cards.
  EXPECT_THROW(ReadVcardFile(dir.write("troppe.vcf", many)), FileError);
  // Only spaces, one byte over the bound: no card is in it, so the size alone must cause the
  // refusal.
  EXPECT_THROW(ReadVcardFile(dir.write("grande.vcf", QByteArray(kMaxVcardFileBytes + 1, ' '))), FileError);
}

TEST(Vcard, SeparatorHelpers) {
  // Semicolons become commas here and are not escaped with a backslash, so this cannot be undone
  // on reading. StripVcardSeparators removes both characters.
  EXPECT_EQ(EscapeVcardValue("a;b;c"), "a,b,c");
  EXPECT_EQ(StripVcardSeparators("a;b,c"), "abc");
}
