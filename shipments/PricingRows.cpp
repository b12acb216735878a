/*
 * Turns a row of Spedizioni into a PricingShipment and prices it by the rule that ChooseCalculator
 * names and PriceWith runs. Rules that need only customer fields and tariff rows meet in
 * PriceOwnRule and ask for rows through a RatesLookup, so the same arithmetic serves the archive
 * and rows already in memory. The pallet network, Ibrosca, Ulvastra and the Falcrina consignee
 * group take paths of their own. While a PricingBatch lives, heldCustomers keeps the customers
 * already read, and ReadCustomerPricing looks there before it queries.
 */
#include "shipments/PricingRows.h"

#include "core/IbroscaRates.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "core/WholeNumbers.h"
#include "platform/archive/Archive.h"
#include "masterdata/PartnerButtons.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageCharges.h"
#include "shipments/TariffRule.h"

#include <cmath>
#include <map>

namespace shipments {

namespace {

double Number(archive::Query& q, const char* field) { return q.fieldByName(QString::fromLatin1(field)).asFloat(); }

// Filled by position: Tariffa becomes capitalRate and ProvinciaTariffa becomes provinceRate,
// whatever the rule later uses the two for.
TariffRates RatesOf(const TariffRow& row) {
  return {row.flag(QStringLiteral("Fisso")), row.number(QStringLiteral("Tariffa")),
          row.number(QStringLiteral("ProvinciaTariffa"))};
}

// The lookup by postcode, province and "ZZ" of the per-customer rules, in
// the band given.
TariffQuery ByDestination(const PricingShipment& s, std::optional<int> band = std::nullopt) {
  // The last field, the pallet kind, stays unset; PriceByPalletNetwork does the reverse and sets
  // the kind but neither postcode nor band.
  return {s.customerId, s.province, s.postcode, band, std::nullopt};
}

Priced ExtrasOnly(const PricingShipment& s) { return {s.extras.sum(), {}}; }

Priced Missing() { return {std::nullopt, QStringLiteral("Tariffa non presente !")}; }

// A weight no shipment can weigh is priced by no band.
Priced OutOfRange(double weight) { return {std::nullopt, WeightOutOfRangeMessage(weight)}; }

// The partner slot of a key: its customer id, 0 when the slot is empty.
int SlotCustomer(const char16_t* key) {
  // Keys are compared exactly, and the first slot with the key decides, even when its customer id
  // is 0.
  for (const shell::PartnerSlot& p : shell::PartnerSlots())
    if (std::u16string_view(p.key) == key) return core::PartnerCustomerId[static_cast<std::size_t>(p.slot)];
  return 0;
}

// An empty Cliente_id and an empty slot both read as 0; without the test for 1 or more they would
// match each other.
bool IsSlotCustomer(int customerId, const char16_t* key) {
  const int id = SlotCustomer(key);
  return id >= 1 && customerId == id;
}

}  // namespace

PricingShipment ReadPricingShipment(const std::function<QString(const QString& column)>& textOf,
                                    const std::function<double(const QString& column)>& numberOf) {
  const auto text = [&](const char* field) { return textOf(QString::fromLatin1(field)); };
  const auto number = [&](const char* field) { return numberOf(QString::fromLatin1(field)); };
  // A number that WholePartIn cannot give as an int becomes 0. For Borderau_id that means
  // PriceForFalcrina prices the shipment alone.
  const auto whole = [&](const char* field) {
    return core::WholePartIn<int>(numberOf(QString::fromLatin1(field))).value_or(0);
  };
  PricingShipment s;
  s.id = whole("Id");
  s.customerId = whole("Cliente_id");
  s.bordereauId = whole("Borderau_id");
  s.consignee = text("DestinatarioNominativo");
  s.weight = number("Peso");
  s.volume = number("Volume");
  s.freightTerm = whole("TipoPorto_id");
  s.province = text("DestinatarioProvincia");
  s.postcode = text("DestinatarioCap");
  s.destinationCode = text("TipoDestinazione_codice");
  s.loadingMetres = number("MetriLineari");
  // Consegna_Piani is taken from the row as it stands, so a charge from PriceFloorDelivery enters
  // the price only if it is written to the row before this read.
  s.extras = {number("SpeseTelefoniche"), number("Consegna_Piani"), number("Altre_Spese")};
  s.sender = text("MittenteNominativo");
  s.pallets = number("Bancali");
  s.parcels = number("Colli");
  s.declaredFigure = number("AltriDatiEconomici");
  s.note1 = text("Note1");
  s.tariffKind = text("TipologiaTariffa");
  s.category = text("CategoriaSpedizione");
  s.externalCustomer = text("CodiceClienteEsterno");
  // The column names come from the same table that PalletNetworkFreight walks, so a size class is
  // read and priced from one entry.
  for (const PalletClass& c : PalletClasses()) s.palletCounts.*c.count = whole(c.countField);
  return s;
}

PricingShipment ReadPricingShipment(archive::Query& q) {
  return ReadPricingShipment([&q](const QString& column) { return q.fieldByName(column).asString(); },
                             [&q](const QString& column) { return q.fieldByName(column).asFloat(); });
}

// An invalid QVariant gives an empty text and 0, and so does a text that is no number when read as
// a double.
PricingShipment ReadPricingShipment(const std::function<QVariant(const QString& column)>& valueOf) {
  return ReadPricingShipment([&](const QString& column) { return valueOf(column).toString(); },
                             [&](const QString& column) { return valueOf(column).toDouble(); });
}

namespace {
// The customers read while a PricingBatch lives; null outside one.
std::map<int, CustomerPricing>* heldCustomers = nullptr;
}  // namespace

// outermost_ is settled before the body fills heldCustomers, so a batch opened inside another
// finds the map there and only adds its own disableControls. The map and the flag belong to the
// outermost batch alone.
PricingBatch::PricingBatch(archive::Query& shipments) : shipments_(shipments), outermost_(heldCustomers == nullptr) {
  shipments_.disableControls();
  if (!outermost_) return;
  heldCustomers = new std::map<int, CustomerPricing>;
  ShipmentBatchCalculation = true;
}

// An inner batch undoes just its own disableControls; clearing the map or the flag there would end
// the outer batch's state halfway through its shipments.
PricingBatch::~PricingBatch() {
  shipments_.enableControls();
  if (!outermost_) return;
  ShipmentBatchCalculation = false;
  delete heldCustomers;
  heldCustomers = nullptr;
}

// Returns a copy, so the caller's values stay valid after the batch deletes the map.
CustomerPricing ReadCustomerPricing(archive::Connection& connection, int customerId) {
  if (heldCustomers) {
    const auto held = heldCustomers->find(customerId);
    if (held != heldCustomers->end()) return held->second;
  }
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT Arrotondamento_chili, Peso_Volume, Percentuale_ConsegnaPiano, PercentualeNonStop "
                          "FROM Clienti WHERE Id = ") +
           QString::number(customerId));
  q.open();
  CustomerPricing c;
  if (!q.isEmpty()) {
    c.rounding = Number(q, "Arrotondamento_chili");
    // Both forms are kept because they serve different rules: step rounds weights, while
    // PriceForUlvastra needs the stored number with its decimals.
    c.step = WeightStep(c.rounding);
    c.ratio = Number(q, "Peso_Volume");
    c.floorPer100Kg = Number(q, "Percentuale_ConsegnaPiano");
    c.nonStopPercent = Number(q, "PercentualeNonStop");
  }
  // A customer that was not found is held too, as zeros, so its other shipments in the batch cause
  // no further query.
  if (heldCustomers) heldCustomers->emplace(customerId, c);
  return c;
}

