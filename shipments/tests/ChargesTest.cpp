// The charges without a window: chargeable weights, the tariff row's three
// passes, the storage days and charges, the payment commission, a file's
// particulars and the file dialog's folder.

#include "core/Errors.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"
#include "shipments/PaymentCommission.h"
#include "shipments/ShipmentFiles.h"
#include "shipments/StorageCharges.h"
#include "shipments/TariffRule.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

namespace shipments {
namespace {

// The volumetric weight is volume x ratio x 100: 1.2 x 2.5 x 100 gives 300 kg, which wins over the
// actual 40. In the fourth row 0.03 x 2.5 x 100 is only 7.5, so the actual 12.7 counts and goes up
// to 15. With the same step of 5 a weight of 10.5 stays 10.5, and a step of 0 rounds nothing.
TEST(ChargeableWeights, StepThenVolumeThenStepAgain) {
  struct Case {
    double weight, volume;
    int step;
    // volumetricOnly is what VolumetricWeight returns: the actual weight is still rounded by the
    // step there (12.4 to 15), but a volumetric weight that wins is not.
    double ratio, chargeable, volumetricOnly;
  } cases[] = {
      {12.4, 0, 5, 0, 15, 15},        {10.5, 0, 5, 0, 10.5, 10.5},  {11, 0, 0, 0, 11, 11},
      {12.7, 0.03, 5, 2.5, 15, 15},   {40, 1.2, 5, 2.5, 300, 300},  {40, 0.16, 5, 2.5, 40, 40},
      {40, 0.004, 0, 100, 40, 40},    // volume x ratio equal to weight x 0.01: the volumetric weight
      {0, 0.012, 5, 10, 15, 12},      // the volumetric 12 kg rounded to 15 only for the tariff weight
      {0, 0, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ChargeableWeight(c.weight, c.volume, c.step, c.ratio), c.chargeable) << c.weight << " " << c.volume;
    EXPECT_DOUBLE_EQ(VolumetricWeight(c.weight, c.volume, c.step, c.ratio), c.volumetricOnly) << c.weight;
  }
}

TEST(StorageDaysAndCharges, AsTheHoldFormComputesThem) {
  const QDate d(2026, 3, 10);
  EXPECT_EQ(StorageDays(d, d), 1);
  // Both end days count, so 10 to 14 March is five days, and the order of the two dates does not
  // matter.
  EXPECT_EQ(StorageDays(d, d.addDays(4)), 5);
  EXPECT_EQ(StorageDays(d.addDays(4), d), 5);
  // Days x quintals x daily rate: 3 x 2.5 x 2.00 = 15.00. With the fixed flag the weight drops
  // out, 3 x 2.00 = 6.00, and so a weight of 0 still costs 6.00.
  EXPECT_DOUBLE_EQ(StorageDayCharge(3, 250, false, 2.0), 15.00);
  EXPECT_DOUBLE_EQ(StorageDayCharge(3, 250, true, 2.0), 6.00);
  EXPECT_DOUBLE_EQ(StorageDayCharge(3, 0, true, 2.0), 6.00);
  EXPECT_DOUBLE_EQ(StorageDayCharge(3, 0, false, 2.0), 0.00);
  EXPECT_DOUBLE_EQ(DestinationRate(QStringLiteral("C"), 9, 11), 9);
  EXPECT_DOUBLE_EQ(DestinationRate(QStringLiteral("F"), 9, 11), 11);
  // The rate is per quintal, 8 x 2.5 = 20.00, unless the flag makes it a fixed amount.
  EXPECT_DOUBLE_EQ(RedeliveryCharge(8, 250, false), 20.00);
  EXPECT_DOUBLE_EQ(RedeliveryCharge(8, 250, true), 8.00);
  EXPECT_DOUBLE_EQ(FloorDeliveryCharge(60, 10), 10.00);  // one quintal at least
  EXPECT_DOUBLE_EQ(FloorDeliveryCharge(250, 10), 25.00);
  // Null charges count as nothing. The others add up to 3.505, and the total expected in cents is
  // 3.51.
  EXPECT_DOUBLE_EQ(StorageTotal({QVariant(1.005), QVariant(), QVariant(2.0), QVariant(), QVariant(0.5), QVariant()}), 3.51);
  EXPECT_DOUBLE_EQ(StorageTotal({QVariant(), QVariant()}), 0);
}

TEST(TariffRows, PostcodeThenProvinceThenTheCatchAllReadAfreshOrHeldForTheBatch) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  // The values are put into the SQL text as they are, so a quote inside a code has to arrive here
  // already doubled.
  const auto add = [&](int customer, const char* province, const char* cap, int from, int to, double rate) {
    c.execute(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, Fisso) "
                             "VALUES (%1, '%2', '%3', %4, %5, %6, false)")
                  .arg(customer).arg(QLatin1String(province), QLatin1String(cap)).arg(from).arg(to).arg(rate));
  };
  add(1, "RM", "", 0, 100, 2);
  add(1, "RM", "00100", 0, 100, 1);
  // ZZ is the province code of the catch-all. Its band reaches 1000 kg, so it also serves customer
  // 1 in RM at 500 kg, where the RM rows end at 100. Customer 2 has no such row and gets -1 for
  // MI.
  add(1, "ZZ", "", 0, 1000, 3);
  add(2, "RM", "", 0, 100, 4);
  // Stored as L' with a single quote; the query below passes it undoubled.
  add(1, "L''", "", 0, 100, 5);
  add(1, "ee", "SW1A", 0, 100, 6);
  struct Case {
    TariffQuery query;
    double rate;  // -1: no row
  } cases[] = {
      {{1, "RM", "00100", 50, std::nullopt}, 1},
      // Without a postcode, or another one, the province pass takes the first of its rows.
      {{1, "RM", std::nullopt, 50, std::nullopt}, 2},
      {{1, "RM", "00199", 50, std::nullopt}, 2},
      {{1, "RM", std::nullopt, 500, std::nullopt}, 3},
      {{1, "MI", std::nullopt, 50, std::nullopt}, 3},
      {{2, "MI", std::nullopt, 50, std::nullopt}, -1},
      {{2, "RM", std::nullopt, 50, std::nullopt}, 4},
      {{1, "L'", std::nullopt, 50, std::nullopt}, 5},
      // Codes compare as the archive compares text: without regard to case.
      {{1, "rm", "00100", 50, std::nullopt}, 1},
      {{1, "Rm", std::nullopt, 50, std::nullopt}, 2},
      {{1, "EE", "sw1a", 50, std::nullopt}, 6},
      {{1, "Ee", std::nullopt, 50, std::nullopt}, 3},  // the row of a postcode is no province row
      {{2, "zz", std::nullopt, 50, std::nullopt}, -1},
  };
  const auto rate = [&](const TariffQuery& q) {
    const auto row = FindTariffRow(c, q);
    return row ? row->number(QStringLiteral("Tariffa")) : -1.0;
  };
  for (const Case& k : cases)
    EXPECT_EQ(rate(k.query), k.rate) << k.query.customerId << ' ' << k.query.province.toStdString();
  {
    // Nothing passes this object to the lookups: FindTariffRow answers from held rows merely while
    // it lives, so the braces of this block set the length of the batch.
    const HeldTariffRows held;
    for (const Case& k : cases)
      EXPECT_EQ(rate(k.query), k.rate) << "held " << k.query.customerId << ' ' << k.query.province.toStdString();
    // Held rows stay as first read until the batch ends.
    c.execute(QStringLiteral("UPDATE Tariffe SET Tariffa = 10 WHERE Tariffa = 1"));
    // The update touched the very row this query finds, the one with postcode 00100, so a fresh
    // read would give 10 here.
    EXPECT_EQ(rate(cases[0].query), 1);
  }
  EXPECT_EQ(rate(cases[0].query), 10);
}

