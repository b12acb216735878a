#pragma once
// The two optional parties of the firm's electronic invoices, kept in the
// company row (ditta, shared query Table12) and edited in place over the
// company form: the tax representative ("Rappresentante Fiscale", fields
// RappresentanteFiscale_DatiAnagrafici_...) and the third party or
// intermediary that issues the invoices ("Terzo Intermediario", fields
// TerzoIntermediarioOSoggettoEmittente_...). The two forms have the same
// boxes; the flag behind "Includi" says whether the invoice writer writes
// the block, and only with it set does "Indietro" check the boxes.
//
//   frmModificaRappresentanteFiscale->showModal();

#include "masterdata/MasterRecord.h"

// One block form: the field prefix of its party, its flag, and whether the
// VAT number is required (the representative) or only makes the country
// required (the intermediary).
struct TaxBlockSetup {
  QString flagField;    // "RappresentanteFiscale"
  QString fieldPrefix;  // "RappresentanteFiscale_DatiAnagrafici_"
  bool vatNumberRequired = false;
};

class TaxBlockForm : public MasterRecordForm {
  Q_OBJECT
 public:
  forms::DbCheckBox* DBCheckBox2 = nullptr;             // "Includi"
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // IdPaese
  forms::DbEdit* DBEdit1 = nullptr;                      // IdCodice
  forms::DbEdit* DBEdit2 = nullptr;                      // CodiceFiscale
  forms::DbEdit* DBEdit5 = nullptr;                      // Denominazione
  forms::DbEdit* DBEdit3 = nullptr;                      // Nome
  forms::DbEdit* DBEdit11 = nullptr;                     // Cognome
  forms::DbEdit* DBEdit4 = nullptr;                      // Titolo
  forms::DbEdit* DBEdit6 = nullptr;                      // CodEORI

 protected:
  explicit TaxBlockForm(const TaxBlockSetup& setup);
  bool checkRecord() override;

 private:
  TaxBlockSetup setup_;
};

class TfrmModificaRappresentanteFiscale : public TaxBlockForm {
  Q_OBJECT
 public:
  TfrmModificaRappresentanteFiscale();
};

class TfrmModificaTerzoIntermediario : public TaxBlockForm {
  Q_OBJECT
 public:
  TfrmModificaTerzoIntermediario();
};

inline forms::Global<TfrmModificaRappresentanteFiscale> frmModificaRappresentanteFiscale;
inline forms::Global<TfrmModificaTerzoIntermediario> frmModificaTerzoIntermediario;
