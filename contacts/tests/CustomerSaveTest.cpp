// The customer record's save: the names composed after a company-name edit
// and copied into every document of the customer, the electronic-invoice
// format after the public-administration flag changed, all in one step that
// a refused statement undoes whole.

#include "contacts/CustomerRules.h"
#include "contacts/tests/CustomerFixture.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>

using forms::testkit::Driver;

namespace contactstest {
namespace {

// The four rows fix the limit for the company name. "AB" is long enough to stand alone in both
// names, while "R" and the empty text give way to the private person. The tax code goes only into
// the display name, after " - ", and row three shows that an empty one leaves no dangling
// separator. A change to the limit between one and two characters breaks the rename test below
// too, which types a single letter on purpose.
TEST(CustomerNames, AFirmByItsNameAPrivatePersonBySurnameNameAndTaxCode) {
  struct Case {
    const char *cliente, *cognome, *nome, *codFiscale, *documents, *display;
  };
  const Case cases[] = {
      {"Trasporti Bianchi", "Rossi", "Mario", "RSSMRA80A01H501U", "Trasporti Bianchi", "Trasporti Bianchi"},
      {"R", "Rossi", "Mario", "RSSMRA80A01H501U", "Rossi Mario", "Rossi Mario - RSSMRA80A01H501U"},
      {"", "Rossi", "Mario", "", "Rossi Mario", "Rossi Mario"},
      {"AB", "Rossi", "Mario", "RSSMRA80A01H501U", "AB", "AB"},
  };
  for (const Case& c : cases) {
    const contacts::CustomerNames names =
        contacts::ComposeCustomerNames(QString::fromUtf8(c.cliente), QString::fromUtf8(c.cognome),
                                       QString::fromUtf8(c.nome), QString::fromUtf8(c.codFiscale));
    // The company text is printed on failure because the loop carries no row number. Documents and
    // display are checked apart, since they differ only for a private person with a tax code.
    EXPECT_EQ(names.documents, QString::fromUtf8(c.documents)) << c.cliente;
    EXPECT_EQ(names.display, QString::fromUtf8(c.display)) << c.cliente;
  }
}

// Gives two customers the same set of documents, so a save that forgets its Cliente_ID condition
// shows up on the second one. For each customer SetUp writes ten rows: for either value of Storico
// two invoices, one with FattNota and one without, plus one row in each of the three other tables.
// The counts 10 and 4 in the tests come from here and must follow any change to these loops.
class CustomerSaveTest : public CustomerTest {
 protected:
  void SetUp() override {
    CustomerTest::SetUp();
    // Surname, name and tax code are filled although the customer also has a company name. The
    // company name hides them at first, and they surface only when a test shortens it to one
    // letter.
    customer = addCustomer(QStringLiteral("Cognome = 'Rossi', Nome = 'Mario', CodFiscale = 'RSSMRA80A01H501U'"));
    other = addCustomer({}, QStringLiteral("Altro Cliente"));
    // Documents of every period, and one of another customer.
    for (int id : {customer, other}) {
      // The name is read back from the stored record instead of being written out here, so the
      // documents start in agreement with their customer and a later difference can come only from
      // the save under test.
      const QString name = customerValue(id, QStringLiteral("NominativoDocumenti")).toString();
      for (const char* storico : {"false", "true"}) {
        // After the Id has replaced %1, the name and the Storico text are passed in one arg call.
        // QString then fills %2 and %3 in a single pass, so a percent sign inside a name could not
        // be taken for a placeholder.
        exec(QStringLiteral("INSERT INTO fattura (Cliente_ID, Cliente, FattNota, Carico, Storico, "
                            "DatiTrasmissione_FormatoTrasmissione) VALUES (%1, '%2', false, false, %3, 'FPR12')")
                 .arg(id)
                 .arg(name, QString::fromLatin1(storico)));
        exec(QStringLiteral("INSERT INTO fattura (Cliente_ID, Cliente, FattNota, Carico, Storico, "
                            "DatiTrasmissione_FormatoTrasmissione) VALUES (%1, '%2', true, false, %3, 'FPR12')")
                 .arg(id)
                 .arg(name, QString::fromLatin1(storico)));
        for (const char* table : {"Buoni", "Calendario", "PreventiTestata"})
          exec(QStringLiteral("INSERT INTO %1 (Cliente_ID, Cliente, Storico) VALUES (%2, '%3', %4)")
                   .arg(QString::fromLatin1(table))
                   .arg(id)
                   .arg(name, QString::fromLatin1(storico)));
      }
    }
  }
  // The document names of a customer in every table, as "table:name" rows.
  QStringList documentNames(int id) {
    // The tables are read in a fixed order and their rows by Id, which makes two lists taken at
    // different moments comparable with a plain equality. The table prefix tells in a failure
    // which table was missed or wrongly touched.
    QStringList names;
    for (const char* table : {"fattura", "Buoni", "Calendario", "PreventiTestata"}) {
      archive::Query q(&archive_->connection());
      q.setSql(QStringLiteral("select Cliente from %1 where Cliente_ID = %2 order by Id")
                   .arg(QString::fromLatin1(table))
                   .arg(id));
      q.open();
      for (q.first(); !q.eof(); q.next()) names << QString::fromLatin1(table) + u':' + q.field(0).asString();
    }
    return names;
  }
  QStringList formats(int id) {
    QStringList f;
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select DatiTrasmissione_FormatoTrasmissione from fattura where Cliente_ID = %1").arg(id));
    q.open();
    for (q.first(); !q.eof(); q.next()) f << q.field(0).asString();
    return f;
  }
  static QStringList repeated(const QString& text, int n) { return QStringList(n, text); }
  int customer = 0;
  int other = 0;
};

// Replacing the company name with one letter makes the composition fall back to the person, so the
// names change visibly: "Trasporti Bianchi" becomes "Rossi Mario" in the documents and "Rossi
// Mario - RSSMRA80A01H501U" in the display name.
TEST_F(CustomerSaveTest, ACompanyNameKeyComposesTheNamesAndRenamesEveryDocument) {
  const QStringList othersBefore = documentNames(other);
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    // The old text is selected so that the typed letter replaces it. Without this the letter would
    // be added to the old name, which is long enough to count as a firm, and no person's name
    // would appear.
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("R"));
    EXPECT_TRUE(record.nameChanged);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(record.isVisible());
  });
  // The flag is read again after the form has closed: a successful save has to clear it, or the
  // next customer opened in the same form object would start with a rename pending.
  EXPECT_FALSE(frmClientiDett->nameChanged);
  EXPECT_EQ(customerValue(customer, QStringLiteral("NominativoDocumenti")).toString(), QStringLiteral("Rossi Mario"));
  EXPECT_EQ(customerValue(customer, QStringLiteral("NominativoVisualizzato")).toString(),
            QStringLiteral("Rossi Mario - RSSMRA80A01H501U"));
  const QStringList names = documentNames(customer);
  // Ten is 4 invoices plus 2 rows in each of the 3 other tables. The size is asserted before the
  // loop, because a loop over an empty list would pass without checking anything.
  ASSERT_EQ(names.size(), 10);
  for (const QString& n : names) EXPECT_TRUE(n.endsWith(QStringLiteral(":Rossi Mario"))) << n.toStdString();
  EXPECT_EQ(documentNames(other), othersBefore);
}

