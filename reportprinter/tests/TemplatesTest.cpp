// The shipped report templates: every kind of the catalogue, with the row the
// main program writes for it, printed by Stampa to PDF from a fixture archive
// with a few rows in every table the kinds read, once with its portrait
// template and once with its landscape twin. Each PDF is read back with
// poppler and must hold the company header, the rows' texts and the totals,
// and no placeholder left unresolved.

#include "core/ComputerName.h"
#include "core/Deployment.h"
#include "core/PrintHandoff.h"
#include "core/ReportCatalogue.h"
#include "platform/forms/testkit/TestKit.h"
#include "platform/reports/Painting.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportViewer.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace reportprinter;

namespace {

// The fixture rows, in Access SQL. Ids are given so that the rows link up;
// every current row of the main program stands on Id 1 (the credit note on 2).
const char* const kFixture[] = {
    "UPDATE ditta SET RagSoc = 'Trasporti Esempio S.r.l.', Via = 'Via Roma', Numero = '10', Cap = '20100', "
    "Comune = 'Milano', Provincia = 'MI', PIva = '01234567890', CodFisc = '01234567890', Tel = '02 1234567', "
    "Email = 'info@esempio.it', Pec = 'esempio@pec.it', CodiceSdi = 'ABC1234', ResponsabileDati = 'Anna Esposito' "
    "WHERE Id = 1",
    "INSERT INTO ClientiCategoria (Id, Descrizione) VALUES (1, 'Corrieri')",
    "INSERT INTO FornitorCategoria (Id, Descrizione) VALUES (1, 'Manutenzione')",
    "INSERT INTO Clienti (Id, Codice, Cliente, NominativoDocumenti, Via, Numero, Cap, Citta, Provincia, Iva, CodFiscale, "
    "Telefono, Cellulare, EMail, Categoria_ID, SaldoInizioAnno, Annullato, DestinazioneMerce) VALUES (1, 'C001', "
    "'Rossi Trasporti', 'Rossi Trasporti S.r.l.', 'Via Garibaldi', '5', '10121', 'Torino', 'TO', '09876543210', "
    "'09876543210', '011 555111', '333 1234567', 'rossi@esempio.it', 1, 120, False, 'Magazzino di Collegno')",
    "INSERT INTO Clienti (Id, Codice, Cliente, NominativoDocumenti, Via, Numero, Cap, Citta, Provincia, Iva, Telefono, "
    "Categoria_ID, Annullato) VALUES (2, 'C002', 'Bianchi Logistica', 'Bianchi Logistica S.p.A.', 'Corso Italia', "
    "'20', '50123', 'Firenze', 'FI', '05556667778', '055 222333', 1, False)",
    "INSERT INTO Fornitor (Id, Codice, Fornitore, VIA, Numero, Cap, Comune, Provincia, Iva, CodFiscale, Telefono, "
    "Categoria_ID, Annullato, SaldoInizioAnno) VALUES (1, 'F001', 'Carburanti Nord S.r.l.', 'Via Po', '8', '10100', "
    "'Torino', 'TO', '04445556667', '04445556667', '011 999888', 1, False, 300)",
    "INSERT INTO Fornitor (Id, Codice, Fornitore, Comune, Provincia, Annullato) VALUES (2, 'F002', "
    "'Officina Meccanica Verdi', 'Asti', 'AT', False)",
    "INSERT INTO Bank (Id, Banca, Via, Numero, Comune, Cap, Provincia, Iban) VALUES (1, 'Banca Popolare di Esempio', "
    "'Piazza Affari', '1', 'Milano', '20123', 'MI', 'IT60X0542811101000000123456')",
    "DELETE FROM ModPagamento",  // in place of the terms a new archive comes with
    "INSERT INTO ModPagamento (Id, Descrizione, NonVisualizzareStampa) VALUES (1, 'Bonifico 30 gg d.f.', False)",
    "INSERT INTO ModPagamento (Id, Descrizione, NonVisualizzareStampa) VALUES (2, 'Rimessa diretta', False)",
    "DELETE FROM Iva",  // in place of the rates a new archive comes with
    "INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)",
    "INSERT INTO UnitaMisura (Id, Descrizione) VALUES (1, 'Nr')",
    "INSERT INTO FatturaAspetto (Id, Descrizione) VALUES (1, 'Cartoni')",
    "INSERT INTO Vettore (ID, Descrizione, VettoreVisibile) VALUES (1, 'Mittente', True)",
    "INSERT INTO Comuni (Id, Comune, Cap, Provincia) VALUES (999001, 'Torino', '10121', 'TO')",
    "INSERT INTO CategoriePersonale (Id, Descrizione) VALUES (1, 'Autisti')",
    "INSERT INTO Personale (Id, Personale, Codice, Cognome, Nome, Indirizzo, Numero, Cap, Comune_Id, Tel, Cell, Email, "
    "Iva, CodFisc, DataAssunzione, CategoriaPersonale_ID, Annullato) VALUES (1, 'Luca Gialli', 'A01', 'Gialli', 'Luca', "
    "'Via Milano', '7', '10100', 999001, '011 777666', '347 1112223', 'luca@esempio.it', '12312312312', 'GLLLCU80A01L219X', "
    "#1/10/2020#, 1, False)",
    // Sales invoice 1, credit note 2, purchase invoice 3, supplier credit note 4.
    "INSERT INTO fattura (Id, Cliente_ID, Cliente, Data, Num, SerieFatturazione, FattNota, Carico, Banca_ID, "
    "ModPagamento_Id, Causale, Aspetto_ID, Porto_ID, Personale_ID, Vettore_ID, ConaiAssolto, Note, TotImponibile, "
    "TotImposta, TotFattura, TotDettaglioImponibile, TotDettaglioImposta, TotDettaglioFattura, ScissionePagamenti) "
    "VALUES (1, 1, 'Rossi Trasporti S.r.l.', #3/15/2024#, 12, 'A', False, False, 1, 1, 'Servizi di trasporto di marzo', "
    "1, 1, 1, 1, True, 'Grazie per la preferenza', 1250, 275, 1525, 105, 23.1, 128.1, False)",
    "INSERT INTO fattura (Id, Cliente_ID, Cliente, Data, Num, SerieFatturazione, FattNota, Carico, Banca_ID, "
    "ModPagamento_Id, NCFattNumRif, NCFattDataRif, NCFatSerieRif, Causale, Note, TotImponibile, TotImposta, TotFattura) "
    "VALUES (2, 1, 'Rossi Trasporti S.r.l.', #3/20/2024#, 3, 'A', True, False, 1, 2, 12, #3/15/2024#, 'A', "
    "'Storno parziale', 'Collo danneggiato', 100, 22, 122)",
    "INSERT INTO fattura (Id, Fornitore_ID, Fornitore, Data, NumeroCarico, DataRegistrazione, ProgressivoCarico, "
    "FattNota, Carico, Banca_ID, ModPagamento_Id, Personale_ID, Vettura_ID, Note, TotImponibile, TotImposta, TotFattura) "
    "VALUES (3, 1, 'Carburanti Nord S.r.l.', #3/10/2024#, 'F/889', #3/12/2024#, 7, False, True, 1, 1, 1, 1, "
    "'Gasolio marzo', 800, 176, 976)",
    "INSERT INTO fattura (Id, Fornitore_ID, Fornitore, Data, NumeroCarico, DataRegistrazione, ProgressivoCarico, "
    "FattNota, Carico, ModPagamento_Id, TotImponibile, TotImposta, TotFattura) VALUES (4, 2, 'Officina Meccanica Verdi', "
    "#3/18/2024#, 'NC/5', #3/19/2024#, 8, True, True, 2, 50, 11, 61)",
    "INSERT INTO fattdett (Id, NumFatt, Codice, Descrizione, Um, Um_ID, ValoreUnitario, Sconto, ValoreTotale, AliquotaIva, "
    "Iva_Id, NumeroRiga, TipoRiga, Note) VALUES (1, 1, 'TR01', 'Trasporto Torino-Milano', 2, 1, 500, 0, 1000, 22, 1, 1, "
    "'A', 'Viaggi del 4 e del 6 marzo')",
    "INSERT INTO fattdett (Id, NumFatt, Codice, Descrizione, Um, Um_ID, ValoreUnitario, Sconto, ValoreTotale, AliquotaIva, "
    "Iva_Id, NumeroRiga, TipoRiga) VALUES (2, 1, 'DF', 'Diritto fisso', 1, 1, 250, 0, 250, 22, 1, 2, 'A')",
    "INSERT INTO NotaCreditoRighe (Id, NotaCredito_ID, Codice, Descrizione, Um, Um_ID, ValoreUnitario, Sconto, "
    "ValoreTotale, AliquotaIva, Iva_Id, NumeroRiga) VALUES (1, 2, 'TR01', 'Storno trasporto Torino-Milano', 1, 1, 100, 0, "
    "100, 22, 1, 1)",
    "INSERT INTO FatturaScadenze (Id, Fattura_ID, Cliente_id, Numero, DataScadenza, Importo, Tipo, ModPagamento_Id, "
    "Banca_ID, Operazione, Pagato) VALUES (1, 1, 1, 1, #4/15/2024#, 762.5, 'V', 1, 1, 'Bonifico', False)",
    "INSERT INTO FatturaScadenze (Id, Fattura_ID, Cliente_id, Numero, DataScadenza, DataPagamento, Importo, Tipo, "
    "ModPagamento_Id, Banca_ID, Operazione, Pagato) VALUES (2, 1, 1, 2, #5/15/2024#, #5/14/2024#, 762.5, 'V', 1, 1, "
    "'Bonifico', True)",
    "INSERT INTO FatturaScadenze (Id, Fattura_ID, Cliente_id, Numero, DataScadenza, Importo, Tipo, ModPagamento_Id, "
    "Pagato) VALUES (3, 2, 1, 1, #3/20/2024#, 122, 'N', 2, False)",
    "INSERT INTO FatturaScadenze (Id, Fattura_ID, Fornitore_id, Numero, DataScadenza, Importo, Tipo, ModPagamento_Id, "
    "Banca_ID, Pagato) VALUES (4, 3, 1, 1, #4/10/2024#, 976, 'C', 1, 1, False)",
    "INSERT INTO FatturaScadenze (Id, Fattura_ID, Fornitore_id, Numero, DataScadenza, DataPagamento, Importo, Tipo, "
    "ModPagamento_Id, Pagato) VALUES (5, 4, 2, 1, #3/25/2024#, #3/25/2024#, 61, 'B', 2, True)",
    // The cash book of March 2024: two bank movements, one cash receipt.
    "INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Conto economico')",
    "INSERT INTO ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) VALUES (1, 1, 'Ricavi')",
    "INSERT INTO ContabilitaConti (Id, Descrizione, Raggruppamento_ID) VALUES (1, 'Ricavi da trasporti', 1)",
    "INSERT INTO finanzia (Id, Data, Operazione, Entrata, Uscita, Cliente_id, Tipologia_ID, Banca_ID, ModPagamento_Id, "
    "ContabilitaConti_ID, Note, Corrispettivi) VALUES (1, #3/5/2024#, 'Incasso fattura 12', 762.5, 0, 1, 2, 1, 1, 1, "
    "'Prima rata', False)",
    "INSERT INTO finanzia (Id, Data, Operazione, Entrata, Uscita, Fornitore_id, Tipologia_ID, Banca_ID, ModPagamento_Id, "
    "Corrispettivi) VALUES (2, #3/8/2024#, 'Pagamento gasolio', 0, 976, 1, 2, 1, 1, False)",
    "INSERT INTO finanzia (Id, Data, Operazione, Entrata, Uscita, Tipologia_ID, Corrispettivi, AliquotaIva) VALUES (3, "
    "#3/9/2024#, 'Corrispettivi giornalieri', 150, 0, 1, True, 22)",
    // Shipments: 1 and 2 on bordereau 1, 3 a pick-up order.
    "INSERT INTO Borderau (Id, Cliente_id, Codice, Data, DataArrivo, Autista, Targa, Note) VALUES (1, 1, 'B-2024-015', "
    "#3/4/2024#, #3/4/2024#, 'Mario Neri', 'CD456EF', 'Arrivo regolare')",
    "INSERT INTO Esportazioni (Id, Cliente, Data) VALUES (1, 'Rossi Trasporti S.r.l.', #3/7/2024#)",
    "INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Data_Bolla_Fattura, Numero_Bolla_Fattura, Colli, Peso, "
    "Volume, Bancali, BancaliNonResi, TipoBancali, ImportoContrassegno, ImportoPortoAssegnato, ImportoCompetenze, "
    "SpeseTelefoniche, Consegna_Piani, Altre_Spese, MittenteCodice, MittenteNominativo, MittenteIndirizzo, MittenteCap, "
    "MittenteComune, MittenteProvincia, DestinatarioNominativo, DestinatarioIndirizzo, DestinatarioCap, "
    "DestinatarioComune, DestinatarioProvincia, DestinatarioTelefono, DestinatarioCellulare, StatoConsegna, DataConsegna, "
    "TipoConsegna, TipoPorto, OrdineRitiro, Chiusa, Fatturato, Esportato, Reso, Esportazione_ID, Note1, Note2, "
    "DescrizioneTipologiaMerce, DataCons_Tassativa, DataAppuntamento) VALUES (1, 'SP0001', 1, 1, #3/4/2024#, '45', 3, "
    "120.5, 0.8, 1, 0, 'EPAL', 350, 0, 45, 2, 0, 0, 'M01', 'Rossi Trasporti S.r.l.', 'Via Garibaldi 5', '10121', "
    "'Torino', 'TO', 'Ferramenta Gialli', 'Via Dante 8', '20121', 'Milano', 'MI', '02 3334445', '339 8887776', "
    "'Consegnata', #3/6/2024#, 'Standard', 'Franco', False, True, False, True, False, 1, 'Consegna al mattino', "
    "'Scarico con sponda', 'Ferramenta', #3/6/2024#, #3/6/2024 9:30:00#)",
    "INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Data_Bolla_Fattura, Numero_Bolla_Fattura, Colli, Peso, "
    "Volume, Bancali, BancaliNonResi, TipoBancali, ImportoContrassegno, ImportoPortoAssegnato, ImportoCompetenze, "
    "MittenteNominativo, MittenteComune, MittenteProvincia, DestinatarioNominativo, DestinatarioIndirizzo, "
    "DestinatarioCap, DestinatarioComune, DestinatarioProvincia, StatoConsegna, TipoConsegna, OrdineRitiro, Chiusa, "
    "Esportazione_ID) VALUES (2, 'SP0002', 2, 1, #3/4/2024#, '46', 5, 300, 1.5, 2, 1, 'EPAL', 120, 30, 60, "
    "'Bianchi Logistica S.p.A.', 'Firenze', 'FI', 'Supermercato Blu', 'Via Emilia 100', '40100', 'Bologna', 'BO', "
    "'In consegna', 'Al piano', False, False, 1)",
    "INSERT INTO Spedizioni (Id, Codice, Cliente_id, Data_Bolla_Fattura, Numero_Bolla_Fattura, Colli, Peso, Volume, "
    "ImportoContrassegno, ImportoCompetenze, MittenteNominativo, MittenteIndirizzo, MittenteCap, MittenteComune, "
    "MittenteProvincia, DestinatarioNominativo, DestinatarioComune, DestinatarioProvincia, RitiroNominativo, "
    "RitiroIndirizzo, RitiroCap, RitiroComune, RitiroProvincia, RitiroTelefono, StatoConsegna, OrdineRitiro, Chiusa, "
    "DisposizioniConsegna) VALUES (3, 'RT0003', 1, #3/11/2024#, '51', 2, 40, 0.2, 80, 25, 'Magazzino Viola', "
    "'Via Prè 3', '16126', 'Genova', 'GE', 'Rossi Trasporti S.r.l.', 'Torino', 'TO', 'Magazzino Viola', 'Via Prè 3', "
    "'16126', 'Genova', 'GE', '010 246810', 'Da ritirare', True, False, 'Citofonare al magazzino')",
    "DELETE FROM TipologiaGiacenza",
    "INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (1, 'GD', 'Giacenza in deposito')",
    "INSERT INTO CausaliGiacenze (Id, Codice, Descrizione) VALUES (1, 'ASS', 'Destinatario assente')",
    "INSERT INTO Giacenze (Id, Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale_Id, Causale, "
    "Tipologia_Id, Tipologia, Note, ImportoGiorniGiacenza, Riconsegna, DossierGiacenza, SpeseTelefoniche, "
    "Consegna_Piani, Altre_Spese, Totale, Chiusa) VALUES (1, 1, 1, 1, #3/6/2024#, #3/10/2024#, 1, "
    "'Destinatario assente', 1, 'Giacenza in deposito', 'Riconsegna concordata', 20, 15, 5, 2, 0, 0, 42, True)",
    "INSERT INTO Giacenze (Id, Codice, Spedizione_id, Cliente_id, DataInizio, Causale, Tipologia_Id, Tipologia, "
    "ImportoGiorniGiacenza, Totale, Chiusa) VALUES (2, 2, 3, 1, #3/12/2024#, 'Mittente chiuso', 1, "
    "'Giacenza in deposito', 12, 12, False)",
    "INSERT INTO Anomalie (Id, Spedizione_id, Cliente_id, Data, TipologiaAnomalia, Descrizione, Note) VALUES (1, 1, 1, "
    "#3/5/2024#, 'Collo danneggiato', 'Imballo rotto su un collo', 'Foto allegate')",
    "INSERT INTO Padroncini (Id, Codice, RagioneSociale, Indirizzo, Numero, Comune_Id, Tel, Cell, Iva, CodFisc, "
    "TariffaGiornaliera, TariffaOraria, Iban, ScadenzaDurc) VALUES (1, 'P01', 'Autotrasporti Blu', 'Via Po', '3', 999001, "
    "'011 121212', '340 5556667', '11122233344', 'BLUMRC70A01L219Z', 180, 25, 'IT02A0306901000100000009999', "
    "#6/30/2024#)",
    "INSERT INTO PadronciniScadenze (Id, Padroncino_ID, Numero, DataScadenza, DataRiferimento, Importo, Pagato, "
    "ModPagamento_Id, Note) VALUES (1, 1, 1, #4/30/2024#, #3/31/2024#, 180, False, 1, 'Viaggi di marzo')",
    "INSERT INTO PadronciniScadenze (Id, Padroncino_ID, Numero, DataScadenza, DataRiferimento, DataPagamento, Importo, "
    "Pagato, ModPagamento_Id, Note) VALUES (2, 1, 2, #3/31/2024#, #2/29/2024#, #3/31/2024#, 200, True, 1, "
    "'Viaggi di febbraio')",
    "INSERT INTO Indirizzi (ID, RagioneSociale) VALUES (1, 'Deposito Rossi')",
    "INSERT INTO Indirizzi (ID, RagioneSociale) VALUES (2, 'Ferramenta Gialli')",
    "INSERT INTO DistinteUscita (Id, Codice, Numero, Data, DataInizioConsegne, Targa, Targa1, Targa2, Autista, "
    "Personale_ID, Padroncino_ID, Partenza, Arrivo, Note, TotaleColli, TotaleChili, TotaleContrassegni, "
    "TotaleCompetenze, CostoPadroncino, Costo, DataScarico, Cliente_Id, Mittente_ID, Destinatario_ID, TotImponibile, "
    "TotImposta, TotFattura, Chiusa) VALUES (1, 'DU-031', 31, #3/5/2024#, #3/5/2024#, 'AB123CD', 'AB123CD', "
    "'XY987ZW', 'Luca Gialli', 1, 1, 'Torino', 'Milano', 'Carico entro le 7', 8, 420.5, 470, 105, 180, 180, "
    "#3/5/2024#, 1, 1, 2, 300, 66, 366, False)",
    "INSERT INTO DistinteUscita_Righe (Id, Distinta_id, Spedizione_id, NumeroRiga) VALUES (1, 1, 1, 1)",
    "INSERT INTO DistinteUscita_Righe (Id, Distinta_id, Spedizione_id, NumeroRiga) VALUES (2, 1, 2, 2)",
    "INSERT INTO Conti (Id, Testata_ID, Descrizione, Um, TotaleImponibile) VALUES (1, 1, 'Viaggio Torino-Milano', 1, 300)",
    "INSERT INTO DistinteResi (Id, Codice, Data, DataConsegna, Targa, Autista, Sigillo, Note, Cliente_id, Partenza, "
    "Arrivo, TotaleColli, TotaleChili, TotaleContrassegni, Chiusa) VALUES (1, 'DR-007', #3/11/2024#, #3/12/2024#, "
    "'AB123CD', 'Luca Gialli', 'S-5521', 'Resi al mittente', 1, 'Milano', 'Torino', 3, 120.5, 0, False)",
    "INSERT INTO DistinteResi_Righe (id, Distinta_id, Spedizione_id) VALUES (1, 1, 1)",
    // Cash-on-delivery payments: 1 remitted by cheque, 2 still to remit, 3 of the pick-up order.
    "INSERT INTO Pagamenti (Id, Spedizione_id, Cliente_id, TipologiaPagamento, TipologiaPagamento_codice, "
    "ImportoContrassegno, ImportoPortoAssegnato, ImportoCompetenze, DataScadenza, DataIncasso, NumeroAssegno, Banca, "
    "Note, Rimessa, Rimessa_ID, Chiusa, Fatturato) VALUES (1, 1, 1, 'Assegno', 'A', 350, 0, 45, #3/6/2024#, "
    "#3/6/2024#, '0012345678', 'Banca di Torino', 'Assegno circolare', True, 1, True, False)",
    "INSERT INTO Pagamenti (Id, Spedizione_id, Cliente_id, TipologiaPagamento, TipologiaPagamento_codice, "
    "ImportoContrassegno, ImportoPortoAssegnato, DataIncasso, Rimessa, Chiusa) VALUES (2, 2, 2, 'Contanti', 'C', 120, "
    "30, #3/7/2024#, False, False)",
    "INSERT INTO Pagamenti (Id, Spedizione_id, Cliente_id, TipologiaPagamento, TipologiaPagamento_codice, "
    "ImportoContrassegno, ImportoCompetenze, DataIncasso, Rimessa) VALUES (3, 3, 1, 'Contanti', 'C', 80, 25, "
    "#3/12/2024#, False)",
    "INSERT INTO Rimesse (Id, Numero, Data, Cliente_id, TipologiaPagamento, TipologiaPagamento_codice, NumeroAssegno, "
    "Banca_ID, Note, TotaleRimessa, Scadenza) VALUES (1, 4, #3/7/2024#, 1, 'Assegno', 'A', '0099887766', 1, "
    "'Contrassegni della settimana 10', 350, #3/7/2024#)",
    "INSERT INTO RimesseRighe (id, Rimessa_id, Pagamento_id) VALUES (1, 1, 1)",
    "INSERT INTO FatturaDettaglio_Righe (Id, NumFatt, Spedizione_id, Borderau_id, Codice, Data, Descrizione, TipoRiga, "
    "ValoreUnitario) VALUES (1, 1, 1, 1, 'SP0001', #3/4/2024#, 'Spedizione Torino-Milano', 'S', 45)",
    "INSERT INTO FatturaDettaglio_Righe (Id, NumFatt, Spedizione_id, Borderau_id, Codice, Data, Descrizione, TipoRiga, "
    "ValoreUnitario) VALUES (2, 1, 2, 1, 'SP0002', #3/4/2024#, 'Spedizione Firenze-Bologna', 'S', 60)",
    "INSERT INTO PreventiTestata (Id, Cliente_ID, Cliente, Data, Numero, TotImponibile, TotImposta, TotalePreventivo, "
    "Note) VALUES (1, 2, 'Bianchi Logistica S.p.A.', #3/1/2024#, 5, 900, 198, 1098, 'Offerta per il secondo trimestre')",
    "INSERT INTO PreventiRighe (Id, Prev_ID, Codice, Descrizione, Um, Um_ID, ValoreUnitario, Sconto, ValoreTotale, "
    "AliquotaIva, Iva_Id, NumeroRiga) VALUES (1, 1, 'TS', 'Trasporto settimanale Firenze-Bologna', 4, 1, 200, 0, 800, 22, "
    "1, 1)",
    "INSERT INTO PreventiRighe (Id, Prev_ID, Codice, Descrizione, Um, Um_ID, ValoreUnitario, Sconto, ValoreTotale, "
    "AliquotaIva, Iva_Id, NumeroRiga) VALUES (2, 1, 'DM', 'Deposito merce', 1, 1, 100, 0, 100, 22, 1, 2)",
    "INSERT INTO Buoni (Id, Numero, Data, Cliente_ID, Cliente, TipoPorto, Colli, Peso, Volume, RifMittente, Tassato, "
    "Natura, DataCons_Tassativa, DataSpedizione, CodiceSpedizione, Note) VALUES (1, 21, #3/8/2024#, 1, "
    "'Rossi Trasporti S.r.l.', 'Franco', 4, 210, 1.2, 'Ord. 778', 95, 'Ricambi auto', #3/9/2024#, #3/8/2024#, 'SP0001', "
    "'Fragile')",
    // Fleet.
    "INSERT INTO Veicoli (Id, Descrizione) VALUES (1, 'Furgone')",
    "DELETE FROM Carburanti",  // in place of the fuels a new archive comes with
    "INSERT INTO Carburanti (Id, Descrizione, Prezzo) VALUES (1, 'Gasolio', 1.75)",
    "INSERT INTO Rifornimenti (Id, Descrizione) VALUES (1, 'Distributore Via Roma')",
    "INSERT INTO Vetture (Id, Modello, NumTelaio, Targa, Veicolo_ID, DataImmatricolazione, Cilindrata, Colore, "
    "Chilometri, Personale_ID, CostoAcquisto, TotaleCostoManutenzione, TotaleCarburante, Note) VALUES (1, "
    "'Furgone 35q', 'ZFA25000001234567', 'AB123CD', 1, #5/20/2019#, 2300, 'Bianco', 185000, 1, 32000, 1250, 201.5, "
    "'Gancio traino')",
    "INSERT INTO VettureCosti (Id, Vettura_ID, Data, TipologiaCosto, Importo, Note) VALUES (1, 1, #3/2/2024#, "
    "'Tagliando', 450, 'Cambio olio e filtri')",
    "INSERT INTO VettureCosti (Id, Vettura_ID, Data, TipologiaCosto, Importo, Note) VALUES (2, 1, #3/20/2024#, "
    "'Pneumatici', 800, 'Quattro gomme')",
    "INSERT INTO VettureSchede (Id, Vettura_ID, Scheda, Numero, Pin, Note) VALUES (1, 1, 'Carta carburante', '7001 2345', "
    "'4321', 'Valida fino al 2026')",
    "INSERT INTO Cisterne (Id, Carburante_ID, Descrizione, Litri) VALUES (1, 1, 'Cisterna sede', 5000)",
    "INSERT INTO CisterneCarico (ID, Cisterna_ID, Data, Fattura_ID, Importo, Litri) VALUES (1, 1, #3/1/2024#, 3, 4375, "
    "2500)",
    "INSERT INTO VettureCarburante (Id, Vettura_ID, Data, Litri, Importo, KmPartenza, KmArrivo, KmDifferenza, "
    "VettureScheda_ID, Personale_ID, Rifornimento_ID, Cisterna_ID, Cisterna, Carburante_id, Note) VALUES (1, 1, "
    "#3/3/2024#, 60, 105, 185000, 185650, 650, 1, 1, 1, 1, 'Cisterna sede', 1, 'Pieno')",
    "INSERT INTO VettureCarburante (Id, Vettura_ID, Data, Litri, Importo, KmPartenza, KmArrivo, KmDifferenza, "
    "Personale_ID, Rifornimento_ID, Carburante_id) VALUES (2, 1, #3/17/2024#, 55, 96.5, 185650, 186200, 550, 1, 1, 1)",
    "INSERT INTO VettureScadenze (Id, Vettura_ID, Descrizione, DataScadenza, DataAvviso, Validato, Note) VALUES (1, 1, "
    "'Revisione annuale', #9/30/2024#, #9/1/2024#, False, 'Prenotare in officina')",
    // Staff.
    "INSERT INTO PersonaleScadenze (Id, Personale_ID, Tipologia, Descrizione, DataScadenza, DataAvviso, Validato, Note) "
    "VALUES (1, 1, 'Patente', 'Rinnovo patente C', #6/30/2024#, #6/1/2024#, False, 'Visita medica prima')",
    "INSERT INTO PersonaleCosti (Id, Personale_ID, Data, TipologiaCosto, Importo, Note) VALUES (1, 1, #3/3/2024#, "
    "'Visita medica', 80, 'Idoneità alla guida')",
    "INSERT INTO PersonaleCosti (Id, Personale_ID, Data, TipologiaCosto, Importo, Note) VALUES (2, 1, #3/21/2024#, "
    "'Corso CQC', 250, 'Aggiornamento periodico')",
    "INSERT INTO PersonaleStipendi (Id, Anno, Mese, Personale_ID, Base, Giorni, Trasferta, Assegni, Addebiti, "
    "Addebiti_Descrizione, Accrediti, Accrediti_Descrizione, ImportoBonifico, DataPagamento, TotaleParziale, Note) VALUES "
    "(1, 2024, 'Marzo', 1, 1800, 22, 150, 0, 50, 'Anticipo del 10 marzo', 30, 'Rimborso pasti', 1930, #4/10/2024#, "
    "1930, 'Bonifico ordinario')",
    "INSERT INTO Calendario (Id, Data, DataAvviso, Cliente_ID, Cliente, Personale_Id, Personale, TipologiaCalendario, "
    "Note, Conclusa) VALUES (1, #3/14/2024 9:30:00#, #3/13/2024#, 1, 'Rossi Trasporti S.r.l.', 1, 'Luca Gialli', "
    "'Appuntamento', 'Ritiro documenti', False)",
    // VAT settlements of the first quarter and of March.
    "INSERT INTO ContabilitaChiusuraIvaTrimestre (Id, Anno, Trimestre, CreditoResiduoTrimestrePassato, "
    "AcquistiImponibile, AcquistiImposta, VenditaImponibile, VenditaImposta, CorrispettiviImponibile, "
    "CorrispettiviImposta, TotaleIvaDebito, TotaleIvaCredito) VALUES (1, 2024, 1, 100, 800, 176, 1250, 275, 123, 27, "
    "302, 276)",
    "INSERT INTO ContabilitaChiusuraIvaTrimestreRighe (Id, Iva_ID, ContabilitaChiusuraIvaTrimestre_ID, IvaDescrizione, "
    "Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES (1, 1, 1, 'Iva 22%', False, False, 1250, 275)",
    "INSERT INTO ContabilitaChiusuraIvaTrimestreRighe (Id, Iva_ID, ContabilitaChiusuraIvaTrimestre_ID, IvaDescrizione, "
    "Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES (2, 1, 1, 'Iva 22%', True, False, 800, 176)",
    "INSERT INTO ContabilitaChiusuraIvaTrimestreRighe (Id, Iva_ID, ContabilitaChiusuraIvaTrimestre_ID, IvaDescrizione, "
    "Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES (3, 1, 1, 'Iva 22%', False, True, 123, 27)",
    "INSERT INTO ContabilitaChiusuraIvaMensile (Id, Anno, Mese, DescrizioneMese, CreditoResiduoMesePassato, "
    "AcquistiImponibile, AcquistiImposta, VenditaImponibile, VenditaImposta, CorrispettiviImponibile, "
    "CorrispettiviImposta, TotaleIvaDebito, TotaleIvaCredito) VALUES (1, 2024, 3, 'Marzo', 40, 800, 176, 1250, 275, 0, 0, "
    "275, 216)",
    "INSERT INTO ContabilitaChiusuraIvaMensileRighe (Id, Iva_ID, ContabilitaChiusuraIvaMensile_ID, IvaDescrizione, "
    "Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES (1, 1, 1, 'Iva 22%', False, False, 1250, 275)",
    "INSERT INTO ContabilitaChiusuraIvaMensileRighe (Id, Iva_ID, ContabilitaChiusuraIvaMensile_ID, IvaDescrizione, "
    "Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES (2, 1, 1, 'Iva 22%', True, False, 800, 176)",
};

// This workstation's work rows (balance, account situation, notices).
QStringList workRows(const QString& computer) {
  // The name goes into the statements as an SQL text literal, so an apostrophe in it is doubled: a
  // workstation called PC'1 becomes 'PC''1'. Left single, it would end the literal early and break
  // every statement built with it. A null name gives the empty literal '', which is enough for
  // fixtureTables(), since that reads nothing but the table names.
  const QString c = QStringLiteral("'") + QString(computer).replace(u'\'', QStringLiteral("''")) + u'\'';
  // The third balance row belongs to a workstation called ALTRO-PC and takes no argument. It is
  // there to be left out: kind 54 expects 1.250,00 - 800,00 = 450,00, and its 99999 would spoil
  // that total if the report did not keep to the rows of its own workstation. The others carry the
  // name passed in.
  return {
      QStringLiteral("INSERT INTO TempBilancio (Carico, ContabilitaConti_ID, Corrispettivi, DescrizioneData, NomeComputer, "
                     "TotaleImponibile, TotaleIva) VALUES (False, 1, False, 'Marzo 2024', %1, 1250, 275)").arg(c),
      QStringLiteral("INSERT INTO TempBilancio (Carico, ContabilitaConti_ID, Corrispettivi, DescrizioneData, NomeComputer, "
                     "TotaleImponibile, TotaleIva) VALUES (True, 1, False, 'Marzo 2024', %1, -800, 176)").arg(c),
      QStringLiteral("INSERT INTO TempBilancio (Carico, ContabilitaConti_ID, Corrispettivi, DescrizioneData, NomeComputer, "
                     "TotaleImponibile, TotaleIva) VALUES (False, 1, False, 'Marzo 2024', 'ALTRO-PC', 99999, 1)"),
      QStringLiteral("INSERT INTO TempContabilitaConto (ContabilitaConti_ID, DataDocumento, DataRegistrazione, "
                     "Descrizione, DescrizioneData, DescrizioneTipologia, NomeComputer, NumeroDocumento, SerieFatturazione, "
                     "Tipologia, TotaleImponibile, TotaleSegnato, SaldoConto) VALUES (1, #3/15/2024#, #3/15/2024#, 'Rossi Trasporti "
                     "S.r.l.', 'Marzo 2024', 'Fatture di vendita', %1, '12', 'A', 1, 1250, 1250, 450)").arg(c),
      QStringLiteral("INSERT INTO TempContabilitaConto (ContabilitaConti_ID, DataDocumento, DataRegistrazione, "
                     "Descrizione, DescrizioneData, DescrizioneTipologia, NomeComputer, NumeroDocumento, ProgressivoCarico, "
                     "Tipologia, TotaleImponibile, TotaleSegnato, SaldoConto) VALUES (1, #3/10/2024#, #3/12/2024#, 'Carburanti Nord "
                     "S.r.l.', 'Marzo 2024', 'Fatture di acquisto', %1, 'F/889', 7, 3, 800, -800, 450)").arg(c),
      QStringLiteral("INSERT INTO TempAvvisi (NomeComputer, Testo) VALUES (%1, 'Vi informiamo che dal primo aprile il "
                     "magazzino resterà chiuso il sabato.')").arg(c),
      QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES (%1, 1)").arg(c),
      QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES (%1, 2)").arg(c),
  };
}

// One print of the table: the kind, the options that choose among its
// templates, the template the catalogue must name and what its PDF shows
// (each text on one line of the page, the words of a line in order).
struct Case {
  // The number of the kind in the catalogue, handed to core::BuildReportRow(). Kinds 4, 5 and 8
  // have more than one entry here, as their template depends on the options below, so the number
  // alone does not identify an entry.
  int kind;
  // It also goes into the PDF's file name, where it keeps the entries of one kind apart, as in
  // 8RigaIva.pdf and 8NoRigaIva.pdf. Two entries of a kind need different suffixes, and the suffix
  // has to be letters, digits or empty, because GoogleTest takes it as part of a test name.
  const char* variant;  // name suffix of the test
  // Copied to the option DocumentiRigaIvato by inputs(). Kinds 4, 5 and 8 answer false with their
  // NoRigaIva template. The entries are filled by position, so moving a field of this struct means
  // rewriting the whole table.
  bool rigaIvato = true;
  // Copied to the option PrezzoPreventivo by inputs(). In the table it matters to kind 5, where
  // false with rigaIvato true leads to Preventivi2.rpt, whose expected lines show the quantity of
  // a row without its price.
  bool prezzoPreventivo = true;
  // The portrait name, also for the landscape print: printKind() compares it with the catalogue's
  // answer before it turns to the twin. The pointer is not owned. In the table it points to a
  // literal, while forEachDocumentPrint() points it at a byte array that has to live as long as
  // the Case is used.
  const char* templateName;
  // An inner list is one line of the page, in order from left to right, and may leave out words
  // that stand between. The tests that build a Case by hand leave this empty and check the text
  // themselves.
  std::vector<std::vector<const char*>> lines;
};

// The table is a static local of a function, so it is built on the first call, whichever code asks
// first, and lives until the program ends. caseOf() relies on that when it returns a reference
// into it.
const std::vector<Case>& cases() {
  // The expected totals follow from kFixture and inputs(), so a changed amount there has to be
  // carried through here. Kind 2 sums shipments 1 and 2: 3 + 5 = 8 parcels, 120,50 + 300,00 =
  // 420,50 kg, 350,00 + 120,00 = 470,00. Kind 20 takes the credit note off: 762,50 - 122,00 =
  // 640,50. Kind 74 carries forward 276,00 + 100,00 - 302,00 = 74,00, and kind 79 leaves 275,00 -
  // 216,00 - 40,00 = 19,00 to pay.
  static const std::vector<Case> all = {
      {1, "", true, true, "Clienti.rpt",
       {{"C001", "Rossi Trasporti S.r.l.", "Via Garibaldi 5", "10121 Torino (TO)"}, {"Bianchi Logistica S.p.A."},
        {"Totale generale", "2 clienti"}}},
      {2, "", true, true, "SpedizioniTotali.rpt",
       {{"Cliente: Bianchi Logistica S.p.A."}, {"SP0002", "B-2024-015", "Supermercato Blu", "Bologna (BO)", "5", "300,00",
                                               "120,00", "60,00"},
        {"SP0001", "Ferramenta Gialli", "3", "120,50", "350,00", "45,00"},
        {"Totale cliente", "1 spedizione", "3", "120,50", "350,00", "45,00"},
        {"Totale generale", "2 spedizioni", "8", "420,50", "470,00", "105,00"}}},
      {3, "", true, true, "Fornitori.rpt",
       {{"F001", "Carburanti Nord S.r.l.", "Via Po 8", "10100 Torino (TO)"}, {"Totale generale", "2 fornitori"}}},
      {4, "RigaIva", true, true, "NoteCredito.rpt",
       {{"NOTA DI CREDITO"}, {"Rossi Trasporti S.r.l."}, {"Via Garibaldi 5"}, {"P.IVA 09876543210"},
        {"A storno della fattura n. 12", "15/03/2024"}, {"Storno trasporto Torino-Milano", "100,00", "22"},
        {"TOTALE NOTA", "€ 122,00"}, {"Scadenze di pagamento"}, {"20/03/2024", "Rimessa diretta", "€ 122,00"}}},
      {4, "NoRigaIva", false, true, "NoteCreditoNoRigaIva.rpt",
       {{"NOTA DI CREDITO"}, {"Storno trasporto Torino-Milano", "100,00"}, {"Iva 22%", "100,00", "22,00"},
        {"TOTALE NOTA", "€ 122,00"}}},
      {5, "Prezzi", true, true, "Preventivi.rpt",
       {{"PREVENTIVO"}, {"Bianchi Logistica S.p.A."}, {"Trasporto settimanale Firenze-Bologna", "4,00", "200,00", "800,00", "22"},
        {"Totale imponibile", "€ 900,00"}, {"TOTALE", "€ 1.098,00"}}},
      {5, "NoRigaIva", false, true, "PreventiviNoRigaIva.rpt",
       {{"PREVENTIVO"}, {"Deposito merce", "1,00", "100,00", "100,00"}, {"Iva 22%", "900,00", "198,00"}, {"TOTALE", "€ 1.098,00"}}},
      {5, "SenzaPrezzi", true, false, "Preventivi2.rpt",
       {{"PREVENTIVO"}, {"Trasporto settimanale Firenze-Bologna", "4,00"}, {"TOTALE", "€ 1.098,00"}}},
      {6, "", true, true, "SpedizioniGenerale.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"SP0001", "B-2024-015", "04/03/2024", "45", "Ferramenta Gialli"},
        {"Totale generale", "2 spedizioni", "8", "420,50", "470,00", "105,00"}}},
      {7, "", true, true, "SpedizioniGiacenze.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"SP0001", "1", "06/03/2024", "10/03/2024", "GD", "Destinatario assente",
                                             "Ferramenta Gialli", "42,00", "X"},
        {"Totale generale", "1 giacenza", "42,00"}}},
      {8, "RigaIva", true, true, "Fatture.rpt",
       {{"FATTURA"}, {"Rossi Trasporti S.r.l."}, {"Via Garibaldi 5"}, {"10121 Torino (TO)"}, {"P.IVA 09876543210"},
        {"Bonifico 30 gg d.f.", "Banca Popolare di Esempio", "IT60X0542811101000000123456"},
        {"TR01", "Trasporto Torino-Milano", "Nr", "2,00", "500,00", "1.000,00", "22"}, {"Viaggi del 4 e del 6 marzo"},
        {"DF", "Diritto fisso", "250,00", "250,00"}, {"Totale imponibile", "€ 1.250,00"}, {"Totale IVA", "€ 275,00"},
        {"TOTALE FATTURA", "€ 1.525,00"}, {"Scadenze di pagamento"}, {"1", "15/04/2024", "Bonifico 30 gg d.f.", "€ 762,50"},
        {"2", "15/05/2024", "€ 762,50"}, {"Contributo CONAI assolto ove dovuto."}, {"Note: Grazie per la preferenza"},
        {"Fattura n. 12 del 15/03/2024"}, {"Destinazione merce: Magazzino di Collegno"},
        {"Trasporto a cura del: Mittente"}}},
      {8, "NoRigaIva", false, true, "FattureNoRigaIva.rpt",
       {{"FATTURA"}, {"Trasporto Torino-Milano", "2,00", "500,00", "1.000,00"}, {"Iva 22%", "1.250,00", "275,00"},
        {"TOTALE FATTURA", "€ 1.525,00"}, {"15/04/2024", "€ 762,50"}}},
      {9, "", true, true, "PrimaNota.rpt",
       {{"Prima nota"}, {"Saldo iniziale: 250,50"}, {"Movimenti di Cassa"}, {"09/03/2024", "Corrispettivi giornalieri", "150,00"},
        {"Movimenti di Banca"}, {"05/03/2024", "Incasso fattura 12", "Rossi Trasporti S.r.l.", "762,50"},
        {"08/03/2024", "Pagamento gasolio", "Carburanti Nord S.r.l.", "976,00"},
        {"Totale tipologia", "2 movimenti", "762,50", "976,00"}, {"Totale generale", "3 movimenti", "912,50", "976,00"},
        {"Saldo finale", "€ 187,00"}}},
      {10, "", true, true, "PrimaNotaClienti.rpt",
       {{"Prima nota: movimenti dei clienti"}, {"Incasso fattura 12", "Rossi Trasporti S.r.l.", "762,50"},
        {"Totale generale", "3 movimenti", "912,50", "976,00"}}},
      {11, "", true, true, "PrimaNotaFornitori.rpt",
       {{"Prima nota: movimenti dei fornitori"}, {"Pagamento gasolio", "Carburanti Nord S.r.l.", "976,00"},
        {"Totale generale", "3 movimenti", "912,50", "976,00"}}},
      {12, "", true, true, "AvvisoGiacenza.rpt",
       {{"AVVISO DI GIACENZA"}, {"Giacenza n. 1", "dal 06/03/2024"}, {"Rossi Trasporti S.r.l."}, {"10121 Torino (TO)"},
        {"Destinatario assente."}, {"SP0001", "45", "04/03/2024", "ASS", "3", "120,50"}, {"42,00"},
        {"Note: Riconsegna concordata"}}},
      {13, "", true, true, "CessataGiacenza.rpt",
       {{"COMUNICAZIONE DI FINE GIACENZA"}, {"SP0001"}, {"1", "06/03/2024", "10/03/2024", "Destinatario assente", "20,00",
                                                        "15,00", "5,00", "42,00"},
        {"Totale spese di giacenza", "20,00", "15,00", "5,00", "42,00"}}},
      {14, "", true, true, "VerbaleScarico.rpt",
       {{"VERBALE DI SCARICO"}, {"B-2024-015", "04/03/2024", "04/03/2024", "Mario Neri", "Rossi Trasporti S.r.l."},
        {"Note: Arrivo regolare"}, {"SP0001", "Rossi Trasporti S.r.l.", "Ferramenta Gialli", "3", "120,50", "Collo danneggiato",
                                    "Imballo rotto su un collo"},
        {"Anomalie riscontrate: 1"}}},
      {15, "", true, true, "AvvisoAnomalia.rpt",
       {{"AVVISO DI ANOMALIA"}, {"Rossi Trasporti S.r.l."}, {"SP0001"}, {"05/03/2024", "Collo danneggiato", "Imballo rotto su un collo",
                                                                         "Foto allegate"}}},
      {16, "", true, true, "DistintaUscita.rpt",
       {{"DISTINTA DI CONSEGNA"}, {"DU-031", "05/03/2024", "05/03/2024", "Luca Gialli", "AB123CD", "Autotrasporti Blu"},
        {"Torino", "Milano", "Carico entro le 7"}, {"1", "SP0001", "Ferramenta Gialli", "entro il 06/03/2024", "3", "120,50", "1",
                                                     "€ 350,00"},
        {"Via Dante 8"}, {"20121 Milano (MI)"}, {"Tel. 02 3334445", "Cell. 339 8887776"}, {"Note: Consegna al mattino"},
        {"2", "SP0002", "Supermercato Blu", "5", "300,00", "2", "€ 120,00"},
        {"Totali della distinta", "2 spedizioni", "8", "420,50", "3", "€ 470,00"}, {"Compenso padroncino € 180,00"},
        {"Firma dell'autista"}}},
      {17, "", true, true, "SpedizioniPagamenti.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"SP0001", "B-2024-015", "Ferramenta Gialli", "Assegno", "0012345678", "350,00"},
        {"SP0002", "Supermercato Blu", "Contanti", "120,00", "30,00"}, {"Totale generale", "2 incassi", "470,00", "30,00"}}},
      {18, "", true, true, "OrdiniRitiroTotali.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"RT0003", "11/03/2024", "51", "Magazzino Viola", "Rossi Trasporti S.r.l."},
        {"Totale generale", "1 ordine", "2", "40,00", "80,00", "25,00"}}},
      {19, "", true, true, "OrdiniRitiroGenerale.rpt",
       {{"RT0003", "Magazzino Viola", "Rossi Trasporti S.r.l.", "2", "40,00", "80,00", "25,00"},
        {"Totale generale", "1 ordine", "2", "40,00", "80,00", "25,00"}}},
      {20, "", true, true, "Scadenziario.rpt",
       {{"Scadenziario clienti"}, {"20/03/2024", "Rossi Trasporti S.r.l.", "NC", "3", "Rimessa diretta", "-122,00"},
        {"15/04/2024", "Rossi Trasporti S.r.l.", "FT", "12", "15/03/2024", "Bonifico 30 gg d.f.", "762,50"},
        {"Totale generale", "2 rate", "640,50"}}},  // the credit note against its side
      {21, "", true, true, "Pagamenti.rpt",
       {{"Rate incassate dai clienti"}, {"15/05/2024", "Rossi Trasporti S.r.l.", "12", "762,50"},
        {"Totale generale", "1 rata", "762,50"}}},
      {22, "", true, true, "OrdiniRitiroGiacenze.rpt",
       {{"RT0003", "2", "12/03/2024", "Mittente chiuso", "12,00"}, {"Totale generale", "1 giacenza", "12,00"}}},
      {23, "", true, true, "OrdiniRitiroPagamenti.rpt",
       {{"RT0003", "Rossi Trasporti S.r.l.", "Contanti", "80,00"}, {"Totale generale", "1 incasso", "80,00"}}},
      {24, "", true, true, "DistintaResi.rpt",
       {{"DISTINTA RESI"}, {"DR-007", "11/03/2024", "12/03/2024", "Luca Gialli", "AB123CD", "S-5521"},
        {"Note: Resi al mittente"}, {"SP0001", "04/03/2024", "Rossi Trasporti S.r.l.", "Ferramenta Gialli", "3", "120,50", "350,00"},
        {"Giac. 1", "06/03/2024", "10/03/2024", "Giacenza in deposito", "Destinatario assente", "€ 42,00"},
        {"Totali della distinta", "1 spedizione", "3", "120,50", "350,00"}}},
      {25, "", true, true, "Personale.rpt",
       {{"A01", "Luca Gialli", "Via Milano 7", "10100 Torino (TO)", "011 777666", "Autisti", "10/01/2020"},
        {"Totale generale", "1 persona"}}},
      {26, "", true, true, "FatturaDettaglio.rpt",
       {{"Dettaglio della fattura n. 12 A del 15/03/2024"}, {"Cliente: Rossi Trasporti S.r.l."},
        {"04/03/2024", "SP0001", "S", "Spedizione Torino-Milano", "Ferramenta Gialli", "3", "120,50", "45,00"},
        {"Totale generale", "2 righe", "8", "420,50", "105,00"}, {"Totale del dettaglio € 128,10"}}},
      {27, "", true, true, "SituazioneClienti.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"Documento n. 12 A del 15/03/2024", "totale 1.525,00"},
        {"1", "15/04/2024", "Bonifico 30 gg d.f.", "Banca Popolare di Esempio", "762,50"},
        {"2", "15/05/2024", "X", "14/05/2024", "762,50"}, {"Totale documento", "2 rate", "1.525,00"},
        {"Totale cliente", "3 rate", "1.403,00"}}},
      {28, "", true, true, "SituazioneFornitori.rpt",
       {{"Fornitore: Carburanti Nord S.r.l."}, {"Documento n. F/889 del 10/03/2024", "protocollo 7"}, {"10/04/2024", "976,00"},
        {"Fornitore: Officina Meccanica Verdi"}, {"Totale generale", "2 rate", "1.037,00"}}},
      {29, "", true, true, "PrimaNotaBanca.rpt",
       {{"Prima nota della banca"}, {"Saldo iniziale: 1.000,00"}, {"05/03/2024", "Incasso fattura 12", "Banca", "762,50"},
        {"Totale generale", "2 movimenti", "762,50", "976,00"}, {"Saldo finale", "€ 786,50"}}},
      {30, "", true, true, "FattureLista.rpt",
       {{"15/03/2024", "12", "A", "Rossi Trasporti S.r.l.", "Bonifico 30 gg d.f.", "1.250,00", "275,00", "1.525,00"},
        {"Totale generale", "1 fattura", "1.250,00", "275,00", "1.525,00"}}},
      {31, "", true, true, "CaricoLista.rpt",
       {{"7", "12/03/2024", "F/889", "10/03/2024", "Carburanti Nord S.r.l.", "800,00", "176,00", "976,00"},
        {"Totale generale", "1 fattura", "800,00", "176,00", "976,00"}}},
      {32, "", true, true, "RimessaAssegni.rpt",
       {{"RIMESSA CONTRASSEGNI - ASSEGNI"}, {"Rossi Trasporti S.r.l."}, {"4", "07/03/2024", "07/03/2024"},
        {"Assegno", "0099887766"}, {"Banca Popolare di Esempio - IT60X0542811101000000123456"},
        {"SP0001", "B-2024-015", "04/03/2024", "45", "Ferramenta Gialli", "Milano", "0012345678", "Banca di Torino",
         "06/03/2024", "350,00"},
        {"Totali", "1 incasso", "350,00"}, {"TOTALE RIMESSA", "€ 350,00"}, {"Note: Contrassegni della settimana 10"}}},
      {33, "", true, true, "NoteCreditoLista.rpt",
       {{"20/03/2024", "3", "A", "Rossi Trasporti S.r.l.", "12", "15/03/2024", "100,00", "22,00", "122,00"},
        {"Totale generale", "1 nota di credito", "100,00", "22,00", "122,00"}}},
      {34, "", true, true, "RimessaLista.rpt",
       {{"4", "07/03/2024", "Rossi Trasporti S.r.l.", "Assegno", "0099887766", "Banca Popolare di Esempio", "350,00"},
        {"Totale generale", "1 rimessa", "350,00"}}},
      {35, "", true, true, "PreventiviLista.rpt",
       {{"01/03/2024", "5", "Bianchi Logistica S.p.A.", "900,00", "198,00", "1.098,00"},
        {"Totale generale", "1 preventivo", "900,00", "198,00", "1.098,00"}}},
      {36, "", true, true, "RimessaContanti.rpt",
       {{"RIMESSA CONTRASSEGNI - CONTANTI"}, {"SP0001", "Ferramenta Gialli", "Assegno", "06/03/2024", "350,00"},
        {"TOTALE RIMESSA", "€ 350,00"}}},
      {37, "", true, true, "IncassiRimettere.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"B-2024-015", "SP0002", "Supermercato Blu", "Contanti", "07/03/2024", "120,00",
                                             "30,00"},
        {"Totale generale", "1 incasso", "120,00", "30,00"}}},
      {38, "", true, true, "EtichetteClienti.rpt",
       {{"Rossi Trasporti S.r.l.", "Bianchi Logistica S.p.A."}, {"Via Garibaldi 5", "Corso Italia 20"},
        {"10121 Torino", "(TO)", "50123 Firenze", "(FI)"}}},  // side by side, as on the sheet
      {39, "", true, true, "Buono.rpt",
       {{"BUONO DI TRASPORTO"}, {"21", "08/03/2024"}, {"Rossi Trasporti S.r.l."}, {"P.IVA 09876543210"},
        {"SP0001", "08/03/2024", "09/03/2024", "Franco", "Ord. 778"}, {"Ricambi auto", "4", "210,00", "1,20"}, {"€ 95,00"},
        {"Note: Fragile"}, {"Firma del vettore"}}},
      {40, "", true, true, "BuonoLista.rpt",
       {{"Cliente: Rossi Trasporti S.r.l."}, {"21", "08/03/2024", "SP0001", "Franco", "Ricambi auto", "4", "210,00", "95,00"},
        {"Totale generale", "1 buono", "4", "210,00", "95,00"}}},
      {41, "", true, true, "EtichetteAzienda.rpt",
       {{"Mittente", "Mittente", "Mittente"},
        {"Trasporti Esempio S.r.l.", "Trasporti Esempio S.r.l.", "Trasporti Esempio S.r.l."},
        {"20100 Milano (MI)", "20100 Milano (MI)", "20100 Milano (MI)"}, {"P.IVA 01234567890"}}},
      {42, "", true, true, "ScadenziarioFornitori.rpt",
       {{"10/04/2024", "Carburanti Nord S.r.l.", "FT", "F/889", "10/03/2024", "Bonifico 30 gg d.f.", "976,00"},
        {"Totale generale", "1 rata", "976,00"}}},
      {43, "", true, true, "PagamentiFornitori.rpt",
       {{"25/03/2024", "25/03/2024", "Officina Meccanica Verdi", "NC", "NC/5", "-61,00"}, {"Totale generale", "1 rata", "-61,00"}}},
      {44, "", true, true, "VettureCosti.rpt",
       {{"Veicolo AB123CD - Furgone 35q (Furgone)"}, {"02/03/2024", "Tagliando", "Cambio olio e filtri", "450,00"},
        {"Totale veicolo", "2 costi", "1.250,00"}}},
      {45, "", true, true, "VettureCarburante.rpt",
       {{"Veicolo AB123CD"}, {"17/03/2024", "Luca Gialli", "Distributore Via Roma", "186.200", "550", "55,00", "96,50"},
        {"03/03/2024", "650", "60,00", "105,00"}, {"Totale veicolo", "2 rifornimenti", "1.200", "115,00", "201,50"}}},
      {46, "", true, true, "VettureCostiElenco.rpt",
       {{"Veicolo AB123CD - Furgone 35q"}, {"AB123CD", "Furgone 35q", "20/03/2024", "Pneumatici", "Quattro gomme", "800,00"},
        {"Totale veicolo", "2 costi", "1.250,00"}, {"Totale generale", "2 costi", "1.250,00"}}},
      {47, "", true, true, "VettureCarburanteElenco.rpt",
       {{"Veicolo AB123CD"}, {"03/03/2024", "Gasolio", "Luca Gialli", "650", "60,00", "105,00"},
        {"Totale generale", "2 rifornimenti", "1.200", "115,00", "201,50"}}},
      {48, "", true, true, "VettureGenerale.rpt",
       {{"SCHEDA VEICOLO"}, {"AB123CD", "Furgone 35q", "Furgone", "ZFA25000001234567"},
        {"20/05/2019", "2300", "Bianco", "185000", "Luca Gialli"}, {"€ 32.000,00", "€ 1.250,00", "€ 201,50"},
        {"Note: Gancio traino"}}},
      {49, "", true, true, "VettureScadenze.rpt",
       {{"Veicolo AB123CD"}, {"Revisione annuale", "30/09/2024", "01/09/2024", "Prenotare in officina"},
        {"Totale generale", "1 scadenza"}}},
      {50, "", true, true, "VettureSchede.rpt",
       {{"Veicolo AB123CD"}, {"Carta carburante", "7001 2345", "Valida fino al 2026"}, {"Totale generale", "1 scheda"}}},
      {51, "", true, true, "VettureScadenzeElenco.rpt",
       {{"Veicolo AB123CD - Furgone 35q"}, {"30/09/2024", "01/09/2024", "AB123CD", "Furgone 35q", "Revisione annuale"},
        {"Totale veicolo", "1 scadenza"}, {"Totale generale", "1 scadenza"}}},
      {52, "", true, true, "VettureElenco.rpt",
       {{"AB123CD", "Furgone 35q", "Furgone", "20/05/2019", "185.000", "Luca Gialli", "1.250,00", "201,50"},
        {"Totale generale", "1 veicolo", "1.250,00", "201,50"}}},
      {53, "", true, true, "DistinteResiLista.rpt",
       {{"DR-007", "11/03/2024", "12/03/2024", "Rossi Trasporti S.r.l.", "AB123CD", "Luca Gialli", "3", "120,50"},
        {"Totale generale", "1 distinta", "3", "120,50"}}},
      {54, "", true, true, "Bilancio.rpt",
       {{"Bilancio"}, {"Marzo 2024"}, {"Conto economico"}, {"Ricavi"}, {"Ricavi da trasporti", "1.250,00"},
        {"Ricavi da trasporti", "-800,00"}, {"Totale Ricavi", "450,00"}, {"Totale classe Conto economico", "450,00"},
        {"Vendite ed entrate", "€ 1.250,00"}, {"Acquisti e uscite", "€ -800,00"}, {"Risultato del periodo", "€ 450,00"}}},
      {55, "", true, true, "SchedaSpedizione.rpt",
       {{"SCHEDA SPEDIZIONE"}, {"SP0001", "B-2024-015", "04/03/2024", "45", "04/03/2024", "Rossi Trasporti S.r.l."},
        {"Consegnata", "06/03/2024", "Standard", "Franco"}, {"Ferramenta Gialli"}, {"20121 Milano (MI)"},
        {"350,00", "0,00", "45,00", "2,00"}, {"Note: Consegna al mattino"}, {"Scarico con sponda"}}},
      {56, "Tutti", true, true, "PersonaleScadenze.rpt",
       {{"Luca Gialli"}, {"Patente", "Rinnovo patente C", "30/06/2024", "01/06/2024", "Visita medica prima"},
        {"Totale generale", "1 scadenza"}}},
      {57, "", true, true, "OrdineRitiro.rpt",
       {{"ORDINE DI RITIRO"}, {"N. SP0001"}, {"Ferramenta Gialli"}, {"Rossi Trasporti S.r.l."}, {"3", "120,50", "0,80"},
        {"350,00"}, {"Note: Consegna al mattino"}, {"Firma del mittente"}}},
      {58, "", true, true, "PrivacyClienti.rpt",
       {{"INFORMATIVA SUL TRATTAMENTO DEI DATI PERSONALI"}, {"Rossi Trasporti S.r.l."}, {"Via Garibaldi 5"},
        {"Titolare del trattamento: Trasporti Esempio S.r.l."}, {"Responsabile del trattamento: Anna Esposito"}}},
      {59, "", true, true, "PrivacyFornitori.rpt",
       {{"INFORMATIVA SUL TRATTAMENTO DEI DATI PERSONALI"}, {"Carburanti Nord S.r.l."}, {"Via Po 8"},
        {"Titolare del trattamento: Trasporti Esempio S.r.l."}}},
      {60, "", true, true, "PrivacyPersonale.rpt",
       {{"INFORMATIVA SUL TRATTAMENTO DEI DATI PERSONALI"}, {"Luca Gialli"}, {"Via Milano 7"}, {"10100 Torino (TO)"},
        {"C.F. GLLLCU80A01L219X"}}},
      {61, "", true, true, "Bancali.rpt",
       {{"Cliente: Bianchi Logistica S.p.A."}, {"SP0002", "B-2024-015", "Supermercato Blu", "Bologna", "EPAL", "2", "1"},
        {"Totale generale", "2 spedizioni", "3", "1"}}},
      {62, "", true, true, "NotaCreditoFornitoreLista.rpt",
       {{"8", "19/03/2024", "NC/5", "18/03/2024", "Officina Meccanica Verdi", "50,00", "11,00", "61,00"},
        {"Totale generale", "1 nota di credito", "50,00", "11,00", "61,00"}}},
      {63, "Persona", true, true, "PersonaleScadenze.rpt",
       {{"Luca Gialli"}, {"Rinnovo patente C", "30/06/2024"}, {"Totale generale", "1 scadenza"}}},
      {64, "Persona", true, true, "PersonaleCosti.rpt",
       {{"Luca Gialli"}, {"03/03/2024", "Visita medica", "Idoneità alla guida", "80,00"},
        {"Totale persona", "2 costi", "330,00"}}},
      {65, "Tutti", true, true, "PersonaleCosti.rpt",
       {{"21/03/2024", "Corso CQC", "Aggiornamento periodico", "250,00"}, {"Totale generale", "2 costi", "330,00"}}},
      {66, "", true, true, "Cisterne.rpt",
       {{"Cisterna: Cisterna sede", "Gasolio", "Capacità l 5.000", "Prezzo € 1,750"}, {"Carichi"},
        {"01/03/2024", "10/03/2024", "Carburanti Nord S.r.l.", "2.500,00", "4.375,00"}, {"Totale carichi", "2.500,00", "4.375,00"},
        {"Prelievi"}, {"03/03/2024", "AB123CD", "Luca Gialli", "Pieno", "60,00", "105,00"}, {"Totale prelievi", "60,00", "105,00"}}},
      {67, "", true, true, "Calendario.rpt",
       {{"14/03/2024 09:30:00", "Luca Gialli", "Rossi Trasporti S.r.l.", "Appuntamento", "Ritiro documenti"},
        {"Totale generale", "1 impegno"}}},
      {68, "", true, true, "PersonaleStipendi.rpt",
       {{"Anno 2024"}, {"Marzo", "Luca Gialli", "22", "1.800,00", "150,00", "1.930,00", "10/04/2024"},
        {"Totale generale", "1 cedolino", "1.800,00", "150,00", "1.930,00"}}},
      {69, "", true, true, "PersonaleStipendiMese.rpt",
       {{"Mese di Marzo 2024"}, {"Luca Gialli", "22", "1.800,00", "150,00", "1.930,00"}, {"Totale mese", "1 cedolino"}}},
      {70, "", true, true, "PersonaleStipendiDescrizioni.rpt",
       {{"Mese di Marzo 2024"}, {"Luca Gialli", "22", "1.800,00", "150,00", "50,00", "30,00", "1.930,00"},
        {"Addebiti: Anticipo del 10 marzo"}, {"Accrediti: Rimborso pasti"}, {"Note: Bonifico ordinario"}}},
      {71, "", true, true, "PrimaNotaSituazioneClienti.rpt",
       {{"Cliente: Rossi Trasporti S.r.l.", "Saldo inizio anno € 120,00"}, {"15/03/2024", "12", "A", "FT", "1.250,00", "275,00",
                                                                               "1.525,00"},
        {"20/03/2024", "3", "NC", "-100,00", "-22,00", "-122,00"},
        {"Totale documenti", "2 documenti", "1.150,00", "253,00", "1.403,00"},
        {"Movimenti di prima nota"}, {"05/03/2024", "Incasso fattura 12", "Bonifico 30 gg d.f.", "762,50"},
        {"Totale movimenti", "762,50"}, {"Cliente: Bianchi Logistica S.p.A."}, {"Totale documenti", "0 documenti"},
        {"Totale generale", "2 documenti", "1.150,00", "253,00", "1.403,00"}}},
      {72, "", true, true, "PrimaNotaSituazioneFornitori.rpt",
       {{"Fornitore: Carburanti Nord S.r.l.", "Saldo inizio anno € 300,00"}, {"10/03/2024", "12/03/2024", "7", "F/889", "976,00"},
        {"08/03/2024", "Pagamento gasolio", "976,00"}, {"Fornitore: Officina Meccanica Verdi"}}},
      {73, "", true, true, "Esportazioni.rpt",
       {{"Esportazione per Rossi Trasporti S.r.l. del 07/03/2024"}, {"SP0001", "B-2024-015", "Ferramenta Gialli", "Standard",
                                                                      "06/03/2024"},
        {"SP0002", "Supermercato Blu"}, {"Totale generale", "2 spedizioni"}}},
      {74, "", true, true, "ChiusuraIva.rpt",
       {{"Liquidazione IVA trimestrale"}, {"Periodo: Primo Trimestre 2024"}, {"Vendite"}, {"Acquisti"}, {"Corrispettivi"},
        {"Iva 22%", "22", "800,00", "176,00"}, {"Totale", "2 aliquote", "1.373,00", "302,00"},
        {"Totale IVA a debito", "€ 302,00"}, {"Totale IVA a credito", "€ 276,00"}, {"Credito da riportare", "€ 74,00"},
        {"Credito residuo del periodo precedente", "€ 100,00"}}},
      {75, "", true, true, "PrimaNotaMese.rpt",
       {{"Prima nota del mese"}, {"Saldo iniziale: 500,00"}, {"Totale generale", "3 movimenti", "912,50", "976,00"},
        {"Saldo finale", "€ 436,50"}}},
      {76, "", true, true, "ContabilitaSituazioneConto.rpt",
       {{"Situazione del conto Ricavi da trasporti"}, {"Marzo 2024"}, {"Fatture di acquisto"},
        {"F/889", "10/03/2024", "12/03/2024", "7", "Carburanti Nord S.r.l.", "800,00"},
        {"Totale Fatture di acquisto", "1 riga", "800,00"}, {"Fatture di vendita"},
        {"12", "A", "15/03/2024", "Rossi Trasporti S.r.l.", "1.250,00"}, {"Totale delle righe", "€ 450,00"},
        {"Saldo del conto come nel bilancio", "€ 450,00"}}},
      {77, "", true, true, "AvvisoGiacenzaOrdiniRitiro.rpt",
       {{"AVVISO DI GIACENZA"}, {"Giacenza n. 1"}, {"l'ordine di ritiro"}, {"SP0001"}, {"42,00"}}},
      {78, "", true, true, "DistinteUscitaLista.rpt",
       {{"Distinta DU-031 del 05/03/2024 - targa AB123CD - autista Luca Gialli"},
        {"1", "SP0001", "Rossi Trasporti S.r.l.", "Ferramenta Gialli", "Milano (MI)", "3", "120,50", "350,00"},
        {"Totale distinta", "2 spedizioni", "8", "420,50", "470,00"}}},
      {79, "", true, true, "ChiusuraIvaMensile.rpt",
       {{"Liquidazione IVA mensile"}, {"Periodo: Marzo 2024"}, {"Iva 22%", "1.250,00", "275,00"},
        {"Totale IVA a debito", "€ 275,00"}, {"Credito residuo del periodo precedente", "€ 40,00"},
        {"IVA da versare", "€ 19,00"}}},
      {80, "", true, true, "Avvisi.rpt",
       {{"Rossi Trasporti S.r.l."}, {"Via Garibaldi 5"}, {"Oggetto: comunicazione alla clientela"},
        {"il sabato."}, {"Bianchi Logistica S.p.A."}, {"Corso Italia 20"}}},
      {81, "", true, true, "Padroncini.rpt",
       {{"P01", "Autotrasporti Blu", "10121 Torino (TO)", "011 121212", "11122233344", "180,00", "30/06/2024"},
        {"Totale generale", "1 padroncino"}}},
      {82, "", true, true, "ScadenziarioPadroncini.rpt",
       {{"Autotrasporti Blu"}, {"1", "30/04/2024", "31/03/2024", "Bonifico 30 gg d.f.", "Viaggi di marzo", "180,00"},
        {"Totale padroncino", "1 rata", "180,00"}}},
      {83, "", true, true, "ResocontoPadroncino.rpt",
       {{"Autotrasporti Blu", "DU-031", "05/03/2024", "AB123CD", "8", "420,50", "180,00"},
        {"Totale padroncino", "1 distinta", "8", "420,50", "180,00"}, {"Totale generale", "1 distinta", "8", "420,50", "180,00"}}},
      {84, "", true, true, "UtiliPadroncino.rpt",
       {{"Distinta n. 31 del 05/03/2024 - Autotrasporti Blu - targa AB123CD - autista Luca Gialli"},
        {"Viaggio Torino-Milano", "1,00", "300,00"}, {"Totale distinta", "1 riga", "300,00"},
        {"Ricavo della distinta € 300,00", "Costo del padroncino € 180,00"}, {"Margine della distinta € 120,00"}}},
      {85, "", true, true, "PagamentiPadroncini.rpt",
       {{"Autotrasporti Blu"}, {"2", "31/03/2024", "31/03/2024", "Viaggi di febbraio", "200,00"},
        {"Totale generale", "1 pagamento", "200,00"}}},
      {86, "", true, true, "RimessaSchedaAssegni.rpt",
       {{"SCHEDA INCASSO CONTRASSEGNO - ASSEGNO"}, {"SP0001", "45", "04/03/2024", "Assegno"},
        {"Rossi Trasporti S.r.l.", "Ferramenta Gialli"}, {"Via Dante 8 - Milano (MI)"}, {"€ 350,00", "€ 45,00", "06/03/2024"},
        {"0012345678", "Banca di Torino"}, {"Note: Assegno circolare"}}},
      {87, "", true, true, "RimessaSchedaContanti.rpt",
       {{"SCHEDA INCASSO CONTRASSEGNO - CONTANTI"}, {"SP0001", "45"}, {"€ 350,00"}, {"Firma per ricevuta"}}},
  };
  // Handed out by const reference: the two parameterized suites copy the entries they need through
  // everyPrint(), and no test can alter what another one expects.
  return all;
}

