/*
 * Checks the rows that BuildReportRow produces for the numbered report kinds: template names,
 * flags, parameter text, main statement and sub-report statements. The tests start from
 * sampleInputs, change the one option, form or current row under test, build the row through rowOf
 * or directly, and compare text. Two tables carry the expectations: one holds complete statements
 * for some kinds, the other holds a short entry for each kind in the catalogue. The builder takes
 * its input from a ReportInputs value and the statements are compared as text, so no archive is
 * opened here. Blanks, tabs and letter case in the expected text matter, because nearly all
 * comparisons are exact.
 */
#include "core/Errors.h"
#include "core/ReportCatalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace core;

namespace {

// Every shared query on a row of its own, so that each statement shows which
// query it read.
ReportInputs sampleInputs() {
  // The Ids are chosen to be told apart: the numbered queries get 100 plus their number (Table3
  // gives 103, Table16 gives 116), the named ones run from 120 to 131. If two queries shared an
  // Id, a kind reading the wrong one would still pass, so a new query needs a number not yet used.
  ReportInputs in;
  // The apostrophe is there on purpose: inside an SQL literal it must be doubled, so kinds 54, 76
  // and 80 are expected to write 'PC-O''NE'. With a plain name, a missing escape would go
  // unnoticed.
  in.ComputerName = QStringLiteral("PC-O'NE");
  // Kinds 9, 10 and 11 pass this number on as their parameter, written with a decimal comma and no
  // thousands separator: 1234.5 becomes "1234,5". The half makes the comma visible in the result.
  in.opzioni.SaldoInizialePrimaNota = 1234.5;
  // Read by kind 8 and by kind 26, which treat a missing record differently; see
  // OneDocumentKindsWithoutTheirDocumentPrintNothing.
  in.Table3 = CurrentRow::at(103);
  // Kind 58 selects Id 107 and kind 59 Id 109 with the same "WHERE Id = " text, so the number
  // alone shows which of Table7 and Table9 was read.
  in.Table7 = CurrentRow::at(107);
  in.Table9 = CurrentRow::at(109);
  in.Table16 = CurrentRow::at(116);
  in.TableNotaCredito = CurrentRow::at(120);
  in.TableGiacenze = CurrentRow::at(121);
  // Several kinds select by the shipment rather than by the record their template is named after:
  // kind 13 orders by Giacenze.Codice but must hold "Spedizioni.ID = 122", not the 121 of
  // TableGiacenze.
  in.TableSpedizioni = CurrentRow::at(122);
  in.TableBorderau = CurrentRow::at(123);
  in.TableDistinteUscita = CurrentRow::at(124);
  in.TableDistinteResiTestata = CurrentRow::at(125);
  in.TableRimesseTestata = CurrentRow::at(126);
  in.TableBuoni = CurrentRow::at(127);
  in.TableVetture = CurrentRow::at(128);
  in.TablePersonale = CurrentRow::at(129);
  in.TableEsportazioni = CurrentRow::at(130);
  in.TableSpedizioniPagamenti = CurrentRow::at(131);
  // Positional values: month 3, the year as typed text, bank 7, and the amount as typed text. Kind
  // 29 turns them into "Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2024 and
  // Finanzia.Banca_ID=7" and hands the amount over as its parameter.
  in.frmPrimaNotaStampaBanca = {3, QStringLiteral("2024"), 7, QStringLiteral("1.000,00")};
  // The same shape for kind 75, whose expected statement has no bank condition, so the third value
  // stays 0. The amount differs from the bank form's, so that kinds 29 and 75 cannot pass while
  // reading each other's form.
  in.frmPrimaNotaStampaMese = {3, QStringLiteral("2024"), 0, QStringLiteral("250,50")};
  // A date box left blank still holds the separators of its mask, so "  /  /    " stands for no
  // date, not for a bad one. With no customer and two blank dates, kind 71 writes no where clause
  // at all: the expected text goes from "Clienti.Id" through two spaces straight to ORDER BY.
  in.frmStampaPrimaNotaSituazioneClienti = {std::nullopt, QStringLiteral("  /  /    "), QStringLiteral("  /  /    ")};
  in.frmStampaPrimaNotaSituazioneFornitori = {std::nullopt, QStringLiteral("  /  /    "), QStringLiteral("  /  /    ")};
  return in;
}

// Builds a row that the test takes for granted. The default argument is evaluated on each call, so
// a caller that passes no inputs gets a fresh sample. Tests that expect no row must call
// BuildReportRow themselves, because here an empty result ends in an exception.
ReportRow rowOf(int kind, const ReportInputs& in = sampleInputs()) {
  const auto row = BuildReportRow(kind, in);
  // An empty optional is a regular answer of BuildReportRow, given when a one-document kind has no
  // document. Throwing here names the kind and fails the test, instead of dereferencing an
  // optional that holds nothing.
  if (!row) throw std::runtime_error("no row for kind " + std::to_string(kind));
  return *row;
}

// Counts the slots that hold a statement, wherever they are. A row with slot 0 empty and slot 1
// filled also counts 1, so the position of the statements has to be checked separately, as
// EveryKindWritesItsRow does.
int subReportCount(const ReportRow& row) {
  int n = 0;
  for (const auto& q : row.QuerySottoreport)
    if (q) ++n;
  return n;
}

}  // namespace

