// The options window as a user works it: every tab's fields saved by
// "Indietro" into opzioni and ditta, the secrets stored only in their safe
// forms, the refused saves, the drop-down boxes on odd stored values, the
// VAT and export-format picks, the chart-of-accounts pick, the invoicing
// series editor, the folder and file choices, and screenshots of two tabs.

#include "core/Secrets.h"
#include "masterdata/AccountsPick.h"
#include "sales/SeriesEditor.h"
#include "shell/tests/OptionsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Every test here works on the same small set of lookup rows: two payment terms, two VAT rates, a
// bank, two export formats, a town, and a chart of accounts with one class, one group and two
// accounts. The names picked in the tests must match these rows letter for letter.
class OptionsWindowTest : public OptionsTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it opens several of the shared queries, which the requery
    // at the end of this method then reads again.
    OptionsTest::SetUp();
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione) VALUES ('Bonifico 30 gg')"));
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione) VALUES ('Rimessa diretta')"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22%', 22)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 10%', 10)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, Annullato) VALUES ('Banca Sella', false)"));
    exec(QStringLiteral("INSERT INTO TipoEsportazioniCrystalReport (Numero, Estensione, Descrizione, Attivo) "
                        "VALUES (31, '.pdf', 'Adobe PDF', true)"));
    exec(QStringLiteral("INSERT INTO TipoEsportazioniCrystalReport (Numero, Estensione, Descrizione, Attivo) "
                        "VALUES (36, '.xls', 'Foglio di calcolo', true)"));
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Borgo di Prova', '43010', 'PR')"));
    exec(QStringLiteral("INSERT INTO ContabilitaClassi (Descrizione) VALUES ('Costi')"));
    // The parent's id is taken by selecting from the parent table, so no key number is fixed here.
    // Such an insert adds one row for each parent row: a second class added above would double the
    // group, and with it both accounts, and accountId() would no longer have a single match.
    exec(QStringLiteral("INSERT INTO ContabilitaRaggruppamenti (Descrizione, Classe_ID) "
                        "SELECT 'Servizi', Id FROM ContabilitaClassi"));
    exec(QStringLiteral("INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) "
                        "SELECT 'Acquisti merci', Id FROM ContabilitaRaggruppamenti"));
    exec(QStringLiteral("INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) "
                        "SELECT 'Trasporti', Id FROM ContabilitaRaggruppamenti"));
    // Queries opened before the inserts still hold the rows they read then. Without this the
    // drop-down boxes would not list the new rows and the choices in the tests would find nothing
    // to pick.
    for (archive::Query* q : {form_DB->TableModPaga, form_DB->TableIva, form_DB->Table5,
                              form_DB->TableTipoEsportazioniCrystalReport, form_DB->Table8,
                              form_DB->TableContabilitaCercaConti})
      q->requery();
  }
  // Gives the key the archive assigned to an account, so that expectations do not depend on the
  // numbering. The name is put into the SQL text as it is and so must not contain an apostrophe.
  int accountId(const QString& name) {
    return stored(QStringLiteral("select Id from ContabilitaConti where Descrizione = '%1'").arg(name)).toInt();
  }
  // Replaces the text of a box by typing.
  void retype(const QString& name, const QString& text) {
    // With the whole text selected the first typed character replaces it; otherwise a value
    // already in the box would stay beside the new one.
    driver->find<QLineEdit>(name)->selectAll();
    driver->type(name, text);
  }
};

