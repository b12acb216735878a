// The controls of the nine tabs of the options window, in their order on
// each tab, with their captions and bindings.

#include "shell/Options.h"

#include "core/DataModule.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// A box for a new password: shows nothing of the stored one.
QLineEdit* secretBox(forms::Builder& ui, const QString& name, const QString& label) {
  // No field name is passed, so the box is not bound to the row: what is typed stays in the widget
  // until storeChoicesAndSecrets writes it in its protected form. Binding the box would put the
  // stored hash or cipher text on screen and the typed password in the row in the clear.
  QLineEdit* box = ui.lineEdit(name, label);
  box->setEchoMode(QLineEdit::Password);
  // The hint states the rule the save follows: an empty box means "unchanged", so a stored
  // password cannot be erased by emptying the box.
  box->setToolTip("Lasciare vuoto per mantenere la password memorizzata");
  return box;
}

// A speed button beside a box: a picture or a short text, no focus.
QToolButton* speedButton(forms::Builder& row, const QString& name, const QString& hint, const QIcon& icon = {},
                         const QString& text = {}) {
  // The button is made with an empty caption; the picture or the text set below is what the user
  // sees, and the tooltip is the wording of a picture button.
  auto* button = row.add<QToolButton>(name, QString());
  button->setToolTip(hint);
  // Without focus Tab goes past the button, and a click leaves the focus in the box where the user
  // was typing.
  button->setFocusPolicy(Qt::NoFocus);
  // Both arguments are optional. A null icon or an empty text is skipped, so a caller gives just
  // the one it needs, as the callers below do with their icons.
  if (!icon.isNull()) button->setIcon(icon);
  if (!text.isEmpty()) button->setText(text);
  forms::setSideButton(button);
  return button;
}

// One ledger account as plain literals, which lets the whole table be constexpr; s() turns them
// into QString when the tab is built. The field is also the key by which account() and
// AccountSearchClick identify the setting, so it must be the exact column name and appear once in
// the table.
struct AccountRow {
  const char16_t* box;
  const char16_t* button;
  const char16_t* field;
  const char16_t* caption;
};

// The ledger accounts of the Contabilità tab, in their order there.
constexpr AccountRow kAccountRows[] = {
    {u"DBLookupComboBox11", u"SpeedButton14", u"conto_ID_Predefinito_su_FattureAcquisto_Generale",
     u"Fatture di Acquisto - Generale"},
    {u"DBLookupComboBox1", u"SpeedButton10", u"conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto",
     u"Fatture di Acquisto - Spese di trasporto"},
    {u"DBLookupComboBox4", u"SpeedButton11", u"conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso",
     u"Fatture di Acquisto - Spese di Incasso"},
    {u"DBLookupComboBox5", u"SpeedButton1", u"conto_ID_Predefinito_su_FattureVendita_Generale",
     u"Fatture di Vendita - Generale"},
    {u"DBLookupComboBox10", u"SpeedButton3", u"conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto",
     u"Fatture di Vendita - Spese di trasporto"},
    {u"DBLookupComboBox12", u"SpeedButton4", u"conto_ID_Predefinito_su_FattureVendita_SpeseIncasso",
     u"Fatture di Vendita - spese di Incasso"},
    {u"DBLookupComboBox21", u"SpeedButton8", u"conto_ID_Predefinito_su_Corrispettivi", u"Corrispettivi"},
    {u"DBLookupComboBox13", u"SpeedButton18", u"conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale",
     u"Note di credito da Fornitori - Generale"},
    {u"DBLookupComboBox18", u"SpeedButton17", u"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto",
     u"Note di credito da Fornitori - Spese di trasporto"},
    {u"DBLookupComboBox17", u"SpeedButton16", u"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso",
     u"Note di credito da Fornitori - Spese di Incasso"},
    {u"DBLookupComboBox16", u"SpeedButton15", u"conto_ID_Predefinito_su_NoteCreditoVendita_Generale",
     u"Note di Credito di Vendita - Generale"},
    {u"DBLookupComboBox15", u"SpeedButton13", u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto",
     u"Note di Credito di Vendita - Spese di trasporto"},
    {u"DBLookupComboBox14", u"SpeedButton12", u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso",
     u"Note di Credito di Vendita - spese di Incasso"},
};

