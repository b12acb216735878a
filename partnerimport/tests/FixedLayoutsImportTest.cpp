// The eight fixed-width partners imported end to end through their buttons
// of the import window: staged rows, priced and de-duplicated shipments in
// their bordereaux, the totals, the line rules and the bordereaux of the day.
// Fixture files come from the partners' record tables (PartnerRecords.h).

#include "partnerimport/FixedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/PartnerRecords.h"
#include "masterdata/PartnerButtons.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QFile>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using forms::testkit::Driver;
using partnerimport::frmImportaTracciati;

// Compared as the whole message, so an import that stages no line may say nothing before or after
// it.
const QString kNothingStaged = u"Il file non contiene spedizioni da importare."_s;

// With "QX-" on 5 March 2024 this gives QX-20240305. It reads the clock at each call, so it fits
// imports through a button. Runs with a set day compare with codes written out in full.
QString Today(const char* prefix) { return QString::fromLatin1(prefix) + QDate::currentDate().toString(u"yyyyMMdd"_s); }

// One partner as the tests drive it: a record with a shipment number, the
// shipment's code, the bordereau it lands in and the weight read.
struct Partner {
  // Used to activate the partner, to find it in PartnerNamed and to start the name of its test
  // file, so a change here has to be made in those calls too.
  const char* name;
  // Picks both the window's button, as in btnCliente12, and the layout from LayoutOfButton, so a
  // run without the window reads lines by the same rules.
  int button;
  // Put into the SQL as it stands. Each partner stages into a table of its own, so the rows of its
  // last import stay readable after another partner's.
  const char* table;
  // Gives the same line whenever n is the same, which is how a test presents a shipment a second
  // time.
  std::function<QString(int n)> record;
  // The code the import is expected to store for record(n), which need not be the text in the
  // line: Colvetta's "0000003" becomes "3", and Nuvessa's becomes "2024010000003".
  std::function<QString(int n)> code;
  // Takes the file name because Mortavi and Quorvida make it part of the number; the other six
  // ignore it.
  std::function<QString(const QString& file)> bordereau;
  QDate bordereauDate;  // null: today
  // Kilograms read from one record, before rounding. The values in the table, 42 and 42.3, both
  // rise to 45 at the customer's step of 5, so one expected charge of 3.6 serves every partner.
  double weight;
};

// Digits(3, 7) gives "0000003". A number longer than the width comes back uncut and would no
// longer fit its field, so keep n within the width.
QString Digits(int n, int width) { return QString::number(n).rightJustified(width, u'0'); }

// Built at the first call and kept until the program ends, so references to its entries stay
// valid. The lambdas that use Today() work out the day when a test calls them, not when the table
// is built.
const std::vector<Partner>& Partners() {
  static const std::vector<Partner> all = {
      {"Colvetta", 2, "TempTracciatoColvetta",
       [](int n) { return QString(ColvettaRecord(Digits(n, 7).toLatin1())); },
       [](int n) { return QString::number(n); }, [](const QString&) { return u"77"_s; }, QDate(2024, 3, 11), 42},
      {"Parvina", 3, "TempTracciatoParvina",
       [](int n) { return QString(ColvettaRecord(Digits(n, 7).toLatin1(), true)); },
       [](int n) { return QString::number(n); }, [](const QString&) { return u"77"_s; }, QDate(2024, 3, 11), 42},
      {"Drumello", 5, "TempTracciatoDrumello",
       [](int n) { return QString(DrumelloRecord(("D" + Digits(n, 5)).toLatin1())); },
       [](int n) { return u"D"_s + Digits(n, 5); }, [](const QString&) { return u"15032016"_s; },
       QDate(2016, 3, 15), 42.3},
      {"Kelvaro", 10, "TempTracciatoKelvaro",
       [](int n) { return QString(KelvaroRecord(Digits(n, 15).toLatin1())); },
       [](int n) { return QString::number(n); }, [](const QString&) { return u"77"_s; }, QDate(2024, 3, 10), 42.3},
      {"Mortavi", 12, "TempTracciatoMORTAVI",
       [](int n) { return QString(MortaviRecord(("M" + Digits(n, 7)).toLatin1())); },
       [](int n) { return u"M"_s + Digits(n, 7); }, [](const QString& f) { return Today("RV-") + u'-' + f; }, {},
       42.3},
      {"Nuvessa", 14, "TempTracciatoNuvessa",
       [](int n) { return QString(NuvessaRecord(Digits(n, 7).toLatin1())); },
       [](int n) { return u"202401"_s + Digits(n, 7); }, [](const QString&) { return u"12345"_s; }, {}, 42.3},
      {"Ombrava", 15, "TempTracciatoOmbrava",
       [](int n) { return QString(OmbravaRecord(("O" + Digits(n, 7)).toLatin1())); },
       [](int n) { return u"O"_s + Digits(n, 7); }, [](const QString&) { return Today("QX-"); }, QDate(2024, 3, 7),
       42.3},
      {"Quorvida", 17, "TempTracciatoQuorvida",
       [](int n) { return QString(MortaviRecord(("Q" + Digits(n, 10)).toLatin1(), true)); },
       [](int n) { return u"Q"_s + Digits(n, 10); }, [](const QString& f) { return Today("QV-") + u'-' + f; }, {},
       42.3},
  };
  return all;
}