// Fills boxes on each tab, saves once, then compares the archive column by column. The second half
// shows the window again and saves it untouched, to prove that a save without input does not
// damage the stored secrets.
TEST_F(OptionsWindowTest, EveryTabsFieldsAreSavedByIndietro) {
  shell::TfrmOpzioni& w = open();
  // The reference is taken after open(), which creates the driver. Another open() in this test
  // would replace the driver and leave this reference dangling.
  Driver& d = *driver;
  // Generale.
  ASSERT_TRUE(d.choose(QStringLiteral("ComboBox1"), 4));
  d.click(QStringLiteral("DBCheckBox2"));
  d.type(QStringLiteral("DBEdit15"), QStringLiteral("12.5"));
  EXPECT_EQ(d.text(QStringLiteral("DBEdit15")), QStringLiteral("12,5"));  // "." typed as the comma
  d.type(QStringLiteral("DBEdit16"), QStringLiteral("3,2"));
  d.type(QStringLiteral("DBEdit2"), QStringLiteral("Capo!2024"));
  d.click(QStringLiteral("DBCheckBox3"));
  d.click(QStringLiteral("DBCheckBox16"));
  d.choose(QStringLiteral("cmbAzioneImportazioneVCard"), 2);
  d.choose(QStringLiteral("DBLookupComboBox20"), QStringLiteral("Rimessa diretta"));
  d.choose(QStringLiteral("DBLookupComboBox33"), QStringLiteral("Bonifico 30 gg"));
  // Contabilità.
  tab(shell::tabOpzioniContabilita);
  d.type(QStringLiteral("DBEdit28"), QStringLiteral("1500,75"));
  // One pick here fills two columns: the key goes to Iva_id and the rate to AliquotaIva, so the
  // expected table below lists both, the latter as 22.0.
  d.choose(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Iva 22%"));
  d.choose(QStringLiteral("DBLookupComboBox35"), QStringLiteral("Banca Sella"));
  d.choose(QStringLiteral("DBLookupComboBox13"), QStringLiteral("Trasporti"));
  for (const char* box : {"DBCheckBox12", "DBCheckBox20", "DBCheckBox14", "DBCheckBox6", "DBCheckBox28", "DBCheckBox9"})
    EXPECT_TRUE(d.click(QString::fromLatin1(box))) << box;
  // Stampa.
  tab(shell::tabOpzioniStampa);
  for (const char* box : {"DBCheckBox4", "DBCheckBox5", "DBCheckBox1"}) d.click(QString::fromLatin1(box));
  // Email.
  tab(shell::tabOpzioniEmail);
  d.type(QStringLiteral("DBEdit26"), QStringLiteral("spedizioni@example.it"));
  d.type(QStringLiteral("DBEdit24"), QStringLiteral("smtp.example.it"));
  // Retyped, not just typed, so that a port already in the box cannot end up in front of or behind
  // 587.
  retype(QStringLiteral("DBEdit30"), QStringLiteral("587"));
  // This box switches on SmtpAutenticazioneServer, which makes the user name and password below
  // mandatory. Leaving out either would refuse the save and stop the test at the messages check.
  d.click(QStringLiteral("DBCheckBox18"));
  d.type(QStringLiteral("DBEdit29"), QStringLiteral("spedizioni"));
  d.type(QStringLiteral("DBEdit27"), QStringLiteral("posta-segreta"));
  d.click(QStringLiteral("DBCheckBox30"));
  d.choose(QStringLiteral("cmbSmtpCriptaggioTipo"), QStringLiteral("TLS"));
  d.type(QStringLiteral("DBMemo1"), QStringLiteral("Buongiorno"));
  // Fattura elettronica.
  tab(shell::tabOpzioniFatturaElettronica);
  d.click(QStringLiteral("DBCheckBox21"));
  d.type(QStringLiteral("DBEdit12"), QStringLiteral("/srv/fatture/"));
  // Importazioni.
  tab(shell::tabOpzioniImportazioni);
  d.click(QStringLiteral("DBCheckBox7"));
  d.click(QStringLiteral("DBCheckBox11"));
  d.type(QStringLiteral("DBEdit13"), QStringLiteral("/srv/web/tracciato.csv"));
  // Dati web.
  tab(shell::tabOpzioniDatiWeb);
  // The connection data on this tab belong to the ditta row, not to opzioni, and are therefore
  // checked further down through company() instead of in the table of expected options.
  d.type(QStringLiteral("DBEdit17"), QStringLiteral("db.example.it"));
  d.type(QStringLiteral("DBEdit18"), QStringLiteral("spedizioni"));
  d.type(QStringLiteral("DBEdit21"), QStringLiteral("3306"));
  d.type(QStringLiteral("DBEdit20"), QStringLiteral("web"));
  d.type(QStringLiteral("DBEdit19"), QStringLiteral("rete-segreta"));
  // Altro.
  tab(shell::tabOpzioniAltro);
  // As with the VAT rate, the pick stores two columns: 36 in TipoEsportazione and its extension
  // .xls in EstensioneEsportazione.
  d.choose(QStringLiteral("DBLookupComboBox19"), QStringLiteral("Foglio di calcolo"));
  d.type(QStringLiteral("DBEdit3"), QStringLiteral("/srv/documenti/"));
  d.type(QStringLiteral("DBEdit1"), QStringLiteral("C-77"));
  d.type(QStringLiteral("DBEdit4"), QStringLiteral("/srv/spedizioni/"));
  d.choose(QStringLiteral("DBLookupComboBox39"), QStringLiteral("Borgo di Prova"));

  // Nothing reaches the archive before "Indietro".
  EXPECT_EQ(option(QStringLiteral("SmtpHost")), QVariant());
  // A single click has to store both shared rows, opzioni and ditta. It must be accepted without a
  // message, since a refused save would leave the window open and the comparisons below would fail
  // one after another.
  ASSERT_TRUE(d.click(QStringLiteral("spdIndietro")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_FALSE(w.isVisible());

  // Reads a key by its description, so that the expected values follow whatever ids the archive
  // gave out in SetUp.
  const auto id = [&](const QString& sql) { return stored(sql).toInt(); };
  // The type of each expected value matters as much as its content, since it selects the
  // comparison made below: write 22.0 for a decimal column and true for a yes/no column, not 22 or
  // 1.
  const std::vector<std::pair<const char*, QVariant>> expected = {
      {"TabIniziale", 4},
      {"PromemoriaScadenze", true},
      {"Spese_di_Trasporto", 12.5},
      {"Spese_di_Incasso", 3.2},
      {"IncrementaNumeroRigaArticoli", true},
      {"LavoraCisterne", true},
      {"AzioneImportazioneVCard", 2},
      {"ModPagamento_Id", id(QStringLiteral("select Id from ModPagamento where Descrizione = 'Rimessa diretta'"))},
      {"Carico_ModPagamento_Id", id(QStringLiteral("select Id from ModPagamento where Descrizione = 'Bonifico 30 gg'"))},
      {"SaldoInizialePrimaNota", 1500.75},
      {"Iva_id", id(QStringLiteral("select Id from Iva where Descrizione = 'Iva 22%'"))},
      {"AliquotaIva", 22.0},
      {"Bank_ID", id(QStringLiteral("select Id from Bank where Banca = 'Banca Sella'"))},
      {"conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale", accountId(QStringLiteral("Trasporti"))},
      {"DuplicaFatturazioneInPrimaNota", true},
      {"TrimestriSpeciali", true},
      {"NumerazioneUnicaNoteCredito", true},
      {"ChiusuraIvaMensile", true},
      {"VerificaCoerenza_FattureElett_PrimaEsportazione", true},
      {"PrezzoPreventivo", true},
      {"DocumentiRigaIvato", true},
      {"StampanteDefault", true},
      {"SmtpMittenteEmail", QStringLiteral("spedizioni@example.it")},
      {"SmtpHost", QStringLiteral("smtp.example.it")},
      {"SmtpPorta", 587},
      {"SmtpAutenticazioneServer", true},
      {"SmtpUserName", QStringLiteral("spedizioni")},
      {"SmtpCriptato", true},
      {"SmtpCriptaggioTipo", shell::kSmtpTlsValue},
      {"EmailTestoDefault", QStringLiteral("Buongiorno")},
      {"AggiornaAutomaticamenteInformazioniDaXml", true},
      {"CartellaEsportazioneFattureElettroniche", QStringLiteral("/srv/fatture/")},
      {"CalcoloEconomicoFennaro", true},
      {"EliminaFilesDopoImportazione", true},
      {"NomeFileCsv_Web", QStringLiteral("/srv/web/tracciato.csv")},
      {"TipoEsportazione", 36},
      {"EstensioneEsportazione", QStringLiteral(".xls")},
      {"CartellaEsportazioneDocumenti", QStringLiteral("/srv/documenti/")},
      {"FennarocodiceConcessionario", QStringLiteral("C-77")},
      {"CartellaFilesSpedizioni", QStringLiteral("/srv/spedizioni/")},
      {"ComuneGeorganizza_id", id(QStringLiteral("select Id from Comuni where Comune = 'Borgo di Prova'"))},
  };
  // Decimals are compared with floating-point tolerance and yes/no columns by toBool(), whatever
  // type the archive returns. The rest is compared as text, so an expected 587 matches both a
  // number and the text "587". The expected yes/no values are all true, so a column left null
  // fails.
  for (const auto& [field, value] : expected) {
    const QVariant actual = option(QString::fromLatin1(field));
    if (value.typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(actual.toDouble(), value.toDouble()) << field;
    else if (value.typeId() == QMetaType::Bool)
      EXPECT_EQ(actual.toBool(), value.toBool()) << field;
    else
      EXPECT_EQ(actual.toString(), value.toString()) << field;
  }
  // These columns are in ditta, so they also show that the one click posted the second row.
  EXPECT_TRUE(company(QStringLiteral("FatturazioneMultipla")).toBool());
  EXPECT_EQ(company(QStringLiteral("NomeHostOnline")).toString(), QStringLiteral("db.example.it"));
  EXPECT_EQ(company(QStringLiteral("NomeDbOnline")).toString(), QStringLiteral("spedizioni"));
  EXPECT_EQ(company(QStringLiteral("PortaDbOnline")).toInt(), 3306);
  EXPECT_EQ(company(QStringLiteral("UtenteDbOnline")).toString(), QStringLiteral("web"));

  // The secrets: only their safe forms are stored.
  const QString admin = option(QStringLiteral("PasswordAmministratore")).toString();
  // The administrator's password cannot be compared with the typed text, because a hash is stored.
  // It is checked against the right password and against one that differs just in the case of its
  // first letter, which must fail.
  EXPECT_TRUE(core::IsAdminPasswordHash(admin));
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("Capo!2024"), admin));
  EXPECT_FALSE(core::CheckAdminPassword(QStringLiteral("capo!2024"), admin));
  const QString smtp = option(QStringLiteral("SmtpPassword")).toString();
  // The mail password is encrypted, not hashed: decrypting gives the typed text back. This works
  // as long as the programs' folder, where the key is written, stays the same from the save to
  // this check.
  EXPECT_TRUE(core::IsEncryptedSecret(smtp));
  EXPECT_FALSE(smtp.contains(QStringLiteral("posta-segreta")));
  EXPECT_EQ(core::DecryptSecret(smtp), QStringLiteral("posta-segreta"));
  const QString online = company(QStringLiteral("PasswordDbOnline")).toString();
  EXPECT_TRUE(core::IsEncryptedSecret(online));
  EXPECT_EQ(core::DecryptSecret(online), QStringLiteral("rete-segreta"));

  // Shown again: the password boxes are empty, and leaving them empty
  // keeps what is stored.
  w.show();
  forms::testkit::settle();
  // An empty box does not mean that no password is stored. The value is withheld from the screen,
  // so the save must tell "nothing typed" from "password removed".
  for (const char* box : {"DBEdit2", "DBEdit27", "DBEdit19"}) EXPECT_EQ(d.text(QString::fromLatin1(box)), QString()) << box;
  // Position 4, counted from zero in the nine captions the fixture supplies, is the fifth page:
  // Archivio, Attività, Documenti Clienti, Documenti Fornitori, Stampe.
  EXPECT_EQ(d.text(QStringLiteral("ComboBox1")), QStringLiteral("Stampe"));
  d.click(QStringLiteral("spdIndietro"));
  EXPECT_TRUE(prompts.messages().empty());
  // The stored strings must be identical, not just equivalent. Hashing the hash again, encrypting
  // the encrypted text again or storing the empty box would each change at least one of them.
  EXPECT_EQ(option(QStringLiteral("PasswordAmministratore")).toString(), admin);
  EXPECT_EQ(option(QStringLiteral("SmtpPassword")).toString(), smtp);
  EXPECT_EQ(company(QStringLiteral("PasswordDbOnline")).toString(), online);
}

// Puts plain passwords straight into the archive and saves without typing anything: the save
// itself must convert them, taking the text from the row because the boxes are empty.
TEST_F(OptionsWindowTest, SecretsStoredInTheClearByAnOlderProgramAreStoredSafelyOnTheNextSave) {
  exec(QStringLiteral("UPDATE opzioni SET PasswordAmministratore = 'vecchia', SmtpPassword = 'chiara'"));
  exec(QStringLiteral("UPDATE ditta SET PasswordDbOnline = 'rete'"));
  // The shared rows were read in SetUp, before these updates. Without reading them again the
  // window would work on the old values, and its save would not see the plain passwords.
  form_DB->TableOpzioni->requery();
  form_DB->Table12->requery();
  open();
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit27")), QString());
  driver->click(QStringLiteral("spdIndietro"));
  const QString admin = option(QStringLiteral("PasswordAmministratore")).toString();
  EXPECT_TRUE(core::IsAdminPasswordHash(admin));
  // The hash must come from the stored "vecchia". One made from the empty password box would still
  // pass the format check above, but not this one.
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("vecchia"), admin));
  EXPECT_EQ(core::DecryptSecret(option(QStringLiteral("SmtpPassword")).toString()), QStringLiteral("chiara"));
  EXPECT_TRUE(core::IsEncryptedSecret(option(QStringLiteral("SmtpPassword")).toString()));
  EXPECT_EQ(core::DecryptSecret(company(QStringLiteral("PasswordDbOnline")).toString()), QStringLiteral("rete"));
}