// The lookup keeps a reference to the connection and must not outlive it. It queries through
// FindTariffRow at each call, not when it is made.
RatesLookup ArchiveRates(archive::Connection& connection) {
  return [&connection](const TariffQuery& query) -> std::optional<TariffRates> {
    const auto row = FindTariffRow(connection, query);
    if (!row) return std::nullopt;
    return RatesOf(*row);
  };
}

// Holds a reference to the rows, which must stay alive as long as the lookup is used. The picked
// row is reduced to its rates by value, so no pointer into the rows leaves here.
RatesLookup RatesOf(const TariffRows& rows) {
  return [&rows](const TariffQuery& query) -> std::optional<TariffRates> {
    const TariffRow* row = rows.pick(query);
    if (row == nullptr) return std::nullopt;
    return RatesOf(*row);
  };
}

namespace {

// One chargeable weight serves twice: its whole kilograms choose the band, but the charge takes it
// with decimals. At 250.5 kg the row is that of band 250 and the freight is worked out on 250.5.
// The range test comes before the lookup, so an impossible weight is reported as such and not as a
// missing tariff.
Priced StandardRule(const PricingShipment& s, const CustomerPricing& c, const RatesLookup& rates) {
  const double weight = ChargeableWeight(s.weight, s.volume, c.step, c.ratio);
  const std::optional<int> band = WeightBand(weight);
  if (!band) return OutOfRange(weight);
  const auto row = rates({s.customerId, s.province, s.postcode, band, std::nullopt});
  if (!row) return Missing();
  return {StandardCharge(*row, s.destinationCode, weight, s.loadingMetres, s.extras), {}};
}

// Peso only chooses the row here, without step or volume; the amount comes from the parcels and
// the declared figure.
Priced SobrentaRule(const PricingShipment& s, const RatesLookup& rates) {
  const std::optional<int> band = WeightBand(s.weight);
  if (!band) return OutOfRange(s.weight);
  const auto row = rates(ByDestination(s, band));
  if (!row) return Missing();
  return {SobrentaCharge(s.parcels, s.declaredFigure, *row), {}};
}

// Weight plays no part: the declared figure chooses the band and the parcels make the amount. The
// message prints up to 15 significant digits, so a huge figure is not cut to the usual six.
Priced ZembrottaRule(const PricingShipment& s, const RatesLookup& rates) {
  const std::optional<int> band = DeclaredFigureBand(s.declaredFigure);
  if (!band) return {std::nullopt, QStringLiteral("Altri dati economici fuori dai limiti: %1")
                                       .arg(QString::number(s.declaredFigure, 'g', 15))};
  const auto row = rates(ByDestination(s, band));
  if (!row) return Missing();
  return {ParcelCharge(s.parcels, *row), {}};
}

Priced DolveraRule(const PricingShipment& s, const CustomerPricing& c, const RatesLookup& rates) {
  // A negative weight falls into band 0. The order of the arguments matters: std::max returns its
  // first one when the comparison with NaN fails, so a NaN reaches WeightBand and is reported
  // instead of turning into 0.
  const double weight = std::max(RoundWeightToStep(s.weight, c.step), 0.0);
  const std::optional<int> band = WeightBand(weight);
  if (!band) return OutOfRange(weight);
  const auto row = rates(ByDestination(s, band));
  if (!row) return Missing();
  const bool capital = s.destinationCode == QStringLiteral("C");
  // ParcelCharge reads only capitalRate, so the rate chosen for the destination is put in that
  // place and the other fields are filler.
  return {ParcelCharge(s.parcels, {false, capital ? row->capitalRate : row->provinceRate, 0}), {}};
}

// The rate of one Falcrina shipment: the typed one, else its tariff row's;
// none without either.
std::optional<double> FalcrinaRateOf(const PricingShipment& s, const CustomerPricing& c, const RatesLookup& rates) {
  // A typed rate wins before any lookup, so such a shipment needs no tariff row. Further down
  // FalcrinaRate gets 0 as its typed rate for that reason, and its code argument is Note1.
  if (s.declaredFigure > 0) return s.declaredFigure;
  const std::optional<int> band = WeightBand(RoundWeightToStep(s.weight, c.step));
  if (!band) return std::nullopt;
  const auto row = rates(ByDestination(s, band));
  if (!row) return std::nullopt;
  return FalcrinaRate(0, row, s.note1);
}

Priced FalcrinaRule(const PricingShipment& s, const CustomerPricing& c, const RatesLookup& rates) {
  // Checked here because a typed rate skips WeightBand, which would otherwise be the only test of
  // the weight.
  if (!IsShipmentWeight(s.weight)) return OutOfRange(s.weight);
  const std::optional<double> rate = FalcrinaRateOf(s, c, rates);
  // The rate is returned still optional, so a charge of 0 for want of a tariff can be told from a
  // charge at a real rate.
  return {FalcrinaCharge(s.weight, c.step, rate.value_or(0)), {}, rate};
}

}  // namespace

