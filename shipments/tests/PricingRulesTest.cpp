// The charge rules without a window: the chargeable weight, the standard
// tariff rule, the pallet network, the six per-customer rules; then the
// same rules over an archive (tariff rows, customers, sender groups) and
// the choice of the calculator by the partner slots.

#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "shipments/PricingRows.h"
#include "shipments/TariffRule.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace shipments {
namespace {

TEST(PricingWeights, StepFiveRatioTwoAndAHalf) {
  // Volume counts at 250 kg a cubic metre, and the greater of the two weights is stepped up to a
  // multiple of 5: 0.03 gives 7.5, so 12.7 wins and becomes 15; 1.2 gives 300. 10.3 stays as it
  // is, because the fraction alone does not push it past 10, whereas 11 goes on to 15.
  struct Case {
    double weight, volume, chargeable;
  } cases[] = {{12.7, 0.03, 15}, {40, 1.2, 300}, {40, 0.16, 40}, {10.3, 0, 10.3}, {11, 0, 15}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ChargeableWeight(c.weight, c.volume, 5, 2.5), c.chargeable) << c.weight;
  EXPECT_DOUBLE_EQ(ChargeableWeight(12.7, 0, 0, 2.5), 12.7);  // no step, no rounding
  // The band is the whole kilograms, cut and not rounded up, so 10.3 kg still falls in a tariff
  // row that ends at 10.
  EXPECT_EQ(WeightBand(10.3), 10);
  EXPECT_EQ(WeightBand(15), 15);
}

// The band of a weight is taken only for a weight a shipment can weigh, a
// million kilograms either side of 0; past it, or no number, there is none
// and no conversion is made. The declared figure's band and the customer's
// step stop at an integer's range.
TEST(PricingWeights, BandsAndStepsAtTheEdgesOfTheirRange) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // The values around kMaxShipmentWeight fix the limit itself as allowed and the very next double
  // as refused. -0.5 gives 0 because the cut goes towards zero.
  const struct {
    double weight;
    std::optional<int> band;
  } weights[] = {{0, 0},
                 {-0.5, 0},
                 {999999.99, 999999},
                 {kMaxShipmentWeight, 1000000},
                 {-kMaxShipmentWeight, -1000000},
                 {std::nextafter(kMaxShipmentWeight, inf), std::nullopt},
                 {-std::nextafter(kMaxShipmentWeight, inf), std::nullopt},
                 {2147483648.0, std::nullopt},
                 {1e308, std::nullopt},
                 {-1e308, std::nullopt},
                 {inf, std::nullopt},
                 {nan, std::nullopt}};
  for (const auto& w : weights) {
    EXPECT_EQ(WeightBand(w.weight), w.band) << w.weight;
    // The two functions must agree on each weight, so that a caller may ask IsShipmentWeight and
    // then rely on a band being there.
    EXPECT_EQ(IsShipmentWeight(w.weight), w.band.has_value()) << w.weight;
  }
  // The fraction is cut before the range is judged: 2147483647.9 still fits an int, and so does
  // -2147483648.9. The lowest int is written as -2147483647 - 1 because 2147483648 by itself is
  // too large for an int literal.
  const struct {
    double figure;
    std::optional<int> band;
  } figures[] = {{12.7, 12},
                 {2147483647.9, 2147483647},
                 {2147483648.0, std::nullopt},
                 {-2147483648.9, -2147483647 - 1},
                 {-2147483649.0, std::nullopt},
                 {1e308, std::nullopt},
                 {nan, std::nullopt}};
  for (const auto& f : figures) EXPECT_EQ(DeclaredFigureBand(f.figure), f.band) << f.figure;
  // A step past the range, or no number, becomes 0, which means no stepping, as in
  // ChargeableWeight with a step of 0.
  for (const auto& [rounding, step] : std::vector<std::pair<double, int>>{
           {5.9, 5}, {2147483647.5, 2147483647}, {2147483648.0, 0}, {1e308, 0}, {-1e308, 0}, {nan, 0}})
    EXPECT_EQ(WeightStep(rounding), step) << rounding;
  EXPECT_EQ(WeightOutOfRangeMessage(1e308),
            QStringLiteral("Peso fuori dai limiti (1e+308 kg): una spedizione pesa al più 1000000 kg, anche a volume"));
}

