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

namespace shell {

namespace {

// A box for a new password: shows nothing of the stored one.
QLineEdit* secretBox(forms::Builder& ui, const QString& name, const QString& label) {
  QLineEdit* box = ui.lineEdit(name, label);
  box->setEchoMode(QLineEdit::Password);
  box->setToolTip(QStringLiteral("Lasciare vuoto per mantenere la password memorizzata"));
  return box;
}

// A speed button beside a box: a picture or a short text, no focus.
QToolButton* speedButton(forms::Builder& row, const QString& name, const QString& hint, const QIcon& icon = {},
                         const QString& text = {}) {
  auto* button = row.add<QToolButton>(name, QString());
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::NoFocus);
  if (!icon.isNull()) button->setIcon(icon);
  if (!text.isEmpty()) button->setText(text);
  return button;
}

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

QString s(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

void TfrmOpzioni::declareGenerale(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  ComboBox1 = ui.comboBox(QStringLiteral("ComboBox1"), QStringLiteral("Tab iniziale "));
  DBCheckBox2 = ui.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Promemoria Scadenze"), o,
                         QStringLiteral("PromemoriaScadenze"));
  DBCheckBox2->setToolTip(QStringLiteral("visualizza il Promemoria Scadenze"));
  DBEdit15 = ui.edit(QStringLiteral("DBEdit15"), QStringLiteral("Spese di Trasporto (Iva incluso)"), o,
                     QStringLiteral("Spese_di_Trasporto"));
  DBEdit16 = ui.edit(QStringLiteral("DBEdit16"), QStringLiteral("Spese di Incasso (Iva incluso)"), o,
                     QStringLiteral("Spese_di_Incasso"));
  DBEdit2 = secretBox(ui, QStringLiteral("DBEdit2"), QStringLiteral("Password Amministratore"));
  DBCheckBox3 = ui.check(QStringLiteral("DBCheckBox3"), QStringLiteral("Incrementa il numero di riga nei documenti clienti"),
                         o, QStringLiteral("IncrementaNumeroRigaArticoli"));
  DBCheckBox16 = ui.check(QStringLiteral("DBCheckBox16"), QStringLiteral("Lavora con le Cisterne"), o,
                          QStringLiteral("LavoraCisterne"));
  cmbAzioneImportazioneVCard =
      ui.comboBox(QStringLiteral("cmbAzioneImportazioneVCard"), QStringLiteral("Azione Importazione VCard su duplicati"),
                  {QStringLiteral("Chiedi conferma"), QStringLiteral("Salta il record"),
                   QStringLiteral("Aggiorna automaticamente")});
  DBLookupComboBox20 = ui.lookup(QStringLiteral("DBLookupComboBox20"),
                                 QStringLiteral("Modalità di pagamento standard per i documenti clienti"), o,
                                 QStringLiteral("ModPagamento_Id"), form_DB->SourceModPaga, QStringLiteral("Id"),
                                 QStringLiteral("Descrizione"));
  DBLookupComboBox33 = ui.lookup(QStringLiteral("DBLookupComboBox33"),
                                 QStringLiteral("Modalità di pagamento standard per i documenti fornitori"), o,
                                 QStringLiteral("Carico_ModPagamento_Id"), form_DB->SourceModPaga, QStringLiteral("Id"),
                                 QStringLiteral("Descrizione"));
  ui.stretch();
}

void TfrmOpzioni::declareLogo(forms::Builder ui) {
  auto buttons = ui.row();
  Button3 = buttons.button(QStringLiteral("Button3"), QStringLiteral("Modifica il Logo"));
  Button9 = buttons.button(QStringLiteral("Button9"), QStringLiteral("Cancella"));
  Button6 = buttons.button(QStringLiteral("Button6"), QStringLiteral("Carica da File"));
  Button7 = buttons.button(QStringLiteral("Button7"), QStringLiteral("Acquisisci"));
  Button8 = buttons.button(QStringLiteral("Button8"), QStringLiteral("Salva come immagine"));
  Label1 = ui.label(QStringLiteral("Label1"), QStringLiteral("Immagine in archivio"));
  DBImage1 = ui.image(QStringLiteral("DBImage1"), QString(), form_DB->Source12, QStringLiteral("Logo"));
  DBImage1->setFixedSize(785, 380);
  ui.stretch();
}

void TfrmOpzioni::declareContabilita(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  const QIcon search = style()->standardIcon(QStyle::SP_FileDialogContentsView);
  for (const AccountRow& a : kAccountRows) {
    auto row = ui.row();
    AccountSetting setting;
    setting.field = s(a.field);
    setting.box = row.lookup(s(a.box), s(a.caption), o, setting.field, form_DB->SourceContabilitaCercaConti,
                             QStringLiteral("ID"), QStringLiteral("Conto"));
    setting.box->setMinimumWidth(280);
    setting.button = speedButton(row, s(a.button), QStringLiteral("Cerca il tipo di Conto"), search);
    Accounts.push_back(setting);
  }
  DBEdit28 = ui.edit(QStringLiteral("DBEdit28"), QStringLiteral("Saldo iniziale prima nota"), o,
                     QStringLiteral("SaldoInizialePrimaNota"));
  DBLookupComboBox8 = ui.lookup(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Iva Standard"), o,
                                QStringLiteral("Iva_id"), form_DB->SourceIva, QStringLiteral("Id"),
                                QStringLiteral("Descrizione"));
  DBLookupComboBox35 = ui.lookup(QStringLiteral("DBLookupComboBox35"), QStringLiteral("Banca predefinita"), o,
                                 QStringLiteral("Bank_ID"), form_DB->Source5, QStringLiteral("Id"),
                                 QStringLiteral("Banca"));
  DBCheckBox12 = ui.check(QStringLiteral("DBCheckBox12"),
                          QStringLiteral("Duplica pagamenti della fatturazione in prima nota"), o,
                          QStringLiteral("DuplicaFatturazioneInPrimaNota"));
  DBCheckBox20 = ui.check(QStringLiteral("DBCheckBox20"), QStringLiteral("Trimestri speciali"), o,
                          QStringLiteral("TrimestriSpeciali"));
  DBCheckBox14 = ui.check(QStringLiteral("DBCheckBox14"),
                          QStringLiteral("Usa una sola numerazione per Fatture e Note credito"), o,
                          QStringLiteral("NumerazioneUnicaNoteCredito"));
  DBCheckBox6 = ui.check(QStringLiteral("DBCheckBox6"), QStringLiteral("Chiusura iva mensile"), o,
                         QStringLiteral("ChiusuraIvaMensile"));
  DBCheckBox28 = ui.check(QStringLiteral("DBCheckBox28"),
                          QStringLiteral("Verifica gli importi prima di esportare fatture elettroniche"), o,
                          QStringLiteral("VerificaCoerenza_FattureElett_PrimaEsportazione"));
  auto series = ui.row();
  DBCheckBox9 = series.check(QStringLiteral("DBCheckBox9"), QStringLiteral("Usa più serie di fatturazione"),
                             form_DB->Source12, QStringLiteral("FatturazioneMultipla"));
  Button12 = series.button(QStringLiteral("Button12"), QStringLiteral("Serie fatturazioni"));
  ui.stretch();
}

void TfrmOpzioni::declareStampa(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  DBCheckBox4 = ui.check(QStringLiteral("DBCheckBox4"), QStringLiteral("Includi prezzo delle righe nei preventivi"), o,
                         QStringLiteral("PrezzoPreventivo"));
  DBCheckBox4->setToolTip(QStringLiteral("Stampa i preventivi con la colonna dei prezzi  o senza...."));
  DBCheckBox5 = ui.check(QStringLiteral("DBCheckBox5"),
                         QStringLiteral("In tutti i documenti utilizza i totali riga comprensivi di iva"), o,
                         QStringLiteral("DocumentiRigaIvato"));
  DBCheckBox1 = ui.check(QStringLiteral("DBCheckBox1"),
                         QStringLiteral("Utilizza nelle stampe direttamente la Stampante di Default"), o,
                         QStringLiteral("StampanteDefault"));
  DBCheckBox1->setToolTip(QStringLiteral("Se abilitato, non viene richiesta quale stampante utilizzare"));
  ui.stretch();
}

void TfrmOpzioni::declareEmail(forms::Builder page) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  auto ui = page.group(QStringLiteral("GroupBox1"), QStringLiteral("Parametri Smtp"));
  DBEdit26 = ui.edit(QStringLiteral("DBEdit26"), QStringLiteral("Email Mittente"), o, QStringLiteral("SmtpMittenteEmail"));
  DBEdit24 = ui.edit(QStringLiteral("DBEdit24"), QStringLiteral("Nome Server SMTP"), o, QStringLiteral("SmtpHost"));
  DBEdit30 = ui.edit(QStringLiteral("DBEdit30"), QStringLiteral("Porta"), o, QStringLiteral("SmtpPorta"));
  DBCheckBox18 = ui.check(QStringLiteral("DBCheckBox18"), QStringLiteral("Autenticazione Server Necessaria"), o,
                          QStringLiteral("SmtpAutenticazioneServer"));
  DBEdit29 = ui.edit(QStringLiteral("DBEdit29"), QStringLiteral("Username"), o, QStringLiteral("SmtpUserName"));
  DBEdit27 = secretBox(ui, QStringLiteral("DBEdit27"), QStringLiteral("Password"));
  DBCheckBox30 = ui.check(QStringLiteral("DBCheckBox30"), QStringLiteral("Il Server Necessa di una protezione protetta"),
                          o, QStringLiteral("SmtpCriptato"));
  cmbSmtpCriptaggioTipo =
      ui.comboBox(QStringLiteral("cmbSmtpCriptaggioTipo"), QStringLiteral("Tipo Criptaggio"), {QStringLiteral("TLS")});
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("testo default Email"), o,
                    QStringLiteral("EmailTestoDefault"));
  page.stretch();
}