const Partner& PartnerNamed(const char* name) {
  for (const Partner& p : Partners())
    if (QByteArrayView(p.name) == name) return p;
  // A misspelt name stops the test here instead of letting it run on with the wrong partner.
  throw std::logic_error(name);
}

// One customer stands behind all eight partners, and several partners give the same shipment codes
// and bordereau number. Tests that go through the partners in a loop therefore have to empty
// shipments and bordereaux between them.
class FixedLayoutsImportTest : public ImportWindowFixture {
 public:
  // Runs anew before each test. The window is shown last, when the active partners, the tariffs
  // and the options are already in the archive.
  void SetUp() override {
    ImportWindowFixture::SetUp();
    // The 5 is the weight step: 42.3 kg is charged as 45 kg, while 10 kg stays 10.
    customer_ = addCustomer(u"Partner Srl"_s, 5, 0, 2.5);
    for (const Partner& p : Partners()) activatePartner(p.name, customer_, "*.txt");
    // The tests expect these numbers and names: 1 for an ordinary delivery, 2 for Kelvaro's
    // "Tassativa", 3 for Nuvessa's delivery to the floor.
    addDeliveryTypes({{1, "Normale"}, {2, "Tassativa"}, {3, "Al piano"}, {4, "Entro il"}, {5, "Dopo il"},
                      {6, "Preavviso telefonico"}});
    // Comuni holds the towns of Italy: Milano a chief town, Rho 20017 not.
    for (const char* province : {"MI", "MIL"})
      exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, "
           u"Fisso) VALUES (%1, '%2', '', 0, 100, 8, 10, False)"_s.arg(customer_).arg(QLatin1String(province)));
    // With this option on, a file that imported is deleted. A file still there after an import
    // therefore shows that the import was refused or staged nothing, which several tests check.
    exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = True"_s);
    showWindow();
  }
  // The button clicked, the file chosen: the messages the user read; the
  // button asked for its file and opened no placeholder window.
  QString import(int button, const QString& path) {
    const QString messages = ImportWindowFixture::import(button, path);
    // The expected count is for one import, although a test may call this many times.
    EXPECT_EQ(prompts.fileRequests().size(), 1u) << "the button asks for its file";
    EXPECT_TRUE(modals.shown().isEmpty()) << "no placeholder window";
    return messages;
  }
  // The pipeline of a partner run on its own, as another workstation or on
  // another day would run it.
  partnerimport::ImportOutcome run(const Partner& p, const QStringList& lines, const QString& fileName,
                                   const QDate& today, const QString& computer = u"PC-UFFICIO"_s) {
    partnerimport::ImportPipeline pipeline(archive_->connection(), *partnerimport::LayoutOfButton(p.button),
                                           {customer_, u"Partner Srl"_s}, computer);
    // Day and file name have to be set before run(), as both can become part of the bordereau's
    // number: QV-20240305-name.txt for Quorvida.
    pipeline.today = today;
    pipeline.fileName = fileName;
    return pipeline.run(lines);
  }
  // Everything is compared as text, so a charge reads "3.6". A null and an empty value both equal
  // QString(); a test that must tell them apart asks stored() for isNull(). The code goes into the
  // SQL unescaped, so an apostrophe in it has to be doubled by the caller.
  QString shipment(const QString& code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), code)).toString();
  }
  // Finds the bordereau by its number alone. Where two share a number, as Ombrava's two dates do,
  // query by date instead.
  QVariant bordereau(const QString& code, const char* column) {
    return stored(u"SELECT %1 FROM Borderau WHERE Codice = '%2'"_s.arg(QLatin1String(column), code));
  }

  int customer_ = 0;
};

