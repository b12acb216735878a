-- The tables of "archivio.mdb", in Access DDL. Columns marked "inferred" take
-- their kind from how the programs use them. New tables and columns are added here.
--
-- Money: a column that holds an amount of money in euro (totals, taxable and
-- VAT amounts, instalments, balances, cash-book entries, charges, costs, pay)
-- is CURRENCY, so that every window shows it with its two decimals and sums of
-- it stay exact. DOUBLE stays for what is not such an amount or may carry more
-- decimals than the cents: unit prices and rates (tariffs per kg or per 100
-- kg, hourly and daily rates, fuel prices), percentages and VAT rates,
-- weights, volumes, quantities and factors; the taxable amount of a document
-- row, which is stored unrounded and checked exactly against quantity times
-- price; and the staging tables of the partner files and of the received
-- e-invoices, which keep the figures as they were read.

CREATE TABLE opzioni (
  id COUNTER CONSTRAINT PK_opzioni PRIMARY KEY,
  AnnoStorico LONG,  -- the year of the last roll-over of the historic flags; a start dated earlier rolls to it again
  TabIniziale LONG,
  PromemoriaScadenze YESNO,
  Spese_di_Trasporto CURRENCY,
  Spese_di_Incasso CURRENCY,
  PasswordAmministratore TEXT(255),
  IncrementaNumeroRigaArticoli YESNO,
  LavoraCisterne YESNO,
  AzioneImportazioneVCard LONG,
  ModPagamento_Id LONG,
  Carico_ModPagamento_Id LONG,
  conto_ID_Predefinito_su_FattureAcquisto_Generale LONG,
  conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto LONG,
  conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso LONG,
  conto_ID_Predefinito_su_FattureVendita_Generale LONG,
  conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto LONG,
  conto_ID_Predefinito_su_FattureVendita_SpeseIncasso LONG,
  conto_ID_Predefinito_su_Corrispettivi LONG,
  conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale LONG,
  conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto LONG,
  conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso LONG,
  conto_ID_Predefinito_su_NoteCreditoVendita_Generale LONG,
  conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto LONG,
  conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso LONG,
  SaldoInizialePrimaNota CURRENCY,
  Iva_id LONG,
  AliquotaIva DOUBLE,
  Bank_ID LONG,
  DuplicaFatturazioneInPrimaNota YESNO,
  TrimestriSpeciali YESNO,
  NumerazioneUnicaNoteCredito YESNO,
  ChiusuraIvaMensile YESNO,
  VerificaCoerenza_FattureElett_PrimaEsportazione YESNO,
  PrezzoPreventivo YESNO,
  DocumentiRigaIvato YESNO,
  StampanteDefault YESNO,
  SmtpMittenteEmail TEXT(255),
  SmtpHost TEXT(255),
  SmtpPorta LONG,
  SmtpAutenticazioneServer YESNO,
  SmtpUserName TEXT(255),
  SmtpPassword TEXT(255),
  SmtpCriptato YESNO,
  SmtpCriptaggioTipo LONG,
  EmailTestoDefault MEMO,
  AggiornaAutomaticamenteInformazioniDaXml YESNO,
  CartellaEsportazioneFattureElettroniche TEXT(255),
  CalcoloEconomicoFennaro YESNO,
  EliminaFilesDopoImportazione YESNO,
  NomeFileCsv_Web TEXT(255),
  TipoEsportazione LONG,
  EstensioneEsportazione TEXT(255),
  CartellaEsportazioneDocumenti TEXT(255),
  FennarocodiceConcessionario TEXT(255),
  CartellaFilesSpedizioni TEXT(255),
  ComuneGeorganizza_id LONG
);

CREATE TABLE ditta (
  Id COUNTER CONSTRAINT PK_ditta PRIMARY KEY,
  RagSoc TEXT(255),
  Cognome TEXT(255),
  Nome TEXT(255),
  Titolo TEXT(255),
  CodEori TEXT(255),
  Cell TEXT(255),
  PIva TEXT(255),
  CodFisc TEXT(255),
  Internet TEXT(255),
  PrezziarCampoUnico TEXT(255),
  ServerAggiornamentoArticoliOnline YESNO,
  Pec TEXT(255),
  CodiceSdi TEXT(255),
  AltriDati TEXT(255),
  ResponsabileDati TEXT(255),
  NomeDbOnline TEXT(255),
  UtenteDbOnline TEXT(255),
  PasswordDbOnline TEXT(255),
  NomeHostOnline TEXT(255),
  PortaDbOnline LONG,
  CertificatoCADbOnline TEXT(255),  -- the CA certificate file (PEM) that signs the web database server's certificate
  NonCifrataDbOnline YESNO,  -- the web publisher may connect without TLS; off unless set
  FatturaAnno YESNO,
  FatturazioneMultipla YESNO,
  Trasmissione_CodFisc YESNO,
  RegimeFiscale TEXT(255),
  RiferimentoAmministrazione TEXT(255),
  SoggettoEmittente TEXT(255),
  IdPaese TEXT(2),
  Via TEXT(255),
  Numero TEXT(255),
  Comune TEXT(255),
  Cap TEXT(255),
  Provincia TEXT(255),
  Contatti YESNO,
  Tel TEXT(255),
  Fax TEXT(255),
  Email TEXT(255),
  AlboProfessionale TEXT(255),
  ProvinciaAlbo TEXT(255),
  NumeroIscrizioneAlbo TEXT(255),
  DataIscrizioneAlbo DATETIME,
  StabileOrganizzazione YESNO,
  StabileOrganizzazione_Nazione TEXT(2),
  StabileOrganizzazione_Indirizzo TEXT(255),
  StabileOrganizzazione_NumeroCivico TEXT(255),
  StabileOrganizzazione_Comune TEXT(255),
  StabileOrganizzazione_CAP TEXT(255),
  StabileOrganizzazione_Provincia TEXT(255),
  Iscrizione_REA YESNO,
  Iscrizione_REA_Ufficio TEXT(255),
  Iscrizione_REA_NumeroREA TEXT(255),
  Iscrizione_REA_CapitaleSociale TEXT(15),
  Iscrizione_REA_SocioUnico TEXT(255),
  Iscrizione_REA_StatoLiquidazione TEXT(255),
  Logo LONGBINARY,
  RappresentanteFiscale YESNO,
  RappresentanteFiscale_DatiAnagrafici_IdPaese TEXT(2),
  RappresentanteFiscale_DatiAnagrafici_IdCodice TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_CodiceFiscale TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_Denominazione TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_Nome TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_Cognome TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_Titolo TEXT(255),
  RappresentanteFiscale_DatiAnagrafici_CodEORI TEXT(255),
  TerzoIntermediarioOSoggettoEmittente YESNO,
  TerzoIntermediarioOSoggettoEmittente_IdPaese TEXT(2),
  TerzoIntermediarioOSoggettoEmittente_IdCodice TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_CodiceFiscale TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_Denominazione TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_Nome TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_Cognome TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_Titolo TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_CodEORI TEXT(255),
  TerzoIntermediarioOSoggettoEmittente_IdFiscaleIVA YESNO
);

CREATE TABLE Personalizzazioni (
  Id COUNTER CONSTRAINT PK_Personalizzazioni PRIMARY KEY,
  NomeTabella TEXT(255),
  NomeCampo TEXT(255),
  Tipo TEXT(1),
  Valore TEXT(255)
);

CREATE TABLE griglie (
  Id COUNTER CONSTRAINT PK_griglie PRIMARY KEY,
  NomeComputer TEXT(255),
  NomeGriglia TEXT(255),
  CampiUtente MEMO,
  WidthUtente MEMO,
  CaptionUtente MEMO,
  CampiPredefiniti MEMO,
  WidthPredefiniti MEMO,
  CaptionPredefiniti MEMO,
  TotaleCampiPredefiniti LONG,
  CampoOrdinamento TEXT(255)
);

CREATE TABLE TempSelezioni (
  Id COUNTER CONSTRAINT PK_TempSelezioni PRIMARY KEY,
  NomeComputer TEXT(255),
  Riga_Id LONG
);

CREATE TABLE TempStampa (
  Id COUNTER CONSTRAINT PK_TempStampa PRIMARY KEY,
  NomeComputer TEXT(255),
  NomeProgramma TEXT(255),
  NomeReport TEXT(255),
  NomeReportLandscape TEXT(255),
  Query MEMO,
  QuerySottoreport1 MEMO,
  QuerySottoreport2 MEMO,
  QuerySottoreport3 MEMO,
  QuerySottoreport4 MEMO,
  QuerySottoreport5 MEMO,
  QuerySottoreport6 MEMO,
  QuerySottoreport7 MEMO,
  Filtro YESNO,
  Setup YESNO,
  PresenzaTestata YESNO,
  Parametro TEXT(255),
  Esportazione YESNO,
  FileEsportazione TEXT(255),
  TipoEsportazione SHORT
);

CREATE TABLE OpzioniClientiSpeciali (
  Id COUNTER CONSTRAINT PK_OpzioniClientiSpeciali PRIMARY KEY,
  Nominativo TEXT(255),
  Attivo YESNO,
  CodiceConcessionario TEXT(255),
  NumeroTracciato LONG,
  NomeFileImportazione TEXT(255),
  NomeFileEsportazione TEXT(255),
  Tag1 YESNO,
  Tag2 TEXT(255),
  Tag3 DOUBLE,
  Tag4 TEXT(255),
  Tag5 TEXT(255),
  Cliente_id LONG,
  Rondavo YESNO
);

CREATE TABLE TipoEsportazioniCrystalReport (
  Id COUNTER CONSTRAINT PK_TipoEsportazioniCrystalReport PRIMARY KEY,
  Numero LONG,
  Estensione TEXT(10),
  Descrizione TEXT(255),
  Attivo YESNO
);

CREATE TABLE Comuni (
  Id COUNTER CONSTRAINT PK_Comuni PRIMARY KEY,
  Comune TEXT(255),
  Cap TEXT(5),
  COD_ISTAT TEXT(6),
  CODICE_F TEXT(4),
  PrefNaz TEXT(255),
  Provincia TEXT(2),
  Regione_ID LONG,
  Nazione_ID LONG,
  Capoluogo YESNO,
  ImportatoXml YESNO,
  Longitudine DOUBLE,
  Latitudine DOUBLE
);

CREATE TABLE IndirizziItalia (
  Id COUNTER CONSTRAINT PK_IndirizziItalia PRIMARY KEY,
  Comune_ID LONG,
  Frazione TEXT(255),
  Indirizzo TEXT(255),
  NumeroCivico TEXT(255),
  Cap TEXT(5),
  id_cap LONG  -- inferred
);

CREATE TABLE Indirizzi (
  ID COUNTER CONSTRAINT PK_Indirizzi PRIMARY KEY,
  Comune_ID LONG,
  RagioneSociale TEXT(255),
  Frazione TEXT(255),
  Indirizzo TEXT(255),
  NumeroCivico TEXT(255),
  CAP TEXT(5),
  id_cap LONG  -- inferred
);

CREATE TABLE Province (
  Id COUNTER CONSTRAINT PK_Province PRIMARY KEY,
  PROVINCIA TEXT(2),
  CAPOLUOGO TEXT(255),
  Regione_ID LONG,
  CODPROV TEXT(255)  -- inferred
);

CREATE TABLE regioni (
  IDRegione COUNTER CONSTRAINT PK_regioni PRIMARY KEY,
  Descrizione TEXT(255),
  Id LONG  -- inferred
);

CREATE TABLE Nazioni (
  IDNazione COUNTER CONSTRAINT PK_Nazioni PRIMARY KEY,
  SIGLA TEXT(2),
  DENOMINAZ TEXT(255),
  Id LONG
);

