// A supplier with terms of his own chosen on a purchase invoice or a supplier
// credit note: his instalments and cash-book row are written by the
// document's save, in its transaction, never at the choice. The save killed
// (SIGKILL) at each row it writes leaves the document as it was or as the
// save makes it, never one supplier's instalments on the other's document;
// the save refused while another workstation holds the archive and left by
// "Uscire senza salvare?" leaves instalments and cash book as they were.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchasesWindows.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <string>

using forms::testkit::Driver;
using namespace purchases;

namespace {

const QString kArchiveVariable = QStringLiteral("VELMORA_CHOSEN_SUPPLIER_ARCHIVE");
const QString kKindVariable = QStringLiteral("VELMORA_CHOSEN_SUPPLIER_CREDIT_NOTE");

struct Seeded {
  int document = 0, rossi = 0, gomme = 0, terms = 0;
};

// A received document of Autoricambi Rossi, 252,06 without terms, in three
// instalments (100,00, 76,03, 76,03) with its cash-book row; Gomme Roma pays
// at 30 days in one instalment.
Seeded seed(archive::Connection& c, bool creditNote) {
  Seeded s;
  c.execute(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true"));
  c.execute(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('30 gg', 1, 30)"));
  s.terms = int(c.lastIdentity());
  c.execute(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Autoricambi Rossi', false)"));
  s.rossi = int(c.lastIdentity());
  archive::Execute(c, QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, ?)"),
                   {s.terms});
  s.gomme = int(c.lastIdentity());
  archive::Execute(c,
                   QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, "
                                  "Data, DataRegistrazione, Fornitore_ID, Fornitore, RitenutaAcconto, TotImponibile, "
                                  "TotImposta, TotFattura) VALUES (true, ?, false, 1, 'A/7', #03/02/2026#, "
                                  "#03/03/2026#, ?, 'Autoricambi Rossi', 0, 206.61, 45.45, 252.06)"),
                   {creditNote, s.rossi});
  s.document = int(c.lastIdentity());
  const QString type = creditNote ? QStringLiteral("B") : QStringLiteral("C");
  int number = 0;
  for (double amount : {100.00, 76.03, 76.03}) {
    ++number;
    archive::Execute(c,
                     QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Numero, DataScadenza, Tipo, "
                                    "Importo, Pagato) VALUES (?, ?, ?, ?, ?, ?, false)"),
                     {s.document, s.rossi, number, QDate(2026, 3 + number, 2), type, amount});
  }
  archive::Execute(c,
                   QStringLiteral("INSERT INTO finanzia (Storico, Data, Operazione, %1, Tipo, Fornitore_ID, "
                                  "ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) VALUES "
                                  "(false, #03/03/2026#, 'Ricevuta', 252.06, ?, ?, 0, 0, false, 0, ?)")
                       .arg(creditNote ? QStringLiteral("Uscita") : QStringLiteral("Entrata")),
                   {creditNote ? QStringLiteral("4") : QStringLiteral("3"), s.rossi, s.document});
  archive::Execute(c, QStringLiteral("UPDATE fattura SET Finanzia_id = ? WHERE Id = ?"), {c.lastIdentity(), s.document});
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

// The document, its instalments (supplier:amount) and its cash-book rows
// (supplier), as the archive holds them.
struct Stored {
  QString supplier, terms;
  QStringList instalments, cashBook;
  bool linked = false;  // Finanzia_id names one of its cash-book rows
};

Stored storedOf(archive::Connection& c, int id) {
  Stored s;
  s.supplier = testsupport::StoredValue(c, QStringLiteral("select Fornitore_ID from fattura where Id = %1").arg(id)).toString();
  s.terms = testsupport::StoredValue(c, QStringLiteral("select ModPagamento_Id from fattura where Id = %1").arg(id)).toString();
  s.instalments =
      rowsOf(c, QStringLiteral("select Fornitore_id, Importo from FatturaScadenze where Fattura_ID = %1 order by Numero")
                    .arg(id));
  s.cashBook = rowsOf(c, QStringLiteral("select Fornitore_ID from finanzia where Fattura_ID = %1 order by Id").arg(id));
  s.linked = testsupport::StoredValue(c, QStringLiteral("select count(*) from finanzia f, fattura d where d.Id = %1 and "
                                                        "f.Id = d.Finanzia_id and f.Fattura_ID = d.Id")
                                             .arg(id))
                 .toInt() == 1;
  return s;
}

std::string shown(const Stored& s) {
  return QStringLiteral("supplier %1 terms %2 instalments [%3] cash book [%4] linked %5")
      .arg(s.supplier, s.terms, s.instalments.join(u' '), s.cashBook.join(u' '))
      .arg(s.linked)
      .toStdString();
}

bool before(const Stored& s, const Seeded& seeded) {
  const QString rossi = QString::number(seeded.rossi);
  return s.supplier == rossi && s.terms.isEmpty() &&
         s.instalments == QStringList{rossi + QStringLiteral(":100.00"), rossi + QStringLiteral(":76.03"),
                                      rossi + QStringLiteral(":76.03")} &&
         s.cashBook == QStringList{rossi} && s.linked;
}

bool after(const Stored& s, const Seeded& seeded) {
  const QString gomme = QString::number(seeded.gomme);
  return s.supplier == gomme && s.terms == QString::number(seeded.terms) &&
         s.instalments == QStringList{gomme + QStringLiteral(":252.06")} && s.cashBook == QStringList{gomme} && s.linked;
}

TEST(ChosenSupplierSaveKill, AKilledSaveLeavesTheDocumentWithTheInstalmentsOfItsOwnSupplier) {
  for (bool creditNote : {false, true}) {
    SCOPED_TRACE(creditNote ? "supplier credit note" : "purchase invoice");
    int killed = 0;
    bool finished = false;
    for (int killAfter = 1; killAfter <= 80 && !finished; ++killAfter) {
      testsupport::TempArchive archive;
      archive::Connection& c = archive.connection();
      const Seeded seeded = seed(c, creditNote);
      const testsupport::ChildRun child = testsupport::RunChildTest(
          QStringLiteral("ChosenSupplierSaveChild.*"), killAfter,
          {{kArchiveVariable, archive.connectionString()},
           {kKindVariable, creditNote ? QStringLiteral("1") : QStringLiteral("0")}});
      const Stored s = storedOf(c, seeded.document);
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
    // The header, the instalments deleted and made, the cash-book row.
    EXPECT_GE(killed, 4);
  }
}

// The child side: the editor on the seeded document from its list, Gomme
// Roma chosen and "Indietro" (which saves), every row written from the
// choice on counted toward the kill point.
TEST(ChosenSupplierSaveChild, ChoosesGommeRomaAndSaves) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of ChosenSupplierSaveKill";
  const bool creditNote = qEnvironmentVariableIntValue(qPrintable(kKindVariable)) == 1;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  purchases::RegisterWindows();
  archive::Query& document = creditNote ? *form_DB->TableNotaCreditoFornitore : *form_DB->TableMovimentiCaricoTestata;
  for (archive::Query* q : {form_DB->Table5, form_DB->TableIva, form_DB->TablePersonalizzazioni, form_DB->TableGriglie,
                            form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                            form_DB->TableVetture, form_DB->TableContabilitaCercaConti, &document})
    q->open();
  const int id = testsupport::StoredValue(c, QStringLiteral("select max(Id) from fattura")).toInt();
  ASSERT_TRUE(document.locate(QStringLiteral("Id"), id));
  bool left = false;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    const testsupport::KillAtRowChange kill(c);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    d.click(QStringLiteral("spdIndietro"));
    left = !f.isVisible();
    if (f.isVisible()) f.close();
  });
  if (creditNote)
    frmGrigliaNoteCreditoFornitori->spdAvantiClick();
  else
    frmGrigliaCarico->spdAvantiClick();
  EXPECT_TRUE(left);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

class ChosenSupplierLeftTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    purchases::RegisterWindows();
  }
};