// Of four records, 1 and 2 are new, 3 is already a live shipment and 4 exists only as a historic
// one. Three are therefore imported, and a second run of the same file adds none.
TEST_F(FixedLayoutsImportTest, EachPartnersFileBecomesPricedShipmentsInItsBordereauOnce) {
  Driver window(frmImportaTracciati.get());
  for (const Partner& p : Partners()) {
    const QPushButton* b = window.find<QPushButton>(u"btnCliente%1"_s.arg(p.button));
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(frmImportaTracciati->Partners->rect().contains(b->geometry())) << p.name << " not cut at the edge";
  }
  EXPECT_TRUE(window.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-tracciati-partner"_s)));
  for (const Partner& p : Partners()) {
    SCOPED_TRACE(p.name);
    // Colvetta, Parvina and Kelvaro all turn record 1 into shipment "1" of bordereau 77 for the
    // same customer. Without emptying both tables the later partner would find its shipments
    // already known.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    // Known: a live shipment 3 of the customer; 4 only on a historic one.
    for (const auto& [n, historic] : {std::pair{3, "False"}, std::pair{4, "True"}})
      exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('%1', %2, %3)"_s.arg(p.code(n))
               .arg(customer_)
               .arg(QLatin1String(historic)));
    const QString file = QString::fromLatin1(p.name) + u"1.txt"_s;
    // The empty last line must neither count as a shipment nor get the file refused.
    const QStringList lines = {p.record(1), p.record(2), p.record(3), p.record(4), QString()};
    const QString path = write(file, lines);
    // One known shipment is reported, number 3. The historic number 4 does not count as known.
    EXPECT_EQ(import(p.button, path), SuccessWithKnown(1));
    EXPECT_EQ(prompts.fileRequests().back().filter,
              u"Tracciato Partner Srl (*.txt)"_s + partnerimport::LayoutOfButton(p.button)->filterEnd);
    EXPECT_FALSE(QFile::exists(path));

    // Four records were read, but the known shipment has no row among the staged ones afterwards.
    EXPECT_EQ(count(QString::fromLatin1(p.table) + u" WHERE NomeComputer = 'PC-UFFICIO'"_s), 3);
    EXPECT_EQ(count(u"Spedizioni WHERE appenaImportato = True"_s), 3);
    // Exactly one row each: shipment 3 keeps the row it had and gets no second one.
    for (int n : {1, 2, 3}) EXPECT_EQ(count(u"Spedizioni WHERE Codice = '%1'"_s.arg(p.code(n))), 1) << n;
    // The historic row stays as it was, and a new live one stands beside it.
    EXPECT_EQ(count(u"Spedizioni WHERE Codice = '%1' AND Storico = False"_s.arg(p.code(4))), 1);
    // 42 kg raised to 45 at 8 per 100 kg in a chief town.
    EXPECT_EQ(shipment(p.code(1), "ImportoCompetenze"), u"3.6"_s);
    EXPECT_EQ(shipment(p.code(1), "TipoDestinazione"), u"Capoluogo"_s);
    EXPECT_EQ(shipment(p.code(1), "StatoConsegna"), u"Da Consegnare"_s);
    // Colvetta's postcode comes from the towns.
    EXPECT_EQ(shipment(p.code(1), "DestinatarioCap"), p.button == 2 ? u"20121"_s : u"20100"_s);
    EXPECT_EQ(shipment(p.code(1), "DestinatarioNominativo"), u"Rossi Mario"_s);
    EXPECT_EQ(stored(u"SELECT Cliente_id FROM Spedizioni WHERE Codice = '%1'"_s.arg(p.code(2))).toInt(), customer_);

    const QString code = p.bordereau(file);
    EXPECT_EQ(count(u"Borderau"_s), 1);
    EXPECT_EQ(bordereau(code, "Data").toDate(), p.bordereauDate.isValid() ? p.bordereauDate : QDate::currentDate());
    EXPECT_EQ(bordereau(code, "Cliente_id").toInt(), customer_);
    EXPECT_EQ(bordereau(code, "TotaleSpedizioni").toInt(), 3);
    // The bordereau adds up the weights as read, not as charged: 3 x 42.3 = 126.9 kg, where the
    // charged weights would give 135.
    EXPECT_DOUBLE_EQ(bordereau(code, "TotalePeso").toDouble(), 3 * p.weight);
    EXPECT_DOUBLE_EQ(bordereau(code, "TotaleCompetenze").toDouble(), 3 * 3.6);
    // The shipments that were there before stay outside the new bordereau, even number 3, whose
    // line is in the file.
    EXPECT_EQ(count(u"Spedizioni WHERE Borderau_id = %1"_s.arg(bordereau(code, "Id").toInt())), 3);

    // The same file again: nothing added.
    EXPECT_EQ(import(p.button, write(file, lines)), kNothingNew);
    // Two rows put in by hand and three imported. By now code 4 has a live row as well, so every
    // record of the file is known.
    EXPECT_EQ(count(u"Spedizioni"_s), 5);
    EXPECT_EQ(count(u"Borderau"_s), 1);
  }
}

