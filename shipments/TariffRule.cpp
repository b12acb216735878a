#include "shipments/TariffRule.h"

#include "platform/archive/Archive.h"

#include <cmath>
#include <map>

namespace shipments {

double RoundWeightToStep(double weight, int step) {
  if (step <= 0 || weight <= 0) return weight;
  const double whole = std::trunc(weight);
  const double rest = std::fmod(whole, step);
  return rest > 0 ? whole - rest + step : weight;
}

double VolumetricWeight(double weight, double volume, int step, double ratio) {
  const double w = RoundWeightToStep(weight, step);
  const double volumetric = volume * ratio;
  return volumetric < w * 0.01 ? w : volumetric * 100;
}

double ChargeableWeight(double weight, double volume, int step, double ratio) {
  const double w = RoundWeightToStep(weight, step);
  const double volumetric = volume * ratio;
  if (volumetric < w * 0.01) return w;
  return RoundWeightToStep(volumetric * 100, step);
}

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
    for (int i = 0; i < names.size(); ++i) row.values.insert(names[i].toLower(), q.field(i).value());
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

QString textOf(const TariffRow& row, const char* field) {
  return row.values.value(QLatin1String(field)).toString().trimmed();
}

// The first row, in the rows' order, in the query's band and of its kind
// that also matches.
template <typename Matches>
const TariffRow* FirstMatching(const std::vector<TariffRow>& rows, const TariffQuery& t, Matches&& matches) {
  for (const TariffRow& row : rows) {
    if (t.band && (row.values.value(QLatin1String("dachili")).toDouble() > *t.band ||
                   row.values.value(QLatin1String("achili")).toDouble() < *t.band))
      continue;
    if (t.kind && textOf(row, "tipologia") != *t.kind) continue;
    if (matches(row)) return &row;
  }
  return nullptr;
}

}  // namespace

const TariffRow* PostcodeTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  if (!t.postcode || t.postcode->trimmed().isEmpty()) return nullptr;
  const QString province = t.province.trimmed();
  const QString postcode = t.postcode->trimmed();
  return FirstMatching(rows, t, [&](const TariffRow& r) {
    return (province.isEmpty() || textOf(r, "provinciasigla") == province) && textOf(r, "cap") == postcode;
  });
}

const TariffRow* ProvinceTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  const QString province = t.province.trimmed();
  if (!province.isEmpty())
    if (const TariffRow* row = FirstMatching(rows, t, [&](const TariffRow& r) {
          return textOf(r, "provinciasigla") == province && textOf(r, "cap").isEmpty();
        }))
      return row;
  return FirstMatching(rows, t, [](const TariffRow& r) { return textOf(r, "provinciasigla") == u"ZZ"; });
}

const TariffRow* PickTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  if (const TariffRow* row = PostcodeTariffRow(rows, t)) return row;
  return ProvinceTariffRow(rows, t);
}

namespace {

// A customer's rows as a HeldTariffRows keeps them: all of them, and for a
// province the rows of that province and of "ZZ" in the same order, on
// which the rule gives what it gives on all the rows.
struct HeldCustomer {
  std::vector<TariffRow> rows;
  std::map<QString, std::vector<TariffRow>> byProvince;

  const std::vector<TariffRow>& rowsFor(const QString& province) {
    if (province.isEmpty()) return rows;
    auto it = byProvince.find(province);
    if (it != byProvince.end()) return it->second;
    std::vector<TariffRow>& some = byProvince[province];
    for (const TariffRow& row : rows) {
      const QString p = textOf(row, "provinciasigla");
      if (p == province || p == u"ZZ") some.push_back(row);
    }
    return some;
  }
};

// The customers read while a HeldTariffRows lives; null outside one.
std::map<int, HeldCustomer>* heldTariffs = nullptr;

}  // namespace

HeldTariffRows::HeldTariffRows() : outermost_(heldTariffs == nullptr) {
  if (outermost_) heldTariffs = new std::map<int, HeldCustomer>;
}

HeldTariffRows::~HeldTariffRows() {
  if (!outermost_) return;
  delete heldTariffs;
  heldTariffs = nullptr;
}

std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& t) {
  std::vector<TariffRow> fresh;
  const std::vector<TariffRow>* rows = &fresh;
  if (heldTariffs) {
    auto held = heldTariffs->find(t.customerId);
    if (held == heldTariffs->end())
      held = heldTariffs->emplace(t.customerId, HeldCustomer{LoadTariffRows(connection, t.customerId), {}}).first;
    rows = &held->second.rowsFor(t.province.trimmed());
  } else {
    fresh = LoadTariffRows(connection, t.customerId);
  }
  const TariffRow* row = PickTariffRow(*rows, t);
  if (row == nullptr) return std::nullopt;
  return *row;
}

}  // namespace shipments