// An edit outside the company name marks the record as modified but asks for no rename. Composing
// again would give "Trasporti Bianchi" here anyway, so the stored names alone could not reveal a
// needless composition; the check on nameChanged inside the form is the one that does.
TEST_F(CustomerSaveTest, TypingOnlyInTheSurnameChangesNoName) {
  const QStringList before = documentNames(customer);
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    d.type(QStringLiteral("DBEdit3"), QStringLiteral("i"));
    EXPECT_TRUE(record.modified);
    EXPECT_FALSE(record.nameChanged);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(customerValue(customer, QStringLiteral("Cognome")).toString(), QStringLiteral("Rossii"));
  EXPECT_EQ(customerValue(customer, QStringLiteral("NominativoVisualizzato")).toString(),
            QStringLiteral("Trasporti Bianchi"));
  EXPECT_EQ(documentNames(customer), before);
}

// The first half ticks the flag and expects FPA12 on the customer's four invoices, whatever their
// Storico and FattNota, with the other customer's left at FPR12. The second half shows that what
// counts is the difference between the loaded and the saved flag, not the fact that the box was
// clicked.
TEST_F(CustomerSaveTest, ThePublicAdministrationFlagSetsTheFormatOfEveryDocumentWhenItChanged) {
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(8);
    d.click(QStringLiteral("DBCheckBox4"));
    d.type(QStringLiteral("DBEdit31"), QStringLiteral("UFABCD"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(formats(customer), repeated(QStringLiteral("FPA12"), 4));
  EXPECT_EQ(formats(other), repeated(QStringLiteral("FPR12"), 4));

  // Ticked and unticked again before saving: the format stays.
  exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_FormatoTrasmissione = 'FPR12'"));
  // The flag is put back directly in the table while the form is closed, so the next opening loads
  // false as the starting value.
  exec(QStringLiteral("UPDATE Clienti SET PubblicaAmministrazione = false WHERE Id = %1").arg(customer));
  // ALTRO is a marker that neither state of the flag would produce. If the save rewrote the
  // formats without a real change, even with the FPR12 that fits an unticked box, the marker would
  // vanish; with FPR12 in all rows such a rewrite would go unnoticed.
  exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_FormatoTrasmissione = 'ALTRO' WHERE Id = 1"));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(8);
    d.click(QStringLiteral("DBCheckBox4"));
    d.click(QStringLiteral("DBCheckBox4"));
    // The record still counts as modified after the two clicks, so leaving does run the save. The
    // surviving marker therefore proves that the save skipped the invoices, not that no save took
    // place.
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  // Row Id 1 is the first invoice that SetUp inserts, and it belongs to the first customer of its
  // loop; hence the marker is expected at position 0 and the other three stay at FPR12.
  QStringList expected = repeated(QStringLiteral("FPR12"), 4);
  expected[0] = QStringLiteral("ALTRO");
  EXPECT_EQ(formats(customer), expected);
}

TEST_F(CustomerSaveTest, ARefusedRenameLeavesCustomerAndDocumentsAsTheyWereAndTheFormOpen) {
  // Two calendar entries of the customer may not take the same name.
  exec(QStringLiteral("UPDATE Calendario SET Cliente = 'voce ' & Id"));
  // SetUp gives each customer two calendar rows with the same name, which would keep a unique
  // index from being created. The update before it makes them distinct ("voce " and the Id). The
  // rename then wants "Nuovo Nome" in both rows of the customer, and the second one is refused.
  exec(QStringLiteral("CREATE UNIQUE INDEX CalendarioCliente ON Calendario (Cliente)"));
  exec(QStringLiteral("UPDATE Clienti SET PubblicaAmministrazione = false, CodiceUnivocoUfficio = 'UF1' WHERE Id = %1")
           .arg(customer));
  // Both lists are taken after the preparing statements, so they hold the "voce" names. The
  // comparison after the refusal is against this state and not against the one SetUp left.
  const QStringList namesBefore = documentNames(customer);
  const QStringList formatsBefore = formats(customer);
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(8);
    d.click(QStringLiteral("DBCheckBox4"));
    record.PageControl1->setCurrentIndex(0);
    // The flag and the name are changed in the same visit, so one save has to touch the customer,
    // the names and the formats. The obstacle lies in the names alone; the formats must be undone
    // with them.
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Nuovo Nome"));
    // The engine's refusal reaches the user, who stays; nothing is stored.
    prompts.answerNo();
    d.click(QStringLiteral("spdIndietro"));
    // Two messages are expected: the refusal, then the question about leaving, to which the
    // prepared answer is no. The assertion also guards the indexing below it; inside a lambda it
    // leaves only the lambda, and the checks after openCustomer still run.
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Calendario")));
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?")));
    EXPECT_TRUE(record.isVisible());
    EXPECT_TRUE(record.saveFailed);
    EXPECT_TRUE(record.modified);
    // The flag has to survive a refused save. Were it cleared, the second attempt would store the
    // new company name without renaming the documents, and the last check of this test would fail.
    EXPECT_TRUE(record.nameChanged);
    // These four checks read the archive while the form still shows the new input, so they see
    // what was really stored.
    EXPECT_EQ(customerValue(customer, QStringLiteral("Cliente")).toString(), QStringLiteral("Trasporti Bianchi"));
    EXPECT_FALSE(customerValue(customer, QStringLiteral("PubblicaAmministrazione")).toBool());
    EXPECT_EQ(documentNames(customer), namesBefore);
    EXPECT_EQ(formats(customer), formatsBefore);
    // The input is still on screen and in the row.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Nuovo Nome"));
    EXPECT_TRUE(record.DBCheckBoxPA->isChecked());

    // Once the obstacle is gone the same input saves.
    exec(QStringLiteral("DROP INDEX CalendarioCliente ON Calendario"));
    // Messages of the refused attempt are dropped first, so the empty list expected next speaks of
    // the second attempt alone.
    prompts.clear();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(customerValue(customer, QStringLiteral("Cliente")).toString(), QStringLiteral("Nuovo Nome"));
  EXPECT_EQ(formats(customer), repeated(QStringLiteral("FPA12"), 4));
  for (const QString& n : documentNames(customer)) EXPECT_TRUE(n.endsWith(QStringLiteral(":Nuovo Nome")));
}

// Two workstations on one customer. The Fax saved by the other one stays
// through this one's save refused while the other holds the archive and
// its save again; a note changed on both is told with both values, and
// the question that follows leaves without saving.
TEST_F(CustomerSaveTest, AnotherWorkstationsFieldsStayAndARefusedSaveIsLeft) {
  const QString archive = archive_->connectionString();
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    // The other workstation writes after this form has loaded the row, so the form now holds an
    // outdated Fax. A save that wrote back the whole row would bring the old value back; the test
    // expects "011 5551234" at the end.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive, {QStringLiteral("UPDATE Clienti SET Fax = '011 5551234' WHERE Id = %1").arg(customer)}));
    d.type(QStringLiteral("DBEdit6"), QStringLiteral("011 7777"));
    testsupport::OtherWorkstation holder;
    // The holder changes a different customer and keeps its change open until release. The refusal
    // that follows thus comes from the archive being held, not from two people editing the same
    // record.
    ASSERT_TRUE(holder.start(archive, {QStringLiteral("UPDATE Clienti SET Note = 'lunga' WHERE Id = %1").arg(other)}, true))
        << holder.output().toStdString();
    prompts.answerNo();
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Un'altra postazione sta scrivendo")));
    EXPECT_TRUE(record.isVisible());
    ASSERT_TRUE(holder.release()) << holder.output().toStdString();
    prompts.clear();
    d.click(QStringLiteral("spdIndietro"));
    // The second attempt asks nothing, because the two workstations changed different fields:
    // Telefono here and Fax there. Both values must be found in the row afterwards.
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(customerValue(customer, QStringLiteral("Telefono")).toString(), QStringLiteral("011 7777"));
  EXPECT_EQ(customerValue(customer, QStringLiteral("Fax")).toString(), QStringLiteral("011 5551234"));

  prompts.clear();
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive, {QStringLiteral("UPDATE Clienti SET Note = 'da B' WHERE Id = %1").arg(customer)}));
    // Now the same field is changed on both sides after the form was opened, so neither value can
    // be kept silently. Escape is used in place of the button and is expected to lead through the
    // same attempt to save.
    d.type(QStringLiteral("DBEdit16"), QStringLiteral("da A"));
    prompts.answerYes();
    d.key(Qt::Key_Escape);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Note: «da B» dall'altra postazione, «da A» da questa")))
        << prompts.messages()[0].text.toStdString();
    // The question names the fields whose input would be lost. Answering yes closes the form, and
    // "da B" stays in the row as the other workstation wrote it.
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Uscire senza salvare?\nAndranno perse le modifiche a: Note."));
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(customerValue(customer, QStringLiteral("Note")).toString(), QStringLiteral("da B"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace contactstest