// A short line ends the file quietly only when no record follows it.
TEST_F(FixedLayoutsImportTest, BlankLinesAreSkippedAndShortOnesRefusedInEveryLayout) {
  for (const Partner& p : Partners()) {
    SCOPED_TRACE(p.name);
    // The same two records are imported again in each part of this test, so they must be forgotten
    // each time or they would count as known.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    EXPECT_EQ(import(p.button, write(u"blank.txt"_s, {p.record(1), u"   "_s, p.record(2)})), kSuccess);
    EXPECT_EQ(count(u"Spedizioni"_s), 2);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    // The single character 0x1A is the old end-of-file mark of DOS text files. It is a short line
    // with no record after it, so the import succeeds.
    EXPECT_EQ(import(p.button, write(u"fine.txt"_s, {p.record(1), p.record(2), u"\x1a"_s})), kSuccess);
    EXPECT_EQ(count(u"Spedizioni"_s), 2);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    // The same kind of short line between two records is refused, since stopping there quietly
    // would lose the shipment that follows.
    const QString path = write(u"short.txt"_s, {p.record(1), u"abc"_s, p.record(2)});
    EXPECT_EQ(import(p.button, path), QString::fromUtf16(partnerimport::kShortLineMessage) + u"\n(riga 2 del file)"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    // Record 1 was good and came first, yet it is not kept: a refused file leaves neither
    // shipments nor a bordereau.
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
    EXPECT_TRUE(QFile::exists(path));
  }
}

TEST_F(FixedLayoutsImportTest, LengthRulesOfEachLayout) {
  struct Case {
    const char* partner;
    int length;        // the second line cut or padded to it
    QString refusal;   // empty: the line is staged
  } cases[] = {
      {"Colvetta", 277, {}},
      {"Colvetta", 276, kWrongLength + u"\n(riga 2 del file)"_s},
      {"Colvetta", 278, kWrongLength + u"\n(riga 2 del file)"_s},
      {"Parvina", 300, {}},
      {"Kelvaro", 195, {}},
      {"Drumello", 400, {}},
      {"Nuvessa", 450, {}},
      {"Mortavi", 31, {}},
      {"Quorvida", 447, QString::fromUtf16(partnerimport::kMissingCarriageMessage) + u"\n(riga 2 del file)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.partner << " " << c.length);
    const Partner& p = PartnerNamed(c.partner);
    // Several cases use the same partner and so the same two records, which must not be known from
    // the case before.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QString path = write(u"rule.txt"_s, {p.record(1), Record(p.record(2)).length(c.length)});
    const QString messages = import(p.button, path);
    if (c.refusal.isEmpty()) {
      // A line cut before the consignee's province finds no tariff: said after the success.
      EXPECT_TRUE(messages.startsWith(kSuccess)) << messages.toStdString();
      EXPECT_EQ(count(u"Spedizioni"_s), 2);
    } else {
      EXPECT_EQ(messages, c.refusal);
      EXPECT_EQ(count(u"Spedizioni"_s), 0);
      EXPECT_EQ(count(u"Borderau"_s), 0);
      EXPECT_TRUE(QFile::exists(path));
    }
  }
  // These rows are still those of the Parvina case, as the later cases stage into other tables.
  // They show what fields read as on a line of 300 characters: delivery type 1, closing day 0, no
  // pallets.
  EXPECT_EQ(stored(u"SELECT Tipo_Cons FROM TempTracciatoParvina WHERE NumeroSpedizione = 2"_s).toInt(), 1);
  EXPECT_EQ(stored(u"SELECT GiornoChiusura_id FROM TempTracciatoParvina WHERE NumeroSpedizione = 2"_s).toInt(), 0);
  EXPECT_EQ(stored(u"SELECT NumBancali FROM TempTracciatoParvina WHERE NumeroSpedizione = 2"_s).toInt(), 0);
  // Kelvaro's shipment number is stored as text, hence the quotes that Parvina's query does
  // without.
  const QString kelvaro = u" FROM TempTracciatoKelvaro WHERE NumeroSpedizione = '2'"_s;
  EXPECT_EQ(stored(u"SELECT CodiceBarre"_s + kelvaro).toString(), QString());
  EXPECT_EQ(stored(u"SELECT NumeroBordero"_s + kelvaro).toString(), u"0"_s);
  // Mortavi: a line of 30 characters is skipped, one of 31 staged.
  const Partner& mortavi = PartnerNamed("Mortavi");
  exec(u"DELETE FROM Spedizioni"_s);
  // Record 3, cut to 31 characters, has lost its province, so it is imported with a charge of 0
  // and counted in the note. The skipped record 2 is not mentioned.
  EXPECT_EQ(import(12, write(u"m.txt"_s, {mortavi.record(1), Record(mortavi.record(2)).length(30),
                                          Record(mortavi.record(3)).length(31)})),
            kSuccess + u"\n1 spedizione senza tariffa: competenze a 0."_s);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '%1'"_s.arg(mortavi.code(2))), 0);
  // The sender's name lies within the first 31 characters, so even the shortest staged line
  // carries it.
  EXPECT_EQ(shipment(mortavi.code(3), "MittenteNominativo"), u"Mittente Srl"_s);
}

TEST_F(FixedLayoutsImportTest, AMortaviFileThatStagesNothingSaysSoAndChangesNothing) {
  // A shipment still marked as just imported, to show that a file which stages nothing leaves the
  // mark alone.
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato) VALUES ('9', %1, False, True)"_s
           .arg(customer_));
  const Partner& p = PartnerNamed("Mortavi");
  // Neither line reaches the 31 characters from which Mortavi stages a shipment.
  const QString path = write(u"vuoto.txt"_s, {Record(p.record(1)).length(30), Record(p.record(2)).length(12)});
  EXPECT_EQ(import(12, path), kNothingStaged);
  // An import with nothing to do is a notice, not an error, and the file is kept all the same.
  EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso"_s);
  EXPECT_EQ(count(u"Borderau"_s), 0);
  EXPECT_EQ(count(u"Spedizioni WHERE appenaImportato = True"_s), 1);
  EXPECT_TRUE(QFile::exists(path));
}

