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
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace shipments {

// The fields of a shipment the pricing reads; an empty field reads as 0.
struct PricingShipment {
  int customerId = 0;          // Cliente_id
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
};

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
// a row say "Tariffa non presente !".
Priced PriceForIbrosca(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForSobrenta(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForUlvastra(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForZembrotta(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForDolvera(archive::Connection& connection, const PricingShipment& shipment);
Priced PriceForFalcrina(archive::Connection& connection, const PricingShipment& shipment);

// Who prices a shipment of this customer, by the partner slots: a slot
// counts only when it holds a customer id of 1 or more; with palletForAll
// (opzioni.CalcoloEconomicoFennaro) every customer but Ermatio's goes to
// the pallet network.
enum class Calculator { LeftAlone, PalletNetwork, Ibrosca, Sobrenta, Ulvastra, Zembrotta, Dolvera, Falcrina, Standard };
Calculator ChooseCalculator(int customerId, bool palletForAll);
// The calculator's rule (Standard for LeftAlone, which no caller prices).
Priced PriceWith(Calculator calculator, archive::Connection& connection, const PricingShipment& shipment);

}  // namespace shipments