Priced PriceOwnRule(Calculator calculator, const PricingShipment& s, const CustomerPricing& c,
                    const RatesLookup& rates) {
  // Tested once for all the rules below and before any of them looks up a row, so a missing tariff
  // cannot block a shipment that bills extras only.
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  switch (calculator) {
    case Calculator::Sobrenta: return SobrentaRule(s, rates);
    case Calculator::Zembrotta: return ZembrottaRule(s, rates);
    case Calculator::Dolvera: return DolveraRule(s, c, rates);
    case Calculator::Falcrina: return FalcrinaRule(s, c, rates);
    // Any calculator not named above lands here, Ibrosca, Ulvastra and the pallet network
    // included; those are priced through PriceWith.
    default: return StandardRule(s, c, rates);
  }
}

Priced PriceByStandardRule(archive::Connection& connection, const PricingShipment& s) {
  return PriceOwnRule(Calculator::Standard, s, ReadCustomerPricing(connection, s.customerId),
                      ArchiveRates(connection));
}

// Uses the same chargeable weight as the standard rule but no tariff row. The empty result for the
// service account term differs from a charge of 0, so the caller can tell that there is nothing to
// write.
std::optional<double> PriceFloorDelivery(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  if (s.freightTerm == kServiceAccountTerm) return std::nullopt;
  return FloorDeliveryCharge(ChargeableWeight(s.weight, s.volume, c.step, c.ratio), c.floorPer100Kg);
}

