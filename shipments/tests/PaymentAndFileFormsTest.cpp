// The payment form (its commission from the customer's terms, the card by
// payment type, no print after a failed save, its document), the file form
// ("Trova" and its folder, "Apri", the category box) and the anomaly forms
// with the list of anomaly types opened from the menu of type tables.

#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"
#include "shipments/AnomalyForms.h"
#include "shipments/FileForm.h"
#include "shipments/PaymentForm.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"
#include "shipments/ShipmentsWindows.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QFile>
#include <QTabWidget>
#include <QUrl>

using forms::testkit::Driver;

namespace shipmentstest {
namespace {

// SetUp stores one payment. A test changes that row or the customer's terms by SQL, has the open
// table read again, then lets a script press the form's buttons through onForm. storedPayment
// reads the archive, so a value counts only once the form has posted it.
class PaymentFormTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, Cliente_id, ImportoContrassegno, DataScadenza, "
                        "TipologiaPagamento, TipologiaPagamento_codice, Chiusa, Fatturato, Rimessa) VALUES "
                        "(%1, %2, 1250, #3/2/2026#, 'Contanti', 'C', false, false, false)").arg(shipment).arg(customer));
    payment = lastId();
    shipments::ReloadShipmentSatellites();
  }
  // Writes the customer's four commission terms: a percentage, or a fixed amount when `fixed` is
  // set, with a lower and an upper limit. A maximum of 0 is no limit: 1.5 % of 10000 gives 150.00.
  // The flag is spelled as a word because arg() would not print a bool as true or false.
  void terms(double percentage, bool fixed, double minimum, double maximum) {
    exec(QStringLiteral("UPDATE Clienti SET Provvigioni_Contanti_assegni = %1, ContantiAssegniValoreFisso = %2, "
                        "MinimoProvvigione = %3, MassimoProvvigione = %4 WHERE Id = %5")
             .arg(percentage).arg(fixed ? QStringLiteral("true") : QStringLiteral("false")).arg(minimum).arg(maximum).arg(customer));
  }
  // The script is queued before showForEdit opens the window, because it has to run while the form
  // is on screen. A script that leaves by "spdIndietro" has closed the form itself; otherwise the
  // form is abandoned here, so that showForEdit can return.
  template <typename Script>
  void onForm(Script script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<shipments::TfrmModificaSpedizioniPagamenti&>(f), d);
      if (f.isVisible()) f.abandon();
    });
    shipments::frmModificaSpedizioniPagamenti->showForEdit();
  }
  QVariant storedPayment(const char* name) {
    return stored(QStringLiteral("select %1 from Pagamenti where Id = %2").arg(QLatin1String(name)).arg(payment));
  }
  int payment = 0;
};