// Gomme Roma chosen, then "Indietro" while another workstation holds the
// archive: the refused save is told and "Uscire senza salvare?" answered
// Yes gives the choice up, the instalments and the cash book with it.
TEST_F(ChosenSupplierLeftTest, AChoiceLeftWithoutSavingLeavesInstalmentsAndCashBookAsTheyWere) {
  for (bool creditNote : {false, true}) {
    SCOPED_TRACE(creditNote ? "supplier credit note" : "purchase invoice");
    exec(QStringLiteral("DELETE FROM finanzia"));
    exec(QStringLiteral("DELETE FROM FatturaScadenze"));
    exec(QStringLiteral("DELETE FROM fattura"));
    exec(QStringLiteral("DELETE FROM Fornitor"));
    exec(QStringLiteral("DELETE FROM ModPagamento"));
    const Seeded seeded = seed(archive_->connection(), creditNote);
    archive::Query& document = creditNote ? *form_DB->TableNotaCreditoFornitore : *form_DB->TableMovimentiCaricoTestata;
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, &document}) {
      q->close();
      q->open();
    }
    ASSERT_TRUE(document.locate(QStringLiteral("Id"), seeded.document));
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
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
    if (creditNote)
      frmGrigliaNoteCreditoFornitori->spdAvantiClick();
    else
      frmGrigliaCarico->spdAvantiClick();
    const Stored s = storedOf(archive_->connection(), seeded.document);
    EXPECT_TRUE(before(s, seeded)) << shown(s);
    EXPECT_EQ(modals.leftOpen(), 0);
  }
}