// The statements that are written out word for word, with the sample rows'
// Ids and computer name inserted.
struct WrittenStatement {
  // The report number handed to BuildReportRow. The entries are looked up by it and need not be
  // sorted or complete: kind 2 stands after kind 76, and kinds not listed are covered by
  // kKindCases alone.
  int kind;
  const char* query;
  // Null means that the slot must hold no statement, which differs from holding an empty string.
  // Entries that give only a query therefore also assert that their first two sub-report slots are
  // unset.
  const char* sub1 = nullptr;
  const char* sub2 = nullptr;
};
// Each text must match to the last blank: kind 2 ends in a space, and kind 26 writes "Fattura.id"
// where others write "fattura.ID". The Id in a sub-report must agree with its main statement, as
// the two 120s of kind 4 do, or the sub-report would list another document's rows. Kinds 9, 10 and
// 11 repeat one text because they differ only in their template.
const WrittenStatement kWrittenStatements[] = {
    {4, "SELECT NotaCreditoRighe.Um, NotaCreditoRighe.ValoreUnitario, NotaCreditoRighe.Sconto, NotaCreditoRighe.ValoreTotale, NotaCreditoRighe.AliquotaIva, NotaCreditoRighe.Descrizione, fattura.Data AS FatturaData, fattura.Num, fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, fattura.Cliente, fattura.NCFattNumRif, fattura.NCFattDataRif, fattura.Note, Bank.Banca, Bank.Comune, Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, Bank.Iban, Iva.ID AS Iva_Id,Iva.Descrizione AS IVA_Descrizione, NotaCreditoRighe.Codice, ModPagamento.Descrizione AS ModPagamento,  fattura.ID AS Fatt_ID, Clienti.Via AS CliVia, Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, Clienti.Provincia AS CliProvincia, Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS CliNumero, Clienti.Codice AS CliCodice, fattura.SerieFatturazione, fattura.NCFatSerieRif, UnitaMisura.Descrizione AS UnitaMisura,Clienti.DestinazioneMerce as CliDestMerce, fattura.Causale, NotaCreditoRighe.IDX, NotaCreditoRighe.NumeroRiga FROM (((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id) INNER JOIN ((NotaCreditoRighe LEFT JOIN Iva ON NotaCreditoRighe.Iva_Id = Iva.ID) LEFT JOIN UnitaMisura ON NotaCreditoRighe.Um_ID = UnitaMisura.Id) ON fattura.ID = NotaCreditoRighe.NotaCredito_ID WHERE fattura.ID = 120 order by NotaCreditoRighe.NumeroRiga",
     "SELECT FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, FatturaScadenze.DataPagamento, FatturaScadenze.Importo, ModPagamento.Descrizione AS ModPagamento, FatturaScadenze.Note, FatturaScadenze.Dettagli, Bank.Banca, Bank.Iban, FatturaScadenze.Fattura_ID,ModPagamento.NonVisualizzareStampa FROM (FatturaScadenze LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id Where FatturaScadenze.Fattura_ID = 120 order by FatturaScadenze.Numero, FatturaScadenze.DataScadenza"},
    {5, "SELECT PreventiTestata.TotalePreventivo, PreventiTestata.Numero, PreventiTestata.Cliente, PreventiTestata.Data, PreventiRighe.Descrizione AS Articolo, PreventiRighe.Um AS Quantità, PreventiRighe.ValoreUnitario, PreventiRighe.AliquotaIva, PreventiRighe.Sconto, PreventiRighe.Codice, PreventiTestata.TotImponibile, PreventiTestata.TotImposta, UnitaMisura.Descrizione AS UnitaMisura, PreventiRighe.ValoreTotale, Iva.Descrizione as IvaDescrizione, PreventiRighe.NumeroRiga FROM ((PreventiRighe INNER JOIN PreventiTestata ON PreventiRighe.Prev_ID = PreventiTestata.ID) LEFT JOIN UnitaMisura ON PreventiRighe.Um_ID = UnitaMisura.Id) LEFT JOIN Iva ON PreventiRighe.Iva_ID = Iva.ID WHERE PreventiTestata.ID = 116 order by PreventiRighe.NumeroRiga"},
    {8, "SELECT fattdett.Codice, fattdett.TipoRiga, Iva.ID AS Iva_ID, Iva.Descrizione AS IVA_Descrizione, fattdett.AliquotaIva, fattdett.ValoreTotale, fattdett.Sconto, fattdett.ValoreUnitario, fattdett.Um, fattdett.Descrizione, fattura.Num, fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, Bank.Banca, Bank.Comune, Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, fattura.Data AS FatturaData, fattdett.note AS RigheNote, fattura.Note AS TestataNote, ModPagamento.Descrizione AS ModPagamento, fattdett.note, fattura.ConaiAssolto, FatturaAspetto.Descrizione AS Aspetto, FatturaPorto.Descrizione AS Porto, Personale.Personale, Personale.Iva AS PersIva, Personale.CodFisc AS PersCodFisc, Personale.Tel AS PerTels, Personale.Fax AS PersFax, Personale.Cell AS PersCell, Personale.Numero AS PersNum, Personale.Codice AS PersCodice, Comuni.Comune AS PersComune, Personale.Indirizzo AS PersIndirizzo, Comuni.Provincia AS PersProvincia, Vettore.Descrizione AS VettoreDesc, Clienti.NominativoDocumenti as Cliente, Clienti.Via AS CliVia, Clienti.Telefono AS CliTelefono, Clienti.Fax AS CliFax, Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, Clienti.Provincia AS CliProvincia, Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS CliNumero, Clienti.Codice AS CliCodice, Clienti.DestinazioneMerce AS CliDestMerce, Vettore.VettoreVisibile, Comuni.CAP AS PersCap, fattura.SerieFatturazione, fattura.ReferenteIva, UnitaMisura.Descrizione AS UnitaMisura, Bank.Iban AS IbanAzienda, fattura.Causale, fattdett.IDX, fattdett.NumeroRiga FROM (Vettore RIGHT JOIN (((((((fattdett LEFT JOIN Iva ON fattdett.Iva_ID = Iva.ID) INNER JOIN ((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) ON fattdett.NumFatt = fattura.ID) LEFT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id) LEFT JOIN FatturaAspetto ON fattura.Aspetto_ID = FatturaAspetto.id) LEFT JOIN FatturaPorto ON fattura.Porto_ID = FatturaPorto.id) LEFT JOIN Personale ON fattura.Personale_ID = Personale.Id) LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID) ON Vettore.id = fattura.Vettore_ID) LEFT JOIN UnitaMisura ON fattdett.Um_ID = UnitaMisura.Id WHERE fattura.ID = 103 order by fattdett.NumeroRiga, fattdett.TipoRiga, fattdett.Descrizione",
     "SELECT FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, FatturaScadenze.DataPagamento, FatturaScadenze.Importo, ModPagamento.Descrizione AS ModPagamento, FatturaScadenze.Note, FatturaScadenze.Dettagli, Bank.Banca, Bank.Iban, FatturaScadenze.Fattura_ID,ModPagamento.NonVisualizzareStampa FROM (FatturaScadenze LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id Where FatturaScadenze.Fattura_ID = 103 order by FatturaScadenze.Numero, FatturaScadenze.DataScadenza"},
    {9, "SELECT finanzia.Data, TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoDocumenti as Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.Tipologia_ID, ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, Bank.Iban, ContabilitaConti.Descrizione as ContabilitaConto, finanzia.Corrispettivi, finanzia.AliquotaIva FROM (((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = TipologiaPrimaNota.Id) LEFT JOIN ContabilitaConti ON finanzia.ContabilitaConti_ID = ContabilitaConti.ID ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione"},
    {10, "SELECT finanzia.Data, TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoDocumenti as Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.Tipologia_ID, ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, Bank.Iban, ContabilitaConti.Descrizione as ContabilitaConto, finanzia.Corrispettivi, finanzia.AliquotaIva FROM (((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = TipologiaPrimaNota.Id) LEFT JOIN ContabilitaConti ON finanzia.ContabilitaConti_ID = ContabilitaConti.ID ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione"},
    {11, "SELECT finanzia.Data, TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Operazione, Fornitor.Fornitore, Clienti.NominativoDocumenti as Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.Tipologia_ID, ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, Bank.Iban, ContabilitaConti.Descrizione as ContabilitaConto, finanzia.Corrispettivi, finanzia.AliquotaIva FROM (((((finanzia LEFT JOIN Clienti ON finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = TipologiaPrimaNota.Id) LEFT JOIN ContabilitaConti ON finanzia.ContabilitaConti_ID = ContabilitaConti.ID ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione"},
    {20, "SELECT FatturaScadenze.DataScadenza, Clienti.NominativoDocumenti as Cliente, ClientiCategoria.Descrizione as CategoriaCliente, ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Importo, fattura.Data AS DataFattura, fattura.Num AS NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, fattura.FattNota, Bank.Banca, Bank.Iban, Clienti.Telefono, Clienti.Cellulare FROM ((((FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.ID WHERE FatturaScadenze.DataPagamento Is Null AND FatturaScadenze.Tipo <> 'C' AND FatturaScadenze.Tipo <> 'B' ORDER BY FatturaScadenze.DataScadenza"},
    {26, "SELECT fattura.Data AS DataFattura, fattura.Num AS NumeroFattura, Borderau.Codice AS CodBorderau, fattura.Cliente, fattura.TotImponibile, fattura.TotImposta, fattura.TotFattura, fattura.TotDettaglioImponibile, fattura.TotDettaglioImposta, fattura.TotDettaglioFattura, FatturaDettaglio_Righe.Descrizione, FatturaDettaglio_Righe.Codice, FatturaDettaglio_Righe.TipoRiga, fattura.SerieFatturazione, FatturaDettaglio_Righe.ValoreUnitario, FatturaDettaglio_Righe.Data AS DataEvento, Spedizioni.TipologiaTariffa, Spedizioni.CategoriaSpedizione, Spedizioni.numMini, Spedizioni.numQuarter, Spedizioni.numMedium, Spedizioni.numLight, Spedizioni.numFull, Spedizioni.numMega, Spedizioni.Numero_Bolla_Fattura, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.Altre_Spese, Spedizioni.Consegna_Piani, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, Spedizioni.SpeseTelefoniche, Spedizioni.ImportoCompetenze, Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato,  Spedizioni.Data_Bolla_Fattura FROM ((FatturaDettaglio_Righe INNER JOIN fattura ON FatturaDettaglio_Righe.NumFatt = fattura.ID) LEFT JOIN Borderau ON FatturaDettaglio_Righe.Borderau_id = Borderau.id) LEFT JOIN Spedizioni ON FatturaDettaglio_Righe.Spedizione_id = Spedizioni.id WHERE Fattura.id = 103"},
    {54, "SELECT TempBilancio.DescrizioneData,TempBilancio.Carico, TempBilancio.Corrispettivi, TempBilancio.TotaleIva, TempBilancio.TotaleImponibile, ContabilitaConti.Descrizione as Conto, ContabilitaRaggruppamenti.Descrizione as Raggruppamento, ContabilitaClassi.Descrizione as Classe, ContabilitaClassi.Id as IdeClasse FROM ((TempBilancio LEFT JOIN ContabilitaConti ON TempBilancio.ContabilitaConti_ID = ContabilitaConti.ID) LEFT JOIN ContabilitaRaggruppamenti ON ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id) LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id where TempBilancio.NomeComputer = 'PC-O''NE' ORDER BY ContabilitaClassi.Descrizione, ContabilitaRaggruppamenti.Descrizione, ContabilitaConti.Descrizione"},
    {76, "SELECT TempContabilitaConto.DescrizioneData, ContabilitaConti.Descrizione AS Conto, ContabilitaRaggruppamenti.Descrizione AS Raggruppamento, ContabilitaClassi.Descrizione AS Classe,  ContabilitaClassi.Id AS IdeClasse, TempContabilitaConto.TotaleImponibile, TempContabilitaConto.Descrizione, TempContabilitaConto.Tipologia, TempContabilitaConto.NumeroDocumento, TempContabilitaConto.SerieFatturazione, TempContabilitaConto.DataDocumento, TempContabilitaConto.DataRegistrazione, TempContabilitaConto.ProgressivoCarico, TempContabilitaConto.DescrizioneTipologia, TempContabilitaConto.TotaleSegnato, TempContabilitaConto.SaldoConto FROM ((TempContabilitaConto LEFT JOIN ContabilitaConti ON TempContabilitaConto.ContabilitaConti_ID = ContabilitaConti.ID) LEFT JOIN ContabilitaRaggruppamenti ON ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id) LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id where TempContabilitaConto.NomeComputer = 'PC-O''NE' order by TempContabilitaConto.DescrizioneTipologia,TempContabilitaConto.NumeroDocumento"},
    {2, "SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, Spedizioni.StatoConsegna, Spedizioni.Codice AS CodSpedizione, Borderau.Codice AS CodBorderau, Borderau.Data as DataBorderau, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, Spedizioni.DataConsegna, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, Spedizioni.Bancali, Spedizioni.TipoBancali, Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato, Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.MittenteCodice, Spedizioni.MittenteNominativo, Spedizioni.MittenteComune, Spedizioni.MittenteProvincia, Spedizioni.MittenteIndirizzo, Spedizioni.MittenteCap, Spedizioni.DestinatarioCodice, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.DestinatarioTelefono, Spedizioni.DestinatarioCellulare, Spedizioni.SpeseTelefoniche, Spedizioni.ImportoCompetenze, Spedizioni.Chiusa, Spedizioni.Fatturato, Spedizioni.Esportato,Spedizioni.Reso,Spedizioni.Consegna_Piani, Spedizioni.Altre_Spese, Spedizioni.BancaliNonResi FROM (Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id Where (Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null) Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice "},
    {24, "SELECT DistinteResi.Codice AS CodDistinta, DistinteResi.Data, DistinteResi.Targa, DistinteResi.Autista, DistinteResi.DataConsegna,Spedizioni.Codice, Spedizioni.Data_Bolla_Fattura, Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato, Clienti.NominativoDocumenti as Cliente,Spedizioni.id as IdeSpedizione, DistinteResi.Sigillo, Spedizioni.ImportoCompetenze, DistinteResi.Note as NoteDistinta FROM ((DistinteResi LEFT JOIN DistinteResi_Righe ON DistinteResi_Righe.Distinta_id = DistinteResi.id) LEFT JOIN Spedizioni ON DistinteResi_Righe.Spedizione_id = Spedizioni.id) LEFT JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id WHERE DistinteResi.id = 125 ORDER BY DistinteResi_Righe.id",
     "SELECT Giacenze.Codice, Giacenze.DataInizio, Giacenze.DataFine, Giacenze.Causale, Giacenze.ImportoGiorniGiacenza, Giacenze.Note, Giacenze.Tipologia, Giacenze.Riconsegna, Giacenze.DossierGiacenza, Giacenze.Totale, Giacenze.SpeseTelefoniche, Giacenze.RiconsegnaMittente, Giacenze.Consegna_Piani, Giacenze.Altre_Spese, Giacenze.Tipologia_Id, Giacenze.Spedizione_id FROM Giacenze INNER JOIN DistinteResi_Righe ON Giacenze.Spedizione_id = DistinteResi_Righe.Spedizione_id Where DistinteResi_Righe.Distinta_id = 125 Order by Giacenze.Tipologia_Id"},
    {66, "SELECT Cisterne.Descrizione AS Cisterna, Cisterne.Litri, Carburanti.Descrizione AS Carburante, Carburanti.Prezzo AS PrezzoCarburante, Cisterne.id as Cisterna_ID FROM Cisterne LEFT JOIN Carburanti ON Cisterne.Carburante_ID = Carburanti.id order by Cisterne.Descrizione",
     "SELECT CisterneCarico.Data, CisterneCarico.Importo, CisterneCarico.Litri, CisterneCarico.Cisterna_ID, fattura.Data as FatturaData, fattura.Num as FatturaNumero, fattura.Fornitore FROM (CisterneCarico INNER JOIN Cisterne ON CisterneCarico.Cisterna_ID = Cisterne.id) LEFT JOIN fattura ON CisterneCarico.Fattura_ID = fattura.ID order by CisterneCarico.Cisterna_ID",
     "SELECT VettureCarburante.Cisterna_ID, VettureCarburante.Data, VettureCarburante.Litri, VettureCarburante.Importo, VettureCarburante.Note, Vetture.Targa, Vetture.NumTelaio, Personale.Personale, Personale.CodFisc FROM ((VettureCarburante INNER JOIN Cisterne ON VettureCarburante.Cisterna_ID = Cisterne.id) INNER JOIN Vetture ON VettureCarburante.Vettura_ID = Vetture.ID) LEFT JOIN Personale ON VettureCarburante.Personale_ID = Personale.Id order by VettureCarburante.Cisterna_ID"},
    {84, "SELECT Padroncini.RagioneSociale AS Padroncino, DistinteUscita.Data, DistinteUscita.Numero, DistinteUscita.Targa1, Personale.Personale, DistinteUscita.DataScarico, DistinteUscita.Targa2, Indirizzi.RagioneSociale AS Mittente, Indirizzi_1.RagioneSociale AS Destinatario, Conti.Descrizione AS DescrizioneRiga, Conti.Um AS QuantitaRiga, Conti.TotaleImponibile as ImponibileRiga, DistinteUscita.ID, DistinteUscita.CostoPadroncino, DistinteUscita.Costo, DistinteUscita.TotImposta, DistinteUscita.TotFattura, DistinteUscita.TotImponibile FROM (Conti INNER JOIN ((((DistinteUscita LEFT JOIN Clienti ON DistinteUscita.Cliente_Id = Clienti.Id) LEFT JOIN Personale ON DistinteUscita.Personale_ID = Personale.Id) LEFT JOIN Indirizzi ON DistinteUscita.Mittente_ID = Indirizzi.ID) LEFT JOIN Indirizzi AS Indirizzi_1 ON DistinteUscita.Destinatario_ID = Indirizzi_1.ID) ON Conti.Testata_ID = DistinteUscita.ID) LEFT JOIN Padroncini ON DistinteUscita.Padroncino_id = Padroncini.id where DistinteUscita.CostoPadroncino > 0"},
    {73, "SELECT Esportazioni.Cliente, Esportazioni.Data, Spedizioni.Codice as CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.TipoConsegna, Spedizioni.DataConsegna, Borderau.Codice as CodBorderau FROM (Spedizioni INNER JOIN Esportazioni ON Spedizioni.Esportazione_ID = Esportazioni.Id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where Esportazioni.Id = 130"},
};

