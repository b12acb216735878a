// The chargeable weight, the tariff lookup on a customer's rows, and one
// 570-character record read through each member's layout.

#include "core/Errors.h"
#include "partnerimport/ImportLayout.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "partnerimport/tests/Record570.h"
#include "shipments/PricingRows.h"
#include "shipments/TariffRule.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace partnerimport;
using shipments::TariffRow;

TEST(ChargeableWeight, StepUpAndTheVolumeWeightWhenNotSmaller) {
  struct Case {
    double weight, volume;
    int step;
    double factor, chargeable;
    int lookedUp;
  } cases[] = {
      {42.3, 0, 5, 0, 45, 45},     // 42 + 3 to the next multiple of 5
      {40.7, 0, 5, 0, 40.7, 40},   // a multiple keeps its fraction
      {100, 0.5, 0, 3, 150, 150},  // 1.5 is not below 1.0: the volume weight
      {100, 0.5, 20, 3, 160, 160},  // the volume weight rounded up to the step
      {100, 0.3, 0, 3, 100, 100},   // 0.9 below 1.0: the weight
      {12.5, 0, 0, 0, 12.5, 12},
  };
  for (const Case& c : cases) {
    const double w = shipments::ChargeableWeight(c.weight, c.volume, c.step, c.factor);
    EXPECT_DOUBLE_EQ(w, c.chargeable) << c.weight << " " << c.volume;
    EXPECT_EQ(static_cast<int>(w), c.lookedUp);
  }
}

TariffRow Row(int id, const char* province, const char* postcode, double from, double to, double tariff,
              double provinceTariff, bool fixed = false) {
  TariffRow r;
  r.values = {{QStringLiteral("id"), id},
              {QStringLiteral("provinciasigla"), QString::fromLatin1(province)},
              {QStringLiteral("cap"), QString::fromLatin1(postcode)},
              {QStringLiteral("dachili"), from},
              {QStringLiteral("achili"), to},
              {QStringLiteral("tariffa"), tariff},
              {QStringLiteral("provinciatariffa"), provinceTariff},
              {QStringLiteral("fisso"), fixed}};
  return r;
}

TEST(LookupTariffCharge, PostcodeThenProvinceRowsWithoutPostcodeThenTheCatchAll) {
  // In the rule's order (DaChili, Id), as LoadTariffRows gives them.
  const std::vector<TariffRow> rows = {
      Row(1, "MI", "20100", 0, 50, 6, 7),   Row(2, "MI", "", 0, 50, 8, 10),
      Row(3, "MI", "", 50, 100, 9, 11),     Row(4, "RM", "", 0, 100, 0, 0, false),
      Row(5, "TO", "", 0, 100, 12.5, 14, true), Row(6, "ZZ", "", 0, 1000, 20, 30),
  };
  struct Case {
    const char* province;
    const char* postcode;
    int weight;
    bool provinceTariff;
    std::optional<double> charge;
  } cases[] = {
      {"MI", "20100", 45, false, 2.70},   // the postcode row: 6 x 0.45
      {"MI", "20121", 45, false, 3.60},   // another postcode: 8 per 100 kg at 45 kg
      {"MI", "", 45, true, 4.50},         // no postcode: the province row, its province tariff
      {"MI", "20121", 50, false, 4.00},   // on the border of two bands: the first row
      {"MI", "20100", 80, false, 7.20},   // the postcode row's band passed: the province's next band
      {"TO", "10100", 300, false, 60.00}, // no band in TO: the catch-all
      {"TO", "10100", 80, false, 12.50},  // fixed: the tariff whatever the weight
      {"RM", "00100", 45, false, 0.00},   // an empty tariff is a charge of 0, but a row
      {"NA", "80100", 45, false, 9.00},   // a province without rows: "ZZ"
      {"", "", 45, false, 9.00},          // no province: no province pass, straight to "ZZ"
      {"", "20100", 45, false, 2.70},     // no province: the postcode still finds its row
      {"MI", "20121", 2000, false, std::nullopt},  // no row in any pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.province << c.postcode << c.weight);
    const auto charge = LookupTariffCharge(rows, QString::fromLatin1(c.province), QString::fromLatin1(c.postcode),
                                           c.weight, c.provinceTariff);
    EXPECT_EQ(charge.has_value(), c.charge.has_value());
    if (charge && c.charge) {
      EXPECT_DOUBLE_EQ(*charge, *c.charge);
    }
  }
  EXPECT_FALSE(LookupTariffCharge({}, QStringLiteral("MI"), {}, 10, false).has_value());
}

