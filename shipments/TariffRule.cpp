#include "shipments/TariffRule.h"

#include "platform/archive/Archive.h"

#include <QHash>
#include <cmath>
#include <map>
#include <memory>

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

}  // namespace

const TariffRow* PickTariffRow(const std::vector<TariffRow>& rows, const TariffQuery& t) {
  const auto inBand = [&](const TariffRow& row) {
    if (!t.band) return true;
    return row.number(QStringLiteral("DaChili")) <= *t.band && row.number(QStringLiteral("AChili")) >= *t.band;
  };
  const auto ofKind = [&](const TariffRow& row) { return !t.kind || textOf(row, "tipologia") == *t.kind; };
  const auto first = [&](auto&& matches) -> const TariffRow* {
    for (const TariffRow& row : rows)
      if (inBand(row) && ofKind(row) && matches(row)) return &row;
    return nullptr;
  };
  const QString province = t.province.trimmed();
  const auto ofProvince = [&](const TariffRow& row) {
    return province.isEmpty() || textOf(row, "provinciasigla") == province;
  };
  if (t.postcode && !t.postcode->trimmed().isEmpty()) {
    const QString postcode = t.postcode->trimmed();
    if (const TariffRow* row = first([&](const TariffRow& r) { return ofProvince(r) && textOf(r, "cap") == postcode; }))
      return row;
  }
  if (!province.isEmpty()) {
    if (const TariffRow* row = first([&](const TariffRow& r) { return ofProvince(r) && textOf(r, "cap").isEmpty(); }))
      return row;
  }
  return first([](const TariffRow& r) { return textOf(r, "provinciasigla") == u"ZZ"; });
}

namespace {

// A tariff row as the passes test it: its band, and its postcode and kind
// under the archive's text key (none for an empty field).
struct Candidate {
  const TariffRow* row;
  std::optional<double> from, to;
  std::optional<QString> postcode, kind;
};

std::optional<double> NumberOrNone(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return v.toDouble();
}

std::optional<QString> KeyOrNone(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return archive::textKey(v.toString());
}

// A customer's rows by Id and, for each province's text key, its rows.
struct CustomerTariffs {
  std::vector<TariffRow> rows;
  QHash<QString, std::vector<Candidate>> byProvince;
};

std::unique_ptr<CustomerTariffs> ReadCustomerTariffs(archive::Connection& connection, const TariffQuery& t,
                                                     bool allProvinces) {
  archive::Query q(&connection);
  q.setSql(allProvinces ? QStringLiteral("SELECT * FROM Tariffe WHERE Cliente_id = ? ORDER BY Id")
                        : QStringLiteral("SELECT * FROM Tariffe WHERE Cliente_id = ? "
                                         "AND (ProvinciaSigla = ? OR ProvinciaSigla = 'ZZ') ORDER BY Id"));
  q.addParameter(t.customerId);
  if (!allProvinces) q.addParameter(t.province);
  q.open();
  auto tariffs = std::make_unique<CustomerTariffs>();
  tariffs->rows.reserve(static_cast<std::size_t>(q.recordCount()));
  const QStringList names = q.fieldNames();
  for (q.first(); !q.eof(); q.next()) {
    TariffRow row;
    for (int i = 0; i < names.size(); ++i) row.values.insert(names[i].toLower(), q.field(i).value());
    tariffs->rows.push_back(std::move(row));
  }
  for (const TariffRow& row : tariffs->rows) {
    const QVariant province = row.values.value(QStringLiteral("provinciasigla"));
    if (province.isNull()) continue;
    tariffs->byProvince[archive::textKey(province.toString())].push_back(
        {&row, NumberOrNone(row.values.value(QStringLiteral("dachili"))),
         NumberOrNone(row.values.value(QStringLiteral("achili"))), KeyOrNone(row.values.value(QStringLiteral("cap"))),
         KeyOrNone(row.values.value(QStringLiteral("tipologia")))});
  }
  return tariffs;
}

// The customers read while a HeldTariffRows lives; null outside one.
std::map<int, std::unique_ptr<CustomerTariffs>>* heldTariffs = nullptr;

}  // namespace

HeldTariffRows::HeldTariffRows() : outermost_(heldTariffs == nullptr) {
  if (outermost_) heldTariffs = new std::map<int, std::unique_ptr<CustomerTariffs>>;
}

HeldTariffRows::~HeldTariffRows() {
  if (!outermost_) return;
  delete heldTariffs;
  heldTariffs = nullptr;
}

std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& t) {
  std::unique_ptr<CustomerTariffs> fresh;
  const CustomerTariffs* tariffs = nullptr;
  if (heldTariffs) {
    std::unique_ptr<CustomerTariffs>& held = (*heldTariffs)[t.customerId];
    if (!held) held = ReadCustomerTariffs(connection, t, true);
    tariffs = held.get();
  } else {
    fresh = ReadCustomerTariffs(connection, t, false);
    tariffs = fresh.get();
  }
  const std::optional<QString> kind = t.kind ? std::optional(archive::textKey(*t.kind)) : std::nullopt;
  const auto first = [&](const QString& province, const std::optional<QString>& postcode) -> const TariffRow* {
    const auto rows = tariffs->byProvince.constFind(province);
    if (rows == tariffs->byProvince.cend()) return nullptr;
    for (const Candidate& c : *rows) {
      if (t.band && !(c.from && c.to && *c.from <= *t.band && *c.to >= *t.band)) continue;
      if (kind && c.kind != kind) continue;
      if (postcode && c.postcode != postcode) continue;
      return c.row;
    }
    return nullptr;
  };
  const QString province = archive::textKey(t.province);
  const TariffRow* row = nullptr;
  if (t.postcode) row = first(province, archive::textKey(*t.postcode));
  if (!row) row = first(province, std::nullopt);
  if (!row) row = first(archive::textKey(u"ZZ"), std::nullopt);
  if (!row) return std::nullopt;
  return *row;
}

}  // namespace shipments
