/*
 * Turns a print number into the SQL, template names and flags of that print; no statement is run
 * here. BuildReportRow checks the number, takes the catalogue entry at number - 1, and gives
 * nothing when an entry that tests for its document finds none. Most statements are joined from
 * constant pieces around one inserted id or computer name, while the monthly cash books and the
 * customer and supplier situations are assembled from their print dialogs. The inputs are
 * snapshots that CurrentRowOf and OpzioniOf take beforehand, so the result does not depend on
 * later moves of the queries.
 */
#include "core/ReportCatalogue.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "platform/regional/Regional.h"
#include "platform/archive/Archive.h"

#include <algorithm>

namespace core {

namespace {

// The value a statement inserts after its fixed head.
enum class Current : quint8 {
  // Nothing is inserted: text() goes straight from the head to the tail, and rowOf answers with a
  // row that counts as absent.
  None,
  // Supplies fattura.ID for kinds 8 and 26. In kind 8 the same id also selects the due dates of
  // the subreport and decides whether there is a document to print.
  Table3,
  // Supplies Clienti.Id for kind 58, which reads every column of that one customer.
  Table7,
  // Supplies Fornitor.Id for kind 59, the supplier counterpart of kind 58.
  Table9,
  // Supplies PreventiTestata.ID for kind 5. That kind is refused when the query has no row, not
  // when the id is missing.
  Table16,
  // Supplies fattura.ID for kind 4: credit notes share the table fattura with the invoices, and
  // only their rows come from NotaCreditoRighe.
  TableNotaCredito,
  // Supplies Giacenze.ID for kinds 12 and 77, which run the same statement under two templates.
  TableGiacenze,
  // Supplies Spedizioni.Id for kinds 13, 15, 55 and 57. Kinds 13 and 15 can return several rows
  // for it, one for each storage record or anomaly of the shipment; kind 13 puts the highest
  // storage code first.
  TableSpedizioni,
  // Supplies Borderau.ID for kind 14, which lists the anomalies of all the shipments on that
  // borderau.
  TableBorderau,
  // Supplies DistinteUscita.id for kind 16. The statement starts from that table and joins
  // outwards with LEFT JOIN, so the id alone is enough to get a row.
  TableDistinteUscita,
  // Supplies DistinteResi.id for both statements of kind 24: the sheet itself and the storage
  // records of the shipments on it. Both must use the same row, or the subreport would belong to
  // another sheet.
  TableDistinteResiTestata,
  // Supplies Rimesse.ID for kinds 32 and 36, and is also the query those two test before printing.
  TableRimesseTestata,
  // Supplies Buoni.ID for kind 39.
  TableBuoni,
  // Supplies Vetture.ID for the single-vehicle kinds 44, 45, 48, 49 and 50, each of which ends its
  // head with kVehicleKey.
  TableVetture,
  // Supplies Personale.Id for kinds 60, 63 and 64.
  TablePersonale,
  // Supplies Esportazioni.Id for kind 73, which lists the shipments that carry that id in
  // Esportazione_ID.
  TableEsportazioni,
  // Supplies Pagamenti.ID, the id of a payment and not of a shipment, for kinds 86 and 87.
  TableSpedizioniPagamenti,
  // Used by kinds 54, 76 and 80 to pick this workstation's rows in the Temp tables. The
  // apostrophes around the name belong to the pieces: the head ends with the opening one and the
  // tail begins with the closing one. A computer called PC'1 therefore gives 'PC''1'.
  ComputerName,  // between apostrophes, apostrophes doubled
};

// A statement: its head pieces, the inserted value, its tail pieces, each
// following the other with nothing in between.
struct Statement {
  // Unused slots stay null and are skipped by text(). As the pieces are joined without a
  // separator, each one carries the blank or comma that parts it from its neighbour; without it
  // two SQL words would run together, as in "BancaliNonResiFROM".
  std::array<const char16_t*, 4> head{};
  // The head must end exactly where this value belongs, as in "WHERE Buoni.ID = ", because the
  // value follows with nothing added.
  Current value = Current::None;
  // What has to come after the inserted value, such as an ORDER BY or a closing apostrophe. A
  // statement without a value can keep its ORDER BY in the head.
  std::array<const char16_t*, 2> tail{};
  // Looks at the first piece only, so a subreport statement must fill its first slot; with a null
  // there, BuildReportRow leaves the subreport's query unset even if later slots are filled.
  bool present() const { return head[0] != nullptr; }
};

// Names the option that becomes the row's Parametro. Kinds 9, 10 and 11 take the cash book's
// opening balance from it, while kinds 29 and 75 take theirs from the print dialog and leave this
// at None.
enum class Parameter : quint8 { None, SaldoInizialePrimaNota };
// Kinds that print one document and print nothing without it.
enum class DocumentTest : quint8 { None, NoCurrentId, EmptyQuery };
// Kinds whose statements or templates are built from the moment's state.
enum class Builder : quint8 { Table, CreditNote, Quote, Invoice, CashBookBank, CashBookMonth, CustomerSituation, SupplierSituation };

// One entry of the catalogue. The defaults describe a print with a heading, built from the table,
// with no parameter, no test and no subreports, so an entry states only what differs. Its members
// are set with designated initializers, which C++ requires in the order of declaration; moving a
// member here means reordering the entries too.
struct Kind {
  // The position in the array plus one. It is not used for the lookup, only compared at compile
  // time with the place where the entry stands.
  int number = 0;
  // May be null only together with the CreditNote, Quote or Invoice builder, as in kinds 4, 5 and
  // 8. With another builder, chosenTemplate converts this pointer as it is and the print would get
  // an empty template name.
  const char16_t* templateName = nullptr;  // portrait file; Builder chooses it when null
  // Passed on unchanged as the row's Filtro. It cannot be derived from the statement: kinds 24, 26
  // and 73 set it although they insert an id, and kind 54 although it inserts the computer name.
  bool filtro = false;
  // Left empty by kinds 29, 71, 72 and 75, whose builders write the whole statement; a piece put
  // here for them would not be used.
  Statement query;
  // Becomes QuerySottoreport[0]. Set by kinds 4 and 8 for the due dates, by kind 24 for the
  // storage records and by kind 66 for the tank loads.
  Statement sub1;
  // Becomes QuerySottoreport[1]. Kind 66 needs it because a tank has two lists of movements, the
  // loads in sub1 and the refuels here, which a single join would multiply with each other.
  Statement sub2;
  // Applied after the builder has run, so a kind that sets this and also gets a parameter from its
  // dialog would keep the option's value.
  Parameter parameter = Parameter::None;
  // Kinds 4 and 8 ask for a current id, kinds 5, 32 and 36 for a query with at least one row. A
  // kind without a test gets its ReportRow even when no document is current.
  DocumentTest test = DocumentTest::None;
  // Must be set whenever a test is. Left at None it would send documentMissing to the row that
  // stands for no row, and the print would be refused each time.
  Current testedQuery = Current::None;
  // Passed on as the row's PresenzaTestata. False for kinds 26, 38 and 41, the invoice detail and
  // the two label sheets.
  bool presenzaTestata = true;
  // CreditNote, Quote and Invoice still take their statements from the table and differ only in
  // how the template is chosen. The cash book and situation builders work the other way round:
  // their template is fixed and their statement is written from a dialog.
  Builder builder = Builder::Table;
};

// ---- statement pieces shared by several kinds ----

constexpr const char16_t* kShipmentListColumns =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, "
    u"Spedizioni.StatoConsegna, Spedizioni.Codice AS CodSpedizione, "
    u"Borderau.Codice AS CodBorderau, Borderau.Data as DataBorderau, Spedizioni.Data_Bolla_Fattura, "
    u"Spedizioni.Numero_Bolla_Fattura, Spedizioni.DataConsegna, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, "
    u"Spedizioni.Bancali, Spedizioni.TipoBancali, Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato, "
    u"Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.MittenteCodice, Spedizioni.MittenteNominativo, "
    u"Spedizioni.MittenteComune, Spedizioni.MittenteProvincia, Spedizioni.MittenteIndirizzo, Spedizioni.MittenteCap, "
    u"Spedizioni.DestinatarioCodice, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
    u"Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, "
    u"Spedizioni.DestinatarioTelefono, Spedizioni.DestinatarioCellulare, Spedizioni.SpeseTelefoniche, "
    u"Spedizioni.ImportoCompetenze, Spedizioni.Chiusa, Spedizioni.Fatturato, Spedizioni.Esportato,Spedizioni.Reso,"
    u"Spedizioni.Consegna_Piani, Spedizioni.Altre_Spese, Spedizioni.BancaliNonResi";
// The INNER JOIN leaves out a shipment without a customer, while the LEFT JOIN keeps one that is
// on no borderau yet, with its borderau columns null. Kind 55 shares the columns above but not
// this piece: it joins Borderau with INNER JOIN. Access SQL wants the first join in parentheses
// before a second one follows.
constexpr const char16_t* kShipmentListFrom =
    u" FROM (Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON "
    u"Spedizioni.Borderau_id = Borderau.id";
// The null test is needed because null = false is not true in SQL: without it, shipments whose
// flag was never set would be in neither list. The parentheses keep the OR together if a condition
// is later added with AND. Used by kinds 2, 6, 7 and 17.
constexpr const char16_t* kNotPickUp = u" Where (Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null)";
// The other half of kNotPickUp: a shipment with the flag false or null appears there, one with the
// flag true here, so no shipment is in both. Used by kinds 18, 19, 22 and 23. The two conditions
// have to be changed together.
constexpr const char16_t* kPickUp = u" Where Spedizioni.OrdineRitiro = true";

// The columns of kShipmentListColumns without the code and date of the borderau, since the FROM
// that follows in kind 18 does not join that table. A column added to one of the two lists does
// not reach the other by itself.
constexpr const char16_t* kPickUpColumns =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, "
    u"Spedizioni.StatoConsegna, Spedizioni.Codice AS CodSpedizione, "
    u"Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, Spedizioni.DataConsegna, Spedizioni.Colli, "
    u"Spedizioni.Peso, Spedizioni.Volume, Spedizioni.Bancali, Spedizioni.TipoBancali, Spedizioni.ImportoContrassegno, "
    u"Spedizioni.ImportoPortoAssegnato, Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.MittenteCodice, "
    u"Spedizioni.MittenteNominativo, Spedizioni.MittenteComune, Spedizioni.MittenteProvincia, "
    u"Spedizioni.MittenteIndirizzo, Spedizioni.MittenteCap, Spedizioni.DestinatarioCodice, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
    u"Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.DestinatarioTelefono, "
    u"Spedizioni.DestinatarioCellulare, Spedizioni.SpeseTelefoniche, Spedizioni.ImportoCompetenze, Spedizioni.Chiusa, "
    u"Spedizioni.Fatturato, Spedizioni.Esportato,Spedizioni.Reso,Spedizioni.Consegna_Piani, Spedizioni.Altre_Spese, "
    u"Spedizioni.BancaliNonResi";
// Needs no parentheses, as there is only one join. Kinds 18 and 19 put kPickUp directly after it,
// so it must end without a WHERE of its own.
constexpr const char16_t* kPickUpFrom = u" FROM Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id";

// Left open after the last column. Kind 7 goes on with a comma and two borderau columns before its
// FROM, kind 22 goes straight to FROM. Both must join TipologiaGiacenza, because its code is
// already selected here; a FROM without that table would make the statement fail.
constexpr const char16_t* kStorageListColumns =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, Spedizioni.Codice AS CodSpedizione, "
    u"Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, Spedizioni.MittenteNominativo, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
    u"Giacenze.Codice AS CodGiacenza, Giacenze.DataInizio, Giacenze.DataFine, Giacenze.Causale, Giacenze.Tipologia, "
    u"TipologiaGiacenza.Codice AS CodTipologia, Giacenze.ImportoGiorniGiacenza, Giacenze.Riconsegna, "
    u"Giacenze.DossierGiacenza, Giacenze.SpeseTelefoniche, Giacenze.Consegna_Piani, Giacenze.Altre_Spese, "
    u"Giacenze.Totale, Giacenze.Chiusa, Giacenze.Note";

// Left open in the same way for kinds 17 and 23, the first of which adds the borderau columns.
// Both start from Pagamenti with an INNER JOIN, so there is one row for each payment: a shipment
// with two payments is listed twice and one with none does not appear.
constexpr const char16_t* kPaymentListColumns =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, Spedizioni.Codice AS CodSpedizione, "
    u"Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, Spedizioni.MittenteNominativo, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
    u"Pagamenti.TipologiaPagamento, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, "
    u"Pagamenti.ImportoCompetenze, Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.NumeroAssegno, "
    u"Pagamenti.Banca, Pagamenti.Note, Pagamenti.Chiusa, Pagamenti.Rimessa, Pagamenti.DescrizioneRimessa, "
    u"Pagamenti.Fatturato";

// Complete up to its FROM and without a WHERE, so that each kind adds its own key: kinds 12 and 77
// the storage record, kind 13 the shipment. Shipment and customer must exist for a row to come
// out, but the cause may be missing: CausaliGiacenze is joined with LEFT JOIN and CodCausale is
// then null.
constexpr const char16_t* kStorageNotice =
    u"SELECT Giacenze.Codice AS CodGiacenza, Giacenze.DataInizio, Giacenze.DataFine, Giacenze.Causale, "
    u"CausaliGiacenze.Codice AS CodCausale, Giacenze.Tipologia, Giacenze.Note, Giacenze.ImportoGiorniGiacenza, "
    u"Giacenze.Riconsegna, Giacenze.DossierGiacenza, Giacenze.SpeseTelefoniche, Giacenze.Consegna_Piani, "
    u"Giacenze.Altre_Spese, Giacenze.Totale, Spedizioni.Codice AS CodSpedizione, Spedizioni.Data_Bolla_Fattura, "
    u"Spedizioni.Numero_Bolla_Fattura, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.MittenteNominativo, "
    u"Spedizioni.MittenteIndirizzo, Spedizioni.MittenteComune, Spedizioni.MittenteProvincia, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, "
    u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Clienti.NominativoDocumenti as Cliente, "
    u"Clienti.Via AS CliVia, Clienti.Numero AS CliNumero, Clienti.Cap AS CliCap, Clienti.Citta AS CliCitta, "
    u"Clienti.Provincia AS CliProvincia"
    u" FROM ((Giacenze INNER JOIN Spedizioni ON Giacenze.Spedizione_id = Spedizioni.id) INNER JOIN Clienti ON "
    u"Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN CausaliGiacenze ON Giacenze.Causale_Id = CausaliGiacenze.id";

// Starts from Anomalie, so a shipment without anomalies gives no row. The LEFT JOIN to Borderau
// matters for kind 15, which selects by shipment and still lists one that is on no borderau; in
// kind 14 the condition on Borderau.ID drops such rows anyway.
constexpr const char16_t* kAnomalies =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Borderau.Codice AS CodBorderau, Borderau.Data AS DataBorderau, "
    u"Borderau.DataArrivo, Borderau.Autista, Borderau.Note AS NoteBorderau, Spedizioni.Codice AS CodSpedizione, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.MittenteNominativo, Spedizioni.Peso, Spedizioni.Colli, "
    u"Anomalie.TipologiaAnomalia, Anomalie.Descrizione, Anomalie.Note, Anomalie.Data AS DataAnomalia"
    u" FROM ((Anomalie INNER JOIN Spedizioni ON Anomalie.Spedizione_id = Spedizioni.id) INNER JOIN Clienti ON "
    u"Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id";

// Ends inside its WHERE, so the remittance's id must follow at once. The joins start from Rimesse
// and are all LEFT JOIN: a remittance without rows still yields one row for its heading. Rimesse
// and Pagamenti both have a payment type and a cheque number, so the payment's ones get the
// aliases TipologiaPagamentoRiga and NumeroAssegnoRiga. Kinds 32 and 36 run this same statement
// under different templates.
constexpr const char16_t* kRemittance =
    u"SELECT Rimesse.Data AS DataRimessa, Rimesse.Numero, Rimesse.TotaleRimessa, Rimesse.Note, "
    u"Rimesse.TipologiaPagamento_codice, Rimesse.TipologiaPagamento, Rimesse.NumeroAssegno, Rimesse.Scadenza, "
    u"Bank.Banca, Bank.Iban, Clienti.NominativoDocumenti as Cliente, Borderau.Codice AS CodBorderau, "
    u"Spedizioni.Codice AS CodSpedizione, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, "
    u"Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
    u"Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.TipologiaPagamento AS TipologiaPagamentoRiga, "
    u"Pagamenti.NumeroAssegno AS NumeroAssegnoRiga, Pagamenti.Banca AS BancaAssegno, Pagamenti.ImportoContrassegno, "
    u"Pagamenti.ImportoPortoAssegnato, Pagamenti.Note AS NotePagamento"
    u" FROM (((((Rimesse LEFT JOIN RimesseRighe ON RimesseRighe.Rimessa_id = Rimesse.Id) LEFT JOIN Pagamenti ON "
    u"RimesseRighe.Pagamento_id = Pagamenti.Id) LEFT JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) "
    u"LEFT JOIN Clienti ON Rimesse.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = "
    u"Borderau.id) LEFT JOIN Bank ON Rimesse.Banca_ID = Bank.Id"
    u" WHERE Rimesse.ID = ";

// The statement of kind 86, for one payment and its shipment. It ends inside its WHERE and waits
// for the payment's id. A payment whose shipment no longer exists gives no row, because of the
// INNER JOIN.
constexpr const char16_t* kCodPaymentCard =
    u"SELECT Pagamenti.TipologiaPagamento, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, "
    u"Pagamenti.ImportoCompetenze, Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.NumeroAssegno, "
    u"Pagamenti.Banca, Pagamenti.Note, Spedizioni.Codice AS CodSpedizione, Spedizioni.Data_Bolla_Fattura, "
    u"Spedizioni.Numero_Bolla_Fattura, Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, "
    u"Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia"
    u" FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id WHERE Pagamenti.ID = ";
// The statement of kind 87: the one above without NumeroAssegno and Banca, the rest of the columns
// being equal. A column meant for both payment cards has to be added to both.
constexpr const char16_t* kCashPaymentCard =
    u"SELECT Pagamenti.TipologiaPagamento, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, "
    u"Pagamenti.ImportoCompetenze, Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.Note, "
    u"Spedizioni.Codice AS CodSpedizione, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, "
    u"Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioIndirizzo, "
    u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia"
    u" FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id WHERE Pagamenti.ID = ";

// Vehicles.
constexpr const char16_t* kVehicleCosts =
    u"SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello, Veicoli.Descrizione AS Veicolo, "
    u"Personale.Personale, VettureCosti.Data, VettureCosti.TipologiaCosto, VettureCosti.Importo, VettureCosti.Note, "
    u"Vetture.ID AS IdeVettura"
    u" FROM ((VettureCosti INNER JOIN Vetture ON VettureCosti.Vettura_ID = Vetture.Id) LEFT JOIN Veicoli ON "
    u"Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON Vetture.Personale_ID = Personale.Id";
// Kept apart from the joins because kind 47 puts one more column, the fuel's description, between
// the two. It therefore ends without a comma or blank, which the next piece brings.
constexpr const char16_t* kRefuelColumns =
    u"SELECT Vetture.Targa, Vetture.Modello, Veicoli.Descrizione AS Veicolo, VettureCarburante.Data, "
    u"VettureCarburante.Litri, VettureCarburante.Importo, VettureCarburante.KmArrivo, VettureCarburante.KmPartenza, "
    u"VettureCarburante.KmDifferenza, VettureSchede.Scheda, VettureSchede.Numero AS NumeroScheda, "
    u"Personale.Personale AS Autista, Rifornimenti.Descrizione AS Rifornimento, VettureCarburante.Cisterna, "
    u"VettureCarburante.Note, Vetture.ID AS IdeVettura";
// Holds neither the word FROM nor a leading blank, so that it can be wrapped. Kind 45 writes "
// FROM " before it, kind 47 writes " FROM (" before and ") LEFT JOIN Carburanti ..." after, giving
// the extra join its parentheses. Only the vehicle is required; a refuel without driver, card or
// refuel type is kept.
constexpr const char16_t* kRefuelJoins =
    u"((((VettureCarburante INNER JOIN Vetture ON VettureCarburante.Vettura_ID = Vetture.Id) LEFT JOIN Veicoli ON "
    u"Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON VettureCarburante.Personale_ID = Personale.Id) LEFT "
    u"JOIN VettureSchede ON VettureCarburante.VettureScheda_ID = VettureSchede.Id) LEFT JOIN Rifornimenti ON "
    u"VettureCarburante.Rifornimento_ID = Rifornimenti.Id";
// Usable whole, as in kind 52 which lists all vehicles, or followed by kVehicleKey, as in kind 48.
// An ORDER BY added at its end would break kind 48, where the WHERE comes after it.
constexpr const char16_t* kVehicle =
    u"SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello, Veicoli.Descrizione AS Veicolo, "
    u"Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, Vetture.Chilometri, Personale.Personale, "
    u"Vetture.CostoAcquisto, Vetture.TotaleCostoManutenzione, Vetture.TotaleCarburante, Vetture.Note, "
    u"Vetture.ID AS IdeVettura"
    u" FROM (Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON "
    u"Vetture.Personale_ID = Personale.Id";
// Kind 49 adds the vehicle's key, kind 51 the condition that the deadline is not yet validated. As
// the vehicle is joined with LEFT JOIN, a deadline whose vehicle is missing can still show in kind
// 51, while the key of kind 49 excludes it.
constexpr const char16_t* kVehicleDeadlines =
    u"SELECT Vetture.Targa, Vetture.Modello, Veicoli.Descrizione AS Veicolo, Personale.Personale, "
    u"VettureScadenze.Descrizione, VettureScadenze.DataScadenza, VettureScadenze.DataAvviso, "
    u"VettureScadenze.Validato, VettureScadenze.Note, Vetture.ID AS IdeVettura"
    u" FROM ((VettureScadenze LEFT JOIN Vetture ON VettureScadenze.Vettura_ID = Vetture.Id) LEFT JOIN Veicoli ON "
    u"Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON Vetture.Personale_ID = Personale.Id";
// Used by kind 50 with kVehicleKey after it, which limits the cards to one vehicle; a vehicle
// without cards gives no rows.
constexpr const char16_t* kFuelCards =
    u"SELECT Vetture.Targa, Vetture.Modello, Veicoli.Descrizione AS Veicolo, Personale.Personale, "
    u"VettureSchede.Scheda, VettureSchede.Numero, VettureSchede.Note, Vetture.ID AS IdeVettura"
    u" FROM ((VettureSchede LEFT JOIN Vetture ON VettureSchede.Vettura_ID = Vetture.Id) LEFT JOIN Veicoli ON "
    u"Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON Vetture.Personale_ID = Personale.Id";
// Fits any statement that joins Vetture under its own name and has no WHERE so far. It has to be
// the last head piece, since the id follows the equals sign and an ORDER BY can come only in the
// tail.
constexpr const char16_t* kVehicleKey = u" WHERE Vetture.ID = ";

// Staff.
constexpr const char16_t* kStaffDeadlines =
    u"SELECT Personale.Personale, PersonaleScadenze.Tipologia, PersonaleScadenze.Descrizione, "
    u"PersonaleScadenze.DataScadenza, PersonaleScadenze.DataAvviso, PersonaleScadenze.Validato, "
    u"PersonaleScadenze.Note, Personale.ID AS IdePersonale"
    u" FROM PersonaleScadenze INNER JOIN Personale ON PersonaleScadenze.Personale_ID = Personale.Id";
// Left open after the last column: kind 64 goes on with FROM for one person, kind 65 first adds
// the staff category and then joins its table. Both print with the same template.
constexpr const char16_t* kStaffCostColumns =
    u"SELECT Personale.Personale, PersonaleCosti.Data, PersonaleCosti.TipologiaCosto, PersonaleCosti.Importo, "
    u"PersonaleCosti.Note, Personale.ID AS IdePersonale";
// A complete statement with its order, shared by kinds 68, 69 and 70 that differ only in the
// template. Years run backwards and months forwards: January 2024, February 2024, then January
// 2023. Nothing can be joined after it as another piece without coming behind the ORDER BY.
constexpr const char16_t* kSalaries =
    u"SELECT Personale.Personale, PersonaleStipendi.Anno, PersonaleStipendi.Mese, PersonaleStipendi.Base, "
    u"PersonaleStipendi.Giorni, PersonaleStipendi.Trasferta, PersonaleStipendi.Assegni, PersonaleStipendi.Addebiti, "
    u"PersonaleStipendi.Addebiti_Descrizione, PersonaleStipendi.Accrediti, PersonaleStipendi.Accrediti_Descrizione, "
    u"PersonaleStipendi.ImportoBonifico, PersonaleStipendi.DataPagamento, PersonaleStipendi.TotaleParziale, "
    u"PersonaleStipendi.Note, Personale.ID AS IdePersonale"
    u" FROM PersonaleStipendi INNER JOIN Personale ON PersonaleStipendi.Personale_ID = Personale.Id"
    u" order by Anno desc, Mese, Personale";
// The staff counterpart of kVehicleKey, for kinds 63 and 64, whose statements join Personale under
// its own name. Their ORDER BY stands in the tail, after the id.
constexpr const char16_t* kStaffKey = u" WHERE Personale.ID = ";

// Owner-drivers.
constexpr const char16_t* kOwnerDriverInstalments =
    u"SELECT Padroncini.RagioneSociale AS Padroncino, Padroncini.Id AS IdePadroncino, PadronciniScadenze.Numero, "
    u"PadronciniScadenze.DataScadenza, "
    u"PadronciniScadenze.DataRiferimento, PadronciniScadenze.Importo, PadronciniScadenze.Pagato, "
    u"PadronciniScadenze.DataPagamento, ModPagamento.Descrizione AS ModalitaPagamento, PadronciniScadenze.Note, "
    u"PadronciniScadenze.Dettagli"
    u" FROM (PadronciniScadenze INNER JOIN Padroncini ON PadronciniScadenze.Padroncino_ID = Padroncini.Id) LEFT JOIN "
    u"ModPagamento ON PadronciniScadenze.ModPagamento_Id = ModPagamento.id";

// Documents and accounting.
constexpr const char16_t* kDueDatesSub =
    u"SELECT FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, "
    u"FatturaScadenze.DataPagamento, FatturaScadenze.Importo, ModPagamento.Descrizione AS ModPagamento, "
    u"FatturaScadenze.Note, FatturaScadenze.Dettagli, Bank.Banca, Bank.Iban, FatturaScadenze.Fattura_ID,"
    u"ModPagamento.NonVisualizzareStampa";
// Serves the subreports of kinds 4 and 8 alike, because invoice and credit note are both rows of
// fattura and their due dates refer to it by Fattura_ID. The payment method and the bank are
// optional, so a due date without them is still printed.
constexpr const char16_t* kDueDatesSubFrom =
    u" FROM (FatturaScadenze LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN "
    u"Bank ON FatturaScadenze.Banca_ID = Bank.Id Where FatturaScadenze.Fattura_ID = ";
// Goes in the tail, after the inserted id. Instalments follow their number, and the due date
// decides only between equal numbers.
constexpr const char16_t* kDueDatesSubOrder = u" order by FatturaScadenze.Numero, FatturaScadenze.DataScadenza";

// Ends after its joins because what follows varies: kinds 9, 10 and 11 add only the order, kinds
// 29 and 75 a WHERE on month and year first. All joins are LEFT JOIN, since an entry may have a
// customer, a supplier or neither, and it must be in the book in each case or the totals would
// miss it.
constexpr const char16_t* kCashBook =
    u"SELECT finanzia.Data, TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Operazione, Fornitor.Fornitore, "
    u"Clienti.NominativoDocumenti as Cliente, finanzia.Entrata, finanzia.Uscita, finanzia.Note, finanzia.Tipologia_ID, "
    u"ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, Bank.Iban, ContabilitaConti.Descrizione as "
    u"ContabilitaConto, finanzia.Corrispettivi, finanzia.AliquotaIva FROM (((((finanzia LEFT JOIN Clienti ON "
    u"finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) LEFT JOIN "
    u"ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON finanzia.Banca_ID = Bank.Id) LEFT "
    u"JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = TipologiaPrimaNota.Id) LEFT JOIN ContabilitaConti ON "
    u"finanzia.ContabilitaConti_ID = ContabilitaConti.ID";
// Separate from kCashBook so that cashBookByMonth can place its conditions before it. The entry
// type comes first, so the entries of one type stay together and run by date inside it.
constexpr const char16_t* kCashBookOrder = u" ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione";

// Kinds 20 and 21 split these rows by DataPagamento: null means still to be paid, a date means
// paid. Both also exclude the types 'C' and 'B', which the supplier kinds 42 and 43 ask for, so a
// due date cannot be in a customer list and a supplier list at once.
constexpr const char16_t* kCustomerDueDates =
    u"SELECT FatturaScadenze.DataScadenza, Clienti.NominativoDocumenti as Cliente, ClientiCategoria.Descrizione as "
    u"CategoriaCliente, ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Importo, fattura.Data AS "
    u"DataFattura, fattura.Num AS NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, "
    u"fattura.FattNota, Bank.Banca, Bank.Iban, Clienti.Telefono, Clienti.Cellulare FROM ((((FatturaScadenze INNER "
    u"JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = "
    u"Clienti.Id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
    u"FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = "
    u"ClientiCategoria.ID";
// The supplier side, for kinds 42 and 43. Here the document number is NumeroCarico, given the same
// alias NumeroFattura that the customer side uses for Num. The supplier is joined with INNER JOIN,
// so a due date without one is left out, while the customer statement keeps a due date without a
// customer.
constexpr const char16_t* kSupplierDueDates =
    u"SELECT FatturaScadenze.DataScadenza, Fornitor.Fornitore, FornitorCategoria.Descrizione as CategoriaFornitore, "
    u"ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Importo, FatturaScadenze.DataPagamento, "
    u"fattura.Data AS DataFattura, fattura.NumeroCarico AS NumeroFattura, fattura.DataRegistrazione, "
    u"fattura.ProgressivoCarico, FatturaScadenze.Operazione, fattura.FattNota, Bank.Banca, Bank.Iban, "
    u"Fornitor.Telefono, Fornitor.Cellulare"
    u" FROM ((((FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) INNER JOIN Fornitor "
    u"ON FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN "
    u"ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN FornitorCategoria ON "
    u"Fornitor.Categoria_ID = FornitorCategoria.ID";
// Used by kinds 21, 42 and 43. Kind 20 has the same order written inside its own condition piece,
// so a change here does not reach it.
constexpr const char16_t* kDueDatesOrder = u" ORDER BY FatturaScadenze.DataScadenza";

// Kind 30 adds the condition for invoices and kind 33 the one for credit notes, both with Carico
// false. The columns on the document a credit note refers to are selected for both kinds. The
// customer's name comes from fattura itself, so the statement needs no join to Clienti.
constexpr const char16_t* kSalesList =
    u"SELECT fattura.Num, fattura.Data, fattura.SerieFatturazione, fattura.Cliente, fattura.NCFattNumRif, "
    u"fattura.NCFattDataRif, fattura.TotImponibile, fattura.TotImposta, fattura.TotFattura, "
    u"ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, fattura.Note"
    u" FROM (fattura LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON "
    u"fattura.Banca_ID = Bank.Id";
// Used by kind 62, with Carico and FattNota both true. Together the two flags share out the table
// fattura among four lists: both false is kind 30, only Carico is kind 31, only FattNota is kind
// 33. A condition changed in one of them can make a document appear in two lists or in none.
constexpr const char16_t* kSupplierCreditNoteList =
    u"SELECT fattura.ProgressivoCarico, fattura.DataRegistrazione, fattura.NumeroCarico, fattura.Data, "
    u"fattura.Fornitore, fattura.TotImponibile, fattura.TotImposta, fattura.TotFattura, "
    u"ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, fattura.Note"
    u" FROM (fattura LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON "
    u"fattura.Banca_ID = Bank.Id";

// ---- the catalogue ----

using C = Current;

// Entry n - 1 describes print n. BuildReportRow finds it by position, so a new kind goes at the
// end, with kReportKindCount raised to match. In a statement the first braces hold the head, then
// come the inserted value and the tail: kind 39 is its columns and joins, " WHERE Buoni.ID = ",
// then TableBuoni. As the array is constexpr, its entries can hold only constants; what depends on
// options, dialogs or the current row is left to the builders below.
constexpr Kind kKinds[] = {
    {.number = 1, .templateName = u"Clienti.rpt", .filtro = true, .query = {{u"SELECT * FROM Clienti"}}},
    {.number = 2,
     .templateName = u"SpedizioniTotali.rpt",
     .filtro = true,
     .query = {{kShipmentListColumns, kShipmentListFrom, kNotPickUp,
                u" Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice "}}},
    {.number = 3,
     .templateName = u"Fornitori.rpt",
     .filtro = true,
     .query = {{u"SELECT * FROM Fornitor WHERE (((Fornitor.Annullato)=false))"}}},
    {.number = 4,
     .filtro = false,
     .query = {{u"SELECT NotaCreditoRighe.Um, NotaCreditoRighe.ValoreUnitario, NotaCreditoRighe.Sconto, "
                u"NotaCreditoRighe.ValoreTotale, NotaCreditoRighe.AliquotaIva, NotaCreditoRighe.Descrizione, "
                u"fattura.Data AS FatturaData, fattura.Num, fattura.TotImposta, fattura.TotFattura, "
                u"fattura.TotImponibile, fattura.Cliente, fattura.NCFattNumRif, fattura.NCFattDataRif, fattura.Note, "
                u"Bank.Banca, Bank.Comune, Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, Bank.Iban, "
                u"Iva.ID AS Iva_Id,Iva.Descrizione AS IVA_Descrizione, NotaCreditoRighe.Codice, "
                u"ModPagamento.Descrizione AS ModPagamento, ",
                u" fattura.ID AS Fatt_ID, Clienti.Via AS CliVia, Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, "
                u"Clienti.Provincia AS CliProvincia, Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, "
                u"Clienti.Numero AS CliNumero, Clienti.Codice AS CliCodice, fattura.SerieFatturazione, "
                u"fattura.NCFatSerieRif, UnitaMisura.Descrizione AS UnitaMisura,Clienti.DestinazioneMerce as "
                u"CliDestMerce, fattura.Causale, NotaCreditoRighe.IDX, NotaCreditoRighe.NumeroRiga",
                u" FROM (((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
                u"fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id) "
                u"INNER JOIN ((NotaCreditoRighe LEFT JOIN Iva ON NotaCreditoRighe.Iva_Id = Iva.ID) LEFT JOIN "
                u"UnitaMisura ON NotaCreditoRighe.Um_ID = UnitaMisura.Id) ON fattura.ID = "
                u"NotaCreditoRighe.NotaCredito_ID WHERE fattura.ID = "},
               C::TableNotaCredito,
               {u" order by NotaCreditoRighe.NumeroRiga"}},
     .sub1 = {{kDueDatesSub, kDueDatesSubFrom}, C::TableNotaCredito, {kDueDatesSubOrder}},
     .test = DocumentTest::NoCurrentId,
     .testedQuery = C::TableNotaCredito,
     .builder = Builder::CreditNote},
    {.number = 5,
     .filtro = false,
     .query = {{u"SELECT PreventiTestata.TotalePreventivo, PreventiTestata.Numero, PreventiTestata.Cliente, "
                u"PreventiTestata.Data, PreventiRighe.Descrizione AS Articolo, PreventiRighe.Um AS Quantità, "
                u"PreventiRighe.ValoreUnitario, PreventiRighe.AliquotaIva, PreventiRighe.Sconto, PreventiRighe.Codice, "
                u"PreventiTestata.TotImponibile, PreventiTestata.TotImposta, UnitaMisura.Descrizione AS UnitaMisura, "
                u"PreventiRighe.ValoreTotale, Iva.Descrizione as IvaDescrizione, PreventiRighe.NumeroRiga",
                u" FROM ((PreventiRighe INNER JOIN PreventiTestata ON PreventiRighe.Prev_ID = PreventiTestata.ID) "
                u"LEFT JOIN UnitaMisura ON PreventiRighe.Um_ID = UnitaMisura.Id) LEFT JOIN Iva ON PreventiRighe.Iva_ID "
                u"= Iva.ID WHERE PreventiTestata.ID = "},
               C::Table16,
               {u" order by PreventiRighe.NumeroRiga"}},
     .test = DocumentTest::EmptyQuery,
     .testedQuery = C::Table16,
     .builder = Builder::Quote},
    {.number = 6,
     .templateName = u"SpedizioniGenerale.rpt",
     .filtro = true,
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, "
                u"Spedizioni.StatoConsegna, Spedizioni.Codice AS "
                u"CodSpedizione, Borderau.Codice AS CodBorderau, Borderau.Data as DataBorderau, "
                u"Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, Spedizioni.DataConsegna, "
                u"Spedizioni.Colli, Spedizioni.Peso, Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, "
                u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.ImportoContrassegno, "
                u"Spedizioni.ImportoCompetenze, Spedizioni.Chiusa",
                kShipmentListFrom, kNotPickUp,
                u" Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice "}}},
    {.number = 7,
     .templateName = u"SpedizioniGiacenze.rpt",
     .filtro = true,
     .query = {{kStorageListColumns,
                u", Borderau.Codice AS CodBorderau, Borderau.Data as DataBorderau FROM (((Giacenze INNER JOIN "
                u"Spedizioni ON Giacenze.Spedizione_id = Spedizioni.id) INNER JOIN Clienti ON Spedizioni.Cliente_id = "
                u"Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id) LEFT JOIN TipologiaGiacenza "
                u"ON Giacenze.Tipologia_Id = TipologiaGiacenza.id",
                kNotPickUp,
                u" Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice,TipologiaGiacenza.Codice "}}},
    {.number = 8,
     .filtro = false,
     .query = {{u"SELECT fattdett.Codice, fattdett.TipoRiga, Iva.ID AS Iva_ID, Iva.Descrizione AS IVA_Descrizione, "
                u"fattdett.AliquotaIva, fattdett.ValoreTotale, fattdett.Sconto, fattdett.ValoreUnitario, fattdett.Um, "
                u"fattdett.Descrizione, fattura.Num, fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, "
                u"Bank.Banca, Bank.Comune, Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, "
                u"fattura.Data AS FatturaData, fattdett.note AS RigheNote, fattura.Note AS TestataNote, "
                u"ModPagamento.Descrizione AS ModPagamento, fattdett.note, fattura.ConaiAssolto, "
                u"FatturaAspetto.Descrizione AS Aspetto, FatturaPorto.Descrizione AS Porto, Personale.Personale, "
                u"Personale.Iva AS PersIva, Personale.CodFisc AS PersCodFisc, Personale.Tel AS PerTels, Personale.Fax "
                u"AS PersFax, Personale.Cell AS PersCell, Personale.Numero AS PersNum,",
                u" Personale.Codice AS PersCodice, Comuni.Comune AS PersComune, Personale.Indirizzo AS PersIndirizzo, "
                u"Comuni.Provincia AS PersProvincia, Vettore.Descrizione AS VettoreDesc, Clienti.NominativoDocumenti "
                u"as Cliente, Clienti.Via AS CliVia, Clienti.Telefono AS CliTelefono, Clienti.Fax AS CliFax, "
                u"Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, Clienti.Provincia AS CliProvincia, Clienti.Cap AS "
                u"CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS CliNumero, Clienti.Codice AS "
                u"CliCodice, Clienti.DestinazioneMerce AS CliDestMerce, Vettore.VettoreVisibile, Comuni.CAP AS "
                u"PersCap, fattura.SerieFatturazione, fattura.ReferenteIva, UnitaMisura.Descrizione AS UnitaMisura, "
                u"Bank.Iban AS IbanAzienda, fattura.Causale, fattdett.IDX, fattdett.NumeroRiga",
                u" FROM (Vettore RIGHT JOIN (((((((fattdett LEFT JOIN Iva ON fattdett.Iva_ID = Iva.ID) INNER JOIN "
                u"((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
                u"fattura.ModPagamento_Id = ModPagamento.id) ON fattdett.NumFatt = fattura.ID) LEFT JOIN Clienti ON "
                u"fattura.Cliente_ID = Clienti.Id) LEFT JOIN FatturaAspetto ON fattura.Aspetto_ID = FatturaAspetto.id) "
                u"LEFT JOIN FatturaPorto ON fattura.Porto_ID = FatturaPorto.id) LEFT JOIN Personale ON "
                u"fattura.Personale_ID = Personale.Id) LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID) ON "
                u"Vettore.id = fattura.Vettore_ID) LEFT JOIN UnitaMisura ON fattdett.Um_ID = UnitaMisura.Id",
                u" WHERE fattura.ID = "},
               C::Table3,
               {u" order by fattdett.NumeroRiga, fattdett.TipoRiga, fattdett.Descrizione"}},
     .sub1 = {{kDueDatesSub, kDueDatesSubFrom}, C::Table3, {kDueDatesSubOrder}},
     .test = DocumentTest::NoCurrentId,
     .testedQuery = C::Table3,
     .builder = Builder::Invoice},
    {.number = 9,
     .templateName = u"PrimaNota.rpt",
     .filtro = true,
     .query = {{kCashBook, kCashBookOrder}},
     .parameter = Parameter::SaldoInizialePrimaNota},
    {.number = 10,
     .templateName = u"PrimaNotaClienti.rpt",
     .filtro = true,
     .query = {{kCashBook, kCashBookOrder}},
     .parameter = Parameter::SaldoInizialePrimaNota},
    {.number = 11,
     .templateName = u"PrimaNotaFornitori.rpt",
     .filtro = true,
     .query = {{kCashBook, kCashBookOrder}},
     .parameter = Parameter::SaldoInizialePrimaNota},
    {.number = 12,
     .templateName = u"AvvisoGiacenza.rpt",
     .query = {{kStorageNotice, u" WHERE Giacenze.ID = "}, C::TableGiacenze}},
    {.number = 13,
     .templateName = u"CessataGiacenza.rpt",
     .query = {{kStorageNotice, u" WHERE Spedizioni.ID = "}, C::TableSpedizioni, {u" ORDER BY Giacenze.Codice desc"}}},
    {.number = 14,
     .templateName = u"VerbaleScarico.rpt",
     .query = {{kAnomalies, u" WHERE Borderau.ID = "}, C::TableBorderau}},
    {.number = 15,
     .templateName = u"AvvisoAnomalia.rpt",
     .query = {{kAnomalies, u" WHERE Spedizioni.id = "}, C::TableSpedizioni, {u" Order by Anomalie.Data"}}},
    {.number = 16,
     .templateName = u"DistintaUscita.rpt",
     .query = {{u"SELECT DistinteUscita.Codice AS CodDistinta, DistinteUscita.Data, DistinteUscita.Targa, "
                u"DistinteUscita.Autista, DistinteUscita.DataInizioConsegne, DistinteUscita.Partenza, "
                u"DistinteUscita.Arrivo, DistinteUscita.Note AS NoteDistinta, DistinteUscita.TotaleColli, "
                u"DistinteUscita.TotaleChili, DistinteUscita.TotaleContrassegni, DistinteUscita.TotaleCompetenze, "
                u"DistinteUscita.CostoPadroncino, Padroncini.RagioneSociale AS Padroncino, DistinteUscita_Righe.NumeroRiga, "
                u"Spedizioni.Codice AS CodSpedizione, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, "
                u"Spedizioni.DataCons_Tassativa, Spedizioni.DataAppuntamento, Spedizioni.MittenteNominativo, "
                u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, "
                u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioTelefono, "
                u"Spedizioni.DestinatarioCellulare, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, "
                u"Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato, Spedizioni.ImportoCompetenze, "
                u"Spedizioni.Bancali, Spedizioni.TipoBancali, Spedizioni.Note1",
                // From the run itself: a run with no rows yet still heads its sheet.
                u" FROM ((DistinteUscita LEFT JOIN DistinteUscita_Righe ON DistinteUscita_Righe.Distinta_id = "
                u"DistinteUscita.Id) LEFT JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = Spedizioni.id) LEFT "
                u"JOIN Padroncini ON DistinteUscita.Padroncino_ID = Padroncini.Id",
                u" WHERE DistinteUscita.id = "},
               C::TableDistinteUscita,
               {u" ORDER BY DistinteUscita_Righe.NumeroRiga"}}},
    {.number = 17,
     .templateName = u"SpedizioniPagamenti.rpt",
     .filtro = true,
     .query = {{kPaymentListColumns,
                u", Borderau.Codice AS CodBorderau, Borderau.Data AS DataBorderau FROM ((Pagamenti INNER JOIN "
                u"Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) INNER JOIN Clienti ON Spedizioni.Cliente_id = "
                u"Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id",
                kNotPickUp, u" Order by Clienti.NominativoDocumenti,Borderau.Codice,Spedizioni.Codice"}}},
    {.number = 18,
     .templateName = u"OrdiniRitiroTotali.rpt",
     .filtro = true,
     .query = {{kPickUpColumns, kPickUpFrom, kPickUp, u" Order by Clienti.NominativoDocumenti,Spedizioni.Codice "}}},
    {.number = 19,
     .templateName = u"OrdiniRitiroGenerale.rpt",
     .filtro = true,
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, "
                u"Spedizioni.StatoConsegna, Spedizioni.Codice AS "
                u"CodSpedizione, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, "
                u"Spedizioni.DataConsegna, Spedizioni.Colli, Spedizioni.Peso, Spedizioni.MittenteNominativo, "
                u"Spedizioni.MittenteComune, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
                u"Spedizioni.DestinatarioProvincia, Spedizioni.ImportoContrassegno, Spedizioni.ImportoCompetenze, "
                u"Spedizioni.Chiusa",
                kPickUpFrom, kPickUp, u" Order by Clienti.NominativoDocumenti,Spedizioni.Codice "}}},
    {.number = 20,
     .templateName = u"Scadenziario.rpt",
     .filtro = true,
     .query = {{kCustomerDueDates,
                u" WHERE FatturaScadenze.DataPagamento Is Null AND FatturaScadenze.Tipo <> 'C' AND "
                u"FatturaScadenze.Tipo <> 'B' ORDER BY FatturaScadenze.DataScadenza"}}},
    {.number = 21,
     .templateName = u"Pagamenti.rpt",
     .filtro = true,
     .query = {{kCustomerDueDates,
                u" WHERE FatturaScadenze.DataPagamento Is Not Null AND FatturaScadenze.Tipo <> 'C' AND "
                u"FatturaScadenze.Tipo <> 'B'",
                kDueDatesOrder}}},
    {.number = 22,
     .templateName = u"OrdiniRitiroGiacenze.rpt",
     .filtro = true,
     .query = {{kStorageListColumns,
                u" FROM ((Giacenze INNER JOIN Spedizioni ON Giacenze.Spedizione_id = Spedizioni.id) INNER JOIN "
                u"Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN TipologiaGiacenza ON Giacenze.Tipologia_Id "
                u"= TipologiaGiacenza.id",
                kPickUp, u" Order by Clienti.NominativoDocumenti,Spedizioni.Codice,TipologiaGiacenza.Codice "}}},
    {.number = 23,
     .templateName = u"OrdiniRitiroPagamenti.rpt",
     .filtro = true,
     .query = {{kPaymentListColumns,
                u" FROM (Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) INNER JOIN "
                u"Clienti ON Spedizioni.Cliente_id = Clienti.Id",
                kPickUp, u" Order by Clienti.NominativoDocumenti,Spedizioni.Codice"}}},
    {.number = 24,
     .templateName = u"DistintaResi.rpt",
     .filtro = true,
     .query = {{u"SELECT DistinteResi.Codice AS CodDistinta, DistinteResi.Data, DistinteResi.Targa, "
                u"DistinteResi.Autista, DistinteResi.DataConsegna,Spedizioni.Codice, Spedizioni.Data_Bolla_Fattura, "
                u"Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
                u"Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, "
                u"Spedizioni.Colli, Spedizioni.Peso, Spedizioni.Volume, Spedizioni.ImportoContrassegno, "
                u"Spedizioni.ImportoPortoAssegnato, Clienti.NominativoDocumenti as Cliente,Spedizioni.id as "
                u"IdeSpedizione, DistinteResi.Sigillo, Spedizioni.ImportoCompetenze, DistinteResi.Note as NoteDistinta",
                u" FROM ((DistinteResi LEFT JOIN DistinteResi_Righe ON DistinteResi_Righe.Distinta_id = "
                u"DistinteResi.id) LEFT JOIN Spedizioni ON DistinteResi_Righe.Spedizione_id = Spedizioni.id) LEFT "
                u"JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id",
                u" WHERE DistinteResi.id = "},
               C::TableDistinteResiTestata,
               {u" ORDER BY DistinteResi_Righe.id"}},
     .sub1 = {{u"SELECT Giacenze.Codice, Giacenze.DataInizio, Giacenze.DataFine, Giacenze.Causale, "
               u"Giacenze.ImportoGiorniGiacenza, Giacenze.Note, Giacenze.Tipologia, Giacenze.Riconsegna, "
               u"Giacenze.DossierGiacenza, Giacenze.Totale, Giacenze.SpeseTelefoniche, Giacenze.RiconsegnaMittente, "
               u"Giacenze.Consegna_Piani, Giacenze.Altre_Spese, Giacenze.Tipologia_Id, Giacenze.Spedizione_id FROM "
               u"Giacenze INNER JOIN DistinteResi_Righe ON Giacenze.Spedizione_id = DistinteResi_Righe.Spedizione_id "
               u"Where DistinteResi_Righe.Distinta_id = "},
              C::TableDistinteResiTestata,
              {u" Order by Giacenze.Tipologia_Id"}}},
    {.number = 25,
     .templateName = u"Personale.rpt",
     .filtro = true,
     .query = {{u"SELECT Personale.Personale, Personale.Codice, Personale.Cognome, Personale.Nome, "
                u"Personale.Indirizzo, Personale.Numero, Personale.Cap, Comuni.Comune, Comuni.Provincia, Personale.Tel, "
                u"Personale.Telefono2, Personale.Fax, Personale.Cell, Personale.Email, Personale.Iva, Personale.CodFisc, "
                u"Personale.DataAssunzione, Personale.DataFineRapporto, CategoriePersonale.Descrizione AS Categoria, "
                u"Personale.Note",
                u" FROM (Personale LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID) LEFT JOIN CategoriePersonale "
                u"ON Personale.CategoriaPersonale_ID = CategoriePersonale.Id",
                u" WHERE (((Personale.Annullato)=False))"}}},
    {.number = 26,
     .templateName = u"FatturaDettaglio.rpt",
     .filtro = true,
     .query = {{u"SELECT fattura.Data AS DataFattura, fattura.Num AS NumeroFattura, Borderau.Codice AS CodBorderau, "
                u"fattura.Cliente, fattura.TotImponibile, fattura.TotImposta, fattura.TotFattura, "
                u"fattura.TotDettaglioImponibile, fattura.TotDettaglioImposta, fattura.TotDettaglioFattura, "
                u"FatturaDettaglio_Righe.Descrizione, FatturaDettaglio_Righe.Codice, FatturaDettaglio_Righe.TipoRiga, "
                u"fattura.SerieFatturazione, FatturaDettaglio_Righe.ValoreUnitario, FatturaDettaglio_Righe.Data AS "
                u"DataEvento, Spedizioni.TipologiaTariffa, Spedizioni.CategoriaSpedizione, Spedizioni.numMini, "
                u"Spedizioni.numQuarter, Spedizioni.numMedium, Spedizioni.numLight, Spedizioni.numFull, "
                u"Spedizioni.numMega, Spedizioni.Numero_Bolla_Fattura, Spedizioni.DestinatarioNominativo, "
                u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, Spedizioni.DestinatarioIndirizzo, "
                u"Spedizioni.DestinatarioCap, Spedizioni.Altre_Spese, Spedizioni.Consegna_Piani, Spedizioni.Colli, "
                u"Spedizioni.Peso, Spedizioni.Volume, Spedizioni.SpeseTelefoniche, Spedizioni.ImportoCompetenze, "
                u"Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato,  Spedizioni.Data_Bolla_Fattura",
                u" FROM ((FatturaDettaglio_Righe INNER JOIN fattura ON FatturaDettaglio_Righe.NumFatt = fattura.ID) "
                u"LEFT JOIN Borderau ON FatturaDettaglio_Righe.Borderau_id = Borderau.id) LEFT JOIN Spedizioni ON "
                u"FatturaDettaglio_Righe.Spedizione_id = Spedizioni.id",
                u" WHERE Fattura.id = "},
               C::Table3},
     .presenzaTestata = false},
    {.number = 27,
     .templateName = u"SituazioneClienti.rpt",
     .filtro = true,
     .query = {{u"SELECT fattura.Cliente, ClientiCategoria.Descrizione AS CategoriaCliente, fattura.Data AS "
                u"DataFattura, fattura.Num AS NumeroFattura, fattura.SerieFatturazione, fattura.FattNota, "
                u"fattura.TotImponibile, fattura.TotImposta, fattura.TotFattura, FatturaScadenze.Numero AS "
                u"NumeroScadenza, FatturaScadenze.DataScadenza, FatturaScadenze.Importo, FatturaScadenze.Pagato, "
                u"FatturaScadenze.DataPagamento, FatturaScadenze.Operazione, ModPagamento.Descrizione AS "
                u"ModalitaPagamento, Bank.Banca, Clienti.Telefono, Clienti.Cellulare",
                u" FROM ((((FatturaScadenze RIGHT JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN "
                u"Clienti ON fattura.Cliente_ID = Clienti.Id) LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = "
                u"ClientiCategoria.ID) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
                u"FatturaScadenze.ModPagamento_Id = ModPagamento.id",
                u" Where Fattura.Carico=false", u" ORDER BY fattura.Cliente, fattura.Data"}}},
    {.number = 28,
     .templateName = u"SituazioneFornitori.rpt",
     .filtro = true,
     .query = {{u"SELECT fattura.Fornitore, FornitorCategoria.Descrizione AS CategoriaFornitore, fattura.Data AS "
                u"DataFattura, fattura.NumeroCarico AS NumeroFattura, fattura.DataRegistrazione, "
                u"fattura.ProgressivoCarico, fattura.FattNota, fattura.TotImponibile, fattura.TotImposta, "
                u"fattura.TotFattura, FatturaScadenze.Numero AS NumeroScadenza, FatturaScadenze.DataScadenza, "
                u"FatturaScadenze.Importo, FatturaScadenze.Pagato, FatturaScadenze.DataPagamento, "
                u"FatturaScadenze.Operazione, ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, "
                u"Fornitor.Telefono, Fornitor.Cellulare",
                u" FROM ((((FatturaScadenze RIGHT JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN "
                u"Fornitor ON fattura.Fornitore_ID = Fornitor.Id) LEFT JOIN FornitorCategoria ON Fornitor.Categoria_ID "
                u"= FornitorCategoria.ID) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento "
                u"ON FatturaScadenze.ModPagamento_Id = ModPagamento.id",
                u" Where Fattura.Carico=true", u" ORDER BY fattura.Fornitore, fattura.DataRegistrazione"}}},
    {.number = 29, .templateName = u"PrimaNotaBanca.rpt", .filtro = false, .builder = Builder::CashBookBank},
    {.number = 30,
     .templateName = u"FattureLista.rpt",
     .filtro = true,
     .query = {{kSalesList, u" WHERE (((fattura.Carico)=False) AND ((fattura.FattNota)=False))",
                u" ORDER BY fattura.Data, fattura.Num"}}},
    {.number = 31,
     .templateName = u"CaricoLista.rpt",
     .filtro = true,
     .query = {{u"SELECT fattura.ProgressivoCarico, fattura.DataRegistrazione, fattura.NumeroCarico, fattura.Data, "
                u"fattura.Fornitore, FornitorCategoria.Descrizione AS CategoriaFornitore, fattura.TotImponibile, "
                u"fattura.TotImposta, fattura.TotFattura, ModPagamento.Descrizione AS ModalitaPagamento, Bank.Banca, "
                u"Personale.Personale, Vetture.Targa, fattura.Note",
                u" FROM (((((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
                u"fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN Fornitor ON fattura.Fornitore_ID = Fornitor.Id) "
                u"LEFT JOIN FornitorCategoria ON Fornitor.Categoria_ID = FornitorCategoria.ID) LEFT JOIN Personale ON "
                u"fattura.Personale_ID = Personale.Id) LEFT JOIN Vetture ON fattura.Vettura_ID = Vetture.Id",
                u" WHERE fattura.Carico=True and fattura.FattNota=false", u" ORDER BY fattura.Data, fattura.NumeroCarico"}}},
    {.number = 32,
     .templateName = u"RimessaAssegni.rpt",
     .query = {{kRemittance}, C::TableRimesseTestata},
     .test = DocumentTest::EmptyQuery,
     .testedQuery = C::TableRimesseTestata},
    {.number = 33,
     .templateName = u"NoteCreditoLista.rpt",
     .filtro = true,
     .query = {{kSalesList, u" WHERE fattura.Carico=False and fattnota=true", u" ORDER BY fattura.Data, fattura.Num"}}},
    {.number = 34,
     .templateName = u"RimessaLista.rpt",
     .filtro = true,
     .query = {{u"SELECT Rimesse.Numero, Rimesse.Data, Clienti.NominativoDocumenti as Cliente, "
                u"Rimesse.TipologiaPagamento, Rimesse.NumeroAssegno, Rimesse.Scadenza, Rimesse.TotaleRimessa, "
                u"Rimesse.Note, Bank.Banca, Bank.Iban FROM (Rimesse INNER JOIN Clienti ON Rimesse.Cliente_id = "
                u"Clienti.Id) LEFT JOIN Bank ON Rimesse.Banca_ID = Bank.Id"}}},
    {.number = 35,
     .templateName = u"PreventiviLista.rpt",
     .filtro = true,
     .query = {{u"SELECT * FROM PreventiTestata order by PreventiTestata.Data, PreventiTestata.Numero"}}},
    {.number = 36,
     .templateName = u"RimessaContanti.rpt",
     .query = {{kRemittance}, C::TableRimesseTestata},
     .test = DocumentTest::EmptyQuery,
     .testedQuery = C::TableRimesseTestata},
    {.number = 37,
     .templateName = u"IncassiRimettere.rpt",
     .filtro = true,
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, Borderau.Codice AS "
                u"CodBorderau, Borderau.Data AS DataBorderau, Spedizioni.Codice AS CodSpedizione, "
                u"Spedizioni.Data_Bolla_Fattura, Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
                u"Pagamenti.TipologiaPagamento, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, "
                u"Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.NumeroAssegno, Pagamenti.Banca, "
                u"Pagamenti.Note",
                u" FROM ((Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id) INNER JOIN "
                u"Borderau ON Spedizioni.Borderau_id = Borderau.id) INNER JOIN Clienti ON Borderau.Cliente_id = "
                u"Clienti.Id",
                u" where Pagamenti.Rimessa=false or Pagamenti.Rimessa is null"}}},
    {.number = 38,
     .templateName = u"EtichetteClienti.rpt",
     .filtro = true,
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Via, Clienti.Numero, Clienti.Cap, "
                u"Clienti.Citta, Clienti.Provincia FROM Clienti"}},
     .presenzaTestata = false},
    {.number = 39,
     .templateName = u"Buono.rpt",
     .query = {{u"SELECT Buoni.Numero, Buoni.Data, Buoni.Cliente, Buoni.TipoPorto, Buoni.Colli, Buoni.Peso, "
                u"Buoni.Volume, Buoni.RifMittente, Buoni.Tassato, Buoni.Natura, Buoni.DataCons_Tassativa, "
                u"Buoni.DataSpedizione, Buoni.CodiceSpedizione, Buoni.Note, Clienti.Via AS CliVia, Clienti.Numero AS "
                u"CliNumero, Clienti.Cap AS CliCap, Clienti.Citta AS CliCitta, Clienti.Provincia AS CliProvincia, "
                u"Clienti.Iva AS CliIva, Clienti.CodFiscale AS CliCodFiscale FROM Buoni INNER JOIN Clienti ON "
                u"Buoni.Cliente_ID = Clienti.Id",
                u" WHERE Buoni.ID = "},
               C::TableBuoni}},
    {.number = 40,
     .templateName = u"BuonoLista.rpt",
     .filtro = true,
     .query = {{u"SELECT * FROM Buoni", u" order by Cliente, Data"}}},
    {.number = 41,
     .templateName = u"EtichetteAzienda.rpt",
     .query = {{u"SELECT ditta.RagSoc, ditta.Via, ditta.Numero, ditta.Cap, ditta.Comune, ditta.Provincia, ditta.PIva, "
                u"ditta.CodFisc, ditta.Tel FROM ditta"}},
     .presenzaTestata = false},
    {.number = 42,
     .templateName = u"ScadenziarioFornitori.rpt",
     .filtro = true,
     .query = {{kSupplierDueDates,
                u" WHERE FatturaScadenze.DataPagamento Is Null AND (FatturaScadenze.Tipo = 'C' or "
                u"FatturaScadenze.Tipo = 'B')",
                kDueDatesOrder}}},
    {.number = 43,
     .templateName = u"PagamentiFornitori.rpt",
     .filtro = true,
     .query = {{kSupplierDueDates,
                u" WHERE FatturaScadenze.DataPagamento Is Not Null AND (FatturaScadenze.Tipo = 'C' or "
                u"FatturaScadenze.Tipo = 'B')",
                kDueDatesOrder}}},
    {.number = 44,
     .templateName = u"VettureCosti.rpt",
     .query = {{kVehicleCosts, kVehicleKey}, C::TableVetture, {u" Order by Data"}}},
    {.number = 45,
     .templateName = u"VettureCarburante.rpt",
     .query = {{kRefuelColumns, u" FROM ", kRefuelJoins, kVehicleKey},
               C::TableVetture,
               {u" ORDER BY VettureCarburante.Data Desc"}}},
    {.number = 46, .templateName = u"VettureCostiElenco.rpt", .filtro = true, .query = {{kVehicleCosts}}},
    {.number = 47,
     .templateName = u"VettureCarburanteElenco.rpt",
     .filtro = true,
     .query = {{kRefuelColumns, u", Carburanti.Descrizione AS Carburante FROM (", kRefuelJoins,
                u") LEFT JOIN Carburanti ON VettureCarburante.Carburante_id = Carburanti.Id Order by "
                u"Vetture.ID,VettureCarburante.Data"}}},
    {.number = 48, .templateName = u"VettureGenerale.rpt", .query = {{kVehicle, kVehicleKey}, C::TableVetture}},
    {.number = 49, .templateName = u"VettureScadenze.rpt", .query = {{kVehicleDeadlines, kVehicleKey}, C::TableVetture}},
    {.number = 50, .templateName = u"VettureSchede.rpt", .query = {{kFuelCards, kVehicleKey}, C::TableVetture}},
    {.number = 51,
     .templateName = u"VettureScadenzeElenco.rpt",
     .filtro = true,
     .query = {{kVehicleDeadlines, u" WHERE VettureScadenze.Validato = false "}}},
    {.number = 52, .templateName = u"VettureElenco.rpt", .filtro = true, .query = {{kVehicle}}},
    {.number = 53,
     .templateName = u"DistinteResiLista.rpt",
     .filtro = true,
     .query = {{u"SELECT DistinteResi.Codice AS CodDistinta, DistinteResi.Data, DistinteResi.DataConsegna, "
                u"DistinteResi.Targa, DistinteResi.Autista, DistinteResi.Sigillo, DistinteResi.Partenza, "
                u"DistinteResi.Arrivo, DistinteResi.TotaleColli, DistinteResi.TotaleChili, "
                u"DistinteResi.TotaleContrassegni, DistinteResi.Chiusa, DistinteResi.Note, Clienti.NominativoDocumenti "
                u"as Cliente FROM DistinteResi INNER JOIN Clienti ON DistinteResi.Cliente_id = Clienti.Id",
                u" Order by DistinteResi.Data Desc, DistinteResi.Codice"}}},
    {.number = 54,
     .templateName = u"Bilancio.rpt",
     .filtro = true,
     .query = {{u"SELECT TempBilancio.DescrizioneData,TempBilancio.Carico, TempBilancio.Corrispettivi, "
                u"TempBilancio.TotaleIva, TempBilancio.TotaleImponibile, ContabilitaConti.Descrizione as Conto, "
                u"ContabilitaRaggruppamenti.Descrizione as Raggruppamento, ContabilitaClassi.Descrizione as Classe, "
                u"ContabilitaClassi.Id as IdeClasse",
                u" FROM ((TempBilancio LEFT JOIN ContabilitaConti ON TempBilancio.ContabilitaConti_ID = "
                u"ContabilitaConti.ID) LEFT JOIN ContabilitaRaggruppamenti ON ContabilitaConti.Raggruppamento_ID = "
                u"ContabilitaRaggruppamenti.Id) LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = "
                u"ContabilitaClassi.Id",
                u" where TempBilancio.NomeComputer = '"},
               C::ComputerName,
               // The template groups the accounts by class and grouping.
               {u"' ORDER BY ContabilitaClassi.Descrizione, ContabilitaRaggruppamenti.Descrizione, "
                u"ContabilitaConti.Descrizione"}}},
    {.number = 55,
     .templateName = u"SchedaSpedizione.rpt",
     .query = {{kShipmentListColumns,
                u", Spedizioni.Note1, Spedizioni.Note2, Spedizioni.DescrizioneTipologiaMerce FROM (Spedizioni INNER "
                u"JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) INNER JOIN Borderau ON Spedizioni.Borderau_id = "
                u"Borderau.id",
                u" WHERE Spedizioni.Id = "},
               C::TableSpedizioni}},
    {.number = 56,
     .templateName = u"PersonaleScadenze.rpt",
     .filtro = true,
     .query = {{kStaffDeadlines, u" Order by Personale,DataScadenza"}}},
    {.number = 57, .templateName = u"OrdineRitiro.rpt", .query = {{u"SELECT * FROM Spedizioni WHERE Id = "}, C::TableSpedizioni}},
    {.number = 58, .templateName = u"PrivacyClienti.rpt", .query = {{u"SELECT * FROM Clienti WHERE Id = "}, C::Table7}},
    {.number = 59, .templateName = u"PrivacyFornitori.rpt", .query = {{u"SELECT * FROM Fornitor WHERE Id = "}, C::Table9}},
    {.number = 60,
     .templateName = u"PrivacyPersonale.rpt",
     .query = {{u"SELECT Personale.Personale, Personale.Codice, Personale.Iva, Personale.CodFisc, Personale.Tel, "
                u"Personale.Telefono2, Personale.Cell, Personale.Fax, Personale.Indirizzo, Personale.Numero, "
                u"Personale.Email, Comuni.Comune, Comuni.Provincia, Personale.Cap FROM Personale LEFT JOIN Comuni ON "
                u"Personale.Comune_Id = Comuni.ID",
                u" WHERE Personale.Id = "},
               C::TablePersonale}},
    {.number = 61,
     .templateName = u"Bancali.rpt",
     .filtro = true,
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Id AS IdeCliente, "
                u"Spedizioni.Codice AS CodSpedizione, Borderau.Codice "
                u"AS CodBorderau, Spedizioni.Data_Bolla_Fattura, Spedizioni.Numero_Bolla_Fattura, "
                u"Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
                u"Spedizioni.Bancali, Spedizioni.TipoBancali, Spedizioni.BancaliNonResi, Spedizioni.DataConsegna",
                u" FROM (Spedizioni LEFT JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON "
                u"Spedizioni.Borderau_id = Borderau.id",
                u" Where (Spedizioni.bancali >0 or Spedizioni.BancaliNonResi >0)",
                u" order by Clienti.NominativoDocumenti,Spedizioni.Data_Bolla_Fattura"}}},
    {.number = 62,
     .templateName = u"NotaCreditoFornitoreLista.rpt",
     .filtro = true,
     .query = {{kSupplierCreditNoteList, u" WHERE fattura.Carico=True and fattura.FattNota=true",
                u" ORDER BY fattura.Data, fattura.NumeroCarico"}}},
    {.number = 63,
     .templateName = u"PersonaleScadenze.rpt",
     .query = {{kStaffDeadlines, kStaffKey}, C::TablePersonale, {u" Order by DataScadenza"}}},
    {.number = 64,
     .templateName = u"PersonaleCosti.rpt",
     .query = {{kStaffCostColumns,
                u" FROM PersonaleCosti INNER JOIN Personale ON PersonaleCosti.Personale_ID = Personale.Id",
                kStaffKey},
               C::TablePersonale,
               {u" Order by Data"}}},
    {.number = 65,
     .templateName = u"PersonaleCosti.rpt",
     .filtro = true,
     .query = {{kStaffCostColumns,
                u", CategoriePersonale.Descrizione AS Categoria FROM (PersonaleCosti INNER JOIN Personale ON "
                u"PersonaleCosti.Personale_ID = Personale.Id) LEFT JOIN CategoriePersonale ON "
                u"Personale.CategoriaPersonale_ID = CategoriePersonale.Id",
                u" Order by Personale,Data"}}},
    {.number = 66,
     .templateName = u"Cisterne.rpt",
     .filtro = true,
     .query = {{u"SELECT Cisterne.Descrizione AS Cisterna, Cisterne.Litri, Carburanti.Descrizione AS Carburante, "
                u"Carburanti.Prezzo AS PrezzoCarburante, Cisterne.id as Cisterna_ID",
                u" FROM Cisterne LEFT JOIN Carburanti ON Cisterne.Carburante_ID = Carburanti.id",
                u" order by Cisterne.Descrizione"}},
     .sub1 = {{u"SELECT CisterneCarico.Data, CisterneCarico.Importo, CisterneCarico.Litri, CisterneCarico.Cisterna_ID, "
               u"fattura.Data as FatturaData, fattura.Num as FatturaNumero, fattura.Fornitore",
               u" FROM (CisterneCarico INNER JOIN Cisterne ON CisterneCarico.Cisterna_ID = Cisterne.id) LEFT JOIN "
               u"fattura ON CisterneCarico.Fattura_ID = fattura.ID",
               u" order by CisterneCarico.Cisterna_ID"}},
     .sub2 = {{u"SELECT VettureCarburante.Cisterna_ID, VettureCarburante.Data, VettureCarburante.Litri, "
               u"VettureCarburante.Importo, VettureCarburante.Note, Vetture.Targa, Vetture.NumTelaio, "
               u"Personale.Personale, Personale.CodFisc",
               u" FROM ((VettureCarburante INNER JOIN Cisterne ON VettureCarburante.Cisterna_ID = Cisterne.id) INNER "
               u"JOIN Vetture ON VettureCarburante.Vettura_ID = Vetture.ID) LEFT JOIN Personale ON "
               u"VettureCarburante.Personale_ID = Personale.Id",
               u" order by VettureCarburante.Cisterna_ID"}}},
    {.number = 67,
     .templateName = u"Calendario.rpt",
     .filtro = true,
     .query = {{u"SELECT * FROM Calendario", u" ORDER BY Calendario.Data, Calendario.Personale"}}},
    {.number = 68, .templateName = u"PersonaleStipendi.rpt", .filtro = true, .query = {{kSalaries}}},
    {.number = 69, .templateName = u"PersonaleStipendiMese.rpt", .filtro = true, .query = {{kSalaries}}},
    {.number = 70, .templateName = u"PersonaleStipendiDescrizioni.rpt", .filtro = true, .query = {{kSalaries}}},
    {.number = 71, .templateName = u"PrimaNotaSituazioneClienti.rpt", .builder = Builder::CustomerSituation},
    {.number = 72, .templateName = u"PrimaNotaSituazioneFornitori.rpt", .builder = Builder::SupplierSituation},
    {.number = 73,
     .templateName = u"Esportazioni.rpt",
     .filtro = true,
     .query = {{u"SELECT Esportazioni.Cliente, Esportazioni.Data, Spedizioni.Codice as CodSpedizione, "
                u"Spedizioni.DestinatarioNominativo, Spedizioni.TipoConsegna, Spedizioni.DataConsegna, Borderau.Codice "
                u"as CodBorderau FROM (Spedizioni INNER JOIN Esportazioni ON Spedizioni.Esportazione_ID = "
                u"Esportazioni.Id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where Esportazioni.Id = "},
               C::TableEsportazioni}},
    {.number = 74,
     .templateName = u"ChiusuraIva.rpt",
     .filtro = true,
     .query = {{u"SELECT ContabilitaChiusuraIvaTrimestre.Anno, ContabilitaChiusuraIvaTrimestre.Trimestre, "
                u"ContabilitaTrimestri.Descrizione AS DescrizioneTrimestre, "
                u"ContabilitaChiusuraIvaTrimestre.CreditoResiduoTrimestrePassato, "
                u"ContabilitaChiusuraIvaTrimestre.AcquistiImponibile, ContabilitaChiusuraIvaTrimestre.AcquistiImposta, "
                u"ContabilitaChiusuraIvaTrimestre.VenditaImponibile, ContabilitaChiusuraIvaTrimestre.VenditaImposta, "
                u"ContabilitaChiusuraIvaTrimestre.CorrispettiviImponibile, "
                u"ContabilitaChiusuraIvaTrimestre.CorrispettiviImposta, ContabilitaChiusuraIvaTrimestre.TotaleIvaDebito, "
                u"ContabilitaChiusuraIvaTrimestre.TotaleIvaCredito, ContabilitaChiusuraIvaTrimestreRighe.Iva_ID, "
                u"ContabilitaChiusuraIvaTrimestreRighe.IvaDescrizione, ContabilitaChiusuraIvaTrimestreRighe.Carico, "
                u"ContabilitaChiusuraIvaTrimestreRighe.Corrispettivi, "
                u"ContabilitaChiusuraIvaTrimestreRighe.TotaleImponibile, ContabilitaChiusuraIvaTrimestreRighe.TotaleIva, "
                u"Iva.Iva AS AliquotaIva, ContabilitaChiusuraIvaTrimestre.Id AS IdeChiusura",
                // Every settlement of the range, also one that only carries a
                // credit and has no rows.
                u" FROM ((ContabilitaChiusuraIvaTrimestre LEFT JOIN ContabilitaChiusuraIvaTrimestreRighe ON "
                u"ContabilitaChiusuraIvaTrimestreRighe.ContabilitaChiusuraIvaTrimestre_ID = "
                u"ContabilitaChiusuraIvaTrimestre.Id) LEFT JOIN Iva ON ContabilitaChiusuraIvaTrimestreRighe.Iva_ID = "
                u"Iva.ID) LEFT JOIN ContabilitaTrimestri ON ContabilitaChiusuraIvaTrimestre.Trimestre = "
                u"ContabilitaTrimestri.Numero",
                // Settlement by settlement, each with its rows together.
                u" ORDER BY ContabilitaChiusuraIvaTrimestre.Anno, ContabilitaChiusuraIvaTrimestre.Trimestre, "
                u"ContabilitaChiusuraIvaTrimestre.Id, ContabilitaChiusuraIvaTrimestreRighe.Carico, "
                u"ContabilitaChiusuraIvaTrimestreRighe.Corrispettivi"}}},
    {.number = 75, .templateName = u"PrimaNotaMese.rpt", .filtro = false, .builder = Builder::CashBookMonth},
    {.number = 76,
     .templateName = u"ContabilitaSituazioneConto.rpt",
     .query = {{u"SELECT TempContabilitaConto.DescrizioneData, ContabilitaConti.Descrizione AS Conto, "
                u"ContabilitaRaggruppamenti.Descrizione AS Raggruppamento, ContabilitaClassi.Descrizione AS Classe,  "
                u"ContabilitaClassi.Id AS IdeClasse, TempContabilitaConto.TotaleImponibile, "
                u"TempContabilitaConto.Descrizione, TempContabilitaConto.Tipologia, TempContabilitaConto.NumeroDocumento, "
                u"TempContabilitaConto.SerieFatturazione, TempContabilitaConto.DataDocumento, "
                u"TempContabilitaConto.DataRegistrazione, TempContabilitaConto.ProgressivoCarico, "
                u"TempContabilitaConto.DescrizioneTipologia, TempContabilitaConto.TotaleSegnato, "
                u"TempContabilitaConto.SaldoConto",
                u" FROM ((TempContabilitaConto LEFT JOIN ContabilitaConti ON TempContabilitaConto.ContabilitaConti_ID = "
                u"ContabilitaConti.ID) LEFT JOIN ContabilitaRaggruppamenti ON ContabilitaConti.Raggruppamento_ID = "
                u"ContabilitaRaggruppamenti.Id) LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = "
                u"ContabilitaClassi.Id",
                u" where TempContabilitaConto.NomeComputer = '"},
               C::ComputerName,
               {u"' order by TempContabilitaConto.DescrizioneTipologia,TempContabilitaConto.NumeroDocumento"}}},
    {.number = 77,
     .templateName = u"AvvisoGiacenzaOrdiniRitiro.rpt",
     .query = {{kStorageNotice, u" WHERE Giacenze.ID = "}, C::TableGiacenze}},
    {.number = 78,
     .templateName = u"DistinteUscitaLista.rpt",
     .filtro = true,
     // Run by run (a run's code is a daily route code, not its identity),
     // each run's rows in stop order.
     .query = {{u"SELECT DistinteUscita.Id AS IdeDistinta, DistinteUscita.Codice AS CodDistinta, DistinteUscita.Data, "
                u"DistinteUscita.DataInizioConsegne, "
                u"DistinteUscita.Targa, DistinteUscita.Autista, Padroncini.RagioneSociale AS Padroncino, "
                u"DistinteUscita.CostoPadroncino, DistinteUscita_Righe.NumeroRiga, Spedizioni.Codice AS CodSpedizione, "
                u"Clienti.NominativoDocumenti as Cliente, Spedizioni.Data_Bolla_Fattura, "
                u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
                u"Spedizioni.Colli, Spedizioni.Peso, Spedizioni.ImportoContrassegno, Spedizioni.ImportoCompetenze, "
                u"Spedizioni.StatoConsegna, Spedizioni.DataConsegna",
                u" FROM (((DistinteUscita_Righe INNER JOIN DistinteUscita ON DistinteUscita_Righe.Distinta_id = "
                u"DistinteUscita.Id) INNER JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = Spedizioni.id) LEFT "
                u"JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Padroncini ON "
                u"DistinteUscita.Padroncino_ID = Padroncini.Id",
                u" ORDER BY DistinteUscita.Data, DistinteUscita.Id, DistinteUscita_Righe.NumeroRiga, "
                u"DistinteUscita_Righe.Id"}}},
    {.number = 79,
     .templateName = u"ChiusuraIvaMensile.rpt",
     .filtro = true,
     .query = {{u"SELECT ContabilitaChiusuraIvaMensile.Anno, ContabilitaChiusuraIvaMensile.Mese, "
                u"ContabilitaChiusuraIvaMensile.DescrizioneMese, ContabilitaChiusuraIvaMensile.CreditoResiduoMesePassato, "
                u"ContabilitaChiusuraIvaMensile.AcquistiImponibile, ContabilitaChiusuraIvaMensile.AcquistiImposta, "
                u"ContabilitaChiusuraIvaMensile.VenditaImponibile, ContabilitaChiusuraIvaMensile.VenditaImposta, "
                u"ContabilitaChiusuraIvaMensile.CorrispettiviImponibile, ContabilitaChiusuraIvaMensile.CorrispettiviImposta, "
                u"ContabilitaChiusuraIvaMensile.TotaleIvaDebito, ContabilitaChiusuraIvaMensile.TotaleIvaCredito, "
                u"ContabilitaChiusuraIvaMensileRighe.Iva_ID, ContabilitaChiusuraIvaMensileRighe.IvaDescrizione, "
                u"ContabilitaChiusuraIvaMensileRighe.Carico, ContabilitaChiusuraIvaMensileRighe.Corrispettivi, "
                u"ContabilitaChiusuraIvaMensileRighe.TotaleImponibile, ContabilitaChiusuraIvaMensileRighe.TotaleIva, "
                u"Iva.Iva AS AliquotaIva, ContabilitaChiusuraIvaMensile.Id AS IdeChiusura",
                u" FROM (ContabilitaChiusuraIvaMensile LEFT JOIN ContabilitaChiusuraIvaMensileRighe ON "
                u"ContabilitaChiusuraIvaMensileRighe.ContabilitaChiusuraIvaMensile_ID = ContabilitaChiusuraIvaMensile.Id) "
                u"LEFT JOIN Iva ON ContabilitaChiusuraIvaMensileRighe.Iva_ID = Iva.ID",
                u" ORDER BY ContabilitaChiusuraIvaMensile.Anno, ContabilitaChiusuraIvaMensile.Mese, "
                u"ContabilitaChiusuraIvaMensile.Id, ContabilitaChiusuraIvaMensileRighe.Carico, "
                u"ContabilitaChiusuraIvaMensileRighe.Corrispettivi"}}},
    // The notice print lists this workstation's chosen customers only: the
    // work rows of other workstations preparing notices at the same time
    // stay out of it.
    {.number = 80,
     .templateName = u"Avvisi.rpt",
     .query = {{u"SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Via AS Indirizzo, Clienti.Telefono, "
                u"Clienti.Cellulare, Clienti.Citta AS ClienteComune, Clienti.Provincia, Clienti.Cap, Clienti.CodFiscale, "
                u"Clienti.Numero AS Civico, TempAvvisi.Testo, Clienti.Iva as PartitaIva FROM (TempAvvisiClienti INNER "
                u"JOIN Clienti ON TempAvvisiClienti.Cliente_ID = Clienti.Id) INNER JOIN TempAvvisi ON "
                u"TempAvvisiClienti.NomeComputer = TempAvvisi.NomeComputer",
                u" where TempAvvisiClienti.NomeComputer = '"},
               C::ComputerName,
               {u"' ORDER BY Clienti.NominativoDocumenti"}}},
    {.number = 81,
     .templateName = u"Padroncini.rpt",
     .filtro = true,
     .query = {{u"SELECT Padroncini.Codice, Padroncini.RagioneSociale, Padroncini.Indirizzo, Padroncini.Numero, "
                u"Comuni.Comune, Comuni.Provincia, Comuni.Cap, Padroncini.Tel, Padroncini.Telefono2, Padroncini.Fax, "
                u"Padroncini.Cell, Padroncini.Email, Padroncini.Iva, Padroncini.CodFisc, Padroncini.TariffaGiornaliera, "
                u"Padroncini.TariffaOraria, Padroncini.SaldoInizioAnno, Padroncini.DescBanca, Padroncini.Iban, "
                u"Padroncini.ScadenzaDurc, Padroncini.Note FROM Padroncini LEFT JOIN Comuni ON Padroncini.Comune_Id = "
                u"Comuni.ID"}}},
    {.number = 82,
     .templateName = u"ScadenziarioPadroncini.rpt",
     .filtro = true,
     .query = {{kOwnerDriverInstalments, u" WHERE PadronciniScadenze.DataPagamento Is Null",
                u" ORDER BY Padroncini.RagioneSociale,PadronciniScadenze.DataScadenza"}}},
    {.number = 83,
     .templateName = u"ResocontoPadroncino.rpt",
     .filtro = true,
     .query = {{u"SELECT Padroncini.RagioneSociale AS Padroncino, Padroncini.Id AS IdePadroncino, "
                u"DistinteUscita.Codice AS CodDistinta, "
                u"DistinteUscita.Data, DistinteUscita.DataInizioConsegne, DistinteUscita.Targa, DistinteUscita.Autista, "
                u"DistinteUscita.Partenza, DistinteUscita.Arrivo, DistinteUscita.CostoPadroncino, "
                u"DistinteUscita.TotaleColli, DistinteUscita.TotaleChili, DistinteUscita.Chiusa FROM DistinteUscita "
                u"INNER JOIN Padroncini ON DistinteUscita.Padroncino_ID = Padroncini.Id"}}},
    {.number = 84,
     .templateName = u"UtiliPadroncino.rpt",
     .filtro = true,
     .query = {{u"SELECT Padroncini.RagioneSociale AS Padroncino, DistinteUscita.Data, DistinteUscita.Numero, "
                u"DistinteUscita.Targa1, Personale.Personale, DistinteUscita.DataScarico, DistinteUscita.Targa2, "
                u"Indirizzi.RagioneSociale AS Mittente, Indirizzi_1.RagioneSociale AS Destinatario, Conti.Descrizione AS "
                u"DescrizioneRiga, Conti.Um AS QuantitaRiga, Conti.TotaleImponibile as ImponibileRiga, DistinteUscita.ID, "
                u"DistinteUscita.CostoPadroncino, DistinteUscita.Costo, DistinteUscita.TotImposta, "
                u"DistinteUscita.TotFattura, DistinteUscita.TotImponibile",
                u" FROM (Conti INNER JOIN ((((DistinteUscita LEFT JOIN Clienti ON DistinteUscita.Cliente_Id = "
                u"Clienti.Id) LEFT JOIN Personale ON DistinteUscita.Personale_ID = Personale.Id) LEFT JOIN Indirizzi ON "
                u"DistinteUscita.Mittente_ID = Indirizzi.ID) LEFT JOIN Indirizzi AS Indirizzi_1 ON "
                u"DistinteUscita.Destinatario_ID = Indirizzi_1.ID) ON Conti.Testata_ID = DistinteUscita.ID) LEFT JOIN "
                u"Padroncini ON DistinteUscita.Padroncino_id = Padroncini.id",
                u" where DistinteUscita.CostoPadroncino > 0"}}},
    {.number = 85,
     .templateName = u"PagamentiPadroncini.rpt",
     .filtro = true,
     .query = {{kOwnerDriverInstalments, u" WHERE PadronciniScadenze.DataPagamento Is Not Null",
                u" order by Padroncini.RagioneSociale,PadronciniScadenze.DataPagamento"}}},
    {.number = 86,
     .templateName = u"RimessaSchedaAssegni.rpt",
     .query = {{kCodPaymentCard}, C::TableSpedizioniPagamenti}},
    {.number = 87,
     .templateName = u"RimessaSchedaContanti.rpt",
     .query = {{kCashPaymentCard}, C::TableSpedizioniPagamenti}},
};

