// The sales and purchase invoice editors' "+" and edit buttons of their
// instalment grids reach the real instalment record, prepared for the side;
// on a sales invoice already exported they ask before storing; on any of the
// four document editors, after a choice that asks for the instalments made
// again, they store the document only on the user's Yes.
#include "DueDateFixture.h"

#include "accounting/InstalmentRecord.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "shipments/tests/IndietroWhileHeld.h"

#include <QLabel>
#include <QToolButton>
#include <functional>
#include <string>

using accountingtest::DueDateTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

class InstalmentReach : public DueDateTest {
 protected:
  void SetUp() override {
    DueDateTest::SetUp();
    exec(u"insert into fattura (ID, Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, "
         u"DataRegistrazione, Fornitore_ID, Fornitore, ModPagamento_Id, Banca_ID, Num) values "
         u"(30, true, false, false, 1, 'A/1', #01/15/2026#, #01/16/2026#, 1, 'Gasolio Nord', 1, 2, 1)"_s);
    addInstalment(9, 30, u"C"_s, 120, QDate(2026, 2, 15));
    for (archive::Query* q : {form_DB->TablePersonale, form_DB->TableVetture, form_DB->TableContabilitaCercaConti})
      q->open();
    form_DB->TableMovimentiCaricoTestata->close();
    form_DB->TableMovimentiCaricoTestata->open();
    form_DB->TableMovimentiCaricoTestata->locate(u"Id"_s, 30);
    purchases::OpenPurchaseInvoiceRows(30);
  }

  // Sales invoice 40, with its instalment 11 of 90, current in the list.
  void salesInvoice(bool exported) {
    exec(u"insert into fattura (ID, Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID, ModPagamento_Id, "
         u"EsportatoXml) values (40, false, false, false, false, 5, #02/01/2026#, 1, 1, %1)"_s.arg(
             exported ? u"true"_s : u"false"_s));
    addInstalment(11, 40, u"F"_s, 90, QDate(2026, 3, 1));
    for (archive::Query* q : {form_DB->Table3, form_DB->TableSerieFatturazione, form_DB->Table12, form_DB->TablePorto,
                              form_DB->TableAspetto, form_DB->TableVettore, form_DB->TableUnitaMisura})
      q->close(), q->open();
    form_DB->Table3->locate(u"Id"_s, 40);
  }

  // The editor's edit button opens its instalment, seen and closed; its "+"
  // opens a new one, seen and left by "Annulla" (answered Yes); then the
  // editor closes.
  void editThenAddInstalment(const std::function<void(forms::Form&)>& look) {
    modals.then([this, look](forms::Form& f) {
      Driver d(&f);
      modals.then([look](forms::Form& record) {
        look(record);
        record.close();
      });
      d.click(u"spdModificaPiccolo"_s);
      modals.then([this, look](forms::Form& record) {
        look(record);
        prompts.answerYes();
        Driver(&record).click(u"spdAnnulla"_s);
      });
      d.click(u"spdInserisciPiccolo"_s);
      f.close();
    });
  }
};

TEST_F(InstalmentReach, ThePurchaseEditorsButtonsOpenTheRecordOnTheSuppliersSide) {
  struct Seen {
    QString label;
    bool supplierBox = false;
    bool annulla = false;
    int id = 0;
  };
  std::vector<Seen> seen;
  const auto look = [&](forms::Form& record) {
    Driver r(&record);
    seen.push_back({r.text(u"Label2"_s), frmScadenziarioDettaglio->LookFornitori->isVisibleTo(&record),
                    r.find<QToolButton>(u"spdAnnulla"_s)->isVisible(),
                    form_DB->TableFatturaScadenze->fieldByName(u"Id"_s).asInteger()});
  };
  editThenAddInstalment(look);
  purchases::frmCarico->showInvoice();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(modals.shown(),
            (QStringList{u"frmCarico"_s, u"frmScadenziarioDettaglio"_s, u"frmScadenziarioDettaglio"_s}));
  for (const Seen& s : seen) {
    EXPECT_EQ(s.label, u"Fornitore"_s);
    EXPECT_TRUE(s.supplierBox);
  }
  EXPECT_FALSE(seen[0].annulla);
  EXPECT_EQ(seen[0].id, 9);
  EXPECT_TRUE(seen[1].annulla);
  EXPECT_NE(seen[1].id, 9);
  // "Annulla" dropped the row the "+" added, not the invoice's instalment.
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 30"_s), 1);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 9"_s), 1);
}

