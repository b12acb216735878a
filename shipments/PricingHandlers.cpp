/*
 * Runs the pricing buttons of the shipment editor. RunPricingButton finds the handler by the
 * button's name; the handler reads the row into a PricingShipment, has a price worked out and
 * writes the charge back into the row in edit mode. Button1Click chooses the calculator by
 * customer, while most other buttons name a fixed one. Billed shipments are turned away before a
 * charge is written, and ShipmentBatchCalculation silences the messages that go through Tell.
 */
#include "shipments/PricingHandlers.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "platform/forms/Prompts.h"
#include "shipments/PricingRows.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"

#include <QTabWidget>

namespace shipments::pricing {

namespace {

const QString kCaption = QStringLiteral("Messaggio di errore");

// An empty message means there is nothing to say. A batch stays silent, as a message box would
// hold it up at each shipment concerned.
void Tell(const QString& message) {
  if (!message.isEmpty() && !ShipmentBatchCalculation) forms::showMessage(message, kCaption);
}

// The first empty box of these: its message, its page, the focus.
bool BoxesFilled(std::initializer_list<std::pair<QWidget*, const char*>> boxes) {
  for (const auto& [box, message] : boxes) {
    if (!BoxText(box).isEmpty()) continue;
    forms::showMessage(QString::fromLatin1(message), kCaption);
    forms::focusOnItsPage(box);
    return false;
  }
  return true;
}

// A changed row is posted before pricing, and stays in edit mode.
void StoreWhenChanged(TfrmModificaSpedizioni& e) {
  if (!e.ShipmentFormChanged) return;
  archive::Query& q = e.query();
  q.edit();
  PostShipmentRow(q);
  q.edit();
}

// Writes ImportoCompetenze when the rule gave a charge; tells its message.
bool Apply(TfrmModificaSpedizioni& e, const Priced& priced) {
  Tell(priced.message);
  if (!priced.charge) return false;
  archive::Query& q = e.query();
  q.edit();
  q.fieldByName(QStringLiteral("ImportoCompetenze")).setAsFloat(*priced.charge);
  return true;
}

// A billed shipment keeps its charges: the user is told which invoice
// bills them (unless in a batch, which skips billed shipments itself).
bool KeptAsBilled(TfrmModificaSpedizioni& e) {
  archive::Query& q = e.query();
  const QString holder = BilledChargesHolder(*form_DB->Connessione, QStringLiteral("Spedizione_id"),
                                             q.fieldByName(QStringLiteral("Id")).asInteger(),
                                             q.fieldByName(QStringLiteral("Fatturato")).asBoolean());
  if (holder.isEmpty()) return false;
  Tell(BilledChargesMessage(holder));
  return true;
}

// Neither posts the row nor sets ShipmentFormChanged; Button1Click does both around this call.
void RunCalculator(TfrmModificaSpedizioni& e, Calculator calculator) {
  if (KeptAsBilled(e)) return;
  Apply(e, PriceWith(calculator, *form_DB->Connessione, ReadPricingShipment(e.query())));
}

// Read at each calculation and not kept, so a changed option counts from the next click.
bool PalletNetworkForAll() {
  return core::CurrentOption(QStringLiteral("CalcoloEconomicoFennaro")).toBool();
}

}  // namespace

void Button1Click(TfrmModificaSpedizioni& e) {
  // This first reading serves only to choose the calculator. The row is read again for the price,
  // after StoreWhenChanged has posted it.
  const PricingShipment shipment = ReadPricingShipment(e.query());
  const Calculator calculator = ChooseCalculator(shipment.customerId, PalletNetworkForAll());
  // The order matters for the user: a customer left alone ends here without the billed-charges
  // message.
  if (calculator == Calculator::LeftAlone || KeptAsBilled(e)) return;
  if (!ShipmentBatchCalculation &&
      !BoxesFilled({{e.DBEdit4, "Attenzione manca il Peso"},
                       {e.DBEdit22, "Attenzione manca il Volume"},
                       {e.DBLookupComboBox1, "Attenzione manca la tipologia di Destinazione"}}))
    return;
  StoreWhenChanged(e);
  if (calculator != Calculator::Standard) {
    RunCalculator(e, calculator);
    // Set whether or not the calculator gave a charge, unlike the standard rule below, which sets
    // it only when one was written.
    e.ShipmentFormChanged = true;
    return;
  }
  if (Apply(e, PriceByStandardRule(*form_DB->Connessione, ReadPricingShipment(e.query()))))
    e.ShipmentFormChanged = true;
}

void Button4Click(TfrmModificaSpedizioni& e) {
  if (KeptAsBilled(e)) return;
  // Floor delivery needs weight and volume but not the destination type that Button1Click also
  // asks for.
  if (!BoxesFilled({{e.DBEdit4, "Attenzione manca il Peso"}, {e.DBEdit22, "Attenzione manca il Volume"}})) return;
  StoreWhenChanged(e);
  const auto charge = PriceFloorDelivery(*form_DB->Connessione, ReadPricingShipment(e.query()));
  if (!charge) return;
  archive::Query& q = e.query();
  q.edit();
  // The result goes into its own field, and ImportoCompetenze is left unchanged.
  q.fieldByName(QStringLiteral("Consegna_Piani")).setAsFloat(*charge);
  e.ShipmentFormChanged = true;
}

void Button6Click(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::PalletNetwork); }
void btnCalcIbroscaClick(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Ibrosca); }
void btnCalcolaSobrentaClick(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Sobrenta); }
void btnCalcolaUlvastraClick(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Ulvastra); }
void btnCalcolaZembrottaClick(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Zembrotta); }
void Button8Click(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Dolvera); }
void Button9Click(TfrmModificaSpedizioni& e) { RunCalculator(e, Calculator::Falcrina); }

void RunPricingButton(TfrmModificaSpedizioni& e, const QString& button) {
  // Names are compared exactly, including case. A name that is not in the table does nothing, so a
  // new pricing button needs an entry here.
  static const std::pair<const char*, void (*)(TfrmModificaSpedizioni&)> handlers[] = {
      {"Button1", Button1Click},
      {"Button4", Button4Click},
      {"Button6", Button6Click},
      {"btnCalcIbrosca", btnCalcIbroscaClick},
      {"btnCalcolaSobrenta", btnCalcolaSobrentaClick},
      {"btnCalcolaUlvastra", btnCalcolaUlvastraClick},
      {"btnCalcolaZembrotta", btnCalcolaZembrottaClick},
      {"Button8", Button8Click},
      {"Button9", Button9Click},
  };
  for (const auto& [name, handler] : handlers)
    if (button == QLatin1String(name)) return handler(e);
}

}  // namespace shipments::pricing
