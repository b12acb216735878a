// The Ibrosca import priced by the sender rate lists the office entered and
// changed in their window, as it finds them at each import: a weight
// sender's own rate or its group's, the pallet bands on the pallets as read,
// the sender found by its whole field.

#include "masterdata/IbroscaSenders.h"
#include "partnerimport/tests/ImportFixture.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

// A name of 40 characters in the list, and one of 35 that a longer file
// field begins with.
const QString kLongSender = u"TRASPORTI E SPEDIZIONI MERIDIONALI S.P.A"_s;
const QString kSender35 = u"LOGISTICA INTEGRATA DEL NORD S.R.L."_s;

class IbroscaSenderListImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Ibrosca Trasporti"_s, 10, 200, 0);
    activatePartner("Ibrosca", customer_, "IB*.csv");
    addDeliveryTypes({{1, "Normale"}});
    showWindow();
  }
  // A sender added through the list's "Aggiungi" and its record; a rate of
  // nullptr keeps the one the record offers.
  void addSender(const QString& name, const QString& group, const char* rate = nullptr) {
    modals.then([=](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit1"_s, name);
      d.type(u"DBEdit2"_s, group);
      if (rate) {
        static_cast<TfrmIbroscaMittente&>(f).DBEdit3->selectAll();
        d.type(u"DBEdit3"_s, QString::fromUtf8(rate));
      }
      d.click(u"spdIndietro"_s);
    });
    Driver l(frmGrigliaIbroscaMittenti.get());
    ASSERT_TRUE(l.click(u"spdInserisci"_s));
    ASSERT_EQ(modals.leftOpen(), 0);
  }
  // One shipment line of the partner's file: sender, shipment number,
  // pallets, weight; volume 0.
  static QString line(const QString& sender, const QString& number, const QString& pallets, const QString& weight) {
    return QStringList{sender,      u"DDT-1"_s, number,        u"B-1"_s, u"1"_s,  u"Ferramenta Neri"_s,
                       u"Via Roma 1"_s, u"Castel Prova"_s, u"MI"_s, pallets, weight, u"0"_s, QString()}
        .join(u';');
  }
  QVariant of(const QString& number, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), number));
  }
  int customer_ = 0;
};

const QString kHeading = u"mittente;ddt;spedizione;bordero;colli"_s;
const QString kUnknown = u"Tariffa non riconosciuta ! Avviso"_s;

TEST_F(IbroscaSenderListImportTest, SendersEnteredInTheirWindowPriceTheImport) {
  addSender(u"ALFA SPA"_s, u"1"_s);
  addSender(u"BETA  SRL"_s, u"2"_s);
  addSender(u"DELTA TRASPORTI"_s, u"1"_s, "4,20");
  addSender(u"GAMMA S.R.L."_s, u"3"_s);
  addSender(kLongSender, u"1"_s);
  addSender(kSender35, u"2"_s);
  ASSERT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();

  struct Case {
    QString sender;
    const char* pallets;
    const char* weight;
    double charge;
    bool known;
    QString stored;  // MittenteNominativo
  };
  const std::vector<Case> cases = {
      {u"ALFA SPA"_s, "0", "250", 12.50, true, u"ALFA SPA"_s},  // the group's 5,00 offered and kept
      {u"BETA  SRL"_s, "0", "250", 7.50, true, u"BETA  SRL"_s},  // 3,00
      {u"DELTA TRASPORTI"_s, "2", "250", 10.50, true, u"DELTA TRASPORTI"_s},  // its own 4,20
      {u"DELTA TRASPORTI"_s, "0", "123.4", 5.46, true, u"DELTA TRASPORTI"_s},  // 130 kg at step 10
      {u"GAMMA S.R.L."_s, "5", "250", 105.00, true, u"GAMMA S.R.L."_s},
      {u"GAMMA S.R.L."_s, "5,5", "250", 93.50, true, u"GAMMA S.R.L."_s},  // 5,5 pallets at 17,00
      {u"GAMMA S.R.L."_s, "6", "250", 102.00, true, u"GAMMA S.R.L."_s},
      {u"GAMMA S.R.L."_s, "12", "250", 204.00, true, u"GAMMA S.R.L."_s},
      {u"GAMMA S.R.L."_s, "13", "250", 195.00, true, u"GAMMA S.R.L."_s},
      {u"GAMMA S.R.L."_s, "0", "250", 0.00, true, u"GAMMA S.R.L."_s},
      {u"alfa spa"_s, "0", "250", 0, false, u"alfa spa"_s},
      {u"ALFA SPA "_s, "0", "250", 0, false, u"ALFA SPA "_s},
      {u"BETA SRL"_s, "0", "250", 0, false, u"BETA SRL"_s},
      // Found by the whole field, stored cut to 35 characters.
      {kLongSender, "0", "250", 12.50, true, kLongSender.left(35)},
      {kSender35 + u" X"_s, "0", "250", 0, false, kSender35},
  };
  QStringList lines{kHeading};
  for (std::size_t i = 0; i < cases.size(); ++i)
    lines << line(cases[i].sender, u"S%1"_s.arg(i), QString::fromLatin1(cases[i].pallets),
                  QString::fromLatin1(cases[i].weight));
  ASSERT_EQ(import(7, write(u"IB1.csv"_s, lines)), kSuccess);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const QString number = u"S%1"_s.arg(i);
    SCOPED_TRACE((number + u' ' + c.sender).toStdString());
    EXPECT_DOUBLE_EQ(of(number, "ImportoCompetenze").toDouble(), c.charge);
    EXPECT_EQ(of(number, "Note1").toString(), c.known ? QString() : kUnknown);
    EXPECT_EQ(of(number, "MittenteNominativo").toString(), c.stored);
  }

  // DELTA's rate changed in the window: the next import prices by it.
  archive::Query& senders = *form_DB->TableIbroscaSenderGroups;
  for (senders.first(); !senders.eof(); senders.next())
    if (senders.fieldByName(u"Mittente"_s).asString() == u"DELTA TRASPORTI"_s) break;
  ASSERT_FALSE(senders.eof());
  modals.then([](forms::Form& f) {
    auto& record = static_cast<TfrmIbroscaMittente&>(f);
    Driver d(&f);
    record.DBEdit3->selectAll();
    d.type(u"DBEdit3"_s, u"6"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver l(frmGrigliaIbroscaMittenti.get());
  ASSERT_TRUE(l.click(u"spdAvanti"_s));
  ASSERT_EQ(import(7, write(u"IB2.csv"_s, {kHeading, line(u"DELTA TRASPORTI"_s, u"T1"_s, u"0"_s, u"250"_s)})),
            kSuccess);
  EXPECT_DOUBLE_EQ(of(u"T1"_s, "ImportoCompetenze").toDouble(), 15.00);
}

}  // namespace
}  // namespace partnerimporttest
