/*
 * Prices a shipment from the sender lists read out of the archive. ReadIbroscaSenderLists loads
 * the rows once into an IbroscaSenderLists, and charge then works from that copy, by weight or by
 * pallets according to the list that holds the sender. The bands' table serves both the pallet
 * charge and the text shown for it, so the two agree.
 */
#include "core/IbroscaRates.h"

#include "core/Commercial.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

using namespace Qt::StringLiterals;

namespace core {

namespace {

struct PalletBand {
  double upTo;  // the band holds the counts above the band before, up to this one; 0 for no end
  double rate;
};
// Bands must stand in rising order with the open one last, since PalletRate takes the first that
// fits: 5 pallets give 21.00, 5.5 give 17.00.
constexpr PalletBand kPalletBands[] = {{5, 21.00}, {12, 17.00}, {0, 15.00}};

QString Euro(double amount) { return regional::formatNumber(amount, 2) + u" \u20ac"_s; }

// The rate per pallet of the band of n pallets, 0 for none.
double PalletRate(double pallets) {
  if (pallets <= 0) return 0;
  for (const PalletBand& band : kPalletBands)
    if (band.upTo == 0 || pallets <= band.upTo) return band.rate;
  return 0;
}

}  // namespace

bool IsIbroscaGroup(int group) { return IsIbroscaWeightGroup(group) || IsIbroscaPalletGroup(group); }

bool IsIbroscaWeightGroup(int group) { return group == 1 || group == 2; }

bool IsIbroscaPalletGroup(int group) { return group == 3; }

double IbroscaGroupRate(int group) {
  switch (group) {
    case 1: return 5.00;
    case 2: return 3.00;
    default: return 0;
  }
}

QString IbroscaPalletBandsText() {
  QStringList bands;
  double from = 0;
  for (const PalletBand& band : kPalletBands) {
    const QString upTo = regional::formatNumberShort(band.upTo);
    // `from` is 0 only on the first band, and a band's `upTo` of 0 leaves out the upper end.
    QString text = from == 0 ? u"fino a "_s + upTo + u" bancali"_s : u"oltre "_s + regional::formatNumberShort(from);
    if (from > 0 && band.upTo > 0) text += u" fino a "_s + upTo;
    bands << text + u": "_s + Euro(band.rate);
    from = band.upTo;
  }
  return bands.join(u"; "_s);
}

const IbroscaSender* IbroscaSenderLists::find(const QString& sender, bool weightList) const {
  for (const IbroscaSender& s : senders_)
    if (s.name == sender && (weightList ? IsIbroscaWeightGroup(s.group) : IsIbroscaPalletGroup(s.group))) return &s;
  return nullptr;
}

double IbroscaSenderLists::weightRate(const IbroscaSender& sender) const {
  // An own rate of 0 or less falls through to the group's rate.
  if (ownRates_ && sender.rate && *sender.rate > 0) return *sender.rate;
  return IbroscaGroupRate(sender.group);
}

std::optional<double> IbroscaSenderLists::charge(const QString& sender, double chargeableWeight,
                                                 double pallets) const {
  // 250 kg at 5.00 per 100 kg is 0.01 * 250 * 5.00 = 12.50.
  if (const IbroscaSender* s = find(sender, true)) return RoundTo2Decimals(0.01 * chargeableWeight * weightRate(*s));
  // The whole count takes the rate of its one band: 6 pallets cost 6 * 17.00 = 102.00, not five at
  // 21.00 and one at 17.00.
  if (find(sender, false)) return RoundTo2Decimals(PalletRate(pallets) * pallets);
  return std::nullopt;
}

IbroscaSenderLists ReadIbroscaSenderLists(archive::Connection& connection) {
  // Every column: an archive without the rate column is read all the same.
  archive::Query q(&connection);
  q.setSql(u"SELECT * FROM IbroscaSenderGroups ORDER BY Id"_s);
  q.open();
  const QString rateField = QString::fromUtf16(kIbroscaRateField);
  // Checked once before the loop, so that the rate field is read only where the column exists.
  const bool ownRates = q.findField(rateField).isValid();
  std::vector<IbroscaSender> senders;
  for (q.first(); !q.eof(); q.next()) {
    IbroscaSender s{q.fieldByName(u"Mittente"_s).asString(),
                    static_cast<int>(q.fieldByName(u"Gruppo"_s).asLargeInt()), std::nullopt};
    if (ownRates && !q.fieldByName(rateField).isNull()) s.rate = q.fieldByName(rateField).asFloat();
    senders.push_back(std::move(s));
  }
  return {std::move(senders), ownRates};
}

}  // namespace core