// Called without a length, fromUtf16 reads up to the terminating zero, so the argument must be a
// terminated string such as the literals of kAccountRows. The text is copied.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// Mixes two kinds of control. Those given a field name are bound and write to the options row by
// themselves; the two combo boxes and the password box are unbound, so positionDropDowns has to
// set the combo boxes from the row and storeChoicesAndSecrets has to carry all three back.
void TfrmOpzioni::declareGenerale(forms::Builder ui) {
  // Made without items, because the list comes from StartTabCaptions and the main window it reads
  // may not exist yet when the controls are declared.
  ComboBox1 = ui.comboBox("ComboBox1", "Tab iniziale ");
  DBCheckBox2 = ui.check("DBCheckBox2", "Promemoria Scadenze", "PromemoriaScadenze");
  DBCheckBox2->setToolTip("visualizza il Promemoria Scadenze");
  DBEdit15 = ui.edit("DBEdit15", "Spese di Trasporto (Iva incluso)", "Spese_di_Trasporto");
  DBEdit16 = ui.edit("DBEdit16", "Spese di Incasso (Iva incluso)", "Spese_di_Incasso");
  DBEdit2 = secretBox(ui, u"DBEdit2"_s, u"Password Amministratore"_s);
  DBCheckBox3 = ui.check("DBCheckBox3", "Incrementa il numero di riga nei documenti clienti", "IncrementaNumeroRigaArticoli");
  DBCheckBox16 = ui.check("DBCheckBox16", "Lavora con le Cisterne", "LavoraCisterne");
  // The items are numbered from 0 in this order: ask is 0, skip is 1, update is 2. Inserting one
  // in front would shift the numbers of the others.
  cmbAzioneImportazioneVCard =
      ui.comboBox("cmbAzioneImportazioneVCard", "Azione Importazione VCard su duplicati",
                  {"Chiedi conferma", "Salta il record",
                   "Aggiorna automaticamente"});
  // After the caption come the field of the options row, then the list's source, its key column
  // and the column shown: the box displays Descrizione and stores Id. The supplier box below
  // shares the list but writes its own field.
  DBLookupComboBox20 = ui.lookup("DBLookupComboBox20",
                                 "Modalità di pagamento standard per i documenti clienti",
                                 "ModPagamento_Id", form_DB->SourceModPaga, "Id",
                                 "Descrizione");
  DBLookupComboBox33 = ui.lookup("DBLookupComboBox33",
                                 "Modalità di pagamento standard per i documenti fornitori",
                                 "Carico_ModPagamento_Id", form_DB->SourceModPaga, "Id",
                                 "Descrizione");
  ui.stretch();
}

void TfrmOpzioni::declareLogo(forms::Builder ui) {
  auto buttons = ui.row();
  Button3 = buttons.button("Button3", "Modifica il Logo");
  Button9 = buttons.button("Button9", "Cancella");
  Button6 = buttons.button("Button6", "Carica da File");
  Button7 = buttons.button("Button7", "Acquisisci");
  Button8 = buttons.button("Button8", "Salva come immagine");
  Label1 = ui.label("Label1", "Immagine in archivio");
  // The source is named because the logo belongs to the company row, not to the options row. That
  // is why the logo handlers call edit() on Table12 before they change this picture.
  DBImage1 = ui.image("DBImage1", QString(), form_DB->Source12, "Logo");
  // A fixed size keeps the layout still whatever the dimensions of the loaded picture.
  DBImage1->setFixedSize(785, 380);
  ui.stretch();
}