TEST(ReportCatalogue, WrittenOutStatementsAreWrittenWordForWord) {
  // One set of inputs serves all the entries, so the Ids written in the table must be those of
  // sampleInputs; changing a sample Id means changing the expected texts too.
  const ReportInputs in = sampleInputs();
  for (const auto& w : kWrittenStatements) {
    const ReportRow row = rowOf(w.kind, in);
    // Decoded as UTF-8 because kind 5 contains "Quantità"; read as Latin-1, the accented letter
    // would become two characters and the comparison would fail.
    EXPECT_EQ(row.Query, QString::fromUtf8(w.query)) << "kind " << w.kind;
    // Both sides are optionals, so a missing statement equals only a missing one. The null test
    // must come before the conversion: fromUtf8 on a null pointer would give a string, and an
    // optional holding a string is never equal to an unset slot.
    EXPECT_EQ(row.QuerySottoreport[0], w.sub1 ? std::optional(QString::fromUtf8(w.sub1)) : std::nullopt)
        << "kind " << w.kind;
    // Only the first two slots are compared here. That slots beyond a kind's count stay unset is
    // checked in EveryKindWritesItsRow.
    EXPECT_EQ(row.QuerySottoreport[1], w.sub2 ? std::optional(QString::fromUtf8(w.sub2)) : std::nullopt)
        << "kind " << w.kind;
  }
}

