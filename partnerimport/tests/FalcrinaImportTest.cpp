// The Falcrina ";"-separated file through button 29: per-kilogram charges,
// the shipments of one consignee priced together, one bordereau of the day,
// two workstations apart, and the web list of the stops read back.

#include "core/TextFiles.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;

const QString kHeading = u"data;mittente;destinatario;indirizzo"_s;

class FalcrinaImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Falcrina Distribuzione"_s, 5, 0, 0);
    activatePartner("Falcrina", customer_, "FA*.csv");
    addDeliveryTypes({{1, "Normale"}});
    addTariff(customer_, "MI", "20100", 0, 100, 2, 3);
    addTariff(customer_, "ZZ", "", 0, 1000, 1.333, 1);
    // Towns of postcodes no real town has, beside the towns the archive ships.
    for (const char* town : {"'Castel Prova', '99101', 45.1, 9.1", "'Prova Due', '99102', 45.2, 9.2",
                             "'Prova Tre', '99104', 45.3, 9.3"})
      exec(u"INSERT INTO Comuni (Comune, Cap, Latitudine, Longitudine, Provincia, Capoluogo) VALUES (%1, 'MI', False)"_s
               .arg(QLatin1String(town)));
    exec(u"INSERT INTO IndirizziItalia (Comune_ID, Indirizzo, Cap) VALUES (%1, 'Via Milano', '99103')"_s.arg(
        stored(u"SELECT Id FROM Comuni WHERE Comune = 'Prova Tre'"_s).toInt()));
    showWindow();
  }
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }
  int customer_ = 0;
};

TEST_F(FalcrinaImportTest, ChargesPerKilogramAndConsigneesPricedTogether) {
  const QStringList lines = {kHeading,
                             FalcrinaLine({{8, u"F1"_s}}),
                             FalcrinaLine({{8, u"F2"_s}, {3, u"Edicola"_s}, {10, u"10,5"_s}}),
                             FalcrinaLine({{8, u"F3"_s}, {3, u"L'ALBERO"_s}, {10, u"3"_s}}),
                             FalcrinaLine({{8, u"F4"_s}, {3, u"L'albero"_s}, {10, u"4"_s}}),
                             FalcrinaLine({{8, u"F5"_s}, {3, u"L'ALBERO"_s}, {10, u"5"_s}}),
                             FalcrinaLine({{8, u"F6"_s}, {3, u"Pizzeria"_s}, {12, u"P"_s}}),
                             FalcrinaLine({{8, u"  F7"_s}, {3, u"Osteria"_s}, {5, u"20100 "_s}})};
  // A bad date on the last line imports nothing.
  EXPECT_EQ(import(29, write(u"FA0.csv"_s, lines + QStringList{FalcrinaLine({{8, u"F8"_s}, {1, u"2025-03-05"_s}})})),
            u"'2025-03-05' non è una data valida (campo 1)\n(riga 9 del file)"_s);
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_EQ(import(29, write(u"FA1.csv"_s, lines)), kSuccess);
  const std::pair<const char*, double> charges[] = {
      {"F1", 30},  // 12.5 kg is 15 at step 5, at 2.00 a kilogram
      {"F2", 21},  // 10.5 kg stays 10.5
      {"F3", 10}, {"F4", 10}, {"F5", 10},  // 3 + 4 + 5 = 12 kg, 15 at step 5: 30 shared by three
      {"F6", 45},  // the provincial rate
      {"F7", 30},  // "20100 " finds no postcode row: the province's first
  };
  for (const auto& [code, charge] : charges) EXPECT_DOUBLE_EQ(of(code, "ImportoCompetenze").toDouble(), charge) << code;
  // The tariff's rate is not written as a rate typed on the shipment.
  EXPECT_TRUE(of("F1", "AltriDatiEconomici").isNull());
  EXPECT_EQ(of("F7", "DestinatarioCap").toString(), u"20100"_s);
  EXPECT_EQ(of("F1", "MittenteNominativo").toString(), u"Falcrina Srl"_s);
  EXPECT_EQ(of("F1", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(of("F1", "TipoDestinazione").toString(), u"Capoluogo"_s);
  const QString today = u"FA-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Codice = '%1'"_s.arg(today)).toInt(), 7);

  // At step 0 a single shipment's charge is not rounded: 7 kg at 1.333.
  exec(u"UPDATE Clienti SET Arrotondamento_chili = 0 WHERE Id = %1"_s.arg(customer_));
  EXPECT_EQ(import(29, write(u"FA2.csv"_s, {kHeading, FalcrinaLine({{8, u"F9"_s}, {7, u"NA"_s}, {10, u"7"_s}})})),
            kSuccess);
  EXPECT_DOUBLE_EQ(of("F9", "ImportoCompetenze").toDouble(), 9.331);
}