// Builds the account boxes from kAccountRows, then the single settings by hand. It appends to
// Accounts without clearing it, so it must run once: a second call would leave 26 entries instead
// of 13.
void TfrmOpzioni::declareContabilita(forms::Builder ui) {
  const QIcon search = style()->standardIcon(QStyle::SP_FileDialogContentsView);
  for (const AccountRow& a : kAccountRows) {
    auto row = ui.row();
    AccountSetting setting;
    setting.field = s(a.field);
    // All the boxes read the same account list and differ in the field they write. For the first
    // table row, DBLookupComboBox11 shows Conto and stores the account's ID in
    // conto_ID_Predefinito_su_FattureAcquisto_Generale.
    setting.box = row.lookup(s(a.box), s(a.caption), setting.field, form_DB->SourceContabilitaCercaConti,
                             "ID", "Conto");
    setting.box->setMinimumWidth(280);
    setting.button = speedButton(row, s(a.button), u"Cerca il tipo di Conto"_s, search);
    // Added after box and button are both set, since the entry is a copy: pointers assigned to the
    // local setting later would not reach Accounts.
    Accounts.push_back(setting);
  }
  DBEdit28 = ui.edit("DBEdit28", "Saldo iniziale prima nota", "SaldoInizialePrimaNota");
  DBLookupComboBox8 = ui.lookup("DBLookupComboBox8", "Iva Standard", "Iva_id", form_DB->SourceIva, "Id", "Descrizione");
  DBLookupComboBox35 = ui.lookup("DBLookupComboBox35", "Banca predefinita", "Bank_ID", form_DB->Source5, "Id", "Banca");
  DBCheckBox12 = ui.check("DBCheckBox12",
                          "Duplica pagamenti della fatturazione in prima nota",
                          "DuplicaFatturazioneInPrimaNota");
  DBCheckBox20 = ui.check("DBCheckBox20", "Trimestri speciali", "TrimestriSpeciali");
  DBCheckBox14 = ui.check("DBCheckBox14",
                          "Usa una sola numerazione per Fatture e Note credito",
                          "NumerazioneUnicaNoteCredito");
  DBCheckBox6 = ui.check("DBCheckBox6", "Chiusura iva mensile", "ChiusuraIvaMensile");
  DBCheckBox28 = ui.check("DBCheckBox28",
                          "Verifica gli importi prima di esportare fatture elettroniche",
                          "VerificaCoerenza_FattureElett_PrimaEsportazione");
  auto series = ui.row();
  // This check names the company source, unlike the other controls of the tab, which write to the
  // options row. Ticking it therefore changes the second row that "Indietro" posts.
  DBCheckBox9 = series.check("DBCheckBox9", "Usa più serie di fatturazione", form_DB->Source12, "FatturazioneMultipla");
  Button12 = series.button("Button12", "Serie fatturazioni");
  ui.stretch();
}

void TfrmOpzioni::declareStampa(forms::Builder ui) {
  DBCheckBox4 = ui.check("DBCheckBox4", "Includi prezzo delle righe nei preventivi", "PrezzoPreventivo");
  DBCheckBox4->setToolTip("Stampa i preventivi con la colonna dei prezzi  o senza....");
  DBCheckBox5 = ui.check("DBCheckBox5",
                         "In tutti i documenti utilizza i totali riga comprensivi di iva",
                         "DocumentiRigaIvato");
  DBCheckBox1 = ui.check("DBCheckBox1",
                         "Utilizza nelle stampe direttamente la Stampante di Default",
                         "StampanteDefault");
  DBCheckBox1->setToolTip("Se abilitato, non viene richiesta quale stampante utilizzare");
  ui.stretch();
}

// Two builders are in play: ui puts the controls inside the group box, page is the tab around it.
// The closing stretch goes to page, so the spare height falls below the group and not inside it.
void TfrmOpzioni::declareEmail(forms::Builder page) {
  auto ui = page.group("GroupBox1", "Parametri Smtp");
  DBEdit26 = ui.edit("DBEdit26", "Email Mittente", "SmtpMittenteEmail");
  DBEdit24 = ui.edit("DBEdit24", "Nome Server SMTP", "SmtpHost");
  DBEdit30 = ui.edit("DBEdit30", "Porta", "SmtpPorta");
  DBCheckBox18 = ui.check("DBCheckBox18", "Autenticazione Server Necessaria", "SmtpAutenticazioneServer");
  DBEdit29 = ui.edit("DBEdit29", "Username", "SmtpUserName");
  DBEdit27 = secretBox(ui, u"DBEdit27"_s, u"Password"_s);
  DBCheckBox30 = ui.check("DBCheckBox30", "Il Server Necessa di una protezione protetta", "SmtpCriptato");
  // Unbound because item and stored value differ: "TLS" is item 0 but is stored as 3.
  // SmtpSecurityItem and SmtpSecurityValue translate between the two, so a change to this list
  // must be matched in both.
  cmbSmtpCriptaggioTipo =
      ui.comboBox("cmbSmtpCriptaggioTipo", "Tipo Criptaggio", {"TLS"});
  DBMemo1 = ui.memo("DBMemo1", "testo default Email", "EmailTestoDefault");
  page.stretch();
}

void TfrmOpzioni::declareFatturaElettronica(forms::Builder ui) {
  DBCheckBox21 = ui.check("DBCheckBox21",
                          QStringLiteral("Aggiorna automaticamente i dati anagrafici dei dati quando si importano le "
                                         "fatture elettroniche xml"), "AggiornaAutomaticamenteInformazioniDaXml");
  auto folder = ui.row();
  // The folder can be typed or picked. ChooseFolderClick writes the field with a trailing
  // separator, while typed text gets no check here; OpenFolderClick tests that the folder exists
  // when it is opened.
  DBEdit12 = folder.edit("DBEdit12", "Cartella Esp. Fatture Elett.", "CartellaEsportazioneFattureElettroniche");
  SpeedButton9 = speedButton(folder, u"SpeedButton9"_s, u"Scegli la cartella"_s,
                             style()->standardIcon(QStyle::SP_DirIcon));
  SpeedButton19 = speedButton(folder, u"SpeedButton19"_s, u"Apri la cartella"_s,
                              style()->standardIcon(QStyle::SP_DirOpenIcon));
  ui.stretch();
}

