#pragma once
// The tariff rule as the shipment charges apply it: the chargeable weight
// (rounded up to the customer's step, or the volumetric weight when that is
// larger) and the customer's tariff row by province, postcode, weight band
// and tariff kind, with the catch-all province "ZZ".

#include <QHash>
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

// A customer's weight step (Arrotondamento_chili): its whole kilograms; a
// figure past an integer's range, or no number, is no step (0).
int WeightStep(double rounding);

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

// The customer's rows, read once per file by an import:
// the rows of Tariffe in the order every pass takes them (DaChili, then
// Id), so that the first match is always the same row.
std::vector<TariffRow> LoadTariffRows(archive::Connection& connection, int customerId);

// The codes and band of a row as the rule compares them: province, postcode
// and kind trimmed and upper-cased (the archive compares text without
// regard to case), the band's bounds as numbers.
struct TariffKeys {
  QString province, postcode, kind;
  double from = 0, to = 0;
};
TariffKeys KeysOf(const TariffRow& row);

// The rule on rows already read (the query's customerId is not looked at):
// up to three passes on the band and the kind, the first row of the first
// pass that finds one.
//   1. province and postcode, when a postcode is given and not empty (an
//      empty province leaves the postcode alone);
//   2. the province's rows without a postcode, when the province is not
//      empty (an empty province would match every province on the band);
//   3. the catch-all province "ZZ".
// Province, postcode and kind compare without regard to case or to blanks
// around them. nullptr when no pass finds a row.
const TariffRow* PickTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& query);
// Its first pass alone, and its second and third: a caller whose passes
// look for different bands or kinds runs them apart.
const TariffRow* PostcodeTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& query);
const TariffRow* ProvinceTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& query);

// A customer's rows read once with their keys worked out and grouped by
// province, for the many lookups of an import or a batch recompute: the
// same rule, the same row found, as PickTariffRow on the rows.
class TariffRows {
 public:
  TariffRows() = default;
  explicit TariffRows(std::vector<TariffRow> rows);
  const std::vector<TariffRow>& rows() const { return rows_; }
  const TariffRow* pick(const TariffQuery& query) const;        // PickTariffRow
  const TariffRow* byPostcode(const TariffQuery& query) const;  // PostcodeTariffRow
  const TariffRow* byProvince(const TariffQuery& query) const;  // ProvinceTariffRow

 private:
  // The first row of the province (all rows for an empty one) whose keys
  // match, in the rows' order.
  template <typename Matches>
  const TariffRow* first(const QString& province, Matches&& matches) const;

  std::vector<TariffRow> rows_;
  std::vector<TariffKeys> keys_;
  QHash<QString, std::vector<std::size_t>> byProvince_;
};

// The same rule for one shipment (the shipment editor's "Calcola", the hold
// charges): the customer's rows read and PickTariffRow run on them, so that
// the editor and an import price a shipment alike. A copy of the row found;
// none when no pass finds one.
std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& query);

// While one lives, FindTariffRow reads each customer's tariff rows once, at
// its first lookup, and runs the rule on them for the customer's later
// lookups: a batch recompute holds one around rows it prices without
// changing the tariffs.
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