TEST(LayoutTariffs, TheLayoutsWithTheirOwnPricingReadRowsAsTheSharedLookup) {
  // Rome 00118: a row of another postcode of the province comes first, then
  // the province's row without a postcode, of a band that holds 10 kg.
  const std::vector<TariffRow> rows = {
      Row(1, "RM", "00185", 0, 1000, 50, 50, true),
      Row(2, "RM", "", 20, 1000, 70, 70, true),
      Row(3, "RM", "", 0, 19, 10, 10, true),
      Row(4, "ZZ", "", 0, 1000, 90, 90, true),
  };
  StagedRecord shipment;
  shipment.values = {{QStringLiteral("Peso"), 10.0},       {QStringLiteral("Volume"), 0.0},
                     {QStringLiteral("Colli"), 1},         {QStringLiteral("DestinatarioProvincia"), QStringLiteral("RM")},
                     {QStringLiteral("DestinatarioCap"), QStringLiteral("00118")},
                     {QStringLiteral("TipoDestinazione_codice"), QStringLiteral("C")}};
  shipment.working = {{QStringLiteral("postcode"), QStringLiteral("00118")}, {QStringLiteral("province"), QStringLiteral("RM")},
                      {QStringLiteral("kind"), QString()}, {QStringLiteral("parcels"), 1}};
  const shipments::TariffRows held(rows);
  struct Case {
    const char* name;
    const ImportLayout& layout;
    double charge;  // at a rate of the province's rows without a postcode, never 50
  } cases[] = {
      {"Sobrenta", SobrentaLayout(), 10},  // 1 parcel
      {"Dolvera", DolveraLayout(), 10},    // 1 parcel to a chief town
      {"Falcrina", FalcrinaLayout(), 100}, // 10 kg at 10 a kilogram
      {"Fennaro", FennaroLayout(), 70},    // a fixed pallet price: its type's rows in any band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StagedRecord r = shipment;
    std::optional<double> charge;
    if (c.layout.calculator) {
      const shipments::PricingShipment s =
          shipments::ReadPricingShipment([&](const QString& column) { return r.values.value(column); });
      charge = shipments::PriceOwnRule(*c.layout.calculator, s, {}, shipments::RatesOf(held)).charge;
    } else {
      charge = c.layout.charge(r, held, CustomerPricing{});
    }
    ASSERT_TRUE(charge.has_value());
    EXPECT_DOUBLE_EQ(*charge, c.charge);
  }
}

