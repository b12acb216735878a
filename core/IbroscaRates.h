#pragma once
// Ibrosca's sender rate lists, kept in IbroscaSenderGroups, and the one rule
// that prices a shipment by them, for the partner's import and the shipment
// record's "Calcola" alike.
//
// A row holds a sender name exactly as the partner writes it (Mittente), its
// list (Gruppo: 1 and 2 the weight list, 3 the pallet list) and, on the
// weight list, the sender's own rate per 100 kg of chargeable weight
// (Tariffa). A weight sender without a rate of its own (empty, or not above
// 0) is charged its group's rate: 5,00 for group 1, 3,00 for group 2, the two
// rates of the senders entered before the rates were. The pallet list is
// charged by the pallet bands, on the pallets as read: 21,00 a pallet from
// more than 0 up to 5, 17,00 above 5 up to 12, 15,00 above 12.

#include <QString>

#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace core {

// The IbroscaSenderGroups column of a weight sender's own rate; an archive
// made before it lacks it, and its weight senders are charged their group's
// rate.
inline constexpr char16_t kIbroscaRateField[] = u"Tariffa";

// Whether a Gruppo is a list at all, the weight list or the pallet list.
bool IsIbroscaGroup(int group);
bool IsIbroscaWeightGroup(int group);
bool IsIbroscaPalletGroup(int group);
// The rate per 100 kg of a weight sender of the group without a rate of its
// own; 0 for any other group.
double IbroscaGroupRate(int group);

// The bands as the windows show them: "fino a 5 bancali: 21,00 €; oltre 5
// fino a 12: 17,00 €; oltre 12: 15,00 €".
QString IbroscaPalletBandsText();

struct IbroscaSender {
  QString name;               // Mittente
  int group = 0;              // Gruppo
  std::optional<double> rate;  // Tariffa, none when empty
};

class IbroscaSenderLists {
 public:
  IbroscaSenderLists() = default;
  IbroscaSenderLists(std::vector<IbroscaSender> senders, bool ownRates)
      : senders_(std::move(senders)), ownRates_(ownRates) {}

  // The charge of a shipment of the sender, to cents: the name compared
  // whole, character for character (case and blanks included), on the
  // weight list first; none for a sender in no list.
  std::optional<double> charge(const QString& sender, double chargeableWeight, double pallets) const;
  // The rate per 100 kg a weight sender is charged.
  double weightRate(const IbroscaSender& sender) const;
  // False on an archive without the rate column.
  bool ownRates() const { return ownRates_; }

 private:
  const IbroscaSender* find(const QString& sender, bool weightList) const;
  std::vector<IbroscaSender> senders_;
  bool ownRates_ = true;
};

// The lists as the archive holds them now, in the order they were entered.
IbroscaSenderLists ReadIbroscaSenderLists(archive::Connection& connection);

}  // namespace core