// The words, in this order, on one line of the text.
bool hasLine(const QString& text, const std::vector<const char*>& words) {
  // The expected words are byte strings in UTF-8, with signs such as € and à among them, so they
  // are decoded as UTF-8 before the fixture's own hasLine() compares them with the page's text.
  QStringList texts;
  for (const char* w : words) texts << QString::fromUtf8(w);
  return stampatest::hasLine(text, texts);
}

// GoogleTest finds this by its name and the type's namespace when it prints a parameter, here the
// first half of the pair. Without it a failing test would show the bytes of the struct in place of
// something like "kind 8 Fatture.rpt".
void PrintTo(const Case& k, std::ostream* os) { *os << "kind " << k.kind << ' ' << k.templateName; }

// Gives the company a logo, drawn here so that no picture file is needed. It is encoded as PNG in
// memory and stored through a field of an opened query, since picture bytes do not fit the plain
// SQL texts that write the other rows.
void setLogo(archive::Connection& c) {
  // A picture of 90 x 60 pixels without transparency, filled whole by the next call: the pixels of
  // a new QImage are not initialized, so leaving out the fill would give a different picture from
  // run to run.
  QImage logo(90, 60, QImage::Format_RGB32);
  logo.fill(QColor(31, 59, 90));
  QPainter p(&logo);
  // The lighter rectangle leaves a border of 10 pixels on all four sides: 10 + 70 + 10 = 90 across
  // and 10 + 40 + 10 = 60 down.
  p.fillRect(10, 10, 70, 40, QColor(240, 180, 40));
  // The painter is ended before the image is saved, so that the drawing is finished and the image
  // is no longer in use as a paint device.
  p.end();
  QByteArray png;
  // The buffer writes into the byte array it is given and does not own it, so the array is
  // declared first and outlives it.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because there is no file name here from whose ending QImage could tell it.
  logo.save(&buffer, "PNG");
  archive::Query q(&c);
  // The query is opened on the company's table, whose row with Id 1 the fixture has filled. The
  // steps have to stay in this order: open, edit, set the field, post. The field takes the bytes
  // between edit and post.
  q.setSql(QStringLiteral("select * from ditta"));
  q.open();
  q.edit();
  q.fieldByName(QStringLiteral("Logo")).setAsBytes(png);
  q.post();
}