// Where the row's parameter comes from. None means the optional is unset, Option means the opening
// balance in opzioni formatted as text, and Dialog means the amount typed in the form, passed on
// as it stands.
enum class Param { None, Option, Dialog };

// What each kind writes: its templates, the filter dialog flag, how many
// sub-report statements, its parameter, and a piece its statement must hold
// (the selection with the current Id it read, or its order).
struct KindCase {
  // Must equal the entry's index plus one, since the test walks the table by position: kind 29 is
  // found at index 28.
  int kind;
  const char* portrait;
  // Written out rather than derived from the portrait name, so that the exceptions show: the label
  // kinds 38 and 41 use one template for both orientations.
  const char* landscape;
  bool filtro;
  // How many sub-report slots are filled, counted from slot 0 without gaps: with 2, as for kind
  // 66, slots 0 and 1 hold statements and the rest are unset.
  int subReports;
  Param parameter;
  // Matched as a case-sensitive substring. Many pieces begin with the blank before WHERE or ORDER
  // BY, which also pins how the clause is joined to the text before it. Where a kind prints one
  // record, the piece should include the Id, since only that proves which current row was read.
  const char* piece;
};

// One entry per kind, in ascending order and without gaps; a new kind goes at the end, together
// with a change of kReportKindCount. Kinds may share templates and still differ in their
// selection: 56 and 63 both use PersonaleScadenze.rpt, but 63 adds "Personale.ID = 129" and turns
// the filter flag off.
const KindCase kKindCases[] = {
    {1, "Clienti.rpt", "ClientiLan.rpt", true, 0, Param::None, "FROM Clienti"},
    {2, "SpedizioniTotali.rpt", "SpedizioniTotaliLan.rpt", true, 0, Param::None,
     " Where (Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null) Order by Clienti.NominativoDocumenti,"
     "Borderau.Codice,Spedizioni.Codice "},
    {3, "Fornitori.rpt", "FornitoriLan.rpt", true, 0, Param::None, "WHERE (((Fornitor.Annullato)=false))"},
    {4, "NoteCredito.rpt", "NoteCreditoLan.rpt", false, 1, Param::None, "WHERE fattura.ID = 120 order by"},
    {5, "Preventivi.rpt", "PreventiviLan.rpt", false, 0, Param::None, "WHERE PreventiTestata.ID = 116 order by"},
    {6, "SpedizioniGenerale.rpt", "SpedizioniGeneraleLan.rpt", true, 0, Param::None,
     " Where (Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null) Order by Clienti.NominativoDocumenti,"
     "Borderau.Codice,Spedizioni.Codice "},
    {7, "SpedizioniGiacenze.rpt", "SpedizioniGiacenzeLan.rpt", true, 0, Param::None,
     "is null) Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice,TipologiaGiacenza.Codice "},
    {8, "Fatture.rpt", "FattureLan.rpt", false, 1, Param::None, " WHERE fattura.ID = 103 order by"},
    {9, "PrimaNota.rpt", "PrimaNotaLan.rpt", true, 0, Param::Option,
     " ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione"},
    {10, "PrimaNotaClienti.rpt", "PrimaNotaClientiLan.rpt", true, 0, Param::Option, "ORDER BY finanzia.Tipologia_ID"},
    {11, "PrimaNotaFornitori.rpt", "PrimaNotaFornitoriLan.rpt", true, 0, Param::Option, "ORDER BY finanzia.Tipologia_ID"},
    {12, "AvvisoGiacenza.rpt", "AvvisoGiacenzaLan.rpt", false, 0, Param::None, " WHERE Giacenze.ID = 121"},
    {13, "CessataGiacenza.rpt", "CessataGiacenzaLan.rpt", false, 0, Param::None,
     " WHERE Spedizioni.ID = 122 ORDER BY Giacenze.Codice desc"},
    {14, "VerbaleScarico.rpt", "VerbaleScaricoLan.rpt", false, 0, Param::None, " WHERE Borderau.ID = 123"},
    {15, "AvvisoAnomalia.rpt", "AvvisoAnomaliaLan.rpt", false, 0, Param::None,
     " WHERE Spedizioni.id = 122 Order by Anomalie.Data"},
    {16, "DistintaUscita.rpt", "DistintaUscitaLan.rpt", false, 0, Param::None,
     " WHERE DistinteUscita.id = 124 ORDER BY DistinteUscita_Righe.NumeroRiga"},
    {17, "SpedizioniPagamenti.rpt", "SpedizioniPagamentiLan.rpt", true, 0, Param::None,
     "is null) Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice"},
    {18, "OrdiniRitiroTotali.rpt", "OrdiniRitiroTotaliLan.rpt", true, 0, Param::None,
     " Where Spedizioni.OrdineRitiro = true Order by Clienti.NominativoDocumenti,Spedizioni.Codice "},
    {19, "OrdiniRitiroGenerale.rpt", "OrdiniRitiroGeneraleLan.rpt", true, 0, Param::None,
     " Where Spedizioni.OrdineRitiro = true Order by Clienti.NominativoDocumenti,Spedizioni.Codice "},
    {20, "Scadenziario.rpt", "ScadenziarioLan.rpt", true, 0, Param::None, "FatturaScadenze.Tipo <> 'B' ORDER BY"},
    {21, "Pagamenti.rpt", "PagamentiLan.rpt", true, 0, Param::None,
     " WHERE FatturaScadenze.DataPagamento Is Not Null AND FatturaScadenze.Tipo <> 'C' AND FatturaScadenze.Tipo <> 'B'"
     " ORDER BY FatturaScadenze.DataScadenza"},
    {22, "OrdiniRitiroGiacenze.rpt", "OrdiniRitiroGiacenzeLan.rpt", true, 0, Param::None,
     " Where Spedizioni.OrdineRitiro = true Order by Clienti.NominativoDocumenti,Spedizioni.Codice,"
     "TipologiaGiacenza.Codice "},
    {23, "OrdiniRitiroPagamenti.rpt", "OrdiniRitiroPagamentiLan.rpt", true, 0, Param::None,
     " Where Spedizioni.OrdineRitiro = true Order by Clienti.NominativoDocumenti,Spedizioni.Codice"},
    {24, "DistintaResi.rpt", "DistintaResiLan.rpt", true, 1, Param::None, " WHERE DistinteResi.id = 125 ORDER BY"},
    {25, "Personale.rpt", "PersonaleLan.rpt", true, 0, Param::None, "WHERE (((Personale.Annullato)=False))"},
    {26, "FatturaDettaglio.rpt", "FatturaDettaglioLan.rpt", true, 0, Param::None, " WHERE Fattura.id = 103"},
    {27, "SituazioneClienti.rpt", "SituazioneClientiLan.rpt", true, 0, Param::None,
     "Where Fattura.Carico=false ORDER BY fattura.Cliente, fattura.Data"},
    {28, "SituazioneFornitori.rpt", "SituazioneFornitoriLan.rpt", true, 0, Param::None,
     "Where Fattura.Carico=true ORDER BY fattura.Fornitore, fattura.DataRegistrazione"},
    {29, "PrimaNotaBanca.rpt", "PrimaNotaBancaLan.rpt", false, 0, Param::Dialog,
     " where Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2024 and Finanzia.Banca_ID=7 ORDER BY finanzia.Data, "
     "finanzia.Operazione"},
    {30, "FattureLista.rpt", "FattureListaLan.rpt", true, 0, Param::None,
     " WHERE (((fattura.Carico)=False) AND ((fattura.FattNota)=False)) ORDER BY fattura.Data, fattura.Num"},
    {31, "CaricoLista.rpt", "CaricoListaLan.rpt", true, 0, Param::None,
     " WHERE fattura.Carico=True and fattura.FattNota=false ORDER BY fattura.Data, fattura.NumeroCarico"},
    {32, "RimessaAssegni.rpt", "RimessaAssegniLan.rpt", false, 0, Param::None, "WHERE Rimesse.ID = 126"},
    {33, "NoteCreditoLista.rpt", "NoteCreditoListaLan.rpt", true, 0, Param::None,
     "WHERE fattura.Carico=False and fattnota=true ORDER BY fattura.Data, fattura.Num"},
    {34, "RimessaLista.rpt", "RimessaListaLan.rpt", true, 0, Param::None, "LEFT JOIN Bank ON Rimesse.Banca_ID"},
    {35, "PreventiviLista.rpt", "PreventiviListaLan.rpt", true, 0, Param::None,
     "order by PreventiTestata.Data, PreventiTestata.Numero"},
    {36, "RimessaContanti.rpt", "RimessaContantiLan.rpt", false, 0, Param::None, "WHERE Rimesse.ID = 126"},
    {37, "IncassiRimettere.rpt", "IncassiRimettereLan.rpt", true, 0, Param::None,
     " where Pagamenti.Rimessa=false or Pagamenti.Rimessa is null"},
    {38, "EtichetteClienti.rpt", "EtichetteClienti.rpt", true, 0, Param::None, "FROM Clienti"},
    {39, "Buono.rpt", "BuonoLan.rpt", false, 0, Param::None, " WHERE Buoni.ID = 127"},
    {40, "BuonoLista.rpt", "BuonoListaLan.rpt", true, 0, Param::None, "order by Cliente, Data"},
    {41, "EtichetteAzienda.rpt", "EtichetteAzienda.rpt", false, 0, Param::None, "FROM ditta"},
    {42, "ScadenziarioFornitori.rpt", "ScadenziarioFornitoriLan.rpt", true, 0, Param::None,
     " WHERE FatturaScadenze.DataPagamento Is Null AND (FatturaScadenze.Tipo = 'C' or FatturaScadenze.Tipo = 'B')"
     " ORDER BY FatturaScadenze.DataScadenza"},
    {43, "PagamentiFornitori.rpt", "PagamentiFornitoriLan.rpt", true, 0, Param::None,
     " WHERE FatturaScadenze.DataPagamento Is Not Null AND (FatturaScadenze.Tipo = 'C' or FatturaScadenze.Tipo = 'B')"
     " ORDER BY FatturaScadenze.DataScadenza"},
    {44, "VettureCosti.rpt", "VettureCostiLan.rpt", false, 0, Param::None, " WHERE Vetture.ID = 128 Order by Data"},
    {45, "VettureCarburante.rpt", "VettureCarburanteLan.rpt", false, 0, Param::None,
     " WHERE Vetture.ID = 128 ORDER BY VettureCarburante.Data Desc"},
    {46, "VettureCostiElenco.rpt", "VettureCostiElencoLan.rpt", true, 0, Param::None, "FROM ((VettureCosti"},
    {47, "VettureCarburanteElenco.rpt", "VettureCarburanteElencoLan.rpt", true, 0, Param::None,
     " Order by Vetture.ID,VettureCarburante.Data"},
    {48, "VettureGenerale.rpt", "VettureGeneraleLan.rpt", false, 0, Param::None, " WHERE Vetture.ID = 128"},
    {49, "VettureScadenze.rpt", "VettureScadenzeLan.rpt", false, 0, Param::None, " WHERE Vetture.ID = 128"},
    {50, "VettureSchede.rpt", "VettureSchedeLan.rpt", false, 0, Param::None, " WHERE Vetture.ID = 128"},
    {51, "VettureScadenzeElenco.rpt", "VettureScadenzeElencoLan.rpt", true, 0, Param::None,
     " WHERE VettureScadenze.Validato = false "},
    {52, "VettureElenco.rpt", "VettureElencoLan.rpt", true, 0, Param::None, "FROM (Vetture"},
    {53, "DistinteResiLista.rpt", "DistinteResiListaLan.rpt", true, 0, Param::None,
     "Order by DistinteResi.Data Desc, DistinteResi.Codice"},
    {54, "Bilancio.rpt", "BilancioLan.rpt", true, 0, Param::None, " where TempBilancio.NomeComputer = 'PC-O''NE' ORDER BY ContabilitaClassi.Descrizione"},
    {55, "SchedaSpedizione.rpt", "SchedaSpedizioneLan.rpt", false, 0, Param::None, " WHERE Spedizioni.Id = 122"},
    {56, "PersonaleScadenze.rpt", "PersonaleScadenzeLan.rpt", true, 0, Param::None, " Order by Personale,DataScadenza"},
    {57, "OrdineRitiro.rpt", "OrdineRitiroLan.rpt", false, 0, Param::None, "WHERE Id = 122"},
    {58, "PrivacyClienti.rpt", "PrivacyClientiLan.rpt", false, 0, Param::None, "WHERE Id = 107"},
    {59, "PrivacyFornitori.rpt", "PrivacyFornitoriLan.rpt", false, 0, Param::None, "WHERE Id = 109"},
    {60, "PrivacyPersonale.rpt", "PrivacyPersonaleLan.rpt", false, 0, Param::None, "WHERE Personale.Id = 129"},
    {61, "Bancali.rpt", "BancaliLan.rpt", true, 0, Param::None,
     " Where (Spedizioni.bancali >0 or Spedizioni.BancaliNonResi >0) order by Clienti.NominativoDocumenti,"
     "Spedizioni.Data_Bolla_Fattura"},
    {62, "NotaCreditoFornitoreLista.rpt", "NotaCreditoFornitoreListaLan.rpt", true, 0, Param::None,
     "WHERE fattura.Carico=True and fattura.FattNota=true ORDER BY fattura.Data, fattura.NumeroCarico"},
    {63, "PersonaleScadenze.rpt", "PersonaleScadenzeLan.rpt", false, 0, Param::None,
     " WHERE Personale.ID = 129 Order by DataScadenza"},
    {64, "PersonaleCosti.rpt", "PersonaleCostiLan.rpt", false, 0, Param::None,
     " WHERE Personale.ID = 129 Order by Data"},
    {65, "PersonaleCosti.rpt", "PersonaleCostiLan.rpt", true, 0, Param::None, " Order by Personale,Data"},
    {66, "Cisterne.rpt", "CisterneLan.rpt", true, 2, Param::None, " order by Cisterne.Descrizione"},
    {67, "Calendario.rpt", "CalendarioLan.rpt", true, 0, Param::None,
     "ORDER BY Calendario.Data, Calendario.Personale"},
    {68, "PersonaleStipendi.rpt", "PersonaleStipendiLan.rpt", true, 0, Param::None, "order by Anno desc, Mese, Personale"},
    {69, "PersonaleStipendiMese.rpt", "PersonaleStipendiMeseLan.rpt", true, 0, Param::None,
     "order by Anno desc, Mese, Personale"},
    {70, "PersonaleStipendiDescrizioni.rpt", "PersonaleStipendiDescrizioniLan.rpt", true, 0, Param::None,
     "order by Anno desc, Mese, Personale"},
    {71, "PrimaNotaSituazioneClienti.rpt", "PrimaNotaSituazioneClientiLan.rpt", false, 1, Param::None,
     "RIGHT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id  ORDER BY Clienti.NominativoDocumenti,fattura.Data"},
    {72, "PrimaNotaSituazioneFornitori.rpt", "PrimaNotaSituazioneFornitoriLan.rpt", false, 1, Param::None,
     "RIGHT JOIN Fornitor ON fattura.Fornitore_ID = Fornitor.Id  ORDER BY Fornitor.Fornitore,fattura.DataRegistrazione"},
    {73, "Esportazioni.rpt", "EsportazioniLan.rpt", true, 0, Param::None, " where Esportazioni.Id = 130"},
    {74, "ChiusuraIva.rpt", "ChiusuraIvaLan.rpt", true, 0, Param::None, " ORDER BY ContabilitaChiusuraIvaTrimestre.Anno, ContabilitaChiusuraIvaTrimestre.Trimestre, ContabilitaChiusuraIvaTrimestre.Id, ContabilitaChiusuraIvaTrimestreRighe.Carico"},
    {75, "PrimaNotaMese.rpt", "PrimaNotaMeseLan.rpt", false, 0, Param::Dialog,
     " where Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2024 ORDER BY finanzia.Tipologia_ID"},
    {76, "ContabilitaSituazioneConto.rpt", "ContabilitaSituazioneContoLan.rpt", false, 0, Param::None,
     " where TempContabilitaConto.NomeComputer = 'PC-O''NE' order by"},
    {77, "AvvisoGiacenzaOrdiniRitiro.rpt", "AvvisoGiacenzaOrdiniRitiroLan.rpt", false, 0, Param::None,
     " WHERE Giacenze.ID = 121"},
    {78, "DistinteUscitaLista.rpt", "DistinteUscitaListaLan.rpt", true, 0, Param::None, "FROM (((DistinteUscita_Righe"},
    {79, "ChiusuraIvaMensile.rpt", "ChiusuraIvaMensileLan.rpt", true, 0, Param::None,
     " ORDER BY ContabilitaChiusuraIvaMensile.Anno, ContabilitaChiusuraIvaMensile.Mese, ContabilitaChiusuraIvaMensile.Id, ContabilitaChiusuraIvaMensileRighe.Carico"},
    {80, "Avvisi.rpt", "AvvisiLan.rpt", false, 0, Param::None,
     " where TempAvvisiClienti.NomeComputer = 'PC-O''NE' ORDER BY Clienti.NominativoDocumenti"},
    {81, "Padroncini.rpt", "PadronciniLan.rpt", true, 0, Param::None, "FROM Padroncini LEFT JOIN Comuni"},
    {82, "ScadenziarioPadroncini.rpt", "ScadenziarioPadronciniLan.rpt", true, 0, Param::None,
     " WHERE PadronciniScadenze.DataPagamento Is Null ORDER BY Padroncini.RagioneSociale,PadronciniScadenze.DataScadenza"},
    {83, "ResocontoPadroncino.rpt", "ResocontoPadroncinoLan.rpt", true, 0, Param::None,
     "FROM DistinteUscita INNER JOIN Padroncini"},
    {84, "UtiliPadroncino.rpt", "UtiliPadroncinoLan.rpt", true, 0, Param::None, " where DistinteUscita.CostoPadroncino > 0"},
    {85, "PagamentiPadroncini.rpt", "PagamentiPadronciniLan.rpt", true, 0, Param::None,
     " WHERE PadronciniScadenze.DataPagamento Is Not Null order by Padroncini.RagioneSociale,"
     "PadronciniScadenze.DataPagamento"},
    {86, "RimessaSchedaAssegni.rpt", "RimessaSchedaAssegniLan.rpt", false, 0, Param::None, " WHERE Pagamenti.ID = 131"},
    {87, "RimessaSchedaContanti.rpt", "RimessaSchedaContantiLan.rpt", false, 0, Param::None, " WHERE Pagamenti.ID = 131"},
};

