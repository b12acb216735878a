// Ibrosca: one shipment a line, its bordereau named by the line and dated
// the day of the import; each priced by its sender's rate list, by the rule
// the shipment record prices it with, a sender in no list charged nothing
// with a note on the shipment.

#include "core/IbroscaRates.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "platform/archive/Archive.h"
#include "shipments/PricingRules.h"
#include "shipments/TariffRule.h"

#include <algorithm>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kUnknownSender[] = u"Tariffa non riconosciuta ! Avviso";
// The sender is staged whole, the key of its rate list, and cut to this
// once priced.
constexpr int kSenderWidth = 35;

// Every staged shipment priced by its sender's rate list: per 100 kg of the
// greater of the weight and the volume weight (volume x factor), each
// rounded up to the step, or per pallet by the pallets as read. The sender
// is found by the whole field and then cut to its width.
QStringList PriceBySenderLists(archive::Connection& connection, const QString& computer,
                               const CustomerPricing& pricing) {
  const core::IbroscaSenderLists senders = core::ReadIbroscaSenderLists(connection);
  archive::Query rows(&connection);
  rows.setSql(u"SELECT Id, MittenteRagioneSociale, Peso, Volume, NumBancali FROM TempTracciatoIbrosca "_s
              u"WHERE NomeComputer = ? ORDER BY Id"_s);
  rows.addParameter(computer);
  rows.open();
  archive::Command price(connection);
  price.setCommandText(
      u"UPDATE TempTracciatoIbrosca SET ImportoCompetenze = ?, Note1 = ?, MittenteRagioneSociale = ? WHERE Id = ?"_s);
  for (rows.first(); !rows.eof(); rows.next()) {
    const double weight =
        shipments::IbroscaWeight(rows.fieldByName(u"Peso"_s).asFloat(), rows.fieldByName(u"Volume"_s).asFloat(),
                                 pricing.roundingStep, pricing.volumeFactor);
    const QString sender = rows.fieldByName(u"MittenteRagioneSociale"_s).asString();
    const std::optional<double> charge = senders.charge(sender, weight, rows.fieldByName(u"NumBancali"_s).asFloat());
    price.clearParameters();
    price.addParameter(charge.value_or(0));
    price.addParameter(charge ? QVariant() : QVariant(QString::fromUtf16(kUnknownSender)));
    price.addParameter(sender.left(kSenderWidth));
    price.addParameter(rows.fieldByName(u"Id"_s).value());
    price.execute();
  }
  return {};
}

ImportLayout Ibrosca() {
  ImportLayout l = PartnerLayout(u"Ibrosca", 7, u"TempTracciatoIbrosca", u"|*.csv");
  l.form = RecordForm::Delimited;
  l.fields = {
      {1, 0, Reader::Text, u"MittenteRagioneSociale"},
      {2, 0, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {3, 0, Reader::Text, u"NumeroSpedizione"},
      {4, 0, Reader::Text, u"NumeroBordero"},
      {5, 0, Reader::Text, u"Colli"},
      {6, 0, Reader::Text, u"DestinatarioRagioneSociale", 0, 150},
      {7, 0, Reader::Text, u"DestinatarioIndirizzo", 0, 150},
      {8, 0, Reader::Text, u"DestinatarioLocalita", 0, 100},
      {9, 0, Reader::Text, u"DestinatarioProvincia"},
      {10, 0, Reader::RequiredAmount, u"NumBancali"},
      {11, 0, Reader::RequiredAmount, u"Peso"},
      {12, 0, Reader::RequiredAmount, u"Volume"},
      {13, 0, Reader::Amount, u"ImportoContrassegno"},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"DataBolla_Fattura"_s, c.today},
                        {u"AnnoBollettazione"_s, c.today.year()}};
  };
  // The consignee's postcode and destination class are the town's in
  // Comuni; a town not there leaves all three empty.
  l.postcodeFromTown = true;
  l.unknownTownUnclassified = true;
  // Priced once staged, by the sender groups.
  l.charge = [](StagedRecord&, const shipments::TariffRows&, const CustomerPricing&) {
    return std::optional<double>(0.0);
  };
  l.priceTogether = PriceBySenderLists;
  l.adjustColumns = {u"Note1"};
  l.stagesTelephoneCharge = false;
  l.insert = DelimitedInsertFromBarcode();
  return l;
}

}  // namespace

const ImportLayout& IbroscaLayout() {
  static const ImportLayout l = Ibrosca();
  return l;
}

}  // namespace partnerimport
