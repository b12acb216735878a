// One shipment, one price: the shipments of each partner with prices of its
// own, and of the standard tariff rule, imported, then priced again by the
// bordereau's recompute and by "Calcola" of the shipment editor, every
// charge the same on the three paths and equal to its figure worked by hand;
// after a change of tariff the recompute moves every unbilled charge to the
// new tariff and leaves the billed ones as they were.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/WorkbookLayouts.h"
#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/Record570.h"
#include "partnerimport/tests/WorkbookRecords.h"
#include "runs/BordereauEditor.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentsWindows.h"

#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using partnerimport::ImportPipeline;

workbook::SheetTexts Sheet(std::vector<QStringList> rows) {
  rows.insert(rows.begin(), QStringList{u"titoli"_s});
  return workbook::SheetTexts(std::move(rows));
}

// A delimited file: its heading, never read, then its records.
QStringList Delimited(QStringList records) {
  records.prepend(u"intestazione del file, mai letta come spedizione"_s);
  return records;
}

struct Tariff {
  const char* province;
  const char* postcode;
  int from, to;
  double rate, provincial;
  bool fixed = false;
  const char* kind = "";
};

// A partner, its customer's pricing, its tariff, a small file of its and
// the charges of its shipments (by code) worked by hand; then the tariff
// change, the shipment billed before it and the charges after it.
struct Partner {
  const char* key;
  const partnerimport::ImportLayout& layout;
  int step;
  double volumeFactor, telephone;
  std::vector<Tariff> tariffs;
  std::function<void(ImportPipeline&)> import;
  std::map<QString, double> charges;
  const char* tariffChange;  // SQL on the customer's tariff, nullptr: none
  QString billed;
  std::map<QString, double> changed;  // the unbilled after the change
};

class PricingPathsTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    for (const char* town : {"('Milano', '20100', 'MI', True)", "('Torino', '10100', 'TO', True)",
                             "('Rivoli', '10098', 'TO', False)", "('Castel Prova', '20010', 'MI', False)"})
      exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES "_s + QLatin1String(town));
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'ALFA SPA')"_s);
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (3, 'BETA SRL')"_s);
  }

  double charge(const QString& code) {
    return stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = '%1'"_s.arg(code)).toDouble();
  }

  // The shipments query of the windows on these rows.
  archive::Query& showShipments(const QString& where) {
    archive::Query& shipments = *form_DB->TableSpedizioni;
    shipments.close();
    shipments.setSql(u"select * from Spedizioni where "_s + where + u" order by Id"_s);
    shipments.open();
    return shipments;
  }

  // "Ricalcola le competenze spedizioni" of every bordereau of the customer.
  void recomputeBordereaux(int customer) {
    archive::Query bordereaux(&archive_->connection());
    bordereaux.setSql(u"SELECT Id FROM Borderau WHERE Cliente_id = %1"_s.arg(customer));
    bordereaux.open();
    for (bordereaux.first(); !bordereaux.eof(); bordereaux.next())
      runs::RepriceShownShipments(showShipments(u"Borderau_id = %1"_s.arg(bordereaux.fieldByName(u"Id"_s).asInteger())));
  }

  // "Calcola" of the shipment editor on the shipment: the charge it gives,
  // not saved.
  double calculate(const QString& code) {
    showShipments(u"Codice = '%1'"_s.arg(code));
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
    EXPECT_TRUE(prompts.messages().empty()) << code.toStdString() << ": " << prompts.lastText().toStdString();
    return calculated;
  }

  void openEditorLookups() {
    for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione,
                              form_DB->TableTipologiaConsegne, form_DB->TableStatiConsegna,
                              form_DB->TableTipologiaBancali, form_DB->TableGiorniSettimana,
                              form_DB->TableTipologieGiacenze, form_DB->TableTipologiaAnomalie,
                              form_DB->TableCategoriaFiles, form_DB->TableTipologiaPagamenti})
      if (!q->active()) q->open();
    shipments::RegisterWindows();
  }
};

// The same tariff row and the same charge, whatever rows of the province
// stand before it.
TEST_F(PricingPathsTest, AnImportAndTheShipmentEditorPriceOneShipmentAlike) {
  const int customer = addCustomer(u"Halvento Trasporti"_s, 5, 0, 0);
  activatePartner("Halvento", customer, "HAL*.txt");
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
  openEditorLookups();
  EXPECT_DOUBLE_EQ(calculate(u"1001"_s), imported);
}

