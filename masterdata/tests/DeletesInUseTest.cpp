// "Elimina" on the master lists while other rows use the current one: the
// delete is refused with a message naming what uses it and nothing goes;
// once nothing uses it, the usual question and the delete.

#include "masterdata/AccountsPick.h"
#include "masterdata/Banks.h"
#include "masterdata/CodeTables.h"
#include "masterdata/Towns.h"
#include "masterdata/VatRates.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <functional>

using forms::testkit::Driver;

namespace shelltest {
namespace {

struct ListCase {
  const char* name;
  std::function<MasterListForm*()> list;
  std::function<archive::Query*()> query;
  const char* table;
  const char* addRow;  // the master row, found afterwards as the highest Id
  const char* use;     // a row that uses it (%1 its Id)
  const char* clear;   // the use removed again
  const char* named;   // in the refusal
};

class DeletesInUseTest : public MasterFormsTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  // The case's master row added (used by its use row when `used`) and made
  // the current row of the list's query; its Id, 0 when it was not found.
  int standOnNewRow(bool used) {
    const ListCase& c = GetParam();
    exec(QString::fromUtf8(c.addRow));
    const int id = stored(QStringLiteral("select max(Id) from ") + QString::fromLatin1(c.table)).toInt();
    if (used) exec(QString::fromUtf8(c.use).arg(id));
    archive::Query& q = *c.query();
    if (!q.active()) q.open();
    q.requery();
    return q.locate(QStringLiteral("Id"), id) ? id : 0;
  }
};

TEST_P(DeletesInUseTest, ARowInUseStaysAndAFreeOneGoes) {
  const ListCase& c = GetParam();
  const QString table = QString::fromLatin1(c.table);
  const int id = standOnNewRow(true);
  ASSERT_GT(id, 0);
  archive::Query& q = *c.query();
  MasterListForm* list = c.list();
  list->show();
  const int before = count(table);
  prompts.answerYes();
  Driver(list).click(QStringLiteral("spdElimina"));
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Impossibile eliminare"))) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.named))) << prompts.lastText().toStdString();
  EXPECT_EQ(count(table), before);

  exec(QString::fromUtf8(c.clear).arg(id));
  prompts.clear();
  prompts.answerYes();
  ASSERT_TRUE(q.locate(QStringLiteral("Id"), id));
  Driver(list).click(QStringLiteral("spdElimina"));
  EXPECT_FALSE(prompts.lastText().startsWith(QStringLiteral("Impossibile"))) << prompts.lastText().toStdString();
  EXPECT_EQ(count(table), before - 1);
  list->hide();
}

// Another workstation saves a use of the row while this one's question is
// open: the delete, checked again inside its own transaction, is refused
// naming the use, and the row stays for the use that points at it.
TEST_P(DeletesInUseTest, AUseSavedElsewhereWhileTheQuestionIsOpenKeepsTheRow) {
  const ListCase& c = GetParam();
  const QString table = QString::fromLatin1(c.table);
  const int id = standOnNewRow(false);
  ASSERT_GT(id, 0);
  MasterListForm* list = c.list();
  list->show();
  const int before = count(table);
  bool savedElsewhere = false;
  prompts.onMessage([&](const forms::MessageRequest& m) {
    if (m.buttons == forms::MessageButtons::Ok || savedElsewhere) return;
    savedElsewhere = testsupport::RunOnOtherWorkstation(archive_->connectionString(), {QString::fromUtf8(c.use).arg(id)});
  });
  prompts.answerYes();
  Driver(list).click(QStringLiteral("spdElimina"));
  prompts.onMessage({});
  ASSERT_TRUE(savedElsewhere);
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Impossibile eliminare"))) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.named))) << prompts.lastText().toStdString();
  EXPECT_EQ(count(table), before);
  exec(QString::fromUtf8(c.clear).arg(id));
  list->hide();
}

INSTANTIATE_TEST_SUITE_P(
    MasterLists, DeletesInUseTest,
    ::testing::Values(
        ListCase{"BankOfAnInvoice", [] { return frmGrigliaBanche.get(); }, [] { return form_DB->Table5; }, "Bank",
                 "INSERT INTO Bank (Banca, Annullato) VALUES ('Banca Usata', false)",
                 "INSERT INTO fattura (Banca_ID, FattNota, Carico) VALUES (%1, false, false)",
                 "DELETE FROM fattura WHERE Banca_ID = %1", "documenti di vendita e d'acquisto (1)"},
        ListCase{"BankOfTheCashBook", [] { return frmGrigliaBanche.get(); }, [] { return form_DB->Table5; }, "Bank",
                 "INSERT INTO Bank (Banca, Annullato) VALUES ('Banca Usata', false)",
                 "INSERT INTO finanzia (Banca_ID, Entrata) VALUES (%1, 500)", "DELETE FROM finanzia WHERE Banca_ID = %1",
                 "movimenti di prima nota (1)"},
        ListCase{"VatRateOfInvoiceRows", [] { return frmGrigliaIva.get(); }, [] { return form_DB->TableIva; }, "Iva",
                 "INSERT INTO Iva (Iva, Descrizione, NonEliminabile) VALUES (7, 'Sette', false)",
                 "INSERT INTO fattdett (Iva_Id) VALUES (%1)", "DELETE FROM fattdett WHERE Iva_Id = %1",
                 "righe di documenti (1)"},
        ListCase{"TownOfACustomer", [] { return frmGrigliaComuni.get(); }, [] { return form_DB->Table8; }, "Comuni",
                 "INSERT INTO Comuni (Comune, Provincia, Cap) VALUES ('Borgo Usato', 'BO', '40000')",
                 "INSERT INTO Clienti (Cliente, Comune_id) VALUES ('Rossi', %1)",
                 "DELETE FROM Clienti WHERE Comune_id = %1", "clienti (1)"},
        ListCase{"UnitOfQuoteRows", [] { return frmGrigliaUnitaMisura.get(); },
                 [] { return form_DB->TableUnitaMisura; }, "UnitaMisura",
                 "INSERT INTO UnitaMisura (Descrizione) VALUES ('pz')", "INSERT INTO PreventiRighe (Um_ID) VALUES (%1)",
                 "DELETE FROM PreventiRighe WHERE Um_ID = %1", "righe di preventivi (1)"},
        ListCase{"AccountOfPurchaseRows", [] { return frmGrigliaContabilitaConti.get(); },
                 [] { return form_DB->TableContabilitaCercaConti; }, "ContabilitaConti",
                 "INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) VALUES ('Carburanti', 0)",
                 "INSERT INTO Movimenti (ContabilitaConti_ID) VALUES (%1)",
                 "DELETE FROM Movimenti WHERE ContabilitaConti_ID = %1", "righe di acquisto (1)"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
