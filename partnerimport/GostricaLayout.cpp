// Gostrica: one shipment a row from row 2, its document date a day number,
// its carriage terms from a keyword and two amounts; priced by the tariff
// lookup at the chargeable weight, one bordereau a partner number and date.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kYearColumn = 0, kCarriageColumn = 18;

// The carriage terms of the keyword (exactly "FRANCO", or anything else)
// and the two amounts; the carriage to collect joins the cash on delivery
// of an assigned shipment.
void CarriageTerms(StagedRecord& r, const QString& keyword) {
  const double cash = r.values.value(u"ImportoContrassegno"_s).toDouble();
  const double carriage = r.values.value(u"ImportoPortoAssegnato"_s).toDouble();
  if (keyword == u"FRANCO"_s) {
    r.values.insert(u"ImportoPortoAssegnato"_s, 0.0);
    if (cash > 0) r.setCarriage(3, u"Franco con Contrassegno");
    else r.setCarriage(1, u"Porto Franco");
  } else if (carriage > 0) {
    r.setCarriage(4, u"Assegnato con Contrassegno");
    r.values.insert(u"ImportoContrassegno"_s, carriage + cash);
  } else {
    r.setCarriage(2, u"Porto Assegnato");
  }
}

// Street and house number joined by one blank, cut to 50.
QString Address(const workbook::SheetTexts& sheet, int street, int row) {
  return (sheet.cellText(street, row) + u' ' + sheet.cellText(street + 1, row)).left(50);
}

ImportLayout Gostrica() {
  ImportLayout l = PartnerLayout(u"Gostrica", 22, u"TempTracciatoGostrica", u"|*.xlsx");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.fields = {
      {kYearColumn, 0, Reader::WholeNumber, u"AnnoBollettazione"},
      {2, 0, Reader::DateSerial, u"DataBolla_Fattura"},
      {2, 0, Reader::DateSerial, u"DataBordero"},
      {3, 0, Reader::Text, u"NumeroSpedizione"},
      {7, 0, Reader::Text, u"TipologiaTariffa", 0, 50},
      {10, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {14, 0, Reader::WholeNumber, u"Colli"},
      {15, 0, Reader::RegionalOrZero, u"Peso"},
      {16, 0, Reader::RegionalOrZero, u"Volume"},
      {17, 0, Reader::RegionalOrZero, u"NumBancali"},
      {69, 0, Reader::RegionalRequired, u"ImportoContrassegno"},
      {82, 0, Reader::RegionalRequired, u"ImportoPortoAssegnato"},
      {20, 0, Reader::Text, u"MittenteRagioneSociale", 0, 150},
      {24, 0, Reader::Text, u"MittenteCap", 0, 5},
      {25, 0, Reader::Text, u"MittenteComune", 0, 100},
      {26, 0, Reader::Text, u"MittenteProvincia", 0, 2},
      {32, 0, Reader::Text, u"MittenteTelefono", 0, 50},
      {33, 0, Reader::Text, u"MittenteEmail", 0, 100},
      {34, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {38, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {39, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {40, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {46, 0, Reader::Text, u"DestinatarioTelefono", 0, 50},
      {47, 0, Reader::Text, u"DestinatarioEmail", 0, 100},
      {98, 0, Reader::Text, u"NumeroBordero", 0, 20},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}};
  l.endsList = [](const workbook::SheetTexts& sheet, int row) { return sheet.cellText(kYearColumn, row).isEmpty(); };
  l.adjustRow = [](StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
    CarriageTerms(r, sheet.cellText(kCarriageColumn, row));
    r.values.insert(u"MittenteIndirizzo"_s, Address(sheet, 21, row));
    r.values.insert(u"DestinatarioIndirizzo"_s, Address(sheet, 35, row));
  };
  l.adjustColumns = {u"TipoPorto_id", u"TipoPorto", u"MittenteIndirizzo", u"DestinatarioIndirizzo"};
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({InsertContacts(), InsertHead(), InsertPricing(), InsertDocumentAndLink(),
                          InsertBranchAndSender()});
  return l;
}

}  // namespace

const ImportLayout& GostricaLayout() {
  static const ImportLayout l = Gostrica();
  return l;
}

}  // namespace partnerimport
