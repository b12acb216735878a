/*
 * Edits one optional party of the electronic invoices directly in the firm's company row, with one
 * set of boxes that serves two forms. TaxBlockForm builds the boxes from a TaxBlockSetup, which
 * supplies the flag field, the field prefix and the VAT rule; the two derived classes differ only
 * in that setup, their object name and their caption. When the record is checked, the company
 * row's share capital is judged first, and the block's own boxes only if the flag is ticked.
 */
#include "shell/TaxBlocks.h"

#include "core/DataModule.h"
#include "shell/CompanyData.h"

using namespace Qt::StringLiterals;

TaxBlockForm::TaxBlockForm(const TaxBlockSetup& setup) : MasterRecordForm(form_DB->Table12), setup_(setup) {
  resize(520, 380);
  // Builds the party's column names from the prefix: IdPaese becomes
  // RappresentanteFiscale_DatiAnagrafici_IdPaese in one form and
  // TerzoIntermediarioOSoggettoEmittente_IdPaese in the other. A suffix used here must therefore
  // exist under both prefixes.
  const auto field = [&](const char* suffix) { return setup_.fieldPrefix + QLatin1String(suffix); };

  forms::Builder ui(this, form_DB->Source12);
  declareToolBar(ui, /*helpButton=*/false);
  DBCheckBox2 = ui.check("DBCheckBox2", "Includi", setup_.flagField);
  DBLookupComboBox3 = ui.lookup("DBLookupComboBox3", "Nazione",
                                field("IdPaese"), form_DB->SourceNazioni, "SIGLA",
                                "DENOMINAZ");
  DBEdit1 = ui.edit("DBEdit1", "P.Iva", field("IdCodice"));
  DBEdit2 = ui.edit("DBEdit2", "Codice Fiscale", field("CodiceFiscale"));
  DBEdit5 = ui.edit("DBEdit5", "Rag. Sociale", field("Denominazione"));
  DBEdit3 = ui.edit("DBEdit3", "Nome", field("Nome"));
  DBEdit11 = ui.edit("DBEdit11", "Cognome", field("Cognome"));
  DBEdit4 = ui.edit("DBEdit4", "Titolo", field("Titolo"));
  DBEdit6 = ui.edit("DBEdit6", "Cod. Eori", field("CodEORI"));
  ui.stretch();

  // The country box has no Enter and arrow navigation of its own.
  forms::setKeyNavigation(DBLookupComboBox3, false);
  watch({DBCheckBox2, DBEdit1, DBEdit2, DBEdit5, DBEdit3, DBEdit11, DBEdit4, DBEdit6});
  watchLookup(DBLookupComboBox3);
}

bool TaxBlockForm::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  // The block's save posts the whole company row.
  if (const QString refusal = ShareCapitalRefusal(query()); !refusal.isEmpty()) return failCheck(nullptr, refusal);
  // An unticked block passes with its boxes empty or half filled.
  if (!DBCheckBox2->isChecked()) return true;

  const qsizetype fiscalCode = DBEdit2->text().size();
  const qsizetype title = DBEdit4->text().size();
  const qsizetype eori = DBEdit6->text().size();
  if (setup_.vatNumberRequired && DBEdit1->text().isEmpty())
    return failCheck(DBEdit1, u"Attenzione manca la Partita Iva"_s);
  // The country is needed as soon as there is a VAT number. For the intermediary both may stay
  // empty, but a typed number with no country is refused.
  if (DBLookupComboBox3->text().isEmpty() && (setup_.vatNumberRequired || !DBEdit1->text().isEmpty()))
    return failCheck(DBLookupComboBox3, u"Attenzione manca la Nazione"_s);
  // Either the company name or the first name and surname together will do; a surname alone is
  // refused. No single box is at fault, so none is passed to failCheck.
  if (DBEdit5->text().isEmpty() && (DBEdit3->text().isEmpty() || DBEdit11->text().isEmpty()))
    return failCheck(nullptr, u"Attenzione manca la Ragione sociale oppure Nome e Cognome"_s);
  // An empty code passes, as it is optional; 10 characters are refused and 11 accepted. The title
  // and the EORI code below follow the same pattern with minimums of 2 and 13.
  if (fiscalCode >= 1 && fiscalCode <= 10)
    return failCheck(DBEdit2, u"Attenzione il Codice fiscale deve essere di almeno 11 caratteri"_s);
  if (title == 1)
    return failCheck(DBEdit4, u"Attenzione il Titolo deve essere di almeno 2 caratteri"_s);
  if (eori >= 1 && eori <= 12)
    return failCheck(DBEdit6, u"Attenzione il codice EORI deve essere di almeno 13 caratteri"_s);
  return true;
}

TfrmModificaRappresentanteFiscale::TfrmModificaRappresentanteFiscale()
    : TaxBlockForm({u"RappresentanteFiscale"_s, u"RappresentanteFiscale_DatiAnagrafici_"_s,
                    /*vatNumberRequired=*/true}) {
  setObjectName("frmModificaRappresentanteFiscale");
  setCaption("Rappresentante Fiscale");
}

TfrmModificaTerzoIntermediario::TfrmModificaTerzoIntermediario()
    : TaxBlockForm({u"TerzoIntermediarioOSoggettoEmittente"_s,
                    u"TerzoIntermediarioOSoggettoEmittente_"_s, /*vatNumberRequired=*/false}) {
  setObjectName("frmModificaTerzoIntermediario");
  setCaption("Terzo Intermediario");
}
