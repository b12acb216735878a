-- Tables of the electronic-invoice editor's own archive "archivioPa.mdb" (not of "archivio.mdb").
-- Access DDL (Jet types). Text sizes follow the FatturaPA 1.2 element limits; the archive's own
-- sizes are not given, so every text size below is a choice (kinds follow the body archive).

-- The highest progressive of the e-invoice files ever given (one row): a
-- deleted document does not lower it.
CREATE TABLE ContatoreProgressivoInvio (
  Id COUNTER CONSTRAINT PK_ContatoreProgressivoInvio PRIMARY KEY,
  Ultimo LONG
);

-- The files of a body's export while they are staged beside their names in
-- Cartella ("." + name + "." + Etichetta): Registrata is false until the
-- body's progressive and mark commit. The workstation's next export or start
-- puts the staged files of a recorded row in place and removes those of one
-- that never committed, then deletes the row. (Esportazione_ID: the main
-- archive's outcome exports; never set here.)
CREATE TABLE EsportazioniFile (
  Id COUNTER CONSTRAINT PK_EsportazioniFile PRIMARY KEY,
  Esportazione_ID LONG,
  Registrata YESNO,
  NomeComputer TEXT(255),
  Cartella MEMO,
  Etichetta TEXT(255)
);

-- owner PA_FE_Body
CREATE TABLE PA_FE_Body (
  Id COUNTER CONSTRAINT PK_PA_FE_Body PRIMARY KEY,
  CessionarioCommittente_ID LONG,
  CessionarioCommittente TEXT(255), -- customer name as shown in the list
  DatiTrasmissione_FormatoTrasmissione TEXT(5),
  DatiTrasmissione_ProgressivoInvio TEXT(10),
  DatiGenerali_TipoDocumento TEXT(4),
  DatiGenerali_Divisa TEXT(3),
  DatiGenerali_Data DATETIME,
  DatiGenerali_Numero TEXT(20),
  DatiGenerali_DatiBollo YESNO,
  DatiGenerali_DatiBollo_BolloVirtuale TEXT(2),
  DatiGenerali_DatiBollo_ImportoBollo DOUBLE,
  ImportoTotaleDocumento DOUBLE,
  Arrotondamento DOUBLE,
  Art73 TEXT(2),
  Esportato YESNO,
  DatiTrasporto YESNO,
  DatiAnagraficiVettore YESNO,
  Vettore_ID LONG,
  Vettore_IdPaese TEXT(2),
  Vettore_IdCodice TEXT(28),
  Vettore_CodiceFiscale TEXT(16),
  Vettore_Denominazione TEXT(80),
  Vettore_Nome TEXT(60),
  Vettore_Cognome TEXT(60),
  Vettore_Titolo TEXT(10),
  Vettore_CodEORI TEXT(17),
  Vettore_NumeroLicenzaGuida TEXT(20),
  MezzoTrasporto TEXT(80),
  CausaleTrasporto TEXT(100),
  NumeroColli LONG,
  Descrizione TEXT(100),
  UnitaMisuraPeso TEXT(10),
  PesoLordo DOUBLE,
  PesoNetto DOUBLE,
  DataOraRitiro DATETIME,
  DataInizioTrasporto DATETIME,
  TipoResa TEXT(3),
  IndirizzoResa YESNO,
  Resa_Indirizzo TEXT(60),
  Resa_NumeroCivico TEXT(8),
  Resa_CAP TEXT(5),
  Resa_Comune TEXT(60),
  Resa_Comune_ID LONG, -- the delivery town chosen (Comuni.Id of the main archive)
  Resa_Provincia TEXT(2),
  Resa_Nazione TEXT(2),
  DataOraConsegna DATETIME,
  FatturaPrincipale YESNO,
  NumeroFatturaPrincipale TEXT(20),
  DataFatturaPrincipale DATETIME,
  DatiVeicoli YESNO,
  DatiVeicoli_Data DATETIME,
  DatiVeicoli_TotalePercorso TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_CessionarioCommittente_ID ON PA_FE_Body (CessionarioCommittente_ID);
CREATE INDEX IX_PA_FE_Body_DatiGenerali_TipoDocumento ON PA_FE_Body (DatiGenerali_TipoDocumento);
CREATE INDEX IX_PA_FE_Body_DatiGenerali_Numero ON PA_FE_Body (DatiGenerali_Numero);

-- owner PA_FE_Body_Allegati
CREATE TABLE PA_FE_Body_Allegati (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_Allegati PRIMARY KEY,
  PA_FE_Body_Id LONG,
  NomeAttachment TEXT(60),
  AlgoritmoCompressione TEXT(10),
  FormatoAttachment TEXT(10),
  DescrizioneAttachment TEXT(100),
  PercorsoCompleto TEXT(255) -- full path of the attached file
);
CREATE INDEX IX_PA_FE_Body_Allegati_PA_FE_Body_Id ON PA_FE_Body_Allegati (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiRitenuta
CREATE TABLE PA_FE_Body_DatiRitenuta (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiRitenuta PRIMARY KEY,
  PA_FE_Body_Id LONG,
  TipoRitenuta TEXT(4),
  CausalePagamento TEXT(2),
  ImportoRitenuta DOUBLE,
  AliquotaRitenuta DOUBLE
);
CREATE INDEX IX_PA_FE_Body_DatiRitenuta_PA_FE_Body_Id ON PA_FE_Body_DatiRitenuta (PA_FE_Body_Id);

-- owner PA_FE_Body_Causali
CREATE TABLE PA_FE_Body_Causali (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_Causali PRIMARY KEY,
  PA_FE_Body_Id LONG,
  Descrizione TEXT(200)
);
CREATE INDEX IX_PA_FE_Body_Causali_PA_FE_Body_Id ON PA_FE_Body_Causali (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiBeniServizi_DatiRiepilogo
CREATE TABLE PA_FE_Body_DatiBeniServizi_DatiRiepilogo (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiBeniServizi_DatiRiepilogo PRIMARY KEY,
  PA_FE_Body_Id LONG,
  AliquotaIva DOUBLE,
  SpeseAccessorie DOUBLE,
  Arrotondamento DOUBLE,
  ImponibileImporto DOUBLE,
  Imposta DOUBLE,
  Natura TEXT(4),
  EsigibilitaIva TEXT(1),
  RiferimentoNormativo TEXT(100)
);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DatiRiepilogo_PA_FE_Body_Id ON PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiBeniServizi_DettaglioLinee
CREATE TABLE PA_FE_Body_DatiBeniServizi_DettaglioLinee (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiBeniServizi_DettaglioLinee PRIMARY KEY,
  PA_FE_Body_Id LONG,
  NumeroLinea LONG,
  Descrizione MEMO,
  TipoCessionePrestazione TEXT(2),
  UnitaMisura TEXT(10),
  Ritenuta TEXT(2),
  Natura TEXT(4),
  RiferimentoAmministrazione TEXT(20),
  Quantita DOUBLE,
  PrezzoUnitario DOUBLE,
  PrezzoTotale DOUBLE,
  AliquotaIva DOUBLE,
  DataInizioPeriodo DATETIME,
  DataFinePeriodo DATETIME
);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_PA_FE_Body_Id ON PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro
CREATE TABLE PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id LONG,
  TipoDato TEXT(10),
  RiferimentoTesto TEXT(60),
  RiferimentoNumero DOUBLE,
  RiferimentoData DATETIME
);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro_PA_FE_Body_Id ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro_Parent ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro (PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id);

-- owner PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici
CREATE TABLE PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id LONG,
  CodiceTipo TEXT(35),
  CodiceValore TEXT(35)
);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici_Body ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici_Parent ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici (PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id);

-- owner PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto
CREATE TABLE PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id LONG,
  Tipo TEXT(2),
  Percentuale DOUBLE,
  Importo DOUBLE
);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto_Body ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto_Parent ON PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto (PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id);

-- owner PA_FE_Body_DatiCassaPrevidenziale
CREATE TABLE PA_FE_Body_DatiCassaPrevidenziale (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiCassaPrevidenziale PRIMARY KEY,
  PA_FE_Body_Id LONG,
  TipoCassa TEXT(4),
  Ritenuta TEXT(2),
  Natura TEXT(4),
  RiferimentoAmministrazione TEXT(20),
  AlCassa DOUBLE,
  ImportoContributoCassa DOUBLE,
  ImponibileCassa DOUBLE,
  AliquotaIva DOUBLE
);
CREATE INDEX IX_PA_FE_Body_DatiCassaPrevidenziale_PA_FE_Body_Id ON PA_FE_Body_DatiCassaPrevidenziale (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiContratto
CREATE TABLE PA_FE_Body_DatiContratto (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiContratto PRIMARY KEY,
  PA_FE_Body_Id LONG,
  IdDocumento TEXT(20),
  Data DATETIME,
  NumItem TEXT(20),
  CodiceCommessaConvenzione TEXT(100),
  CodiceCUP TEXT(15),
  CodiceCIG TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_DatiContratto_PA_FE_Body_Id ON PA_FE_Body_DatiContratto (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiContratto_Riferimenti
CREATE TABLE PA_FE_Body_DatiContratto_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiContratto_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiContratto_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiContratto_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiContratto_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiContratto_Riferimenti_Parent ON PA_FE_Body_DatiContratto_Riferimenti (PA_FE_Body_DatiContratto_Id);

-- owner PA_FE_Body_DatiConvenzione
CREATE TABLE PA_FE_Body_DatiConvenzione (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiConvenzione PRIMARY KEY,
  PA_FE_Body_Id LONG,
  IdDocumento TEXT(20),
  Data DATETIME,
  NumItem TEXT(20),
  CodiceCommessaConvenzione TEXT(100),
  CodiceCUP TEXT(15),
  CodiceCIG TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_DatiConvenzione_PA_FE_Body_Id ON PA_FE_Body_DatiConvenzione (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiConvenzione_Riferimenti
CREATE TABLE PA_FE_Body_DatiConvenzione_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiConvenzione_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiConvenzione_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiConvenzione_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiConvenzione_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiConvenzione_Riferimenti_Parent ON PA_FE_Body_DatiConvenzione_Riferimenti (PA_FE_Body_DatiConvenzione_Id);

-- owner PA_FE_Body_DatiDDT
CREATE TABLE PA_FE_Body_DatiDDT (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiDDT PRIMARY KEY,
  PA_FE_Body_Id LONG,
  NumeroDDT TEXT(20),
  DataDDT DATETIME
);
CREATE INDEX IX_PA_FE_Body_DatiDDT_PA_FE_Body_Id ON PA_FE_Body_DatiDDT (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiDDT_Riferimenti
CREATE TABLE PA_FE_Body_DatiDDT_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiDDT_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiDDT_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiDDT_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiDDT_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiDDT_Riferimenti_PA_FE_Body_DatiDDT_Id ON PA_FE_Body_DatiDDT_Riferimenti (PA_FE_Body_DatiDDT_Id);

-- owner PA_FE_Body_DatiFattureCollegate
CREATE TABLE PA_FE_Body_DatiFattureCollegate (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiFattureCollegate PRIMARY KEY,
  PA_FE_Body_Id LONG,
  IdDocumento TEXT(20),
  Data DATETIME,
  NumItem TEXT(20),
  CodiceCommessaConvenzione TEXT(100),
  CodiceCUP TEXT(15),
  CodiceCIG TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_DatiFattureCollegate_PA_FE_Body_Id ON PA_FE_Body_DatiFattureCollegate (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiFattureCollegate_Riferimenti
CREATE TABLE PA_FE_Body_DatiFattureCollegate_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiFattureCollegate_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiFattureCollegate_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiFattureCollegate_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiFattureCollegate_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiFattureCollegate_Riferimenti_Parent ON PA_FE_Body_DatiFattureCollegate_Riferimenti (PA_FE_Body_DatiFattureCollegate_Id);

-- owner PA_FE_Body_DatiOrdineAcquisto
CREATE TABLE PA_FE_Body_DatiOrdineAcquisto (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiOrdineAcquisto PRIMARY KEY,
  PA_FE_Body_Id LONG,
  IdDocumento TEXT(20),
  Data DATETIME,
  NumItem TEXT(20),
  CodiceCommessaConvenzione TEXT(100),
  CodiceCUP TEXT(15),
  CodiceCIG TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_DatiOrdineAcquisto_PA_FE_Body_Id ON PA_FE_Body_DatiOrdineAcquisto (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiOrdineAcquisto_Riferimenti
CREATE TABLE PA_FE_Body_DatiOrdineAcquisto_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiOrdineAcquisto_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiOrdineAcquisto_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiOrdineAcquisto_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiOrdineAcquisto_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiOrdineAcquisto_Riferimenti_Parent ON PA_FE_Body_DatiOrdineAcquisto_Riferimenti (PA_FE_Body_DatiOrdineAcquisto_Id);

-- owner PA_FE_Body_DatiPagamento
CREATE TABLE PA_FE_Body_DatiPagamento (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiPagamento PRIMARY KEY,
  PA_FE_Body_Id LONG,
  CondizioniPagamento TEXT(4)
);
CREATE INDEX IX_PA_FE_Body_DatiPagamento_PA_FE_Body_Id ON PA_FE_Body_DatiPagamento (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiPagamento_Dettaglio
CREATE TABLE PA_FE_Body_DatiPagamento_Dettaglio (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiPagamento_Dettaglio PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiPagamento_Id LONG,
  GiorniTerminiPagamento LONG,
  Banca_ID LONG,
  Beneficiario TEXT(200),
  ModalitaPagamento TEXT(4),
  CodUfficioPostale TEXT(20),
  CognomeQuietanzante TEXT(60),
  NomeQuietanzante TEXT(60),
  CFQuietanzante TEXT(16),
  TitoloQuietanzante TEXT(10),
  IstitutoFinanziario TEXT(80),
  Iban TEXT(34),
  Abi TEXT(5),
  Cab TEXT(5),
  Bic TEXT(11),
  CodicePagamento TEXT(60),
  ImportoPagamento DOUBLE,
  ScontoPagamentoAnticipato DOUBLE,
  PenalitaPagamentiRitardati DOUBLE,
  DataRiferimentoTerminiPagamento DATETIME,
  DataScadenzaPagamento DATETIME,
  DataLimitePagamentoAnticipato DATETIME,
  DataDecorrenzaPenale DATETIME
);
CREATE INDEX IX_PA_FE_Body_DatiPagamento_Dettaglio_PA_FE_Body_Id ON PA_FE_Body_DatiPagamento_Dettaglio (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiPagamento_Dettaglio_Parent ON PA_FE_Body_DatiPagamento_Dettaglio (PA_FE_Body_DatiPagamento_Id);

-- owner PA_FE_Body_DatiRicezione
CREATE TABLE PA_FE_Body_DatiRicezione (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiRicezione PRIMARY KEY,
  PA_FE_Body_Id LONG,
  IdDocumento TEXT(20),
  Data DATETIME,
  NumItem TEXT(20),
  CodiceCommessaConvenzione TEXT(100),
  CodiceCUP TEXT(15),
  CodiceCIG TEXT(15)
);
CREATE INDEX IX_PA_FE_Body_DatiRicezione_PA_FE_Body_Id ON PA_FE_Body_DatiRicezione (PA_FE_Body_Id);

-- owner PA_FE_Body_DatiRicezione_Riferimenti
CREATE TABLE PA_FE_Body_DatiRicezione_Riferimenti (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiRicezione_Riferimenti PRIMARY KEY,
  PA_FE_Body_Id LONG,
  PA_FE_Body_DatiRicezione_Id LONG,
  RiferimentoNumeroLinea LONG,
  PA_FatturaElettronica_DatiBeniServizi_Id LONG
);
CREATE INDEX IX_PA_FE_Body_DatiRicezione_Riferimenti_PA_FE_Body_Id ON PA_FE_Body_DatiRicezione_Riferimenti (PA_FE_Body_Id);
CREATE INDEX IX_PA_FE_Body_DatiRicezione_Riferimenti_Parent ON PA_FE_Body_DatiRicezione_Riferimenti (PA_FE_Body_DatiRicezione_Id);

-- owner PA_FE_Body_DatiSAL
CREATE TABLE PA_FE_Body_DatiSAL (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_DatiSAL PRIMARY KEY,
  PA_FE_Body_Id LONG,
  RiferimentoFase LONG
);
CREATE INDEX IX_PA_FE_Body_DatiSAL_PA_FE_Body_Id ON PA_FE_Body_DatiSAL (PA_FE_Body_Id);

-- owner PA_FE_Body_ScontoMaggiorazione
CREATE TABLE PA_FE_Body_ScontoMaggiorazione (
  Id COUNTER CONSTRAINT PK_PA_FE_Body_ScontoMaggiorazione PRIMARY KEY,
  PA_FE_Body_Id LONG,
  Tipo TEXT(2),
  Percentuale DOUBLE,
  Importo DOUBLE
);
CREATE INDEX IX_PA_FE_Body_ScontoMaggiorazione_PA_FE_Body_Id ON PA_FE_Body_ScontoMaggiorazione (PA_FE_Body_Id);

-- read only; its rows come with the archive
-- owner PA_TipoDocumento
CREATE TABLE PA_TipoDocumento (
  Id COUNTER CONSTRAINT PK_PA_TipoDocumento PRIMARY KEY,
  Codice TEXT(4),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_TipoDocumento_Codice ON PA_TipoDocumento (Codice);

-- read only; its rows come with the archive
-- owner PA_Divise
CREATE TABLE PA_Divise (
  Id COUNTER CONSTRAINT PK_PA_Divise PRIMARY KEY,
  Codice TEXT(3),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_Divise_Codice ON PA_Divise (Codice);

-- read only; its rows come with the archive
-- owner PA_TipoCassa
CREATE TABLE PA_TipoCassa (
  Id COUNTER CONSTRAINT PK_PA_TipoCassa PRIMARY KEY,
  Codice TEXT(4),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_TipoCassa_Codice ON PA_TipoCassa (Codice);

-- read only; its rows come with the archive
-- owner PA_SoggettoEmittente
CREATE TABLE PA_SoggettoEmittente (
  Id COUNTER CONSTRAINT PK_PA_SoggettoEmittente PRIMARY KEY,
  Codice TEXT(2),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_SoggettoEmittente_Codice ON PA_SoggettoEmittente (Codice);

-- read only; its rows come with the archive
-- owner PA_CondizioniPagamento
CREATE TABLE PA_CondizioniPagamento (
  Id COUNTER CONSTRAINT PK_PA_CondizioniPagamento PRIMARY KEY,
  Codice TEXT(4),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_CondizioniPagamento_Codice ON PA_CondizioniPagamento (Codice);

-- read only; its rows come with the archive
-- owner PA_TipoRitenuta
CREATE TABLE PA_TipoRitenuta (
  Id COUNTER CONSTRAINT PK_PA_TipoRitenuta PRIMARY KEY,
  Codice TEXT(4),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_TipoRitenuta_Codice ON PA_TipoRitenuta (Codice);

-- read only; its rows come with the archive
-- owner Pa_Ritenute_CausalePagamento
CREATE TABLE Pa_Ritenute_CausalePagamento (
  Id COUNTER CONSTRAINT PK_Pa_Ritenute_CausalePagamento PRIMARY KEY,
  Codice TEXT(2),
  Descrizione MEMO
);
CREATE INDEX IX_Pa_Ritenute_CausalePagamento_Codice ON Pa_Ritenute_CausalePagamento (Codice);

-- read only; its rows come with the archive
-- owner Pa_TipoScontoMaggiorazione
CREATE TABLE Pa_TipoScontoMaggiorazione (
  Id COUNTER CONSTRAINT PK_Pa_TipoScontoMaggiorazione PRIMARY KEY,
  Codice TEXT(2),
  Descrizione TEXT(255)
);
CREATE INDEX IX_Pa_TipoScontoMaggiorazione_Codice ON Pa_TipoScontoMaggiorazione (Codice);

-- read only; its rows come with the archive
-- owner PA_TipoResa
CREATE TABLE PA_TipoResa (
  Id COUNTER CONSTRAINT PK_PA_TipoResa PRIMARY KEY,
  Codice TEXT(3),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_TipoResa_Codice ON PA_TipoResa (Codice);

-- read only; its rows come with the archive
-- owner PA_TipoCessionePrestazione
CREATE TABLE PA_TipoCessionePrestazione (
  Id COUNTER CONSTRAINT PK_PA_TipoCessionePrestazione PRIMARY KEY,
  Codice TEXT(2),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_TipoCessionePrestazione_Codice ON PA_TipoCessionePrestazione (Codice);

-- read only; its rows come with the archive
-- owner PA_EsigibilitaIva
CREATE TABLE PA_EsigibilitaIva (
  Id COUNTER CONSTRAINT PK_PA_EsigibilitaIva PRIMARY KEY,
  Codice TEXT(1),
  Descrizione TEXT(255)
);
CREATE INDEX IX_PA_EsigibilitaIva_Codice ON PA_EsigibilitaIva (Codice);

-- field help by FatturaPA element number; read only
-- owner PA_DescrizioniFunzionali
CREATE TABLE PA_DescrizioniFunzionali (
  Id COUNTER CONSTRAINT PK_PA_DescrizioniFunzionali PRIMARY KEY,
  Codice TEXT(20),
  Titolo TEXT(255),
  Descrizione MEMO
);
CREATE INDEX IX_PA_DescrizioniFunzionali_Codice ON PA_DescrizioniFunzionali (Codice);

-- grid layouts of this program only, same layout as the main archive's
-- owner griglie
CREATE TABLE griglie (
  Id COUNTER CONSTRAINT PK_griglie PRIMARY KEY,
  NomeComputer TEXT(255),
  NomeGriglia TEXT(255),
  CampiUtente MEMO, -- inferred
  WidthUtente MEMO, -- inferred
  CaptionUtente MEMO, -- inferred
  CampiPredefiniti MEMO, -- inferred
  WidthPredefiniti MEMO, -- inferred
  CaptionPredefiniti MEMO, -- inferred
  TotaleCampiPredefiniti LONG,
  CampoOrdinamento TEXT(255)
);
CREATE INDEX IX_griglie_NomeComputer ON griglie (NomeComputer);

-- default values of new rows of this program only
-- owner Personalizzazioni
CREATE TABLE Personalizzazioni (
  Id COUNTER CONSTRAINT PK_Personalizzazioni PRIMARY KEY,
  NomeTabella TEXT(255),
  NomeCampo TEXT(255),
  Tipo TEXT(1), -- inferred; "t", "n" or "f"
  Valore TEXT(255)
);
CREATE INDEX IX_Personalizzazioni_NomeTabella ON Personalizzazioni (NomeTabella);

-- opened at start, never read; no column beyond Id is named
-- owner DettaglioVeloce
CREATE TABLE DettaglioVeloce (
  Id COUNTER CONSTRAINT PK_DettaglioVeloce PRIMARY KEY
);
