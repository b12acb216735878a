// A customer with payment terms of his own chosen on a sales invoice: his
// instalments and the emission row of the cash book are written by the
// invoice's save, in its transaction, never at the choice. The save killed
// (SIGKILL) at each row written from the choice on leaves the invoice as it
// was or as the save makes it, never one customer's instalments on the
// other's invoice; the save refused while another workstation holds the
// archive and left by "Uscire senza salvare?" leaves instalments and cash
// book as they were.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

using forms::testkit::Driver;
using namespace sales;

namespace {

const QString kArchiveVariable = QStringLiteral("VELMORA_CHOSEN_CUSTOMER_ARCHIVE");

struct Seeded {
  int invoice = 0, rossi = 0, bianchi = 0, rossiTerms = 0, bianchiTerms = 0;
};

// Invoice n. 5 of 10/03/2026 to Rossi Srl, 122,00 on "Bonifico 30/60"
// (61,00 + 61,00) with its emission row; Bianchi Spa pays at 60 days.
Seeded seed(archive::Connection& c) {
  Seeded s;
  c.execute(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES "
                           "('Bonifico 30/60', 2, 30, 60)"));
  s.rossiTerms = int(c.lastIdentity());
  c.execute(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('60 gg', 1, 60)"));
  s.bianchiTerms = int(c.lastIdentity());
  c.execute(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true, AliquotaIva = 22, Iva_Id = 0"));
  for (const auto& [name, terms, id] :
       {std::tuple{"Rossi Srl", s.rossiTerms, &s.rossi}, std::tuple{"Bianchi Spa", s.bianchiTerms, &s.bianchi}}) {
    archive::Execute(c,
                     QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, "
                                    "Annullato, PubblicaAmministrazione, ScissionePagamenti, Pagamento_ID) VALUES (?, "
                                    "?, ?, false, false, false, ?)"),
                     {QString::fromUtf8(name), QString::fromUtf8(name), QString::fromUtf8(name), terms});
    *id = int(c.lastIdentity());
  }
  archive::Execute(c,
                   QStringLiteral("INSERT INTO fattura (Num, Data, Cliente_ID, Cliente, ModPagamento_Id, Carico, "
                                  "FattNota, Storico, NonNumerare, TotImponibile, TotImposta, TotFattura) VALUES (5, "
                                  "#03/10/2026#, ?, 'Rossi Srl', ?, false, false, false, false, 100, 22, 122)"),
                   {s.rossi, s.rossiTerms});
  s.invoice = int(c.lastIdentity());
  archive::Execute(c,
                   QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                                  "TotaleImponibile, ValoreTotale, NumeroRiga, TipoRiga, Storico) VALUES (?, "
                                  "'Trasporto', 1, 100, 0, 22, 100, 122, 1, 'A', false)"),
                   {s.invoice});
  for (int n : {1, 2})
    archive::Execute(c,
                     QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, "
                                    "ModPagamento_Id, Tipo, Importo, Pagato) VALUES (?, ?, ?, ?, ?, 'F', 61, false)"),
                     {s.invoice, s.rossi, n, QDate(2026, 3 + n, 9), s.rossiTerms});
  archive::Execute(c,
                   QStringLiteral("INSERT INTO finanzia (Storico, Data, Operazione, Uscita, Tipo, Cliente_id, "
                                  "ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) VALUES "
                                  "(false, #03/10/2026#, 'Emessa fattura n° 5', 122, '1', ?, ?, 0, false, 0, ?)"),
                   {s.rossi, s.rossiTerms, s.invoice});
  archive::Execute(c, QStringLiteral("UPDATE fattura SET Finanzia_id = ? WHERE Id = ?"), {c.lastIdentity(), s.invoice});
  return s;
}

// Each row of the selection as its fields joined by ":", the first as text,
// any further one as an amount with two decimals.
QStringList rowsOf(archive::Connection& c, const QString& sql) {
  archive::Query q(&c);
  q.setSql(sql);
  q.open();
  QStringList values;
  for (q.first(); !q.eof(); q.next()) {
    QStringList fields;
    for (int i = 0; i < q.fieldCount(); ++i)
      fields << (i == 0 ? q.field(i).asString() : QString::number(q.field(i).asFloat(), 'f', 2));
    values << fields.join(u':');
  }
  return values;
}

struct Stored {
  QString customer, terms;
  QStringList instalments, cashBook;
  bool linked = false;  // Finanzia_id names its emission row
};

Stored storedOf(archive::Connection& c, int id) {
  Stored s;
  s.customer = testsupport::StoredValue(c, QStringLiteral("select Cliente_ID from fattura where Id = %1").arg(id)).toString();
  s.terms = testsupport::StoredValue(c, QStringLiteral("select ModPagamento_Id from fattura where Id = %1").arg(id)).toString();
  s.instalments =
      rowsOf(c, QStringLiteral("select Cliente_id, Importo from FatturaScadenze where Fattura_ID = %1 order by Numero")
                    .arg(id));
  s.cashBook =
      rowsOf(c, QStringLiteral("select Cliente_id, Uscita from finanzia where Fattura_ID = %1 order by Id").arg(id));
  s.linked = testsupport::StoredValue(c, QStringLiteral("select count(*) from finanzia f, fattura d where d.Id = %1 and "
                                                        "f.Id = d.Finanzia_id and f.Tipo = '1' and f.Fattura_ID = d.Id")
                                             .arg(id))
                 .toInt() == 1;
  return s;
}

