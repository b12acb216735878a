#include "shipments/TariffRule.h"

#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <cmath>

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

std::optional<TariffRow> FindTariffRow(archive::Connection& connection, const TariffQuery& t) {
  QString common = QStringLiteral("SELECT * FROM Tariffe WHERE Cliente_id = ") + QString::number(t.customerId);
  if (t.band)
    common += QStringLiteral(" and DaChili <= ") + QString::number(*t.band) + QStringLiteral(" and AChili >= ") +
              QString::number(*t.band);
  if (t.kind) common += QStringLiteral(" and Tipologia = '") + core::QuoteSql(*t.kind) + u'\'';
  QStringList passes;
  const QString province = QStringLiteral(" and ProvinciaSigla = '") + core::QuoteSql(t.province) + u'\'';
  if (t.postcode) passes << province + QStringLiteral(" and Cap = '") + core::QuoteSql(*t.postcode) + u'\'';
  passes << province << QStringLiteral(" and ProvinciaSigla = 'ZZ'");
  for (const QString& pass : passes) {
    archive::Query q(&connection);
    q.setSql(common + pass + QStringLiteral(" ORDER BY Id"));
    q.open();
    if (q.isEmpty()) continue;
    TariffRow row;
    for (int i = 0; i < q.fieldCount(); ++i) row.values.insert(q.field(i).name().toLower(), q.field(i).value());
    return row;
  }
  return std::nullopt;
}

}  // namespace shipments