// A shipment of a weight, or a volume, no shipment can weigh is priced by no
// band: each rule says so and leaves the charge.
TEST(PricingWeights, RulesTellAWeightNoShipmentCanWeigh) {
  // Answers each query with a row, so a charge that fails to come cannot be blamed on a missing
  // tariff.
  const RatesLookup everyBand = [](const TariffQuery&) { return std::optional<TariffRates>(TariffRates{false, 8, 9}); };
  const CustomerPricing customer{0, 5, 2.5, 0, 0};
  for (const auto& [weight, volume] : std::vector<std::pair<double, double>>{{1e308, 0}, {10, 1e308}}) {
    PricingShipment s;
    s.weight = weight;
    s.volume = volume;
    for (const Calculator c : {Calculator::Standard, Calculator::Sobrenta, Calculator::Dolvera, Calculator::Falcrina}) {
      if (volume != 0 && c != Calculator::Standard) continue;  // only the standard rule weighs the volume
      const Priced priced = PriceOwnRule(c, s, customer, everyBand);
      EXPECT_FALSE(priced.charge) << weight << " " << int(c);
      EXPECT_TRUE(priced.message.startsWith(QStringLiteral("Peso fuori dai limiti"))) << priced.message.toStdString();
    }
  }
  PricingShipment zembrotta;
  zembrotta.declaredFigure = 1e308;
  EXPECT_FALSE(PriceOwnRule(Calculator::Zembrotta, zembrotta, customer, everyBand).charge);
}

