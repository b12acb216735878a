#pragma once
// The company form "Ditta": the single row of ditta (shared query Table12,
// edited in place) with the firm's name, fiscal identity, seat, contacts,
// professional register, permanent establishment, company register entry,
// the settings of the electronic invoices and the connection settings of the
// online database. Changes stay pending in the shared query until "Salva"
// here, a save of a block form or "Indietro" of the options post the row;
// the close box posts nothing.
//
//   frmDitta->showModal();   // opens its three code lists first
//
// The EORI code of the firm is the one column ditta.CodEori, which the
// electronic-invoice writers read for the supplier's CodEORI.
//
// The password of the online database is kept encrypted (core/Secrets.h)
// and never shown: its box starts empty, a typed password replaces the
// stored one, an empty box keeps it. The logo is edited on the options form
// only; this form leaves it as it is.

#include "platform/forms/Builder.h"

#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;

namespace archive {
class Query;
}

// The share capital goes into the e-invoice file as an amount, read as
// every typed amount is (core::ParseAmount): the refusal of a text that is
// no amount, "" for one that is or none. Checked by every save of the row.
QString ShareCapitalRefusal(archive::Query& company);

class TfrmDitta : public forms::Form {
  Q_OBJECT
 public:
  TfrmDitta();

  // The code lists of the electronic invoice, on the data module's
  // connection.
  archive::Query* TablePA_RegimeFiscale = nullptr;
  forms::DataSource* SourcePA_RegimeFiscale = nullptr;
  archive::Query* TablePA_IscrizRea_SocioUnico = nullptr;
  forms::DataSource* SourcePA_IscrizRea_SocioUnico = nullptr;
  archive::Query* TablePA_IscrizRea_StatoLiquidazione = nullptr;
  forms::DataSource* SourcePA_IscrizRea_StatoLiquidazione = nullptr;

  // General fields.
  forms::DbEdit* DBEdit1 = nullptr;   // RagSoc
  forms::DbEdit* DBEdit22 = nullptr;  // Cognome
  forms::DbEdit* DBEdit20 = nullptr;  // Nome
  forms::DbEdit* DBEdit23 = nullptr;  // Titolo
  forms::DbEdit* DBEdit24 = nullptr;  // CodEori
  forms::DbEdit* DBEdit11 = nullptr;  // Cell
  forms::DbEdit* DBEdit8 = nullptr;   // PIva
  forms::DbEdit* DBEdit10 = nullptr;  // CodFisc
  forms::DbEdit* DBEdit12 = nullptr;  // Internet
  forms::DbEdit* DBEdit13 = nullptr;  // PrezziarCampoUnico
  forms::DbCheckBox* DBCheckBox3 = nullptr;  // ServerAggiornamentoArticoliOnline
  forms::DbEdit* DBEdit18 = nullptr;  // Pec
  forms::DbEdit* DBEdit21 = nullptr;  // CodiceSdi
  forms::DbEdit* DBEdit19 = nullptr;  // AltriDati
  forms::DbEdit* DBEdit14 = nullptr;  // NomeDbOnline
  forms::DbEdit* DBEdit16 = nullptr;  // UtenteDbOnline
  QLineEdit* DBEdit15 = nullptr;      // a new PasswordDbOnline, never the stored one
  forms::DbEdit* DBEdit17 = nullptr;  // NomeHostOnline
  forms::DbCheckBox* DBCheckBox1 = nullptr;  // FatturaAnno
  forms::DbCheckBox* DBCheckBox4 = nullptr;  // FatturazioneMultipla
  forms::DbCheckBox* DBCheckBox7 = nullptr;  // Trasmissione_CodFisc
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // RegimeFiscale
  forms::DbEdit* DBEdit35 = nullptr;  // RiferimentoAmministrazione
  forms::DbEdit* DBEdit9 = nullptr;   // SoggettoEmittente
  QPushButton* bitSalva = nullptr;
  QLabel* Label33 = nullptr;  // "Rappresentante fiscale"
  QLabel* Label46 = nullptr;  // "Terzo intermediario"

  QTabWidget* PageControl1 = nullptr;
  // "   Sede   "
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;  // IdPaese
  forms::DbEdit* DBEdit2 = nullptr;                      // Via
  forms::DbEdit* DBEdit3 = nullptr;                      // Numero
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Comune
  forms::DbEdit* DBEdit4 = nullptr;                      // Cap
  forms::DbEdit* DBEdit5 = nullptr;                      // Provincia
  QPushButton* Button4 = nullptr;                        // "Cancella"
  // "   Contatti   "
  forms::DbCheckBox* DBCheckBox5 = nullptr;  // Contatti
  forms::DbEdit* DBEdit6 = nullptr;          // Tel
  forms::DbEdit* DBEdit7 = nullptr;          // Fax
  forms::DbEdit* DBEdit25 = nullptr;         // Email
  // "Albo Professionale"
  forms::DbEdit* DBEdit26 = nullptr;                     // AlboProfessionale
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // ProvinciaAlbo
  forms::DbEdit* DBEdit27 = nullptr;                     // NumeroIscrizioneAlbo
  forms::DbEdit* DBEdit28 = nullptr;                     // DataIscrizioneAlbo
  // "Stabile Organizzazione"
  forms::DbCheckBox* DBCheckBox2 = nullptr;               // StabileOrganizzazione
  forms::DbLookupComboBox* DBLookupComboBox8 = nullptr;   // _Nazione
  forms::DbEdit* DBEdit29 = nullptr;                      // _Indirizzo
  forms::DbEdit* DBEdit30 = nullptr;                      // _NumeroCivico
  forms::DbLookupComboBox* DBLookupComboBox9 = nullptr;   // _Comune
  forms::DbEdit* DBEdit31 = nullptr;                      // _CAP
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // _Provincia
  // "Iscrizione REA"
  forms::DbCheckBox* DBCheckBox6 = nullptr;               // Iscrizione_REA
  forms::DbLookupComboBox* DBLookupComboBox11 = nullptr;  // _Ufficio
  forms::DbEdit* DBEdit32 = nullptr;                      // _NumeroREA
  forms::DbEdit* DBEdit33 = nullptr;                      // _CapitaleSociale
  forms::DbLookupComboBox* DBLookupComboBox12 = nullptr;  // _SocioUnico
  forms::DbLookupComboBox* DBLookupComboBox13 = nullptr;  // _StatoLiquidazione

  // Opens the three code lists (those already open stay as they are).
  void openCodeLists();

  // Posts the company row and goes on editing it; the window stays open.
  void bitSalvaClick();
  // A typed VAT number that fails its check digit is reported and kept.
  void DBEdit8Exit();
  // The picked town's postcode and province, where it has them.
  void DBLookupComboBox1Click();
  // Town, postcode and province of the seat set to empty texts.
  void Button4Click();
  void Label33Click();
  void Label46Click();

 protected:
  void FormShow() override;
  void FormClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void declareGeneral(forms::Builder& ui);
  void declarePages(forms::Builder& ui);
  // A typed password, encrypted, into the pending row; an empty box leaves
  // the stored one. Run before anything posts the row.
  void storeTypedPassword();
  void showPasswordBox();
};

inline forms::Global<TfrmDitta> frmDitta;