std::string shown(const Stored& s) {
  return QStringLiteral("customer %1 terms %2 instalments [%3] cash book [%4] linked %5")
      .arg(s.customer, s.terms, s.instalments.join(u' '), s.cashBook.join(u' '))
      .arg(s.linked)
      .toStdString();
}

bool before(const Stored& s, const Seeded& seeded) {
  const QString rossi = QString::number(seeded.rossi);
  return s.customer == rossi && s.terms == QString::number(seeded.rossiTerms) &&
         s.instalments == QStringList{rossi + QStringLiteral(":61.00"), rossi + QStringLiteral(":61.00")} &&
         s.cashBook == QStringList{rossi + QStringLiteral(":122.00")} && s.linked;
}

bool after(const Stored& s, const Seeded& seeded) {
  const QString bianchi = QString::number(seeded.bianchi);
  return s.customer == bianchi && s.terms == QString::number(seeded.bianchiTerms) &&
         s.instalments == QStringList{bianchi + QStringLiteral(":122.00")} &&
         s.cashBook == QStringList{bianchi + QStringLiteral(":122.00")} && s.linked;
}

TEST(ChosenCustomerSaveKill, AKilledSaveLeavesTheInvoiceWithTheInstalmentsOfItsOwnCustomer) {
  int killed = 0;
  bool finished = false;
  for (int killAfter = 1; killAfter <= 80 && !finished; ++killAfter) {
    testsupport::TempArchive archive;
    archive::Connection& c = archive.connection();
    const Seeded seeded = seed(c);
    const testsupport::ChildRun child = testsupport::RunChildTest(QStringLiteral("ChosenCustomerSaveChild.*"), killAfter,
                                                                  {{kArchiveVariable, archive.connectionString()}});
    const Stored s = storedOf(c, seeded.invoice);
    if (child.killed) {
      ++killed;
      EXPECT_TRUE(before(s, seeded) || after(s, seeded)) << "killed at row change " << killAfter << ": " << shown(s);
    } else {
      ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
      ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      EXPECT_TRUE(after(s, seeded)) << "the save ran to its end: " << shown(s);
      finished = true;
    }
  }
  EXPECT_TRUE(finished);
  // The header, the instalments deleted and made, the emission row.
  EXPECT_GE(killed, 4);
}

// The child side: the invoice editor on the seeded invoice from its list,
// Bianchi Spa chosen and "Indietro" (which saves), every row written from
// the choice on counted toward the kill point.
TEST(ChosenCustomerSaveChild, ChoosesBianchiAndSaves) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of ChosenCustomerSaveKill";
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  for (archive::Query* q :
       {form_DB->Table5, form_DB->Table8, form_DB->TableIva, form_DB->TablePa_Natura, form_DB->TablePersonalizzazioni,
        form_DB->TableGriglie, form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->TableSerieFatturazione,
        form_DB->TableOpzioni, form_DB->Table12, form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
        form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
    q->open();
  ASSERT_TRUE(form_DB->Table3->locate(QStringLiteral("Num"), 5));
  bool left = false;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    const testsupport::KillAtRowChange kill(c);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Bianchi Spa"));
    d.click(QStringLiteral("spdIndietro"));
    left = !f.isVisible();
    if (f.isVisible()) f.close();
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  EXPECT_TRUE(left);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

using ChosenCustomerLeftTest = shelltest::MasterFormsTest;

// Bianchi Spa chosen, then "Indietro" while another workstation holds the
// archive: the refused save is told and "Uscire senza salvare?" answered
// Yes gives the choice up, the instalments and the cash book with it.
TEST_F(ChosenCustomerLeftTest, AChoiceLeftWithoutSavingLeavesInstalmentsAndCashBookAsTheyWere) {
  const Seeded seeded = seed(archive_->connection());
  for (archive::Query* q : {form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->Table5,
                            form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                            form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore, form_DB->TablePersonale,
                            form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti}) {
    q->close();
    q->open();
  }
  ASSERT_TRUE(form_DB->Table3->locate(QStringLiteral("Id"), seeded.invoice));
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Bianchi Spa"));
    testsupport::OtherWorkstation holder;
    ASSERT_TRUE(holder.start(archive_->connectionString(), {QStringLiteral("UPDATE Bank SET Banca = Banca")}, true))
        << holder.output().toStdString();
    prompts.answerYes();  // "Uscire senza salvare?"
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
    ASSERT_TRUE(holder.release()) << holder.output().toStdString();
    if (f.isVisible()) f.close();
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  const Stored s = storedOf(archive_->connection(), seeded.invoice);
  EXPECT_TRUE(before(s, seeded)) << shown(s);
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