// The fixture rows in the archive, "percorso.txt" naming it in the programs'
// folder, and the templates there as the build put them beside Stampa.
void prepare(testsupport::TempArchive& archive, const testsupport::TempDir& programs) {
  // The order of this function matters: rows first, then the logo, which is put into the company's
  // existing row, then the templates and the location file, which needs the path of the archive.
  auto& c = archive.connection();
  {
    // The rows go in as one transaction, which is closed before setLogo() starts to edit through a
    // query of its own.
    archive::TransactionGuard t(c);
    // The statements run in the order they are listed, and the order counts: for tables such as
    // ModPagamento, Iva and Carburanti the rows a new archive comes with are deleted before Id 1
    // is inserted, which could clash otherwise. The texts are decoded as UTF-8 because some hold
    // accented letters, as in "Via Prè 3".
    for (const char* statement : kFixture) c.execute(QString::fromUtf8(statement));
    // The name has to be the one that inputs() puts in the job. The work tables hold rows of
    // several workstations side by side, and with another name here the balance, the account
    // situation and the notices would find nothing to print.
    for (const QString& statement : workRows(core::ReadComputerName())) c.execute(statement);
    t.commit();
  }
  setLogo(c);
  stampatest::useBuiltTemplates(archive.path(), programs.path());
}

