// The first day on a new archive, as the office works it: the archive the
// creator makes (the test programs' pristine copy of it), every shared query
// opened by the connection refresh and every library's windows registered
// as the program registers them. An invoice is saved at once with the
// payment mode the archive comes with and takes in a bordereau on
// "Dettaglio" at the archive's 22 %; a vehicle is saved with a fuel it comes
// with; the "+" beside a payment mode, a supplier or a fuel of a record
// shows the row it made in its box.
#include "accounting/CashBookList.h"
#include "contacts/CustomerList.h"
#include "contacts/tests/CustomerFixture.h"
#include "contacts/SupplierList.h"
#include "core/ProgramState.h"
#include "fleet/Tanks.h"
#include "fleet/VehicleList.h"
#include "fleet/VehicleRecord.h"
#include "masterdata/ConnectionRefresh.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "shell/SuiteWindows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using forms::testkit::Driver;

namespace {

class FirstDay : public contactstest::CustomerTest {
 protected:
  void SetUp() override {
    CustomerTest::SetUp();
    core::ComputerName = QStringLiteral("PC-UFFICIO");
    customer = addCustomer({}, QStringLiteral("Alfa Logistica Spa"));
    shell::RefreshConnection(*form_DB, core::ComputerName);
    shell::RegisterSuiteWindows();
  }
  // A record opened from its list: a click on the list's first row and
  // the button "Avanti", the script working the record inside its modal loop.
  void openFromList(forms::Form* list, const std::function<void(forms::Form&, Driver&)>& script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(f, d);
    });
    Driver l(list);
    l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
    QAbstractButton* avanti = nullptr;
    for (QAbstractButton* b : list->findChildren<QAbstractButton*>())
      if (b->text() == QStringLiteral("Avanti")) avanti = b;
    ASSERT_NE(avanti, nullptr);
    ASSERT_TRUE(l.click(avanti->objectName()));
  }
  int invoiceOf(const QString& columns, const QString& values) {
    exec(QStringLiteral("INSERT INTO fattura (FattNota, Storico, NonNumerare, %1) VALUES (false, false, false, %2)")
             .arg(columns, values));
    return int(archive_->connection().lastIdentity());
  }
  // A purchase invoice of a supplier, and its list ready.
  forms::Form* purchaseInvoice() {
    exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Gomme Roma', false)"));
    invoiceOf(QStringLiteral("Carico, ProgressivoCarico, NumeroCarico, Num, Data, DataRegistrazione, Fornitore_ID, "
                             "Fornitore, ModPagamento_Id"),
              QStringLiteral("true, 1, 'A/1', 1, #1/15/2026#, #1/16/2026#, %1, 'Gomme Roma', 1")
                  .arg(stored(QStringLiteral("SELECT Max(Id) FROM Fornitor")).toInt()));
    form_DB->Table9->requery();
    form_DB->TableMovimentiCaricoTestata->requery();
    return purchases::frmGrigliaCarico.get();
  }
  // The payment mode record of a new term paid in one instalment after the
  // days.
  static std::function<void(Driver&)> newTerm(const QString& name, const QString& days) {
    return [name, days](Driver& f) {
      f.choose(QStringLiteral("DBLookupComboBox1"), 0);
      f.type(QStringLiteral("DBEdit1"), name);
      f.type(QStringLiteral("DBEdit7"), QStringLiteral("1"));
      f.type(QStringLiteral("DBEditGG1"), days);
    };
  }
  int customer = 0;
};