// The town is looked up by name, then by postcode: record 1 is found as Milano, record 2 has an
// unknown name but Rho's postcode, and record 3 matches neither.
TEST_F(FixedLayoutsImportTest, MortaviStoresTheTownFoundByTheChiefTownCheck) {
  const Partner& p = PartnerNamed("Mortavi");
  Record byPostcode(p.record(2));
  byPostcode.at(220, 254, "Rho frazione").at(215, 219, "20017");
  Record none(p.record(3));
  none.at(220, 254, "Altrove").at(215, 219, "99999");
  // The plain success message shows that even the shipment of unknown town found a tariff, through
  // its province.
  EXPECT_EQ(import(12, write(u"t.txt"_s, {p.record(1), byPostcode, none})), kSuccess);
  EXPECT_EQ(shipment(p.code(1), "DestinatarioComune_id"),
            stored(u"SELECT Id FROM Comuni WHERE Comune = 'Milano'"_s).toString());
  EXPECT_EQ(shipment(p.code(2), "DestinatarioComune_id"),
            stored(u"SELECT Id FROM Comuni WHERE Comune = 'Rho'"_s).toString());
  // A town not found is stored as 0, not left empty.
  EXPECT_EQ(shipment(p.code(3), "DestinatarioComune_id"), u"0"_s);
  EXPECT_EQ(shipment(p.code(3), "TipoDestinazione_codice"), u"F"_s);
  EXPECT_EQ(shipment(p.code(1), "DestinatarioProvincia"), u"MI"_s);
  EXPECT_EQ(shipment(p.code(1), "AnnoBollettazione"), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(shipment(p.code(1), "TipoPorto"), u"Porto Franco"_s);
}

TEST_F(FixedLayoutsImportTest, ColvettaTakesThePostcodeFromTheTownsAndTotalsThePallets) {
  // A shipment with pallets already in bordereau 77 of that day.
  exec(u"INSERT INTO Borderau (Codice, Data, Storico, Cliente_id) VALUES ('77', #3/11/2024#, False, %1)"_s
           .arg(customer_));
  // The bordereau just inserted has the highest Id, which the shipment below needs to belong to
  // it.
  const int id = stored(u"SELECT Max(Id) FROM Borderau"_s).toInt();
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, Bancali, Colli, Borderau_id) "
       u"VALUES ('500', %1, False, 4, 1, %2)"_s.arg(customer_).arg(id));
  Record elsewhere = ColvettaRecord("0001002");
  // The town is not in Comuni and column 96 holds "0", so the shipment gets no postcode and the
  // province's rate.
  elsewhere.at(70, 93, "Altrove").at(96, 96, "0");
  Record apostrophe = ColvettaRecord("0001003");
  apostrophe.at(70, 93, "Sant'Angelo");
  // Colvetta looks the town up by its name, so this name must pass through the import's query with
  // its apostrophe intact.
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Sant''Angelo', '20079', 'MI', False)"_s);
  EXPECT_EQ(import(2, write(u"c.txt"_s, {ColvettaRecord("0001001"), elsewhere, apostrophe})),
            kSuccess);
  EXPECT_EQ(shipment(u"1001"_s, "DestinatarioCap"), u"20121"_s);
  EXPECT_EQ(shipment(u"1002"_s, "DestinatarioCap"), QString());
  EXPECT_EQ(shipment(u"1003"_s, "DestinatarioCap"), u"20079"_s);
  // Not a chief town: the province tariff, 10 per 100 kg at 45 kg.
  EXPECT_EQ(shipment(u"1002"_s, "ImportoCompetenze"), u"4.5"_s);
  EXPECT_EQ(shipment(u"1002"_s, "TipoDestinazione"), u"Provincia"_s);
  EXPECT_EQ(shipment(u"1001"_s, "QuantitaEtichette"), u"2"_s);
  EXPECT_EQ(shipment(u"1001"_s, "Numero_Bolla_Fattura"), u"0"_s);
  EXPECT_EQ(shipment(u"1001"_s, "TipoConsegna"), u"Normale"_s);
  EXPECT_EQ(shipment(u"1001"_s, "TipoPorto"), u"Porto Franco"_s);
  // Number, date and customer match the bordereau already there, so the import joins it instead of
  // opening a second one.
  EXPECT_EQ(count(u"Borderau"_s), 1);
  // The totals cover the whole bordereau, not just this import: 1 + 3 shipments, 4 pallets that
  // were all there before, and 1 + 6 packages.
  EXPECT_EQ(bordereau(u"77"_s, "TotaleSpedizioni").toInt(), 4);
  EXPECT_EQ(bordereau(u"77"_s, "TotaleBancali").toInt(), 4);
  EXPECT_EQ(bordereau(u"77"_s, "TotaleColli").toInt(), 7);
}