// Evaluated by the compiler only. If kinds 12 and 13 changed places, the entry at index 11 would
// hold 13 instead of 12 and the build would stop, instead of a print coming out under another
// one's number.
constexpr bool numberedInOrder() {
  for (int i = 0; i < kReportKindCount; ++i)
    if (kKinds[i].number != i + 1) return false;
  return true;
}
// The loop above trusts kReportKindCount as the array's length, and so does the range check in
// BuildReportRow. An entry added without raising the constant would be unreachable; raised without
// an entry, a valid-looking number would index past the end.
static_assert(std::size(kKinds) == kReportKindCount);
// Comparing each number with its index also rules out duplicates and gaps, which the size check
// alone would let through.
static_assert(numberedInOrder(), "the catalogue lists the kinds 1 to 87 in order");

// Links a catalogue entry, which is a constant and can only name a source, to the snapshot held in
// the inputs. The reference points into the inputs, so it is good only as long as they are.
const CurrentRow& rowOf(const ReportInputs& in, Current which) {
  // Static because a reference to it is returned; a plain local would be gone by the time the
  // caller reads it.
  static const CurrentRow none;
  switch (which) {
    case C::Table3: return in.Table3;
    case C::Table7: return in.Table7;
    case C::Table9: return in.Table9;
    case C::Table16: return in.Table16;
    case C::TableNotaCredito: return in.TableNotaCredito;
    case C::TableGiacenze: return in.TableGiacenze;
    case C::TableSpedizioni: return in.TableSpedizioni;
    case C::TableBorderau: return in.TableBorderau;
    case C::TableDistinteUscita: return in.TableDistinteUscita;
    case C::TableDistinteResiTestata: return in.TableDistinteResiTestata;
    case C::TableRimesseTestata: return in.TableRimesseTestata;
    case C::TableBuoni: return in.TableBuoni;
    case C::TableVetture: return in.TableVetture;
    case C::TablePersonale: return in.TablePersonale;
    case C::TableEsportazioni: return in.TableEsportazioni;
    case C::TableSpedizioniPagamenti: return in.TableSpedizioniPagamenti;
    // Neither has a row behind it. They are listed instead of using a default, so that a compiler
    // that warns about unhandled enumerators points here when a new source is added.
    case C::None:
    case C::ComputerName: break;
  }
  return none;
}

