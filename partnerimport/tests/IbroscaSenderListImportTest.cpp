// The Ibrosca import priced by sender groups the office entered and changed
// in their window, as it finds them at each import.

#include "masterdata/IbroscaSenders.h"
#include "partnerimport/tests/ImportFixture.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

class IbroscaSenderListImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Ibrosca Trasporti"_s, 10, 200, 0);
    activatePartner("Ibrosca", customer_, "IB*.csv");
    addDeliveryTypes({{1, "Normale"}});
    showWindow();
  }
  // A sender added through the list's "Aggiungi" and its record.
  void addSender(const QString& name, const QString& group) {
    modals.then([=](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit1"_s, name);
      d.type(u"DBEdit2"_s, group);
      d.click(u"spdIndietro"_s);
    });
    Driver l(frmGrigliaIbroscaMittenti.get());
    ASSERT_TRUE(l.click(u"spdInserisci"_s));
    ASSERT_EQ(modals.leftOpen(), 0);
  }
  // One shipment line of the partner's file: sender, shipment number,
  // pallets; 123.4 kg and volume 0,5.
  static QString line(const QString& sender, const QString& number, int pallets) {
    return QStringList{sender, u"DDT-1"_s, number, u"B-1"_s, u"1"_s, u"Ferramenta Neri"_s, u"Via Roma 1"_s,
                       u"Castel Prova"_s, u"MI"_s, QString::number(pallets), u"123.4"_s, u"0,5"_s, QString()}
        .join(u';');
  }
  double charge(const QString& number) {
    return stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = '%1'"_s.arg(number)).toDouble();
  }
  QString note(const QString& number) {
    return stored(u"SELECT Note1 FROM Spedizioni WHERE Codice = '%1'"_s.arg(number)).toString();
  }
  int customer_ = 0;
};

TEST_F(IbroscaSenderListImportTest, SendersEnteredInTheirWindowPriceTheImport) {
  const QString heading = u"mittente;ddt;spedizione;bordero;colli"_s;
  addSender(u"DELTA  SRL"_s, u"2"_s);
  addSender(u"EPSILON S.P.A."_s, u"3"_s);
  ASSERT_TRUE(prompts.messages().empty());

  ASSERT_EQ(import(7, write(u"IB1.csv"_s,
                            {heading, line(u"DELTA  SRL"_s, u"S1"_s, 0), line(u"EPSILON S.P.A."_s, u"S2"_s, 3),
                             line(u"DELTA SRL"_s, u"S3"_s, 0)})),
            kSuccess);
  // Step 10: 130 kg at 3,00 per 100 kg; 3 pallets at 21,00; a sender typed
  // otherwise is in no group.
  EXPECT_DOUBLE_EQ(charge(u"S1"_s), 3.9);
  EXPECT_DOUBLE_EQ(charge(u"S2"_s), 63);
  EXPECT_DOUBLE_EQ(charge(u"S3"_s), 0);
  EXPECT_EQ(note(u"S3"_s), u"Tariffa non riconosciuta ! Avviso"_s);

  // The first sender moved to the higher weight rate: the next import
  // prices by it.
  archive::Query& senders = *form_DB->TableIbroscaSenderGroups;
  for (senders.first(); !senders.eof(); senders.next())
    if (senders.fieldByName(u"Mittente"_s).asString() == u"DELTA  SRL"_s) break;
  ASSERT_FALSE(senders.eof());
  modals.then([](forms::Form& f) {
    auto& record = static_cast<TfrmIbroscaMittente&>(f);
    Driver d(&f);
    record.DBEdit2->selectAll();
    d.type(u"DBEdit2"_s, u"1"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver l(frmGrigliaIbroscaMittenti.get());
  ASSERT_TRUE(l.click(u"spdAvanti"_s));
  ASSERT_EQ(import(7, write(u"IB2.csv"_s, {heading, line(u"DELTA  SRL"_s, u"S4"_s, 0)})), kSuccess);
  EXPECT_DOUBLE_EQ(charge(u"S4"_s), 6.5);
}

}  // namespace
}  // namespace partnerimporttest
