/*
 * Works out the weight a shipment is charged on and finds the customer's tariff row for it. Rows
 * are loaded in a fixed order and compared through the normalised keys of KeysOf. The pass
 * templates hold the matching rule once and are fed either by a scan of a vector or by the
 * province index of TariffRows. FindTariffRow joins loading and matching; while a HeldTariffRows
 * lives, it shares the loaded rows through heldTariffs.
 */
#include "shipments/TariffRule.h"

#include "core/WholeNumbers.h"
#include "platform/archive/Archive.h"

#include <cmath>
#include <map>

namespace shipments {

double RoundWeightToStep(double weight, int step) {
  // Without this guard a negative step would round down: 11 with step -5 would give 5.
  if (step <= 0 || weight <= 0) return weight;
  const double whole = std::trunc(weight);
  // The rest is taken from the whole part, so with step 1 it is 0 for every weight and fractions
  // stay: 10.5 remains 10.5.
  const double rest = std::fmod(whole, step);
  return rest > 0 ? whole - rest + step : weight;
}

int WeightStep(double rounding) { return core::WholePartIn<int>(rounding).value_or(0); }

double VolumetricWeight(double weight, double volume, int step, double ratio) {
  const double w = RoundWeightToStep(weight, step);
  const double volumetric = volume * ratio;
  return volumetric < w * 0.01 ? w : volumetric * 100;
}

// Weight 7, step 5, volume 0.25 and ratio 0.5: the weight becomes 10, and 0.125 is not below 0.10,
// so the volumetric 12.5 wins and is rounded to 15. VolumetricWeight would return 12.5.
double ChargeableWeight(double weight, double volume, int step, double ratio) {
  const double w = RoundWeightToStep(weight, step);
  const double volumetric = volume * ratio;
  if (volumetric < w * 0.01) return w;
  return RoundWeightToStep(volumetric * 100, step);
}

// A field that is missing or null reads as 0 here, and as false in flag.
double TariffRow::number(const QString& field) const { return values.value(field.toLower()).toDouble(); }
bool TariffRow::flag(const QString& field) const { return values.value(field.toLower()).toBool(); }

std::vector<TariffRow> LoadTariffRows(archive::Connection& connection, int customerId) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT * FROM Tariffe WHERE Cliente_id = ? ORDER BY DaChili, Id"));
  q.addParameter(customerId);
  q.open();
  std::vector<TariffRow> rows;
  rows.reserve(static_cast<std::size_t>(q.recordCount()));
  const QStringList names = q.fieldNames();
  for (q.first(); !q.eof(); q.next()) {
    TariffRow row;
    // number, flag and KeysOf look fields up in lower case, so a key stored with capitals would
    // not be found.
    for (int i = 0; i < names.size(); ++i) row.values.insert(names[i].toLower(), q.field(i).value());
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// The name is not lowered here, unlike in TariffRow::number, so callers must pass it in lower
// case.
QString textOf(const TariffRow& row, const char* field) {
  return row.values.value(QLatin1String(field)).toString().trimmed();
}

// A code as the archive compares it: trimmed, without regard to case.
QString CodeKey(const QString& text) { return text.trimmed().toUpper(); }

}  // namespace

// A null bound becomes 0, so a row without AChili matches no band above 0.
TariffKeys KeysOf(const TariffRow& row) {
  return {CodeKey(textOf(row, "provinciasigla")), CodeKey(textOf(row, "cap")), CodeKey(textOf(row, "tipologia")),
          row.values.value(QLatin1String("dachili")).toDouble(), row.values.value(QLatin1String("achili")).toDouble()};
}

namespace {

// A query's codes as the keys hold them.
struct QueryKeys {
  QString province, postcode, kind;
  explicit QueryKeys(const TariffQuery& t)
      : province(CodeKey(t.province)), postcode(t.postcode ? CodeKey(*t.postcode) : QString()),
        kind(t.kind ? CodeKey(*t.kind) : QString()) {}
};

// In the query's band and of its kind.
bool InBandAndKind(const TariffKeys& k, const TariffQuery& t, const QueryKeys& q) {
  // Both ends are inclusive: band 30 fits rows 0-30 and 30-50, and the row order then picks 0-30.
  if (t.band && (k.from > *t.band || k.to < *t.band)) return false;
  // No kind accepts every row, while an empty kind accepts only rows whose own kind is blank.
  return !t.kind || k.kind == q.kind;
}

// Compared with normalised keys and used to look up the index, so it must stay upper case without
// blanks.
const QString kCatchAll = QStringLiteral("ZZ");

// The three passes over candidates given by `each` (a function that calls
// its argument with the keys and row of every candidate in the rows' order
// until that returns true), for the postcode pass and the province pass.
template <typename Candidates>
const TariffRow* PostcodePass(const TariffQuery& t, const QueryKeys& q, Candidates&& candidates) {
  if (!t.postcode || q.postcode.isEmpty()) return nullptr;
  // The province handed to candidates only narrows the search; AllRows ignores it, so the test
  // itself must check the province too.
  return candidates(q.province, [&](const TariffKeys& k) {
    return (q.province.isEmpty() || k.province == q.province) && k.postcode == q.postcode && InBandAndKind(k, t, q);
  });
}

template <typename Candidates>
const TariffRow* ProvincePass(const TariffQuery& t, const QueryKeys& q, Candidates&& candidates) {
  if (!q.province.isEmpty())
    if (const TariffRow* row = candidates(q.province, [&](const TariffKeys& k) {
          return k.province == q.province && k.postcode.isEmpty() && InBandAndKind(k, t, q);
        }))
      return row;
  // The postcode is not looked at here, so a "ZZ" row that carries one still matches.
  return candidates(kCatchAll, [&](const TariffKeys& k) { return k.province == kCatchAll && InBandAndKind(k, t, q); });
}

// Every row, its keys worked out as it is looked at.
auto AllRows(const std::vector<TariffRow>& rows) {
  return [&rows](const QString&, auto&& matches) -> const TariffRow* {
    for (const TariffRow& row : rows)
      if (matches(KeysOf(row))) return &row;
    return nullptr;
  };
}

}  // namespace

// The result points into the caller's vector and is valid only while that vector is alive and
// unchanged.
const TariffRow* PostcodeTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  return PostcodePass(t, QueryKeys(t), AllRows(rows));
}