// Joins a statement in the order head, value, tail. For kind 44 and a vehicle with id 42 the end
// of the result is " WHERE Vetture.ID = 42 Order by Data": the key piece ends with a blank and the
// tail begins with one, and nothing else is put in between.
QString text(const Statement& s, const ReportInputs& in) {
  QString out;
  // Skips empty slots instead of stopping at the first, so a gap between two pieces would do no
  // harm here; present() is stricter about the first slot.
  for (const char16_t* piece : s.head)
    if (piece) out += QString::fromUtf16(piece);
  // The only inserted value that is text, hence the only one that needs quoting; the ids are
  // numbers. QString::number writes plain digits without group separators whatever the regional
  // settings, so an id of 12345 cannot turn into 12.345 in the SQL.
  if (s.value == C::ComputerName)
    out += QuoteSql(in.ComputerName);
  else if (s.value != C::None)
    out += QString::number(rowOf(in, s.value).IdOrZero());
  // With no tail the statement ends on the inserted value, as in kind 57.
  for (const char16_t* piece : s.tail)
    if (piece) out += QString::fromUtf16(piece);
  return out;
}

// A year box as a whole number, written in decimal.
QString wholeNumber(const QString& typed) {
  // The typed text is read as a number and written anew, so only digits and a sign can reach the
  // SQL. " 2024 " gives 2024 and "02024" gives 2024 too.
  bool ok = false;
  const int value = typed.trimmed().toInt(&ok);
  // Also reached by an empty box, by "2024a" and by a number too large for an int, since toInt
  // reports failure for each. The message quotes the text as typed, blanks included.
  if (!ok) throw ConversionError(QStringLiteral("'%1' non è un numero intero valido").arg(typed));
  return QString::number(value);
}

