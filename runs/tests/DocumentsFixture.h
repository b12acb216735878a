#pragma once
// The fixture of the document window tests: the customer record with the
// document pages of this library, the shared queries of the documents and
// of the shipment's satellites open, one customer to start from.

#include "contacts/CustomerRules.h"
#include "contacts/tests/CustomerFixture.h"
#include "core/ProgramState.h"
#include "shipments/ShipmentState.h"
#include "runs/RunsWindows.h"

namespace runstest {

class DocumentsTest : public contactstest::CustomerTest {
 protected:
  void SetUp() override {
    runs::RegisterWindows();
    CustomerTest::SetUp();
    for (archive::Query* q :
         {form_DB->TableBorderau, form_DB->TableSpedizioni, form_DB->TableGiacenze, form_DB->TableAnomalie,
          form_DB->TableSpedizioniPagamenti, form_DB->TableSpedizioniFiles, form_DB->TableRimesseTestata,
          form_DB->TableRimesseRighe, form_DB->TableDistinteResiTestata, form_DB->TableTipologiaAnomalie})
      q->open();
    customer = addCustomer();
  }
  int lastId(const char* table) {
    return stored(QStringLiteral("select max(Id) from ") + QString::fromLatin1(table)).toInt();
  }
  int addBordereau(const QString& code, int of = 0) {
    exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data, Chiusa, Fatturato, Storico) VALUES (%1, "
                        "'%2', Date(), false, false, false)")
             .arg(of ? of : customer)
             .arg(code));
    return lastId("Borderau");
  }
  int addShipment(int bordereau, const QString& code, const QString& barcode = {}, bool chiusa = false,
                  bool fatturato = false) {
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, CodiceBarre, Chiusa, Fatturato, "
                        "ImportoCompetenze, Data_Bolla_Fattura) VALUES (%1, %2, '%3', '%4', %5, %6, 5, Date())")
             .arg(customer)
             .arg(bordereau)
             .arg(QString(code).replace(u'\'', QStringLiteral("''")), barcode)
             .arg(QString::fromLatin1(chiusa ? "true" : "false"), QString::fromLatin1(fatturato ? "true" : "false")));
    return lastId("Spedizioni");
  }
  // The record on the customer, its bordereau page, the bordereau of the
  // given code current; the script works the record inside its modal loop.
  template <typename Script>
  void onBordereauPage(Script script) {
    openCustomer(customer, [script](TfrmClientiDett& record, forms::testkit::Driver& d) {
      record.PageControl1->setCurrentIndex(contacts::kPageBordero);
      script(record, d);
      record.close();
    });
  }
  int customer = 0;
};

}  // namespace runstest