TEST(StandardRule, FreightByDestinationKindFixedRateAndLoadingMetres) {
  const TariffRates perWeight{false, 8.00, 9.00}, fixed{true, 30.00, 40.00};
  // Per weight the rate is for a hundred kilos: 8.00 x 15 / 100 + 2.50 = 3.70. A fixed rate
  // ignores the weight and grows with the loading metres: once at 2.9, 1.5 times at 3 and 3.5,
  // twice at 4. The last row is 40.00 x 1.5 plus 3.00 of extras.
  struct Case {
    TariffRates row;
    const char* destination;
    double weight, metres;
    ShipmentExtras extras;
    double charge;
  } cases[] = {
      {perWeight, "C", ChargeableWeight(12.7, 0.03, 5, 2.5), 0, {2.00, 0, 0.50}, 3.70},
      {perWeight, "F", 100, 0, {}, 9.00},            // any other kind takes ProvinciaTariffa
      {perWeight, "", 100, 0, {}, 9.00},
      {perWeight, "c", 100, 0, {}, 9.00},            // exactly "C"
      {perWeight, "C", 10.3, 0, {}, 0.82},           // the fraction counts: 8 x 0.103
      {fixed, "C", 500, 3.5, {}, 45.00},
      {fixed, "C", 500, 4, {}, 60.00},
      {fixed, "C", 500, 2.9, {}, 30.00},
      {fixed, "F", 1, 3, {1, 1, 1}, 63.00},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(StandardCharge(c.row, QString::fromLatin1(c.destination), c.weight, c.metres, c.extras), c.charge)
        << c.destination << " " << c.weight << " " << c.metres;
}

// Rows by kind: rates 10.00 / 20.00 for "Medium" and "Full", 5.00 for the
// mini class, a fixed 7.00 for the shipment kind "X".
std::optional<TariffRates> PalletRow(const QString& kind) {
  // The two rates of a row differ widely, so the result of a case tells which one was applied. A
  // kind not named here has no row.
  if (kind == QStringLiteral("Medium") || kind == QStringLiteral("Full")) return TariffRates{false, 10.00, 20.00};
  if (kind == QStringLiteral("MINIQUARTER")) return TariffRates{false, 5.00, 50.00};
  if (kind == QStringLiteral("X")) return TariffRates{true, 7.00, 70.00};
  return std::nullopt;
}

TEST(PalletNetwork, ClassesSinglePalletAndMissingRows) {
  // The weight is that of one pallet: 500 kg at 10.00 a hundred is 50.00, and two pallets make
  // 100.00. At L = 4 the second rate applies to the other classes while the mini one keeps the
  // first. One class without a row is enough to leave the whole freight empty, and the message
  // names that class.
  struct Case {
    PalletCounts counts;
    const char* kind;
    double weight;
    std::optional<double> freight;
    const char* message;
  } cases[] = {
      {{0, 0, 2, 0, 0, 0}, "", 500, 100.00, ""},          // 2 x RoundTo2Decimals(10 x 5)
      {{0, 0, 2, 0, 2, 0}, "", 500, 400.00, ""},          // L = 4: ProvinciaTariffa, 4 x 100
      {{0, 0, 1, 0, 2, 0}, "", 500, 150.00, ""},          // L = 3: Tariffa, 3 x 50
      {{4, 0, 0, 0, 0, 0}, "", 100, 20.00, ""},           // mini keeps Tariffa whatever L
      {{4, 0, 2, 0, 2, 0}, "", 100, 100.00, ""},          // 4 x 5.00 at Tariffa + 4 x 20.00
      {{0, 0, 0, 0, 0, 0}, "", 500, 0.00, ""},            // no pallets, no rows read
      {{0, 0, 0, 0, 1, 0}, "X", 500, 7.00, ""},           // one pallet: the shipment's kind
      {{0, 0, 0, 0, 1, 0}, "", 500, std::nullopt, "Tariffa non presente !"},
      {{0, 2, 2, 0, 0, 0}, "", 500, std::nullopt, "Tariffa Quarter non presente !"},
      {{0, 0, 2, 2, 0, 0}, "", 500, std::nullopt, "Tariffa Light non presente !"},
  };
  for (const Case& c : cases) {
    const PalletFreight f = PalletNetworkFreight(c.counts, QString::fromLatin1(c.kind), c.weight, PalletRow);
    EXPECT_EQ(f.freight, c.freight) << c.counts.total() << " " << c.kind;
    EXPECT_EQ(f.missingMessage, QString::fromLatin1(c.message));
  }
}

TEST(PalletNetwork, NonStopSurchargeBeforeTheDiscountThenTheExtras) {
  EXPECT_DOUBLE_EQ(PalletNetworkCharge(100, 10, QStringLiteral("NON STOP"), 0, {}), 110.00);
  EXPECT_DOUBLE_EQ(PalletNetworkCharge(100, 10, QStringLiteral("NON STOP"), 10, {}), 99.00);
  // The surcharge needs the category in capitals: "non stop" gets the discount alone, 100 - 10 =
  // 90.00. The next line has no freight, so the percentages add nothing and the extras are rounded
  // as a sum: 1.004 + 1 + 1 gives 3.00.
  EXPECT_DOUBLE_EQ(PalletNetworkCharge(100, 10, QStringLiteral("non stop"), 10, {}), 90.00);
  EXPECT_DOUBLE_EQ(PalletNetworkCharge(0, 10, QStringLiteral("NON STOP"), 10, {1.004, 1, 1}), 3.00);
}

TEST(PerCustomerRules, SobrentaUlvastraZembrottaFalcrina) {
  const TariffRates row{false, 4.00, 1.50};
  // Parcels go at the first rate and the declared figure at the second: 3 x 4.00 + 2 x 1.50 =
  // 15.00. A negative figure gives 0 and not -3.00.
  EXPECT_DOUBLE_EQ(SobrentaCharge(3, 2, row), 15.00);
  EXPECT_DOUBLE_EQ(SobrentaCharge(0, -2, row), 0);
  EXPECT_DOUBLE_EQ(UlvastraCharge(1234.56, 3), 37.04);
  EXPECT_DOUBLE_EQ(UlvastraCharge(0, 3), 0);
  EXPECT_DOUBLE_EQ(ParcelCharge(3, row), 12.00);
  EXPECT_DOUBLE_EQ(ParcelCharge(0, row), 0);
  EXPECT_EQ(DeclaredFigureBand(12.7), 12);

  const TariffRates falcrina{false, 0.20, 0.25};
  // A typed rate goes before the row: 41 kg stepped to 50 at 0.30 is 15.00. With 0 typed, "P"
  // takes the second rate, 40 x 0.25 = 10.00, and the other notes tried here take the first. With
  // no row either, the rate is 0 and so is the charge.
  EXPECT_DOUBLE_EQ(FalcrinaCharge(41, 10, FalcrinaRate(0.30, falcrina, QString())), 15.00);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(40, 10, FalcrinaRate(0, falcrina, QStringLiteral("c"))), 8.00);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(40, 10, FalcrinaRate(0, falcrina, QString())), 8.00);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(40, 10, FalcrinaRate(0, falcrina, QStringLiteral("P"))), 10.00);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(40, 10, FalcrinaRate(0, std::nullopt, QString())), 0);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(40.5, 10, 1), 40.5);
  // The customer's step: 12.5 kg at 2.00 with a step of 5 is 15 kg; none leaves the weight.
  EXPECT_DOUBLE_EQ(FalcrinaCharge(12.5, 5, 2.00), 30.00);
  EXPECT_DOUBLE_EQ(FalcrinaCharge(12.5, 0, 2.00), 25.00);
  // Three shipments of one consignee, 3, 4 and 5 kg: 15 kg at 2.00 shared by three.
  EXPECT_DOUBLE_EQ(FalcrinaGroupShare(2.00, 12, 5, 3), 10.00);
  // Each share is rounded by itself, so three shares of 10.00 come to 9.99 and not to the whole.
  EXPECT_DOUBLE_EQ(FalcrinaGroupShare(1.00, 10, 0, 3), 3.33);
}