Priced PriceByPalletNetwork(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  // The weight handed over is that of one pallet, since the freight is summed pallet by pallet. A
  // missing row ends the pricing here, before the external customer is read.
  const PalletFreight freight = PalletNetworkFreight(
      s.palletCounts, s.tariffKind, PalletWeight(s.palletCounts, s.weight, s.volume, c.step, c.ratio),
      [&](const QString& kind) {
        return ArchiveRates(connection)({s.customerId, s.province, std::nullopt, std::nullopt, kind});
      });
  if (!freight.freight) return {std::nullopt, freight.missingMessage};
  archive::Query external(&connection);
  // The discount belongs to the customer whose Codice is the shipment's external code, not to the
  // one in Cliente_id, whose non-stop percentage is used beside it. QuoteSql is needed because the
  // code is placed inside a quoted literal.
  external.setSql(QStringLiteral("SELECT * FROM Clienti where Codice ='") + core::QuoteSql(s.externalCustomer) +
                  u'\'');
  external.open();
  // Without such a customer the discount is 0, which PalletNetworkCharge leaves out.
  const double discount = external.isEmpty() ? 0 : Number(external, "Sconto");
  return {PalletNetworkCharge(*freight.freight, c.nonStopPercent, s.category, discount, s.extras), {}};
}

Priced PriceForIbrosca(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  // No tariff row is involved: sender, rounded weight and pallets are matched against the sender
  // lists, and an empty answer becomes the message.
  const auto charge = core::ReadIbroscaSenderLists(connection).charge(
      s.sender, IbroscaWeight(s.weight, s.volume, c.step, c.ratio), s.pallets);
  if (!charge) return {std::nullopt, QStringLiteral("Tariffa non riconosciuta a causa del mittente non codificato")};
  return {charge, {}};
}

Priced PriceForSobrenta(archive::Connection& connection, const PricingShipment& s) {
  return PriceOwnRule(Calculator::Sobrenta, s, ReadCustomerPricing(connection, s.customerId), ArchiveRates(connection));
}

Priced PriceForUlvastra(archive::Connection& connection, const PricingShipment& s) {
  // The customer's Arrotondamento_chili serves as a percentage here, not as a rounding step. A
  // declared figure of 1500 with 2.5 stored gives 37.5; the integer step would give 30.
  const double charge = UlvastraCharge(s.declaredFigure, ReadCustomerPricing(connection, s.customerId).rounding);
  if (charge > 0) return {charge, {}};
  // A charge of 0 or less becomes no charge and no message.
  return {};
}

Priced PriceForZembrotta(archive::Connection& connection, const PricingShipment& s) {
  return PriceOwnRule(Calculator::Zembrotta, s, ReadCustomerPricing(connection, s.customerId), ArchiveRates(connection));
}

