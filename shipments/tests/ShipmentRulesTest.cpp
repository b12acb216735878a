// The shipment rules without a window: the nine save checks in order, the
// flags of the delivery states, the code of a new storage hold and of a copy.

#include "shipments/ShipmentRules.h"

#include <gtest/gtest.h>

namespace shipments {
namespace {

// The rules are called directly with plain values, without an archive or a form. For the save
// checks, complete() builds an input that passes, each case spoils a copy of it, and the failure
// returned by CheckShipment, or its absence, is compared with the expected box and message. The
// flags of the delivery states, the hold codes and the copy codes are compared as input and
// result, including the values at their limits.
ShipmentCheckInput complete() {
  ShipmentCheckInput in;
  in.codice = QStringLiteral("S-1");
  in.dataBolla = QStringLiteral("02/03/2026");
  in.numeroBolla = QStringLiteral("77");
  in.bancali = QStringLiteral("1");
  in.colli = QStringLiteral("2");
  in.peso = QStringLiteral("12,5");
  in.tipoDestinazione = QStringLiteral("Capoluogo");
  in.porto = QStringLiteral("Porto Franco");
  return in;
}

// change is a plain function pointer, so only lambdas without captures fit. An empty box means
// that the input must pass, and message is then not compared.
struct CheckCase {
  const char* name;
  void (*change)(ShipmentCheckInput&);
  std::optional<ShipmentBox> box;
  const char* message;
};

TEST(ShipmentChecks, EachMissingBoxStopsAtItsOwnMessageInOrder) {
  // The cases with two faults fix the order: the delivery date is reported before the code, and
  // parcels before freight terms. The boxes are tested for being empty, not for their value, which
  // is why a weight of "0" passes.
  const CheckCase cases[] = {
      {"complete", [](ShipmentCheckInput&) {}, std::nullopt, ""},
      {"closed without delivery date, code empty too",
       [](ShipmentCheckInput& i) { i.chiusa = true; i.codice.clear(); }, ShipmentBox::DataConsegna,
       "Attenzione manca la data di consegna, anche se si tratta di un reso !"},
      {"back to sender without delivery date", [](ShipmentCheckInput& i) { i.riconsegnaMittente = true; },
       ShipmentBox::DataConsegna, "Attenzione manca la data di consegna, anche se si tratta di un reso !"},
      {"closed with delivery date", [](ShipmentCheckInput& i) { i.chiusa = true; i.dataConsegna = "05/03/2026"; },
       std::nullopt, ""},
      {"code", [](ShipmentCheckInput& i) { i.codice.clear(); }, ShipmentBox::Codice, "Attenzione manca il Codice"},
      {"date", [](ShipmentCheckInput& i) { i.dataBolla.clear(); }, ShipmentBox::DataBolla, "Attenzione manca la Data"},
      {"document number of a shipment", [](ShipmentCheckInput& i) { i.numeroBolla.clear(); },
       ShipmentBox::NumeroBolla, "Attenzione manca Il numero di Bolla-fattura"},
      {"document number of a pick-up order", [](ShipmentCheckInput& i) { i.numeroBolla.clear(); i.ordineRitiro = true; },
       std::nullopt, ""},
      {"pallets", [](ShipmentCheckInput& i) { i.bancali.clear(); }, ShipmentBox::Bancali,
       "Attenzione manca il numero di Bancali"},
      {"parcels", [](ShipmentCheckInput& i) { i.colli.clear(); }, ShipmentBox::Colli,
       "Attenzione manca il numero di Colli"},
      {"weight", [](ShipmentCheckInput& i) { i.peso.clear(); }, ShipmentBox::Peso, "Attenzione manca il Peso"},
      {"weight 0 is a weight", [](ShipmentCheckInput& i) { i.peso = "0"; }, std::nullopt, ""},
      {"destination kind", [](ShipmentCheckInput& i) { i.tipoDestinazione.clear(); }, ShipmentBox::TipoDestinazione,
       "Attenzione manca la tipologia di Destinazione"},
      {"freight terms", [](ShipmentCheckInput& i) { i.porto.clear(); }, ShipmentBox::Porto,
       "Attenzione manca la tipologia di Porto"},
      {"two missing: the first reported", [](ShipmentCheckInput& i) { i.porto.clear(); i.colli.clear(); },
       ShipmentBox::Colli, "Attenzione manca il numero di Colli"},
  };
  for (const CheckCase& c : cases) {
    // Each case starts from a fresh input, so what one case empties cannot make the next one fail.
    ShipmentCheckInput in = complete();
    c.change(in);
    const auto failure = CheckShipment(in);
    // Both must be present or both absent. Once this holds and the line below has skipped the
    // passing cases, reading c.box and failure is valid.
    ASSERT_EQ(failure.has_value(), c.box.has_value()) << c.name;
    if (!failure) continue;
    EXPECT_EQ(failure->box, *c.box) << c.name;
    EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.name;
  }
}

TEST(DeliveryStates, EachStateSetsItsFlagsAndOthersLeaveThem) {
  // mixed and none differ in the first and third flag, so a flag that is kept can be told from one
  // that is set. State 4 turns {true, false, true} into {false, true, true}: first lowered, second
  // raised, third kept. States 6 and 0 change nothing.
  const DeliveryFlags mixed{true, false, true};
  const DeliveryFlags none{};
  struct Case {
    int state;
    DeliveryFlags from, to;
  } cases[] = {
      {1, none, {true, false, false}},  {1, {false, true, true}, {true, false, false}},
      {2, mixed, {true, true, true}},   {2, none, {false, true, false}},
      {3, {true, true, true}, none},    {4, mixed, {false, true, true}},
      {4, none, {false, true, false}},  {5, none, {true, true, true}},
      {6, mixed, mixed},                {0, mixed, mixed},
  };
  for (const Case& c : cases) EXPECT_EQ(FlagsForDeliveryState(c.state, c.from), c.to) << "state " << c.state;
}

TEST(HoldCodes, SharedCodeElseTheYearsHighestPlusOne) {
  EXPECT_EQ(NewHoldCode(0, 41.0), 42);
  // A code already shared by the shipment's holds wins over the year's highest, even though 50 is
  // greater; 0 means there is none to share.
  EXPECT_EQ(NewHoldCode(42, 50.0), 42);
  EXPECT_EQ(NewHoldCode(0, std::nullopt), 1);
  // The fraction is cut before one is added: 41.9 becomes 41 and then 42, where rounding would
  // give 43.
  EXPECT_EQ(NewHoldCode(0, 41.9), 42);
}

TEST(CopyCodes, SuffixUpTo42CharactersAndNothingOnEmpty) {
  EXPECT_EQ(CopyCode(QStringLiteral("RIT-7")), QStringLiteral("RIT-7(COPIA)"));
  EXPECT_EQ(CopyCode(CopyCode(QStringLiteral("RIT-7"))), QStringLiteral("RIT-7(COPIA)(COPIA)"));
  // The limit applies to the source: 42 characters plus the 7 of "(COPIA)" give 49, while a source
  // of 43 comes back unchanged. A 49-character result is therefore not extended by a further copy.
  EXPECT_EQ(CopyCode(QString(42, u'x')).size(), 49);
  EXPECT_EQ(CopyCode(QString(43, u'x')), QString(43, u'x'));
  // An empty code stays empty rather than becoming a bare suffix.
  EXPECT_EQ(CopyCode(QString()), QString());
}

}  // namespace
}  // namespace shipments
