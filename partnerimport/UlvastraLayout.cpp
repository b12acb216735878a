// Ulvastra: one shipment a line; the shipments of one date form one
// bordereau; each charged the customer's percentage of its cash on delivery
// and taken as bound for a provincial capital.

#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "shipments/PricingRules.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

ImportLayout Ulvastra() {
  ImportLayout l = PartnerLayout(u"Ulvastra", 8, u"TempTracciatoUlvastra", u"|*.csv");
  l.form = RecordForm::Delimited;
  l.dates = DateForm::DayMonthYear;
  l.fields = {
      {1, 0, Reader::Text, u"NumeroSpedizione"},
      {1, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {2, 0, Reader::RequiredDate, u"DataBordero"},
      {2, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {2, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {3, 0, Reader::ThousandsAmount, u"NumBancali"},
      {4, 0, Reader::ThousandsAmount, u"ImportoContrassegno"},
      {5, 0, Reader::Text, u"DestinatarioRagioneSociale"},
      {6, 0, Reader::Text, u"DestinatarioIndirizzo"},
      {7, 0, Reader::Text, u"DestinatarioLocalita"},
      {8, 0, Reader::Text, u"DestinatarioProvincia"},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.adjust = [](StagedRecord& r, const QString&) {
    r.values.insert(u"NumeroBordero"_s, DayBordereau(u"UV-", r.values.value(u"DataBordero"_s).toDate()));
    r.chiefTown = true;
  };
  l.adjustColumns = {u"NumeroBordero"};
  // The customer's weight step, whole, is here the percentage charged.
  l.charge = [](StagedRecord& r, const shipments::TariffRows&, const CustomerPricing& pricing) {
    const double percent = pricing.roundingStep;
    return std::optional<double>(
        percent > 0 ? shipments::UlvastraCharge(r.values.value(u"ImportoContrassegno"_s).toDouble(), percent) : 0.0);
  };
  l.stagesTelephoneCharge = false;
  l.insert = DelimitedInsert();
  return l;
}

}  // namespace

const ImportLayout& UlvastraLayout() {
  static const ImportLayout l = Ulvastra();
  return l;
}

}  // namespace partnerimport