TEST(PalletNetwork, EachPalletOnItsOwnShareOfTheShipmentsWeight) {
  // The shipment's weight is divided first and the step comes after: 150 kg is 75 a pallet and
  // then 80, while stepping the whole first would leave 75. The volume is shared likewise and wins
  // when it is heavier. With no pallets there is nothing to divide by, and the whole weight is
  // returned.
  PalletCounts two;
  two.light = 2;
  EXPECT_DOUBLE_EQ(PalletWeight(two, 160, 0, 0, 0), 80);
  EXPECT_DOUBLE_EQ(PalletWeight(two, 150, 0, 10, 0), 80);  // 75 kg each, stepped to 80
  EXPECT_DOUBLE_EQ(PalletWeight(two, 100, 1, 0, 3), 150);  // 0.5 m3 each at 3: 150 kg
  PalletCounts one;
  one.full = 1;
  EXPECT_DOUBLE_EQ(PalletWeight(one, 160, 0, 0, 0), 160);
  EXPECT_DOUBLE_EQ(PalletWeight({}, 160, 0, 0, 0), 160);
}

// ---- over an archive ----

class PricingRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, Arrotondamento_chili, Peso_Volume, "
                        "Percentuale_ConsegnaPiano, PercentualeNonStop, Sconto) VALUES ('K1', 'Kappa', 5, 2.5, 5, 10, 0)"));
    customer = static_cast<int>(c().lastIdentity());
    s.customerId = customer;
    s.province = QStringLiteral("RM");
    s.postcode = QStringLiteral("00100");
    s.destinationCode = QStringLiteral("C");
  }
  void TearDown() override { core::PartnerCustomerId.fill(0); }
  archive::Connection& c() { return archive.connection(); }
  void exec(const QString& sql) { c().execute(sql); }
  // Adds a row for `customer`: `rate` goes to Tariffa and `provinceRate` to ProvinciaTariffa. The
  // band takes in both its ends: the tests find 12 in the row 10-12 and 16 in the row 16-100.
  void tariff(const char* province, const char* cap, int from, int to, double rate, double provinceRate,
              bool fixed = false, const char* kind = "") {
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, "
                        "ProvinciaTariffa, Fisso, Tipologia) VALUES (%1, '%2', '%3', %4, %5, %6, %7, %8, '%9')")
             .arg(customer)
             .arg(QLatin1String(province), QLatin1String(cap))
             .arg(from)
             .arg(to)
             .arg(rate)
             .arg(provinceRate)
             .arg(fixed ? QStringLiteral("true") : QStringLiteral("false"), QLatin1String(kind)));
  }
  testsupport::TempArchive archive;
  int customer = 0;
  PricingShipment s;
};