TEST_F(FalcrinaImportTest, TwoWorkstationsKeepTheirOwnRows) {
  partnerimport::ImportPipeline warehouse(archive_->connection(), partnerimport::FalcrinaLayout(),
                                          {customer_, u"Falcrina Distribuzione"_s}, u"PC-MAGAZZINO"_s);
  warehouse.run({kHeading, FalcrinaLine({{8, u"M1"_s}})});
  EXPECT_EQ(import(29, write(u"FA.csv"_s, {kHeading, FalcrinaLine({{8, u"U1"_s}})})), kSuccess);
  EXPECT_EQ(count(u"TempTracciatoFalcrina WHERE NomeComputer = 'PC-MAGAZZINO'"_s), 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice IN ('M1', 'U1')"_s), 2);
  // Each one's consignee group is its own: the same consignee on both, priced alone.
  EXPECT_DOUBLE_EQ(of("U1", "ImportoCompetenze").toDouble(), 30);
}

TEST_F(FalcrinaImportTest, TheWebListOfTheStops) {
  const QString list = dir_.write(u"fermate.csv"_s, "vecchio contenuto\r\n");
  exec(u"UPDATE opzioni SET NomeFileCsv_Web = '%1'"_s.arg(list));
  EXPECT_EQ(import(29, write(u"FA.csv"_s,
                             {kHeading, FalcrinaLine({{8, u"W1"_s}, {6, u"Castel Prova"_s}, {5, u"99101"_s}}),
                              // Unknown town: the town of its postcode, then of a street's postcode.
                              FalcrinaLine({{8, u"W2"_s}, {3, u"Bar Due"_s}, {6, u"Borgo Ignoto"_s}, {5, u"99102"_s},
                                            {11, u""_s}}),
                              FalcrinaLine({{8, u"W3"_s}, {3, u"Bar Tre"_s}, {6, u"Borgo Ignoto"_s}, {5, u"99103"_s}}),
                              FalcrinaLine({{8, u"W4"_s}, {3, u"Bar Quattro"_s}, {6, u"Nessuno Qui"_s}, {5, u"99999"_s}})})),
            kSuccess);
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString day = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
  const QString expected =
            u"Data;Nr. Doc.;Codice;Destinatario;Indirizzo;Localita';Prov.;CAP;Colli;Contrassegno;Colli grandi;"_s
            u"Latitudine;Longitudine\r\n"_s +
                day + u";;;Bar Sport;Via Verdi 3;Castel Prova;MI;99101;3;12,5;1,333;45,1;9,1;\r\n"_s + day +
                u";;;Bar Due;Via Verdi 3;Borgo Ignoto;MI;99102;3;0;1,333;45,2;9,2;\r\n"_s + day +
                u";;;Bar Tre;Via Verdi 3;Borgo Ignoto;MI;99103;3;12,5;1,333;45,3;9,3;\r\n"_s;
  EXPECT_EQ(core::DecodeText(file.readAll(), core::TextEncoding::Windows1252).toStdString(), expected.toStdString());

  // A folder that is not there: the import goes through and says so.
  exec(u"UPDATE opzioni SET NomeFileCsv_Web = '%1'"_s.arg(dir_.file(u"manca/fermate.csv"_s)));
  const QString messages = import(29, write(u"FB.csv"_s, {kHeading, FalcrinaLine({{8, u"W5"_s}})}));
  EXPECT_TRUE(messages.startsWith(kSuccess)) << messages.toStdString();
  EXPECT_TRUE(messages.contains(u"Elenco per il sito non scritto: la cartella"_s)) << messages.toStdString();
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'W5'"_s), 1);

  // A folder in place of the file: the import stops before anything is written.
  const QString folder = dir_.file(u"una cartella"_s);
  QDir().mkpath(folder);
  exec(u"UPDATE opzioni SET NomeFileCsv_Web = '%1'"_s.arg(folder));
  const int bordereaux = count(u"Borderau"_s);
  EXPECT_EQ(import(29, write(u"FC.csv"_s, {kHeading, FalcrinaLine({{8, u"W6"_s}})})),
            u"Il percorso dell'elenco per il sito (\"%1\", nelle opzioni) è una cartella, non un file: importazione "_s
            u"annullata, non è stato scritto nulla."_s.arg(folder));
  EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'W6'"_s), 0);
  EXPECT_EQ(count(u"Borderau"_s), bordereaux);
  EXPECT_EQ(count(u"TempTracciatoFalcrina WHERE NumeroSpedizione = 'W6'"_s), 0);
}

}  // namespace
}  // namespace partnerimporttest
