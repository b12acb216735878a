#pragma once
// Pricing of one shipment over the archive, without a window: the fields
// of a Spedizioni row the rules read, the customer's pricing fields, the
// tariff rows through FindTariffRow, and one function per rule giving the
// new ImportoCompetenze or the message that says why there is none.
// Callers write the charge into the row themselves (the shipment editor's
// "Calcola", an import); nothing here changes the archive.
//
//   PricingShipment s = ReadPricingShipment(row);
//   Priced p = PriceByStandardRule(connection, s);
//   if (p.charge) row.fieldByName("ImportoCompetenze").setAsFloat(*p.charge);

#include "shipments/PricingRules.h"
#include "shipments/TariffRule.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace shipments {

// The fields of a shipment the pricing reads; an empty field reads as 0.
struct PricingShipment {
  int id = 0;                  // Id
  int customerId = 0;          // Cliente_id
  int bordereauId = 0;         // Borderau_id
  QString consignee;           // DestinatarioNominativo
  double weight = 0;           // Peso
  double volume = 0;           // Volume
  int freightTerm = 0;         // TipoPorto_id
  QString province;            // DestinatarioProvincia
  QString postcode;            // DestinatarioCap
  QString destinationCode;     // TipoDestinazione_codice
  double loadingMetres = 0;    // MetriLineari
  ShipmentExtras extras;       // SpeseTelefoniche, Consegna_Piani, Altre_Spese
  QString sender;              // MittenteNominativo
  double pallets = 0;          // Bancali, as read
  double parcels = 0;          // Colli
  double declaredFigure = 0;   // AltriDatiEconomici
  QString note1;               // Note1
  QString tariffKind;          // TipologiaTariffa
  QString category;            // CategoriaSpedizione
  QString externalCustomer;    // CodiceClienteEsterno
  PalletCounts palletCounts;   // numMini .. numMega
};
// The current row of a Spedizioni query.
PricingShipment ReadPricingShipment(archive::Query& shipment);
// The same from the values of a row by Spedizioni column (an import's row
// before it is written); a column without a value reads as empty.
PricingShipment ReadPricingShipment(const std::function<QVariant(const QString& column)>& valueOf);
// The same from a row's texts and numbers by column.
PricingShipment ReadPricingShipment(const std::function<QString(const QString& column)>& textOf,
                                    const std::function<double(const QString& column)>& numberOf);

// The pricing fields of a customer; a missing customer reads as zeros.
struct CustomerPricing {
  double rounding = 0;         // Arrotondamento_chili as stored
  int step = 0;                // its integer part: the rounding step in kg
  double ratio = 0;            // Peso_Volume
  double floorPer100Kg = 0;    // Percentuale_ConsegnaPiano
  double nonStopPercent = 0;   // PercentualeNonStop
};
CustomerPricing ReadCustomerPricing(archive::Connection& connection, int customerId);

// A batch recompute (a bordereau's "Calcola" over its shipments) for as long
// as this lives: ShipmentBatchCalculation set, each customer's tariff rows
// and pricing fields read once, at its first shipment, and the windows on
// the shipments repainted once, at the end. The caller holds it around one
// transaction that changes no tariff nor customer.
class PricingBatch {
 public:
  explicit PricingBatch(archive::Query& shipments);
  ~PricingBatch();
  PricingBatch(const PricingBatch&) = delete;
  PricingBatch& operator=(const PricingBatch&) = delete;

 private:
  HeldTariffRows tariffs_;
  archive::Query& shipments_;
  bool outermost_;
};

// A rule's answer: the new ImportoCompetenze, or none with the message to
// show (empty when the rule says nothing).
struct Priced {
  std::optional<double> charge;
  QString message;
  std::optional<double> rate;  // Falcrina: the rate per kilogram the charge took
};

// The calculators of a shipment (ChooseCalculator below).
enum class Calculator { LeftAlone, PalletNetwork, Ibrosca, Sobrenta, Ulvastra, Zembrotta, Dolvera, Falcrina, Standard };

// Where a rule finds the customer's tariff row: the archive through
// FindTariffRow, or the rows an import read once (TariffRows).
using RatesLookup = std::function<std::optional<TariffRates>(const TariffQuery& query)>;
RatesLookup ArchiveRates(archive::Connection& connection);
RatesLookup RatesOf(const TariffRows& rows);

// The standard tariff rule: extras only for freight term 5, else the
// customer's row by band of the chargeable weight, postcode, province and
// "ZZ"; "Tariffa non presente !" without a row.
Priced PriceByStandardRule(archive::Connection& connection, const PricingShipment& shipment);
// The floor-delivery charge (Consegna_Piani): per 100 kg of the chargeable
// weight, at least one, at the customer's Percentuale_ConsegnaPiano; none
// for freight term 5.
std::optional<double> PriceFloorDelivery(archive::Connection& connection, const PricingShipment& shipment);
// The pallet network: extras only for freight term 5, else the pallets by
// size class, the non-stop surcharge and the external customer's discount.
Priced PriceByPalletNetwork(archive::Connection& connection, const PricingShipment& shipment);
// The six customers with a rule of their own. For freight term 5 each but
// Ulvastra bills the extras only; Sobrenta, Zembrotta and Dolvera without
// a row say "Tariffa non presente !". Falcrina prices the shipments of one
// consignee in one bordereau together: each takes FalcrinaGroupShare of the
// group (the first one's rate on all their weights).
Priced PriceForIbrosca(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForSobrenta(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForUlvastra(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForZembrotta(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForDolvera(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForFalcrina(archive::Connection& connection, const PricingShipment& shipment);

// The rules that read nothing of the archive but the customer's pricing
// fields and tariff rows: the standard rule, Sobrenta, Zembrotta, Dolvera
// and Falcrina (one shipment, no consignee group). The import prices its
// rows by this, "Calcola" and the bordereau's recompute by PriceWith, which
// calls it: one price for one shipment.
//   Standard: PriceByStandardRule.
//   Sobrenta: the row of the band of Peso's whole kilograms (postcode,
//     province, "ZZ"), Colli x Tariffa + AltriDatiEconomici x
//     ProvinciaTariffa.
//   Zembrotta: the row of the band of AltriDatiEconomici's integer part,
//     Colli x Tariffa.
//   Dolvera: the row of the band of Peso rounded up to the customer's step,
//     Colli x Tariffa to a provincial capital (TipoDestinazione_codice "C"),
//     x ProvinciaTariffa elsewhere.
//   Falcrina: the typed rate (AltriDatiEconomici) or else the row of the
//     band of Peso rounded up to the step, its Tariffa or ProvinciaTariffa
//     by Note1; x Peso rounded up to the customer's step.
// Freight term 5 bills the extras only; no row: "Tariffa non presente !"
// (Falcrina: a charge of 0).
Priced PriceOwnRule(Calculator calculator, const PricingShipment& shipment, const CustomerPricing& customer,
                    const RatesLookup& rates);

// Who prices a shipment of this customer, by the partner slots: a slot
// counts only when it holds a customer id of 1 or more; with palletForAll
// (opzioni.CalcoloEconomicoFennaro) every customer but Ermatio's goes to
// the pallet network.
Calculator ChooseCalculator(int customerId, bool palletForAll);
// The calculator's rule (Standard for LeftAlone, which no caller prices).
Priced PriceWith(Calculator calculator, archive::Connection& connection, const PricingShipment& shipment);

}  // namespace shipments
