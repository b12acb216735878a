#pragma once
// The rules of a shipment row that do not need a window: the save checks of
// the shipment editor in their order, the flags a delivery state sets, the
// code and kind of a new storage hold, and the code of a copy.

#include <QString>
#include <optional>

namespace shipments {

// What the save checks read: the texts the editor's boxes show and the
// three flags.
struct ShipmentCheckInput {
  bool chiusa = false;
  bool riconsegnaMittente = false;
  bool ordineRitiro = false;
  QString dataConsegna;  // "" for an empty date box
  QString codice;
  QString dataBolla;
  QString numeroBolla;
  QString bancali;
  QString colli;
  QString peso;
  QString tipoDestinazione;
  QString porto;
};

// The boxes the checks name, in the order the checks run.
enum class ShipmentBox { DataConsegna, Codice, DataBolla, NumeroBolla, Bancali, Colli, Peso, TipoDestinazione, Porto };

struct ShipmentCheckFailure {
  ShipmentBox box;
  QString message;
};

// The first failing check, none when the row may be saved. A box counts as
// missing only when its text is empty (a weight of 0 passes).
std::optional<ShipmentCheckFailure> CheckShipment(const ShipmentCheckInput& in);

struct DeliveryFlags {
  bool chiusa = false;
  bool reso = false;
  bool riconsegnaMittente = false;
  bool operator==(const DeliveryFlags&) const = default;
};

// The flags after a pick of the delivery state of that Id (StatiConsegna):
// 1 delivered, 2 returned, 3 to deliver, 4 in storage, 5 back to the sender
// and closed; any other Id leaves them.
DeliveryFlags FlagsForDeliveryState(int stateId, DeliveryFlags current);

inline constexpr int kStateDelivered = 1;
inline constexpr int kStateToDeliver = 3;
// Its description, stored beside the Id (StatoConsegna).
inline constexpr char16_t kStateToDeliverName[] = u"Da Consegnare";
inline constexpr int kStateInStorage = 4;

// The code of a new storage hold: the code the shipment's holds already
// share (0 when it has none), else the year's highest code plus one (the
// highest read as a number and cut to its integer part; none: 1).
int NewHoldCode(int sharedCode, std::optional<double> highestOfYear);

// "RIT-7" -> "RIT-7(COPIA)"; a code of `unchangedFrom` characters or more
// (43 for a pick-up order, 42 for a bordereau's shipment) stays as it is, an
// empty one stays empty.
QString CopyCode(const QString& code, int unchangedFrom = 43);

}  // namespace shipments