// Goes through the refusals in the order in which the window makes its checks: the user name
// first, then the password, and last the archive's own refusal once the input is complete.
TEST_F(OptionsWindowTest, RefusedSavesKeepTheWindowOpen) {
  shell::TfrmOpzioni& w = open();
  Driver& d = *driver;
  tab(shell::tabOpzioniEmail);
  d.click(QStringLiteral("DBCheckBox18"));
  // Moves away from the Email tab, so that the assertions below prove that the refusal itself
  // brings that tab forward and puts the focus on the missing box.
  tab(shell::tabOpzioniGenerale);

  // Authentication without a user name, then without a password.
  d.click(QStringLiteral("spdIndietro"));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione inserire l'Username di autenticazione del Server !"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_EQ(prompts.messages().back().buttons, forms::MessageButtons::Ok);
  EXPECT_EQ(w.PageControl1->currentIndex(), shell::tabOpzioniEmail);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit29"));
  EXPECT_TRUE(w.isVisible());
  // With the user name given, the next attempt gets as far as the password check. The tab is
  // changed again first, for the same reason as before.
  d.type(QStringLiteral("DBEdit29"), QStringLiteral("utente"));
  tab(shell::tabOpzioniGenerale);
  d.click(QStringLiteral("spdIndietro"));
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione inserire la password di autenticazione del Server !"));
  EXPECT_EQ(w.PageControl1->currentIndex(), shell::tabOpzioniEmail);
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit27"));
  EXPECT_TRUE(w.isVisible());
  // Authentication was ticked before both attempts, yet the archive still has it off: a refused
  // save stores no part of the input.
  EXPECT_FALSE(option(QStringLiteral("SmtpAutenticazioneServer")).toBool());

  // The title bar's close checks the same.
  d.closeFromTitleBar();
  ASSERT_EQ(prompts.messages().size(), 3u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione inserire la password di autenticazione del Server !"));
  EXPECT_TRUE(w.isVisible());

  // The archive refuses the post: another workstation removed the row.
  d.type(QStringLiteral("DBEdit27"), QStringLiteral("pw"));
  // The password has just been completed, so the window's own checks pass and the save reaches the
  // archive, where the row no longer exists. Unlike the refusals above, this one ends with the
  // window closed after the message.
  exec(QStringLiteral("DELETE FROM opzioni"));
  d.click(QStringLiteral("spdIndietro"));
  ASSERT_EQ(prompts.messages().size(), 4u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_FALSE(w.isVisible());
}

// Two workstations in the options: the start tab and the vCard import
// choice another workstation saved stay as it saved them when this one
// saves a change of its own.
TEST_F(OptionsWindowTest, AnotherWorkstationsChoicesStayThroughThisOnesSave) {
  // Sets a known start, 1 and 0, which the requery brings into the shared row before the window
  // opens. The other workstation's 3 and 2 come afterwards, so the window is still showing the old
  // choices when it saves.
  exec(QStringLiteral("UPDATE opzioni SET TabIniziale = 1, AzioneImportazioneVCard = 0"));
  form_DB->TableOpzioni->requery();
  open();
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
      archive_->connectionString(), {QStringLiteral("UPDATE opzioni SET TabIniziale = 3, AzioneImportazioneVCard = 2")}));
  driver->type(QStringLiteral("DBEdit16"), QStringLiteral("4,5"));
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  // Had the save written back every box as shown, these would be 1 and 0 again. Just the charge
  // typed here may change, to 4.5.
  EXPECT_EQ(option(QStringLiteral("TabIniziale")).toInt(), 3);
  EXPECT_EQ(option(QStringLiteral("AzioneImportazioneVCard")).toInt(), 2);
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 4.5);
}

