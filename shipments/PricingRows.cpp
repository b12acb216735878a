#include "shipments/PricingRows.h"

#include "core/IbroscaRates.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "masterdata/PartnerButtons.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageCharges.h"
#include "shipments/TariffRule.h"

#include <cmath>
#include <map>

namespace shipments {

namespace {

QString Text(archive::Query& q, const char* field) { return q.fieldByName(QString::fromLatin1(field)).asString(); }
double Number(archive::Query& q, const char* field) { return q.fieldByName(QString::fromLatin1(field)).asFloat(); }
int Whole(archive::Query& q, const char* field) { return q.fieldByName(QString::fromLatin1(field)).asInteger(); }

TariffRates RatesOf(const TariffRow& row) {
  return {row.flag(QStringLiteral("Fisso")), row.number(QStringLiteral("Tariffa")),
          row.number(QStringLiteral("ProvinciaTariffa"))};
}

std::optional<TariffRates> FindRates(archive::Connection& connection, const TariffQuery& query) {
  const auto row = FindTariffRow(connection, query);
  if (!row) return std::nullopt;
  return RatesOf(*row);
}

// The lookup by postcode, province and "ZZ" of the per-customer rules.
TariffQuery ByDestination(const PricingShipment& s) { return {s.customerId, s.province, s.postcode, std::nullopt, {}}; }

double ChargeableWeightOf(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  return ChargeableWeight(s.weight, s.volume, c.step, c.ratio);
}

Priced ExtrasOnly(const PricingShipment& s) { return {s.extras.sum(), {}}; }

Priced Missing() { return {std::nullopt, QStringLiteral("Tariffa non presente !")}; }

// The partner slot of a key: its customer id, 0 when the slot is empty.
int SlotCustomer(const char16_t* key) {
  for (const shell::PartnerSlot& p : shell::PartnerSlots())
    if (std::u16string_view(p.key) == key) return core::PartnerCustomerId[static_cast<std::size_t>(p.slot)];
  return 0;
}

bool IsSlotCustomer(int customerId, const char16_t* key) {
  const int id = SlotCustomer(key);
  return id >= 1 && customerId == id;
}

}  // namespace

PricingShipment ReadPricingShipment(archive::Query& q) {
  PricingShipment s;
  s.customerId = Whole(q, "Cliente_id");
  s.weight = Number(q, "Peso");
  s.volume = Number(q, "Volume");
  s.freightTerm = Whole(q, "TipoPorto_id");
  s.province = Text(q, "DestinatarioProvincia");
  s.postcode = Text(q, "DestinatarioCap");
  s.destinationCode = Text(q, "TipoDestinazione_codice");
  s.loadingMetres = Number(q, "MetriLineari");
  s.extras = {Number(q, "SpeseTelefoniche"), Number(q, "Consegna_Piani"), Number(q, "Altre_Spese")};
  s.sender = Text(q, "MittenteNominativo");
  s.pallets = Number(q, "Bancali");
  s.parcels = Number(q, "Colli");
  s.declaredFigure = Number(q, "AltriDatiEconomici");
  s.note1 = Text(q, "Note1");
  s.tariffKind = Text(q, "TipologiaTariffa");
  s.category = Text(q, "CategoriaSpedizione");
  s.externalCustomer = Text(q, "CodiceClienteEsterno");
  for (const PalletClass& c : PalletClasses()) s.palletCounts.*c.count = Whole(q, c.countField);
  return s;
}

namespace {
// The customers read while a PricingBatch lives; null outside one.
std::map<int, CustomerPricing>* heldCustomers = nullptr;
}  // namespace

PricingBatch::PricingBatch(archive::Query& shipments) : shipments_(shipments), outermost_(heldCustomers == nullptr) {
  shipments_.disableControls();
  if (!outermost_) return;
  heldCustomers = new std::map<int, CustomerPricing>;
  ShipmentBatchCalculation = true;
}

PricingBatch::~PricingBatch() {
  shipments_.enableControls();
  if (!outermost_) return;
  ShipmentBatchCalculation = false;
  delete heldCustomers;
  heldCustomers = nullptr;
}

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
    c.step = static_cast<int>(std::trunc(c.rounding));
    c.ratio = Number(q, "Peso_Volume");
    c.floorPer100Kg = Number(q, "Percentuale_ConsegnaPiano");
    c.nonStopPercent = Number(q, "PercentualeNonStop");
  }
  if (heldCustomers) heldCustomers->emplace(customerId, c);
  return c;
}