// The first line has no date, the second 15 March 2016, the third 1 February 2017. The whole file
// goes into 15032016, while each shipment keeps its own date or none.
TEST_F(FixedLayoutsImportTest, DrumelloFilesOneBordereauFromTheFirstDatedLine) {
  const Partner& p = PartnerNamed("Drumello");
  Record undated = DrumelloRecord("D00001", "");
  Record other = DrumelloRecord("D00003", "01022017");
  EXPECT_EQ(import(5, write(u"d.txt"_s, {undated, p.record(2), other})), kSuccess);
  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(bordereau(u"15032016"_s, "TotaleSpedizioni").toInt(), 3);
  EXPECT_EQ(bordereau(u"15032016"_s, "Data").toDate(), QDate(2016, 3, 15));
  EXPECT_EQ(stored(u"SELECT Data_Bolla_Fattura FROM Spedizioni WHERE Codice = 'D00003'"_s).toDate(), QDate(2017, 2, 1));
  EXPECT_EQ(shipment(u"D00003"_s, "AnnoBollettazione"), u"2017"_s);
  EXPECT_TRUE(stored(u"SELECT Data_Bolla_Fattura FROM Spedizioni WHERE Codice = 'D00001'"_s).isNull());
  EXPECT_EQ(shipment(u"D00002"_s, "MetriLineari"), u"1.5"_s);
  EXPECT_EQ(shipment(u"D00002"_s, "Note1"), u"Consegna al mattino"_s);
  EXPECT_EQ(shipment(u"D00002"_s, "Bancali"), u"2"_s);
  // Postcodes stay text; as a number this one would lose its leading zero.
  EXPECT_EQ(shipment(u"D00002"_s, "MittenteCap"), u"09100"_s);

  // A first-line date not after 1 January 2000: the number as read, dated today.
  EXPECT_EQ(import(5, write(u"d2.txt"_s, {DrumelloRecord("D00010", "01011999")})), kSuccess);
  EXPECT_EQ(bordereau(u"01011999"_s, "Data").toDate(), QDate::currentDate());

  // With no date on any line the bordereau has no number, so the file is refused as a whole.
  const QString path = write(u"nodate.txt"_s, {DrumelloRecord("D00020", ""), DrumelloRecord("D00021", "")});
  EXPECT_EQ(import(5, path), QString::fromUtf16(partnerimport::kNoBordereauDateMessage));
  EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'D00020'"_s), 0);
  EXPECT_TRUE(QFile::exists(path));
}

