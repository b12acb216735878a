// Fennaro, a pallet network: one pallet a row from row 2, each priced on
// its own and as part of a large shipment; the pallets of one shipment
// number then made one shipment with its pallet counts, its weight, volume
// and pallets summed and its pallets' prices added up. One bordereau a file
// and day.

#include "core/Commercial.h"
#include "core/Errors.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "shipments/PricingRules.h"
#include "shipments/TariffRule.h"

#include <QHash>
#include <cmath>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kNumberColumn = 0, kPostcodeColumn = 23, kProvinceColumn = 26, kKindColumn = 34, kDepthColumn = 35,
              kWidthColumn = 36, kHeightColumn = 37, kDeliverByColumn = 46;

// A dimension in centimetres; blank is 0.
double Centimetres(const workbook::SheetTexts& sheet, int column, int row) {
  const QString text = sheet.cellText(column, row);
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<double> value = regional::parseNumberStrict(text);
  if (!value)
    throw core::ConversionError(u"'%1' non è un valore numerico valido (colonna %2)"_s.arg(text, ColumnLetters(column)));
  return *value;
}

void FennaroRules(StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
  r.values.insert(u"Volume"_s, (Centimetres(sheet, kHeightColumn, row) * 0.01) *
                                   (Centimetres(sheet, kWidthColumn, row) * 0.01) *
                                   (Centimetres(sheet, kDepthColumn, row) * 0.01));
  if (!r.values.contains(u"Peso"_s)) r.values.insert(u"Peso"_s, 0.0);
  r.values.insert(u"Tipo_Cons"_s, sheet.cellText(kDeliverByColumn, row).trimmed().isEmpty() ? 1 : 2);
  // The tariff looks at the whole texts, not at the staged cuts.
  r.working.insert(u"province"_s, sheet.cellText(kProvinceColumn, row));
  r.working.insert(u"postcode"_s, sheet.cellText(kPostcodeColumn, row));
  r.working.insert(u"kind"_s, sheet.cellText(kKindColumn, row));
}

// The pallet's price and its price in a shipment of four big pallets or
// more, at the chargeable weight: the postcode's tariff row of the weight
// band, else the province's row of the pallet type without a postcode, else
// the "ZZ" row of the type (the shared rule's passes).
std::optional<double> FennaroCharge(StagedRecord& r, const shipments::TariffRows& tariffs,
                                    const CustomerPricing& pricing) {
  const double weight = shipments::ChargeableWeight(r.values.value(u"Peso"_s).toDouble(),
                                                    r.values.value(u"Volume"_s).toDouble(), pricing.roundingStep,
                                                    pricing.volumeFactor);
  const std::optional<int> band = shipments::WeightBand(weight);
  if (!band) return std::nullopt;
  const QString province = r.working.value(u"province"_s).toString();
  const shipments::TariffRow* row =
      tariffs.byPostcode({0, province, r.working.value(u"postcode"_s).toString(), band, std::nullopt});
  if (!row)
    row = tariffs.byProvince({0, province, std::nullopt, std::nullopt, r.working.value(u"kind"_s).toString()});
  if (!row) return std::nullopt;
  const double single = row->number(u"Tariffa"_s), multi = row->number(u"ProvinciaTariffa"_s);
  if (row->flag(u"Fisso"_s)) {
    r.values.insert(u"TariffaMultiPallet"_s, multi);
    return single;
  }
  r.values.insert(u"TariffaMultiPallet"_s, core::RoundTo2Decimals(multi * weight * 0.01));
  return core::RoundTo2Decimals(single * weight * 0.01);
}

struct PalletRow {
  qint64 id = 0;
  QString kind, category, endCustomer;
  double price = 0, multiPrice = 0;
  double weight = 0, volume = 0;
  std::optional<double> pallets;  // NumBancali, when the row gives it
};