TEST_F(PricingRowsTest, StandardRuleFallsBackFromPostcodeToProvinceToTheCatchAll) {
  // The rows are added so that each new one may take over only where it fits. 15 kg is below the
  // postcode row's band of 16, so the search goes on to the province's row instead of giving up.
  s.weight = 12.7;
  s.volume = 0.03;
  s.extras = {2.00, 0, 0.50};
  EXPECT_EQ(PriceByStandardRule(c(), s).message, QStringLiteral("Tariffa non presente !"));
  tariff("ZZ", "", 0, 100, 4.00, 4.00);
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 3.10);  // 4 x 0.15 + 2.50
  tariff("RM", "00199", 0, 100, 8.00, 8.00);            // another postcode's row is not the province's
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 3.10);
  tariff("RM", "", 0, 100, 8.00, 8.00);                 // the province's row
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 3.70);
  tariff("RM", "00100", 16, 100, 20.00, 20.00);         // the postcode row, band 16 up: not for 15 kg
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 3.70);
  s.weight = 16;
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 6.50);  // 20 x 0.20 + 2.50
  // On this freight term the charge is the extras alone, 2.00 + 0.50, and a weight of 0 does not
  // matter.
  s.freightTerm = kServiceAccountTerm;
  s.weight = 0;
  EXPECT_EQ(PriceByStandardRule(c(), s).charge, 2.5);
}

TEST_F(PricingRowsTest, OverlappingRowsGiveTheFirstByIdEveryTime) {
  // 15 kg lies in all three bands. The first row inserted must win with its rate of 1.00. The
  // lookup is repeated because a query without an order may give a different row from one run to
  // the next.
  tariff("RM", "", 0, 100, 1.00, 1.00);
  tariff("RM", "", 10, 20, 2.00, 2.00);
  tariff("RM", "", 0, 50, 3.00, 3.00);
  for (int i = 0; i < 5; ++i) {
    const auto row = FindTariffRow(c(), {customer, QStringLiteral("RM"), QStringLiteral("00100"), 15, std::nullopt});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->number(QStringLiteral("Tariffa")), 1.00);
  }
}

TEST_F(PricingRowsTest, FloorDeliveryPerHundredKilosAtLeastOne) {
  s.weight = 60;
  EXPECT_EQ(PriceFloorDelivery(c(), s), 5.00);
  s.weight = 250;
  EXPECT_EQ(PriceFloorDelivery(c(), s), 12.50);
  s.freightTerm = kServiceAccountTerm;
  EXPECT_EQ(PriceFloorDelivery(c(), s), std::nullopt);
}

TEST_F(PricingRowsTest, PalletNetworkWithNonStopAndTheExternalCustomersDiscount) {
  // The discount is that of the external customer, found by its code; the shipment's own customer
  // has 0. The apostrophe in the code checks that the lookup copes with it.
  exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, Sconto) VALUES ('EXT''1', 'Esterno', 10)"));
  tariff("ZZ", "", 0, 0, 10.00, 99.00, false, "medium");  // kinds compare without regard to case
  s.weight = 1000;  // 500 kg a pallet
  s.palletCounts.medium = 2;
  EXPECT_EQ(PriceByPalletNetwork(c(), s).charge, 100.00);
  s.category = QStringLiteral("NON STOP");
  EXPECT_EQ(PriceByPalletNetwork(c(), s).charge, 110.00);
  s.externalCustomer = QStringLiteral("EXT'1");
  EXPECT_EQ(PriceByPalletNetwork(c(), s).charge, 99.00);
  // One pallet of a class without a row spoils the whole price, although the medium row is still
  // there. The next step shows that the service-account term answers before a row is looked for: 1
  // + 2 + 3 = 6.
  s.palletCounts.mega = 1;
  EXPECT_EQ(PriceByPalletNetwork(c(), s).message, QStringLiteral("Tariffa Mega non presente !"));
  s.freightTerm = kServiceAccountTerm;
  s.extras = {1, 2, 3};
  EXPECT_EQ(PriceByPalletNetwork(c(), s).charge, 6);
}