TEST_F(FirstDay, AnInvoiceIsSavedAtOnceAndItsDetailTakesTheVatOfTheArchive) {
  prompts.clear();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Alfa Logistica Spa")));
    d.click(QStringLiteral("spdIndietro"));
    for (const auto& m : prompts.messages()) std::cerr << "MSG " << m.text.toStdString() << "\n";
    std::cerr << "DATE [" << d.text(QStringLiteral("DBEdit6")).toStdString() << "]\n";
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(Driver(sales::frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  ASSERT_EQ(count(QStringLiteral("fattura")), 1);
  EXPECT_EQ(stored(QStringLiteral("SELECT m.Descrizione FROM fattura f INNER JOIN ModPagamento m ON m.Id = "
                                  "f.ModPagamento_Id"))
                .toString(),
            QStringLiteral("Rimessa diretta"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Cliente_ID FROM fattura")).toInt(), customer);
  // No row yet: nothing to pay, so no payment at once of 0.00.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);

  // A delivered bordereau of the customer, taken in on "Dettaglio".
  exec(QStringLiteral("INSERT INTO Borderau (Codice, Data, Cliente_id, Fatturato) VALUES ('B-1', #3/4/2026#, %1, "
                      "false)")
           .arg(customer));
  const int bordereau = int(archive_->connection().lastIdentity());
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, OrdineRitiro, "
                      "ImportoCompetenze, DataConsegna) VALUES ('S1', %1, %2, true, false, false, 150.5, #3/5/2026#)")
           .arg(customer)
           .arg(bordereau));
  form_DB->Table3->requery();
  openFromList(sales::frmGrigliaFatture.get(), [](forms::Form& f, Driver& d) {
    static_cast<sales::TForm7&>(f).PageControl1->setCurrentIndex(2);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), 0));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT TotDettaglioImponibile FROM fattura")).toDouble(), 150.5);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT TotDettaglioImposta FROM fattura")).toDouble(), 33.11);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(FirstDay, AVehicleIsSavedWithAFuelTheArchiveComesWith) {
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("FA123AA"));
    // The new vehicle's registration date is today's: typed over.
    f.findChild<QLineEdit*>(QStringLiteral("DBEdit6"))->selectAll();
    d.type(QStringLiteral("DBEdit6"), QStringLiteral("01/02/2024"));
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Gasolio")));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible()) << prompts.lastText().toStdString();
  });
  ASSERT_TRUE(Driver(fleet::frmVetture.get()).click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(stored(QStringLiteral("SELECT c.Descrizione FROM Vetture v INNER JOIN Carburanti c ON c.Id = "
                                  "v.Carburante_id WHERE v.Targa = 'FA123AA'"))
                .toString(),
            QStringLiteral("Gasolio"));
  EXPECT_EQ(stored(QStringLiteral("SELECT DataImmatricolazione FROM Vetture WHERE Targa = 'FA123AA'")).toDate(),
            QDate(2024, 2, 1));
  EXPECT_EQ(modals.leftOpen(), 0);
}

