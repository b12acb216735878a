// Ermatio: one shipment a row from row 2, priced per tyre by the vehicle
// class that the title row gives each of the twelve count columns; the whole
// file one bordereau of the day and the file's name.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kNumberColumn = 2, kFirstCount = 12, kLastCount = 23;

struct TyreClass {
  const char16_t* title;
  double rate;  // per tyre
};
// The classes a count column's title names; a column of any other title,
// or none, is priced at the car rate.
constexpr TyreClass kTyreClasses[] = {{u"AUTOCARRO", 5.0}, {u"VETTURA", 1.8}, {u"AGRICOLTURA", 7.0}};
constexpr double kUntitledRate = 1.8;

// The tyres of the row, each class at its rate: a class's column is the
// rightmost of M to X whose title, upper-cased, is the class's.
double TyreCharge(const workbook::SheetTexts& sheet, int row) {
  int classColumn[std::size(kTyreClasses)] = {};
  for (int c = kFirstCount; c <= kLastCount; ++c)
    for (std::size_t k = 0; k < std::size(kTyreClasses); ++k)
      if (sheet.cellText(c, 0).toUpper() == QStringView(kTyreClasses[k].title)) classColumn[k] = c;
  auto tyres = [&](int column) { return static_cast<double>(CountCell(sheet, column, row).value_or(0)); };
  double total = 0;
  for (std::size_t k = 0; k < std::size(kTyreClasses); ++k)
    if (classColumn[k] != 0) total += tyres(classColumn[k]) * kTyreClasses[k].rate;
  for (int c = kFirstCount; c <= kLastCount; ++c)
    if (std::find(std::begin(classColumn), std::end(classColumn), c) == std::end(classColumn))
      total += tyres(c) * kUntitledRate;
  return total;
}

ImportLayout Ermatio() {
  ImportLayout l = PartnerLayout(u"Ermatio", 28, u"TempTracciatoErmatio", u"|*.xlsx");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.dates = DateForm::ShortDate;
  l.fields = {
      {kNumberColumn, 0, Reader::Text, u"NumeroSpedizione", 0, 50},
      {kNumberColumn, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {1, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {1, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {0, 0, Reader::Text, u"MittenteRagioneSociale", 0, 150},
      {4, 0, Reader::Text, u"MittenteComune", 0, 100},
      {9, 0, Reader::Text, u"Note1", 0, 150},
      {10, 0, Reader::Text, u"Note2", 0, 50},
      {3, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {7, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {5, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 150},
      {6, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {8, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {11, 0, Reader::Count, u"Colli"},
  };
  l.constants = {{u"TipoPorto_id"_s, 2}, {u"TipoPorto"_s, u"Porto Assegnato"_s}, {u"NumBancali"_s, 0}, {u"Tipo_Cons"_s, 1}};
  l.endsList = [](const workbook::SheetTexts& sheet, int row) { return sheet.cellText(kNumberColumn, row).isEmpty(); };
  l.sheetValues = [](const workbook::SheetTexts&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayBordereau(u"", c.today, c.fileName).left(20)}};
  };
  l.adjustRow = [](StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
    r.working.insert(u"tyres"_s, TyreCharge(sheet, row));
    r.chiefTown = true;
  };
  l.charge = [](StagedRecord& r, const shipments::TariffRows&, const CustomerPricing&) {
    return std::optional<double>(r.working.value(u"tyres"_s).toDouble());
  };
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({
      {Same(u"MittenteComune")},
      {{u"MittenteNominativo", u"MittenteRagioneSociale"}},
      InsertHead(),
      InsertCarriageAndAmounts(),
      InsertDocumentAndLink(),
      InsertTail(),
  });
  return l;
}

}  // namespace

const ImportLayout& ErmatioLayout() {
  static const ImportLayout l = Ermatio();
  return l;
}

}  // namespace partnerimport