// Cash book of one month (kind 75) or of one month and bank (kind 29).
QString cashBookByMonth(const CashBookPrintDialog& dialog, bool byBank) {
  // For March 2024 and bank 5 this adds " where Month(Finanzia.Data)=3 and Year(Finanzia.Data)=
  // 2024 and Finanzia.Banca_ID=5". The month and year conditions are always there, which is why
  // the bank's can begin with "and" without asking whether a condition came before.
  QString q = QString::fromUtf16(kCashBook);
  q += QStringLiteral(" where Month(Finanzia.Data)=") + QString::number(dialog.DBLookupComboBox2);
  // Throws ConversionError for a year that is no whole number, so BuildReportRow ends without a
  // row instead of giving a statement with a broken condition.
  q += QStringLiteral(" and Year(Finanzia.Data)= ") + wholeNumber(dialog.txtAnno);
  // Both kinds pass the same dialog type, but the bank box is read only for kind 29. That
  // statement is also ordered purely by date, while the month alone keeps the grouping by entry
  // type of kCashBookOrder.
  if (byBank) {
    q += QStringLiteral(" and Finanzia.Banca_ID=") + QString::number(dialog.DBLookupComboBox4);
    q += QStringLiteral(" ORDER BY finanzia.Data, finanzia.Operazione");
  } else {
    q += QString::fromUtf16(kCashBookOrder);
  }
  return q;
}