// 1.5% of 1250 is 18.75, cut to the maximum of 15; 1.5% of 200 is 3, raised to the minimum of 5. A
// fixed 4 ignores the base, 0.125 rounds to 0.13, and a maximum of 0 sets no limit, so 10000
// yields the full 150.
TEST(Commissions, PercentageOrFixedWithinMinimumAndMaximum) {
  struct Case {
    double base;
    CommissionTerms terms;
    double commission;
  } cases[] = {
      {1250, {1.5, false, 5, 15}, 15.00}, {200, {1.5, false, 5, 15}, 5.00}, {1250, {4, true, 0, 15}, 4.00},
      {12.5, {1, false, 0, 0}, 0.13},     {200, {0, false, 5, 0}, 5.00},    {10000, {1.5, false, 5, 0}, 150.00},
      {100, {1, false, 20, 10}, 10.00},  // the maximum wins over the minimum
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Commission(c.base, c.terms), c.commission) << c.base;
  // The second amount is used only when the first is zero; with both zero there is no base at all,
  // which differs from a base of 0.
  EXPECT_EQ(CommissionBase(0, 80), 80.0);
  EXPECT_EQ(CommissionBase(30, 80), 30.0);
  EXPECT_EQ(CommissionBase(0, 0), std::nullopt);
}

TEST(ShipmentFileParticulars, SizeInWholeKilobytesAndTheExtensionOfTheNameAlone) {
  testsupport::TempDir dir;
  // Kilobytes are 1024 bytes and are cut, not rounded: 1023 bytes give 0.
  EXPECT_EQ(ReadFileParticulars(dir.write(QStringLiteral("piccolo.pdf"), QByteArray(1023, 'x'))).dimensioneKB, 0);
  const FileParticulars two = ReadFileParticulars(dir.write(QStringLiteral("foto.tar.gz"), QByteArray(2048, 'x')));
  EXPECT_EQ(two.dimensioneKB, 2);
  EXPECT_EQ(two.estensione, QStringLiteral("gz"));
  EXPECT_EQ(two.nomeFile, QStringLiteral("foto.tar.gz"));
  // The dot is in the folder's name here, so an extension searched for in the whole path would
  // wrongly find one for LEGGIMI.
  QDir(dir.path()).mkdir(QStringLiteral("bolle.2026"));
  const FileParticulars plain = ReadFileParticulars(dir.write(QStringLiteral("bolle.2026/LEGGIMI"), "x"));
  EXPECT_EQ(plain.estensione, QString());
  EXPECT_EQ(plain.nomeFile, QStringLiteral("LEGGIMI"));
  EXPECT_THROW(ReadFileParticulars(dir.file(QStringLiteral("sparito.pdf"))), core::FileError);
  // With no folder configured the path is Files/ beside the database; a configured folder comes
  // back unchanged, without a slash added.
  EXPECT_EQ(ShipmentFilesFolder(QString(), QStringLiteral("/srv/rete/archivio.mdb")), QStringLiteral("/srv/rete/Files/"));
  EXPECT_EQ(ShipmentFilesFolder(QStringLiteral("/dati/doc"), QStringLiteral("/srv/rete/archivio.mdb")),
            QStringLiteral("/dati/doc"));
}

}  // namespace
}  // namespace shipments