const TariffRow* ProvinceTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  return ProvincePass(t, QueryKeys(t), AllRows(rows));
}

const TariffRow* PickTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  if (const TariffRow* row = PostcodeTariffRow(rows, t)) return row;
  return ProvinceTariffRow(rows, t);
}

// keys_[i] belongs to rows_[i], and each province's indexes are added in ascending order, which
// keeps the load order within the group. Indexes, unlike pointers, also stay right when the object
// is copied.
TariffRows::TariffRows(std::vector<TariffRow> rows) : rows_(std::move(rows)) {
  keys_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    keys_.push_back(KeysOf(rows_[i]));
    byProvince_[keys_.back().province].push_back(i);
  }
}

template <typename Matches>
const TariffRow* TariffRows::first(const QString& province, Matches&& matches) const {
  // Only the postcode pass can arrive with an empty province; it then has to search every row.
  if (province.isEmpty()) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (matches(keys_[i])) return &rows_[i];
    return nullptr;
  }
  const auto it = byProvince_.constFind(province);
  if (it == byProvince_.cend()) return nullptr;
  for (const std::size_t i : *it)
    if (matches(keys_[i])) return &rows_[i];
  return nullptr;
}

const TariffRow* TariffRows::byPostcode(const TariffQuery& t) const {
  return PostcodePass(t, QueryKeys(t), [this](const QString& p, auto&& m) { return first(p, m); });
}

const TariffRow* TariffRows::byProvince(const TariffQuery& t) const {
  return ProvincePass(t, QueryKeys(t), [this](const QString& p, auto&& m) { return first(p, m); });
}

const TariffRow* TariffRows::pick(const TariffQuery& t) const {
  // The query's codes are normalised once and serve both passes.
  const QueryKeys q(t);
  const auto candidates = [this](const QString& p, auto&& m) { return first(p, m); };
  if (const TariffRow* row = PostcodePass(t, q, candidates)) return row;
  return ProvincePass(t, q, candidates);
}

namespace {

// The customers read while a HeldTariffRows lives; null outside one.
std::map<int, TariffRows>* heldTariffs = nullptr;

}  // namespace

HeldTariffRows::HeldTariffRows() : outermost_(heldTariffs == nullptr) {
  if (outermost_) heldTariffs = new std::map<int, TariffRows>;
}

// Only the outermost holder frees the rows, so it must outlive the nested ones. Resetting the
// pointer sends later lookups back to the database.
HeldTariffRows::~HeldTariffRows() {
  if (!outermost_) return;
  delete heldTariffs;
  heldTariffs = nullptr;
}

std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& t) {
  if (!heldTariffs) {
    const std::vector<TariffRow> rows = LoadTariffRows(connection, t.customerId);
    const TariffRow* row = PickTariffRow(rows, t);
    if (row == nullptr) return std::nullopt;
    // A copy is returned because the rows die with this block.
    return *row;
  }
  auto held = heldTariffs->find(t.customerId);
  // A customer without tariffs is stored too, as an empty set, so it is not read again. Tariffs
  // changed after this read go unnoticed until the outermost holder ends.
  if (held == heldTariffs->end())
    held = heldTariffs->emplace(t.customerId, TariffRows(LoadTariffRows(connection, t.customerId))).first;
  const TariffRow* row = held->second.pick(t);
  if (row == nullptr) return std::nullopt;
  return *row;
}

}  // namespace shipments