TEST_F(PricingRowsTest, PerCustomerRulesOverTheArchive) {
  exec(QStringLiteral("INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'Beta Spa')"));
  exec(QStringLiteral("INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (3, 'O''Neill')"));
  s.weight = 250;
  s.sender = QStringLiteral("Beta Spa");
  EXPECT_EQ(PriceForIbrosca(c(), s).charge, 12.50);
  s.sender = QStringLiteral("O'Neill");
  s.pallets = 13;
  EXPECT_EQ(PriceForIbrosca(c(), s).charge, 195.00);
  s.sender = QStringLiteral("o'neill");
  EXPECT_EQ(PriceForIbrosca(c(), s).message,
            QStringLiteral("Tariffa non riconosciuta a causa del mittente non codificato"));

  s.parcels = 3;
  s.declaredFigure = 2;
  s.weight = 12.7;
  for (auto rule : {PriceForSobrenta, PriceForZembrotta, PriceForDolvera})
    EXPECT_EQ(rule(c(), s).message, QStringLiteral("Tariffa non presente !"));
  // Four adjoining bands with different rates, so an amount points to one row. The same shipment
  // can fall in several: its 12.7 kg is band 12 when cut and 15 when stepped, while the declared
  // figure 2 falls in 0-9.
  tariff("RM", "", 10, 12, 4.00, 1.50);
  tariff("RM", "", 13, 20, 5.00, 2.50);
  tariff("RM", "", 0, 9, 6.00, 1.50);
  tariff("RM", "", 21, 100, 7.00, 2.00);
  EXPECT_EQ(PriceForSobrenta(c(), s).charge, 3 * 4.00 + 2 * 1.50);  // the band of Peso's whole kilograms, 12
  EXPECT_EQ(PriceForDolvera(c(), s).charge, 3 * 5.00);  // 12.7 kg stepped to 15: band 13-20, to a capital
  s.destinationCode = QStringLiteral("F");
  EXPECT_EQ(PriceForDolvera(c(), s).charge, 3 * 2.50);  // elsewhere: ProvinciaTariffa
  s.destinationCode = QStringLiteral("C");
  EXPECT_EQ(PriceForZembrotta(c(), s).charge, 18.00);    // band 0-9
  s.declaredFigure = 12.5;
  EXPECT_EQ(PriceForZembrotta(c(), s).charge, 12.00);    // its integer part, 12: band 10-12
  s.declaredFigure = 12;
  EXPECT_EQ(PriceForZembrotta(c(), s).charge, 12.00);

  s.declaredFigure = 1234.56;  // Arrotondamento_chili 5 is this customer's percentage
  EXPECT_EQ(PriceForUlvastra(c(), s).charge, 61.73);
  s.declaredFigure = 0;
  // Over the archive a figure of 0 gives no charge at all, although UlvastraCharge itself returns
  // 0 for it.
  EXPECT_EQ(PriceForUlvastra(c(), s).charge, std::nullopt);

  s.weight = 41;
  s.declaredFigure = 0.30;
  EXPECT_EQ(PriceForFalcrina(c(), s).charge, 45 * 0.30);  // the customer's step of 5 kg
  s.declaredFigure = 0;
  s.note1 = QStringLiteral("P");
  EXPECT_EQ(PriceForFalcrina(c(), s).charge, 45 * 2.00);  // the band of 45 kg, ProvinciaTariffa

  s.freightTerm = kServiceAccountTerm;  // the extras only, no row read
  s.extras = {2.00, 0, 0.50};
  // The sender is still the unrecognised o'neill, so 2.5 from PriceForIbrosca means that the
  // freight term is looked at before the sender.
  for (auto rule : {PriceForIbrosca, PriceForSobrenta, PriceForZembrotta, PriceForDolvera, PriceForFalcrina})
    EXPECT_EQ(rule(c(), s).charge, 2.5);
}