TEST_F(PricingPathsTest, TheImportTheBordereauAndCalcolaGiveEveryShipmentOnePriceAndFollowATariffChange) {
  const QDate today(2025, 3, 7);
  Shipment570 phone;  // Milano, a chief town, 42.3 kg: 45 kg at step 5, with a phone notice
  phone.delivery = u"2"_s;
  Shipment570 lower;  // "mi" in lower case, a town of no chief town, 20 kg
  lower.number = u"0001002"_s;
  lower.town = u"Rho"_s;
  lower.province = u"mi"_s;
  lower.postcode = u"20017"_s;
  lower.weight = u"0002000"_s;
  const Partner partners[] = {
      {"Halvento", partnerimport::HalventoLayout(), 5, 0, 2.00,
       {{"MI", "", 0, 50, 8.00, 10.00}, {"ZZ", "", 0, 1000, 20.00, 20.00}},
       [&](ImportPipeline& p) { p.run(QStringList{Line570(phone), Line570(lower)}); },
       {{u"1001"_s, 3.60 + 2.00}, {u"1002"_s, 2.00}},  // 45 kg at 8.00 and the phone charge; 20 kg at 10.00
       "UPDATE Tariffe SET Tariffa = Tariffa + 1, ProvinciaTariffa = ProvinciaTariffa + 1", u"1002"_s,
       {{u"1001"_s, 4.05 + 2.00}}},
      {"Dolvera", partnerimport::DolveraLayout(), 5, 0, 0,
       {{"TO", "", 0, 10, 3.00, 4.00}, {"TO", "", 11, 100, 2.00, 2.50}},
       [&](ImportPipeline& p) {
         p.run(Sheet({DolveraRow({{2, u"D1"_s}}),  // Torino, 3 parcels, 12.3 kg: band 11-100 at step 5
                      DolveraRow({{2, u"D2"_s}, {4, u"Rivoli"_s}, {6, u"10098"_s}, {8, u"5"_s}})}));
       },
       {{u"D1"_s, 3 * 2.00}, {u"D2"_s, 3 * 4.00}},  // the capital's rate; Rivoli's, elsewhere
       "UPDATE Tariffe SET Tariffa = Tariffa + 1, ProvinciaTariffa = ProvinciaTariffa + 1", u"D2"_s,
       {{u"D1"_s, 3 * 3.00}}},
      {"Sobrenta", partnerimport::SobrentaLayout(), 0, 0, 0,
       {{"TO", "", 0, 10, 4.00, 1.50}, {"TO", "", 11, 100, 3.00, 1.00}},
       [&](ImportPipeline& p) {
         p.run(Sheet({SobrentaRow({{'A', u"S-1"_s}, {'L', u"2"_s}}),  // 3 parcels, 2 further units, 12.7 kg
                      SobrentaRow({{'C', u"813"_s}, {'J', u"1"_s}, {'O', u"5"_s}})}));
       },
       {{u"812"_s, 3 * 3.00 + 2 * 1.00}, {u"813"_s, 4.00}},
       "UPDATE Tariffe SET Tariffa = Tariffa + 1, ProvinciaTariffa = ProvinciaTariffa + 1", u"813"_s,
       {{u"812"_s, 3 * 4.00 + 2 * 2.00}}},
      {"Falcrina", partnerimport::FalcrinaLayout(), 5, 0, 0,
       {{"MI", "", 0, 100, 2.00, 3.00}},
       [&](ImportPipeline& p) {
         p.run(Delimited({FalcrinaLine({{8, u"F1"_s}}),  // 12.5 kg, stepped to 15, at the capital's 2.00
                          FalcrinaLine({{8, u"F2"_s}, {3, u"Bar Roma"_s}, {10, u"40"_s}, {12, u"P"_s}}),
                          // One consignee's two shipments: 3 + 4 kg, stepped to 10, shared.
                          FalcrinaLine({{8, u"F3"_s}, {3, u"Trattoria Po"_s}, {10, u"3"_s}}),
                          FalcrinaLine({{8, u"F4"_s}, {3, u"TRATTORIA PO"_s}, {10, u"4"_s}})}));
       },
       {{u"F1"_s, 30.00}, {u"F2"_s, 120.00}, {u"F3"_s, 10.00}, {u"F4"_s, 10.00}},
       "UPDATE Tariffe SET Tariffa = 2.5, ProvinciaTariffa = 3.5", u"F2"_s,
       {{u"F1"_s, 37.50}, {u"F3"_s, 12.50}, {u"F4"_s, 12.50}}},
      {"Fennaro", partnerimport::FennaroLayout(), 0, 0, 0,
       {{"MI", "", 0, 0, 10.00, 8.00, false, "Light"}, {"MI", "", 0, 0, 30.00, 25.00, true, "Full"}},
       [&](ImportPipeline& p) {
         p.run(Sheet({PalletRow({{34, u"Light"_s}}), PalletRow({{34, u"Light"_s}}),  // 80 kg each
                      PalletRow({{0, u"S2"_s}})}));
       },
       {{u"S1"_s, 2 * 8.00}, {u"S2"_s, 30.00}},  // each pallet on its own 80 kg; a fixed pallet
       "UPDATE Tariffe SET Tariffa = Tariffa + 1, ProvinciaTariffa = ProvinciaTariffa + 1", u"S2"_s,
       {{u"S1"_s, 2 * 8.80}}},
      {"Zembrotta", partnerimport::ZembrottaLayout(), 0, 0, 0,
       {{"MI", "", 0, 100, 4.00, 4.00}},
       [&](ImportPipeline& p) {
         p.run(Delimited({ZembrottaLine(), ZembrottaLine({{2, u"A1235"_s}, {10, u"mi"_s}, {13, u"3"_s}})}));
       },
       {{u"A1234 - R-77"_s, 2 * 4.00}, {u"A1235 - R-77"_s, 3 * 4.00}},  // parcels x the row's rate
       "UPDATE Tariffe SET Tariffa = 5", u"A1235 - R-77"_s, {{u"A1234 - R-77"_s, 2 * 5.00}}},
      {"Ibrosca", partnerimport::IbroscaLayout(), 0, 0, 0, {},
       [&](ImportPipeline& p) {
         p.run(Delimited({IbroscaLine({}), IbroscaLine({{1, u"BETA SRL"_s}, {3, u"I2"_s}, {10, u"2"_s}})}));
       },
       {{u"I1"_s, 6.17}, {u"I2"_s, 2 * 21.00}},  // 123.4 kg at 5.00 per 100 kg; two pallets at 21.00
       nullptr, u"I2"_s, {{u"I1"_s, 6.17}}},
      {"Ulvastra", partnerimport::UlvastraLayout(), 3, 0, 0, {},
       [&](ImportPipeline& p) {
         p.run(Delimited({UlvastraLine({}), UlvastraLine({{1, u"U2"_s}, {4, u"100,00"_s}})}));
       },
       {{u"U1"_s, 37.04}, {u"U2"_s, 3.00}},  // 3 per cent of the cash on delivery
       nullptr, u"U2"_s, {{u"U1"_s, 37.04}}},
  };
  std::map<const char*, int> customers;
  for (const Partner& p : partners) {
    const int customer = addCustomer(QString::fromLatin1(p.key) + u" Spa"_s, p.step, p.volumeFactor, p.telephone);
    customers[p.key] = customer;
    activatePartner(p.key, customer, "*.*");
    for (const Tariff& t : p.tariffs)
      addTariff(customer, t.province, t.postcode, t.from, t.to, t.rate, t.provincial, t.fixed, t.kind);
  }
  showWindow();
  for (const Partner& p : partners) {
    ImportPipeline pipeline(archive_->connection(), p.layout, {customers[p.key], QString::fromLatin1(p.key)},
                            u"PC-UFFICIO"_s);
    pipeline.today = today;
    pipeline.fileName = u"spedizioni.txt"_s;
    p.import(pipeline);
  }

  const auto everyCharge = [&](const char* path, auto&& chargeOf) {
    for (const Partner& p : partners)
      for (const auto& [code, figure] : p.charges)
        EXPECT_NEAR(chargeOf(code), figure, 1e-9) << path << ": " << p.key << " " << code.toStdString();
  };
  everyCharge("import", [&](const QString& code) { return charge(code); });
  // The bordereaux total what their shipments are charged, phone notices included.
  EXPECT_EQ(count(u"Borderau b WHERE b.TotaleCompetenze <> (SELECT Sum(s.ImportoCompetenze) FROM Spedizioni s "
                  u"WHERE s.Borderau_id = b.Id)"_s),
            0);

  // The editor asks for a weight and a volume before it prices.
  exec(u"UPDATE Spedizioni SET Volume = 0 WHERE Volume IS NULL"_s);
  exec(u"UPDATE Spedizioni SET Peso = 0 WHERE Peso IS NULL"_s);
  openEditorLookups();
  for (const Partner& p : partners) recomputeBordereaux(customers[p.key]);
  everyCharge("bordereau", [&](const QString& code) { return charge(code); });
  everyCharge("Calcola", [&](const QString& code) { return calculate(code); });

  for (const Partner& p : partners) {
    exec(u"UPDATE Spedizioni SET Fatturato = True WHERE Codice = '%1'"_s.arg(p.billed));
    if (p.tariffChange)
      exec(QString::fromLatin1(p.tariffChange) + u" WHERE Cliente_id = %1"_s.arg(customers[p.key]));
  }
  for (const Partner& p : partners) recomputeBordereaux(customers[p.key]);
  for (const Partner& p : partners) {
    EXPECT_NEAR(charge(p.billed), p.charges.at(p.billed), 1e-9) << "billed: " << p.key;
    for (const auto& [code, figure] : p.changed) {
      EXPECT_NEAR(charge(code), figure, 1e-9) << "after the change: " << p.key << " " << code.toStdString();
      EXPECT_NEAR(calculate(code), figure, 1e-9) << "Calcola after the change: " << p.key << " " << code.toStdString();
    }
  }
}

}  // namespace
}  // namespace partnerimporttest