// A masked date box "dd/mm/yyyy" is empty when only its literals are shown.
bool dateBoxEmpty(const QString& shown) {
  // Both "__/__/____" and the same mask with blanks count as empty, and so does an empty string,
  // for which all_of is true. A single digit is enough to make the box filled: "1_/__/____" is not
  // empty and goes on to DateToSqlText.
  return std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == u'/' || c == u'_' || c.isSpace(); });
}

// The fixed texts of one situation statement, which situationStatement joins with the dialog's
// values. Four sets exist: invoices and cash book entries, each for customers and for suppliers.
// The pieces must follow the conventions noted on the members, because the function adds only
// connectives, values and closing marks.
struct SituationParts {
  // Must end before any WHERE, since whether there is one depends on what the dialog holds.
  const char16_t* fixed;
  // Brings its own " where ", as it can only be the first condition. A date condition must not do
  // so, because it may come second or third.
  const char16_t* keyCondition;
  // Begins with a blank and no connective, and ends with the # that opens the date; the function
  // closes it.
  const char16_t* fromCondition;
  // As the lower bound, but closed with a time of day as well, so the piece must stop right after
  // its #.
  const char16_t* toCondition;
  // Added in every case, so it must be valid whether or not a condition stands before it.
  const char16_t* order;
};