void TfrmOpzioni::declareImportazioni(forms::Builder ui) {
  DBCheckBox7 = ui.check("DBCheckBox7", "Usa per tutti calcolo competenze cliente6", "CalcoloEconomicoFennaro");
  DBCheckBox11 = ui.check("DBCheckBox11", "Elimina i tracciati dopo le importazioni", "EliminaFilesDopoImportazione");
  auto file = ui.row();
  // Bound to the same field that Button4Click fills with the absolute path of the chosen file, so
  // a pick reaches the row without passing through the box.
  DBEdit13 = file.edit("DBEdit13", "Percorso tracciato web", "NomeFileCsv_Web");
  Button4 = file.button("Button4", "Trova");
  // Unlike the side buttons, which refuse focus altogether, this one takes it when clicked.
  Button4->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  ui.stretch();
}

void TfrmOpzioni::declareDatiWeb(forms::Builder page) {
  // Switches the tab from the options row to the company row, and must come before the controls
  // are made: the fields named below are columns of the company row.
  page.source(form_DB->Source12);
  auto ui = page.group("GroupBox2", "Dati Mysql");
  DBEdit17 = ui.edit("DBEdit17", "Host", "NomeHostOnline");
  DBEdit18 = ui.edit("DBEdit18", "Nome DB", "NomeDbOnline");
  DBEdit21 = ui.edit("DBEdit21", "Porta", "PortaDbOnline");
  DBEdit20 = ui.edit("DBEdit20", "Username", "UtenteDbOnline");
  // The box is unbound, so the source set above does not apply to it; the typed password is
  // encrypted and written on "Indietro".
  DBEdit19 = secretBox(ui, "DBEdit19", "Password");
  DBEditCertificatoCA = ui.edit("DBEditCertificatoCA", "Certificato CA (TLS)", "CertificatoCADbOnline");
  DBEditCertificatoCA->setToolTip(u"File PEM del certificato dell'autorità che firma il certificato del server; vuoto: "
                                  u"le autorità del sistema"_s);
  DBCheckBoxNonCifrata =
      ui.check("DBCheckBoxNonCifrata", "Consenti la connessione non cifrata", "NonCifrataDbOnline");
  page.stretch();
}

void TfrmOpzioni::declareAltro(forms::Builder ui) {
  // The two icons are fetched once and shared by both folder rows of this tab.
  const QIcon choose = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  // The list is keyed by Numero, not by an Id column as in the other lookups, so TipoEsportazione
  // holds that number.
  DBLookupComboBox19 = ui.lookup("DBLookupComboBox19", "Formato di esportazione",
                                 "TipoEsportazione", form_DB->SourceTipoEsportazioniCrystalReport,
                                 "Numero", "Descrizione");
  auto documents = ui.row();
  DBEdit3 = documents.edit("DBEdit3", "Cartella Esp. Documenti", "CartellaEsportazioneDocumenti");
  SpeedButton5 = speedButton(documents, u"SpeedButton5"_s, u"Scegli la cartella"_s, choose);
  SpeedButton2 = speedButton(documents, u"SpeedButton2"_s, u"Apri la cartella"_s, open);
  ui.label("Label40", "Cliente6");
  DBEdit1 = ui.edit("DBEdit1", "Cod. Concessionario", "FennarocodiceConcessionario");
  auto shipments = ui.row();
  DBEdit4 = shipments.edit("DBEdit4", "Cartella Files Spedizioni", "CartellaFilesSpedizioni");
  SpeedButton6 = speedButton(shipments, u"SpeedButton6"_s, u"Scegli la cartella"_s, choose);
  SpeedButton7 = speedButton(shipments, u"SpeedButton7"_s, u"Apri la cartella"_s, open);
  DBLookupComboBox39 = ui.lookup("DBLookupComboBox39", "Partenza Georganizza",
                                 "ComuneGeorganizza_id", form_DB->Source8, "Id",
                                 "COMUNE");
  // Opens up to 15 entries at once; a longer list of towns scrolls.
  DBLookupComboBox39->setDropDownRows(15);
  ui.stretch();
}

}  // namespace shell