// The charge and the online database's password typed, the charge changed
// elsewhere meanwhile: the save is refused as changed elsewhere, the
// question names both fields given up, and after Yes nothing of either row
// is stored, by this save or by the next options window left untouched.
TEST_F(OptionsWindowTest, OptionsLeftAfterAConflictStoreNothingOfEitherRowLater) {
  open();
  retype(QStringLiteral("DBEdit16"), QStringLiteral("4,5"));
  tab(shell::tabOpzioniDatiWeb);
  driver->type(QStringLiteral("DBEdit19"), QStringLiteral("segreta"));
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                 {QStringLiteral("UPDATE opzioni SET Spese_di_Incasso = 7")}));
  // The answer is given beforehand because the question comes up while the click below is still
  // running.
  prompts.answerYes();
  driver->click(QStringLiteral("spdIndietro"));
  // At least two messages: the refusal is the first and the question the last. Those two are
  // looked at by position, so further messages between them do no harm.
  ASSERT_GE(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("un'altra postazione l'ha modificata")))
      << prompts.messages()[0].text.toStdString();
  const QString question = prompts.lastText();
  EXPECT_TRUE(question.startsWith(QStringLiteral("Uscire senza salvare?"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("Spese_di_Incasso"))) << question.toStdString();
  // The conflict is in opzioni alone, but leaving also gives up the password typed for ditta, so
  // the question must name that field as well.
  EXPECT_TRUE(question.contains(QStringLiteral("PasswordDbOnline"))) << question.toStdString();
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  // Both queries are shared and outlive the window. A row left in edit state would carry the
  // abandoned input into whatever is saved next, so both have to be back to browsing.
  for (archive::Query* row : {form_DB->TableOpzioni, form_DB->Table12}) EXPECT_EQ(row->state(), archive::DataSetState::Browse);
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 7);
  EXPECT_TRUE(company(QStringLiteral("PasswordDbOnline")).toString().isEmpty());
  // The next options window, left by "Indietro" with nothing typed.
  prompts.clear();
  shell::frmOpzioni->show();
  open();
  // The real proof that the input was dropped: if 4.5 or the password were still waiting in a
  // shared row, this untouched save would store it over the other workstation's 7 or into the
  // empty password.
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 7);
  EXPECT_TRUE(company(QStringLiteral("PasswordDbOnline")).toString().isEmpty());
}