// Every field of the dialog is optional. With customer 7 and only a start date the conditions are
// " where Clienti.ID=7 and fattura.Data>=#...#"; with the start date alone they are " where
// fattura.Data>=#...#"; with nothing filled in there is no WHERE and all customers or suppliers
// are read.
QString situationStatement(const SituationParts& parts, const SituationPrintDialog& dialog) {
  QString q = QString::fromUtf16(parts.fixed);
  // Remembers whether a WHERE has been written, so that the next condition starts with the right
  // connective. Each branch that adds a condition has to set it, otherwise a second "where" would
  // follow.
  bool hasCondition = false;
  if (dialog.DBLookupComboBox2) {
    q += QString::fromUtf16(parts.keyCondition) + QString::number(*dialog.DBLookupComboBox2);
    hasCondition = true;
  }
  // Captures by reference, because it extends the statement and the flag above. The end text is a
  // parameter since the two bounds close their date differently.
  const auto addDate = [&](const QString& box, const char16_t* condition, const QString& end) {
    // Leaves both the statement and the flag untouched, so an empty start date followed by a
    // filled end date still gets "where" when no customer or supplier is chosen.
    if (dateBoxEmpty(box)) return;
    q += hasCondition ? QStringLiteral(" and ") : QStringLiteral(" where ");
    q += QString::fromUtf16(condition) + DateToSqlText(box) + end;
    hasCondition = true;
  };
  addDate(dialog.maskDa, parts.fromCondition, QStringLiteral("#"));
  // The time makes the upper bound take in the whole last day. A bare date stands for midnight,
  // and an entry stamped at ten in the morning of that day would come after it and be left out.
  addDate(dialog.maskA, parts.toCondition, QStringLiteral(" 23.59.59#"));
  q += QString::fromUtf16(parts.order);
  return q;
}