// The archive itself refuses the second shipment while the import is writing. The first one must
// disappear with it, and the bordereau too.
TEST_F(FixedLayoutsImportTest, ARefusedDrumelloShipmentLeavesNothingOfTheFile) {
  testsupport::AddRefusingTrigger(archive_->path(), u"refuse_import"_s,
                                  u"BEFORE INSERT ON Spedizioni WHEN NEW.Codice = 'D00002'"_s);
  const Partner& p = PartnerNamed("Drumello");
  const QString path = write(u"d.txt"_s, {p.record(1), p.record(2)});
  const QString messages = import(5, path);
  // The reason given by the archive reaches the user's message.
  EXPECT_TRUE(messages.contains(u"rifiutato dal test"_s)) << messages.toStdString();
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_EQ(count(u"Borderau"_s), 0);
  // The file's lines stay staged until this workstation's next import.
  EXPECT_EQ(count(u"TempTracciatoDrumello WHERE NomeComputer = 'PC-UFFICIO'"_s), 2);
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FixedLayoutsImportTest, KelvaroAndNuvessaShipmentsCarryTheirCodes) {
  const Partner& k = PartnerNamed("Kelvaro");
  EXPECT_EQ(import(10, write(u"k.txt"_s, {k.record(1)})), kSuccess);
  EXPECT_EQ(shipment(u"1"_s, "CodiceBarre"), u"BC0001"_s);
  EXPECT_EQ(shipment(u"1"_s, "AltriDatiEconomici"), u"7"_s);
  EXPECT_EQ(shipment(u"1"_s, "GiornoChiusura_id"), u"3"_s);
  EXPECT_EQ(shipment(u"1"_s, "TipoConsegna"), u"Tassativa"_s);
  EXPECT_EQ(shipment(u"1"_s, "Numero_Bolla_Fattura"), u"1"_s);
  EXPECT_EQ(shipment(u"1"_s, "DestinatarioTelefono"), u"0212345678"_s);
  EXPECT_EQ(shipment(u"1"_s, "MittenteNominativo"), u"Mittente Srl"_s);

  const Partner& n = PartnerNamed("Nuvessa");
  Record floor = NuvessaRecord("0000002");
  // A "1" in column 546 turns the delivery into type 3, to the floor.
  floor.at(546, 546, "1");
  EXPECT_EQ(import(14, write(u"n.txt"_s, {n.record(1), floor})), kSuccess);
  EXPECT_EQ(shipment(n.code(1), "QuantitaEtichette"), u"4"_s);
  EXPECT_EQ(shipment(n.code(1), "DestinatarioCodice"), u"456"_s);
  // The same number as the bordereau's, not the shipment's own.
  EXPECT_EQ(shipment(n.code(1), "Numero_Bolla_Fattura"), u"12345"_s);
  EXPECT_EQ(shipment(n.code(1), "TipoPorto"), u"Franco contro anticipata"_s);
  EXPECT_EQ(shipment(n.code(2), "TipoConsegna_id"), u"3"_s);
  EXPECT_EQ(shipment(n.code(1), "MittenteComune"), u"Torino"_s);
}

TEST_F(FixedLayoutsImportTest, OmbravaServiceAccountAndADayBordereauPerDate) {
  Record service = OmbravaRecord("O0000002");
  // A "6" in column 16 makes this a shipment on service account, which is charged 0 although its
  // weight and province have a tariff.
  service.at(16, 16, "6");
  Record later = OmbravaRecord("O0000003", "08032024");
  later.at(378, 385, "00010000");  // 10 kg
  EXPECT_EQ(import(15, write(u"o.txt"_s, {OmbravaRecord("O0000001"), service, later})), kSuccess);
  EXPECT_EQ(shipment(u"O0000002"_s, "TipoPorto"), u"Conto servizio"_s);
  EXPECT_EQ(shipment(u"O0000002"_s, "ImportoCompetenze"), u"0"_s);
  EXPECT_EQ(shipment(u"O0000001"_s, "Bancali"), u"0"_s);
  // Two dates: two bordereaux of the day's number, each with its own totals.
  const QString code = Today("QX-");
  // The number comes from the day of import and the date from the record, so one number stands for
  // two bordereaux here.
  EXPECT_EQ(count(u"Borderau WHERE Codice = '%1'"_s.arg(code)), 2);
  // Dates between # signs put the month first: this is 7 March.
  const QString first = u" FROM Borderau WHERE Data = #3/7/2024#"_s;
  const QString second = u" FROM Borderau WHERE Data = #3/8/2024#"_s;
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + first).toInt(), 2);
  // The service shipment still counts with its weight, 2 x 42.3, but adds nothing to the charges,
  // which stay at 3.6.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso"_s + first).toDouble(), 84.6);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze"_s + first).toDouble(), 3.6);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + second).toInt(), 1);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso"_s + second).toDouble(), 10);
  // 10 kg is already a multiple of 5, so it is charged as it is: 10 x 8 / 100.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze"_s + second).toDouble(), 0.8);
}

