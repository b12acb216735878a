// Zembrotta: one shipment a line, 23 fields; the shipments of one date form
// one bordereau, each priced by the customer's own rule (parcels at the rate
// of the consignee's province and postcode) and taken as bound for a
// provincial capital.

#include "core/TextUtils.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "shipments/PricingRows.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

// The shipment code joins the number's two parts; the date names the
// bordereau (ZE-20250305).
void ZembrottaRules(StagedRecord& r, const QString& line) {
  r.values.insert(u"NumeroSpedizione"_s,
                  (core::FieldAt(line, 2, u';') + u" - "_s + core::FieldAt(line, 14, u';')).left(50));
  r.values.insert(u"NumeroBordero"_s, DayBordereau(u"ZE-", r.values.value(u"DataBordero"_s).toDate()));
  r.chiefTown = true;
}

ImportLayout Zembrotta() {
  ImportLayout l = PartnerLayout(u"Zembrotta", 24, u"TempTracciatoZembrotta", u"|*.csv");
  l.form = RecordForm::Delimited;
  l.dates = DateForm::DayMonthYear;
  l.fields = {
      {1, 0, Reader::Digits, u"CodiceBarre", 0, 30},
      {3, 0, Reader::RequiredDate, u"DataBordero"},
      {3, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {3, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {4, 0, Reader::Text, u"MittenteCodice", 0, 50},
      {5, 0, Reader::Text, u"MittenteRagioneSociale", 0, 150},
      {6, 0, Reader::Text, u"MittenteComune", 0, 100},
      {7, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {8, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 150},
      {9, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {10, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {11, 0, Reader::Postcode, u"DestinatarioCap"},
      {12, 0, Reader::Amount, u"Peso"},
      {13, 0, Reader::Amount, u"Colli"},
      {14, 0, Reader::Text, u"Note2", 0, 150},
      {15, 0, Reader::Text, u"DescrizioneTipologiaMerce", 0, 150},
      {18, 0, Reader::Amount, u"AltriDatiEconomici"},
      {21, 0, Reader::Amount, u"ImportoContrassegno"},
      {22, 0, Reader::Text, u"Note1", 0, 250},
      {23, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.adjust = ZembrottaRules;
  l.adjustColumns = {u"NumeroSpedizione", u"NumeroBordero"};
  l.stagesTelephoneCharge = false;
  l.calculator = shipments::Calculator::Zembrotta;
  l.unpricedCharge = 0;
  l.insert = JoinColumns({{Same(u"MittenteComune"), Same(u"DestinatarioCodice")}, DelimitedInsert()});
  return l;
}

}  // namespace

const ImportLayout& ZembrottaLayout() {
  static const ImportLayout l = Zembrotta();
  return l;
}

}  // namespace partnerimport
