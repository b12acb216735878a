// Ibrosca's sender rate lists: the charge of a sender by its list, its own
// rate or its group's, the pallet bands on the pallets as read, the exact
// match with the weight list first; the lists as an archive holds them, with
// and without the rate column.

#include "core/IbroscaRates.h"

#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace core;
using namespace Qt::StringLiterals;

namespace {

const IbroscaSenderLists kLists({
                                    {u"ALFA SPA"_s, 1, std::nullopt},
                                    {u"BETA  SRL"_s, 2, std::nullopt},
                                    {u"DELTA"_s, 1, 4.20},
                                    {u"EPSILON"_s, 2, 0.0},
                                    {u"GAMMA S.R.L."_s, 3, 9.99},
                                    {u"OMEGA"_s, 3, std::nullopt},
                                    {u"OMEGA"_s, 2, 2.00},
                                    {u"ZETA"_s, 4, 5.00},
                                },
                                true);

struct ChargeCase {
  const char* sender;
  double weight;
  double pallets;
  std::optional<double> charge;
};

TEST(IbroscaRates, EachSenderIsChargedByItsList) {
  const ChargeCase cases[] = {
      {"ALFA SPA", 250, 0, 12.50},       // group 1 without a rate of its own: 5,00
      {"BETA  SRL", 250, 0, 7.50},       // group 2: 3,00
      {"DELTA", 250, 3, 10.50},          // its own 4,20; the pallets do not count
      {"DELTA", 123.4, 0, 5.18},         // 5,1828 to cents
      {"EPSILON", 250, 0, 7.50},         // a rate of 0 is no rate: the group's
      {"OMEGA", 250, 3, 5.00},           // in both lists: the weight list first
      {"GAMMA S.R.L.", 999, 3, 63.00},   // the pallet list ignores a stray rate
      {"GAMMA S.R.L.", 999, 5, 105.00},
      {"GAMMA S.R.L.", 999, 5.5, 93.50},  // 5,5 pallets are in the 17,00 band
      {"GAMMA S.R.L.", 999, 6, 102.00},
      {"GAMMA S.R.L.", 999, 12, 204.00},
      {"GAMMA S.R.L.", 999, 12.5, 187.50},
      {"GAMMA S.R.L.", 999, 13, 195.00},
      {"GAMMA S.R.L.", 999, 0, 0.00},
      {"GAMMA S.R.L.", 999, -1, 0.00},
      {"alfa spa", 250, 0, std::nullopt},  // the name whole, as written
      {"ALFA SPA ", 250, 0, std::nullopt},
      {"BETA SRL", 250, 0, std::nullopt},
      {"ALFA", 250, 0, std::nullopt},
      {"", 250, 0, std::nullopt},
      {"ZETA", 250, 0, std::nullopt},  // a group that is no list
  };
  for (const ChargeCase& c : cases)
    EXPECT_EQ(kLists.charge(QString::fromLatin1(c.sender), c.weight, c.pallets), c.charge)
        << c.sender << " " << c.weight << " " << c.pallets;
}

TEST(IbroscaRates, TheBandsAsTheWindowsShowThem) {
  EXPECT_EQ(IbroscaPalletBandsText(), u"fino a 5 bancali: 21,00 \u20ac; oltre 5 fino a 12: 17,00 \u20ac; oltre 12: 15,00 \u20ac"_s);
}

void exec(archive::Connection& connection, const QString& sql) {
  archive::Command c(connection);
  c.setCommandText(sql);
  c.execute();
}

TEST(IbroscaRates, TheListsAsTheArchiveHoldsThem) {
  for (const bool olderArchive : {false, true}) {
    SCOPED_TRACE(olderArchive ? "without the rate column" : "with the rate column");
    testsupport::TempArchive archive;
    archive::Connection& c = archive.connection();
    exec(c, u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'DELTA')"_s);
    exec(c, u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (2, 'O''NEILL')"_s);
    exec(c, u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (3, 'GAMMA')"_s);
    // An archive made before the rate column: its weight senders are
    // charged their group's rate.
    if (olderArchive)
      exec(c, u"ALTER TABLE IbroscaSenderGroups DROP COLUMN Tariffa"_s);
    else
      exec(c, u"UPDATE IbroscaSenderGroups SET Tariffa = 4.2 WHERE Mittente = 'DELTA'"_s);
    const IbroscaSenderLists lists = ReadIbroscaSenderLists(c);
    EXPECT_EQ(lists.ownRates(), !olderArchive);
    EXPECT_EQ(lists.charge(u"DELTA"_s, 250, 0), olderArchive ? 12.50 : 10.50);
    EXPECT_EQ(lists.charge(u"O'NEILL"_s, 250, 0), 7.50);
    EXPECT_EQ(lists.charge(u"GAMMA"_s, 250, 6), 102.00);
  }
}

}  // namespace
