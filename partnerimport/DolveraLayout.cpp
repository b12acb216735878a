// Dolvera: one shipment a row from row 2, all assigned freight; the file
// one bordereau of the day and the file's name; priced by the customer's own
// rule (per parcel at the rate of the weight band, province and postcode).

#include "core/Errors.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "shipments/PricingRows.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kNumberColumn = 2, kPostcodeColumn = 6, kCashColumn = 10;

void DolveraRules(StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
  if (sheet.cellText(kNumberColumn, row).isEmpty())
    throw core::ConversionError(u"La spedizione non ha il numero (colonna C)"_s);
  if (r.values.value(u"ImportoContrassegno"_s).toDouble() != 0) r.setCarriage(4, u"Assegnato con Contrassegno");
  else r.setCarriage(2, u"Porto Assegnato");
  if (!r.values.contains(u"Peso"_s)) r.values.insert(u"Peso"_s, 0.0);
}

ImportLayout Dolvera() {
  ImportLayout l = PartnerLayout(u"Dolvera", 27, u"TempTracciatoDolvera", u"|*.xlsx");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.dates = DateForm::ShortDate;
  l.fields = {
      {9, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {9, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {kCashColumn, 0, Reader::ParsedAmount, u"ImportoContrassegno"},
      {kNumberColumn, 0, Reader::Text, u"NumeroSpedizione", 0, 50},
      {kNumberColumn, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {3, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {4, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {kPostcodeColumn, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {5, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {7, 0, Reader::Count, u"Colli"},
      {8, 0, Reader::AmountDotsRemoved, u"Peso"},
  };
  l.constants = {{u"NumBancali"_s, 0}, {u"Tipo_Cons"_s, 1}};
  // The list ends at the first row with neither a shipment number nor a
  // cash-on-delivery amount; a row with an amount and no number is refused.
  l.endsList = [](const workbook::SheetTexts& sheet, int row) {
    return sheet.cellText(kNumberColumn, row).isEmpty() && sheet.cellText(kCashColumn, row).isEmpty();
  };
  l.sheetValues = [](const workbook::SheetTexts&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayBordereau(u"", c.today, c.fileName).left(20)}};
  };
  l.adjustRow = DolveraRules;
  l.adjustColumns = {u"TipoPorto_id", u"TipoPorto"};
  l.calculator = shipments::Calculator::Dolvera;
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({InsertHead(), InsertCarriageAndAmounts(), InsertDocumentAndLink(), InsertTail()});
  return l;
}

}  // namespace

const ImportLayout& DolveraLayout() {
  static const ImportLayout l = Dolvera();
  return l;
}

}  // namespace partnerimport
