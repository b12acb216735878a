// The Ibrosca ";"-separated file through button 7: each shipment priced by
// its sender's rate group.

#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;

const QString kHeading = u"mittente;ddt;spedizione;borderò;colli"_s;

class IbroscaImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Ibrosca Trasporti"_s, 10, 200, 0);
    activatePartner("Ibrosca", customer_, "IB*.csv");
    addDeliveryTypes({{1, "Normale"}});
    // Each string is a whole VALUES list, a group number and a quoted sender. BETA is stored with
    // two blanks, which is what lets W2 match and W3, written with one blank, match no group.
    for (const char* group : {"1, 'ALFA SPA'", "2, 'BETA  SRL'", "3, 'GAMMA S.R.L.'"})
      exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (%1)"_s.arg(QLatin1String(group)));
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Castel Prova', '99101', 'MI', True)"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Rho', '20017', 'MI', False)"_s);
    // The window is shown last because showWindow has the data module read the rows inserted
    // above.
    showWindow();
  }
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }
  int customer_ = 0;
};

TEST_F(IbroscaImportTest, EachShipmentIsPricedByItsSendersGroup) {
  // The numbers in the braces are the fields to replace, counted from 1: 1 is the sender, 3 the
  // shipment, 8 the town, 10 the pallets and 11 the weight.
  QStringList lines = {kHeading,
                       // Step 10: 123.4 kg is 130; the volume weight 0,5 x 200 = 100 is less.
                       IbroscaLine({{3, u"W1"_s}}), IbroscaLine({{3, u"W2"_s}, {1, u"BETA  SRL"_s}}),
                       IbroscaLine({{3, u"W3"_s}, {1, u"BETA SRL"_s}}),
                       IbroscaLine({{3, u"W4"_s}, {8, u"Borgo Ignoto"_s}}), IbroscaLine({{3, u"W5"_s}, {8, u"Rho"_s}})};
  // Group 3 is charged by the pallet, and the rate falls as the count rises: 3 x 21 = 63 and 5 x
  // 21 = 105, then 6 x 17 = 102 and 12 x 17 = 204, then 13 x 15 = 195. No pallets means no charge.
  const std::pair<int, double> pallets[] = {{3, 63}, {5, 105}, {6, 102}, {12, 204}, {13, 195}, {0, 0}};
  for (const auto& [n, charge] : pallets)
    lines << IbroscaLine({{3, u"P%1"_s.arg(n)}, {1, u"GAMMA S.R.L."_s}, {10, QString::number(n)}});
  EXPECT_EQ(import(7, write(u"IB1.csv"_s, lines)), kSuccess);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Ibrosca Trasporti (IB*.csv)|*.csv"_s);
  // Group 1 pays 5.00 per 100 kg, so 130 kg cost 6.50; group 2 pays 3.00, so the same weight costs
  // 3.90.
  EXPECT_DOUBLE_EQ(of("W1", "ImportoCompetenze").toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(of("W2", "ImportoCompetenze").toDouble(), 3.9);
  // A sender of no group, to the blank: no charge, and a note says why.
  EXPECT_DOUBLE_EQ(of("W3", "ImportoCompetenze").toDouble(), 0);
  EXPECT_EQ(of("W3", "Note1").toString(), u"Tariffa non riconosciuta ! Avviso"_s);
  EXPECT_TRUE(of("W1", "Note1").isNull());
  for (const auto& [n, charge] : pallets)
    EXPECT_DOUBLE_EQ(of(QString(u"P%1"_s.arg(n)).toLatin1().constData(), "ImportoCompetenze").toDouble(), charge) << n;
  EXPECT_DOUBLE_EQ(of("W1", "Peso").toDouble(), 123.4);
  EXPECT_EQ(of("W1", "DestinatarioCap").toString(), u"99101"_s);
  EXPECT_EQ(of("W1", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("W1", "Data_Bolla_Fattura").toDate(), QDate::currentDate());
  // A town of the province; a town Comuni does not hold leaves its
  // postcode and destination class empty.
  EXPECT_EQ(of("W5", "DestinatarioCap").toString(), u"20017"_s);
  EXPECT_EQ(of("W5", "TipoDestinazione_codice").toString(), u"F"_s);
  EXPECT_EQ(of("W5", "TipoDestinazione").toString(), u"Provincia"_s);
  for (const char* column : {"DestinatarioCap", "TipoDestinazione_codice", "TipoDestinazione"})
    EXPECT_TRUE(of("W4", column).toString().isEmpty()) << column;
  // The five W lines and the six P lines all count, the uncharged ones too.
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Codice = 'B-9'"_s).toInt(), 11);

  // At step 1 the weight is not raised: 123.4 kg at 5.00.
  exec(u"UPDATE Clienti SET Arrotondamento_chili = 1 WHERE Id = %1"_s.arg(customer_));
  // The new step is written to Clienti without refreshing the window, so this passes only if the
  // import takes the customer's step at the time it runs.
  EXPECT_EQ(import(7, write(u"IB2.csv"_s, {kHeading, IbroscaLine({{3, u"W9"_s}})})), kSuccess);
  EXPECT_DOUBLE_EQ(of("W9", "ImportoCompetenze").toDouble(), 6.17);

  // An empty weight is refused here, not read as 0, and the shipment is not written.
  EXPECT_EQ(import(7, write(u"IB3.csv"_s, {kHeading, IbroscaLine({{3, u"W8"_s}, {11, u""_s}})})),
            u"'' non è un valore numerico valido (campo 11)\n(riga 2 del file)"_s);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'W8'"_s), 0);
}

}  // namespace
}  // namespace partnerimporttest