void TfrmOpzioni::declareFatturaElettronica(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  DBCheckBox21 = ui.check(QStringLiteral("DBCheckBox21"),
                          QStringLiteral("Aggiorna automaticamente i dati anagrafici dei dati quando si importano le "
                                         "fatture elettroniche xml"),
                          o, QStringLiteral("AggiornaAutomaticamenteInformazioniDaXml"));
  auto folder = ui.row();
  DBEdit12 = folder.edit(QStringLiteral("DBEdit12"), QStringLiteral("Cartella Esp. Fatture Elett."), o,
                         QStringLiteral("CartellaEsportazioneFattureElettroniche"));
  SpeedButton9 = speedButton(folder, QStringLiteral("SpeedButton9"), QStringLiteral("Scegli la cartella"),
                             style()->standardIcon(QStyle::SP_DirIcon));
  SpeedButton19 = speedButton(folder, QStringLiteral("SpeedButton19"), QStringLiteral("Apri la cartella"),
                              style()->standardIcon(QStyle::SP_DirOpenIcon));
  ui.stretch();
}

void TfrmOpzioni::declareImportazioni(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  DBCheckBox7 = ui.check(QStringLiteral("DBCheckBox7"), QStringLiteral("Usa per tutti calcolo competenze cliente6"), o,
                         QStringLiteral("CalcoloEconomicoFennaro"));
  DBCheckBox11 = ui.check(QStringLiteral("DBCheckBox11"), QStringLiteral("Elimina i tracciati dopo le importazioni"), o,
                          QStringLiteral("EliminaFilesDopoImportazione"));
  auto file = ui.row();
  DBEdit13 = file.edit(QStringLiteral("DBEdit13"), QStringLiteral("Percorso tracciato web"), o,
                       QStringLiteral("NomeFileCsv_Web"));
  Button4 = file.button(QStringLiteral("Button4"), QStringLiteral("Trova"));
  Button4->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  ui.stretch();
}