TEST_F(InstalmentReach, TheSalesEditorsButtonsOpenTheRecordOnTheCustomersSide) {
  salesInvoice(false);
  std::vector<std::pair<QString, bool>> seen;  // Label2, "Annulla" shown
  std::vector<int> ids;
  editThenAddInstalment([&](forms::Form& record) {
    Driver r(&record);
    seen.emplace_back(r.text(u"Label2"_s), r.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    ids.push_back(form_DB->TableFatturaScadenze->fieldByName(u"Id"_s).asInteger());
  });
  Driver(sales::frmGrigliaFatture.get()).click(u"spdAvanti"_s);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair{u"Cliente"_s, false}));
  EXPECT_EQ(seen[1], (std::pair{u"Cliente"_s, true}));
  EXPECT_EQ(ids[0], 11);
  EXPECT_NE(ids[1], 11);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 40"_s), 1);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 11"_s), 1);
}

// On an exported invoice the instalment buttons store only after the
// question: "+", "Elimina" and a changed amount in the record answered No
// leave the instalments as sent; a payment marked is not asked about.
TEST_F(InstalmentReach, TheSalesEditorsInstalmentButtonsOfAnExportedInvoiceAskFirst) {
  salesInvoice(true);
  const auto isQuestion = [](const QString& text) {
    return text.startsWith(u"Attenzione: la fattura è già stata esportata"_s);
  };
  const auto asSent = [this] {
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 40"_s), 1);
    EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Id = 11"_s).toDouble(), 90);
  };
  modals.then([&, this](forms::Form& f) {
    Driver d(&f);
    prompts.clear();
    prompts.answerNo();
    d.click(u"spdInserisciPiccolo"_s);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    asSent();

    prompts.clear();
    prompts.answerYes();  // "Sei sicuro di voler eliminare il Record?"
    prompts.answerNo();
    d.click(u"spdEliminaPiccolo"_s);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    asSent();

    modals.then([&, this](forms::Form& record) {
      Driver r(&record);
      retype(r, u"DBEdit4"_s, u"95"_s);
      prompts.clear();
      prompts.answerNo();
      prompts.answerYes();  // "Uscire senza salvare?"
      r.click(u"spdIndietro"_s);
      ASSERT_EQ(prompts.messages().size(), 2u);
      EXPECT_TRUE(isQuestion(prompts.messages()[0].text)) << prompts.messages()[0].text.toStdString();
      EXPECT_FALSE(record.isVisible());
      if (record.isVisible()) record.close();
    });
    d.click(u"spdModificaPiccolo"_s);
    asSent();

    modals.then([&, this](forms::Form& record) {
      Driver r(&record);
      prompts.clear();
      r.click(u"Button1"_s);  // "Oggi"
      r.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      if (record.isVisible()) record.close();
    });
    d.click(u"spdModificaPiccolo"_s);
    EXPECT_TRUE(stored(u"select Pagato from FatturaScadenze where Id = 11"_s).toBool());
    f.close();
  });
  Driver(sales::frmGrigliaFatture.get()).click(u"spdAvanti"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  asSent();
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A document's new instalment reaches the archive only by its record's save:
// left while another workstation holds the archive past the busy wait, it
// leaves the document's instalments as they were; kept and saved once the
// archive is free, it is stored once, with its mirror when payments are
// mirrored.
TEST_F(InstalmentReach, ANewInstalmentLeftWhileTheArchiveIsHeldIsNeverStored) {
  salesInvoice(false);
  struct Case {
    const char* name;
    int document;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"purchase invoice", 30, [] { purchases::frmCarico->showInvoice(); }},
      {"sales invoice", 40, [] { Driver(sales::frmGrigliaFatture.get()).click(u"spdAvanti"_s); }},
  };
  for (const Case& c : cases)
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (leave ? ", left" : ", saved later"));
      const QString ofDocument = u"Fattura_ID = %1"_s.arg(c.document);
      const int before = count(u"FatturaScadenze"_s, ofDocument);
      prompts.clear();
      modals.then([&, this](forms::Form& editor) {
        modals.then([&, this](forms::Form& record) {
          Driver r(&record);
          r.type(u"DBEdit1"_s, u"acconto"_s);
          retype(r, u"DBEdit4"_s, u"50"_s);
          shipmentstest::IndietroWhileHeld(record, prompts, archive_->path(), leave);
        });
        Driver(&editor).click(u"spdInserisciPiccolo"_s);
        editor.close();
      });
      c.open();
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(count(u"FatturaScadenze"_s, ofDocument), leave ? before : before + 1);
      EXPECT_EQ(count(u"FatturaScadenze"_s, ofDocument + u" and Operazione = 'acconto' and Importo = 50"_s),
                leave ? 0 : 1);
      EXPECT_EQ(prompts.unexpected(), 0);
    }
}