// A payment another workstation stores after the choice is not dropped by
// the save's rebuild unasked: the save is refused and told, the choice kept
// in the window; chosen again, the user is asked about the payment, and Yes
// saves.
TEST_F(ChosenSupplierLeftTest, APaymentStoredElsewhereAfterTheChoiceIsAskedAboutBeforeTheSaveDropsIt) {
  const Seeded seeded = seed(archive_->connection(), false);
  for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni,
                            form_DB->TableMovimentiCaricoTestata}) {
    q->close();
    q->open();
  }
  ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), seeded.document));
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #04/02/2026# WHERE Numero = 1")}));
    prompts.answerNo();  // "Uscire senza salvare?"
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(f.isVisible());
    ASSERT_GE(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("dopo la scelta un'altra postazione ha registrato")))
        << prompts.messages()[0].text.toStdString();
    // One heading: the refusal's own.
    EXPECT_TRUE(prompts.messages()[0].text.startsWith(QStringLiteral("Il documento non è stato salvato: ")))
        << prompts.messages()[0].text.toStdString();
    EXPECT_EQ(prompts.messages()[0].text.count(QStringLiteral("non è stato salvato")), 1)
        << prompts.messages()[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1 and Pagato = true").arg(seeded.document)), 1);
    prompts.clear();
    prompts.answerYes();  // the payment given up
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Attenzione il documento ha rate già pagate")))
        << prompts.lastText().toStdString();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
    if (f.isVisible()) f.close();
  });
  frmGrigliaCarico->spdAvantiClick();
  const Stored s = storedOf(archive_->connection(), seeded.document);
  EXPECT_TRUE(after(s, seeded)) << shown(s);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A row saved after the choice stores the choice with the totals and the
// instalments they make; the paid instalment the user gave up at the choice
// refuses nothing at the save that follows.
TEST_F(ChosenSupplierLeftTest, ARowSavedAfterTheChoiceStoresItWithTheInstalmentsOfTheNewTotal) {
  const Seeded seeded = seed(archive_->connection(), false);
  exec(QStringLiteral("UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #04/02/2026# WHERE Numero = 1"));
  exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, "
                      "AliquotaIva, TotaleImponibile, PrezzoCompleto) VALUES (%1, 1, 'Pneumatici', 1, 206.61, 0, 22, "
                      "206.61, 252.06)")
           .arg(seeded.document));
  for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TableIva,
                            form_DB->TableContabilitaCercaConti, form_DB->TableMovimentiCaricoTestata}) {
    q->close();
    q->open();
  }
  ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), seeded.document));
  const QString gomme = QString::number(seeded.gomme);
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<TfrmCarico&>(f);
    Driver d(&f);
    prompts.answerYes();  // the paid instalment given up
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& row) {
      Driver r(&row);
      auto* quantity = r.find<QLineEdit>(QStringLiteral("DBEdit4"));
      quantity->setFocus();
      quantity->selectAll();
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("2"));
      r.key(QStringLiteral("DBEdit4"), Qt::Key_Return);
      r.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdAvantiDett"));
    const Stored s = storedOf(archive_->connection(), seeded.document);
    EXPECT_EQ(s.supplier, gomme);
    EXPECT_EQ(s.instalments, QStringList{gomme + QStringLiteral(":504.13")}) << shown(s);
    EXPECT_EQ(s.cashBook, QStringList{gomme}) << shown(s);
    EXPECT_TRUE(s.linked);
    editor.PageControl1->setCurrentIndex(0);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
    if (f.isVisible()) f.close();
  });
  frmGrigliaCarico->spdAvantiClick();
  for (const auto& m : prompts.messages()) EXPECT_FALSE(m.text.contains(QStringLiteral("dopo la scelta"))) << m.text.toStdString();
  const Stored s = storedOf(archive_->connection(), seeded.document);
  EXPECT_EQ(s.instalments, QStringList{gomme + QStringLiteral(":504.13")}) << shown(s);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Pagato = true")), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