TEST(ReportCatalogue, EveryKindWritesItsRow) {
  // An assertion that stops the test, because the loop below indexes the table up to
  // kReportKindCount and would read past its end if the table were shorter. A longer table fails
  // as well, so no entry is silently skipped.
  ASSERT_EQ(std::size(kKindCases), size_t(kReportKindCount));
  const ReportInputs in = sampleInputs();
  for (int i = 0; i < kReportKindCount; ++i) {
    const KindCase& c = kKindCases[i];
    // Also stops the test: one entry missing or out of place would shift those after it and report
    // a long run of misleading failures.
    ASSERT_EQ(c.kind, i + 1);
    // The checks below do not name the kind themselves; the trace adds it to each failure message
    // of this pass.
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    const ReportRow row = rowOf(c.kind, in);
    EXPECT_EQ(row.ReportNumber, c.kind);
    EXPECT_EQ(row.NomeReport, c.portrait);
    EXPECT_EQ(row.NomeReportLandscape, c.landscape);
    EXPECT_EQ(row.Filtro, c.filtro);
    // The flag is expected to be false for exactly these three kinds and true for the others. It
    // has no column in the table, so a new kind without it must be added to this condition.
    EXPECT_EQ(row.PresenzaTestata, c.kind != 26 && c.kind != 38 && c.kind != 41);
    EXPECT_EQ(subReportCount(row), c.subReports);
    // Completes the count above: if the right number of statements sat in the wrong slots, one of
    // the slots from subReports onwards would be filled and fail here. For kind 4 the loop starts
    // at slot 1.
    for (int n = c.subReports; n < kSubReportCount; ++n) EXPECT_FALSE(row.QuerySottoreport[n].has_value());
    // Guards the start of the statement, which the piece cannot do since it may match anywhere.
    // The keyword is accepted in either case, but the blank after it is required.
    EXPECT_TRUE(row.Query.startsWith(u"SELECT ", Qt::CaseInsensitive)) << row.Query.toStdString();
    EXPECT_TRUE(row.Query.contains(QString::fromUtf8(c.piece))) << row.Query.toStdString();
    switch (c.parameter) {
      case Param::None: EXPECT_FALSE(row.Parametro.has_value()); break;
      // The number 1234.5 is formatted with a comma and without grouping, unlike the dialog
      // amounts, which keep the "1.000,00" typed by the user. Comparing the optional with a string
      // also fails when it is unset.
      case Param::Option: EXPECT_EQ(row.Parametro, QStringLiteral("1234,5")); break;
      case Param::Dialog:
        // Two kinds take their parameter from a dialog, 29 from the bank form and 75 from the
        // month form. The else branch stands for kind 75, so a third dialog kind would need a case
        // of its own here.
        EXPECT_EQ(row.Parametro, c.kind == 29 ? QStringLiteral("1.000,00") : QStringLiteral("250,50"));
        break;
    }
  }
}