// For these partners the bordereau's number or date follows the day of import, so neither can show
// that a file was seen before. The shipments' codes do.
TEST_F(FixedLayoutsImportTest, TheSameFileOnTheNextDayAddsNothing) {
  const QDate day(2024, 11, 2);
  for (const char* name : {"Mortavi", "Quorvida", "Nuvessa", "Ombrava"}) {
    SCOPED_TRACE(name);
    const Partner& p = PartnerNamed(name);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QStringList lines = {p.record(1), p.record(2)};
    EXPECT_EQ(run(p, lines, u"f.txt"_s, day).imported, 2);
    EXPECT_EQ(run(p, lines, u"f.txt"_s, day).imported, 0);
    const partnerimport::ImportOutcome next = run(p, lines, u"f.txt"_s, day.addDays(1));
    EXPECT_EQ(next.imported, 0);
    EXPECT_EQ(next.known, 2);
    EXPECT_EQ(count(u"Spedizioni"_s), 2);
    // With no new shipment the next day's run opens no bordereau, not even an empty one.
    EXPECT_EQ(count(u"Borderau"_s), 1);
  }
}

TEST_F(FixedLayoutsImportTest, DayBordereauCodesKeepTheWholeDateAndFileName) {
  // 2 November and 12 January: two codes.
  const Partner& o = PartnerNamed("Ombrava");
  // Without leading zeros both days would read 2024112, and the two shipments would land under one
  // number.
  run(o, {o.record(1)}, u"o.txt"_s, QDate(2024, 11, 2));
  run(o, {o.record(2)}, u"o.txt"_s, QDate(2024, 1, 12));
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'QX-20241102'"_s), 1);
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'QX-20240112'"_s), 1);
  // Two long names that share their first characters: two bordereaux.
  const Partner& q = PartnerNamed("Quorvida");
  // The two names differ only after their first 20 characters, so a number cut to that length
  // would merge them.
  run(q, {q.record(1)}, u"spedizioni_quorvida_lunedi.txt"_s, QDate(2024, 3, 5));
  run(q, {q.record(2)}, u"spedizioni_quorvida_martedi.txt"_s, QDate(2024, 3, 5));
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'QV-20240305-spedizioni_quorvida_lunedi.txt'"_s), 1);
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'QV-20240305-spedizioni_quorvida_martedi.txt'"_s), 1);
  // A file name with an apostrophe imports like any other, and again adds nothing.
  const Partner& m = PartnerNamed("Mortavi");
  EXPECT_EQ(import(12, write(u"l'ordine.txt"_s, {m.record(1)})), kSuccess);
  EXPECT_EQ(import(12, write(u"l'ordine.txt"_s, {m.record(1)})), kNothingNew);
  // The apostrophe is doubled only for this query; the stored number holds a single one.
  EXPECT_EQ(count(u"Borderau WHERE Codice = '%1'"_s.arg(Today("RV-") + u"-l''ordine.txt"_s)), 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '%1'"_s.arg(m.code(1))), 1);
}

TEST_F(FixedLayoutsImportTest, TwoWorkstationsImportingNuvessaFilesEachInsertOnlyTheirOwn) {
  const Partner& p = PartnerNamed("Nuvessa");
  // The warehouse's run has staged its line and not finished yet.
  exec(u"INSERT INTO TempTracciatoNuvessa (NomeComputer, Cliente_ID, NumeroSpedizione, NumeroBordero, DataBordero, "
       u"NonValido) VALUES ('PC-MAGAZZINO', %1, '%2', '12345', #3/11/2024#, False)"_s.arg(customer_).arg(p.code(9)));
  // The warehouse's staged row has the same customer and bordereau number. The computer name alone
  // keeps it out of this import.
  EXPECT_EQ(import(14, write(u"n.txt"_s, {p.record(1)})), kSuccess);
  EXPECT_EQ(count(u"Spedizioni"_s), 1);
  EXPECT_EQ(count(u"TempTracciatoNuvessa WHERE NomeComputer = 'PC-MAGAZZINO'"_s), 1);
  EXPECT_TRUE(stored(u"SELECT Borderau_id FROM TempTracciatoNuvessa WHERE NomeComputer = 'PC-MAGAZZINO'"_s).isNull());
  // The warehouse's own run: its shipment only, the office's rows kept.
  EXPECT_EQ(run(p, {p.record(2)}, u"n2.txt"_s, QDate::currentDate(), u"PC-MAGAZZINO"_s).imported, 1);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  // The warehouse's run starts by dropping its own earlier staged rows, so shipment 9 never
  // becomes a shipment.
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '%1'"_s.arg(p.code(9))), 0);
  EXPECT_EQ(count(u"TempTracciatoNuvessa WHERE NomeComputer = 'PC-UFFICIO'"_s), 1);
  // Both workstations work on the same day with the same number, so their shipments share one
  // bordereau, whose total counts both.
  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(bordereau(u"12345"_s, "TotaleSpedizioni").toInt(), 2);
}

}  // namespace
}  // namespace partnerimporttest