// Another workstation stores the very values this one types: no conflict,
// the save goes through without a question.
TEST_F(OptionsWindowTest, AChangeElsewhereEqualToWhatWasTypedIsNoConflict) {
  open();
  retype(QStringLiteral("DBEdit16"), QStringLiteral("4,5"));
  tab(shell::tabOpzioniDatiWeb);
  driver->type(QStringLiteral("DBEdit19"), QStringLiteral("segreta"));
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
      archive_->connectionString(),
      {QStringLiteral("UPDATE opzioni SET Spese_di_Incasso = 4.5"),
       QStringLiteral("UPDATE ditta SET PasswordDbOnline = '%1'").arg(core::EncryptSecret(QStringLiteral("segreta")))}));
  // Both columns have changed since this window read its rows, but to the same content. A check
  // that asked merely whether the row had changed would refuse here.
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_FALSE(shell::frmOpzioni->isVisible());
  EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), 4.5);
  // Compared after decrypting, so the result does not depend on two encryptions of the same text
  // giving the same string.
  EXPECT_EQ(core::DecryptSecret(company(QStringLiteral("PasswordDbOnline")).toString()), QStringLiteral("segreta"));
}

// Two workstations change the same option: this one's save, asked by the
// close box or by Escape, names both values; leaving keeps the other's
// value, staying and saving again stores this one's over it knowingly.
TEST_F(OptionsWindowTest, ARefusedSaveIsLeftByTheCloseBoxAndByEscape) {
  // One round of the test: how the window is left, whether the question is answered with Yes, and
  // the charge the archive must hold at the end.
  struct Case {
    const char* way;
    bool leave;
    double stored;
  };
  // The other workstation stores 7 and this one types 4,5. Leaving keeps 7.0, staying and going
  // out again stores 4.5, and the close box and Escape must agree in both.
  const Case cases[] = {{"close box", true, 7.0}, {"Escape", true, 7.0}, {"close box", false, 4.5}, {"Escape", false, 4.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + (c.leave ? ", leave" : ", stay"));
    // Each round starts from 2 and 1 again, since the round before left its own charge and the
    // start tab 3 in the archive. The requery then makes these the values the window believes to
    // be stored.
    exec(QStringLiteral("UPDATE opzioni SET Spese_di_Incasso = 2, TabIniziale = 1"));
    form_DB->TableOpzioni->requery();
    prompts.clear();
    shell::TfrmOpzioni& w = open();
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(), {QStringLiteral("UPDATE opzioni SET Spese_di_Incasso = 7, TabIniziale = 3")}));
    w.DBEdit16->selectAll();
    driver->type(QStringLiteral("DBEdit16"), QStringLiteral("4,5"));
    // The way out is used once in every round and a second time in those that stay, so both
    // attempts go through the same path.
    const auto leaveBy = [&] {
      if (std::string(c.way) == "Escape")
        driver->key(Qt::Key_Escape);
      else
        driver->closeFromTitleBar();
    };
    if (c.leave)
      prompts.answerYes();
    else
      prompts.answerNo();
    leaveBy();
    // Exactly two: the refusal that names the values, then the question whether to leave. One
    // alone would mean that the save went through or that the conflict was not explained.
    ASSERT_EQ(prompts.messages().size(), 2u) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("dall'altra postazione")))
        << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("«7"))) << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
    EXPECT_EQ(w.isVisible(), !c.leave);
    if (!c.leave) {
      // The input is kept on the row read again: the next way out saves it.
      prompts.clear();
      // After the refusal the row was read again, so 7 is now the known stored value and 4.5 a
      // deliberate change to it. The same way out therefore saves without a message and closes.
      leaveBy();
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      EXPECT_FALSE(w.isVisible());
    }
    EXPECT_DOUBLE_EQ(option(QStringLiteral("Spese_di_Incasso")).toDouble(), c.stored);
    // Holds in all four rounds, even where 4.5 is stored over 7: overriding one field must not
    // bring back the old start tab 1, which this window never changed.
    EXPECT_EQ(option(QStringLiteral("TabIniziale")).toInt(), 3);
  }
}