TEST(Layout570, CodesDatesAndNumbersOfOneRecord) {
  const QDate today(2026, 12, 17);
  Shipment570 s;
  s.carriage = QStringLiteral("0");
  s.delivery = QStringLiteral("2");
  s.documentDate = QStringLiteral("00000000");
  s.billingYear = QStringLiteral("07");
  s.bordereau = QStringLiteral("0001234");
  const StagedRecord h = ReadRecord(HalventoLayout(), Line570(s), today);
  EXPECT_EQ(h.carriageId, kServiceAccountCarriage);
  EXPECT_EQ(h.values.value(QStringLiteral("TipoPorto")).toString(), QStringLiteral("Conto servizio"));
  EXPECT_EQ(h.values.value(QStringLiteral("Tipo_Cons")).toInt(), 6);
  EXPECT_TRUE(h.telephone);
  EXPECT_EQ(h.values.value(QStringLiteral("DataBolla_Fattura")).toDate(), today);
  EXPECT_EQ(h.values.value(QStringLiteral("DataBordero")).toDate(), QDate(2024, 3, 11));
  EXPECT_EQ(h.values.value(QStringLiteral("AnnoBollettazione")).toString(), QStringLiteral("2007"));
  EXPECT_EQ(h.values.value(QStringLiteral("NumeroBordero")).toInt(), 1234);
  EXPECT_EQ(h.values.value(QStringLiteral("NumeroSpedizione")).toInt(), 1001);
  EXPECT_DOUBLE_EQ(h.values.value(QStringLiteral("Peso")).toDouble(), 42.3);
  EXPECT_DOUBLE_EQ(h.values.value(QStringLiteral("ImportoContrassegno")).toDouble(), 12.5);
  EXPECT_EQ(h.values.value(QStringLiteral("GiornoChiusura_id")).toInt(), 5);
  EXPECT_EQ(h.values.value(QStringLiteral("DestinatarioLocalita")).toString(), QStringLiteral("Milano"));
  // A blank delivery-by date stays empty.
  EXPECT_TRUE(h.values.value(QStringLiteral("Data_Cons_Tassativa")).isNull());
  for (const ImportLayout* member : {&JandorraLayout(), &PelsinoLayout()}) {
    const StagedRecord r = ReadRecord(*member, Line570(s), today);
    EXPECT_TRUE(r.values.value(QStringLiteral("DataBolla_Fattura")).isNull()) << member->partnerKey.toStdString();
  }

  s.carriage = QStringLiteral("6");
  s.delivery = QString();
  s.billingYear = QString();
  s.closingDay = QStringLiteral("ven");
  s.bordereauDate = QStringLiteral("19991231");
  const StagedRecord p = ReadRecord(HalventoLayout(), Line570(s), today);
  EXPECT_EQ(p.values.value(QStringLiteral("TipoPorto_id")).toInt(), 2);
  EXPECT_EQ(p.values.value(QStringLiteral("TipoPorto")).toString(), QStringLiteral("Porto Assegnato"));
  EXPECT_EQ(p.values.value(QStringLiteral("Tipo_Cons")).toInt(), 1);
  EXPECT_FALSE(p.telephone);
  EXPECT_EQ(p.values.value(QStringLiteral("AnnoBollettazione")).toString(), QStringLiteral("2000"));
  EXPECT_EQ(p.values.value(QStringLiteral("GiornoChiusura_id")).toInt(), 0);
  EXPECT_EQ(p.values.value(QStringLiteral("DataBordero")).toDate(), today);

  s.carriage = QStringLiteral("8");
  s.delivery = QStringLiteral("9");
  const StagedRecord none = ReadRecord(HalventoLayout(), Line570(s), today);
  EXPECT_EQ(none.carriageId, 0);
  EXPECT_TRUE(none.values.value(QStringLiteral("TipoPorto_id")).isNull());
  EXPECT_TRUE(none.values.value(QStringLiteral("Tipo_Cons")).isNull());

  s.carriage = QStringLiteral("X");
  EXPECT_THROW(ReadRecord(HalventoLayout(), Line570(s), today), core::ConversionError);
}

TEST(Layout570, TheThreeMembersOnTheirButtons) {
  EXPECT_EQ(LayoutOfButton(1), &HalventoLayout());
  EXPECT_EQ(LayoutOfButton(9), &JandorraLayout());
  EXPECT_EQ(LayoutOfButton(16), &PelsinoLayout());
  EXPECT_EQ(LayoutOfButton(30), nullptr);
  EXPECT_EQ(HalventoLayout().insert.size(), 43u);
  EXPECT_EQ(PelsinoLayout().stagingTable, QStringLiteral("TempTracciatoPelsino"));
}

}  // namespace
}  // namespace partnerimporttest