// Stands in for the state of the main program when the user asks for a print: the options, the
// current row of each table and what was typed in the print dialogs. The two options of the Case
// choose among the templates; all the rest is the same for every kind, so one set of inputs serves
// the whole table.
core::ReportInputs inputs(const Case& k) {
  core::ReportInputs in;
  in.ComputerName = core::ReadComputerName();
  // Together with the next option this decides which template the catalogue names. For kind 5,
  // true and true give Preventivi.rpt, false and true PreventiviNoRigaIva.rpt, true and false
  // Preventivi2.rpt.
  in.opzioni.DocumentiRigaIvato = k.rigaIvato;
  in.opzioni.PrezzoPreventivo = k.prezzoPreventivo;
  // The opening balance of kind 9, whose expected closing balance rests on it: 250,50 + 912,50 -
  // 976,00 = 187,00. Kinds 29 and 75 take theirs from their dialogs below.
  in.opzioni.SaldoInizialePrimaNota = 250.5;
  in.opzioni.TipoEsportazione = 3;
  // printKind() sets this again after calling here, to the opposite of its own setup argument, so
  // the value given here counts for callers that only ask the catalogue for a name.
  in.opzioni.StampanteDefault = true;  // no printer dialog
  // The loop runs over pointers to the members, so that the assignment changes the inputs
  // themselves and not copies. All of them stand on Id 1, which is why the fixture gives an
  // explicit Id to its rows: a table whose main row had another Id would print nothing of what the
  // table of cases expects.
  for (core::CurrentRow* r : {&in.Table3, &in.Table7, &in.Table9, &in.Table16, &in.TableGiacenze, &in.TableSpedizioni,
                              &in.TableBorderau, &in.TableDistinteUscita, &in.TableDistinteResiTestata,
                              &in.TableRimesseTestata, &in.TableBuoni, &in.TableVetture, &in.TablePersonale,
                              &in.TableEsportazioni, &in.TableSpedizioniPagamenti})
    *r = core::CurrentRow::at(1);
  // The credit note is the row with Id 2 of the same table fattura, marked there with FattNota.
  // Row 1 is the sales invoice, so kind 4 could not stand on it.
  in.TableNotaCredito = core::CurrentRow::at(2);
  // March 2024 is the month of all the fixture's cash movements. The balance is text in Italian
  // form, as typed in the dialog, and gives kind 29 its closing figure: 1.000,00 + 762,50 - 976,00
  // = 786,50, from the two bank movements.
  in.frmPrimaNotaStampaBanca = {3, QStringLiteral("2024"), 1, QStringLiteral("1.000,00")};
  // The month's print has an opening balance of its own and takes in the cash receipt of 150,00 as
  // well: 500,00 + 912,50 - 976,00 = 436,50. The three opening balances differ, so a kind that
  // read the wrong one would miss its expected total.
  in.frmPrimaNotaStampaMese = {3, QStringLiteral("2024"), 0, QStringLiteral("500,00")};
  // No customer or supplier is chosen, and the two dates are the text of a date box left blank,
  // with nothing but its slashes. Kinds 71 and 72 accordingly expect both customers and both
  // suppliers, the customer without any document included.
  const core::SituationPrintDialog all{std::nullopt, QStringLiteral("  /  /    "), QStringLiteral("  /  /    ")};
  in.frmStampaPrimaNotaSituazioneClienti = all;
  in.frmStampaPrimaNotaSituazioneFornitori = all;
  return in;
}