CREATE TABLE Zoner (
  Id COUNTER CONSTRAINT PK_Zoner PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE ZoneCap (
  Id COUNTER CONSTRAINT PK_ZoneCap PRIMARY KEY,
  Zona_Id LONG,
  Cap TEXT(5),
  Comune TEXT(255)
);

CREATE TABLE Bank (
  Id COUNTER CONSTRAINT PK_Bank PRIMARY KEY,
  Banca TEXT(255),
  Via TEXT(255),
  Numero TEXT(255),
  Comune TEXT(255),
  Cap TEXT(5),
  Provincia TEXT(2),
  Telefono TEXT(255),
  Fax TEXT(255),
  Email TEXT(255),
  Iban TEXT(255),
  SaldoInizioAnno CURRENCY,
  Beneficiario TEXT(255),
  Annullato YESNO
);

CREATE TABLE Iva (
  Id COUNTER CONSTRAINT PK_Iva PRIMARY KEY,
  Descrizione TEXT(255),
  Iva DOUBLE,
  Pa_Natura_Codice TEXT(255),
  ImportatoXml YESNO,
  NonEliminabile YESNO,
  NumeroRepartoFiscale TEXT(255)  -- inferred
);

CREATE TABLE Colori (
  Id COUNTER CONSTRAINT PK_Colori PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE UnitaMisura (
  Id COUNTER CONSTRAINT PK_UnitaMisura PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE FatturaAspetto (
  Id COUNTER CONSTRAINT PK_FatturaAspetto PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE CategoriaFiles (
  Id COUNTER CONSTRAINT PK_CategoriaFiles PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE FornitorCategoria (
  Id COUNTER CONSTRAINT PK_FornitorCategoria PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE ClientiCategoria (
  Id COUNTER CONSTRAINT PK_ClientiCategoria PRIMARY KEY,
  Descrizione TEXT(255),
  ColoreCategoria LONG
);

CREATE TABLE StatiConsegna (
  Id COUNTER CONSTRAINT PK_StatiConsegna PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaDestinazione (
  Id COUNTER CONSTRAINT PK_TipologiaDestinazione PRIMARY KEY,
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaConsegne (
  Id COUNTER CONSTRAINT PK_TipologiaConsegne PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaBancali (
  Id COUNTER CONSTRAINT PK_TipologiaBancali PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE GiorniSettimana (
  Id COUNTER CONSTRAINT PK_GiorniSettimana PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaGiacenza (
  Id COUNTER CONSTRAINT PK_TipologiaGiacenza PRIMARY KEY,
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaPagamenti (
  Id COUNTER CONSTRAINT PK_TipologiaPagamenti PRIMARY KEY,
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaAnomalie (
  Id COUNTER CONSTRAINT PK_TipologiaAnomalie PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE Clienti (
  Id COUNTER CONSTRAINT PK_Clienti PRIMARY KEY,
  Cliente TEXT(255),
  Titolo TEXT(255),
  Nome TEXT(255),
  Cognome TEXT(255),
  NominativoVisualizzato TEXT(255),
  NominativoDocumenti TEXT(255),
  CodFiscale TEXT(255),
  Iva TEXT(255),
  CodEORI TEXT(255),
  IdPaese TEXT(2),
  Categoria_ID LONG,
  ColoreCategoria LONG,
  NumeroColore LONG,
  Annullato YESNO,
  NonEliminabile YESNO,
  Telefono TEXT(255),
  Telefono2 TEXT(255),
  Fax TEXT(255),
  Cellulare TEXT(255),
  EMail TEXT(255),
  Internet TEXT(255),
  Skype TEXT(255),
  Contatto TEXT(255),
  Note TEXT(255),
  DestinazioneMerce MEMO,
  PrivacyFirmata YESNO,
  SaldoInizioAnno CURRENCY,
  Pagamento_ID LONG,
  Iban TEXT(255),
  DescBanca TEXT(255),
  Sconto DOUBLE,
  Peso_Volume DOUBLE,
  Arrotondamento_chili DOUBLE,
  SpeseTelefoniche CURRENCY,
  Percentuale_ConsegnaPiano DOUBLE,
  PercentualeNonStop DOUBLE,
  MinimoProvvigione CURRENCY,
  MassimoProvvigione CURRENCY,
  Provvigioni_Contanti_assegni DOUBLE,
  ContantiAssegniValoreFisso YESNO,
  GiorniFranchigia LONG,  -- inferred
  DossierGiacenza CURRENCY,
  PubblicaAmministrazione YESNO,
  CodiceUnivocoUfficio TEXT(255),
  ScissionePagamenti YESNO,
  Codice TEXT(255),
  Pec TEXT(255),
  Via TEXT(255),
  Numero TEXT(255),
  Cap TEXT(255),
  Citta TEXT(255),
  Comune_id LONG,
  Provincia TEXT(255),
  Sede_Nazione TEXT(2),
  StabileOrganizzazione YESNO,
  StabileOrganizzazione_Indirizzo TEXT(255),
  StabileOrganizzazione_NumeroCivico TEXT(255),
  StabileOrganizzazione_Comune TEXT(255),
  StabileOrganizzazione_CAP TEXT(255),
  StabileOrganizzazione_Provincia TEXT(255),
  StabileOrganizzazione_Nazione TEXT(2),
  RappresentanteFiscale YESNO,
  RappresentanteFiscale_Nazione TEXT(2),
  RappresentanteFiscale_IdCodice TEXT(255),
  RappresentanteFiscale_Denominazione TEXT(255),
  RappresentanteFiscale_Nome TEXT(255),
  RappresentanteFiscale_Cognome TEXT(255)
);

CREATE TABLE Fornitor (
  Id COUNTER CONSTRAINT PK_Fornitor PRIMARY KEY,
  Codice TEXT(255),
  Fornitore TEXT(255),
  Cognome TEXT(255),
  Nome TEXT(255),
  Titolo TEXT(255),
  CodEORI TEXT(255),
  Iva TEXT(255),
  CodFiscale TEXT(255),
  IdPaese TEXT(2),
  Categoria_ID LONG,
  VIA TEXT(255),
  Numero TEXT(255),
  Comune TEXT(255),
  Comune_id LONG,
  Cap TEXT(255),
  Provincia TEXT(255),
  Telefono TEXT(255),
  Telefono2 TEXT(255),
  Cellulare TEXT(255),
  Fax TEXT(255),
  Email TEXT(255),
  Pec TEXT(255),
  Internet TEXT(255),
  Skype TEXT(255),
  DestinazioneMerce MEMO,
  Note TEXT(255),
  PrivacyFirmata YESNO,
  ImportatoXml YESNO,
  Annullato YESNO,
  Pagamento_ID LONG,
  Iban TEXT(255),
  DescBanca TEXT(255),
  SaldoInizioAnno CURRENCY
);

CREATE TABLE Avvisi (
  Id COUNTER CONSTRAINT PK_Avvisi PRIMARY KEY,
  Descrizione TEXT(255),
  Testo MEMO
);

CREATE TABLE TempAvvisi (
  Id COUNTER CONSTRAINT PK_TempAvvisi PRIMARY KEY,
  NomeComputer TEXT(255),
  Testo MEMO
);

CREATE TABLE TempAvvisiClienti (
  Id COUNTER CONSTRAINT PK_TempAvvisiClienti PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG
);

CREATE TABLE Calendario (
  Id COUNTER CONSTRAINT PK_Calendario PRIMARY KEY,
  Data DATETIME,
  DataAvviso DATETIME,
  Cliente_ID LONG,
  Cliente TEXT(255),
  Personale_Id LONG,
  Personale TEXT(255),
  TipologiaCalendario TEXT(255),
  Note TEXT(255),
  Conclusa YESNO,
  Storico YESNO
);

CREATE TABLE TipologiaCalendario (
  Id COUNTER CONSTRAINT PK_TipologiaCalendario PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE Spedizioni (
  Id COUNTER CONSTRAINT PK_Spedizioni PRIMARY KEY,
  Codice TEXT(255),
  CodiceBarre TEXT(255),
  Cliente_id LONG,
  Borderau_id LONG,
  Storico YESNO,
  appenaImportato YESNO,
  Data_Bolla_Fattura DATETIME,
  Numero_Bolla_Fattura TEXT(255),
  DataDDT DATETIME,
  NumeroDDT TEXT(255),
  AnnoBollettazione LONG,
  FilialeBollettazione TEXT(255),
  File TEXT(255),
  Peso DOUBLE,
  Bancali LONG,
  BancaliNonResi LONG,
  TipoBancali TEXT(255),
  Colli LONG,
  Volume DOUBLE,
  MetriLineari DOUBLE,
  DescrizioneTipologiaMerce TEXT(255),
  QuantitaEtichette DOUBLE,
  numMini LONG,
  numQuarter LONG,
  numMedium LONG,
  numLight LONG,
  numFull LONG,
  numMega LONG,
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  TipoDestinazione TEXT(255),
  TipoDestinazione_codice TEXT(255),
  TipoConsegna_id LONG,
  TipoConsegna TEXT(255),
  DataCons_Tassativa DATETIME,
  DataAppuntamento DATETIME,
  DisposizioniConsegna TEXT(255),
  GiornoChiusura_id LONG,
  Note1 TEXT(255),
  Note2 TEXT(255),
  ImportoContrassegno CURRENCY,
  ImportoPortoAssegnato CURRENCY,
  ImportoCompetenze CURRENCY,
  SpeseTelefoniche CURRENCY,
  Consegna_Piani CURRENCY,
  Altre_Spese CURRENCY,
  AltriDatiEconomici DOUBLE,
  TipologiaTariffa TEXT(255),
  CategoriaSpedizione TEXT(255),
  MittenteCodice TEXT(255),
  MittenteNominativo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteCap TEXT(255),
  MittenteTelefono TEXT(255),
  MittenteFax TEXT(255),
  MittenteCellulare TEXT(255),
  MittenteEmail TEXT(255),
  DestinatarioCodice TEXT(255),
  DestinatarioNominativo TEXT(255),
  DestinatarioComune TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioCap TEXT(255),
  DestinatarioTelefono TEXT(255),
  DestinatarioFax TEXT(255),
  DestinatarioCellulare TEXT(255),
  DestinatarioEmail TEXT(255),
  DestinatarioNote TEXT(255),
  DestinatarioComune_id LONG,
  RitiroCodice TEXT(255),
  RitiroNominativo TEXT(255),
  RitiroComune TEXT(255),
  RitiroProvincia TEXT(255),
  RitiroIndirizzo TEXT(255),
  RitiroCap TEXT(255),
  RitiroTelefono TEXT(255),
  RitiroFax TEXT(255),
  RitiroCellulare TEXT(255),
  RitiroEmail TEXT(255),
  CodiceClienteEsterno TEXT(255),
  Cliente_Fennaro_id LONG,
  StatoConsegna_id LONG,
  StatoConsegna TEXT(255),
  DataConsegna DATETIME,
  Chiusa YESNO,
  Reso YESNO,
  RiconsegnaMittente YESNO,
  OrdineRitiro YESNO,
  Fatturato YESNO,
  Esportato YESNO,
  Esportazione_ID LONG,
  UltimaDistinta_id LONG,
  DescrizioneUltimaDistinta TEXT(255),
  DistintaReso_Id LONG,
  DescrizioneUltimaDistintaReso TEXT(255),
  DescrizioneGiacenze TEXT(255),
  DescrizioneAnomalie TEXT(255)
);

CREATE TABLE Giacenze (
  Id COUNTER CONSTRAINT PK_Giacenze PRIMARY KEY,
  Codice LONG,
  Spedizione_id LONG,
  Cliente_id LONG,
  DataInizio DATETIME,
  DataFine DATETIME,
  Causale_Id LONG,
  Causale TEXT(255),
  Tipologia_Id LONG,
  Tipologia TEXT(255),
  Note TEXT(255),
  ImportoGiorniGiacenza CURRENCY,
  Riconsegna CURRENCY,
  DossierGiacenza CURRENCY,
  SpeseTelefoniche CURRENCY,
  Consegna_Piani CURRENCY,
  Altre_Spese CURRENCY,
  Totale CURRENCY,
  Chiusa YESNO,
  Fatturato YESNO,
  Fattura_ID LONG,
  Esportato YESNO,
  Esportazione_ID LONG,
  Reso YESNO,
  RiconsegnaMittente YESNO
);

CREATE TABLE CausaliGiacenze (
  Id COUNTER CONSTRAINT PK_CausaliGiacenze PRIMARY KEY,
  Cliente_id LONG,
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE Anomalie (
  Id COUNTER CONSTRAINT PK_Anomalie PRIMARY KEY,
  Spedizione_id LONG,
  Cliente_id LONG,
  Data DATETIME,
  Descrizione TEXT(255),
  Note TEXT(255),
  TipologiaAnomalia_id LONG,
  TipologiaAnomalia TEXT(255)
);

CREATE TABLE Pagamenti (
  Id COUNTER CONSTRAINT PK_Pagamenti PRIMARY KEY,
  Spedizione_id LONG,
  Cliente_id LONG,
  TipologiaPagamento TEXT(255),
  TipologiaPagamento_codice TEXT(255),
  ImportoContrassegno CURRENCY,
  ImportoPortoAssegnato CURRENCY,
  ImportoCompetenze CURRENCY,
  DataScadenza DATETIME,
  DataIncasso DATETIME,
  NumeroAssegno TEXT(255),
  Banca TEXT(255),
  Note TEXT(255),
  File TEXT(255),
  Fatturato YESNO,
  Chiusa YESNO,
  Rimessa YESNO,
  Rimessa_ID LONG,
  DescrizioneRimessa TEXT(255)
);

CREATE TABLE SpedizioniFiles (
  Id COUNTER CONSTRAINT PK_SpedizioniFiles PRIMARY KEY,
  Spedizione_ID LONG,
  Data DATETIME,
  Descrizione TEXT(255),
  Percorso TEXT(255),
  NomeFile TEXT(255),
  Estensione TEXT(255),
  DimensioneKB LONG,
  Categoria TEXT(255),
  Categoria_ID LONG
);

CREATE TABLE Tariffe (
  Id COUNTER CONSTRAINT PK_Tariffe PRIMARY KEY,
  Cliente_id LONG,
  ProvinciaSigla TEXT(2),
  Provincia TEXT(255),
  Cap TEXT(255),
  DaChili DOUBLE,
  AChili DOUBLE,
  Tariffa DOUBLE,
  ProvinciaTariffa DOUBLE,
  Fisso YESNO,
  Euro_Giacenza_Giorno DOUBLE,
  Tipologia TEXT(255)
);

-- Ibrosca's sender rate lists: each sender name as the partner writes it,
-- its list (Gruppo 1 or 2 by weight, 3 by pallet) and a weight sender's own
-- rate per 100 kg (Tariffa; empty: 5.00 in group 1, 3.00 in group 2). Shipped
-- empty; the office fills it in the window "Mittenti Ibrosca".
CREATE TABLE IbroscaSenderGroups (
  Id COUNTER CONSTRAINT PK_IbroscaSenderGroups PRIMARY KEY,
  Gruppo LONG,
  Mittente TEXT(255),
  Tariffa DOUBLE
);

CREATE TABLE Borderau (
  Id COUNTER CONSTRAINT PK_Borderau PRIMARY KEY,
  Cliente_id LONG,
  Codice TEXT(255),
  CodiceBarre TEXT(255),
  Data DATETIME,
  Targa TEXT(255),
  Autista TEXT(255),
  Partenza TEXT(255),
  Arrivo TEXT(255),
  DataArrivo DATETIME,
  Note TEXT(255),
  Chiusa YESNO,
  Fatturato YESNO,
  Storico YESNO,
  Uscita LONG,
  TotaleSpedizioni LONG,
  TotaleBancali LONG,
  TotaleColli LONG,
  TotalePeso DOUBLE,
  TotaleVolume DOUBLE,
  TotaleCompetenze CURRENCY
);

CREATE TABLE DistinteUscita (
  Id COUNTER CONSTRAINT PK_DistinteUscita PRIMARY KEY,
  Codice TEXT(255),
  CodiceBarre TEXT(255),
  Data DATETIME,
  DataInizioConsegne DATETIME,
  Partenza TEXT(255),
  Arrivo TEXT(255),
  Chiusa YESNO,
  Storico YESNO,
  Personale_ID LONG,
  Autista TEXT(255),
  Targa TEXT(255),
  Padroncino_ID LONG,
  CostoPadroncino CURRENCY,
  Note TEXT(255),
  TotaleColli DOUBLE,
  TotaleChili DOUBLE,
  TotaleContrassegni CURRENCY,
  TotaleCompetenze CURRENCY,
  Numero LONG,  -- inferred
  Targa1 TEXT(255),  -- inferred
  Targa2 TEXT(255),  -- inferred
  DataScarico DATETIME,  -- inferred
  Cliente_Id LONG,
  Mittente_ID LONG,
  Destinatario_ID LONG,
  Costo CURRENCY,  -- inferred
  TotImposta CURRENCY,  -- inferred
  TotFattura CURRENCY,  -- inferred
  TotImponibile CURRENCY  -- inferred
);

CREATE TABLE DistinteUscita_Righe (
  Id COUNTER CONSTRAINT PK_DistinteUscita_Righe PRIMARY KEY,
  Distinta_id LONG,
  Spedizione_id LONG,
  NumeroRiga LONG
);

CREATE TABLE TempGeorganizza (
  Id COUNTER CONSTRAINT PK_TempGeorganizza PRIMARY KEY,
  NomeComputer TEXT(255),
  Spedizione_Id LONG,
  Comune TEXT(255),
  Cap TEXT(255),
  Provincia TEXT(255),
  Comune_Id LONG,
  Passato YESNO,
  Processato YESNO,
  Latitudine DOUBLE,
  Longitudine DOUBLE,
  RifValIniziale DOUBLE,
  NumeroRiga LONG,
  Errore TEXT(255)
);

CREATE TABLE DistinteResi (
  Id COUNTER CONSTRAINT PK_DistinteResi PRIMARY KEY,
  Codice TEXT(255),
  CodiceBarre TEXT(255),
  Data DATETIME,
  DataConsegna DATETIME,
  Partenza TEXT(255),
  Arrivo TEXT(255),
  Targa TEXT(255),
  Sigillo TEXT(255),
  Personale_ID LONG,
  Autista TEXT(255),
  Note TEXT(255),
  Chiusa YESNO,
  Storico YESNO,
  Cliente_id LONG,
  TotaleColli DOUBLE,
  TotaleChili DOUBLE,
  TotaleContrassegni CURRENCY
);

CREATE TABLE DistinteResi_Righe (
  id COUNTER CONSTRAINT PK_DistinteResi_Righe PRIMARY KEY,
  Distinta_id LONG,
  Spedizione_id LONG
);

CREATE TABLE Rimesse (
  Id COUNTER CONSTRAINT PK_Rimesse PRIMARY KEY,
  Numero LONG,
  Data DATETIME,
  Cliente_id LONG,
  TipologiaPagamento TEXT(255),
  TipologiaPagamento_codice TEXT(255),
  NumeroAssegno TEXT(255),
  Banca_ID LONG,
  Note TEXT(255),
  TotaleRimessa CURRENCY,
  Scadenza DATETIME
);

CREATE TABLE RimesseRighe (
  id COUNTER CONSTRAINT PK_RimesseRighe PRIMARY KEY,
  Rimessa_id LONG,
  Pagamento_id LONG
);

CREATE TABLE TempTracciatoHalvento (
  Id COUNTER CONSTRAINT PK_TempTracciatoHalvento PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero LONG,
  DataBordero DATETIME,
  NumeroSpedizione LONG,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoJandorra (
  Id COUNTER CONSTRAINT PK_TempTracciatoJandorra PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero LONG,
  DataBordero DATETIME,
  NumeroSpedizione LONG,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoPelsino (
  Id COUNTER CONSTRAINT PK_TempTracciatoPelsino PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero LONG,
  DataBordero DATETIME,
  NumeroSpedizione LONG,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoColvetta (
  Id COUNTER CONSTRAINT PK_TempTracciatoColvetta PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero LONG,
  DataBordero DATETIME,
  NumeroSpedizione LONG,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoParvina (
  Id COUNTER CONSTRAINT PK_TempTracciatoParvina PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero LONG,
  DataBordero DATETIME,
  NumeroSpedizione LONG,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoDrumello (
  Id COUNTER CONSTRAINT PK_TempTracciatoDrumello PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  MetriLineari DOUBLE
);

CREATE TABLE TempTracciatoKelvaro (
  Id COUNTER CONSTRAINT PK_TempTracciatoKelvaro PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  MittenteNominativo TEXT(255),
  DestinatarioNote TEXT(255),
  DestinatarioTelefono TEXT(255),
  AltriDatiEconomici DOUBLE,
  CodiceBarre TEXT(255)
);

CREATE TABLE TempTracciatoMORTAVI (
  Id COUNTER CONSTRAINT PK_TempTracciatoMORTAVI PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  DestinatarioTelefono TEXT(255),
  DestinatarioComune_id LONG,
  CodiceBarre TEXT(255)
);

CREATE TABLE TempTracciatoQuorvida (
  Id COUNTER CONSTRAINT PK_TempTracciatoQuorvida PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  MittenteLocalita TEXT(255),
  MittenteNazione TEXT(255),
  DestinatarioNazione TEXT(255),
  DestinatarioTelefono TEXT(255),
  Anticipata DOUBLE
);

CREATE TABLE TempTracciatoNuvessa (
  Id COUNTER CONSTRAINT PK_TempTracciatoNuvessa PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  DestinatarioCodice LONG,
  AltriDatiEconomici DOUBLE
);

CREATE TABLE TempTracciatoOmbrava (
  Id COUNTER CONSTRAINT PK_TempTracciatoOmbrava PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione TEXT(255),
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  DestinatarioCodice LONG,
  AltriDatiEconomici DOUBLE
);

CREATE TABLE TempTracciatoKelvaroFiliale (
  Id COUNTER CONSTRAINT PK_TempTracciatoKelvaroFiliale PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione LONG,
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoVendrisa (
  Id COUNTER CONSTRAINT PK_TempTracciatoVendrisa PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione LONG,
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255)
);

CREATE TABLE TempTracciatoRasteva (
  Id COUNTER CONSTRAINT PK_TempTracciatoRasteva PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione LONG,
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  NumBancali LONG,
  TipoBancali TEXT(255),
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  CodiceBarre TEXT(255)
);

CREATE TABLE TempTracciatoTavelco (
  Id COUNTER CONSTRAINT PK_TempTracciatoTavelco PRIMARY KEY,
  NomeComputer TEXT(255),
  Cliente_ID LONG,
  NonValido YESNO,
  Borderau_id LONG,
  NumeroBordero TEXT(255),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),
  AnnoBollettazione LONG,
  FilialeBollettazione TEXT(255),
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  MittenteCodice TEXT(255),
  MittenteRagioneSociale TEXT(255),
  MittenteIndirizzo TEXT(255),
  MittenteComune TEXT(255),
  MittenteProvincia TEXT(255),
  MittenteCap TEXT(255),
  MittenteTelefono TEXT(255),
  DestinatarioRagioneSociale TEXT(255),
  DestinatarioIndirizzo TEXT(255),
  DestinatarioLocalita TEXT(255),
  DestinatarioProvincia TEXT(255),
  DestinatarioCap TEXT(255),
  DestinatarioTelefono TEXT(255),
  DestinatarioNote TEXT(255),
  NumBancali LONG,
  BancaliNonResi LONG,
  Colli LONG,
  NumEtichette LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  GiornoChiusura_id LONG,
  Data_Cons_Tassativa DATETIME,
  DataAppuntamento DATETIME,
  Tipo_Cons LONG,
  DisposizioniConsegna TEXT(255),
  SpeseTelefoniche DOUBLE,
  TipoDestinazione_codice TEXT(255),
  TipoDestinazione TEXT(255),
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),
  Note2 TEXT(255),
  DescrizioneTipologiaMerce TEXT(255),
  TipoSpedizione TEXT(255),
  OrdineRitiro YESNO,
  TipoServizio TEXT(255),
  ConsegnaPiani YESNO,
  PreavvisoTel YESNO,
  Consegna_Piani DOUBLE
);

CREATE TABLE TempTracciatoFennaro (
  Id COUNTER CONSTRAINT PK_TempTracciatoFennaro PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  CodiceClienteEsterno TEXT(50),
  MittenteCodice TEXT(255),  -- inferred
  MittenteRagioneSociale TEXT(150),
  MittenteIndirizzo TEXT(50),
  MittenteComune TEXT(100),
  MittenteCap TEXT(5),
  MittenteProvincia TEXT(2),
  Note2 TEXT(250),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(50),
  DestinatarioLocalita TEXT(100),
  DestinatarioCap TEXT(5),
  DestinatarioProvincia TEXT(2),
  CategoriaSpedizione TEXT(250),
  Numero_BollaFattura TEXT(20),
  Note1 TEXT(250),
  NumBancali DOUBLE,
  TipologiaTariffa TEXT(50),
  Volume DOUBLE,
  Peso DOUBLE,
  ImportoContrassegno DOUBLE,
  Data_Cons_Tassativa DATETIME,
  FilialeBollettazione TEXT(255),  -- inferred
  ImportoPortoAssegnato DOUBLE,
  ImportoCompetenze DOUBLE,
  TariffaMultiPallet DOUBLE,
  numMini LONG,
  numQuarter LONG,
  numMedium LONG,
  numLight LONG,
  numFull LONG,
  numMega LONG,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  Colli LONG,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  GiornoChiusura_id LONG  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoIbrosca (
  Id COUNTER CONSTRAINT PK_TempTracciatoIbrosca PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(255),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  MittenteRagioneSociale TEXT(35),
  Numero_BollaFattura TEXT(20),
  Colli LONG,  -- inferred
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(255),  -- inferred; whole field
  NumBancali DOUBLE,
  Peso DOUBLE,
  Volume DOUBLE,
  ImportoContrassegno DOUBLE,
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  DestinatarioCap TEXT(5),  -- inferred; Comuni.CAP
  ImportoCompetenze DOUBLE,
  Note1 TEXT(255),  -- inferred
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  CodiceBarre TEXT(255),  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  MittenteCodice TEXT(50),  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  DescrizioneTipologiaMerce TEXT(150)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoUlvastra (
  Id COUNTER CONSTRAINT PK_TempTracciatoUlvastra PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  Numero_BollaFattura TEXT(20),
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  NumBancali DOUBLE,
  ImportoContrassegno DOUBLE,
  DestinatarioRagioneSociale TEXT(255),  -- inferred; whole field
  DestinatarioIndirizzo TEXT(255),  -- inferred; whole field
  DestinatarioLocalita TEXT(255),  -- inferred; whole field
  DestinatarioProvincia TEXT(255),  -- inferred; whole field
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  AltriDatiEconomici DOUBLE,  -- inferred; not filled by this layout
  DestinatarioNote TEXT(255),  -- inferred; not filled by this layout
  DestinatarioEmail TEXT(100),  -- inferred; not filled by this layout
  DestinatarioTelefono TEXT(50),  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  CodiceBarre TEXT(255),  -- inferred; not filled by this layout
  Volume DOUBLE,  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  Colli LONG,  -- inferred; not filled by this layout
  Peso DOUBLE,  -- inferred; not filled by this layout
  MittenteRagioneSociale TEXT(150),  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  DescrizioneTipologiaMerce TEXT(150),  -- inferred; not filled by this layout
  MittenteCodice TEXT(50),  -- inferred; not filled by this layout
  Note1 TEXT(250),  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  DestinatarioCap TEXT(5)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoLumbrosa (
  Id COUNTER CONSTRAINT PK_TempTracciatoLumbrosa PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(255),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  AnnoBollettazione LONG,
  OrdineRitiro YESNO,
  CodiceBarre TEXT(255),  -- inferred
  MittenteCodice TEXT(255),  -- inferred
  MittenteRagioneSociale TEXT(150),
  MittenteIndirizzo TEXT(50),
  MittenteCap TEXT(5),
  MittenteComune TEXT(100),
  MittenteProvincia TEXT(2),
  MittenteTelefono TEXT(50),
  DestinatarioCodice TEXT(255),  -- inferred
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioCap TEXT(5),
  DestinatarioLocalita TEXT(150),
  DestinatarioProvincia TEXT(2),
  DestinatarioComune_id LONG,
  Colli LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  DataBolla_Fattura DATETIME,
  Numero_BollaFattura TEXT(255),  -- inferred
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  NumBancali DOUBLE,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  ImportoContrassegno DOUBLE,  -- inferred; not filled by this layout
  DescrizioneTipologiaMerce TEXT(150),  -- inferred; not filled by this layout
  Note1 TEXT(250),  -- inferred; not filled by this layout
  Note2 TEXT(250)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoSobrenta (
  Id COUNTER CONSTRAINT PK_TempTracciatoSobrenta PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(255),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  Numero_BollaFattura TEXT(20),
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  DestinatarioCodice TEXT(20),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(2),
  DestinatarioCap TEXT(5),
  Colli LONG,
  ImportoContrassegno DOUBLE,
  AltriDatiEconomici DOUBLE,  -- inferred; holds a whole count here
  Peso DOUBLE,
  Note1 TEXT(15),
  MittenteRagioneSociale TEXT(150),
  ImportoCompetenze DOUBLE,
  NumBancali DOUBLE,  -- inferred
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  Volume DOUBLE,  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoGostrica (
  Id COUNTER CONSTRAINT PK_TempTracciatoGostrica PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  AnnoBollettazione LONG,
  DataBolla_Fattura DATETIME,
  TipologiaTariffa TEXT(50),
  Numero_BollaFattura TEXT(20),
  Colli LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  NumBancali DOUBLE,
  ImportoContrassegno DOUBLE,
  ImportoPortoAssegnato DOUBLE,
  MittenteRagioneSociale TEXT(150),
  MittenteIndirizzo TEXT(50),
  MittenteCap TEXT(5),
  MittenteComune TEXT(100),
  MittenteProvincia TEXT(2),
  MittenteTelefono TEXT(50),
  MittenteEmail TEXT(100),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(50),
  DestinatarioCap TEXT(5),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(2),
  DestinatarioTelefono TEXT(50),
  DestinatarioEmail TEXT(100),
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  CategoriaSpedizione TEXT(250),  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  Note1 TEXT(250),  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  FilialeBollettazione TEXT(255),  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  GiornoChiusura_id LONG,  -- inferred; not filled by this layout
  MittenteCodice TEXT(50)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoZembrotta (
  Id COUNTER CONSTRAINT PK_TempTracciatoZembrotta PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  CodiceBarre TEXT(30),  -- the barcode's digits, leading zeros kept
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  MittenteCodice TEXT(50),
  MittenteRagioneSociale TEXT(150),
  MittenteComune TEXT(100),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(2),
  DestinatarioCap TEXT(5),
  Peso DOUBLE,
  Colli DOUBLE,  -- amount rule
  Note2 TEXT(150),
  DescrizioneTipologiaMerce TEXT(150),
  AltriDatiEconomici DOUBLE,
  ImportoContrassegno DOUBLE,
  Note1 TEXT(250),
  Numero_BollaFattura TEXT(20),
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  DestinatarioCodice TEXT(20),  -- inferred; not filled by this layout
  DestinatarioNote TEXT(255),  -- inferred; not filled by this layout
  DestinatarioEmail TEXT(100),  -- inferred; not filled by this layout
  DestinatarioTelefono TEXT(50),  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  Volume DOUBLE,  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  NumBancali DOUBLE,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoAstuna (
  Id COUNTER CONSTRAINT PK_TempTracciatoAstuna PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(255),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  MittenteOriginario TEXT(22),
  ImportoContrassegno DOUBLE,
  Numero_BollaFattura TEXT(20),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioCap TEXT(5),
  DestinatarioProvincia TEXT(2),
  Colli LONG,
  Peso DOUBLE,
  Volume DOUBLE,
  NumBancali DOUBLE,
  Note1 TEXT(250),
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  DestinatarioTelefono TEXT(50),  -- inferred; not filled by this layout
  DestinatarioEmail TEXT(100),  -- inferred; not filled by this layout
  MittenteTelefono TEXT(50),  -- inferred; not filled by this layout
  MittenteEmail TEXT(100),  -- inferred; not filled by this layout
  CategoriaSpedizione TEXT(250),  -- inferred; not filled by this layout
  TipologiaTariffa TEXT(50),  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  MittenteRagioneSociale TEXT(150),  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  DestinatarioIndirizzo TEXT(150),  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  FilialeBollettazione TEXT(255),  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  GiornoChiusura_id LONG,  -- inferred; not filled by this layout
  MittenteCodice TEXT(50),  -- inferred; not filled by this layout
  MittenteComune TEXT(100),  -- inferred; not filled by this layout
  MittenteProvincia TEXT(2),  -- inferred; not filled by this layout
  MittenteIndirizzo TEXT(50),  -- inferred; not filled by this layout
  MittenteCap TEXT(5)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoCarpeda (
  Id COUNTER CONSTRAINT PK_TempTracciatoCarpeda PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  Numero_BollaFattura TEXT(50),
  Data_Cons_Tassativa DATETIME,
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  DisposizioniConsegna TEXT(50),
  Note1 TEXT(50),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(2),
  Peso DOUBLE,
  Colli LONG,
  Volume DOUBLE,
  DescrizioneTipologiaMerce TEXT(16),
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  DestinatarioCap TEXT(5),  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  ImportoContrassegno DOUBLE,  -- inferred; not filled by this layout
  Note2 TEXT(250)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoDolvera (
  Id COUNTER CONSTRAINT PK_TempTracciatoDolvera PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  ImportoContrassegno DOUBLE,
  Numero_BollaFattura TEXT(20),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioCap TEXT(5),
  DestinatarioProvincia TEXT(2),
  Colli LONG,
  Peso DOUBLE,
  NumBancali DOUBLE,  -- inferred
  ImportoCompetenze DOUBLE,
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  DestinatarioIndirizzo TEXT(150),  -- inferred; not filled by this layout
  Note1 TEXT(250),  -- inferred; not filled by this layout
  Note2 TEXT(250),  -- inferred; not filled by this layout
  FilialeBollettazione TEXT(255),  -- inferred; not filled by this layout
  Volume DOUBLE,  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoErmatio (
  Id COUNTER CONSTRAINT PK_TempTracciatoErmatio PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),
  DataBordero DATETIME,
  NumeroSpedizione TEXT(50),
  Tipo_Cons LONG,  -- inferred
  Numero_BollaFattura TEXT(20),
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  MittenteRagioneSociale TEXT(150),
  MittenteComune TEXT(100),
  Note1 TEXT(150),
  Note2 TEXT(50),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioLocalita TEXT(100),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioCap TEXT(5),
  DestinatarioProvincia TEXT(2),
  Colli LONG,
  ImportoCompetenze DOUBLE,
  NumBancali DOUBLE,  -- inferred
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  Peso DOUBLE,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  ImportoContrassegno DOUBLE,  -- inferred; not filled by this layout
  FilialeBollettazione TEXT(255),  -- inferred; not filled by this layout
  Volume DOUBLE,  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50)  -- inferred; not filled by this layout
);

CREATE TABLE TempTracciatoFalcrina (
  Id COUNTER CONSTRAINT PK_TempTracciatoFalcrina PRIMARY KEY,
  NomeComputer TEXT(15),
  Cliente_ID LONG,  -- inferred
  NonValido YESNO,
  Borderau_id LONG,  -- inferred
  NumeroBordero TEXT(20),  -- inferred
  DataBordero DATETIME,
  NumeroSpedizione TEXT(255),  -- inferred
  Tipo_Cons LONG,  -- inferred
  DataBolla_Fattura DATETIME,
  AnnoBollettazione LONG,
  MittenteRagioneSociale TEXT(35),
  DestinatarioRagioneSociale TEXT(150),
  DestinatarioIndirizzo TEXT(150),
  DestinatarioCap TEXT(5),
  DestinatarioLocalita TEXT(100),
  DestinatarioProvincia TEXT(2),
  Numero_BollaFattura TEXT(255),  -- inferred
  Colli DOUBLE,  -- amount rule
  Peso DOUBLE,
  ImportoContrassegno DOUBLE,
  Note1 TEXT(255),  -- inferred; rate selector
  Volume DOUBLE,
  AltriDatiEconomici DOUBLE,
  ImportoCompetenze DOUBLE,
  Latitudine TEXT(255),  -- inferred; copied from Comuni
  Longitudine TEXT(255),  -- inferred; copied from Comuni
  TipoPorto_id LONG,  -- inferred
  TipoPorto TEXT(255),  -- inferred
  TipoDestinazione_codice TEXT(255),  -- inferred
  TipoDestinazione TEXT(255),  -- inferred
  DestinatarioCodice TEXT(20),  -- inferred; not filled by this layout
  DestinatarioNote TEXT(255),  -- inferred; not filled by this layout
  DestinatarioEmail TEXT(100),  -- inferred; not filled by this layout
  DestinatarioTelefono TEXT(50),  -- inferred; not filled by this layout
  DisposizioniConsegna TEXT(50),  -- inferred; not filled by this layout
  CodiceBarre TEXT(255),  -- inferred; not filled by this layout
  Data_Cons_Tassativa DATETIME,  -- inferred; not filled by this layout
  NumEtichette LONG,  -- inferred; not filled by this layout
  NumBancali DOUBLE,  -- inferred; not filled by this layout
  ImportoPortoAssegnato DOUBLE,  -- inferred; not filled by this layout
  DescrizioneTipologiaMerce TEXT(150),  -- inferred; not filled by this layout
  MittenteCodice TEXT(50),  -- inferred; not filled by this layout
  Note2 TEXT(250)  -- inferred; not filled by this layout
);

CREATE TABLE fattura (
  Id COUNTER CONSTRAINT PK_fattura PRIMARY KEY,
  Cliente_ID LONG,
  Cliente TEXT(255),
  Fornitore_ID LONG,
  Fornitore TEXT(255),
  DatiTrasmissione_FormatoTrasmissione TEXT(255),
  Data DATETIME,
  Num LONG,
  DataRegistrazione DATETIME,
  ProgressivoCarico LONG,
  NumeroCarico TEXT(255),
  FattNota YESNO,
  Carico YESNO,
  Storico YESNO,
  SerieFatturazione TEXT(255),
  NCFattDataRif DATETIME,
  Aspetto_ID LONG,
  Banca_ID LONG,
  Causale MEMO,
  ConaiAssolto YESNO,
  ModPagamento_Id LONG,
  NCFatSerieRif TEXT(255),
  NCFattNumRif LONG,
  Note TEXT(255),
  Personale_ID LONG,
  Porto_ID LONG,
  ReferenteIva MEMO,
  ScissionePagamenti YESNO,
  TotDettaglioFattura CURRENCY,
  TotDettaglioImponibile CURRENCY,
  TotDettaglioImposta CURRENCY,
  TotFattura CURRENCY,
  TotImponibile CURRENCY,
  TotImposta CURRENCY,
  Vettore_ID LONG,
  NonNumerare YESNO,
  EsportatoXml YESNO,
  DatiTrasmissione_NumeroInterno LONG,
  DatiTrasmissione_ProgressivoInvio LONG,
  DatiGenerali_Divisa TEXT(255),
  ImportoMarcaBollo CURRENCY,  -- inferred
  DatiAnagraficiVettore YESNO,
  DatiTrasporto YESNO,
  Colli LONG,  -- inferred
  DataTrasporto DATETIME,
  Depositata YESNO,
  Finanzia_id LONG,
  NCFattIDRif LONG,
  NCFattNumRifCarico TEXT(255),
  ImportatoXml YESNO,
  Immagine TEXT(255),
  Vettura_ID LONG,
  RitenutaAcconto CURRENCY,
  TipoDocumento TEXT(4)  -- the FatturaPA kind of a received document (TD01, TD17 ...); empty when entered by hand
);

CREATE TABLE fattdett (
  Id LONG,
  NumFatt LONG,
  AliquotaIva DOUBLE,
  Codice TEXT(255),
  Descrizione MEMO,
  Idx COUNTER CONSTRAINT PK_fattdett PRIMARY KEY,
  Iva_Id LONG,
  NumeroRiga LONG,
  Sconto DOUBLE,
  Storico YESNO,
  TipoRiga TEXT(255),
  Um DOUBLE,
  Um_ID LONG,
  ValoreTotale CURRENCY,
  ValoreUnitario DOUBLE,
  Note TEXT(255),
  TotaleImponibile DOUBLE,
  ContabilitaConti_ID LONG,
  DataInizioPeriodo DATETIME,
  DataFinePeriodo DATETIME,
  RiferimentoAmministrazione TEXT(255),
  Data DATETIME
);

CREATE TABLE NotaCreditoRighe (
  Id LONG,
  AliquotaIva DOUBLE,
  Codice TEXT(255),
  Descrizione MEMO,
  IDX COUNTER CONSTRAINT PK_NotaCreditoRighe PRIMARY KEY,
  Iva_Id LONG,
  NotaCredito_ID LONG,
  NumeroRiga LONG,
  Sconto DOUBLE,
  Storico YESNO,
  Um DOUBLE,
  Um_ID LONG,
  ValoreTotale CURRENCY,
  ValoreUnitario DOUBLE,
  Fattura_ID LONG,
  Data DATETIME,
  TotaleImponibile DOUBLE,
  TipoRiga TEXT(255),
  ContabilitaConti_ID LONG,
  DataInizioPeriodo DATETIME,
  DataFinePeriodo DATETIME,
  RiferimentoAmministrazione TEXT(255),
  Note TEXT(255)
);

CREATE TABLE PreventiTestata (
  Id COUNTER CONSTRAINT PK_PreventiTestata PRIMARY KEY,
  Cliente_ID LONG,
  Cliente TEXT(255),
  Data DATETIME,
  Numero LONG,
  Storico YESNO,
  TotImponibile CURRENCY,
  TotImposta CURRENCY,
  TotalePreventivo CURRENCY,
  Note TEXT(255)
);

CREATE TABLE PreventiRighe (
  Id COUNTER CONSTRAINT PK_PreventiRighe PRIMARY KEY,
  AliquotaIva DOUBLE,
  Codice TEXT(255),
  Descrizione MEMO,
  Iva_Id LONG,
  NumeroRiga LONG,
  Prev_ID LONG,
  Sconto DOUBLE,
  Storico YESNO,
  Um DOUBLE,
  Um_ID LONG,
  ValoreTotale CURRENCY,
  ValoreUnitario DOUBLE,
  TotaleImponibile DOUBLE,
  Data DATETIME,
  TipoRiga TEXT(255)
);

CREATE TABLE Buoni (
  Id COUNTER CONSTRAINT PK_Buoni PRIMARY KEY,
  Cliente_ID LONG,
  Cliente TEXT(255),
  Data DATETIME,
  Numero LONG,
  Storico YESNO,
  TipoPorto_id LONG,
  TipoPorto TEXT(255),
  Colli LONG,  -- inferred
  Peso DOUBLE,  -- inferred
  Volume DOUBLE,  -- inferred
  RifMittente TEXT(255),  -- inferred
  Tassato DOUBLE,  -- inferred
  Natura TEXT(255),  -- inferred
  DataCons_Tassativa DATETIME,  -- inferred
  DataSpedizione DATETIME,  -- inferred
  CodiceSpedizione TEXT(255),  -- inferred
  Note TEXT(255)  -- inferred
);

CREATE TABLE ModPagamento (
  Id COUNTER CONSTRAINT PK_ModPagamento PRIMARY KEY,
  Descrizione TEXT(255),
  AnnoCommerciale YESNO,
  FatturaFineMese YESNO,
  CalcolaScadenzeFineMeseInizio YESNO,
  NonVisualizzareStampa YESNO,
  PA_ModalitaPagamento_Codice TEXT(255),
  NumeroScadenze LONG,
  GG1Scadenza LONG,
  GG2Scadenza LONG,
  GG3Scadenza LONG,
  GG4Scadenza LONG,
  GG5Scadenza LONG,
  GG6Scadenza LONG,
  GG7Scadenza LONG,
  GG8Scadenza LONG,
  GG9Scadenza LONG,
  GG10Scadenza LONG,
  GG11Scadenza LONG,
  GG12Scadenza LONG,
  FlagCassa YESNO
);

CREATE TABLE FatturaScadenze (
  Id COUNTER CONSTRAINT PK_FatturaScadenze PRIMARY KEY,
  Fattura_ID LONG,
  Cliente_id LONG,
  Fornitore_id LONG,
  Importo CURRENCY,
  DataScadenza DATETIME,
  DataPagamento DATETIME,
  Operazione TEXT(255),
  Pagato YESNO,
  TemporaneaSelezionata YESNO,
  Banca_ID LONG,
  Dettagli TEXT(255),
  ModPagamento_Id LONG,
  Note TEXT(255),
  Numero LONG,
  Tipo TEXT(255),
  File TEXT(255),
  Finanzia_id LONG
);

CREATE TABLE finanzia (
  Id COUNTER CONSTRAINT PK_finanzia PRIMARY KEY,
  AliquotaIva DOUBLE,
  Banca_ID LONG,
  Cliente_id LONG,
  ContabilitaConti_ID LONG,
  Corrispettivi YESNO,
  Data DATETIME,
  Entrata CURRENCY,
  Fattura_ID LONG,
  Fornitore_id LONG,
  ModPagamento_Id LONG,
  Note TEXT(255),
  Operazione TEXT(255),
  Storico YESNO,
  Tipo TEXT(255),
  Tipologia_ID LONG,
  Uscita CURRENCY,
  Iva_Id LONG,
  FatturaScadenze_Id LONG
);

CREATE TABLE Movimenti (
  Id COUNTER CONSTRAINT PK_Movimenti PRIMARY KEY,
  Fattura_ID LONG,
  NumeroRiga LONG,
  Data DATETIME,
  Codice TEXT(255),
  Descrizione TEXT(255),
  Um DOUBLE,
  ValoreUnitario DOUBLE,
  Sconto DOUBLE,
  Sconto2 DOUBLE,
  Sconto3 DOUBLE,
  Sconto4 DOUBLE,
  TotaleImponibile DOUBLE,
  AliquotaIva DOUBLE,
  Iva_ID LONG,
  PrezzoCompleto CURRENCY,
  ContabilitaConti_ID LONG,
  Note TEXT(255),  -- inferred
  TipoRiga TEXT(255),  -- the kind of a row a received file adds: "I" a VAT difference, "F" an amount outside the VAT summary
  Storico YESNO,
  Scarico YESNO,
  ImportatoXml YESNO
);

CREATE TABLE NotaCreditoCaricoRighe (
  Id LONG,
  NumeroRiga LONG,
  IDX COUNTER CONSTRAINT PK_NotaCreditoCaricoRighe PRIMARY KEY,
  NotaCredito_ID LONG,
  Fattura_ID LONG,
  Data DATETIME,
  Codice TEXT(255),
  Descrizione MEMO,
  Um DOUBLE,
  ValoreUnitario DOUBLE,
  Sconto DOUBLE,
  Sconto2 DOUBLE,
  Sconto3 DOUBLE,
  Sconto4 DOUBLE,
  AliquotaIva DOUBLE,
  Iva_Id LONG,
  TotaleImponibile DOUBLE,
  ValoreTotale CURRENCY,
  ContabilitaConti_ID LONG,
  Note TEXT(255),
  TipoRiga TEXT(255),
  Storico YESNO,
  ImportatoXml YESNO
);

CREATE TABLE FatturaBorderau_righe (
  Id COUNTER CONSTRAINT PK_FatturaBorderau_righe PRIMARY KEY,
  Data DATETIME,
  Fattura_ID LONG,
  Borderau_ID LONG,
  Codice TEXT(255)
);

CREATE TABLE FatturaDettaglio_Righe (
  Id LONG,
  NumFatt LONG,
  Spedizione_id LONG,
  Borderau_id LONG,
  Codice TEXT(255),
  Data DATETIME,
  Descrizione MEMO,
  TipoRiga TEXT(255),
  ValoreUnitario DOUBLE,
  IDX COUNTER CONSTRAINT PK_FatturaDettaglio_Righe PRIMARY KEY,
  Pagamenti_id LONG,
  Giacenza_id LONG
);

CREATE TABLE Fattura_Allegati (
  ID COUNTER CONSTRAINT PK_Fattura_Allegati PRIMARY KEY,
  NomeAttachment TEXT(255),  -- inferred
  Fattura_Id LONG,
  AlgoritmoCompressione TEXT(255),  -- inferred
  FormatoAttachment TEXT(255),  -- inferred
  DescrizioneAttachment TEXT(255),  -- inferred
  PercorsoCompleto TEXT(255)  -- inferred
);

CREATE TABLE OrdiniClienti (
  ID COUNTER CONSTRAINT PK_OrdiniClienti PRIMARY KEY,
  Numero TEXT(255),
  Fattura_ID LONG,
  Data DATETIME,
  CodiceCig TEXT(255),  -- inferred
  CodiceCup TEXT(255),  -- inferred
  CodiceCommessaConvenzione TEXT(255),  -- inferred
  Note TEXT(255)  -- inferred
);

-- The highest progressive of the e-invoice files ever given (one row): a
-- deleted document does not lower it.
CREATE TABLE ContatoreProgressivoInvio (
  Id COUNTER CONSTRAINT PK_ContatoreProgressivoInvio PRIMARY KEY,
  Ultimo LONG
);

CREATE TABLE SerieFatturazione (
  Id COUNTER CONSTRAINT PK_SerieFatturazione PRIMARY KEY,
  Serie TEXT(255),
  Descrizione TEXT(255),
  Note TEXT(255)
);

CREATE TABLE FatturaPorto (
  Id COUNTER CONSTRAINT PK_FatturaPorto PRIMARY KEY,
  Descrizione TEXT(255),
  Codice TEXT(255)
);

CREATE TABLE Vettore (
  ID COUNTER CONSTRAINT PK_Vettore PRIMARY KEY,
  Descrizione TEXT(255),  -- inferred
  VettoreVisibile YESNO  -- inferred
);

CREATE TABLE Personale (
  Id COUNTER CONSTRAINT PK_Personale PRIMARY KEY,
  Personale TEXT(255),
  Annullato YESNO,
  Iva TEXT(255),
  Numero TEXT(255),
  Cell TEXT(255),
  CodFisc TEXT(255),
  Codice TEXT(255),
  Comune_Id LONG,
  Fax TEXT(255),
  Indirizzo TEXT(255),
  Tel TEXT(255),
  Cognome TEXT(255),
  Nome TEXT(255),
  Titolo TEXT(255),
  Cap TEXT(255),
  IdPaese TEXT(255),
  Telefono2 TEXT(255),
  Email TEXT(255),
  Skype TEXT(255),
  CodEORI TEXT(255),
  Note TEXT(255),
  CategoriaPersonale_ID LONG,
  PrivacyFirmata YESNO,
  CartellaServer TEXT(255),
  PagaMensile CURRENCY,
  TariffaGiornaliera DOUBLE,
  TariffaOraria DOUBLE,
  Iban TEXT(255),
  DescBanca TEXT(255),
  DataAssunzione DATETIME,
  DataFineRapporto DATETIME,
  DocTipo TEXT(255),
  Documento TEXT(255),
  CQC TEXT(255),
  Tachigrafo TEXT(255),
  DataNascita DATETIME,
  NumeroLicenzaGuida TEXT(255),
  Passaporto_DataRilascio DATETIME,
  Passaporto_Numero TEXT(255),  -- inferred
  PermSogg_Scadenza DATETIME,
  PermSogg_Data DATETIME,
  PermSogg_Numero TEXT(255),  -- inferred
  PermSogg_Questura TEXT(255),  -- inferred
  StatoNascita TEXT(255),
  Cittadinanza TEXT(255),
  LuogoNascita_id LONG
);

CREATE TABLE Vetture (
  Id COUNTER CONSTRAINT PK_Vetture PRIMARY KEY,
  Modello TEXT(255),
  NumTelaio TEXT(255),
  Targa TEXT(255),
  VeicoloDesc TEXT(255),
  Veicolo_ID LONG,
  DataImmatricolazione DATETIME,
  Cilindrata DOUBLE,
  Colore TEXT(255),
  Chilometri DOUBLE,
  Personale_ID LONG,
  CostoAcquisto CURRENCY,
  Carburante_id LONG,
  Note TEXT(255),
  CartellaServer TEXT(255),
  TotaleCostoManutenzione CURRENCY,
  TotaleCarburante CURRENCY,
  TotaleLitriCarburante DOUBLE
);

CREATE TABLE Veicoli (
  Id COUNTER CONSTRAINT PK_Veicoli PRIMARY KEY,
  Descrizione TEXT(255),
  Modello TEXT(255)
);

CREATE TABLE Modelli (
  Id COUNTER CONSTRAINT PK_Modelli PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE VettureSchede (
  Id COUNTER CONSTRAINT PK_VettureSchede PRIMARY KEY,
  Vettura_ID LONG,
  Scheda TEXT(255),
  Numero TEXT(255),
  Pin TEXT(255),  -- encrypted (core/Secrets)
  Note TEXT(255)
);

CREATE TABLE VettureScadenze (
  Id COUNTER CONSTRAINT PK_VettureScadenze PRIMARY KEY,
  DataAvviso DATETIME,
  DataScadenza DATETIME,
  Descrizione TEXT(255),
  Note TEXT(255),
  Validato YESNO,
  Vettura_ID LONG
);

CREATE TABLE VettureCosti (
  Id COUNTER CONSTRAINT PK_VettureCosti PRIMARY KEY,
  Data DATETIME,
  Vettura_ID LONG,
  Importo CURRENCY,
  TipologiaCosto_id LONG,
  TipologiaCosto TEXT(255),
  Note TEXT(255)
);

CREATE TABLE VettureCarburante (
  Id COUNTER CONSTRAINT PK_VettureCarburante PRIMARY KEY,
  Cisterna_ID LONG,
  Data DATETIME,
  Importo CURRENCY,
  Litri DOUBLE,
  Note TEXT(255),
  Personale_ID LONG,
  Vettura_ID LONG,
  Carburante_id LONG,
  VettureScheda_ID LONG,
  KmArrivo DOUBLE,
  KmPartenza DOUBLE,
  KmDifferenza DOUBLE,
  Rifornimento_ID LONG,
  Cisterna TEXT(255)
);

CREATE TABLE Carburanti (
  Id COUNTER CONSTRAINT PK_Carburanti PRIMARY KEY,
  Descrizione TEXT(255),
  Prezzo DOUBLE
);

CREATE TABLE Cisterne (
  Id COUNTER CONSTRAINT PK_Cisterne PRIMARY KEY,
  Carburante_ID LONG,
  Descrizione TEXT(255),
  Litri DOUBLE,
  Note TEXT(255)
);

CREATE TABLE CisterneCarico (
  ID COUNTER CONSTRAINT PK_CisterneCarico PRIMARY KEY,
  Cisterna_ID LONG,
  Data DATETIME,
  Fattura_ID LONG,
  Importo CURRENCY,
  Litri DOUBLE,
  FatturaDescrizione TEXT(255)
);

CREATE TABLE Rifornimenti (
  Id COUNTER CONSTRAINT PK_Rifornimenti PRIMARY KEY,
  Descrizione TEXT(255),
  Indirizzo TEXT(255),
  Comune TEXT(255),
  Comune_ID LONG,
  Note TEXT(255)
);

CREATE TABLE CategoriePersonale (
  Id COUNTER CONSTRAINT PK_CategoriePersonale PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaCostiPersonale (
  Id COUNTER CONSTRAINT PK_TipologiaCostiPersonale PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipologiaCostiVetture (
  Id COUNTER CONSTRAINT PK_TipologiaCostiVetture PRIMARY KEY,
  Descrizione TEXT(255),
  Straordinaria YESNO
);

CREATE TABLE TipologiaScadenzePersonale (
  Id COUNTER CONSTRAINT PK_TipologiaScadenzePersonale PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE TipoDocumenti (
  Id COUNTER CONSTRAINT PK_TipoDocumenti PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE PersonaleScadenze (
  Id COUNTER CONSTRAINT PK_PersonaleScadenze PRIMARY KEY,
  DataAvviso DATETIME,
  DataScadenza DATETIME,
  Descrizione TEXT(255),
  Note TEXT(255),
  Personale_ID LONG,
  Validato YESNO,
  Tipologia TEXT(255)
);

CREATE TABLE PersonaleCosti (
  Id COUNTER CONSTRAINT PK_PersonaleCosti PRIMARY KEY,
  Data DATETIME,
  Personale_ID LONG,
  Importo CURRENCY,
  TipologiaCosto_id LONG,
  TipologiaCosto TEXT(255),
  Note TEXT(255)
);

CREATE TABLE PersonaleStipendi (
  Id COUNTER CONSTRAINT PK_PersonaleStipendi PRIMARY KEY,
  Anno LONG,
  Mese TEXT(255),
  Personale_ID LONG,
  Base CURRENCY,
  Giorni LONG,
  Trasferta CURRENCY,
  Assegni CURRENCY,
  Addebiti CURRENCY,
  Addebiti_Descrizione MEMO,
  Accrediti CURRENCY,
  Accrediti_Descrizione MEMO,
  ImportoBonifico CURRENCY,
  DataPagamento DATETIME,
  TotaleParziale CURRENCY,
  Note TEXT(255)
);

CREATE TABLE Padroncini (
  Id COUNTER CONSTRAINT PK_Padroncini PRIMARY KEY,
  RagioneSociale TEXT(255),
  Codice TEXT(255),
  Indirizzo TEXT(255),
  Numero TEXT(255),
  Comune_Id LONG,
  Tel TEXT(255),
  Telefono2 TEXT(255),
  Fax TEXT(255),
  Cell TEXT(255),
  Email TEXT(255),
  Skype TEXT(255),
  Iva TEXT(255),
  CodFisc TEXT(255),
  Note TEXT(255),
  TariffaGiornaliera DOUBLE,
  TariffaOraria DOUBLE,
  SaldoInizioAnno CURRENCY,
  DescBanca TEXT(255),
  Iban TEXT(255),
  ScadenzaDurc DATETIME
);

CREATE TABLE PadronciniScadenze (
  Id COUNTER CONSTRAINT PK_PadronciniScadenze PRIMARY KEY,
  DataPagamento DATETIME,
  DataScadenza DATETIME,
  Padroncino_ID LONG,
  Numero LONG,
  DataRiferimento DATETIME,
  Importo CURRENCY,
  Pagato YESNO,
  ModPagamento_Id LONG,
  Banca_ID LONG,
  Note TEXT(255),
  Dettagli TEXT(255),
  PeriodoDal DATETIME,  -- the first day of the delivery runs whose costs the instalment calculation settled with this instalment; empty on an instalment entered by hand
  PeriodoAl DATETIME  -- the last day of that period, included
);

CREATE TABLE ContabilitaClassi (
  Id COUNTER CONSTRAINT PK_ContabilitaClassi PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE ContabilitaRaggruppamenti (
  Id COUNTER CONSTRAINT PK_ContabilitaRaggruppamenti PRIMARY KEY,
  Classe_ID LONG,
  Descrizione TEXT(255)
);

CREATE TABLE ContabilitaConti (
  Id COUNTER CONSTRAINT PK_ContabilitaConti PRIMARY KEY,
  Descrizione TEXT(255),
  Raggruppamento_ID LONG
);

CREATE TABLE ContabilitaTrimestri (
  Id LONG,
  Numero LONG CONSTRAINT PK_ContabilitaTrimestri PRIMARY KEY,
  Descrizione TEXT(255)
);

CREATE TABLE ContabilitaChiusuraIvaTrimestre (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaTrimestre PRIMARY KEY,
  Anno LONG,
  Trimestre LONG,
  CreditoResiduoTrimestrePassato CURRENCY,
  AcquistiImponibile CURRENCY,
  AcquistiImposta CURRENCY,
  VenditaImponibile CURRENCY,
  VenditaImposta CURRENCY,
  CorrispettiviImponibile CURRENCY,
  CorrispettiviImposta CURRENCY,
  TotaleIvaDebito CURRENCY,
  TotaleIvaCredito CURRENCY,
  AcquistiImponibileNonSoggetta CURRENCY,
  VenditaImponibileNonSoggetta CURRENCY,
  CorrispettiviImponibileNonSoggetta CURRENCY,
  DataCalcolo DATETIME  -- when "Calcola" stored the totals: a document of the period saved later is not in them
);

CREATE TABLE ContabilitaChiusuraIvaTrimestreRighe (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaTrimestreRighe PRIMARY KEY,  -- a key of its own; no form reads it
  Iva_ID LONG,
  ContabilitaChiusuraIvaTrimestre_ID LONG,
  IvaDescrizione TEXT(255),
  Carico YESNO,
  Corrispettivi YESNO,
  TotaleImponibile CURRENCY,
  TotaleIva CURRENCY
);

CREATE TABLE ContabilitaChiusuraIvaTrimestreRigheNonSoggetta (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaTrimestreRigheNonSoggetta PRIMARY KEY,  -- a key of its own; no form reads it
  Iva_ID LONG,
  ContabilitaChiusuraIvaTrimestre_ID LONG,
  IvaDescrizione TEXT(255),
  Carico YESNO,
  Corrispettivi YESNO,
  TotaleImponibile CURRENCY,
  TotaleIva CURRENCY
);

CREATE TABLE ContabilitaChiusuraIvaMensile (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaMensile PRIMARY KEY,
  Anno LONG,
  Mese LONG,
  DescrizioneMese TEXT(255),
  CreditoResiduoMesePassato CURRENCY,
  AcquistiImponibile CURRENCY,
  AcquistiImposta CURRENCY,
  VenditaImponibile CURRENCY,
  VenditaImposta CURRENCY,
  CorrispettiviImponibile CURRENCY,
  CorrispettiviImposta CURRENCY,
  TotaleIvaDebito CURRENCY,
  TotaleIvaCredito CURRENCY,
  AcquistiImponibileNonSoggetta CURRENCY,
  VenditaImponibileNonSoggetta CURRENCY,
  CorrispettiviImponibileNonSoggetta CURRENCY,
  DataCalcolo DATETIME  -- when "Calcola" stored the totals: a document of the period saved later is not in them
);

CREATE TABLE ContabilitaChiusuraIvaMensileRighe (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaMensileRighe PRIMARY KEY,  -- a key of its own; no form reads it
  Carico YESNO,
  Corrispettivi YESNO,
  Iva_ID LONG,
  ContabilitaChiusuraIvaMensile_ID LONG,
  IvaDescrizione TEXT(255),
  TotaleImponibile CURRENCY,
  TotaleIva CURRENCY
);

CREATE TABLE ContabilitaChiusuraIvaMensileRigheNonSoggetta (
  Id COUNTER CONSTRAINT PK_ContabilitaChiusuraIvaMensileRigheNonSoggetta PRIMARY KEY,  -- a key of its own; no form reads it
  Iva_ID LONG,
  ContabilitaChiusuraIvaMensile_ID LONG,
  IvaDescrizione TEXT(255),
  Carico YESNO,
  Corrispettivi YESNO,
  TotaleImponibile CURRENCY,
  TotaleIva CURRENCY
);

CREATE TABLE TipologiaPrimaNota (
  Id COUNTER CONSTRAINT PK_TipologiaPrimaNota PRIMARY KEY,
  Descrizione TEXT(255)  -- inferred
);

CREATE TABLE Mesi (
  Id LONG,
  numero LONG CONSTRAINT PK_Mesi PRIMARY KEY,
  Descrizione TEXT(255),
  Mese TEXT(255)
);

CREATE TABLE Esportazioni (
  Id COUNTER CONSTRAINT PK_Esportazioni PRIMARY KEY,
  Cliente TEXT(255),  -- partner customer name, not its id
  Data DATETIME
);

-- The files of an export while they are staged beside their names in
-- Cartella ("." + name + "." + Etichetta): an outcome export's
-- Esportazione_ID is null until its batch and marks commit, an electronic
-- invoice's Registrata false until its progressive and mark commit. The
-- workstation's next export or start puts the staged files of a committed
-- row in place and removes those of one that never committed, then deletes
-- the row.
CREATE TABLE EsportazioniFile (
  Id COUNTER CONSTRAINT PK_EsportazioniFile PRIMARY KEY,
  Esportazione_ID LONG,
  Registrata YESNO,
  NomeComputer TEXT(255),
  Cartella MEMO,
  Etichetta TEXT(255)
);

CREATE TABLE Conti (
  Id COUNTER CONSTRAINT PK_Conti PRIMARY KEY,
  Descrizione TEXT(255),  -- inferred
  Testata_ID LONG,  -- inferred
  TotaleImponibile DOUBLE,  -- inferred
  Um DOUBLE  -- inferred
);

CREATE TABLE TempBilancio (
  Id COUNTER CONSTRAINT PK_TempBilancio PRIMARY KEY,
  Carico YESNO,  -- left empty by the balance
  ContabilitaConti_ID LONG,
  Corrispettivi YESNO,  -- left empty by the balance
  DescrizioneData TEXT(255),
  NomeComputer TEXT(255),
  TotaleImponibile DOUBLE,  -- signed: sales and income plus, purchases and outflows minus
  TotaleIva DOUBLE  -- left empty by the balance
);

CREATE TABLE TempContabilitaConto (
  Id COUNTER CONSTRAINT PK_TempContabilitaConto PRIMARY KEY,
  ContabilitaConti_ID LONG,
  DataDocumento DATETIME,
  DataRegistrazione DATETIME,
  Descrizione MEMO,  -- a purchase row's whole description
  DescrizioneData TEXT(255),
  DescrizioneTipologia TEXT(255),
  NomeComputer TEXT(255),
  NumeroDocumento TEXT(255),
  ProgressivoCarico LONG,
  SerieFatturazione TEXT(255),
  Tipologia LONG,
  TotaleImponibile DOUBLE,  -- unsigned, as the document or movement holds it
  TotaleSegnato DOUBLE,  -- the same with the balance sheet's sign
  SaldoConto DOUBLE  -- the account's total in the balance sheet of the period, on every row
);

CREATE TABLE TempFatturaScadenzeCumulativo (
  id COUNTER CONSTRAINT PK_TempFatturaScadenzeCumulativo PRIMARY KEY,
  NomeComputer TEXT(255),
  Scadenza_Id LONG
);

CREATE TABLE TempoEtichette (
  Id COUNTER CONSTRAINT PK_TempoEtichette PRIMARY KEY,
  NomeComputer TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE PA_Natura (
  Id COUNTER CONSTRAINT PK_PA_Natura PRIMARY KEY,  -- inferred
  Codice TEXT(255),
  Descrizione MEMO
);

CREATE TABLE PA_ModalitaPagamento (
  Id COUNTER CONSTRAINT PK_PA_ModalitaPagamento PRIMARY KEY,  -- inferred
  Descrizione TEXT(255),
  Codice TEXT(255)
);

CREATE TABLE PA_RegimeFiscale (
  Id COUNTER CONSTRAINT PK_PA_RegimeFiscale PRIMARY KEY,  -- inferred
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE PA_IscrizRea_SocioUnico (
  Id COUNTER CONSTRAINT PK_PA_IscrizRea_SocioUnico PRIMARY KEY,  -- inferred
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE PA_IscrizRea_StatoLiquidazione (
  Id COUNTER CONSTRAINT PK_PA_IscrizRea_StatoLiquidazione PRIMARY KEY,  -- inferred
  Codice TEXT(255),
  Descrizione TEXT(255)
);

CREATE TABLE PA_Errori (
  Id COUNTER CONSTRAINT PK_PA_Errori PRIMARY KEY,  -- inferred
  Codice TEXT(255),  -- inferred
  Titolo TEXT(255),  -- inferred
  Descrizione MEMO,  -- inferred
  Suggerimenti MEMO  -- inferred
);

CREATE TABLE PA_Amministrazioni_FatturaElettronica (
  Id COUNTER CONSTRAINT PK_PA_Amministrazioni_FatturaElettronica PRIMARY KEY,  -- inferred
  DescrizionePA TEXT(255),  -- inferred
  DescrizioneUfficio TEXT(255),  -- inferred
  codice_Amministrazione TEXT(255),  -- inferred
  cod_ou TEXT(255),  -- inferred
  codice_univoco TEXT(255),  -- inferred
  indirizzo TEXT(255),  -- inferred
  cap TEXT(255),  -- inferred
  cf TEXT(255),  -- inferred
  tipologia_istat TEXT(255),  -- inferred
  Comune_Id LONG
);

CREATE TABLE TempXml_NotaCredito (
  Id COUNTER CONSTRAINT PK_TempXml_NotaCredito PRIMARY KEY,
  Fornitore_ID LONG,
  Valido YESNO,
  NomeComputer TEXT(255),
  Numero TEXT(255),
  NumeroRiga LONG,
  Data DATETIME,
  FattRif_Id LONG,
  FattRif_Num LONG  -- inferred
);

CREATE TABLE TempXml_FatturaRighe (
  Id COUNTER CONSTRAINT PK_TempXml_FatturaRighe PRIMARY KEY,
  Fornitore_ID LONG,
  Valido YESNO,
  NomeComputer TEXT(255),
  NumeroRiga LONG,
  CodiceValore TEXT(255),
  CodiceBarre TEXT(255),
  Descrizione TEXT(255),
  Quantita DOUBLE,
  UnitaMisura TEXT(255),
  PrezzoUnitario DOUBLE,
  Sconto_1 DOUBLE,
  Sconto_2 DOUBLE,
  Sconto_3 DOUBLE,
  Sconto_4 DOUBLE,
  AggiornaQuantita YESNO,
  TotaleImponibile DOUBLE,
  AliquotaIVA DOUBLE,
  RitenutaAcconto YESNO,
  NaturaEsclusioneIva TEXT(255),
  RiferimentoAmministrazione TEXT(255),
  AltriDatiGestionali MEMO,  -- inferred
  AliquotaIVA_ID LONG,
  Fattura_Id LONG
);

CREATE TABLE TempXml_Pagamenti (
  Id COUNTER CONSTRAINT PK_TempXml_Pagamenti PRIMARY KEY,
  CondizioniPagamento TEXT(255),
  Beneficiario TEXT(255),
  ModalitaPagamento TEXT(255),
  ModPagamento_ID LONG,
  DescrizioneModPagamento TEXT(255),
  DataRiferimentoTerminiPagamento DATETIME,
  GiorniTerminiPagamento LONG,
  DataScadenzaPagamento DATETIME,
  ImportoPagamento DOUBLE,
  IstitutoFinanziario TEXT(255),
  IBAN TEXT(255),
  CodicePagamento TEXT(255),
  Fattura_Id LONG,
  Valido YESNO,
  Fornitore_ID LONG,
  NomeComputer TEXT(255)
);

CREATE TABLE TempXml_Ddt (
  Id COUNTER CONSTRAINT PK_TempXml_Ddt PRIMARY KEY,
  NomeComputer TEXT(255)
);

CREATE TABLE TempControlloAD (
  Id COUNTER CONSTRAINT PK_TempControlloAD PRIMARY KEY,  -- inferred
  NomeComputer TEXT(255),  -- the workstation whose check wrote the row
  Cliente_ID LONG,
  Codice TEXT(255),  -- whole shipment code
  LL TEXT(50),
  NrRitiro TEXT(50),
  Servizio TEXT(50),
  Mittente TEXT(250),
  MittenteProvincia TEXT(2),
  Destinatario TEXT(250),
  DestinatarioProvincia TEXT(2),
  Peso DOUBLE,
  Volume DOUBLE,
  Voce TEXT(50),
  VoceDescrizione TEXT(250),
  ImpCal DOUBLE,
  ImportoCalcolato DOUBLE,
  Passato YESNO
);

CREATE TABLE TempControlloAd_Risultati (
  Id COUNTER CONSTRAINT PK_TempControlloAd_Risultati PRIMARY KEY,  -- inferred
  TipoAnomalia TEXT(50),
  Codice TEXT(255),
  LL TEXT(50),  -- inferred
  Servizio TEXT(50),  -- inferred
  Voce TEXT(50),  -- inferred
  VoceDescrizione TEXT(250),  -- inferred
  NrRitiro TEXT(50),  -- inferred
  Mittente TEXT(250),  -- inferred
  MittenteProvincia TEXT(2),  -- inferred
  Destinatario TEXT(250),  -- inferred
  DestinatarioProvincia TEXT(2),  -- inferred
  Volume DOUBLE,
  Peso DOUBLE,
  ImpCal CURRENCY,
  ImpSoftware CURRENCY,
  Data_Bolla_Fattura DATETIME,
  Cliente_id LONG,
  NomeComputer TEXT(255),  -- the workstation whose check wrote the row
  SpedizioniArchivio TEXT(255)  -- the shipments of a code summed for the comparison, when more than one
);

CREATE TABLE QueryCreazioneStampe (
  Id COUNTER CONSTRAINT PK_QueryCreazioneStampe PRIMARY KEY,  -- inferred
  Descrizione TEXT(255),
  Query MEMO  -- inferred; an Access SELECT statement
);

CREATE TABLE DatiReportTestata (
  ID COUNTER CONSTRAINT PK_DatiReportTestata PRIMARY KEY,
  NomeReport TEXT(255)
);

CREATE TABLE DatiReportRighe (
  Id COUNTER CONSTRAINT PK_DatiReportRighe PRIMARY KEY,  -- inferred
  TestataReport_ID LONG,
  Campo TEXT(255),
  Valore MEMO,  -- inferred; a list of field positions can pass 255 characters
  Ordinamento LONG
);

-- The upgrade scripts "SQLAggio.sql" that ran, by the SHA-256 of their bytes.
CREATE TABLE AggiornamentiArchivio (
  Id COUNTER CONSTRAINT PK_AggiornamentiArchivio PRIMARY KEY,
  Impronta TEXT(64),
  Eseguito DATETIME
);

CREATE INDEX IX_Personalizzazioni_NomeTabella ON Personalizzazioni (NomeTabella);
CREATE INDEX IX_griglie_NomeComputer ON griglie (NomeComputer);
CREATE INDEX IX_griglie_NomeGriglia ON griglie (NomeGriglia);
CREATE INDEX IX_TempStampa_NomeComputer ON TempStampa (NomeComputer);
CREATE INDEX IX_TempSelezioni_NomeComputer ON TempSelezioni (NomeComputer);
CREATE INDEX IX_OpzioniClientiSpeciali_Nominativo ON OpzioniClientiSpeciali (Nominativo);
CREATE INDEX IX_Comuni_Comune ON Comuni (Comune);
CREATE INDEX IX_Comuni_Cap ON Comuni (Cap);
CREATE INDEX IX_Comuni_Provincia ON Comuni (Provincia);
CREATE INDEX IX_IndirizziItalia_Comune_ID ON IndirizziItalia (Comune_ID);
CREATE INDEX IX_IndirizziItalia_Cap ON IndirizziItalia (Cap);
CREATE INDEX IX_Province_PROVINCIA ON Province (PROVINCIA);
CREATE INDEX IX_ZoneCap_Zona_Id ON ZoneCap (Zona_Id);
CREATE INDEX IX_ZoneCap_Cap ON ZoneCap (Cap);
CREATE INDEX IX_Clienti_NominativoVisualizzato ON Clienti (NominativoVisualizzato);
CREATE INDEX IX_Clienti_NonEliminabile_NominativoVisualizzato ON Clienti (NonEliminabile, NominativoVisualizzato);
CREATE INDEX IX_Clienti_Codice ON Clienti (Codice);
CREATE INDEX IX_Clienti_Categoria_ID ON Clienti (Categoria_ID);
CREATE INDEX IX_Fornitor_Fornitore ON Fornitor (Fornitore);
CREATE INDEX IX_Fornitor_Iva ON Fornitor (Iva);
CREATE INDEX IX_Fornitor_Categoria_ID ON Fornitor (Categoria_ID);
CREATE INDEX IX_TempAvvisi_NomeComputer ON TempAvvisi (NomeComputer);
CREATE INDEX IX_TempAvvisiClienti_NomeComputer ON TempAvvisiClienti (NomeComputer);
CREATE INDEX IX_TempAvvisiClienti_Cliente_ID ON TempAvvisiClienti (Cliente_ID);
CREATE INDEX IX_Calendario_Cliente_ID ON Calendario (Cliente_ID);
CREATE INDEX IX_Calendario_Personale_Id ON Calendario (Personale_Id);
CREATE INDEX IX_Calendario_Storico_Data ON Calendario (Storico, Data);
CREATE INDEX IX_Spedizioni_Codice ON Spedizioni (Codice);
CREATE INDEX IX_Spedizioni_CodiceBarre ON Spedizioni (CodiceBarre);
CREATE INDEX IX_Spedizioni_DestinatarioNominativo ON Spedizioni (DestinatarioNominativo);
CREATE INDEX IX_Spedizioni_MittenteNominativo ON Spedizioni (MittenteNominativo);
CREATE INDEX IX_Spedizioni_Cliente_id ON Spedizioni (Cliente_id);
CREATE INDEX IX_Spedizioni_Cliente_id_Fatturato ON Spedizioni (Cliente_id, Fatturato);
CREATE INDEX IX_Spedizioni_Cliente_id_Storico ON Spedizioni (Cliente_id, Storico);
CREATE INDEX IX_Spedizioni_Cliente_id_appenaImportato ON Spedizioni (Cliente_id, appenaImportato);
CREATE INDEX IX_Spedizioni_Cliente_id_Data_Bolla_Fattura ON Spedizioni (Cliente_id, Data_Bolla_Fattura);
CREATE INDEX IX_Spedizioni_Borderau_id ON Spedizioni (Borderau_id);
CREATE INDEX IX_Spedizioni_Data_Bolla_Fattura ON Spedizioni (Data_Bolla_Fattura);
CREATE INDEX IX_Spedizioni_Storico_Data_Bolla_Fattura ON Spedizioni (Storico, Data_Bolla_Fattura);
CREATE INDEX IX_Spedizioni_Storico_DestinatarioNominativo ON Spedizioni (Storico, DestinatarioNominativo);
CREATE INDEX IX_Spedizioni_Esportazione_ID ON Spedizioni (Esportazione_ID);
CREATE INDEX IX_Spedizioni_UltimaDistinta_id ON Spedizioni (UltimaDistinta_id);
CREATE INDEX IX_Spedizioni_DistintaReso_Id ON Spedizioni (DistintaReso_Id);
CREATE INDEX IX_Spedizioni_CodiceClienteEsterno ON Spedizioni (CodiceClienteEsterno);
CREATE INDEX IX_Spedizioni_DestinatarioComune_id ON Spedizioni (DestinatarioComune_id);
CREATE INDEX IX_Spedizioni_TipoPorto_id ON Spedizioni (TipoPorto_id);
CREATE INDEX IX_Spedizioni_TipoConsegna_id ON Spedizioni (TipoConsegna_id);
CREATE INDEX IX_Spedizioni_DestinatarioCap_StatoConsegna_id_Chiusa ON Spedizioni (DestinatarioCap, StatoConsegna_id, Chiusa);
CREATE INDEX IX_Spedizioni_DestinatarioComune_StatoConsegna_id_Chiusa ON Spedizioni (DestinatarioComune, StatoConsegna_id, Chiusa);
CREATE INDEX IX_Giacenze_Spedizione_id ON Giacenze (Spedizione_id);
CREATE INDEX IX_Giacenze_Cliente_id ON Giacenze (Cliente_id);
CREATE INDEX IX_Giacenze_Fattura_ID ON Giacenze (Fattura_ID);
CREATE INDEX IX_Giacenze_Esportazione_ID ON Giacenze (Esportazione_ID);
CREATE INDEX IX_Giacenze_Tipologia_Id ON Giacenze (Tipologia_Id);
CREATE INDEX IX_Giacenze_Causale_Id ON Giacenze (Causale_Id);
CREATE INDEX IX_CausaliGiacenze_Cliente_id ON CausaliGiacenze (Cliente_id);
CREATE INDEX IX_Anomalie_Spedizione_id ON Anomalie (Spedizione_id);
CREATE INDEX IX_Anomalie_Cliente_id ON Anomalie (Cliente_id);
CREATE INDEX IX_Pagamenti_Spedizione_id ON Pagamenti (Spedizione_id);
CREATE INDEX IX_Pagamenti_Cliente_id ON Pagamenti (Cliente_id);
CREATE INDEX IX_Pagamenti_Rimessa_ID ON Pagamenti (Rimessa_ID);
CREATE INDEX IX_SpedizioniFiles_Spedizione_ID ON SpedizioniFiles (Spedizione_ID);
CREATE INDEX IX_Tariffe_Cliente_id ON Tariffe (Cliente_id);
CREATE INDEX IX_Tariffe_ProvinciaSigla ON Tariffe (ProvinciaSigla);
CREATE INDEX IX_Bank_Iban ON Bank (Iban);
CREATE INDEX IX_Borderau_Cliente_id ON Borderau (Cliente_id);
CREATE INDEX IX_Borderau_Codice ON Borderau (Codice);
CREATE INDEX IX_Borderau_Data ON Borderau (Data);
CREATE INDEX IX_Borderau_Storico_Data ON Borderau (Storico, Data);
CREATE INDEX IX_DistinteUscita_Personale_ID ON DistinteUscita (Personale_ID);
CREATE INDEX IX_DistinteUscita_Padroncino_ID ON DistinteUscita (Padroncino_ID);
CREATE INDEX IX_DistinteUscita_Data ON DistinteUscita (Data);
CREATE INDEX IX_DistinteUscita_Storico_Data ON DistinteUscita (Storico, Data);
CREATE INDEX IX_DistinteUscita_DataInizioConsegne ON DistinteUscita (DataInizioConsegne);
CREATE INDEX IX_DistinteUscita_Cliente_Id ON DistinteUscita (Cliente_Id);
CREATE INDEX IX_DistinteUscita_Righe_Distinta_id ON DistinteUscita_Righe (Distinta_id);
CREATE INDEX IX_DistinteUscita_Righe_Spedizione_id ON DistinteUscita_Righe (Spedizione_id);
CREATE INDEX IX_TempGeorganizza_NomeComputer ON TempGeorganizza (NomeComputer);
CREATE INDEX IX_DistinteResi_Cliente_id ON DistinteResi (Cliente_id);
CREATE INDEX IX_DistinteResi_Storico_Data ON DistinteResi (Storico, Data);
CREATE INDEX IX_DistinteResi_Righe_Distinta_id ON DistinteResi_Righe (Distinta_id);
CREATE INDEX IX_DistinteResi_Righe_Spedizione_id ON DistinteResi_Righe (Spedizione_id);
CREATE INDEX IX_Rimesse_Cliente_id ON Rimesse (Cliente_id);
CREATE INDEX IX_RimesseRighe_Rimessa_id ON RimesseRighe (Rimessa_id);
CREATE INDEX IX_RimesseRighe_Pagamento_id ON RimesseRighe (Pagamento_id);
CREATE INDEX IX_TempTracciatoHalvento_NomeComputer ON TempTracciatoHalvento (NomeComputer);
CREATE INDEX IX_TempTracciatoHalvento_NumeroSpedizione ON TempTracciatoHalvento (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoJandorra_NomeComputer ON TempTracciatoJandorra (NomeComputer);
CREATE INDEX IX_TempTracciatoJandorra_NumeroSpedizione ON TempTracciatoJandorra (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoPelsino_NomeComputer ON TempTracciatoPelsino (NomeComputer);
CREATE INDEX IX_TempTracciatoPelsino_NumeroSpedizione ON TempTracciatoPelsino (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoColvetta_NomeComputer ON TempTracciatoColvetta (NomeComputer);
CREATE INDEX IX_TempTracciatoColvetta_NumeroSpedizione ON TempTracciatoColvetta (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoParvina_NomeComputer ON TempTracciatoParvina (NomeComputer);
CREATE INDEX IX_TempTracciatoParvina_NumeroSpedizione ON TempTracciatoParvina (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoDrumello_NomeComputer ON TempTracciatoDrumello (NomeComputer);
CREATE INDEX IX_TempTracciatoDrumello_NumeroSpedizione ON TempTracciatoDrumello (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoKelvaro_NomeComputer ON TempTracciatoKelvaro (NomeComputer);
CREATE INDEX IX_TempTracciatoKelvaro_NumeroSpedizione ON TempTracciatoKelvaro (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoMORTAVI_NomeComputer ON TempTracciatoMORTAVI (NomeComputer);
CREATE INDEX IX_TempTracciatoMORTAVI_NumeroSpedizione ON TempTracciatoMORTAVI (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoQuorvida_NomeComputer ON TempTracciatoQuorvida (NomeComputer);
CREATE INDEX IX_TempTracciatoQuorvida_NumeroSpedizione ON TempTracciatoQuorvida (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoNuvessa_NomeComputer ON TempTracciatoNuvessa (NomeComputer);
CREATE INDEX IX_TempTracciatoNuvessa_NumeroSpedizione ON TempTracciatoNuvessa (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoOmbrava_NomeComputer ON TempTracciatoOmbrava (NomeComputer);
CREATE INDEX IX_TempTracciatoOmbrava_NumeroSpedizione ON TempTracciatoOmbrava (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoKelvaroFiliale_NomeComputer ON TempTracciatoKelvaroFiliale (NomeComputer);
CREATE INDEX IX_TempTracciatoKelvaroFiliale_NumeroSpedizione ON TempTracciatoKelvaroFiliale (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoKelvaroFiliale_Cliente_ID ON TempTracciatoKelvaroFiliale (Cliente_ID);
CREATE INDEX IX_TempTracciatoVendrisa_NomeComputer ON TempTracciatoVendrisa (NomeComputer);
CREATE INDEX IX_TempTracciatoVendrisa_NumeroSpedizione ON TempTracciatoVendrisa (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoVendrisa_Cliente_ID ON TempTracciatoVendrisa (Cliente_ID);
CREATE INDEX IX_TempTracciatoRasteva_NomeComputer ON TempTracciatoRasteva (NomeComputer);
CREATE INDEX IX_TempTracciatoRasteva_NumeroSpedizione ON TempTracciatoRasteva (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoRasteva_Cliente_ID ON TempTracciatoRasteva (Cliente_ID);
CREATE INDEX IX_TempTracciatoTavelco_NomeComputer ON TempTracciatoTavelco (NomeComputer);
CREATE INDEX IX_TempTracciatoTavelco_NumeroSpedizione ON TempTracciatoTavelco (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoTavelco_Cliente_ID ON TempTracciatoTavelco (Cliente_ID);
CREATE INDEX IX_fattura_Cliente_ID ON fattura (Cliente_ID);
CREATE INDEX IX_fattura_Fornitore_ID ON fattura (Fornitore_ID);
CREATE INDEX IX_fattura_Data ON fattura (Data);
CREATE INDEX IX_fattura_DataRegistrazione ON fattura (DataRegistrazione);
CREATE INDEX IX_fattura_Storico_Carico_Data ON fattura (Storico, Carico, Data);
CREATE INDEX IX_fattura_Storico_Carico_DataRegistrazione ON fattura (Storico, Carico, DataRegistrazione);
CREATE INDEX IX_fattura_Num ON fattura (Num);
CREATE INDEX IX_fattura_SerieFatturazione ON fattura (SerieFatturazione);
CREATE INDEX IX_fattura_ProgressivoCarico ON fattura (ProgressivoCarico);
CREATE INDEX IX_fattura_Finanzia_id ON fattura (Finanzia_id);
CREATE INDEX IX_fattura_Banca_ID ON fattura (Banca_ID);
CREATE INDEX IX_fattura_ModPagamento_Id ON fattura (ModPagamento_Id);
CREATE INDEX IX_fattura_Porto_ID ON fattura (Porto_ID);
CREATE INDEX IX_fattdett_NumFatt ON fattdett (NumFatt);
CREATE INDEX IX_fattdett_Iva_Id ON fattdett (Iva_Id);
CREATE INDEX IX_fattdett_ContabilitaConti_ID ON fattdett (ContabilitaConti_ID);
CREATE INDEX IX_fattdett_Um_ID ON fattdett (Um_ID);
CREATE INDEX IX_FatturaDettaglio_Righe_NumFatt ON FatturaDettaglio_Righe (NumFatt);
CREATE INDEX IX_FatturaDettaglio_Righe_Spedizione_id ON FatturaDettaglio_Righe (Spedizione_id);
CREATE INDEX IX_FatturaDettaglio_Righe_Pagamenti_id ON FatturaDettaglio_Righe (Pagamenti_id);
CREATE INDEX IX_FatturaDettaglio_Righe_Giacenza_id ON FatturaDettaglio_Righe (Giacenza_id);
CREATE INDEX IX_FatturaDettaglio_Righe_Borderau_id ON FatturaDettaglio_Righe (Borderau_id);
CREATE INDEX IX_FatturaBorderau_righe_Fattura_ID ON FatturaBorderau_righe (Fattura_ID);
CREATE INDEX IX_FatturaBorderau_righe_Borderau_ID ON FatturaBorderau_righe (Borderau_ID);
CREATE INDEX IX_ModPagamento_PA_ModalitaPagamento_Codice ON ModPagamento (PA_ModalitaPagamento_Codice);
CREATE INDEX IX_ModPagamento_Descrizione ON ModPagamento (Descrizione);
CREATE INDEX IX_NotaCreditoRighe_NotaCredito_ID ON NotaCreditoRighe (NotaCredito_ID);
CREATE INDEX IX_NotaCreditoRighe_Fattura_ID ON NotaCreditoRighe (Fattura_ID);
CREATE INDEX IX_NotaCreditoRighe_Iva_Id ON NotaCreditoRighe (Iva_Id);
CREATE INDEX IX_NotaCreditoRighe_ContabilitaConti_ID ON NotaCreditoRighe (ContabilitaConti_ID);
CREATE INDEX IX_PreventiTestata_Cliente_ID ON PreventiTestata (Cliente_ID);
CREATE INDEX IX_PreventiTestata_Storico_Data ON PreventiTestata (Storico, Data);
CREATE INDEX IX_PreventiRighe_Prev_ID ON PreventiRighe (Prev_ID);
CREATE INDEX IX_Buoni_Cliente_ID ON Buoni (Cliente_ID);
CREATE INDEX IX_Buoni_Storico_Data ON Buoni (Storico, Data);
CREATE INDEX IX_Buoni_TipoPorto_id ON Buoni (TipoPorto_id);
CREATE INDEX IX_OrdiniClienti_Fattura_ID ON OrdiniClienti (Fattura_ID);
CREATE INDEX IX_OrdiniClienti_Numero ON OrdiniClienti (Numero);
CREATE INDEX IX_Fattura_Allegati_Fattura_Id ON Fattura_Allegati (Fattura_Id);
CREATE INDEX IX_Movimenti_Fattura_ID ON Movimenti (Fattura_ID);
CREATE INDEX IX_Movimenti_Iva_ID ON Movimenti (Iva_ID);
CREATE INDEX IX_Movimenti_ContabilitaConti_ID ON Movimenti (ContabilitaConti_ID);
CREATE INDEX IX_NotaCreditoCaricoRighe_NotaCredito_ID ON NotaCreditoCaricoRighe (NotaCredito_ID);
CREATE INDEX IX_NotaCreditoCaricoRighe_Fattura_ID ON NotaCreditoCaricoRighe (Fattura_ID);
CREATE INDEX IX_NotaCreditoCaricoRighe_Iva_Id ON NotaCreditoCaricoRighe (Iva_Id);
CREATE INDEX IX_NotaCreditoCaricoRighe_ContabilitaConti_ID ON NotaCreditoCaricoRighe (ContabilitaConti_ID);
CREATE INDEX IX_PA_ModalitaPagamento_Codice ON PA_ModalitaPagamento (Codice);
CREATE INDEX IX_PA_Natura_Codice ON PA_Natura (Codice);
CREATE INDEX IX_PA_RegimeFiscale_Codice ON PA_RegimeFiscale (Codice);
CREATE INDEX IX_PA_Errori_Codice ON PA_Errori (Codice);
CREATE INDEX IX_PA_Amministrazioni_FatturaElettronica_Comune_Id ON PA_Amministrazioni_FatturaElettronica (Comune_Id);
CREATE INDEX IX_PA_Amministrazioni_FatturaElettronica_codice_univoco ON PA_Amministrazioni_FatturaElettronica (codice_univoco);
CREATE INDEX IX_TempXml_NotaCredito_NomeComputer ON TempXml_NotaCredito (NomeComputer);
CREATE INDEX IX_TempXml_NotaCredito_Fornitore_ID ON TempXml_NotaCredito (Fornitore_ID);
CREATE INDEX IX_TempXml_FatturaRighe_NomeComputer ON TempXml_FatturaRighe (NomeComputer);
CREATE INDEX IX_TempXml_FatturaRighe_Fattura_Id ON TempXml_FatturaRighe (Fattura_Id);
CREATE INDEX IX_TempXml_Pagamenti_Fattura_Id ON TempXml_Pagamenti (Fattura_Id);
CREATE INDEX IX_TempXml_Pagamenti_NomeComputer ON TempXml_Pagamenti (NomeComputer);
CREATE INDEX IX_TempXml_Ddt_NomeComputer ON TempXml_Ddt (NomeComputer);
CREATE INDEX IX_finanzia_Data ON finanzia (Data);
CREATE INDEX IX_finanzia_Storico_Data ON finanzia (Storico, Data);
CREATE INDEX IX_finanzia_Fattura_ID ON finanzia (Fattura_ID);
CREATE INDEX IX_finanzia_FatturaScadenze_Id ON finanzia (FatturaScadenze_Id);
CREATE INDEX IX_finanzia_Cliente_id ON finanzia (Cliente_id);
CREATE INDEX IX_finanzia_Fornitore_id ON finanzia (Fornitore_id);
CREATE INDEX IX_finanzia_Banca_ID ON finanzia (Banca_ID);
CREATE INDEX IX_finanzia_ContabilitaConti_ID ON finanzia (ContabilitaConti_ID);
CREATE INDEX IX_finanzia_Iva_Id ON finanzia (Iva_Id);
CREATE INDEX IX_finanzia_ModPagamento_Id ON finanzia (ModPagamento_Id);
CREATE INDEX IX_ContabilitaRaggruppamenti_Classe_ID ON ContabilitaRaggruppamenti (Classe_ID);
CREATE INDEX IX_ContabilitaConti_Raggruppamento_ID ON ContabilitaConti (Raggruppamento_ID);
CREATE INDEX IX_FatturaScadenze_Fattura_ID ON FatturaScadenze (Fattura_ID);
CREATE INDEX IX_FatturaScadenze_Cliente_id ON FatturaScadenze (Cliente_id);
CREATE INDEX IX_FatturaScadenze_Fornitore_id ON FatturaScadenze (Fornitore_id);
CREATE INDEX IX_FatturaScadenze_DataScadenza ON FatturaScadenze (DataScadenza);
CREATE INDEX IX_FatturaScadenze_DataScadenza_Numero_Tipo_DataPagamento ON FatturaScadenze (DataScadenza, Numero, Tipo, DataPagamento);
CREATE INDEX IX_FatturaScadenze_Pagato_DataPagamento ON FatturaScadenze (Pagato, DataPagamento);
CREATE INDEX IX_FatturaScadenze_Finanzia_id ON FatturaScadenze (Finanzia_id);
CREATE INDEX IX_FatturaScadenze_Banca_ID ON FatturaScadenze (Banca_ID);
CREATE INDEX IX_FatturaScadenze_ModPagamento_Id ON FatturaScadenze (ModPagamento_Id);
CREATE INDEX IX_FatturaScadenze_DataPagamento_DataScadenza_Numero ON FatturaScadenze (DataPagamento, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_Importo_DataScadenza_Numero ON FatturaScadenze (Importo, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_ImportoDesc_DataScadenza_Numero ON FatturaScadenze (Importo DESC, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_Operazione_DataScadenza_Numero ON FatturaScadenze (Operazione, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_OperazioneDesc_DataScadenza_Numero ON FatturaScadenze (Operazione DESC, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_Dettagli_DataScadenza_Numero ON FatturaScadenze (Dettagli, DataScadenza, Numero);
CREATE INDEX IX_FatturaScadenze_DettagliDesc_DataScadenza_Numero ON FatturaScadenze (Dettagli DESC, DataScadenza, Numero);
CREATE INDEX IX_TempFatturaScadenzeCumulativo_NomeComputer ON TempFatturaScadenzeCumulativo (NomeComputer);
CREATE INDEX IX_TempFatturaScadenzeCumulativo_Scadenza_Id ON TempFatturaScadenzeCumulativo (Scadenza_Id);
-- One settlement per year and period, also when two workstations add at once.
CREATE UNIQUE INDEX UX_ContabilitaChiusuraIvaTrimestre_Periodo ON ContabilitaChiusuraIvaTrimestre (Anno, Trimestre);
CREATE INDEX IX_ContabilitaChiusuraIvaTrimestreRighe_Chiusura_ID ON ContabilitaChiusuraIvaTrimestreRighe (ContabilitaChiusuraIvaTrimestre_ID);
CREATE INDEX IX_ContabilitaChiusuraIvaTrimestreRigheNonSoggetta_Chiusura_ID ON ContabilitaChiusuraIvaTrimestreRigheNonSoggetta (ContabilitaChiusuraIvaTrimestre_ID);
CREATE UNIQUE INDEX UX_ContabilitaChiusuraIvaMensile_Periodo ON ContabilitaChiusuraIvaMensile (Anno, Mese);
CREATE INDEX IX_ContabilitaChiusuraIvaMensileRighe_Chiusura_ID ON ContabilitaChiusuraIvaMensileRighe (ContabilitaChiusuraIvaMensile_ID);
CREATE INDEX IX_ContabilitaChiusuraIvaMensileRigheNonSoggetta_Chiusura_ID ON ContabilitaChiusuraIvaMensileRigheNonSoggetta (ContabilitaChiusuraIvaMensile_ID);
CREATE INDEX IX_TempBilancio_NomeComputer ON TempBilancio (NomeComputer);
CREATE INDEX IX_TempContabilitaConto_NomeComputer ON TempContabilitaConto (NomeComputer);
CREATE INDEX IX_PadronciniScadenze_Padroncino_ID ON PadronciniScadenze (Padroncino_ID);
CREATE INDEX IX_Vetture_Targa ON Vetture (Targa);
CREATE INDEX IX_Vetture_Veicolo_ID ON Vetture (Veicolo_ID);
CREATE INDEX IX_VettureScadenze_Vettura_ID ON VettureScadenze (Vettura_ID);
CREATE INDEX IX_VettureSchede_Vettura_ID ON VettureSchede (Vettura_ID);
CREATE INDEX IX_VettureCosti_Vettura_ID ON VettureCosti (Vettura_ID);
CREATE INDEX IX_VettureCosti_TipologiaCosto_id ON VettureCosti (TipologiaCosto_id);
CREATE INDEX IX_VettureCarburante_Vettura_ID ON VettureCarburante (Vettura_ID);
CREATE INDEX IX_VettureCarburante_Cisterna_ID ON VettureCarburante (Cisterna_ID);
CREATE INDEX IX_CisterneCarico_Cisterna_ID ON CisterneCarico (Cisterna_ID);
CREATE INDEX IX_CisterneCarico_Fattura_ID ON CisterneCarico (Fattura_ID);
CREATE INDEX IX_Personale_Personale ON Personale (Personale);
CREATE INDEX IX_Personale_CategoriaPersonale_ID ON Personale (CategoriaPersonale_ID);
CREATE INDEX IX_PersonaleScadenze_Personale_ID ON PersonaleScadenze (Personale_ID);
CREATE INDEX IX_PersonaleCosti_Personale_ID ON PersonaleCosti (Personale_ID);
CREATE INDEX IX_PersonaleCosti_TipologiaCosto_id ON PersonaleCosti (TipologiaCosto_id);
CREATE INDEX IX_PersonaleStipendi_Personale_ID ON PersonaleStipendi (Personale_ID);
CREATE INDEX IX_TempTracciatoZembrotta_NomeComputer ON TempTracciatoZembrotta (NomeComputer);
CREATE INDEX IX_TempTracciatoZembrotta_NumeroSpedizione ON TempTracciatoZembrotta (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoZembrotta_NumeroBordero ON TempTracciatoZembrotta (NumeroBordero);
CREATE INDEX IX_TempTracciatoSobrenta_NomeComputer ON TempTracciatoSobrenta (NomeComputer);
CREATE INDEX IX_TempTracciatoSobrenta_NumeroSpedizione ON TempTracciatoSobrenta (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoSobrenta_NumeroBordero ON TempTracciatoSobrenta (NumeroBordero);
CREATE INDEX IX_TempTracciatoFennaro_NomeComputer ON TempTracciatoFennaro (NomeComputer);
CREATE INDEX IX_TempTracciatoFennaro_NumeroSpedizione ON TempTracciatoFennaro (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoFennaro_NumeroBordero ON TempTracciatoFennaro (NumeroBordero);
CREATE INDEX IX_TempTracciatoLumbrosa_NomeComputer ON TempTracciatoLumbrosa (NomeComputer);
CREATE INDEX IX_TempTracciatoLumbrosa_NumeroSpedizione ON TempTracciatoLumbrosa (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoLumbrosa_NumeroBordero ON TempTracciatoLumbrosa (NumeroBordero);
CREATE INDEX IX_TempTracciatoErmatio_NomeComputer ON TempTracciatoErmatio (NomeComputer);
CREATE INDEX IX_TempTracciatoErmatio_NumeroSpedizione ON TempTracciatoErmatio (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoErmatio_NumeroBordero ON TempTracciatoErmatio (NumeroBordero);
CREATE INDEX IX_TempTracciatoFalcrina_NomeComputer ON TempTracciatoFalcrina (NomeComputer);
CREATE INDEX IX_TempTracciatoFalcrina_NumeroSpedizione ON TempTracciatoFalcrina (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoFalcrina_NumeroBordero ON TempTracciatoFalcrina (NumeroBordero);
CREATE INDEX IX_TempTracciatoFalcrina_DestinatarioRagioneSociale ON TempTracciatoFalcrina (DestinatarioRagioneSociale);
CREATE INDEX IX_TempTracciatoIbrosca_NomeComputer ON TempTracciatoIbrosca (NomeComputer);
CREATE INDEX IX_TempTracciatoIbrosca_NumeroSpedizione ON TempTracciatoIbrosca (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoIbrosca_NumeroBordero ON TempTracciatoIbrosca (NumeroBordero);
CREATE INDEX IX_TempTracciatoGostrica_NomeComputer ON TempTracciatoGostrica (NomeComputer);
CREATE INDEX IX_TempTracciatoGostrica_NumeroSpedizione ON TempTracciatoGostrica (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoGostrica_NumeroBordero ON TempTracciatoGostrica (NumeroBordero);
CREATE INDEX IX_TempTracciatoAstuna_NomeComputer ON TempTracciatoAstuna (NomeComputer);
CREATE INDEX IX_TempTracciatoAstuna_NumeroSpedizione ON TempTracciatoAstuna (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoAstuna_NumeroBordero ON TempTracciatoAstuna (NumeroBordero);
CREATE INDEX IX_TempTracciatoDolvera_NomeComputer ON TempTracciatoDolvera (NomeComputer);
CREATE INDEX IX_TempTracciatoDolvera_NumeroSpedizione ON TempTracciatoDolvera (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoDolvera_NumeroBordero ON TempTracciatoDolvera (NumeroBordero);
CREATE INDEX IX_TempTracciatoUlvastra_NomeComputer ON TempTracciatoUlvastra (NomeComputer);
CREATE INDEX IX_TempTracciatoUlvastra_NumeroSpedizione ON TempTracciatoUlvastra (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoUlvastra_NumeroBordero ON TempTracciatoUlvastra (NumeroBordero);
CREATE INDEX IX_TempTracciatoCarpeda_NomeComputer ON TempTracciatoCarpeda (NomeComputer);
CREATE INDEX IX_TempTracciatoCarpeda_NumeroSpedizione ON TempTracciatoCarpeda (NumeroSpedizione);
CREATE INDEX IX_TempTracciatoCarpeda_NumeroBordero ON TempTracciatoCarpeda (NumeroBordero);
CREATE INDEX IX_TempControlloAD_Codice ON TempControlloAD (Codice);
CREATE INDEX IX_TempControlloAD_NomeComputer ON TempControlloAD (NomeComputer);
CREATE INDEX IX_TempControlloAd_Risultati_Codice ON TempControlloAd_Risultati (Codice);
CREATE INDEX IX_TempControlloAd_Risultati_NomeComputer ON TempControlloAd_Risultati (NomeComputer);
CREATE INDEX IX_QueryCreazioneStampe_Descrizione ON QueryCreazioneStampe (Descrizione);
CREATE INDEX IX_DatiReportTestata_NomeReport ON DatiReportTestata (NomeReport);
CREATE INDEX IX_DatiReportRighe_TestataReport_ID ON DatiReportRighe (TestataReport_ID);
