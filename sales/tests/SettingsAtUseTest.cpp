// The defaults a new document takes, read as the archive holds them when it
// is made: another workstation's change of the options and of the per-table
// defaults reaches a workstation that opened its copies before it.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/Numbering.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace sales;
using namespace Qt::StringLiterals;

namespace {

// Seeds two banks and two payment modes, sets the options and the per-table defaults to the first
// values, and opens this workstation's queries on that state. The test then lets another
// workstation switch everything to the second values, requeries nothing here, and makes an
// invoice, a quote and a voucher. A document with the first values was filled from the copies
// opened in SetUp; one with the second values was filled from a fresh read. The queries must
// therefore be opened before the change.
class SettingsAtUse : public salestest::SalesFormsTest {
 protected:
  void SetUp() override {
    SalesFormsTest::SetUp();
    bankOne = idOf(u"INSERT INTO Bank (Banca) VALUES ('Banca Uno')"_s);
    bankTwo = idOf(u"INSERT INTO Bank (Banca) VALUES ('Banca Due')"_s);
    mode30 = idOf(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('RB 30 gg', 1, 30)"_s);
    mode60 = idOf(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('RB 60 gg', 1, 60)"_s);
    exec(u"UPDATE opzioni SET Bank_ID = %1, ModPagamento_Id = %2"_s.arg(bankOne).arg(mode30));
    // 'Banca Uno' is only a marker text for the Note field, not a link to a Bank row; the test
    // swaps it for 'Banca Due'.
    for (const char* table : {"PreventiviTestata", "Buoni"})
      exec(u"INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES ('%1', 'Note', 't', "
           u"'Banca Uno')"_s.arg(QLatin1StringView(table)));
    // Closed and opened again so that the copies hold the rows just written: a query still open
    // from the base SetUp would lack them.
    for (archive::Query* q : {form_DB->TableOpzioni, form_DB->TablePersonalizzazioni, form_DB->Table3,
                              form_DB->Table16, form_DB->TableBuoni}) {
      q->close();
      q->open();
    }
  }
  // The last identity belongs to the connection, so it has to be read before anything else is
  // inserted on it.
  int idOf(const QString& insert) {
    exec(insert);
    return int(archive_->connection().lastIdentity());
  }
  int bankOne = 0, bankTwo = 0, mode30 = 0, mode60 = 0;
};

TEST_F(SettingsAtUse, TheNextInvoiceQuoteAndVoucherCarryWhatAnotherWorkstationSetSince) {
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
      archive_->connectionString(),
      {u"UPDATE opzioni SET Bank_ID = %1, ModPagamento_Id = %2"_s.arg(bankTwo).arg(mode60),
       u"UPDATE Personalizzazioni SET Valore = 'Banca Due' WHERE NomeCampo = 'Note'"_s}));

  archive::Query& invoices = *form_DB->Table3;
  invoices.append();
  BeginNewSalesDocument(invoices, SalesKind::Invoice, ReadNumberingRules(archive_->connection()), u"fattura"_s);
  // The invoice has its own begin and store pair; the quote and the voucher below share
  // BeginNewDocument and are posted directly.
  ASSERT_TRUE(StoreNewSalesDocument(invoices, SalesKind::Invoice, GivenNumberOf(invoices)));
  const QString invoice = invoices.fieldByName(u"Id"_s).asString();
  EXPECT_EQ(stored(u"select Banca_ID from fattura where Id = "_s + invoice).toInt(), bankTwo);
  EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = "_s + invoice).toInt(), mode60);

  struct Kind {
    archive::Query* query;
    int (*next)(archive::Connection&, int);
    const char* key;    // the defaults' table name
    const char* table;  // the documents' table
  };
  for (const Kind& k : {Kind{form_DB->Table16, &NextQuoteNumber, "PreventiviTestata", "PreventiTestata"},
                        Kind{form_DB->TableBuoni, &NextVoucherNumber, "Buoni", "Buoni"}}) {
    SCOPED_TRACE(k.key);
    BeginNewDocument(*k.query, k.next, QString::fromLatin1(k.key));
    // Checked in the record before the post and in the table after it, so a default lost on either
    // side shows.
    EXPECT_EQ(k.query->fieldByName(u"Note"_s).asString(), u"Banca Due"_s);
    k.query->post();
    const QString id = k.query->fieldByName(u"Id"_s).asString();
    EXPECT_EQ(stored(u"select Note from %1 where Id = %2"_s.arg(QLatin1StringView(k.table), id)).toString(),
              u"Banca Due"_s);
  }
}

}  // namespace
