#include "shell/TaxBlocks.h"

#include "core/DataModule.h"

TaxBlockForm::TaxBlockForm(const TaxBlockSetup& setup) : MasterRecordForm(form_DB->Table12), setup_(setup) {
  resize(520, 380);
  forms::DataSource* company = form_DB->Source12;
  const auto field = [&](const char* suffix) { return setup_.fieldPrefix + QLatin1String(suffix); };

  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBCheckBox2 = ui.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Includi"), company, setup_.flagField);
  DBLookupComboBox3 = ui.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Nazione"), company,
                                field("IdPaese"), form_DB->SourceNazioni, QStringLiteral("SIGLA"),
                                QStringLiteral("DENOMINAZ"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("P.Iva"), company, field("IdCodice"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Codice Fiscale"), company, field("CodiceFiscale"));
  DBEdit5 = ui.edit(QStringLiteral("DBEdit5"), QStringLiteral("Rag. Sociale"), company, field("Denominazione"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Nome"), company, field("Nome"));
  DBEdit11 = ui.edit(QStringLiteral("DBEdit11"), QStringLiteral("Cognome"), company, field("Cognome"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Titolo"), company, field("Titolo"));
  DBEdit6 = ui.edit(QStringLiteral("DBEdit6"), QStringLiteral("Cod. Eori"), company, field("CodEORI"));
  ui.stretch();

  // The country box has no Enter and arrow navigation of its own.
  forms::setKeyNavigation(DBLookupComboBox3, false);
  watch({DBCheckBox2, DBEdit1, DBEdit2, DBEdit5, DBEdit3, DBEdit11, DBEdit4, DBEdit6});
  watchLookup(DBLookupComboBox3);
}

bool TaxBlockForm::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  if (!DBCheckBox2->isChecked()) return true;

  const qsizetype fiscalCode = DBEdit2->text().size();
  const qsizetype title = DBEdit4->text().size();
  const qsizetype eori = DBEdit6->text().size();
  if (setup_.vatNumberRequired && DBEdit1->text().isEmpty())
    return failCheck(DBEdit1, QStringLiteral("Attenzione manca la Partita Iva"));
  if (DBLookupComboBox3->text().isEmpty() && (setup_.vatNumberRequired || !DBEdit1->text().isEmpty()))
    return failCheck(DBLookupComboBox3, QStringLiteral("Attenzione manca la Nazione"));
  if (DBEdit5->text().isEmpty() && (DBEdit3->text().isEmpty() || DBEdit11->text().isEmpty()))
    return failCheck(nullptr, QStringLiteral("Attenzione manca la Ragione sociale oppure Nome e Cognome"));
  if (fiscalCode >= 1 && fiscalCode <= 10)
    return failCheck(DBEdit2, QStringLiteral("Attenzione il Codice fiscale deve essere di almeno 11 caratteri"));
  if (title == 1)
    return failCheck(DBEdit4, QStringLiteral("Attenzione il Titolo deve essere di almeno 2 caratteri"));
  if (eori >= 1 && eori <= 12)
    return failCheck(DBEdit6, QStringLiteral("Attenzione il codice EORI deve essere di almeno 13 caratteri"));
  return true;
}

TfrmModificaRappresentanteFiscale::TfrmModificaRappresentanteFiscale()
    : TaxBlockForm({QStringLiteral("RappresentanteFiscale"), QStringLiteral("RappresentanteFiscale_DatiAnagrafici_"),
                    /*vatNumberRequired=*/true}) {
  setObjectName(QStringLiteral("frmModificaRappresentanteFiscale"));
  setCaption(QStringLiteral("Rappresentante Fiscale"));
}

TfrmModificaTerzoIntermediario::TfrmModificaTerzoIntermediario()
    : TaxBlockForm({QStringLiteral("TerzoIntermediarioOSoggettoEmittente"),
                    QStringLiteral("TerzoIntermediarioOSoggettoEmittente_"), /*vatNumberRequired=*/false}) {
  setObjectName(QStringLiteral("frmModificaTerzoIntermediario"));
  setCaption(QStringLiteral("Terzo Intermediario"));
}