// Percentage first, then the limits: 1250 at 1.5 % is 18.75 and is cut to 15, 200 gives 3 and is
// raised to 5, 12.5 at 1 % is 0.125 and rounds to 0.13. A fixed term of 4 ignores the amount. With
// no percentage the minimum is still charged, but the user is told. The last row has no cash on
// delivery, so the 10 % falls on the 80 of carriage.
TEST_F(PaymentFormTest, CalcolaTakesTheCustomersTerms) {
  struct Case {
    double cash, carriage, percentage;
    bool fixed;
    double minimum, maximum, commission;
    bool percentageMessage;
  } cases[] = {
      {1250, 0, 1.5, false, 5, 15, 15.00, false}, {200, 0, 1.5, false, 5, 15, 5.00, false},
      {1250, 0, 4, true, 0, 15, 4.00, false},     {12.5, 0, 1, false, 0, 0, 0.13, false},
      {200, 0, 0, false, 5, 0, 5.00, true},       {10000, 0, 1.5, false, 5, 0, 150.00, false},
      {0, 80, 10, false, 0, 0, 8.00, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    terms(c.percentage, c.fixed, c.minimum, c.maximum);
    exec(QStringLiteral("UPDATE Pagamenti SET ImportoContrassegno = %1, ImportoPortoAssegnato = %2 WHERE Id = %3")
             .arg(c.cash).arg(c.carriage).arg(payment));
    // The amounts were changed by SQL, past the form's table, so they must be fetched before the
    // form opens.
    form_DB->TableSpedizioniPagamenti->requery();
    prompts.clear();
    onForm([&](shipments::TfrmModificaSpedizioniPagamenti& f, Driver& d) {
      d.click(QStringLiteral("Button1"));
      EXPECT_TRUE(f.PaymentFormChanged);
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_DOUBLE_EQ(storedPayment("ImportoCompetenze").toDouble(), c.commission);
    EXPECT_EQ(prompts.lastText() == QStringLiteral("Attenzione impostare nella scheda del cliente la percentuale per le "
                                                   "provvigioni dei contrassegni"),
              c.percentageMessage);
  }
}

TEST_F(PaymentFormTest, TheCardByTypeAndNoPrintAfterAFailedSave) {
  EXPECT_EQ(shipments::PaymentCardReport(QStringLiteral("C")), 87);
  EXPECT_EQ(shipments::PaymentCardReport(QStringLiteral("A")), 86);
  EXPECT_EQ(shipments::PaymentCardReport(QString()), 86);
  form_DB->TableTipologiaPagamenti->requery();
  std::vector<int> printed;
  // The hand-off to the printer is replaced by a recorder. It notes core::ReportNumber at the
  // moment of the call, so the form has to set the number before it hands the report over.
  shipments::frmModificaSpedizioniPagamenti->PrintHandoff = [&] { printed.push_back(core::ReportNumber); };
  onForm([&](shipments::TfrmModificaSpedizioniPagamenti&, Driver& d) {
    d.click(QStringLiteral("SpeedButton16"));
    // Delete empties the type box. The print that follows must stop at the message, which is why
    // three clicks leave two entries in `printed`: 87 for the stored type C and 86 for "Assegno".
    d.key(QStringLiteral("DBLookupComboBox7"), Qt::Key_Delete);
    d.click(QStringLiteral("SpeedButton16"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il tipo di contrassegno"));
    d.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Assegno"));
    d.click(QStringLiteral("SpeedButton16"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(printed, (std::vector<int>{87, 86}));
  EXPECT_EQ(storedPayment("TipologiaPagamento_codice").toString(), QStringLiteral("A"));
}

TEST_F(PaymentFormTest, ANewPaymentFromTheEditorGetsItsCommissionAtOnce) {
  terms(2, false, 0, 0);
  // The new payment takes its amount from the shipment: 2 % of 300 is 6.00. The 1250 of the
  // payment stored in SetUp would give 25.00.
  exec(QStringLiteral("UPDATE Spedizioni SET ImportoContrassegno = 300 WHERE Id = %1").arg(shipment));
  standOn(shipment);
  // Two windows open one inside the other, so the handlers are queued in the order of opening. The
  // editor's click on "SpeedButton5" brings up the payment form, the second handler runs within
  // that click, and the editor is abandoned after it.
  modals.then([](forms::Form& f) {
    static_cast<shipments::TfrmModificaSpedizioni&>(f).PageControl1->setCurrentIndex(7);
    Driver(&f).click(QStringLiteral("SpeedButton5"));
    f.abandon();
  });
  modals.then([this](forms::Form& f) {
    auto& form = static_cast<shipments::TfrmModificaSpedizioniPagamenti&>(f);
    EXPECT_TRUE(form.PaymentFormChanged);
    EXPECT_TRUE(form.spdAnnulla->isVisible());
    EXPECT_DOUBLE_EQ(form.query().fieldByName(QStringLiteral("ImportoCompetenze")).asFloat(), 6.00);
    EXPECT_EQ(form.query().fieldByName(QStringLiteral("DataIncasso")).asDateTime().date(), QDate::currentDate());
    // The flag lives outside the form. It must be down again by the time the form is in use,
    // although the commission was calculated without a click on "Button1".
    EXPECT_FALSE(shipments::PaymentAutoCalculation);
    f.abandon();
  });
  shipments::OpenShipmentEditor();
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(PaymentFormTest, VediOnAMovedFileAndOnAProgram) {
  testsupport::TempDir dir;
  // The name says PDF but the content is a shell script, so the refusal must come from what the
  // file holds; the extension alone would let it pass.
  const QString program = dir.write(QStringLiteral("assegno.pdf"), "#!/bin/sh\n");
  QList<QUrl> opened;
  shell::SetUrlOpener([&](const QUrl& url) { opened << url; return true; });
  // Declared after `opened`, so it is destroyed first: the opener that refers to the list is gone
  // before the list is. As a destructor it also runs when the ASSERT below leaves the test early.
  struct Restore { ~Restore() { shell::SetUrlOpener({}); } } restore;
  for (const QString& path : {dir.file(QStringLiteral("spostato.pdf")), program}) {
    exec(QStringLiteral("UPDATE Pagamenti SET File = '%1' WHERE Id = %2").arg(path).arg(payment));
    form_DB->TableSpedizioniPagamenti->requery();
    onForm([](shipments::TfrmModificaSpedizioniPagamenti&, Driver& d) { d.click(QStringLiteral("Button7")); });
  }
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Il file: ") + dir.file(QStringLiteral("spostato.pdf")) +
                                            QString::fromUtf8(" non esiste più oppure e' stato spostato !!!"));
  EXPECT_EQ(prompts.messages()[1].text,
            QStringLiteral("Il file: ") + program + QString::fromUtf8(" non è un documento e non viene aperto"));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PaymentFormTest, Screenshot) {
  form_DB->TableTipologiaPagamenti->requery();
  onForm([](shipments::TfrmModificaSpedizioniPagamenti&, Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/payment"))));
  });
}

class FileFormTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    exec(QStringLiteral("INSERT INTO SpedizioniFiles (Spedizione_ID, Data) VALUES (%1, #3/2/2026#)").arg(shipment));
    exec(QStringLiteral("INSERT INTO CategoriaFiles (Descrizione) VALUES ('Bolle')"));
    form_DB->TableCategoriaFiles->requery();
    shipments::ReloadShipmentSatellites();
  }
  template <typename Script>
  void onForm(Script script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<shipments::TfrmFilesDettaglio&>(f), d);
      if (f.isVisible()) f.abandon();
    });
    shipments::frmFilesDettaglio->showForEdit();
  }
  QVariant storedFile(const char* name) {
    return stored(QStringLiteral("select %1 from SpedizioniFiles where Spedizione_ID = %2").arg(QLatin1String(name)).arg(shipment));
  }
};

TEST_F(FileFormTest, TrovaStartsInTheArchivesFilesFolderOrTheSettingAndRecordsTheFile) {
  testsupport::TempDir dir;
  // The folder has a dot and the file has none. An extension cut at the last dot of the whole path
  // would be "2026/ricevuta"; the stored one must be empty.
  QDir(dir.path()).mkdir(QStringLiteral("doc.2026"));
  const QString chosen = dir.write(QStringLiteral("doc.2026/ricevuta"), QByteArray(2048, 'x'));
  prompts.answerFile(chosen);
  onForm([](shipments::TfrmFilesDettaglio& f, Driver& d) {
    d.click(QStringLiteral("ButtonGetPict"));
    EXPECT_TRUE(f.FileFormChanged);
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Ricevuta"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Bolle"));
    d.click(QStringLiteral("spdIndietro"));
  });
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_EQ(prompts.fileRequests()[0].startFolder, QFileInfo(archive_->path()).absolutePath() + QStringLiteral("/Files/"));
  EXPECT_EQ(storedFile("Percorso").toString(), chosen);
  EXPECT_EQ(storedFile("NomeFile").toString(), QStringLiteral("ricevuta"));
  EXPECT_EQ(storedFile("Estensione").toString(), QString());
  EXPECT_EQ(storedFile("DimensioneKB").toInt(), 2);
  EXPECT_EQ(storedFile("Categoria").toString(), QStringLiteral("Bolle"));
  EXPECT_GT(storedFile("Categoria_ID").toInt(), 0);

  exec(QStringLiteral("UPDATE opzioni SET CartellaFilesSpedizioni = '/dati/spedizioni'"));
  // An UPDATE on an empty table changes nothing, so the setting is inserted when opzioni has no
  // row. The next click must then start in that folder and not in the Files folder beside the
  // archive.
  if (count(QStringLiteral("opzioni")) == 0) exec(QStringLiteral("INSERT INTO opzioni (CartellaFilesSpedizioni) VALUES ('/dati/spedizioni')"));
  onForm([](shipments::TfrmFilesDettaglio&, Driver& d) { d.click(QStringLiteral("ButtonGetPict")); });
  EXPECT_EQ(prompts.fileRequests().back().startFolder, QStringLiteral("/dati/spedizioni"));
}

TEST_F(FileFormTest, ClearingTheCategoryDropsItsIdAndAnEditOfAnyBoxIsKept) {
  exec(QStringLiteral("UPDATE SpedizioniFiles SET Descrizione = 'Foto', Percorso = '/tmp/x.jpg', Categoria = 'Bolle', "
                      "Categoria_ID = 1"));
  form_DB->TableSpedizioniFiles->requery();
  onForm([](shipments::TfrmFilesDettaglio& f, Driver& d) {
    // Clearing the box has to empty two columns. A Categoria_ID left at 1 would keep the file tied
    // to a category that is no longer shown, so both are expected to be NULL.
    d.key(QStringLiteral("DBLookupComboBox2"), Qt::Key_Backspace);
    d.type(QStringLiteral("DBEdit3"), QStringLiteral("y"));
    EXPECT_TRUE(f.FileFormChanged);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_TRUE(storedFile("Categoria").isNull());
  EXPECT_TRUE(storedFile("Categoria_ID").isNull());
  EXPECT_EQ(storedFile("NomeFile").toString(), QStringLiteral("y"));
}

TEST_F(FileFormTest, ApriReportsAMovedFileAndRefusesAProgram) {
  testsupport::TempDir dir;
  // The literal is split because a hex escape takes in all the hex digits that follow: in \x7fELF
  // the E would become part of the number. The bytes are the start of a Linux executable under the
  // name of a picture.
  const QString program = dir.write(QStringLiteral("foto.jpg"), "\x7f" "ELF");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
  QList<QUrl> opened;
  shell::SetUrlOpener([&](const QUrl& url) { opened << url; return true; });
  struct Restore { ~Restore() { shell::SetUrlOpener({}); } } restore;
  for (const QString& path : {dir.file(QStringLiteral("spostata.jpg")), program}) {
    exec(QStringLiteral("UPDATE SpedizioniFiles SET Percorso = '%1'").arg(path));
    form_DB->TableSpedizioniFiles->requery();
    onForm([](shipments::TfrmFilesDettaglio&, Driver& d) { d.click(QStringLiteral("Button1")); });
  }
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[0].text,
            QStringLiteral("Il file : ") + dir.file(QStringLiteral("spostata.jpg")) +
                QString::fromUtf8("    Risulta non essere più nella posizione salvata oppure è stato eliminato"));
  EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Messaggio di avviso"));
  EXPECT_TRUE(opened.isEmpty());
}

class AnomalyFormsTest : public ShipmentsTest {};

TEST_F(AnomalyFormsTest, NeitherDescriptionNorDateReportsOnlyTheDescription) {
  exec(QStringLiteral("INSERT INTO Anomalie (Spedizione_id, Cliente_id) VALUES (%1, %2)").arg(shipment).arg(customer));
  shipments::ReloadShipmentSatellites();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    // The note gives the record an unsaved change to leave with. The missing date must not add a
    // second message to the one about the description.
    d.type(QStringLiteral("DBEdit4"), QStringLiteral("nota"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la descrizione dell'Anomalia"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    f.abandon();
  });
  shipments::frmModificaAnomalie->showForEdit();
}

TEST_F(AnomalyFormsTest, TheMenuOpensTheTypeListWhoseStarShowsEveryTypeAndANewEmptyTypeIsRefused) {
  exec(QStringLiteral("DELETE FROM TipologiaAnomalie"));
  // The third type carries an apostrophe, doubled for the INSERT. Typing D' in the search box
  // further down then proves that the list can filter on such a text: one row is left.
  for (const char* type : {"Danneggiata", "Mancante", "D'urto"})
    exec(QStringLiteral("INSERT INTO TipologiaAnomalie (Descrizione) VALUES ('%1')").arg(QString::fromUtf8(type).replace(u'\'', QStringLiteral("''"))));
  form_DB->TableTipologiaAnomalie->requery();
  shipments::RegisterWindows();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(f.caption(), QStringLiteral("Tipologia di Anomalie"));
    d.type(QStringLiteral("Edit1"), QStringLiteral("D'"));
    EXPECT_EQ(form_DB->TableTipologiaAnomalie->recordCount(), 1);
    d.focus(QStringLiteral("Edit1"));
    qobject_cast<QLineEdit*>(d.find(QStringLiteral("Edit1")))->setText(QStringLiteral("*"));
    EXPECT_EQ(form_DB->TableTipologiaAnomalie->recordCount(), 3);
    // The insert opens the second form inside this click, and its handler, queued below, runs to
    // the end before the list is left.
    d.click(QStringLiteral("spdInserisci"));
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(f.objectName(), QStringLiteral("frmModificaTipologiaAnomalie"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione "));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  frmArchivioTipologie->btnArchivioAnomalieClick();
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmGrigliaTipologiaAnomalie"),
                                         QStringLiteral("frmModificaTipologiaAnomalie")}));
  EXPECT_EQ(count(QStringLiteral("TipologiaAnomalie")), 3);
  // The search narrows the shared table itself. No filter may remain once the list is closed, or
  // the next user of the table would see only a part of it.
  EXPECT_EQ(form_DB->TableTipologiaAnomalie->filter(), QString());
}

}  // namespace
}  // namespace shipmentstest