// "+" beside a lookup of a record: a new row given up with "Annulla" leaves
// the box as it was; one saved is the box's choice at once, and the
// record's "Indietro" stores it.
TEST_F(FirstDay, ThePlusBesideALookupShowsTheRowItMade) {
  struct Case {
    const char* what;
    std::function<forms::Form*()> list;  // the record's row made and its list ready
    const char* plus;
    const char* box;
    std::function<void(Driver&)> fillNew;
    QString made;
    QString stored;  // the record's choice, as stored
  };
  const Case cases[] = {
      {"payment mode of a supplier",
       [this] {
         exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Trasporti Verdi', false)"));
         form_DB->Table9->requery();
         return Fornitori.get();
       },
       "SpeedButton5", "DBLookupComboBox2", newTerm(QStringLiteral("Bonifico 45 gg"), QStringLiteral("45")),
       QStringLiteral("Bonifico 45 gg"),
       QStringLiteral("SELECT m.Descrizione FROM Fornitor s INNER JOIN ModPagamento m ON m.Id = s.Pagamento_ID")},
      {"payment mode of a customer", [] { return frmClienti.get(); }, "SpeedButton9", "DBLookupComboBox2",
       newTerm(QStringLiteral("Bonifico 75 gg"), QStringLiteral("75")), QStringLiteral("Bonifico 75 gg"),
       QStringLiteral("SELECT m.Descrizione FROM Clienti c INNER JOIN ModPagamento m ON m.Id = c.Pagamento_ID")},
      {"fuel of a vehicle",
       [this] {
         exec(QStringLiteral("INSERT INTO Vetture (Targa, DataImmatricolazione, Carburante_id) VALUES ('AB123CD', "
                             "#3/1/2020#, 1)"));
         form_DB->TableVetture->requery();
         return fleet::frmVetture.get();
       },
       "SpeedButton22", "DBLookupComboBox5",
       [](Driver& f) {
         f.type(QStringLiteral("DBEdit1"), QStringLiteral("Elettrico"));
         qobject_cast<QLineEdit*>(f.find(QStringLiteral("DBEdit2")))->selectAll();  // the price's "0,00"
         f.type(QStringLiteral("DBEdit2"), QStringLiteral("0,3"));
       },
       QStringLiteral("Elettrico"),
       QStringLiteral("SELECT c.Descrizione FROM Vetture v INNER JOIN Carburanti c ON c.Id = v.Carburante_id")},
      {"payment mode of an invoice",
       [this] {
         invoiceOf(QStringLiteral("Carico, Num, Data, Cliente_ID, Cliente, ModPagamento_Id"),
                   QStringLiteral("false, 1, #3/3/2026#, %1, 'Alfa Logistica Spa', 1").arg(customer));
         form_DB->Table3->requery();
         return sales::frmGrigliaFatture.get();
       },
       "SpeedButton7", "DBLookupComboBox6", newTerm(QStringLiteral("Bonifico 90 gg"), QStringLiteral("90")),
       QStringLiteral("Bonifico 90 gg"),
       QStringLiteral("SELECT m.Descrizione FROM fattura f INNER JOIN ModPagamento m ON m.Id = f.ModPagamento_Id")},
      {"supplier of a purchase invoice",
       [this] { return purchaseInvoice(); },
       "SpeedButton2", "DBLookupComboBox2",
       [](Driver& f) {
         f.type(QStringLiteral("DBEdit1"), QStringLiteral("Pneus Sud Srl"));
         f.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rimessa diretta"));
       },
       QStringLiteral("Pneus Sud Srl"),
       QStringLiteral("SELECT s.Fornitore FROM fattura f INNER JOIN Fornitor s ON s.Id = f.Fornitore_ID")},
      {"payment mode of a purchase invoice",
       [this] { return purchaseInvoice(); },
       "SpeedButton7", "DBLookupComboBox6", newTerm(QStringLiteral("Bonifico 120 gg"), QStringLiteral("120")),
       QStringLiteral("Bonifico 120 gg"),
       QStringLiteral("SELECT m.Descrizione FROM fattura f INNER JOIN ModPagamento m ON m.Id = f.ModPagamento_Id")},
      {"supplier of a cash-book movement",
       [this] {
         exec(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Uscita, Tipologia_ID, Storico, Tipo) VALUES "
                             "(#3/2/2026#, 'Pedaggio', 12, 1, false, 'A')"));
         form_DB->TableCercaPrimaNota->requery();
         return Form5.get();
       },
       "SpeedButton1", "DBLookupComboBox1",
       [](Driver& f) { f.type(QStringLiteral("DBEdit1"), QStringLiteral("Autostrade Nord Spa")); },
       QStringLiteral("Autostrade Nord Spa"),
       QStringLiteral("SELECT s.Fornitore FROM finanzia f INNER JOIN Fornitor s ON s.Id = f.Fornitore_id")},
      {"fuel of a tank",
       [this] {
         exec(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Nord', 1000, 1)"));
         form_DB->TableCisterne->requery();
         return fleet::frmGrigliaCisterne.get();
       },
       "SpeedButton1", "DBLookupComboBox4",
       [](Driver& f) {
         f.type(QStringLiteral("DBEdit1"), QStringLiteral("AdBlue"));
         qobject_cast<QLineEdit*>(f.find(QStringLiteral("DBEdit2")))->selectAll();  // the price's "0,00"
         f.type(QStringLiteral("DBEdit2"), QStringLiteral("0,5"));
       },
       QStringLiteral("AdBlue"),
       QStringLiteral("SELECT c.Descrizione FROM Cisterne t INNER JOIN Carburanti c ON c.Id = t.Carburante_ID")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forms::Form* list = c.list();
    QString before;
    openFromList(list, [&](forms::Form&, Driver& d) {
      // The tab that holds the "+", as the user goes to it.
      for (QWidget* w = d.find(QString::fromLatin1(c.plus)); w != nullptr; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
          tabs->setCurrentWidget(w);
      before = d.text(QString::fromLatin1(c.box));
      modals.then([&](forms::Form& record) {
        prompts.answerYes();  // "Sei sicuro di voler annullare l'inserimento ?"
        Driver(&record).click(QStringLiteral("spdAnnulla"));
      });
      ASSERT_TRUE(d.click(QString::fromLatin1(c.plus)));
      EXPECT_EQ(d.text(QString::fromLatin1(c.box)), before);
      modals.then([&](forms::Form& record) {
        Driver f(&record);
        c.fillNew(f);
        f.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(record.isVisible()) << prompts.lastText().toStdString();
      });
      ASSERT_TRUE(d.click(QString::fromLatin1(c.plus)));
      EXPECT_EQ(d.text(QString::fromLatin1(c.box)), c.made);
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_EQ(stored(c.stored).toString(), c.made);
    EXPECT_EQ(modals.leftOpen(), 0);
    exec(QStringLiteral("DELETE FROM FatturaScadenze"));
    exec(QStringLiteral("DELETE FROM fattura"));
  }
}

}  // namespace