TEST_F(OptionsWindowTest, DropDownBoxesShowTheStoredValuesAndStoreTheirChoice) {
  // The stored values are kept as text because they go straight into the SQL statement, where NULL
  // has to be possible beside the numbers.
  struct Case {
    const char* tabIniziale;
    const char* security;
    const char* vcard;
    QString shownTab, shownSecurity, shownVcard;
    int savedTab, savedSecurity, savedVcard;
  };
  // The start tab runs from 0 to 8, so 8 is the last valid page and 12 lies outside. Security 0, 1
  // and 2 all show as TLS and are stored as 3, while 7 matches nothing.
  const Case cases[] = {
      // A null start tab shows the first page; a stored SSL value shows and
      // is kept as TLS.
      {"NULL", "0", "1", QStringLiteral("Archivio"), QStringLiteral("TLS"), QStringLiteral("Salta il record"), 0, 3, 1},
      {"2", "1", "NULL", QStringLiteral("Documenti Clienti"), QStringLiteral("TLS"), QStringLiteral("Chiedi conferma"), 2,
       3, 0},
      {"8", "2", "2", QStringLiteral("Video"), QStringLiteral("TLS"), QStringLiteral("Aggiorna automaticamente"), 8, 3, 2},
      // Values outside the lists show no choice and are stored as -1.
      {"12", "7", "5", QString(), QString(), QString(), -1, -1, -1},
  };
  for (const Case& c : cases) {
    exec(QStringLiteral("UPDATE opzioni SET TabIniziale = %1, SmtpCriptaggioTipo = %2, AzioneImportazioneVCard = %3")
             .arg(QString::fromLatin1(c.tabIniziale), QString::fromLatin1(c.security), QString::fromLatin1(c.vcard)));
    form_DB->TableOpzioni->requery();
    open();
    EXPECT_EQ(driver->text(QStringLiteral("ComboBox1")), c.shownTab) << c.tabIniziale;
    EXPECT_EQ(driver->text(QStringLiteral("cmbSmtpCriptaggioTipo")), c.shownSecurity) << c.security;
    EXPECT_EQ(driver->text(QStringLiteral("cmbAzioneImportazioneVCard")), c.shownVcard) << c.vcard;
    // No box is touched, yet the save stores what each one shows: security 1 becomes 3, and start
    // tab 12, shown as no choice, becomes -1.
    driver->click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(option(QStringLiteral("TabIniziale")).toInt(), c.savedTab);
    EXPECT_EQ(option(QStringLiteral("SmtpCriptaggioTipo")).toInt(), c.savedSecurity);
    EXPECT_EQ(option(QStringLiteral("AzioneImportazioneVCard")).toInt(), c.savedVcard);
  }
  // Only TLS is offered.
  EXPECT_EQ(shell::frmOpzioni->cmbSmtpCriptaggioTipo->count(), 1);
  // The codes 0 to 3 all count as TLS, which is why the box with its single entry can show each of
  // them. 7 does not count, hence the empty box in the last case above.
  for (int stored : {0, 1, 2, 3}) EXPECT_TRUE(shell::SmtpSecurityIsTls(stored)) << stored;
  EXPECT_FALSE(shell::SmtpSecurityIsTls(7));
}

