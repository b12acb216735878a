// Carpeda: one shipment a line, its bordereau number and date named by the
// line; every shipment charged one flat tariff of the customer and taken as
// bound for a provincial capital.

#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "shipments/TariffRule.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

// The Tariffa of the customer's first tariff row by Id: the same row on
// every import, whatever order the rows come in.
std::optional<double> FlatCharge(StagedRecord&, const shipments::TariffRows& tariffs, const CustomerPricing&) {
  const shipments::TariffRow* first = nullptr;
  for (const shipments::TariffRow& t : tariffs.rows())
    if (!first || t.number(u"Id"_s) < first->number(u"Id"_s)) first = &t;
  if (!first) return std::nullopt;
  return first->number(u"Tariffa"_s);
}

ImportLayout Carpeda() {
  ImportLayout l = PartnerLayout(u"Carpeda", 26, u"TempTracciatoCarpeda", u"|*.csv");
  l.form = RecordForm::Delimited;
  l.dates = DateForm::ShortDate;
  l.fields = {
      {2, 0, Reader::Text, u"NumeroBordero", 0, 20},
      {7, 0, Reader::Text, u"NumeroSpedizione", 0, 50},
      {7, 0, Reader::Text, u"Numero_BollaFattura", 0, 50},
      {3, 0, Reader::RequiredDate, u"DataBordero"},
      {4, 0, Reader::RequiredDate, u"Data_Cons_Tassativa"},
      {8, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {8, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {9, 0, Reader::Text, u"DisposizioniConsegna", 0, 50},
      {1, 0, Reader::Text, u"Note1", 0, 50},
      {10, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {11, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 150},
      {12, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {13, 0, Reader::Text, u"DestinatarioProvincia", 0, 2},
      {14, 0, Reader::RequiredAmount, u"Peso"},
      {15, 0, Reader::WholeNumber, u"Colli"},
      {16, 0, Reader::RequiredAmount, u"Volume"},
      {16, 0, Reader::Text, u"DescrizioneTipologiaMerce", 0, 16},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.adjust = [](StagedRecord& r, const QString&) { r.chiefTown = true; };
  l.charge = FlatCharge;
  l.unpricedCharge = 0;
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({
      {Same(u"Volume"), {u"Storico", u"false"}, {u"StatoConsegna_id", u"3"}, {u"StatoConsegna", u"'Da Consegnare'"},
       {u"TipoConsegna_id", u"Tipo_Cons"}, {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
       {u"DataCons_Tassativa", u"Data_Cons_Tassativa"}, {u"Codice", u"NumeroSpedizione"},
       {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"}, {u"DestinatarioComune", u"DestinatarioLocalita"}},
      InsertCarriageAndAmounts(),
      {Same(u"DescrizioneTipologiaMerce")},
      InsertDocumentAndLink(),
      // The delivery instructions reach the shipment too.
      {{u"Esportato", u"false"}, Same(u"AnnoBollettazione"), Same(u"DestinatarioCap"), Same(u"DisposizioniConsegna")},
  });
  return l;
}

}  // namespace

const ImportLayout& CarpedaLayout() {
  static const ImportLayout l = Carpeda();
  return l;
}

}  // namespace partnerimport
