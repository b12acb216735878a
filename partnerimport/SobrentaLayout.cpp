// Sobrenta: one shipment line a row from row 2, the whole file one
// bordereau named by cell A2 and dated the day of the import; each line
// priced by the customer's own rule (per parcel and further unit), the rows
// of one shipment number merged.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "shipments/PricingRows.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kBordereauColumn = 0, kNumberColumn = 2, kPostcodeColumn = 8, kParcelsColumn = 9,
              kProvincialColumn = 11, kMoreParcelsColumn = 12;

// The parcels of columns J and M.
void SobrentaRules(StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
  const qlonglong a = CountCell(sheet, kParcelsColumn, row).value_or(0);
  const std::optional<qlonglong> b = CountCell(sheet, kMoreParcelsColumn, row);
  if (b) r.values.insert(u"Colli"_s, a + *b);
  r.chiefTown = true;
}

ImportLayout Sobrenta() {
  ImportLayout l = PartnerLayout(u"Sobrenta", 20, u"TempTracciatoSobrenta", u"|*.xlsx");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.dates = DateForm::DayMonthYear;
  l.fields = {
      {kNumberColumn, 0, Reader::Text, u"NumeroSpedizione", 0, 50},
      {kNumberColumn, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {1, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {1, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {3, 0, Reader::Text, u"DestinatarioCodice", 0, 20},
      {4, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {5, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 150},
      {6, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {7, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {kPostcodeColumn, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {kParcelsColumn, 0, Reader::Count, u"Colli"},
      {10, 0, Reader::RegionalAmount, u"ImportoContrassegno"},
      {kProvincialColumn, 0, Reader::Count, u"AltriDatiEconomici"},
      {14, 0, Reader::AmountDotsRemoved, u"Peso"},
      {16, 0, Reader::Text, u"Note1", 0, 15},
      {17, 0, Reader::Text, u"MittenteRagioneSociale", 0, 150},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}, {u"NumBancali"_s, 0}};
  // The list ends at the first row without a shipment number; without a
  // bordereau number in A2 nothing is read.
  l.endsList = [](const workbook::SheetTexts& sheet, int row) {
    return sheet.cellText(kBordereauColumn, 1).isEmpty() || sheet.cellText(kNumberColumn, row).isEmpty();
  };
  l.sheetValues = [](const workbook::SheetTexts& sheet, const FileContext& c) {
    return QVariantHash{{u"NumeroBordero"_s, sheet.cellText(kBordereauColumn, 1)}, {u"DataBordero"_s, c.today}};
  };
  l.adjustRow = SobrentaRules;
  l.calculator = shipments::Calculator::Sobrenta;
  l.unpricedCharge = 0;
  l.stagesTelephoneCharge = false;
  l.mergeRows = ImportLayout::RowMerge{
      {u"Colli", u"AltriDatiEconomici", u"ImportoCompetenze", u"Peso", u"ImportoContrassegno"}, u"Note1", 15};
  l.insert = JoinColumns({
      {Same(u"AltriDatiEconomici"), Same(u"DestinatarioCodice")},
      InsertHead(),
      InsertPricing(),
      InsertDocumentAndLink(),
      {Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"), {u"Esportato", u"false"},
       Same(u"AnnoBollettazione")},
  });
  return l;
}

}  // namespace

const ImportLayout& SobrentaLayout() {
  static const ImportLayout l = Sobrenta();
  return l;
}

}  // namespace partnerimport