// Shared by the customer and the supplier subreport. It selects both ids, and the condition added
// later decides which of them is matched. Entries without a payment method are kept by the LEFT
// JOIN.
constexpr const char16_t* kSituationCashBook =
    u"SELECT finanzia.Data, finanzia.Operazione, finanzia.Entrata, finanzia.Uscita, finanzia.Cliente_id, "
    u"finanzia.Fornitore_id, ModPagamento.Descrizione AS ModPagamento FROM finanzia LEFT JOIN ModPagamento ON "
    u"finanzia.ModPagamento_Id = ModPagamento.id";

// The RIGHT JOIN keeps a customer who has no invoices, whose opening balance is then still read. A
// date bound undoes this for such a customer, because the missing invoice date is null and
// satisfies no comparison. The tab in the upper bound is mere white space between the connective
// and the column.
const SituationParts kCustomerSituation{
    u"SELECT fattura.Data AS DataFattura, Clienti.NominativoDocumenti as Cliente, Clienti.Id as Cliente_ID, "
    u"fattura.Num AS Numero, fattura.SerieFatturazione, ModPagamento.Descrizione AS ModalitaPagamento, "
    u"fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, Bank.Banca, fattura.FattNota, fattura.ID AS "
    u"IdeFattura, Clienti.SaldoInizioAnno, fattura.ScissionePagamenti"
    u" FROM ((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id "
    u"= ModPagamento.id) RIGHT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id ",
    u" where Clienti.ID=", u" fattura.Data>=#", u"\tfattura.Data <=#",
    u" ORDER BY Clienti.NominativoDocumenti,fattura.Data"};