void TfrmOpzioni::declareDatiWeb(forms::Builder page) {
  forms::DataSource* d = form_DB->Source12;
  auto ui = page.group(QStringLiteral("GroupBox2"), QStringLiteral("Dati Mysql"));
  DBEdit17 = ui.edit(QStringLiteral("DBEdit17"), QStringLiteral("Host"), d, QStringLiteral("NomeHostOnline"));
  DBEdit18 = ui.edit(QStringLiteral("DBEdit18"), QStringLiteral("Nome DB"), d, QStringLiteral("NomeDbOnline"));
  DBEdit21 = ui.edit(QStringLiteral("DBEdit21"), QStringLiteral("Porta"), d, QStringLiteral("PortaDbOnline"));
  DBEdit20 = ui.edit(QStringLiteral("DBEdit20"), QStringLiteral("Username"), d, QStringLiteral("UtenteDbOnline"));
  DBEdit19 = secretBox(ui, QStringLiteral("DBEdit19"), QStringLiteral("Password"));
  page.stretch();
}

void TfrmOpzioni::declareAltro(forms::Builder ui) {
  forms::DataSource* o = form_DB->SourceOpzioni;
  const QIcon choose = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  DBLookupComboBox19 = ui.lookup(QStringLiteral("DBLookupComboBox19"), QStringLiteral("Formato di esportazione"), o,
                                 QStringLiteral("TipoEsportazione"), form_DB->SourceTipoEsportazioniCrystalReport,
                                 QStringLiteral("Numero"), QStringLiteral("Descrizione"));
  auto documents = ui.row();
  DBEdit3 = documents.edit(QStringLiteral("DBEdit3"), QStringLiteral("Cartella Esp. Documenti"), o,
                           QStringLiteral("CartellaEsportazioneDocumenti"));
  SpeedButton5 = speedButton(documents, QStringLiteral("SpeedButton5"), QStringLiteral("Scegli la cartella"), choose);
  SpeedButton2 = speedButton(documents, QStringLiteral("SpeedButton2"), QStringLiteral("Apri la cartella"), open);
  ui.label(QStringLiteral("Label40"), QStringLiteral("Cliente6"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Cod. Concessionario"), o,
                    QStringLiteral("FennarocodiceConcessionario"));
  auto shipments = ui.row();
  DBEdit4 = shipments.edit(QStringLiteral("DBEdit4"), QStringLiteral("Cartella Files Spedizioni"), o,
                           QStringLiteral("CartellaFilesSpedizioni"));
  SpeedButton6 = speedButton(shipments, QStringLiteral("SpeedButton6"), QStringLiteral("Scegli la cartella"), choose);
  SpeedButton7 = speedButton(shipments, QStringLiteral("SpeedButton7"), QStringLiteral("Apri la cartella"), open);
  DBLookupComboBox39 = ui.lookup(QStringLiteral("DBLookupComboBox39"), QStringLiteral("Partenza Georganizza"), o,
                                 QStringLiteral("ComuneGeorganizza_id"), form_DB->Source8, QStringLiteral("Id"),
                                 QStringLiteral("COMUNE"));
  DBLookupComboBox39->setDropDownRows(15);
  ui.stretch();
}

}  // namespace shell