// The kind's job as the main program writes it, run by Stampa in the
// programs' folder: exported to the file in export mode, else prepared for
// the viewer; with the printer set-up first when asked.
RunOutcome printKind(const Case& k, bool landscape, testsupport::TempArchive& archive, const QString& folder,
                     const QString& pdf, bool setup = false) {
  // Takes the whole way of a print in one process: the catalogue's row, the job made from it, the
  // job posted in the archive, then the runner, which finds it there by folder and workstation.
  // Nothing is handed to the runner directly, so the job as stored is part of what is tested.
  core::ReportInputs in = inputs(k);
  // With setup true the printer dialog comes first, so the caller needs a prompter with an answer
  // ready, as printOnSpooler() has.
  in.opzioni.StampanteDefault = !setup;
  // The catalogue may have no row for the inputs given. That and a wrong template name are treated
  // alike below.
  std::optional<core::ReportRow> row = core::BuildReportRow(k.kind, in);
  // The name is checked before anything is printed, against the portrait name and therefore ahead
  // of the change to the twin. On a mismatch the test is marked as failed with the kind and the
  // name found, and an empty outcome goes back to the caller, which has its own checks on it.
  if (!row || row->NomeReport != QString::fromUtf8(k.templateName)) {
    ADD_FAILURE() << "kind " << k.kind << " names " << (row ? row->NomeReport.toStdString() : "nothing");
    return {};
  }
  // The twin is printed by naming it as the template: being laid out in
  // landscape, Stampa then opens the landscape name, which is the same file.
  if (landscape) row->NomeReport = row->NomeReportLandscape;
  // The path decides the mode: a path given means an export into that file, an empty one a job
  // prepared for the viewer. printOnSpooler() passes an empty path for that reason.
  core::PrintRequest request{k.kind, !pdf.isEmpty(), pdf};
  const core::PrintJob job = core::MakePrintJob(*row, request, in);
  // The archive may serve many prints in a row, so jobs of this workstation still in it are
  // deleted first. The job posted next is then the one the runner finds, and not one of an earlier
  // print.
  core::DeletePrintJobs(archive.connection(), in.ComputerName);
  core::PostPrintJob(archive.connection(), job, folder);
  // Folder and workstation are the same as those the job was posted with; they are what leads the
  // runner to the archive and to the job.
  PrintRunner runner(folder, in.ComputerName);
  // The runner reports its state through a callback, for which these tests have no use, so it is
  // given one that does nothing. What counts is in the outcome: exit status, error text and the
  // report itself.
  return runner.run([](PrintState&) {});
}

// One archive and one programs' folder for every print.
class TemplatesTest : public ::testing::TestWithParam<std::pair<Case, bool>> {
 protected:
  // Runs once for the whole suite, as filling an archive for each print would cost far more than
  // the print. That works because the tests of this suite change nothing in it but the print job.
  // The user data folder is replaced first, so that all that follows already works with the
  // temporary one.
  static void SetUpTestSuite() {
    user_ = std::make_unique<testsupport::TempUserData>();
    archive_ = std::make_unique<testsupport::TempArchive>();
    programs_ = std::make_unique<testsupport::TempDir>();
    prepare(*archive_, *programs_);
  }
  // Released in the reverse order of their making, and here, not when the program ends: the
  // temporary folders go while the rest of the test program still stands, and before the next
  // suite makes its own.
  static void TearDownTestSuite() {
    programs_.reset();
    archive_.reset();
    user_.reset();
  }

  // Shared by all tests of the suite through static pointers, since GoogleTest makes a new object
  // of the class for each test. They are empty outside the span between set-up and tear-down of
  // the suite.
  static std::unique_ptr<testsupport::TempUserData> user_;
  static std::unique_ptr<testsupport::TempArchive> archive_;
  static std::unique_ptr<testsupport::TempDir> programs_;
};

// Static members that are not inline need a definition outside the class; without these three the
// program would not link.
std::unique_ptr<testsupport::TempUserData> TemplatesTest::user_;
std::unique_ptr<testsupport::TempArchive> TemplatesTest::archive_;
std::unique_ptr<testsupport::TempDir> TemplatesTest::programs_;

// A copy of the print in the build tree ("report-renders" beside the
// programs' folder), kept for review.
void keepForReview(const QString& pdf, const QString& subfolder) {
  const QString folder = QDir(testsupport::programsDir()).filePath(QStringLiteral("../report-renders/") + subfolder);
  // Makes the missing folders of the path and succeeds as well when they are already there.
  QDir().mkpath(folder);
  // The copy keeps the file's own name, so prints that share a name have to go to different
  // subfolders. The tests use fixture, large and long for this.
  const QString copy = QDir(folder).filePath(QFileInfo(pdf).fileName());
  // QFile::copy does not overwrite an existing file, so without this removal the folder would go
  // on showing the print of the first run.
  QFile::remove(copy);
  QFile::copy(pdf, copy);
}

// Renders the report once more and reads the list of texts that did not fit, which the PDF itself
// would not reveal: a text cut short looks there like a shorter text.
void expectNoOverflow(const reports::Report& report) {
  // No text lost a character: every one fits its box, shrunk if need be.
  const reports::Document doc = report.render();
  // Adds one failure for each text, without stopping, so that a single run names all boxes of a
  // template that need more room. Pages are counted from 0 in the list and from 1 in the message.
  for (const reports::Overflow& o : doc.overflows)
    ADD_FAILURE() << "overflow on page " << o.page + 1 << " at " << o.rect.x() << "," << o.rect.y() << " w "
                  << o.rect.width() << " h " << o.rect.height() << ": " << o.text.toStdString();
}

// Exports one entry of the table in one orientation and checks it from the outside inwards: exit
// status, paper, overflows, then the text of the PDF with its header, its placeholders and the
// expected lines. The checks on the lines do not stop at the first failure, so one run lists all
// that is missing.
TEST_P(TemplatesTest, PrintsTheRowsAndTotalsOfTheKind) {
  const Case& k = GetParam().first;
  const bool landscape = GetParam().second;
  // The name is made of kind, variant and orientation, as in 8NoRigaIvaLan.pdf for kind 8 without
  // the VAT column on the landscape twin, so the prints of the suite do not overwrite each other.
  const QString pdf = QDir(core::ExportFolder())
                          .filePath(QStringLiteral("%1%2%3.pdf").arg(k.kind).arg(QString::fromUtf8(k.variant),
                                                                         landscape ? QStringLiteral("Lan") : QString()));
  // A file left by an earlier run would otherwise be read back and pass for the result of this
  // one.
  QFile::remove(pdf);
  // The file's path is given, so the job is an export and the setup argument stays false: no
  // dialog comes up, and no prompter is needed.
  const RunOutcome out = printKind(k, landscape, *archive_, programs_->path() + u'/', pdf);
  // Stops the test here, with the runner's own words in the message, because the lines below read
  // the report and the file.
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  ASSERT_TRUE(out.report);
  // Copied before the checks on the contents, so that the PDF is there to look at when one of them
  // fails.
  keepForReview(pdf, QStringLiteral("fixture"));
  const QString name = QString::fromUtf8(k.templateName);
  // The twin has to be on landscape paper, with two exceptions: the sheets of labels stay upright
  // under their landscape name too, since the labels have fixed places on the sheet. For them, and
  // for all portrait prints, the right side is false.
  EXPECT_EQ(out.report->paperOrientation() == reports::Orientation::Landscape,
            landscape && name != QStringLiteral("EtichetteClienti.rpt") && name != QStringLiteral("EtichetteAzienda.rpt"));
  expectNoOverflow(*out.report);
  // Three kinds are not held to the company header: 26, the detail of an invoice, and the two
  // sheets of labels, 38 and 41. The company's name on the labels of kind 41 is checked through
  // its own expected lines.
  const bool presenzaTestata = k.kind != 26 && k.kind != 38 && k.kind != 41;

  // The PDF's fonts join "fi" and "fl" into ligatures: compatibility
  // normalization gives the letters back.
  const QString text = stampatest::pdfText(pdf).normalized(QString::NormalizationForm_KC);
  // Has to stop the test: on an empty text the search for a leftover brace below would succeed
  // without having looked at anything.
  ASSERT_FALSE(text.isEmpty()) << "no text in " << pdf.toStdString();
  // Every placeholder resolved: a misspelt column stays as "{Name}".
  EXPECT_FALSE(text.contains(u'{')) << text.toStdString();
  if (presenzaTestata) {
    EXPECT_TRUE(text.contains(QStringLiteral("Trasporti Esempio S.r.l."))) << text.toStdString();
  }
  // The order of the expected lines among themselves does not matter, as each is looked for in the
  // whole text. Within a line the order of the words does count.
  for (const auto& words : k.lines) {
    // Decoded for the failure message alone, which shows the words of the missing line with a bar
    // between them, followed by the whole text of the PDF.
    QStringList shown;
    for (const char* w : words) shown << QString::fromUtf8(w);
    EXPECT_TRUE(hasLine(text, words)) << "missing line: " << shown.join(QStringLiteral(" | ")).toStdString() << "\n"
                                      << text.toStdString();
  }
}

// The words of each line of a PDF's text, blank lines left out.
QStringList textLines(const QString& pdf) {
  // Makes two PDFs comparable line by line. Only the words and their line count, not the gaps
  // between them.
  QStringList lines;
  // The normalization takes ligatures apart, as in the test above. It matters for a comparison
  // too, because the same word might be joined in one file and not in the other.
  for (const QString& line : stampatest::pdfText(pdf).normalized(QString::NormalizationForm_KC).split(u'\n')) {
    // Runs of blanks become one and the ends are trimmed: "SP0001     3" and "SP0001 3" give the
    // same line. The number of blanks depends on the measured positions, which may differ a little
    // between the two resolutions.
    const QString words = line.simplified();
    if (!words.isEmpty()) lines << words;
  }
  return lines;
}

// The print is laid out as its export: the same lines, a text on one line
// in the export never wrapped onto two in print. The printer's resolution
// is not the export's, so its fonts measure otherwise.
TEST_P(TemplatesTest, PrintIsLaidOutAsItsExport) {
  // Compares two paintings of one report: the export the runner wrote and a print of the same
  // report object through QPrinter. Both have the same data, so a difference in the lines can only
  // come from how the texts were laid out or painted.
  const Case& k = GetParam().first;
  const bool landscape = GetParam().second;
  const QString name = QStringLiteral("%1%2%3").arg(k.kind).arg(QString::fromUtf8(k.variant),
                                                               landscape ? QStringLiteral("Lan") : QString());
  // The endings -export and -print keep the two files apart, and apart from the file that the test
  // above writes for the same entry.
  const QString exported = QDir(core::ExportFolder()).filePath(name + QStringLiteral("-export.pdf"));
  QFile::remove(exported);
  const RunOutcome out = printKind(k, landscape, *archive_, programs_->path() + u'/', exported);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  ASSERT_TRUE(out.report);
  const QString printed = QDir(core::ExportFolder()).filePath(name + QStringLiteral("-print.pdf"));
  // Set to write a PDF, so the path through QPrinter is taken without any printer being installed,
  // and the result can be read back like the export.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printed);
  // The report is rendered again from the outcome, without a second job, and goes through the same
  // function as the printing in the viewer's test.
  reports::printDocument(out.report->render(), printer);
  const QStringList exportLines = textLines(exported);
  // Two empty lists would be equal, so the export has to have some text before the comparison says
  // anything.
  ASSERT_FALSE(exportLines.isEmpty());
  // The lines are compared as one text, which makes GoogleTest show the lines that differ and not
  // just two long lists. A text wrapped onto a second line shows up as one line replaced by two.
  EXPECT_EQ(textLines(printed).join(u'\n').toStdString(), exportLines.join(u'\n').toStdString());
}