// The subreport of kind 71. It is built from the same dialog as the main statement, so customer
// and dates agree; without a chosen customer only the dates limit the entries.
const SituationParts kCustomerSituationCashBook{kSituationCashBook, u" where Finanzia.Cliente_id=",
                                                u" finanzia.Data>=#", u"\tfinanzia.Data <=#", u" order by finanzia.Data"};
// Unlike the customer side, the range and the order go by DataRegistrazione and not by the
// document's own date. An invoice dated 30 December and registered on 4 January therefore belongs
// to January here. The number shown is NumeroCarico.
const SituationParts kSupplierSituation{
    u"SELECT fattura.Data AS DataFattura, fattura.NumeroCarico AS Numero,ModPagamento.Descrizione AS "
    u"ModalitaPagamento, fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, Bank.Banca, fattura.FattNota, "
    u"fattura.ID AS IdeFattura, Fornitor.Fornitore, fattura.DataRegistrazione, fattura.ProgressivoCarico,Fornitor.Id "
    u"as Fornitore_ID,Fornitor.SaldoInizioAnno"
    u" FROM ((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id "
    u"= ModPagamento.id) RIGHT JOIN Fornitor ON fattura.Fornitore_ID = Fornitor.Id ",
    u" where Fornitor.ID=", u" fattura.DataRegistrazione>=#", u" fattura.DataRegistrazione <=#",
    u" ORDER BY Fornitor.Fornitore,fattura.DataRegistrazione"};
// The subreport of kind 72. Cash entries are limited by their own date, finanzia.Data, while the
// invoices of the main statement go by registration date; the same two dialog dates serve both.
const SituationParts kSupplierSituationCashBook{kSituationCashBook, u" where finanzia.Fornitore_id=",
                                                u" finanzia.Data >=#", u" finanzia.Data <=#", u" order by finanzia.Data"};

// Three kinds have templates that depend on the options; the others use the name in the catalogue.
// The landscape name is derived from the result, so each name returned here also decides which
// landscape template is asked for.
QString chosenTemplate(const Kind& kind, const Opzioni& o) {
  switch (kind.builder) {
    case Builder::CreditNote:
      return o.DocumentiRigaIvato ? QStringLiteral("NoteCredito.rpt") : QStringLiteral("NoteCreditoNoRigaIva.rpt");
    case Builder::Invoice:
      return o.DocumentiRigaIvato ? QStringLiteral("Fatture.rpt") : QStringLiteral("FattureNoRigaIva.rpt");
    case Builder::Quote:
      // Checked first, so with PrezzoPreventivo off the other option has no influence: quotes
      // print with Preventivi2.rpt whether DocumentiRigaIvato is on or off. Only with prices shown
      // does that option choose between the remaining two.
      if (!o.PrezzoPreventivo) return QStringLiteral("Preventivi2.rpt");
      return o.DocumentiRigaIvato ? QStringLiteral("Preventivi.rpt") : QStringLiteral("PreventiviNoRigaIva.rpt");
    default:
      // Reads the catalogue's name without a null test, so a kind that leaves its template out
      // needs a case of its own above.
      return QString::fromUtf16(kind.templateName);
  }
}

// The two tests differ for a query that has a row without a usable id: NoCurrentId calls that
// document missing, EmptyQuery does not. BuildReportRow asks this before anything else is built,
// so a refused print never gets as far as reading a dialog.
bool documentMissing(const Kind& kind, const ReportInputs& in) {
  // For a kind without a test this is the row that stands for no row; the switch then does not
  // look at it.
  const CurrentRow& row = rowOf(in, kind.testedQuery);
  switch (kind.test) {
    case DocumentTest::NoCurrentId: return !row.Id.has_value();
    case DocumentTest::EmptyQuery: return row.empty;
    case DocumentTest::None: break;
  }
  return false;
}

}  // namespace

// The base class gets an English text for what(); the number is kept apart so that message() can
// word the Italian one for the user.
UnknownReportError::UnknownReportError(int reportNumber)
    : std::runtime_error("unknown report kind " + std::to_string(reportNumber)), reportNumber_(reportNumber) {}

QString UnknownReportError::message() const {
  return QStringLiteral("La stampa numero %1 non esiste.").arg(reportNumber_);
}

// Takes a snapshot: moving or closing the query afterwards does not change the id a print is built
// with. It has to be taken again for each print, or the statement would name the row that was
// current before.
CurrentRow CurrentRowOf(archive::Query& query) {
  CurrentRow row;
  // A query that is closed and one that is open without rows give the same result, a default row,
  // which both document tests take as missing.
  if (!query.active() || query.isEmpty()) return row;
  // Set as soon as a row is there, before the id is looked at. A row whose id is null or whose
  // query has no such column is therefore not empty, yet has no id.
  row.empty = false;
  // The column is looked up in a way that allows for its absence, hence the validity test that
  // follows before the value is read.
  const archive::Field id = query.findField(QStringLiteral("Id"));
  if (id.isValid() && !id.isNull()) row.Id = id.asLargeInt();
  return row;
}

// Copies the options out of the query's current row, so that BuildReportRow works on plain values
// and needs no open query.
Opzioni OpzioniOf(archive::Query& TableOpzioni) {
  Opzioni o;
  // Without an options row the defaults of Opzioni apply, and prints can still be built.
  if (!TableOpzioni.active() || TableOpzioni.isEmpty()) return o;
  o.DocumentiRigaIvato = TableOpzioni.fieldByName(QStringLiteral("DocumentiRigaIvato")).asBoolean();
  o.PrezzoPreventivo = TableOpzioni.fieldByName(QStringLiteral("PrezzoPreventivo")).asBoolean();
  // Reaches a print only through kinds 9, 10 and 11, which show it as the opening balance.
  o.SaldoInizialePrimaNota = TableOpzioni.fieldByName(QStringLiteral("SaldoInizialePrimaNota")).asFloat();
  o.StampanteDefault = TableOpzioni.fieldByName(QStringLiteral("StampanteDefault")).asBoolean();
  o.TipoEsportazione = TableOpzioni.fieldByName(QStringLiteral("TipoEsportazione")).asInteger();
  return o;
}

// The twin's name has "Lan" before the extension: Clienti.rpt gives ClientiLan.rpt. Only the name
// is worked out; whether such a template exists is not looked at here.
QString LandscapeTemplateName(const QString& templateName) {
  // The one name that breaks the rule: its "Lan" stands before the digit, where the general rule
  // would give Preventivi2Lan.rpt.
  if (templateName == u"Preventivi2.rpt") return QStringLiteral("PreventiviLan2.rpt");
  // The label sheets use the same template for both orientations, so their row carries one name
  // twice.
  if (templateName == u"EtichetteClienti.rpt" || templateName == u"EtichetteAzienda.rpt") return templateName;
  QString twin = templateName;
  // Searched from the end and without regard to case, so "Elenco.RPT" is recognised and keeps its
  // spelling, becoming "ElencoLan.RPT".
  const qsizetype dot = twin.lastIndexOf(QStringLiteral(".rpt"), -1, Qt::CaseInsensitive);
  // A name without the extension just gets the suffix, so "Clienti" becomes "ClientiLan".
  if (dot < 0) return twin + QStringLiteral("Lan");
  twin.insert(dot, QStringLiteral("Lan"));
  return twin;
}

// The result has three outcomes to keep apart: an exception for a number that is not in the
// catalogue or a year that cannot be read, nothing when the kind's document is missing, and
// otherwise a filled row. A caller has to handle the empty result before using the row.
std::optional<ReportRow> BuildReportRow(int ReportNumber, const ReportInputs& inputs) {
  // Must come before the lookup, which does not check its index: number 0 would read element -1,
  // and 88 would read past the last entry.
  if (ReportNumber < 1 || ReportNumber > kReportKindCount) throw UnknownReportError(ReportNumber);
  const Kind& kind = kKinds[ReportNumber - 1];
  if (documentMissing(kind, inputs)) return std::nullopt;

  ReportRow row;
  row.ReportNumber = ReportNumber;
  // Has to be set before the landscape name, which is made from it. With DocumentiRigaIvato off,
  // kind 8 gives FattureNoRigaIva.rpt and so FattureNoRigaIvaLan.rpt.
  row.NomeReport = chosenTemplate(kind, inputs.opzioni);
  row.NomeReportLandscape = LandscapeTemplateName(row.NomeReport);
  row.Filtro = kind.filtro;
  row.PresenzaTestata = kind.presenzaTestata;

  // Only the four builders that depend on a dialog have a case. Each reads its own dialog, so the
  // dialogs of the other kinds may be left unfilled in the inputs.
  switch (kind.builder) {
    case Builder::CashBookBank:
      row.Query = cashBookByMonth(inputs.frmPrimaNotaStampaBanca, true);
      // The opening balance typed in the dialog goes on as it stands, without the number
      // formatting that the balance from the options gets below.
      row.Parametro = inputs.frmPrimaNotaStampaBanca.txtSaldoIniziale;
      break;
    case Builder::CashBookMonth:
      row.Query = cashBookByMonth(inputs.frmPrimaNotaStampaMese, false);
      // Comes from the month dialog, not the bank one; the two have the same type, so the compiler
      // would not notice a mix-up.
      row.Parametro = inputs.frmPrimaNotaStampaMese.txtSaldoIniziale;
      break;
    case Builder::CustomerSituation:
      // The main statement and its subreport read one dialog, which keeps customer and period the
      // same in both.
      row.Query = situationStatement(kCustomerSituation, inputs.frmStampaPrimaNotaSituazioneClienti);
      row.QuerySottoreport[0] =
          situationStatement(kCustomerSituationCashBook, inputs.frmStampaPrimaNotaSituazioneClienti);
      break;
    case Builder::SupplierSituation:
      row.Query = situationStatement(kSupplierSituation, inputs.frmStampaPrimaNotaSituazioneFornitori);
      // Goes in the first subreport slot, the one that sub1 fills for the kinds built from the
      // table.
      row.QuerySottoreport[0] =
          situationStatement(kSupplierSituationCashBook, inputs.frmStampaPrimaNotaSituazioneFornitori);
      break;
    default:
      // Covers the table kinds and also credit note, quote and invoice, whose special part, the
      // template, has been settled above.
      row.Query = text(kind.query, inputs);
      // A kind without subreports leaves these entries as the new row has them. Each slot is
      // decided separately, but both take their ids from the same inputs as the main statement.
      if (kind.sub1.present()) row.QuerySottoreport[0] = text(kind.sub1, inputs);
      if (kind.sub2.present()) row.QuerySottoreport[1] = text(kind.sub2, inputs);
      break;
  }
  // Comes after the switch and concerns kinds 9, 10 and 11 only; as none of them has a dialog
  // builder, no balance typed by the user is overwritten. The amount is written in the regional
  // format, so unlike an id it is text for display and not for use inside a statement.
  if (kind.parameter == Parameter::SaldoInizialePrimaNota)
    row.Parametro = regional::formatNumberShort(inputs.opzioni.SaldoInizialePrimaNota);
  return row;
}

}  // namespace core
