#pragma once
// The tariff rule as the shipment charges apply it: the chargeable weight
// (rounded up to the customer's step, or the volumetric weight when that is
// larger) and the customer's tariff row by province, postcode, weight band
// and tariff kind, with the catch-all province "ZZ".

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace shipments {

// The weight rounded up to the next multiple of the step: 11 kg with step 5
// gives 15; a weight whose whole part is a multiple stays as it is, fraction
// included (10.5 stays 10.5). A step of 0 or less, or a weight of 0 or
// less, leaves the weight.
double RoundWeightToStep(double weight, int step);

// The weight after the step, or volume x ratio x 100 when that is not less
// (ties to the volumetric weight), without a second rounding: the weight
// the floor-delivery charge of a storage hold uses.
double VolumetricWeight(double weight, double volume, int step, double ratio);

// VolumetricWeight with the volumetric result rounded to the step again:
// the weight every tariff charge uses.
double ChargeableWeight(double weight, double volume, int step, double ratio);

// One row of Tariffe by field name.
struct TariffRow {
  QVariantHash values;  // keys in lower case
  double number(const QString& field) const;
  bool flag(const QString& field) const;
};

struct TariffQuery {
  int customerId = 0;
  QString province;
  std::optional<QString> postcode;  // pass 1 only with a postcode
  std::optional<int> band;          // DaChili <= band <= AChili
  std::optional<QString> kind;      // Tipologia
};

// The partner import's rule, on the customer's rows read once per file:
// the rows of Tariffe in the order every pass takes them (DaChili, then
// Id), so that the first match is always the same row.
std::vector<TariffRow> LoadTariffRows(archive::Connection& connection, int customerId);

// The rule on rows already read (the query's customerId is not looked at):
// up to three passes on the band and the kind, the first row of the first
// pass that finds one.
//   1. province and postcode, when a postcode is given and not empty (an
//      empty province leaves the postcode alone);
//   2. the province's rows without a postcode, when the province is not
//      empty (an empty province would match every province on the band);
//   3. the catch-all province "ZZ".
// nullptr when no pass finds a row.
const TariffRow* PickTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& query);

// The shipment editor's and the hold charges' rule: up to three passes on
// the customer's rows of the band and the kind: province and postcode (when
// a postcode is given), the province alone, then "ZZ", texts compared as
// the archive compares them. The first row of the first pass that finds
// one, rows taken by Id so that the winner among overlapping rows is always
// the same; none when no pass does.
std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& query);

// While one lives, FindTariffRow reads each customer's tariff rows once, at
// its first lookup, and answers the customer's later lookups from them:
// a batch recompute holds one around rows it prices without changing the
// tariffs. Outside one, every lookup reads the rows it may need afresh.
class HeldTariffRows {
 public:
  HeldTariffRows();
  ~HeldTariffRows();
  HeldTariffRows(const HeldTariffRows&) = delete;
  HeldTariffRows& operator=(const HeldTariffRows&) = delete;

 private:
  bool outermost_;  // a nested one leaves the rows to the outer one
};

}  // namespace shipments