// The class of a pallet type, the type compared as the archive compares
// text: without regard to case.
const shipments::PalletClass* ClassOf(const QString& kind) {
  for (const shipments::PalletClass& c : shipments::PalletClasses())
    if (kind.compare(QLatin1String(c.kind), Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// The end customer's discount percentage: Sconto of the customer of that
// code, 0 without one.
double Discount(archive::Connection& connection, const QString& code) {
  archive::Query q(&connection);
  q.setSql(u"SELECT Sconto FROM Clienti WHERE Codice = ? ORDER BY Id"_s);
  q.addParameter(code);
  q.open();
  return q.isEmpty() ? 0 : q.fieldByName(u"Sconto"_s).asFloat();
}

// The freight of a shipment's pallets, each at its own price: the
// multi-pallet price for the big types of a shipment of four big pallets or
// more. A pallet of no known type counts for nothing; a shipment of one
// pallet keeps that pallet's price whatever its type.
double PalletsFreight(const std::vector<PalletRow>& pallets, const shipments::PalletCounts& counts) {
  if (pallets.size() == 1) return pallets.front().price;
  const bool multiPallet = counts.large() >= 4;
  double freight = 0;
  for (const PalletRow& p : pallets)
    if (const shipments::PalletClass* c = ClassOf(p.kind)) freight += c->large && multiPallet ? p.multiPrice : p.price;
  return freight;
}

// Every shipment's pallets made its first row: the pallet counts by type,
// the weight, volume and pallets of all of them, and the total of their
// prices with the non-stop surcharge and the end customer's discount.
QStringList ConsolidatePallets(archive::Connection& connection, const QString& computer, const CustomerPricing& pricing) {
  archive::Query rows(&connection);
  rows.setSql(u"SELECT Id, NumeroSpedizione, TipologiaTariffa, CategoriaSpedizione, CodiceClienteEsterno, "_s
              u"ImportoCompetenze, TariffaMultiPallet, Peso, Volume, NumBancali FROM TempTracciatoFennaro "_s
              u"WHERE NomeComputer = ? ORDER BY Id"_s);
  rows.addParameter(computer);
  rows.open();
  QStringList order;
  QHash<QString, std::vector<PalletRow>> byNumber;
  for (rows.first(); !rows.eof(); rows.next()) {
    const QString number = rows.fieldByName(u"NumeroSpedizione"_s).asString();
    if (!byNumber.contains(number)) order << number;
    const archive::Field pallets = rows.fieldByName(u"NumBancali"_s);
    byNumber[number].push_back({rows.fieldByName(u"Id"_s).asLargeInt(), rows.fieldByName(u"TipologiaTariffa"_s).asString(),
                                rows.fieldByName(u"CategoriaSpedizione"_s).asString(),
                                rows.fieldByName(u"CodiceClienteEsterno"_s).asString(),
                                rows.fieldByName(u"ImportoCompetenze"_s).asFloat(),
                                rows.fieldByName(u"TariffaMultiPallet"_s).asFloat(),
                                rows.fieldByName(u"Peso"_s).asFloat(), rows.fieldByName(u"Volume"_s).asFloat(),
                                pallets.isNull() ? std::nullopt : std::optional<double>(pallets.asFloat())});
  }
  QStringList counts;
  for (const shipments::PalletClass& c : shipments::PalletClasses()) counts << QLatin1String(c.countField) + u" = ?"_s;
  archive::Command write(connection);
  write.setCommandText(u"UPDATE TempTracciatoFennaro SET ImportoCompetenze = ?, Peso = ?, Volume = ?, NumBancali = ?, "_s +
                       counts.join(u", "_s) + u" WHERE Id = ?"_s);
  archive::Command drop(connection);
  drop.setCommandText(u"DELETE FROM TempTracciatoFennaro WHERE NomeComputer = ? AND NumeroSpedizione = ? AND Id <> ?"_s);
  for (const QString& number : order) {
    const std::vector<PalletRow>& pallets = byNumber[number];
    const PalletRow& head = pallets.front();
    shipments::PalletCounts n;
    double weight = 0, volume = 0;
    std::optional<double> palletCount;
    for (const PalletRow& p : pallets) {
      if (const shipments::PalletClass* c = ClassOf(p.kind)) ++(n.*c->count);
      weight += p.weight;
      volume += p.volume;
      if (p.pallets) palletCount = palletCount.value_or(0) + *p.pallets;
    }
    const double total = shipments::PalletNetworkCharge(PalletsFreight(pallets, n), pricing.nonStopPercent,
                                                        head.category, Discount(connection, head.endCustomer), {});
    write.clearParameters();
    write.addParameter(total);
    write.addParameter(weight);
    write.addParameter(volume);
    write.addParameter(palletCount ? QVariant(*palletCount) : QVariant());
    const shipments::PalletClass* single = ClassOf(head.kind);
    for (const shipments::PalletClass& c : shipments::PalletClasses()) {
      if (pallets.size() > 1) write.addParameter(n.*c.count);
      else write.addParameter(single == &c ? QVariant(1) : QVariant());
    }
    write.addParameter(head.id);
    write.execute();
    drop.clearParameters();
    drop.addParameter(computer);
    drop.addParameter(number);
    drop.addParameter(head.id);
    drop.execute();
  }
  return {};
}

ImportLayout Fennaro() {
  ImportLayout l = PartnerLayout(u"Fennaro", 6, u"TempTracciatoFennaro", u"|*.xls*");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.dates = DateForm::ShortDate;
  l.fields = {
      {kNumberColumn, 0, Reader::Text, u"NumeroSpedizione"},
      {3, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {3, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {7, 0, Reader::Text, u"CodiceClienteEsterno", 0, 50},
      {9, 0, Reader::Text, u"MittenteCodice"},
      {10, 0, Reader::Text, u"MittenteRagioneSociale", 0, 150},
      {11, 0, Reader::Text, u"MittenteIndirizzo", 0, 50},
      {12, 0, Reader::Text, u"MittenteComune", 0, 100},
      {13, 0, Reader::Text, u"MittenteCap", 0, 5},
      {16, 0, Reader::Text, u"MittenteProvincia", 0, 2},
      {19, 0, Reader::Text, u"Note2", 0, 250},
      {20, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {21, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 50},
      {22, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {kPostcodeColumn, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {kProvinceColumn, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {27, 0, Reader::Text, u"CategoriaSpedizione", 0, 250},
      {28, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {29, 0, Reader::Text, u"Note1", 0, 250},
      {30, 0, Reader::RegionalAmount, u"NumBancali"},
      {kKindColumn, 0, Reader::Text, u"TipologiaTariffa", 0, 50},
      {38, 0, Reader::RegionalAmount, u"Peso"},
      {44, 0, Reader::RegionalAmount, u"ImportoContrassegno"},
      {kDeliverByColumn, 0, Reader::DateIfAny, u"Data_Cons_Tassativa"},
  };
  l.constants = {{u"ImportoPortoAssegnato"_s, 0}, {u"TipoPorto_id"_s, 2}, {u"TipoPorto"_s, u"Porto Assegnato"_s}};
  l.endsList = [](const workbook::SheetTexts& sheet, int row) { return sheet.cellText(kNumberColumn, row).isEmpty(); };
  // The day of the import and the file's name, in the 20 characters of the column.
  l.sheetValues = [](const workbook::SheetTexts&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today},
                        {u"NumeroBordero"_s, DayBordereau(u"", c.today, c.fileName).left(20)},
                        {u"FilialeBollettazione"_s, c.concessionaire}};
  };
  l.adjustRow = FennaroRules;
  l.adjustColumns = {u"Volume", u"Tipo_Cons", u"TariffaMultiPallet"};
  l.charge = FennaroCharge;
  l.consolidate = ConsolidatePallets;
  l.numberJoins = true;
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({
      {Same(u"numMini"), Same(u"numQuarter"), Same(u"numMedium"), Same(u"numLight"), Same(u"numFull"),
       Same(u"numMega"), Same(u"CodiceClienteEsterno"), Same(u"CategoriaSpedizione"), Same(u"TipologiaTariffa")},
      InsertHead(),
      InsertPricing(),
      InsertDocumentAndLink(),
      InsertBranchAndSender(),
  });
  return l;
}

}  // namespace

const ImportLayout& FennaroLayout() {
  static const ImportLayout l = Fennaro();
  return l;
}

}  // namespace partnerimport