TEST_F(PricingRowsTest, FalcrinaPricesTheShipmentsOfOneConsigneeInABordereauTogether) {
  tariff("RM", "", 0, 100, 2.00, 3.00);
  struct Row {
    int bordereau;
    const char* consignee;
    double weight;
    double charge;
  } rows[] = {
      {7, "Rossi Srl", 3, 10.00},  // 3 + 4 + 5 kg stepped to 15 at 2.00, shared by three
      {7, "ROSSI SRL", 4, 10.00},  // names compare as the archive compares them
      {7, "Rossi Srl", 5, 10.00},
      {7, "Bianchi", 12.5, 30.00},  // alone: 15 kg at 2.00
      {8, "Rossi Srl", 3, 10.00},   // another bordereau: 5 kg at 2.00
  };
  for (const Row& r : rows)
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, DestinatarioNominativo, Peso, "
                        "DestinatarioProvincia, DestinatarioCap, TipoPorto_id) VALUES (%1, %2, '%3', %4, 'RM', '', 1)")
             .arg(customer)
             .arg(r.bordereau)
             .arg(QLatin1String(r.consignee))
             .arg(r.weight));
  archive::Query q(&c());
  q.setSql(QStringLiteral("SELECT * FROM Spedizioni ORDER BY Id"));
  q.open();
  std::size_t i = 0;
  for (q.first(); !q.eof(); q.next(), ++i) EXPECT_EQ(PriceForFalcrina(c(), ReadPricingShipment(q)).charge, rows[i].charge) << i;
  // The group takes its first shipment's rate, a typed one included.
  exec(QStringLiteral("UPDATE Spedizioni SET AltriDatiEconomici = 4 WHERE Peso = 3 AND Borderau_id = 7"));
  // The open query was read before the UPDATE, so it is run again. The 4.00 typed on the first
  // shipment applies to the whole 15 kg, which makes 60.00, and a third of that is 20.00.
  q.close();
  q.open();
  q.next();
  EXPECT_EQ(PriceForFalcrina(c(), ReadPricingShipment(q)).charge, 20.00);
}

TEST_F(PricingRowsTest, TheCalculatorByPartnerSlotAnEmptySlotMatchesNoCustomer) {
  // The reference must be spelled out: without it the lambda would return a copy, and the
  // assignments below could not reach the slots.
  auto slot = [](int index) -> int& { return core::PartnerCustomerId[static_cast<std::size_t>(index)]; };
  EXPECT_EQ(ChooseCalculator(0, false), Calculator::Standard);  // the Ermatio slot is empty: 0 is no customer
  EXPECT_EQ(ChooseCalculator(customer, false), Calculator::Standard);
  const std::pair<int, Calculator> bySlot[] = {{27, Calculator::LeftAlone}, {3, Calculator::PalletNetwork},
                                              {6, Calculator::Ibrosca},    {16, Calculator::Sobrenta},
                                              {20, Calculator::Ulvastra},  {23, Calculator::Zembrotta},
                                              {26, Calculator::Dolvera},   {28, Calculator::Falcrina}};
  for (const auto& [index, calculator] : bySlot) {
    core::PartnerCustomerId.fill(0);
    slot(index) = customer;
    EXPECT_EQ(ChooseCalculator(customer, false), calculator) << index;
    EXPECT_EQ(ChooseCalculator(customer + 1, false), Calculator::Standard) << index;
  }
  core::PartnerCustomerId.fill(0);
  slot(6) = customer;
  // With the option on, the pallet network takes the customer of slot 6 and even a customer of 0.
  // Slot 27 still goes before it, as the last line shows.
  EXPECT_EQ(ChooseCalculator(customer, true), Calculator::PalletNetwork);
  EXPECT_EQ(ChooseCalculator(0, true), Calculator::PalletNetwork);
  slot(27) = customer;
  EXPECT_EQ(ChooseCalculator(customer, true), Calculator::LeftAlone);
}

}  // namespace
}  // namespace shipments