// Pairs each entry with false for its portrait template and true for its landscape twin, so the
// list is twice as long as the table. The entries are copied, while the texts they point to are
// literals that stay in place.
std::vector<std::pair<Case, bool>> everyPrint() {
  std::vector<std::pair<Case, bool>> out;
  for (const Case& k : cases()) {
    out.emplace_back(k, false);
    out.emplace_back(k, true);
  }
  return out;
}

// The list of prints is made while GoogleTest registers the tests, before the first of them runs,
// so it may not depend on anything a suite sets up.
INSTANTIATE_TEST_SUITE_P(EveryKind, TemplatesTest, ::testing::ValuesIn(everyPrint()),
                         [](const ::testing::TestParamInfo<std::pair<Case, bool>>& info) {
                           // Gives readable names such as Kind8NoRigaIvaLandscape in place of a
                           // running number, which allows one print to be run by its name. The
                           // names have to be unique and made of letters, digits and underscores;
                           // kind, variant and orientation together see to the first.
                           return "Kind" + std::to_string(info.param.first.kind) + info.param.first.variant +
                                  (info.param.second ? "Landscape" : "Portrait");
                         });

// The tables the fixture rows are written to, and the work tables.
QStringList fixtureTables() {
  // Finds the table at the start of a statement: "INSERT INTO Clienti (Id, ..." gives Clienti and
  // "UPDATE ditta SET ..." gives ditta. A "DELETE FROM Iva" does not match and yields an empty
  // text, but Iva still comes in through the INSERT that follows it.
  static const QRegularExpression table(QStringLiteral("^(?:INSERT INTO|UPDATE) (\\w+)"));
  QStringList tables;
  for (const char* statement : kFixture) {
    const QString t = table.match(QString::fromUtf8(statement)).captured(1);
    // Each table is taken once, at its first mention, however many rows the fixture gives it. The
    // empty result of a statement that does not match is passed over here.
    if (!t.isEmpty() && !tables.contains(t)) tables << t;
  }
  // Only the table names are read from these statements, and they are not run, so an empty
  // workstation name will do.
  for (const QString& statement : workRows(QString())) {
    const QString t = table.match(statement).captured(1);
    if (!t.isEmpty() && !tables.contains(t)) tables << t;
  }
  return tables;
}

// The same rows with the large values a real archive holds: 7-digit
// amounts, long names, 60-character addresses, long towns.
void enlarge(archive::Connection& c) {
  // Tied to the start of the column's name and not to its end, so "Tot" alone already covers
  // TotImponibile, TotImposta and TotaleRimessa. Some of the longer alternatives are therefore
  // contained in shorter ones. The kind of the column, checked below, keeps out columns that match
  // by name without being amounts.
  static const QRegularExpression amount(QStringLiteral(
      "^(Tot|Importo|Valore|Costo|Prezzo|Tassato|Entrata|Uscita|Saldo|Base|Trasferta|Assegni|Addebiti|Accrediti|"
      "Acquisti|Vendita|Corrispettivi.*Impo|Credito|Spese|Consegna_Piani|Altre_Spese|Riconsegna|Dossier|Tariffa|"
      "Totale|ImportoBonifico|CostoAcquisto|CostoPadroncino)"));
  // Tied at both ends, unlike the amounts: Cliente is to match, but not Cliente_ID or
  // ClientiCategoria, which are something else.
  static const QRegularExpression name(QStringLiteral(
      "^(RagSoc|RagioneSociale|Cliente|NominativoDocumenti|Fornitore|MittenteNominativo|DestinatarioNominativo|"
      "RitiroNominativo|Personale|Banca|Autista)$"));
  // Via appears in two spellings because the match minds capitals and the suppliers' table writes
  // its column VIA.
  static const QRegularExpression street(QStringLiteral("^(Via|VIA|Indirizzo|MittenteIndirizzo|DestinatarioIndirizzo|RitiroIndirizzo)$"));
  // Partenza and Arrivo are among the towns as the places a delivery note starts from and leads
  // to. In the fixture they hold Torino and Milano.
  static const QRegularExpression town(QStringLiteral("^(Comune|Citta|MittenteComune|DestinatarioComune|RitiroComune|Partenza|Arrivo)$"));
  archive::TransactionGuard guard(c);
  for (const QString& t : fixtureTables()) {
    // One row is enough, since the query serves to learn the names and kinds of the columns. Its
    // values are not looked at.
    archive::Query q(&c);
    q.setSql(QStringLiteral("SELECT TOP 1 * FROM ") + t);
    q.open();
    // Gathers the assignments of one table, so that a single UPDATE changes all its columns.
    QStringList sets;
    for (int i = 0; i < q.fieldCount(); ++i) {
      const archive::Field f = q.field(i);
      const QString n = f.name();
      // Amounts are sought among the Float and Currency columns. A column of any other kind stays
      // as it is, even when its name begins like an amount.
      const bool number = f.kind() == archive::FieldKind::Float || f.kind() == archive::FieldKind::Currency;
      // A zero stays zero, for it often means that the row has no such amount: a receipt with
      // 762,50 in Entrata keeps its 0 in Uscita and does not turn into a receipt and a payment at
      // once. The texts below are replaced whatever they held: 51 characters for a name, 60 for a
      // street, 25 for a town.
      if (number && amount.match(n).hasMatch())
        sets << QStringLiteral("%1 = IIf(%1 = 0, 0, 1234567.89)").arg(n);
      else if (f.kind() == archive::FieldKind::String && name.match(n).hasMatch())
        sets << QStringLiteral("%1 = 'Autotrasporti Internazionali Bianchi & Figli S.r.l.'").arg(n);
      else if (f.kind() == archive::FieldKind::String && street.match(n).hasMatch())
        sets << QStringLiteral("%1 = 'Via Vittorio Emanuele II, angolo Piazza della Repubblica 124'").arg(n);
      else if (f.kind() == archive::FieldKind::String && town.match(n).hasMatch())
        sets << QStringLiteral("%1 = 'San Giovanni in Persiceto'").arg(n);
    }
    // There is no WHERE, so all rows of the table get the large values, the company's own row
    // included, and with it the header of the prints. A table without a matching column is passed
    // over, as an UPDATE with nothing to set is not valid SQL.
    if (!sets.isEmpty()) c.execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")));
  }
  guard.commit();
}

// Has the same shape as TemplatesTest but its own archive, because enlarge() rewrites the very
// names and amounts that the table of cases expects. For the same reason the test of this suite
// looks at overflows and not at the expected lines.
class LargeValuesTest : public ::testing::TestWithParam<std::pair<Case, bool>> {
 protected:
  static void SetUpTestSuite() {
    user_ = std::make_unique<testsupport::TempUserData>();
    archive_ = std::make_unique<testsupport::TempArchive>();
    programs_ = std::make_unique<testsupport::TempDir>();
    prepare(*archive_, *programs_);
    // Comes after prepare(), since it changes the rows that are there. Run earlier it would find
    // the tables without the fixture.
    enlarge(archive_->connection());
  }
  // The same reverse order as in TemplatesTest, with the user data folder given back last.
  static void TearDownTestSuite() {
    programs_.reset();
    archive_.reset();
    user_.reset();
  }

  // Pointers of this suite's own, although the names are the same: sharing them with TemplatesTest
  // would tie the two suites to one archive.
  static std::unique_ptr<testsupport::TempUserData> user_;
  static std::unique_ptr<testsupport::TempArchive> archive_;
  static std::unique_ptr<testsupport::TempDir> programs_;
};

std::unique_ptr<testsupport::TempUserData> LargeValuesTest::user_;
std::unique_ptr<testsupport::TempArchive> LargeValuesTest::archive_;
std::unique_ptr<testsupport::TempDir> LargeValuesTest::programs_;

// Prints each entry with the enlarged rows and accepts any text that fits its box, shrunk or not.
// The expected lines of the Case are not used, as they name the original values.
TEST_P(LargeValuesTest, NoTextOverflowsItsBox) {
  const Case& k = GetParam().first;
  const QString pdf = QDir(core::ExportFolder())
                          .filePath(QStringLiteral("%1%2%3.pdf").arg(k.kind).arg(QString::fromUtf8(k.variant),
                                                                         GetParam().second ? QStringLiteral("Lan") : QString()));
  // Removed first so that the copy kept for review below comes from this run.
  QFile::remove(pdf);
  const RunOutcome out = printKind(k, GetParam().second, *archive_, programs_->path() + u'/', pdf);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  ASSERT_TRUE(out.report);
  // The file has the same name as that of the small values, so it goes to a subfolder of its own.
  keepForReview(pdf, QStringLiteral("large"));
  expectNoOverflow(*out.report);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LargeValuesTest, ::testing::ValuesIn(everyPrint()),
                         [](const ::testing::TestParamInfo<std::pair<Case, bool>>& info) {
                           // The same names as in the other suites; the name of the suite, which
                           // GoogleTest puts before them, tells the tests apart.
                           return "Kind" + std::to_string(info.param.first.kind) + info.param.first.variant +
                                  (info.param.second ? "Landscape" : "Portrait");
                         });

// The columns a template prints with a growing text: its growing fields
// and the placeholders of its growing texts.
QStringList growingColumns(const QString& templateName) {
  // Reads the template's XML with regular expressions, which is enough for the two elements that
  // matter here. The result decides two things: which prints take part in GrowingTextsTest, and
  // which columns that test fills.
  QFile file(QDir(testsupport::programsDir()).filePath(templateName));
  // A template that cannot be read counts as having no growing text, and its print is then left
  // out of the suite.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString xml = QString::fromUtf8(file.readAll());
  // Takes the element's name, its attributes up to the closing bracket, and the text that follows
  // up to the next tag. For <text grow="true">Note: {Note}</text> these are text, grow="true" and
  // "Note: {Note}".
  static const QRegularExpression item(QStringLiteral("<(field|text)\\b([^>]*)>([^<]*)"));
  static const QRegularExpression column(QStringLiteral("column=\"(\\w+)\""));
  static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
  QStringList out;
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The attribute has to be written exactly so, in double quotes and without blanks around the
    // equals sign. All other elements have a box of fixed size and are no concern of this list.
    if (!m.captured(2).contains(QStringLiteral("grow=\"true\""))) continue;
    // A field names its column in an attribute, while a text names any number of them in braces,
    // which the next line collects. The two ways do not exclude each other in the loop, so the
    // braces are looked for in both elements.
    if (m.captured(1) == u"field") out << column.match(m.captured(2)).captured(1);
    for (auto p = placeholder.globalMatch(m.captured(3)); p.hasNext();) out << p.next().captured(1);
  }
  // A column printed in several places of the template would otherwise be listed once for each.
  out.removeDuplicates();
  return out;
}

// A text of several pages: 1,600 numbered words (about 9,600 characters)
// in paragraphs of 40.
QStringList longTextWords() {
  // The words run from w0000 to w1599. Each differs from the others and from anything a template
  // prints, so a missing one can be named and none is found by chance. With 5 characters a word
  // and one separator between neighbours this makes 1600 x 5 + 1599 = 9,599 characters.
  QStringList words;
  for (int i = 0; i < 1600; ++i) words << QStringLiteral("w%1").arg(i, 4, 10, QChar(u'0'));
  return words;
}

QString longText(const QStringList& words) {
  QStringList paragraphs;
  // Cuts the words into groups of 40, which gives 1600 / 40 = 40 paragraphs. For a number that
  // does not divide evenly, mid() simply returns the shorter rest.
  for (qsizetype i = 0; i < words.size(); i += 40) paragraphs << words.mid(i, 40).join(u' ');
  return paragraphs.join(u'\n');
}