TEST(ReportCatalogue, ReportNumbersOutsideTheCatalogueAreRefused) {
  // Takes both edges of the range 1 to 87 (0 and 88), a negative number and one far outside. An
  // unknown number must throw rather than return an empty optional, because the empty optional
  // already means that there is no document to print.
  for (int n : {0, -1, 88, 1000}) EXPECT_THROW(BuildReportRow(n, sampleInputs()), UnknownReportError) << n;
}

TEST(ReportCatalogue, KindsThatDifferOnlyInTheTemplateWriteTheSameStatement) {
  const ReportInputs in = sampleInputs();
  // The first group names std::vector so that the type of the whole list can be deduced; the bare
  // braces after it then convert to the same type. {12, 77} becomes a vector of the two values 12
  // and 77, not twelve copies of 77.
  for (const auto& group : {std::vector{9, 10, 11}, {12, 77}, {32, 36}, {68, 69, 70}}) {
    // Collects the distinct portrait names of the group. Two kinds sharing a template would leave
    // the set smaller than the group, for example 2 names for the 3 kinds 68, 69 and 70.
    std::set<QString> templates;
    for (int kind : group) {
      EXPECT_EQ(rowOf(kind, in).Query, rowOf(group.front(), in).Query) << kind;
      // For 9, 10 and 11 this compares the balance text; for the other groups both sides are
      // unset, and two unset optionals are equal.
      EXPECT_EQ(rowOf(kind, in).Parametro, rowOf(group.front(), in).Parametro) << kind;
      templates.insert(rowOf(kind, in).NomeReport);
    }
    EXPECT_EQ(templates.size(), group.size());
  }
}