// The four document editors, each on a stored document of 120.00 with one
// instalment of its kind under "Bonifico 30 gg": "Rimessa diretta" chosen
// asks for the instalments made again, nothing written at the choice. Then
// each instalment button asks before the document's save that makes them:
// No writes nothing at all (the archive as it was, not one row changed) and
// opens nothing; Yes stores the document with its new instalments, and the
// button goes on to its own work on them.
TEST_F(InstalmentReach, AfterAChoiceThatRemakesTheInstalmentsTheirButtonsSaveOnlyOnYes) {
  salesInvoice(false);
  exec(u"update fattura set TotFattura = 120 where Id in (30, 40)"_s);
  exec(u"insert into fattura (ID, Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, "
       u"DataRegistrazione, Fornitore_ID, Fornitore, ModPagamento_Id, Banca_ID, TotFattura) values "
       u"(31, true, true, false, 1, 'NC/1', #01/20/2026#, #01/21/2026#, 1, 'Gasolio Nord', 1, 2, 120)"_s);
  addInstalment(12, 31, u"B"_s, 120, QDate(2026, 2, 20));
  exec(u"insert into fattura (ID, Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID, Cliente, "
       u"ModPagamento_Id, TotFattura) values (41, false, true, false, false, 6, #02/02/2026#, 1, 'D''Amico Srl', 1, "
       u"120)"_s);
  addInstalment(13, 41, u"N"_s, 120, QDate(2026, 3, 2));
  form_DB->TableNotaCredito->close();
  form_DB->TableNotaCredito->open();
  form_DB->TableNotaCreditoFornitore->close();
  form_DB->TableNotaCreditoFornitore->open();

  const QString question = u"Le rate vanno rifatte con le nuove condizioni: il documento sarà salvato. Continuare?"_s;
  struct Document {
    const char* name;
    int id;
    int instalment;
    const char* kind;
    std::function<void()> open;
  };
  const std::vector<Document> documents = {
      {"purchase invoice", 30, 9, "C",
       [] {
         form_DB->TableMovimentiCaricoTestata->requery();
         form_DB->TableMovimentiCaricoTestata->locate(u"Id"_s, 30);
         purchases::OpenPurchaseInvoiceRows(30);
         purchases::frmCarico->showInvoice();
       }},
      {"supplier credit note", 31, 12, "B",
       [] {
         form_DB->TableNotaCreditoFornitore->requery();
         form_DB->TableNotaCreditoFornitore->locate(u"Id"_s, 31);
         purchases::frmGrigliaNoteCreditoFornitori->spdAvantiClick();
       }},
      {"sales invoice", 40, 11, "F",
       [] {
         form_DB->Table3->requery();
         form_DB->Table3->locate(u"Id"_s, 40);
         Driver(sales::frmGrigliaFatture.get()).click(u"spdAvanti"_s);
       }},
      {"sales credit note", 41, 13, "N",
       [] {
         form_DB->TableNotaCredito->requery();
         form_DB->TableNotaCredito->locate(u"Id"_s, 41);
         Driver(sales::frmGrigliaNoteCredito.get()).click(u"spdAvanti"_s);
       }},
  };
  // What the button does once the document is stored: "Elimina" asks its
  // own question (answered No), "Modifica" and "Aggiungi" open the record.
  struct Button {
    const char* name;
    bool opensRecord;
  };
  const Button buttons[] = {{"spdEliminaPiccolo", false}, {"spdModificaPiccolo", true}, {"spdInserisciPiccolo", true}};

  // The document as the archive holds it: its row, its instalments, its
  // cash-book rows.
  const auto held = [this](int id) {
    std::string all;
    for (const QString& table : {u"fattura where Id"_s, u"FatturaScadenze where Fattura_ID"_s,
                                 u"finanzia where Fattura_ID"_s}) {
      archive::Query q(&archive_->connection());
      q.setSql(u"select * from %1 = %2 order by Id"_s.arg(table).arg(id));
      q.open();
      for (q.first(); !q.eof(); q.next())
        for (int f = 0; f < q.fieldCount(); ++f) all += q.field(f).asString().toStdString() + '|';
      all += '\n';
    }
    return all;
  };

  for (const Document& document : documents)
    for (const Button& button : buttons) {
      SCOPED_TRACE(std::string(document.name) + ", " + button.name);
      exec(u"update fattura set ModPagamento_Id = 1 where Id = %1"_s.arg(document.id));
      exec(u"delete from FatturaScadenze where Fattura_ID = %1"_s.arg(document.id));
      exec(u"delete from finanzia where Fattura_ID = %1"_s.arg(document.id));
      addInstalment(document.instalment, document.id, QString::fromLatin1(document.kind), 120, QDate(2026, 4, 1));
      const std::string before = held(document.id);
      const QStringList shownBefore = modals.shown();
      int writes = -1;
      modals.then([&, this](forms::Form& editor) {
        Driver d(&editor);
        d.choose(u"DBLookupComboBox6"_s, u"Rimessa diretta"_s);
        EXPECT_EQ(held(document.id), before) << "the choice wrote";
        writes = 0;
        form_DB->Connessione->setRowChangeObserver([&writes] { ++writes; });
        prompts.clear();
        prompts.answerNo();
        d.click(QString::fromLatin1(button.name));
        form_DB->Connessione->setRowChangeObserver({});
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.lastText(), question);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(held(document.id), before);
        EXPECT_EQ(modals.shown().size(), shownBefore.size() + 1) << "a record opened on No";

        prompts.clear();
        prompts.answerYes();
        if (!button.opensRecord) prompts.answerNo();  // "Sei sicuro di voler eliminare il record ?"
        if (button.opensRecord)
          modals.then([](forms::Form& record) {
            EXPECT_EQ(record.objectName(), u"frmScadenziarioDettaglio"_s);
            record.abandon();
          });
        d.click(QString::fromLatin1(button.name));
        ASSERT_GE(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, question);
        EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(document.id)).toInt(), 2);
        editor.abandon();
      });
      document.open();
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_GE(writes, 0) << "the editor did not open";
      // Stored by the Yes, with the one instalment paid at once of the new terms.
      EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(document.id)).toInt(), 2);
      EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = %1 and Pagato = true"_s.arg(document.id)), 1);
      EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = %1 and Importo = 120"_s.arg(document.id)), 1);
      EXPECT_EQ(prompts.unexpected(), 0);
    }
}

}  // namespace