// The columns the archive keeps as memos: only they hold a text of several
// pages (a sized text holds at most 255 characters).
QSet<QString> memoColumns() {
  // Read from the schema in the source tree and not from an archive, as this is needed while the
  // tests are being registered, before any archive has been made.
  QFile file(QDir(testsupport::sourceDir()).filePath(QStringLiteral("schema/archivio.sql")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Matches a column definition on a line of its own: blanks, the name, blanks, then MEMO as a
  // whole word. The multiline option lets the caret match at the start of each line and not just
  // at the start of the file.
  static const QRegularExpression memo(QStringLiteral("^\\s+(\\w+)\\s+MEMO\\b"), QRegularExpression::MultilineOption);
  QSet<QString> out;
  // Kept in lower case, and asked for in lower case by growingPrints(), so that a template may
  // spell a column with other capitals than the schema. The table is not recorded, so a name
  // counts as soon as one table has it as a memo.
  for (auto it = memo.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) out.insert(it.next().captured(1).toLower());
  return out;
}

// Every print whose template grows a text that a memo column can hold.
std::vector<std::pair<Case, bool>> growingPrints() {
  // Read once, outside the loop, as the schema is the same for all prints.
  const QSet<QString> memos = memoColumns();
  std::vector<std::pair<Case, bool>> out;
  for (const auto& print : everyPrint())
    for (const QString& column : growingColumns(QString::fromUtf8(print.first.templateName)))
      if (memos.contains(column.toLower())) {
        // One matching column is enough, and the loop ends there: a second push would register the
        // same print twice, under the same test name. The columns are those of the portrait
        // template, which here speaks for its twin too.
        out.push_back(print);
        break;
      }
  return out;
}

// Has no archive shared by the suite: each test fills other columns with its long text, and what
// one print needs would flood the pages of the next.
class GrowingTextsTest : public ::testing::TestWithParam<std::pair<Case, bool>> {};

// Each growing text flows over the pages: every word of it is on some page
// of the PDF, read back with poppler, and no text is cut. The text goes in
// every memo column of the name the fixture fills (a sized column holds at
// most 255 characters, never a page).
TEST_P(GrowingTextsTest, EveryCharacterOfALongTextIsPrinted) {
  // The check stands on reading the PDF back with this program. Where it is not installed the test
  // is skipped and not failed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const Case& k = GetParam().first;
  // The temporary user data come first here too and, being local, are released last, after the
  // archive and the programs' folder.
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  archive::Connection& c = archive.connection();
  // Asked for again by the test, since its parameter carries the print and not the columns that
  // led to its choice.
  const QStringList columns = growingColumns(QString::fromUtf8(k.templateName));
  // Holds Table.Column for each column that really received the text. It decides whether there is
  // anything to test and is named in the messages.
  QStringList filled;
  {
    archive::TransactionGuard guard(c);
    for (const QString& t : fixtureTables()) {
      // The company's columns only where the template grows the company's
      // own data: elsewhere they are the fixed header.
      if (t == u"ditta" && !columns.contains(QStringLiteral("RagSoc"))) continue;
      // Opened for the description of the columns, as in enlarge(). The rows are changed by the
      // commands further down.
      archive::Query q(&c);
      q.setSql(QStringLiteral("SELECT TOP 1 * FROM ") + t);
      q.open();
      for (int i = 0; i < q.fieldCount(); ++i) {
        const archive::Field f = q.field(i);
        // Passes over columns the template does not grow, then those with a size, as a size above
        // 0 is the limit of a sized text, and last those that hold no text at all. Names are
        // compared without regard to capitals, as in growingPrints().
        if (!columns.contains(f.name(), Qt::CaseInsensitive) || f.size() > 0 ||
            (f.kind() != archive::FieldKind::Memo && f.kind() != archive::FieldKind::String))
          continue;
        // The text goes in as a parameter and not as part of the statement, which keeps some 9,600
        // characters and their line breaks out of the SQL.
        archive::Command set(c);
        // The column's name is put in twice, once to be set and once in the condition. Rows where
        // the column is empty stay empty, so the long text appears where the fixture had a text.
        set.setCommandText(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 Is Not Null").arg(t, f.name()));
        set.addParameter(longText(longTextWords()));
        // The command returns how many rows it changed. A column that is empty in all rows changes
        // none and is not counted as filled.
        if (set.execute() > 0) filled << t + u'.' + f.name();
      }
    }
    guard.commit();
  }
  // The suite chooses its prints by column name alone, so it may turn out here that the fixture
  // has no such memo with a text in it. There is then nothing to print, and the test is skipped
  // with the names it looked for.
  if (filled.isEmpty())
    GTEST_SKIP() << "no memo column of the fixture is named " << columns.join(u',').toStdString()
                 << ": those texts hold at most 255 characters";
  const QString pdf = QDir(core::ExportFolder()).filePath(QStringLiteral("lungo%1.pdf").arg(k.kind));
  QFile::remove(pdf);
  // Prints from this test's own archive. An export again, so no printer and no dialog are
  // involved.
  const RunOutcome out = printKind(k, GetParam().second, archive, programs.path() + u'/', pdf);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  ASSERT_TRUE(out.report);
  keepForReview(pdf, QStringLiteral("long"));
  expectNoOverflow(*out.report);
  // Split at any blank, line break or page break, for the paragraphs are wrapped wherever the
  // template's width demands. Ligatures need no care, as the words are made of w and digits.
  const QStringList words = stampatest::pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Turned into a set so that the 1,600 look-ups do not each go through the whole text. Repeated
  // words fall together, which does no harm, as the question is whether a word is there at all.
  const QSet<QString> printed(words.begin(), words.end());
  QStringList missing;
  for (const QString& w : longTextWords())
    if (!printed.contains(w)) missing << w;
  // If not one of the words came out, the print is taken to read none of the filled columns, for
  // instance because it shows a column of the same name from another table, and the test is
  // skipped. With some words there and some not, the checks below fail.
  if (missing.size() == longTextWords().size())
    GTEST_SKIP() << "the print reads none of " << filled.join(u',').toStdString();
  // Names how many words are missing and the first five. As the words are numbered, w0400 as the
  // first tells how far into the text the loss begins.
  EXPECT_TRUE(missing.isEmpty()) << missing.size() << " words missing, first " << missing.mid(0, 5).join(u' ').toStdString();
  // Confirms that the text really ran over a page break, the case this suite is for. A text that
  // fitted one page would not have tried it.
  EXPECT_GT(out.report->render().pageCount(), 1);
}

// This list is made while the tests are registered as well, and for it the templates and the
// schema are read from disk. The number of tests in this suite therefore depends on those files.
INSTANTIATE_TEST_SUITE_P(EveryKind, GrowingTextsTest, ::testing::ValuesIn(growingPrints()),
                         [](const ::testing::TestParamInfo<std::pair<Case, bool>>& info) {
                           return "Kind" + std::to_string(info.param.first.kind) + info.param.first.variant +
                                  (info.param.second ? "Landscape" : "Portrait");
                         });

// A document template printed to PDF on the prepared archive with the rows
// changed by the statements, its text read back for each kind, variant and
// orientation: the test's checks run on each text, traced with the
// template's name.
struct DocumentPrint {
  // The fields are given by position in the lists of the tests: {5, true, false} is the quote with
  // the VAT column and without prices.
  int kind;
  bool rigaIvato, prezzo;
};
// Calls the check twice for each print, portrait first, with the print's place in the list, so a
// test can keep its expectations in a second list of the same order. The function returns nothing
// because ASSERT needs that; a failed ASSERT ends it, and the prints that follow are then not
// tried.
void forEachDocumentPrint(const std::vector<const char*>& statements, const std::vector<DocumentPrint>& prints,
                          const std::function<void(std::size_t print, const QString& text)>& check) {
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  // The test's changes come on top of the fixture and in the order given, so a later statement may
  // use a row that an earlier one inserted, as with the second VAT rate below. All prints of the
  // call see the same changed archive.
  for (const char* statement : statements) archive.connection().execute(QString::fromUtf8(statement));
  for (std::size_t i = 0; i < prints.size(); ++i)
    for (bool landscape : {false, true}) {
      // Starts with an empty template name, which is filled in below, and with no expected lines,
      // since the check passed in takes their place.
      Case k{prints[i].kind, "", prints[i].rigaIvato, prints[i].prezzo, "", {}};
      // Asks the catalogue which template the options lead to, so the tests list options and no
      // file names. printKind() asks again with the same inputs and thus finds the name it
      // compares with.
      const QByteArray name = core::BuildReportRow(k.kind, inputs(k))->NomeReport.toUtf8();
      // The Case stores the bare pointer, so the byte array has to stay alive until printKind() is
      // done. Writing both lines as one would leave the pointer dangling.
      k.templateName = name.constData();
      // Adds the template and the orientation to any failure below, those inside the check
      // included. Without it a failure would not say which of the prints it comes from.
      SCOPED_TRACE(name.toStdString() + (landscape ? " landscape" : ""));
      const QString pdf = QDir(core::ExportFolder()).filePath(QStringLiteral("documento.pdf"));
      // All prints of the call use this one file name, so the file of the print before is removed
      // first and cannot be read in place of a missing one.
      QFile::remove(pdf);
      const RunOutcome out = printKind(k, landscape, archive, programs.path() + u'/', pdf);
      ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
      check(i, stampatest::pdfText(pdf));
    }
}

// Invoice, credit note and quote with rows at 22 % and at 10 %: every
// template of them, with and without the VAT column, portrait and landscape,
// states the taxable amount and the tax of each rate on a line of its own.
TEST(DocumentTemplates, PrintOneVatLinePerRate) {
  using Lines = std::vector<std::vector<const char*>>;
  // The amounts follow from the rows as changed below. The invoice has 1.000,00 at 22 %, which is
  // 220,00, and 250,00 at 10 %, which is 25,00. The fixture's totals in the head of the invoice
  // stay as they were and are not checked here.
  const Lines invoice = {{"Iva 22%", "1.000,00", "220,00"}, {"Iva 10%", "250,00", "25,00"}};
  // The fixture's row of 100,00 at 22 % gives 22,00, and the row added below, 40,00 at 10 %, gives
  // 4,00.
  const Lines note = {{"Iva 22%", "100,00", "22,00"}, {"Iva 10%", "40,00", "4,00"}};
  // The first row of the quote, 800,00 at 22 %, gives 176,00. The second, 100,00, is moved to 10 %
  // and gives 10,00.
  const Lines quote = {{"Iva 22%", "800,00", "176,00"}, {"Iva 10%", "100,00", "10,00"}};
  // Runs parallel to the list of prints further down: two prints of the invoice, two of the credit
  // note, three of the quote. A print added there needs its entry here at the same place.
  const std::vector<Lines> lines = {invoice, invoice, note, note, quote, quote, quote};
  forEachDocumentPrint(
      {
          "INSERT INTO Iva (Id, Descrizione, Iva) VALUES (2, 'Iva 10%', 10)",
          "UPDATE fattdett SET Iva_Id = 2, AliquotaIva = 10 WHERE Id = 2",
          // A line of description alone: no rate, no amount, no line in the summary.
          "INSERT INTO fattdett (Id, NumFatt, Descrizione, NumeroRiga, TipoRiga) VALUES (3, 1, 'Riga descrittiva', 3, 'D')",
          "INSERT INTO NotaCreditoRighe (Id, NotaCredito_ID, Descrizione, Um, ValoreUnitario, ValoreTotale, AliquotaIva, "
          "Iva_Id, NumeroRiga) VALUES (2, 2, 'Storno deposito', 1, 40, 40, 10, 2, 2)",
          "UPDATE PreventiRighe SET Iva_Id = 2, AliquotaIva = 10 WHERE Id = 2",
      },
      {{8, true, true}, {8, false, true}, {4, true, true}, {4, false, true}, {5, true, true}, {5, false, true},
       {5, true, false}},
      [&](std::size_t print, const QString& text) {
        // Taxable amount and tax have to stand on the line of their rate, so a template that put
        // all the tax on one line would fail even with the right sum.
        for (const auto& words : lines[print])
          EXPECT_TRUE(hasLine(text, words)) << words[0] << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Come indicato")));
        // Finds a line that holds nothing but two zero amounts, which is how a summary line for
        // the descriptive row without rate or amount would look. The line breaks are part of the
        // pattern, so "0,00 0,00" within a longer line does not count.
        static const QRegularExpression emptyRate(QStringLiteral("(^|\\n)\\s*0,00\\s+0,00\\s*(\\n|$)"));
        EXPECT_FALSE(emptyRate.match(text).hasMatch()) << text.toStdString();
        // The rows are in the order of the document, the summary by rate.
        EXPECT_LT(text.indexOf(QStringLiteral("Iva 22%")), text.indexOf(QStringLiteral("Iva 10%")));
      });
}

// A quantity of 2,125 and a volume of 0,125 print with their three
// decimals beside a price of 40,00 (not "2,13" that reads as 85,20), and a
// document dated at 23:30 prints its date alone: the invoice, credit note
// and quote templates with and without the VAT column, the voucher, the
// shipment sheet and the remittance, portrait and landscape.
TEST(DocumentTemplates, QuantitiesKeepTheirDecimalsAndDatesPrintAsDates) {
  // What one print of the list must show. The entries below stand in the order of the prints, as
  // in the test above.
  struct Shown {
    std::vector<const char*> line;  // a line holding these
    bool dated;                     // the header prints 31/03/2024
  };
  // Shared by the six prints of invoice, credit note and quote, whose first rows are all set to
  // the same values: 2,125 x 40,00 = 85,00. Rounded to 2,13 the quantity would seem to make 85,20.
  const Shown row{{"2,125", "40,00", "85,00"}, true};
  // Six document prints, then the voucher with its volume, the shipment sheet and the remittance.
  // The shipment sheet is the one entry not held to the date, as its own date is not changed by
  // the statements. The remittance has no quantity to show, so its line is the date itself.
  const std::vector<Shown> shown = {row, row, row, row, row, row, {{"4", "210,00", "0,125"}, true},
                                    {{"0,125"}, false}, {{"31/03/2024"}, true}};
  // Quantities and prices are changed in row 1 of each document. The invoice and the credit note
  // live in one table, fattura, so a single statement dates both. The time of day is late on
  // purpose: a date printed with its time, or rounded up to the next day, would be noticed.
  forEachDocumentPrint(
      {
          "UPDATE fattdett SET Um = 2.125, ValoreUnitario = 40, ValoreTotale = 85 WHERE Id = 1",
          "UPDATE NotaCreditoRighe SET Um = 2.125, ValoreUnitario = 40, ValoreTotale = 85 WHERE Id = 1",
          "UPDATE PreventiRighe SET Um = 2.125, ValoreUnitario = 40, ValoreTotale = 85 WHERE Id = 1",
          "UPDATE fattura SET Data = #3/31/2024 23.30.00# WHERE Id IN (1, 2)",
          "UPDATE PreventiTestata SET Data = #3/31/2024 23.30.00#",
          "UPDATE Buoni SET Volume = 0.125, Data = #3/31/2024 23.30.00#",
          "UPDATE Rimesse SET Data = #3/31/2024 23.30.00#",
          "UPDATE Spedizioni SET Volume = 0.125 WHERE Id = 1",
      },
      {{8, true, true}, {8, false, true}, {4, true, true}, {4, false, true}, {5, true, true}, {5, false, true},
       {39, true, true}, {55, true, true}, {32, true, true}},
      [&](std::size_t print, const QString& text) {
        // The quantity has to stand on one line with its price and total, not just somewhere on
        // the page.
        EXPECT_TRUE(hasLine(text, shown[print].line)) << shown[print].line[0] << "\n" << text.toStdString();
        // 2,13 is what 2,125 becomes with two decimals. The correct text does not contain it, so a
        // plain search is enough.
        EXPECT_FALSE(text.contains(QStringLiteral("2,13"))) << text.toStdString();
        // The same for the volume: 0,125 with two decimals would read 0,13.
        EXPECT_FALSE(text.contains(QStringLiteral("0,13"))) << text.toStdString();
        if (shown[print].dated) {
          EXPECT_TRUE(text.contains(QStringLiteral("31/03/2024"))) << text.toStdString();
        }
        // Asked of all nine prints, with or without a changed date, because no template is to show
        // a time here.
        EXPECT_FALSE(text.contains(QStringLiteral("23:30"))) << text.toStdString();
      });
}

// A payment term marked to hide its instalments, a carrier marked not to
// show: the invoice prints neither.
TEST(DocumentTemplates, HiddenInstalmentsAndCarrierAreNotPrinted) {
  // Uses an archive of its own, as the two changes below would take away lines that the shared
  // archive's tests expect of the same invoice.
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  // Without a WHERE both payment terms are marked, so it does not matter which of them the invoice
  // or its instalments refer to.
  archive.connection().execute(QStringLiteral("UPDATE ModPagamento SET NonVisualizzareStampa = True"));
  archive.connection().execute(QStringLiteral("UPDATE Vettore SET VettoreVisibile = False"));
  // Both invoice templates are tried, in portrait. The name is spelled out in the Case and has to
  // agree with the option, or printKind() reports a mismatch and does not print.
  for (bool rigaIvato : {true, false}) {
    const Case k{8, "", rigaIvato, true, rigaIvato ? "Fatture.rpt" : "FattureNoRigaIva.rpt", {}};
    const QString pdf = QDir(core::ExportFolder()).filePath(QStringLiteral("nascoste.pdf"));
    QFile::remove(pdf);
    const RunOutcome out = printKind(k, false, archive, programs.path() + u'/', pdf);
    ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
    const QString text = stampatest::pdfText(pdf);
    // Shows first that the invoice was printed and read. The checks after it look for things that
    // must be absent and would all succeed on an empty text.
    EXPECT_TRUE(text.contains(QStringLiteral("TOTALE FATTURA"))) << text.toStdString();
    // The heading has to go with its rows, for a heading above nothing would still announce the
    // instalments. The next check looks for the due date of the first one.
    EXPECT_FALSE(text.contains(QStringLiteral("Scadenze di pagamento"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("15/04/2024")));
    // The words before the carrier's name, which kind 8 prints in the table of cases as "Trasporto
    // a cura del: Mittente". With the carrier hidden the label must go too.
    EXPECT_FALSE(text.contains(QStringLiteral("Trasporto a cura del")));
  }
}

// A notice to a customer with no address prints no line of bare
// punctuation where the address would be; the other customer's stays.
TEST(DocumentTemplates, ALetterToACustomerWithoutAddressPrintsNoEmptyLine) {
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  // Customer 2 loses all parts of the address at once, while customer 1 keeps his. Both are listed
  // for the notice by workRows(), so one print shows the two cases side by side.
  archive.connection().execute(
      QStringLiteral("UPDATE Clienti SET Via = Null, Numero = Null, Cap = Null, Citta = Null, Provincia = Null WHERE Id = 2"));
  for (bool landscape : {false, true}) {
    const Case k{80, "", true, true, "Avvisi.rpt", {}};
    const QString pdf = QDir(core::ExportFolder()).filePath(QStringLiteral("avvisi.pdf"));
    QFile::remove(pdf);
    const RunOutcome out = printKind(k, landscape, archive, programs.path() + u'/', pdf);
    ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
    const QString text = stampatest::pdfText(pdf);
    // The customer without an address still gets the letter; only the address lines are to be
    // missing.
    EXPECT_TRUE(text.contains(QStringLiteral("Bianchi Logistica S.p.A."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10121 Torino (TO)"))) << text.toStdString();
    // The address line puts the province in brackets, as in "10121 Torino (TO)". With all its
    // parts empty, a line printed regardless would leave "()" behind, and that is what is looked
    // for.
    EXPECT_FALSE(text.contains(QStringLiteral("()"))) << text.toStdString();
  }
}

// A kind printed through the viewer on a printer of the private spooler,
// chosen in the set-up with the paper (none: the report's own), in
// landscape when asked (by its twin's name, or in the set-up); the
// questions answered as `answer` gives them; what the user is told and
// asked, the job's words and those of the report's export after the print
// (none when no job came).
struct SpooledKind {
  // Holds the texts of messages and questions alike, in the order they came up, so a test can
  // compare the whole conversation at once.
  std::vector<std::string> told;
  // The value of the job's media option, for instance A4 or w167h289. It stays empty when the job
  // names none.
  QString media;
  // Words with their positions, one set from the spooled job and one from the export of the same
  // report, so that the places can be compared and not just the texts.
  stampatest::PdfWords job, exported;
};

// Returns the first entry of the kind, which for kinds with several variants is the first one in
// the table. The reference stays valid, as the table lives as long as the program.
const Case& caseOf(int kind) {
  for (const Case& k : cases())
    if (k.kind == kind) return k;
  // Reached with a number that is not in the table, which is a mistake in the test itself. There
  // is no entry to refer to, so the function cannot return.
  throw std::logic_error("no such kind");
}

struct SpooledAnswers {
  // Chooses landscape in the printer dialog, which is a different way from printing the twin by
  // its name: the latter is the landscape argument of printOnSpooler().
  bool landscapeInSetup = false;
  // The answers to yes-or-no questions, in the order they are expected. One too many or too few
  // shows up in the checks on the prompter.
  std::vector<forms::MessageAnswer> questions;
  // Set to false for a print that is to end without a job. The function then checks that the
  // spooler's count has not moved and does not wait for anything.
  bool jobExpected = true;
};

// Plays the user's whole part: the printer dialog before the preview, any question, and the print
// command of the viewer. The answers are laid down before the step that asks for them, since the
// prompts come up in the middle of the calls. The same report is exported at the end, to have
// something to compare the job with.
SpooledKind printOnSpooler(const printtest::PrivateSpooler& spooler, int kind, const QString& printer,
                           const QString& paper, bool landscape, testsupport::TempArchive& archive,
                           const testsupport::TempDir& programs, const SpooledAnswers& answers = {}) {
  SpooledKind out;
  // The spooler serves several prints of a test and keeps their jobs, so a new job is told by the
  // count having grown.
  const size_t before = spooler.jobs().size();
  forms::testkit::ScriptedPrompter prompter;
  forms::PrinterChoice setup;
  setup.accepted = true;
  setup.printerName = printer;
  setup.paperSize = paper;
  if (answers.landscapeInSetup) setup.landscape = true;
  // The choice of the printer has to be ready before printKind(), which asks for it right away
  // because its setup argument is true.
  prompter.answerPrinter(setup);
  for (const forms::MessageAnswer a : answers.questions)
    a == forms::MessageAnswer::Yes ? prompter.answerYes() : prompter.answerNo();
  // The empty path asks for a job prepared for the viewer and not for an export. Nothing is
  // spooled by this call; that happens through the viewer below.
  const RunOutcome run = printKind(caseOf(kind), landscape, archive, programs.path() + u'/', QString(), true);
  EXPECT_EQ(run.exitStatus, kExitDone) << run.error.toStdString();
  // Without a report there is nothing to show or print. The failed status has already been
  // recorded, so the empty result is enough.
  if (!run.report) return out;
  reports::ReportViewer viewer;
  viewer.setReportSource(run.report);
  viewer.viewReport();
  // Accepts the viewer's own print dialog. It is laid down here, after the preview has been built,
  // because it belongs to the print command on the next line.
  prompter.acceptPrint();
  viewer.printReport();
  // Collected after the print, so that what was said during the set-up and what was said while
  // printing are both in the list.
  for (const forms::MessageRequest& m : prompter.messages()) out.told.push_back(m.text.toStdString());
  // The two checks on the prompter go together: no question came that had no answer, and no answer
  // was left without its question.
  EXPECT_EQ(prompter.unexpected(), 0) << prompter.lastText().toStdString();
  EXPECT_EQ(prompter.unused(), 0);
  if (!answers.jobExpected) {
    // A job is made before the print returns: none is, none waits.
    EXPECT_EQ(spooler.jobs().size(), before);
    EXPECT_EQ(spooler.pendingJobs(), 0);
    return out;
  }
  // The number waited for is the total of the spooler and not that of this print, hence the count
  // from before plus one.
  EXPECT_TRUE(spooler.waitForJobs(static_cast<int>(before) + 1));
  // The failed wait is already recorded above. Returning here avoids reading the last job of an
  // empty list, or taking an earlier print's job for this one.
  if (spooler.jobs().size() <= before) return out;
  const printtest::CapturedJob job = spooler.jobs().back();
  // The options come as one text with blanks between them. For "media=w167h289" the six characters
  // of "media=" are cut off and w167h289 remains.
  for (const QString& option : job.options.split(u' '))
    if (option.startsWith(QStringLiteral("media="))) out.media = option.mid(6);
  // The job's bytes are written to a file first, as the words are read from a PDF on disk. The
  // kind is part of the name, so a later print of the same kind replaces the file after its words
  // have been read.
  out.job = stampatest::pdfWords(programs.write(QStringLiteral("lavoro%1.pdf").arg(kind), job.data));
  const QString exported = programs.file(QStringLiteral("esportato%1.pdf").arg(kind));
  // Exported from the very report that was printed, so both sides have the same data and settings,
  // the choice made in the set-up included.
  run.report->exportTo(exported, reports::ExportFormat::Pdf);
  out.exported = stampatest::pdfWords(exported);
  return out;
}

std::vector<printtest::QueueSetup> queues(std::initializer_list<const char*> names) {
  std::vector<printtest::QueueSetup> out;
  for (const char* name : names) {
    printtest::QueueSetup q;
    q.name = QString::fromLatin1(name);
    // The driver is looked up by the queue's name, so a queue can only have a name for which a
    // driver file exists.
    q.driver = printtest::driverFile(q.name);
    out.push_back(q);
  }
  return out;
}

// The question of a print whose smallest text comes out too small to read.
std::string unreadable(const char* printer, const char* mm) {
  // The text is compared in full, so a change of wording in the program has to be made here too.
  // The height is passed as text in Italian form, such as "0,59", and in all the cases that use it
  // lies below the 1,2 mm the message names.
  return QStringLiteral("Sulla stampante %1 il testo più piccolo del report esce alto %2 mm: non si potrà leggere (un "
                        "testo si legge da 1,2 mm in su). Stampare comunque? Con «No» la stampa non parte e l'anteprima "
                        "resta aperta per scegliere un'altra stampante o un altro foglio.")
      .arg(QString::fromUtf8(printer), QString::fromUtf8(mm))
      .toStdString();
}

// The hold notice (an A4 page) and the two sheets of 3 x 8 labels of the
// customers and of the company, on label printers: a label printer on
// labels of 59 x 102 mm, one on a roll of 62 mm tape and die-cut labels,
// a thermal one on 4 x 6 in; on each printer's own label, or on one chosen
// in the set-up. No word is lost: every label of a sheet comes out on a
// label of its own, turned where it fits so, made smaller only where it
// fits not even so; the hold notice whole, made smaller, so small that its
// smallest text cannot be read: asked, and printed on the user's yes. Each
// job holds the words of the report's export, in their order and in their
// places at one scale, within what the printer prints; what is done is told.
TEST(LabelPrinters, AReportForABiggerSheetLosesNoWord) {
  // One archive and one spooler serve all the cases below. The loop prints them one after another,
  // and each is told from the one before by the count of jobs.
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  // The three names are those of the label printers in the cases. Each case refers to its queue by
  // name, so a queue taken from this list would leave its cases without a printer.
  printtest::PrivateSpooler spooler(queues({"Etichette", "Nastro", "Termica"}));
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  // Within this test the name Case means this struct and cases the array below; both hide the
  // table of the same names at the top, which is reached through caseOf() by the kind's number.
  struct Case {
    int kind;
    const char* printer;
    const char* paper;  // chosen in the set-up; "" none
    // What the job must ask for. With no paper chosen this is the printer's own label, otherwise
    // it is the paper chosen.
    const char* media;
    // The names of the papers carry the same figures: w167h289 is 167 x 289 points, and at 25,4 /
    // 72 mm to the point that makes the 59 x 102 mm of the messages.
    QSizeF fed;         // points, as the printer feeds it
    QMarginsF strips;   // points, that way round
    // The notice in full. Where a smallest height is given too, the question about it follows as a
    // second message.
    const char* told;
    const char* smallest;  // mm, of a print too small to read; nullptr for one that reads
  };
  // The margins are in the order left, top, right, bottom. The tape leaves 4,25 points free at its
  // sides and 8,5 at its ends, the die-cut labels 4,25 all round, and the other two printers print
  // to the edge.
  const QMarginsF none, tape(4.25, 8.5, 4.25, 8.5), dieCut(4.25, 4.25, 4.25, 4.25);
  // A label of 70 x 37 mm is too wide for 59 mm but fits when turned, and on 102 x 152 mm it fits
  // as it is. On 62 x 29 mm it fits neither way: 82 - 8,5 = 73,5 points are left of the height,
  // the label needs 105,24, and 73,5 / 105,24 = 0,698 is told as 69 %. The notice on 288 points of
  // width against A4's 595 comes to 0,484, told as 48 %.
  const Case cases[] = {
      {12, "Etichette", "", "w167h289", {167, 289}, none,
       "La stampante Etichette non ha il foglio A4: ogni pagina del report esce intera sul foglio 59 x 102 "
       "mm, rimpicciolita al 28 %.", "0,59"},
      {38, "Etichette", "", "w167h289", {167, 289}, none,
       "La stampante Etichette non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) "
       "esce da sola su un foglio 59 x 102 mm, girata.", nullptr},
      {41, "Etichette", "", "w167h289", {167, 289}, none,
       "La stampante Etichette non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) "
       "esce da sola su un foglio 59 x 102 mm, girata.", nullptr},
      {12, "Nastro", "", "w176h283", {176, 283}, tape,
       "La stampante Nastro non ha il foglio A4: ogni pagina del report esce intera sul foglio 62 x 100 mm, "
       "rimpicciolita al 29 %.", "0,63"},
      {38, "Nastro", "", "w176h283", {176, 283}, tape,
       "La stampante Nastro non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) esce "
       "da sola su un foglio 62 x 100 mm, girata.", nullptr},
      {41, "Nastro", "", "w176h283", {176, 283}, tape,
       "La stampante Nastro non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) esce "
       "da sola su un foglio 62 x 100 mm, girata.", nullptr},
      {12, "Nastro", "w176h82", "w176h82", {176, 82}, dieCut,
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Nastro stampa sul foglio 62 "
       "x 29 mm: ogni pagina vi esce intera e girata, rimpicciolita al 13 %.", "0,29"},
      {38, "Nastro", "w176h82", "w176h82", {176, 82}, dieCut,
       "Il foglio 62 x 29 mm della stampante Nastro è più piccolo del foglio A4 delle etichette del report: "
       "ogni etichetta (70 x 37 mm) esce da sola su un foglio 62 x 29 mm, rimpicciolita al 69 %.", nullptr},
      {41, "Nastro", "w176h82", "w176h82", {176, 82}, dieCut,
       "Il foglio 62 x 29 mm della stampante Nastro è più piccolo del foglio A4 delle etichette del report: "
       "ogni etichetta (70 x 37 mm) esce da sola su un foglio 62 x 29 mm, rimpicciolita al 69 %.", nullptr},
      {12, "Nastro", "w82h255", "w82h255", {82, 255}, dieCut,
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Nastro stampa sul foglio 29 "
       "x 90 mm: ogni pagina vi esce intera, rimpicciolita al 13 %.", "0,29"},
      {38, "Nastro", "w82h255", "w82h255", {82, 255}, dieCut,
       "Il foglio 29 x 90 mm della stampante Nastro è più piccolo del foglio A4 delle etichette del report: "
       "ogni etichetta (70 x 37 mm) esce da sola su un foglio 29 x 90 mm, girata, rimpicciolita al 69 %.", nullptr},
      {41, "Nastro", "w82h255", "w82h255", {82, 255}, dieCut,
       "Il foglio 29 x 90 mm della stampante Nastro è più piccolo del foglio A4 delle etichette del report: "
       "ogni etichetta (70 x 37 mm) esce da sola su un foglio 29 x 90 mm, girata, rimpicciolita al 69 %.", nullptr},
      {12, "Termica", "", "w288h432", {288, 432}, none,
       "La stampante Termica non ha il foglio A4: ogni pagina del report esce intera sul foglio 102 x 152 "
       "mm, rimpicciolita al 48 %.", "1,02"},
      {38, "Termica", "", "w288h432", {288, 432}, none,
       "La stampante Termica non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) "
       "esce da sola su un foglio 102 x 152 mm.", nullptr},
      {41, "Termica", "", "w288h432", {288, 432}, none,
       "La stampante Termica non ha il foglio A4 delle etichette del report: ogni etichetta (70 x 37 mm) "
       "esce da sola su un foglio 102 x 152 mm.", nullptr},
      {12, "Termica", "w288h432", "w288h432", {288, 432}, none,
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Termica stampa sul foglio "
       "102 x 152 mm: ogni pagina vi esce intera, rimpicciolita al 48 %.", "1,02"},
      {12, "Etichette", "w79h252", "w79h252", {79, 252}, none,
       "Il report, impaginato sul foglio A4, non sta nell'area che la stampante Etichette stampa sul foglio "
       "28 x 89 mm: ogni pagina vi esce intera, rimpicciolita al 13 %.", "0,28"},
  };
  // All cases run even if one fails its checks, except where a job holds no words: that ends the
  // test, as nothing can be compared then.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.printer + " " + c.paper);
    SpooledAnswers answers;
    // The yes is laid down only where the question is expected. Given in all cases, it would be
    // left over in the others and reported as unused.
    if (c.smallest) answers.questions = {forms::MessageAnswer::Yes};
    const SpooledKind got = printOnSpooler(spooler, c.kind, QString::fromLatin1(c.printer),
                                           QString::fromLatin1(c.paper), false, archive, programs, answers);
    // The order is part of the check: first what will be done to the page, then the question
    // whether to print it all the same.
    std::vector<std::string> told{c.told};
    if (c.smallest) told.push_back(unreadable(c.printer, c.smallest));
    EXPECT_EQ(got.told, told);
    EXPECT_EQ(got.media.toStdString(), c.media);
    ASSERT_FALSE(got.job.words.empty());
    // The printable area is worked out from the paper as fed and its strips. The last argument is
    // true for the notice, whose pages come out whole one by one, and false for the sheets of
    // labels, whose labels are spread over sheets of their own.
    const double scale = stampatest::expectPlacedAsExported(got.job, got.exported,
                                                            stampatest::printableWith(c.strips, c.fed), c.kind == 12);
    // A print may be made smaller but not larger than the export. The hundredth above 1 leaves
    // room for the rounding of positions.
    EXPECT_LE(scale, 1.01);
  }
}

// Kinds in landscape on the colour laser printer whose driver prints
// nothing within 18 points of A4's sides and 36 of its ends: within the
// strips of the page as it is printed, turned (36 points at left and
// right), every word where the export has it at one scale, on the export's
// pages; what is done is told. The privacy notices' paragraphs run to the
// end of their lines, which the printer's fonts draw wider than the
// export's: they are made smaller by as much more.
TEST(LandscapeKinds, StayWithinTheTurnedPapersMargins) {
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  // A single queue with the driver whose unprintable strips the test is about.
  printtest::PrivateSpooler spooler(queues({"Senzabordi"}));
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  // The kind and the percentage its message must name. The three privacy notices, 58 to 60, come
  // out one point smaller than the others, for the reason given above.
  const std::pair<int, int> kinds[] = {{1, 98}, {12, 98}, {58, 97}, {59, 97}, {60, 97}, {71, 98}, {74, 98}};
  for (const auto& [kind, percent] : kinds) {
    SCOPED_TRACE(kind);
    // The landscape argument prints the twin by its name; the dialog does not choose an
    // orientation. No paper is given either, so the report's own A4 is kept.
    const SpooledKind got =
        printOnSpooler(spooler, kind, QStringLiteral("Senzabordi"), QString(), true, archive, programs);
    // Exactly one message is expected: the pages are made smaller, but not so small that the user
    // would have to be asked.
    EXPECT_EQ(got.told, std::vector<std::string>{
        QStringLiteral("Il report, impaginato sul foglio A4, non sta nell'area che la stampante Senzabordi stampa sul "
                       "foglio A4: ogni pagina vi esce intera, rimpicciolita al %1 %.").arg(percent).toStdString()});
    EXPECT_EQ(got.media.toStdString(), "A4");
    ASSERT_FALSE(got.job.pages.empty());
    // 842 points is the long side of A4, so the page of the job lies on its side.
    EXPECT_NEAR(got.job.pages.front().width(), 842, 1);
    // Strips and paper are given upright, as the sheet goes through the printer: 18 points at the
    // sides and 36 at the ends of 595 x 842. On the turned page the 36 points end up at left and
    // right.
    stampatest::expectPlacedAsExported(got.job, got.exported,
                                       stampatest::printableWith(QMarginsF(18, 36, 18, 36), {595, 842}), true);
  }
}

// The sheets of 3 x 8 labels of the customers and of the company with
// landscape chosen in the set-up, on the office colour laser printer: each
// keeps its own A4 upright, told, and every word comes out on its label's
// die-cut place, where the export has it (not 3 across and 5 down on a
// turned sheet).
TEST(LabelSheets, KeepTheirOwnOrientationWhenLandscapeIsChosen) {
  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  prepare(archive, programs);
  printtest::PrivateSpooler spooler(queues({"Ufficio"}));
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  // A sheet of A4 divided by 3 across and 8 down, without gaps or borders: 198,43 x 105,24 points,
  // which are the 70 x 37 mm named in the messages of the label printers.
  const QSizeF label(595.28 / 3, 841.89 / 8);  // points
  for (const int kind : {38, 41}) {
    SCOPED_TRACE(kind);
    SpooledAnswers answers;
    // Landscape comes from the dialog this time, while the landscape argument below is false, so
    // it is the portrait name that is printed.
    answers.landscapeInSetup = true;
    const SpooledKind got =
        printOnSpooler(spooler, kind, QStringLiteral("Ufficio"), QString(), false, archive, programs, answers);
    EXPECT_EQ(got.told, std::vector<std::string>{
                            "Il report è un foglio di etichette già tagliato (3 x 8 su A4): resta verticale come il "
                            "foglio e ogni etichetta esce al suo posto; l'orientamento orizzontale scelto non si "
                            "applica."});
    EXPECT_EQ(got.media.toStdString(), "A4");
    ASSERT_FALSE(got.job.pages.empty());
    // Width and height are both checked against upright A4, for this is the point of the test: the
    // choice in the dialog must not have turned the sheet.
    EXPECT_NEAR(got.job.pages.front().width(), 595, 1);
    EXPECT_NEAR(got.job.pages.front().height(), 842, 1);
    // The printer leaves a strip of 11,6 points on all sides, and the words have to keep within it
    // without the sheet being made smaller.
    const double scale = stampatest::expectPlacedAsExported(
        got.job, got.exported, stampatest::printableWith(QMarginsF(11.6, 11.6, 11.6, 11.6), {595, 842}), true);
    // At any other scale the labels would drift away from the cuts, the more so the further down
    // the sheet they are. One hundredth is allowed for rounding.
    EXPECT_NEAR(scale, 1, 0.01);
    for (const stampatest::PdfWord& w : got.job.words) {
      // Finds the label that holds the upper left corner of the word. A word at 210 points from
      // the left and 120 from the top gives 210 / 198,43 and 120 / 105,24, both rounded down to 1:
      // the second label of the second row.
      const QPointF cell(std::floor(w.box.left() / label.width()), std::floor(w.box.top() / label.height()));
      // The whole box of the word has to lie in that same label. A word that starts in one label
      // and runs over the cut has its right or lower edge outside and is reported with its place.
      EXPECT_TRUE(QRectF(cell.x() * label.width(), cell.y() * label.height(), label.width(), label.height())
                      .contains(w.box))
          << w.text.toStdString() << " crosses the die cut at " << w.box.x() << "," << w.box.y();
    }
  }
}

TEST(Templates, EveryKindOfTheCatalogueIsInTheTable) {
  // A set, because kinds 4, 5 and 8 stand in the table more than once and are to count once.
  std::set<int> kinds;
  for (const Case& k : cases()) kinds.insert(k.kind);
  // Compares numbers only: a kind added to the catalogue makes this fail until the table has an
  // entry for it, and with the entry the suites above print it too.
  EXPECT_EQ(kinds.size(), size_t(core::kReportKindCount));
}

// Every template the catalogue can name, with every option, and its twin are
// in the programs' folder; and no template is there that no kind names but
// the monthly carrier check's anomaly report, which that program names.
TEST(Templates, TheProgramsFolderHoldsEveryNamedTemplateAndTwin) {
  // The two names put in from the start come from outside the catalogue. The loop below adds all
  // others.
  std::set<QString> named = {QStringLiteral("Calvessa.rpt"), QStringLiteral("CalvessaLan.rpt")};
  // Goes through the four combinations of the two options for every kind, though few kinds depend
  // on them. The names that come up again fall together in the set.
  for (int kind = 1; kind <= core::kReportKindCount; ++kind)
    for (bool riga : {true, false})
      for (bool prezzo : {true, false}) {
        // Filled with less than inputs() gives, since nothing is printed here and only the two
        // names of the row are wanted.
        core::ReportInputs in;
        in.opzioni.DocumentiRigaIvato = riga;
        in.opzioni.PrezzoPreventivo = prezzo;
        for (core::CurrentRow* r : {&in.Table3, &in.Table16, &in.TableNotaCredito, &in.TableRimesseTestata})
          *r = core::CurrentRow::at(1);
        // The two cash book dialogs get a year in one assignment; their other fields keep the
        // values they start with.
        in.frmPrimaNotaStampaBanca.txtAnno = in.frmPrimaNotaStampaMese.txtAnno = QStringLiteral("2024");
        const auto row = core::BuildReportRow(kind, in);
        // Has to stop the test, as the next two lines read the row. The kind is in the message.
        ASSERT_TRUE(row) << kind;
        named.insert(row->NomeReport);
        named.insert(row->NomeReportLandscape);
      }
  const QDir bin(testsupport::programsDir());
  // Sorted sets on both sides, so that each can be searched for the names of the other.
  std::set<QString> present;
  for (const QString& f : bin.entryList({QStringLiteral("*.rpt")}, QDir::Files)) present.insert(f);
  // The two loops look in opposite directions. This one finds a template that a job could name but
  // Stampa would not find; the next finds a file that no kind leads to.
  for (const QString& name : named) EXPECT_TRUE(present.count(name)) << name.toStdString();
  for (const QString& name : present) EXPECT_TRUE(named.count(name)) << "not named by any kind: " << name.toStdString();
}

}  // namespace
