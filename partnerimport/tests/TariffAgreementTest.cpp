// One shipment priced by an import and again by "Calcola" of the shipment
// editor: the same tariff row and the same charge, whatever rows of the
// province stand before it.

#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/Record570.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentsWindows.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;

class TariffAgreementTest : public ImportWindowFixture {};

TEST_F(TariffAgreementTest, AnImportAndTheShipmentEditorPriceOneShipmentAlike) {
  const int customer = addCustomer(u"Halvento Trasporti"_s, 5, 0, 0);
  activatePartner("Halvento", customer, "HAL*.txt");
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"_s);
  // A row of the province for another postcode comes first.
  exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
       u"VALUES (%1, 'MI', '20017', 0, 100, 20, 25, False)"_s.arg(customer));
  exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
       u"VALUES (%1, 'MI', '', 0, 100, 8, 10, False)"_s.arg(customer));
  showWindow();
  ASSERT_EQ(import(1, write(u"HAL1.txt"_s, {Line570(Shipment570{})})), kSuccess);
  // 42.3 kg with step 5 is 45 kg, at 8 per 100 kg in a chief town.
  const double imported = stored(u"SELECT ImportoCompetenze FROM Spedizioni"_s).toDouble();
  EXPECT_DOUBLE_EQ(imported, 3.60);

  exec(u"UPDATE Spedizioni SET ImportoCompetenze = 0"_s);
  for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione, form_DB->TableTipologiaConsegne,
                            form_DB->TableStatiConsegna, form_DB->TableTipologiaBancali, form_DB->TableGiorniSettimana,
                            form_DB->TableTipologieGiacenze, form_DB->TableTipologiaAnomalie,
                            form_DB->TableCategoriaFiles, form_DB->TableTipologiaPagamenti})
    if (!q->active()) q->open();
  shipments::RegisterWindows();
  archive::Query& shipment = *form_DB->TableSpedizioni;
  shipment.close();
  shipment.setSql(u"select * from Spedizioni"_s);
  shipment.open();
  double calculated = -1;
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<shipments::TfrmModificaSpedizioni&>(f);
    forms::testkit::Driver d(&f);
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(d.click(u"Button1"_s));
    calculated = editor.query().fieldByName(u"ImportoCompetenze"_s).asFloat();
    editor.query().cancel();
    editor.ShipmentFormChanged = false;
    editor.close();
  });
  prompts.clear();
  shipments::OpenShipmentEditor();
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_DOUBLE_EQ(calculated, imported);
}

}  // namespace
}  // namespace partnerimporttest
