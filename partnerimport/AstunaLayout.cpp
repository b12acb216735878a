// Astuna: one shipment a row from row 2; the file one bordereau, numbered by
// its first data row's column B and dated by its column C; freight terms from
// the "ASS" code and the cash on delivery; priced by the tariff lookup at the
// chargeable weight.

#include "core/Errors.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "platform/regional/Regional.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kBordereauColumn = 1, kDateColumn = 2, kFreightColumn = 8, kNumberColumn = 10;

void FreightTerms(StagedRecord& r, const QString& code) {
  const bool cash = r.values.value(u"ImportoContrassegno"_s).toDouble() != 0;
  if (code == u"ASS"_s) {
    if (cash) r.setCarriage(4, u"Assegnato con Contrassegno");
    else r.setCarriage(2, u"Porto Assegnato");
  } else {
    if (cash) r.setCarriage(3, u"Franco con Contrassegno");
    else r.setCarriage(1, u"Porto Franco");
  }
}

// The bordereau of the whole file: the number and the date of its first data
// row. Rows before a bordereau number would make a bordereau without one:
// such a file is refused.
QVariantHash AstunaBordereau(const workbook::SheetTexts& sheet, const FileContext&) {
  constexpr int first = 1;
  if (sheet.cellText(kNumberColumn, first).isEmpty()) return {};
  const QString number = sheet.cellText(kBordereauColumn, first);
  if (number.isEmpty())
    throw core::ConversionError(
        u"La prima spedizione del file (riga 2) non ha il numero del borderò (colonna B): importazione annullata."_s);
  const QString text = sheet.cellText(kDateColumn, first);
  const std::optional<QDate> date = regional::parseDate(text.trimmed());
  if (!date) throw core::ConversionError(u"'%1' non è una data valida (colonna C, riga 2)"_s.arg(text));
  return {{u"NumeroBordero"_s, number},
          {u"DataBordero"_s, *date},
          {u"DataBolla_Fattura"_s, *date},
          {u"AnnoBollettazione"_s, date->year()}};
}

ImportLayout Astuna() {
  ImportLayout l = PartnerLayout(u"Astuna", 25, u"TempTracciatoAstuna", u"|*.xlsx");
  l.form = RecordForm::Cells;
  l.firstRow = 1;
  l.fields = {
      {9, 0, Reader::Text, u"MittenteOriginario", 0, 22},
      {20, 0, Reader::ParsedAmount, u"ImportoContrassegno"},
      {kNumberColumn, 0, Reader::Text, u"NumeroSpedizione", 0, 50},
      {11, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {12, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {13, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {14, 0, Reader::Text, u"DestinatarioCap", 0, 5},
      {15, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {17, 0, Reader::Count, u"Colli"},
      {18, 0, Reader::AmountDotsRemoved, u"Peso"},
      {19, 0, Reader::AmountDotsRemoved, u"Volume"},
      {21, 0, Reader::RegionalOrZero, u"NumBancali"},
      {22, 0, Reader::Text, u"Note1", 0, 250},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}};
  l.endsList = [](const workbook::SheetTexts& sheet, int row) { return sheet.cellText(kNumberColumn, row).isEmpty(); };
  l.sheetValues = AstunaBordereau;
  l.adjustRow = [](StagedRecord& r, const workbook::SheetTexts& sheet, int row) {
    FreightTerms(r, sheet.cellText(kFreightColumn, row));
    for (const QString& column : {u"Peso"_s, u"Volume"_s})
      if (!r.values.contains(column)) r.values.insert(column, 0.0);
  };
  l.adjustColumns = {u"TipoPorto_id", u"TipoPorto"};
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({InsertContacts(), InsertHead(), InsertPricing(), InsertDocumentAndLink(),
                          InsertBranchAndSender()});
  return l;
}

}  // namespace

const ImportLayout& AstunaLayout() {
  static const ImportLayout l = Astuna();
  return l;
}

}  // namespace partnerimport