TEST(ReportCatalogue, LandscapeTwinPutsLanBeforeTheExtensionWithThreeExceptions) {
  // The first two pairs follow the rule. The quote template with a trailing 2 takes Lan before the
  // digit, giving PreventiviLan2 and not Preventivi2Lan, and the two label templates are their own
  // landscape twin.
  const std::pair<const char*, const char*> cases[] = {
      {"Clienti.rpt", "ClientiLan.rpt"},
      {"FattureNoRigaIva.rpt", "FattureNoRigaIvaLan.rpt"},
      {"Preventivi2.rpt", "PreventiviLan2.rpt"},
      {"EtichetteClienti.rpt", "EtichetteClienti.rpt"},
      {"EtichetteAzienda.rpt", "EtichetteAzienda.rpt"},
  };
  for (const auto& [portrait, landscape] : cases) EXPECT_EQ(LandscapeTemplateName(portrait), landscape) << portrait;
}

TEST(ReportCatalogue, DocumentTemplatesFollowTheOptions) {
  struct Case {
    bool rigaIvato, prezzoPreventivo;
    const char *creditNote, *quote, *invoice;
  };
  // All four combinations of the two options. Credit notes and invoices depend on the first alone.
  // For quotes the second takes precedence: when it is false the result is Preventivi2.rpt
  // whatever the first says, and the NoRigaIva quote appears only for false and true.
  const Case cases[] = {
      {true, true, "NoteCredito.rpt", "Preventivi.rpt", "Fatture.rpt"},
      {false, true, "NoteCreditoNoRigaIva.rpt", "PreventiviNoRigaIva.rpt", "FattureNoRigaIva.rpt"},
      {true, false, "NoteCredito.rpt", "Preventivi2.rpt", "Fatture.rpt"},
      {false, false, "NoteCreditoNoRigaIva.rpt", "Preventivi2.rpt", "FattureNoRigaIva.rpt"},
  };
  for (const auto& c : cases) {
    // A fresh sample on each pass, so that no option set for one combination carries over into the
    // next.
    ReportInputs in = sampleInputs();
    in.opzioni.DocumentiRigaIvato = c.rigaIvato;
    in.opzioni.PrezzoPreventivo = c.prezzoPreventivo;
    EXPECT_EQ(rowOf(4, in).NomeReport, c.creditNote);
    EXPECT_EQ(rowOf(5, in).NomeReport, c.quote);
    EXPECT_EQ(rowOf(8, in).NomeReport, c.invoice);
    // The landscape name must be derived from the template actually chosen, not from the kind's
    // usual one; otherwise switching an option would change the portrait print and leave the
    // landscape one behind.
    EXPECT_EQ(rowOf(5, in).NomeReportLandscape, LandscapeTemplateName(c.quote));
  }
  // The loop obtains the expected landscape name from LandscapeTemplateName, so a mistake in that
  // function would appear on both sides and cancel out. These two checks compare with names
  // written out instead.
  ReportInputs in = sampleInputs();
  in.opzioni.DocumentiRigaIvato = false;
  EXPECT_EQ(rowOf(8, in).NomeReportLandscape, "FattureNoRigaIvaLan.rpt");
  // The first option is still false from above, so this is the both-false combination: the quote
  // uses Preventivi2.rpt, whose twin is PreventiviLan2.rpt.
  in.opzioni.PrezzoPreventivo = false;
  EXPECT_EQ(rowOf(5, in).NomeReportLandscape, "PreventiviLan2.rpt");
}

TEST(ReportCatalogue, OneDocumentKindsWithoutTheirDocumentPrintNothing) {
  // Two different ways to have no Id. Kind 5 shows that the builder tells them apart: with the
  // default-built row it returns no report, while with this one it writes a statement on Id 0.
  const CurrentRow unsaved{false, std::nullopt};
  const CurrentRow empty;
  struct Case {
    int kind;
    // A pointer to member, so that one loop can replace a different current row of the inputs for
    // each case.
    CurrentRow ReportInputs::*query;
    CurrentRow row;
  };
  // Kinds 4 and 8 give no row in both situations. Kind 5 is listed with the empty row only,
  // because an unsaved one does produce a row, as the last check of this test shows.
  const Case nothing[] = {
      {4, &ReportInputs::TableNotaCredito, unsaved}, {4, &ReportInputs::TableNotaCredito, empty},
      {8, &ReportInputs::Table3, unsaved},           {8, &ReportInputs::Table3, empty},
      {5, &ReportInputs::Table16, empty},            {32, &ReportInputs::TableRimesseTestata, empty},
      {36, &ReportInputs::TableRimesseTestata, empty},
  };
  for (const auto& c : nothing) {
    ReportInputs in = sampleInputs();
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // in.*(c.query). Only that one query is replaced; the others keep their sample Ids, so falling
    // back on another query's record would show up as a row.
    in.*c.query = c.row;
    // Calls the builder directly because rowOf would throw on the empty result that is wanted
    // here.
    EXPECT_FALSE(BuildReportRow(c.kind, in).has_value()) << c.kind;
  }
  // Other one-record kinds print an empty report on Id 0.
  ReportInputs in = sampleInputs();
  // The three changes can share one set of inputs because each kind checked below reads a
  // different query. This is the same unsaved Table3 that makes kind 8 return nothing, while kind
  // 26 must still write its statement.
  in.Table3 = unsaved;
  in.TableSpedizioniPagamenti = empty;
  in.Table16 = unsaved;
  // A missing Id is written as 0, so the statement stays well formed; leaving the number out would
  // end it after the equals sign.
  EXPECT_TRUE(rowOf(26, in).Query.endsWith(u" WHERE Fattura.id = 0"));
  EXPECT_TRUE(rowOf(86, in).Query.endsWith(u" WHERE Pagamenti.ID = 0"));
  EXPECT_TRUE(rowOf(5, in).Query.contains(u"WHERE PreventiTestata.ID = 0 order by"));
}