Priced PriceByStandardRule(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const double weight = ChargeableWeightOf(connection, s);
  const auto row = FindRates(connection, {s.customerId, s.province, s.postcode, WeightBand(weight), std::nullopt});
  if (!row) return Missing();
  return {StandardCharge(*row, s.destinationCode, weight, s.loadingMetres, s.extras), {}};
}

std::optional<double> PriceFloorDelivery(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  if (s.freightTerm == kServiceAccountTerm) return std::nullopt;
  return FloorDeliveryCharge(ChargeableWeight(s.weight, s.volume, c.step, c.ratio), c.floorPer100Kg);
}

Priced PriceByPalletNetwork(archive::Connection& connection, const PricingShipment& s) {
  const CustomerPricing c = ReadCustomerPricing(connection, s.customerId);
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const double weight = ChargeableWeight(s.weight, s.volume, c.step, c.ratio);
  const PalletFreight freight =
      PalletNetworkFreight(s.palletCounts, s.tariffKind, weight, [&](const QString& kind) {
        return FindRates(connection, {s.customerId, s.province, std::nullopt, std::nullopt, kind});
      });
  if (!freight.freight) return {std::nullopt, freight.missingMessage};
  archive::Query external(&connection);
  external.setSql(QStringLiteral("SELECT * FROM Clienti where Codice ='") + core::QuoteSql(s.externalCustomer) +
                  u'\'');
  external.open();
  const double discount = external.isEmpty() ? 0 : Number(external, "Sconto");
  return {PalletNetworkCharge(*freight.freight, c.nonStopPercent, s.category, discount, s.extras), {}};
}

Priced PriceForIbrosca(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const auto charge =
      core::ReadIbroscaSenderLists(connection).charge(s.sender, ChargeableWeightOf(connection, s), s.pallets);
  if (!charge) return {std::nullopt, QStringLiteral("Tariffa non riconosciuta a causa del mittente non codificato")};
  return {charge, {}};
}

Priced PriceForSobrenta(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const auto row = FindRates(connection, ByDestination(s));
  if (!row) return Missing();
  return {SobrentaCharge(s.parcels, s.declaredFigure, *row), {}};
}

Priced PriceForUlvastra(archive::Connection& connection, const PricingShipment& s) {
  const double charge = UlvastraCharge(s.declaredFigure, ReadCustomerPricing(connection, s.customerId).rounding);
  if (charge > 0) return {charge, {}};
  return {};
}

Priced PriceForZembrotta(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  TariffQuery query = ByDestination(s);
  query.band = DeclaredFigureBand(s.declaredFigure);
  const auto row = FindRates(connection, query);
  if (!row) return Missing();
  return {ParcelCharge(s.parcels, *row), {}};
}

Priced PriceForDolvera(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  const auto row = FindRates(connection, ByDestination(s));
  if (!row) return Missing();
  return {ParcelCharge(s.parcels, *row), {}};
}

Priced PriceForFalcrina(archive::Connection& connection, const PricingShipment& s) {
  if (s.freightTerm == kServiceAccountTerm) return ExtrasOnly(s);
  std::optional<TariffRates> row;
  if (s.declaredFigure <= 0) row = FindRates(connection, ByDestination(s));
  return {FalcrinaCharge(s.weight, FalcrinaRate(s.declaredFigure, row, s.note1)), {}};
}

Calculator ChooseCalculator(int customerId, bool palletForAll) {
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