Priced PriceForDolvera(archive::Connection& connection, const PricingShipment& s) {
  return PriceOwnRule(Calculator::Dolvera, s, ReadCustomerPricing(connection, s.customerId), ArchiveRates(connection));
}

Priced PriceForFalcrina(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  const RatesLookup rates = ArchiveRates(connection);
  if (s.freightTerm == kServiceAccountTerm || s.bordereauId <= 0) return PriceOwnRule(Calculator::Falcrina, s, c, rates);
  // The consignee's shipments of the bordereau, this one as it is now.
  archive::Query group(&connection);
  // The order by Id fixes which shipment comes first, and the first sets the rate. Every member
  // must find the same first one, or shares of one group would be worked out at different rates.
  group.setSql(QStringLiteral("SELECT * FROM Spedizioni WHERE Cliente_id = ? AND Borderau_id = ? AND "
                              "DestinatarioNominativo = ? AND TipoPorto_id <> ? ORDER BY Id"));
  group.addParameter(s.customerId);
  group.addParameter(s.bordereauId);
  group.addParameter(s.consignee);
  group.addParameter(kServiceAccountTerm);
  group.open();
  std::vector<PricingShipment> members;
  bool self = false;
  for (group.first(); !group.eof(); group.next()) {
    members.push_back(ReadPricingShipment(group));
    if (members.back().id == s.id) {
      // The shipment passed in replaces its stored copy, so the group is weighed with the values
      // the caller holds.
      members.back() = s;
      self = true;
    }
  }
  // A shipment not found among the stored rows of its group, or alone in it, is priced by itself.
  if (!self || members.size() < 2) return PriceOwnRule(Calculator::Falcrina, s, c, rates);
  double weight = 0;
  // Weights are added unrounded, and the step is applied once to the sum. With step 10, 42 and 43
  // kg count as 90 together, where rounding each would give 100.
  for (const PricingShipment& m : members) weight += m.weight;
  // The band comes from the first member's own weight, not from the group's.
  const std::optional<double> rate = FalcrinaRateOf(members.front(), c, rates);
  return {FalcrinaGroupShare(rate.value_or(0), weight, c.step, static_cast<int>(members.size())), {}, rate};
}

Calculator ChooseCalculator(int customerId, bool palletForAll) {
  // The order decides. This test stands before palletForAll so that the option cannot reach this
  // customer, and one who sits in several of the slots below gets the first match of the list.
  if (IsSlotCustomer(customerId, u"Ermatio")) return Calculator::LeftAlone;
  if (palletForAll || IsSlotCustomer(customerId, u"Fennaro")) return Calculator::PalletNetwork;
  const std::pair<const char16_t*, Calculator> own[] = {
      {u"Ibrosca", Calculator::Ibrosca},     {u"Sobrenta", Calculator::Sobrenta}, {u"Ulvastra", Calculator::Ulvastra},
      {u"Zembrotta", Calculator::Zembrotta}, {u"Dolvera", Calculator::Dolvera},   {u"Falcrina", Calculator::Falcrina}};
  for (const auto& [key, calculator] : own)
    if (IsSlotCustomer(customerId, key)) return calculator;
  return Calculator::Standard;
}

Priced PriceWith(Calculator calculator, archive::Connection& connection, const PricingShipment& s) {
  // All enumerators are listed without a default, so a compiler that checks enum switches can
  // point out a new calculator that is not handled here.
  switch (calculator) {
    case Calculator::PalletNetwork: return PriceByPalletNetwork(connection, s);
    case Calculator::Ibrosca: return PriceForIbrosca(connection, s);
    case Calculator::Sobrenta: return PriceForSobrenta(connection, s);
    case Calculator::Ulvastra: return PriceForUlvastra(connection, s);
    case Calculator::Zembrotta: return PriceForZembrotta(connection, s);
    case Calculator::Dolvera: return PriceForDolvera(connection, s);
    case Calculator::Falcrina: return PriceForFalcrina(connection, s);
    case Calculator::LeftAlone:
    case Calculator::Standard: break;
  }
  return PriceByStandardRule(connection, s);
}

}  // namespace shipments
