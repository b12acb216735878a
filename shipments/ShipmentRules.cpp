/*
 * Holds rules as plain functions: values come in, a verdict or the new values go out, and no query
 * or window is touched. They share no state, so a caller may use them in any order.
 */
#include "shipments/ShipmentRules.h"

#include <cmath>

namespace shipments {

std::optional<ShipmentCheckFailure> CheckShipment(const ShipmentCheckInput& in) {
  // Tested ahead of the table, so a closed row lacking both date and code is told about the date.
  if ((in.riconsegnaMittente || in.chiusa) && in.dataConsegna.isEmpty())
    return ShipmentCheckFailure{ShipmentBox::DataConsegna,
                                QStringLiteral("Attenzione manca la data di consegna, anche se si tratta di un reso !")};
  struct Required {
    const QString& text;
    ShipmentBox box;
    const char16_t* message;
    bool applies;
  };
  const Required required[] = {
      {in.codice, ShipmentBox::Codice, u"Attenzione manca il Codice", true},
      {in.dataBolla, ShipmentBox::DataBolla, u"Attenzione manca la Data", true},
      {in.numeroBolla, ShipmentBox::NumeroBolla, u"Attenzione manca Il numero di Bolla-fattura", !in.ordineRitiro},
      {in.bancali, ShipmentBox::Bancali, u"Attenzione manca il numero di Bancali", true},
      {in.colli, ShipmentBox::Colli, u"Attenzione manca il numero di Colli", true},
      {in.peso, ShipmentBox::Peso, u"Attenzione manca il Peso", true},
      {in.tipoDestinazione, ShipmentBox::TipoDestinazione, u"Attenzione manca la tipologia di Destinazione", true},
      {in.porto, ShipmentBox::Porto, u"Attenzione manca la tipologia di Porto", true},
  };
  // The table's order decides which gap is reported; a pick-up order skips NumeroBolla and goes on
  // to Bancali.
  for (const Required& r : required)
    if (r.applies && r.text.isEmpty()) return ShipmentCheckFailure{r.box, QString::fromUtf16(r.message)};
  return std::nullopt;
}

DeliveryFlags FlagsForDeliveryState(int stateId, DeliveryFlags f) {
  switch (stateId) {
    case 1: return {true, false, false};
    // chiusa and riconsegnaMittente keep their values here, while state 4 also reopens the row.
    case 2: f.reso = true; return f;
    case 3: return {false, false, false};
    case 4: f.chiusa = false; f.reso = true; return f;
    case 5: return {true, true, true};
    default: return f;
  }
}

int NewHoldCode(int sharedCode, std::optional<double> highestOfYear) {
  if (sharedCode != 0) return sharedCode;
  if (!highestOfYear) return 1;
  // Cut first, then raised: 12.7 gives 13.
  return static_cast<int>(std::trunc(*highestOfYear)) + 1;
}

QString CopyCode(const QString& code, int unchangedFrom) {
  // With 43, a code of 42 characters still grows, to 49.
  if (code.isEmpty() || code.size() >= unchangedFrom) return code;
  return code + QStringLiteral("(COPIA)");
}

}  // namespace shipments