TEST(ReportCatalogue, CustomerSituationWithOnlyAToDate) {
  ReportInputs in = sampleInputs();
  // No customer and no start date, only the end date, typed day first: 5 March 2024.
  in.frmStampaPrimaNotaSituazioneClienti = {std::nullopt, QStringLiteral("  /  /    "), QStringLiteral("05/03/2024")};
  const ReportRow row = rowOf(71, in);
  // The day-first 05/03/2024 must come out month first and without leading zeros, as #3/5/2024;
  // swapping the two would select up to 3 May. The time 23.59.59 makes the limit include the whole
  // last day. As the only condition it follows "where" directly, with no "and", and the tab in
  // front of the field belongs to the expected text.
  EXPECT_TRUE(row.Query.endsWith(u"RIGHT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id  where \tfattura.Data <=#3/5/2024"
                                 u" 23.59.59# ORDER BY Clienti.NominativoDocumenti,fattura.Data"))
      << row.Query.toStdString();
  // The sub-report lists cash-book entries, so the same limit is applied to finanzia.Data instead
  // of fattura.Data. If the two dates differed, the invoices and the payments on one print would
  // cover different periods.
  EXPECT_EQ(row.QuerySottoreport[0],
            QStringLiteral("SELECT finanzia.Data, finanzia.Operazione, finanzia.Entrata, finanzia.Uscita, "
                           "finanzia.Cliente_id, finanzia.Fornitore_id, ModPagamento.Descrizione AS ModPagamento FROM "
                           "finanzia LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id where "
                           "\tfinanzia.Data <=#3/5/2024 23.59.59# order by finanzia.Data"));
  // The filter flag stays off even though a period was given, since the dialog's choices are
  // already written into the statement.
  EXPECT_FALSE(row.Filtro);
}

TEST(ReportCatalogue, SituationConditionsJoinWithAnd) {
  ReportInputs in = sampleInputs();
  // The customer form has all three conditions filled and the supplier form has two, with
  // different Ids and dates, so a kind reading the other form would fail.
  in.frmStampaPrimaNotaSituazioneClienti = {42, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")};
  in.frmStampaPrimaNotaSituazioneFornitori = {43, QStringLiteral("01/02/2024"), QStringLiteral("  /  /    ")};
  const ReportRow customers = rowOf(71, in);
  // The conditions come in a fixed order, Id, start, end, with "and" only between those present.
  // The start date has no time and so begins at midnight; the end date 31/12/2024 becomes
  // #12/31/2024 23.59.59#.
  EXPECT_TRUE(customers.Query.endsWith(u" where Clienti.ID=42 and  fattura.Data>=#1/1/2024# and \tfattura.Data "
                                       u"<=#12/31/2024 23.59.59# ORDER BY Clienti.NominativoDocumenti,fattura.Data"));
  // The same three conditions on the cash book's own fields: the customer is matched through
  // Finanzia.Cliente_id, because the sub-report's statement joins no customer table.
  EXPECT_TRUE(customers.QuerySottoreport[0]->endsWith(
      u" where Finanzia.Cliente_id=42 and  finanzia.Data>=#1/1/2024# and \tfinanzia.Data <=#12/31/2024 23.59.59# "
      u"order by finanzia.Data"));
  const ReportRow suppliers = rowOf(72, in);
  // With the end date blank the clause stops after the start condition and leaves no dangling
  // "and". 01/02/2024 is 1 February and becomes #2/1/2024#. Suppliers are limited by the
  // registration date, not by the invoice date used for customers.
  EXPECT_TRUE(suppliers.Query.endsWith(u" where Fornitor.ID=43 and  fattura.DataRegistrazione>=#2/1/2024# ORDER BY "
                                       u"Fornitor.Fornitore,fattura.DataRegistrazione"));
  // The supplier text has a blank before ">=" where the customer text has none. It changes nothing
  // in the selection, but the comparison is exact, so the two builders cannot be merged without
  // adjusting one of the expectations.
  EXPECT_TRUE(suppliers.QuerySottoreport[0]->endsWith(
      u" where finanzia.Fornitore_id=43 and  finanzia.Data >=#2/1/2024# order by finanzia.Data"));
}

TEST(ReportCatalogue, CashBookOfMarch2024) {
  ReportInputs in = sampleInputs();
  // The amount carries a blank on each side so that trimming or reformatting it would be noticed.
  in.frmPrimaNotaStampaMese = {3, QStringLiteral("2024"), 0, QStringLiteral(" 1.500,25 ")};
  const ReportRow row = rowOf(75, in);
  // The month and year conditions must come between the last join and ORDER BY. The check also
  // covers the end of the join text, so a missing blank before "where" would fail it.
  EXPECT_TRUE(row.Query.endsWith(u"LEFT JOIN ContabilitaConti ON finanzia.ContabilitaConti_ID = ContabilitaConti.ID"
                                 u" where Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2024 ORDER BY "
                                 u"finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione"))
      << row.Query.toStdString();
  // The amount reaches the report exactly as typed, blanks included, unlike the year, which has to
  // convert to a number.
  EXPECT_EQ(row.Parametro, QStringLiteral(" 1.500,25 "));
  EXPECT_FALSE(row.Filtro);
}

TEST(ReportCatalogue, DialogBoxesThatDoNotConvertStopTheRequest) {
  // The bad values pile up in one set of inputs. That does no harm, because each of the four kinds
  // reads a form of its own, so each call meets the value set just before it.
  ReportInputs in = sampleInputs();
  // A word in place of a year must raise ConversionError and not be read as 0, which would print
  // an empty month without telling the user.
  in.frmPrimaNotaStampaMese.txtAnno = QStringLiteral("duemila");
  EXPECT_THROW(BuildReportRow(75, in), ConversionError);
  // The text begins with a valid year, so a conversion that stops at the first non-digit would
  // accept 2024. The box must convert as a whole, or nothing may be written into the statement.
  in.frmPrimaNotaStampaBanca.txtAnno = QStringLiteral("2024; delete from finanzia");
  EXPECT_THROW(BuildReportRow(29, in), ConversionError);
  // Well formed, but February has no 31st day. It must be refused and not rolled over into March,
  // which would shift the period without notice.
  in.frmStampaPrimaNotaSituazioneClienti.maskDa = QStringLiteral("31/02/2024");
  EXPECT_THROW(BuildReportRow(71, in), ConversionError);
  // A half-filled mask is neither blank nor a date. Treating it as blank would drop the end limit
  // and print more than was asked for, so it has to stop the request.
  in.frmStampaPrimaNotaSituazioneFornitori.maskA = QStringLiteral("12/  /    ");
  EXPECT_THROW(BuildReportRow(72, in), ConversionError);
}

TEST(ReportCatalogue, WorkRowKindsReadThisWorkstationOnly) {
  ReportInputs in = sampleInputs();
  // A name other than the sample's, to show that the statement takes it from the inputs. These
  // three kinds read work tables whose rows carry a computer name; without the condition, a print
  // would mix in the rows of other workstations.
  in.ComputerName = QStringLiteral("UFFICIO2");
  EXPECT_TRUE(rowOf(54, in).Query.contains(u" where TempBilancio.NomeComputer = 'UFFICIO2' ORDER BY"));
  EXPECT_TRUE(rowOf(76, in).Query.contains(u" where TempContabilitaConto.NomeComputer = 'UFFICIO2' order by"));
  EXPECT_TRUE(rowOf(80, in).Query.contains(u" where TempAvvisiClienti.NomeComputer = 'UFFICIO2' ORDER BY"));
}