// Looks at the unsaved values of the shared row through pending(), so the effect of each pick is
// seen at once and nothing needs to be saved.
TEST_F(OptionsWindowTest, VatAndExportFormatPicksCopyTheirValuesAndClearingKeepsTheRate) {
  open();
  tab(shell::tabOpzioniContabilita);
  driver->choose(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Iva 22%"));
  EXPECT_DOUBLE_EQ(pending(QStringLiteral("AliquotaIva")).toDouble(), 22.0);
  EXPECT_EQ(pending(QStringLiteral("Iva_id")).toInt(),
            stored(QStringLiteral("select Id from Iva where Descrizione = 'Iva 22%'")).toInt());
  // Clearing the VAT box empties its key but leaves the rate at 22. The export format below
  // behaves differently: clearing it empties the extension too. Code that treats both boxes alike
  // would break one of the two.
  driver->key(QStringLiteral("DBLookupComboBox8"), Qt::Key_Delete);
  EXPECT_TRUE(pending(QStringLiteral("Iva_id")).isNull());
  EXPECT_DOUBLE_EQ(pending(QStringLiteral("AliquotaIva")).toDouble(), 22.0);

  tab(shell::tabOpzioniAltro);
  driver->choose(QStringLiteral("DBLookupComboBox19"), QStringLiteral("Adobe PDF"));
  EXPECT_EQ(pending(QStringLiteral("TipoEsportazione")).toInt(), 31);
  EXPECT_EQ(pending(QStringLiteral("EstensioneEsportazione")).toString(), QStringLiteral(".pdf"));
  driver->key(QStringLiteral("DBLookupComboBox19"), Qt::Key_Backspace);
  EXPECT_TRUE(pending(QStringLiteral("TipoEsportazione")).isNull());
  EXPECT_TRUE(pending(QStringLiteral("EstensioneEsportazione")).isNull());
}

// Enter is tried on two boxes: in DBEdit24 it must leave the focus where it is, on DBCheckBox2 it
// must move on. Which box comes next is left open.
TEST_F(OptionsWindowTest, EnterMovesOnOnlyFromTheNamedBoxes) {
  open();
  tab(shell::tabOpzioniEmail);
  driver->focus(QStringLiteral("DBEdit24"));
  driver->key(Qt::Key_Return);
  EXPECT_EQ(driver->focused(), QStringLiteral("DBEdit24"));
  tab(shell::tabOpzioniGenerale);
  driver->focus(QStringLiteral("DBCheckBox2"));
  driver->key(Qt::Key_Return);
  EXPECT_NE(driver->focused(), QStringLiteral("DBCheckBox2"));
}

TEST_F(OptionsWindowTest, AnAccountIsPickedFromTheChartOfAccountsOnlyWithAvanti) {
  shell::TfrmOpzioni& w = open();
  tab(shell::tabOpzioniContabilita);
  const QString field = QStringLiteral("conto_ID_Predefinito_su_FattureAcquisto_Generale");
  // The window keeps, for each account column, the button that opens the list and the box that
  // shows the result. Checking the pair first makes sure that the clicks below act on this column.
  const shell::AccountSetting* setting = w.account(field);
  ASSERT_NE(setting, nullptr);
  EXPECT_EQ(setting->button->objectName(), QStringLiteral("SpeedButton14"));
  EXPECT_EQ(setting->box->objectName(), QStringLiteral("DBLookupComboBox11"));

  // The steps are handed over before the click, because the click does not return until the modal
  // list is closed. The cast relies on this button opening the chart of accounts, which shown()
  // confirms afterwards.
  modals.then([&](forms::Form& f) {
    auto& list = static_cast<TfrmGrigliaContabilitaConti&>(f);
    Driver l(&f);
    EXPECT_TRUE(core::AccountPickMode);
    EXPECT_FALSE(list.spdElimina->isEnabled());
    EXPECT_FALSE(list.spdInserisci->isEnabled());
    l.type(QStringLiteral("Edit3"), QStringLiteral("Tras"));
    // Of the two accounts just "Trasporti" contains the typed text, so it is the current row and
    // "Avanti" picks it without a click in the grid.
    EXPECT_EQ(form_DB->TableContabilitaCercaConti->recordCount(), 1);
    l.click(QStringLiteral("spdAvanti"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(driver->click(QStringLiteral("SpeedButton14")));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmGrigliaContabilitaConti")});
  EXPECT_EQ(pending(field).toInt(), accountId(QStringLiteral("Trasporti")));
  EXPECT_EQ(driver->text(QStringLiteral("DBLookupComboBox11")), QStringLiteral("Trasporti"));
  // The two flags end differently: the mode is over once the list closes, while AccountPicked
  // stays true as the result of the pick. The next use of the list must therefore reset it.
  EXPECT_TRUE(core::AccountPicked);
  EXPECT_FALSE(core::AccountPickMode);
  // The list works on a shared query, so a filter or search text left behind would hide accounts
  // the next time the list is opened.
  EXPECT_EQ(form_DB->TableContabilitaCercaConti->filter(), QString());
  EXPECT_EQ(frmGrigliaContabilitaConti->Edit3->text(), QString());

  // Leaving the list with its own "Indietro" writes nothing, also after the
  // earlier pick; another button writes its own field.
  modals.then([](forms::Form& f) {
    Driver l(&f);
    // Makes another account current and then leaves without "Avanti": moving to a row is not yet a
    // pick, and the field must keep "Trasporti".
    l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
    l.click(QStringLiteral("spdIndietro"));
  });
  driver->click(QStringLiteral("SpeedButton14"));
  EXPECT_EQ(pending(field).toInt(), accountId(QStringLiteral("Trasporti")));
  // Still true from the first pick until now. If it were not reset, leaving by "Indietro" would
  // look like a pick and write the current row.
  EXPECT_FALSE(core::AccountPicked);
  modals.then([](forms::Form& f) {
    Driver l(&f);
    l.clickCell(QStringLiteral("DBGrid1"), 0, 0);  // Acquisti merci
    l.click(QStringLiteral("spdAvanti"));
  });
  driver->click(QStringLiteral("SpeedButton12"));
  EXPECT_EQ(pending(QStringLiteral("conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso")).toInt(),
            accountId(QStringLiteral("Acquisti merci")));
  EXPECT_EQ(modals.leftOpen(), 0);

  // The picks so far were in the unsaved row; this stores them.
  driver->click(QStringLiteral("spdIndietro"));
  EXPECT_EQ(option(field).toInt(), accountId(QStringLiteral("Trasporti")));

  // Outside the pick mode the list's add and delete are enabled again.
  Driver list(frmGrigliaContabilitaConti.get());
  EXPECT_TRUE(frmGrigliaContabilitaConti->spdElimina->isEnabled());
  EXPECT_TRUE(frmGrigliaContabilitaConti->spdInserisci->isEnabled());
  frmGrigliaContabilitaConti->close();
}

// The options window is never saved here, yet the series is found in the archive at the end: the
// editor stores its row by its own "Indietro".
TEST_F(OptionsWindowTest, TheInvoicingSeriesEditorAddsASeries) {
  open();
  tab(shell::tabOpzioniContabilita);
  modals.then([](forms::Form& f) {
    EXPECT_EQ(f.caption(), QStringLiteral("Serie di Fatturazione"));
    Driver s(&f);
    s.click(QStringLiteral("Button4"));
    s.type(QStringLiteral("DBEdit1"), QStringLiteral("B"));
    s.type(QStringLiteral("DBEdit2"), QStringLiteral("Serie filiale"));
    s.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(driver->click(QStringLiteral("Button12")));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmSerieFatturazione")});
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from SerieFatturazione where Serie = 'B'")).toString(),
            QStringLiteral("Serie filiale"));
}

TEST_F(OptionsWindowTest, FolderChoicesStoreTheFolderWithItsSeparatorAndOpenIt) {
  testsupport::TempDir folders;
  const QString exportFolder = folders.path() + QStringLiteral("/Export");
  ASSERT_TRUE(QDir().mkpath(exportFolder));
  // The folder dialog starts in the archive's folder, as the start folder below shows, so the path
  // has to be set before the first choice. It is a global value, cleared again at the end of the
  // test.
  core::ArchivePath = folders.file(QStringLiteral("archivio.mdb"));
  shell::TfrmOpzioni& w = open();
  (void)w;
  tab(shell::tabOpzioniAltro);

  // Choose: the separator added; a cancelled or missing folder changes nothing.
  prompts.answerFile(exportFolder);
  ASSERT_TRUE(driver->click(QStringLiteral("SpeedButton5")));
  EXPECT_EQ(prompts.fileRequests().back().kind, forms::FileDialogKind::Folder);
  EXPECT_EQ(prompts.fileRequests().back().startFolder, folders.path() + QStringLiteral("/"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit3")), exportFolder + QStringLiteral("/"));
  // An empty answer stands for a cancelled dialog, and the next one names a folder that does not
  // exist. Both must leave the setting null, not empty, because the two cases give different
  // messages further down.
  prompts.answerFile(QString());
  driver->click(QStringLiteral("SpeedButton6"));
  prompts.answerFile(folders.path() + QStringLiteral("/Manca"));
  driver->click(QStringLiteral("SpeedButton6"));
  EXPECT_TRUE(pending(QStringLiteral("CartellaFilesSpedizioni")).isNull());
  tab(shell::tabOpzioniFatturaElettronica);
  prompts.answerFile(folders.path());
  driver->click(QStringLiteral("SpeedButton9"));
  EXPECT_EQ(pending(QStringLiteral("CartellaEsportazioneFattureElettroniche")).toString(),
            folders.path() + QStringLiteral("/"));

  // Open: the file manager on an existing folder, a message otherwise.
  driver->click(QStringLiteral("SpeedButton19"));
  // Opening goes through the opener the fixture replaced, so the request is recorded and no file
  // manager starts.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), QUrl::fromLocalFile(folders.path() + QStringLiteral("/")));
  tab(shell::tabOpzioniAltro);
  driver->click(QStringLiteral("SpeedButton7"));  // null setting
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Cartella di Lavoro"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  // Turns the null setting into an empty text. It now counts as a folder that cannot be reached,
  // so the message shows its empty name between two spaces.
  form_DB->TableOpzioni->fieldByName(QStringLiteral("CartellaFilesSpedizioni")).setAsString(QString());
  driver->click(QStringLiteral("SpeedButton7"));  // empty, not null
  EXPECT_EQ(prompts.lastText(), QStringLiteral("la Cartella:  non esiste più o non è raggiungibile!!!"));
  // The folder is removed after it was chosen, so the setting itself is in order and the check
  // made at opening time has to notice.
  QDir(exportFolder).removeRecursively();
  driver->click(QStringLiteral("SpeedButton2"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("la Cartella: ") + exportFolder +
                                    QStringLiteral("/ non esiste più o non è raggiungibile!!!"));
  // Still the one successful request from before: none of the three refused attempts reached the
  // opener.
  EXPECT_EQ(opened.size(), 1u);

  // "Trova": the stops file, by its one name.
  tab(shell::tabOpzioniImportazioni);
  const QString stops = folders.write(QStringLiteral("tracciato.csv"), "x");
  prompts.answerFile(stops);
  driver->click(QStringLiteral("Button4"));
  EXPECT_EQ(prompts.fileRequests().back().filter, QStringLiteral("Tracciato per mappa web|tracciato.csv"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit13")), stops);

  driver->click(QStringLiteral("spdIndietro"));
  // The export folder was deleted above and its path is stored all the same: existence is checked
  // when choosing and when opening, not when saving.
  EXPECT_EQ(option(QStringLiteral("CartellaEsportazioneDocumenti")).toString(), exportFolder + QStringLiteral("/"));
  EXPECT_EQ(option(QStringLiteral("NomeFileCsv_Web")).toString(), stops);
  core::ArchivePath.clear();
}

TEST_F(OptionsWindowTest, ScreenshotsOfThreeTabs) {
  // Security code 3 is the value stored for TLS, and the password is stored encrypted, so this is
  // a row as the window itself would have saved it.
  exec(QStringLiteral("UPDATE opzioni SET SmtpHost = 'smtp.example.it', SmtpPorta = 587, SmtpUserName = 'spedizioni', "
                      "SmtpAutenticazioneServer = true, SmtpCriptato = true, SmtpCriptaggioTipo = 3, "
                      "EmailTestoDefault = 'Buongiorno, in allegato il documento.', SmtpPassword = '%1'")
           .arg(core::EncryptSecret(QStringLiteral("posta"))));
  form_DB->TableOpzioni->requery();
  open();
  tab(shell::tabOpzioniEmail);
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit27")), QString());
  // With the box empty, this hint is what tells the user that a password is stored.
  EXPECT_EQ(shell::frmOpzioni->DBEdit27->placeholderText(), QStringLiteral("(memorizzata)"));
  EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(QStringLiteral("options/email"))));
  tab(shell::tabOpzioniContabilita);
  // Picked so that the picture shows an account box with a value; nothing is saved in this test.
  driver->choose(QStringLiteral("DBLookupComboBox11"), QStringLiteral("Trasporti"));
  EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(QStringLiteral("options/contabilita"))));
  tab(shell::tabOpzioniDatiWeb);
  EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(QStringLiteral("options/datiweb"))));
}

}  // namespace
}  // namespace shelltest
