#include "core/References.h"

#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>
#include <vector>

namespace core {

namespace {

// One column of the archive that holds the id of a master row.
struct Use {
  const char16_t* master;  // the master table
  const char16_t* table;   // the table that refers to it
  const char16_t* column;  // its column holding the master row's id
  const char16_t* what;    // its rows, as the message names them
  const char16_t* when = nullptr;  // a further condition on those rows
};

constexpr char16_t kDocuments[] = u"documenti di vendita e d'acquisto";
constexpr char16_t kDocumentRows[] = u"righe di documenti";
constexpr char16_t kQuoteRows[] = u"righe di preventivi";
constexpr char16_t kInstalments[] = u"scadenze";
constexpr char16_t kCashBook[] = u"movimenti di prima nota";
constexpr char16_t kPurchaseRows[] = u"righe di acquisto";
constexpr char16_t kVatSettlements[] = u"liquidazioni Iva";
constexpr char16_t kOptions[] = u"opzioni del programma";
constexpr char16_t kOwnerDriverInstalments[] = u"scadenze dei padroncini";
constexpr char16_t kShipments[] = u"spedizioni";
constexpr char16_t kDeliveryRuns[] = u"distinte di consegna";
constexpr char16_t kReturnsRuns[] = u"distinte resi";
constexpr char16_t kRefuellings[] = u"rifornimenti dei veicoli";
constexpr char16_t kStaff[] = u"personale";
constexpr char16_t kOwnerDrivers[] = u"padroncini";
constexpr char16_t kVehicles[] = u"veicoli";

// Every use of every master table. The accounts' defaults of the options
// are one use each: any of them keeps the account.
const std::vector<Use>& uses() {
  static const std::vector<Use> all = [] {
    std::vector<Use> u = {
        // customers (their shipments, bordereaux, runs of their returns,
        // remittances, tariffs and calendar go with them)
        {u"Clienti", u"fattura", u"Cliente_ID", kDocuments},
        {u"Clienti", u"Buoni", u"Cliente_ID", u"buoni di trasporto"},
        {u"Clienti", u"PreventiTestata", u"Cliente_ID", u"preventivi"},
        {u"Clienti", u"FatturaScadenze", u"Cliente_id", kInstalments},
        {u"Clienti", u"Spedizioni", u"Cliente_id", u"spedizioni fatturate", u"Fatturato = true"},
        {u"Clienti", u"finanzia", u"Cliente_id", kCashBook},
        {u"Clienti", u"DistinteUscita", u"Cliente_Id", kDeliveryRuns},
        // suppliers
        {u"Fornitor", u"fattura", u"Fornitore_ID", kDocuments},
        {u"Fornitor", u"FatturaScadenze", u"Fornitore_id", kInstalments},
        {u"Fornitor", u"finanzia", u"Fornitore_id", kCashBook},
        // banks
        {u"Bank", u"fattura", u"Banca_ID", kDocuments},
        {u"Bank", u"FatturaScadenze", u"Banca_ID", kInstalments},
        {u"Bank", u"finanzia", u"Banca_ID", kCashBook},
        {u"Bank", u"Rimesse", u"Banca_ID", u"rimesse"},
        {u"Bank", u"PadronciniScadenze", u"Banca_ID", kOwnerDriverInstalments},
        {u"Bank", u"opzioni", u"Bank_ID", kOptions},
        // VAT rates
        {u"Iva", u"fattdett", u"Iva_Id", kDocumentRows},
        {u"Iva", u"NotaCreditoRighe", u"Iva_Id", kDocumentRows},
        {u"Iva", u"PreventiRighe", u"Iva_Id", kQuoteRows},
        {u"Iva", u"Movimenti", u"Iva_ID", kPurchaseRows},
        {u"Iva", u"NotaCreditoCaricoRighe", u"Iva_Id", kPurchaseRows},
        {u"Iva", u"finanzia", u"Iva_Id", kCashBook},
        {u"Iva", u"ContabilitaChiusuraIvaTrimestreRighe", u"Iva_ID", kVatSettlements},
        {u"Iva", u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta", u"Iva_ID", kVatSettlements},
        {u"Iva", u"ContabilitaChiusuraIvaMensileRighe", u"Iva_ID", kVatSettlements},
        {u"Iva", u"ContabilitaChiusuraIvaMensileRigheNonSoggetta", u"Iva_ID", kVatSettlements},
        {u"Iva", u"opzioni", u"Iva_id", kOptions},
        // towns
        {u"Comuni", u"Clienti", u"Comune_id", u"clienti"},
        {u"Comuni", u"Fornitor", u"Comune_id", u"fornitori"},
        {u"Comuni", u"Spedizioni", u"DestinatarioComune_id", kShipments},
        {u"Comuni", u"Personale", u"Comune_Id", kStaff},
        {u"Comuni", u"Personale", u"LuogoNascita_id", kStaff},
        {u"Comuni", u"Padroncini", u"Comune_Id", kOwnerDrivers},
        {u"Comuni", u"Rifornimenti", u"Comune_ID", u"distributori"},
        {u"Comuni", u"Indirizzi", u"Comune_ID", u"indirizzi di mittenti e destinatari"},
        {u"Comuni", u"PA_Amministrazioni_FatturaElettronica", u"Comune_Id", u"uffici della pubblica amministrazione"},
        {u"Comuni", u"opzioni", u"ComuneGeorganizza_id", kOptions},
        // categories
        {u"ClientiCategoria", u"Clienti", u"Categoria_ID", u"clienti"},
        {u"FornitorCategoria", u"Fornitor", u"Categoria_ID", u"fornitori"},
        // payment terms
        {u"ModPagamento", u"fattura", u"ModPagamento_Id", kDocuments},
        {u"ModPagamento", u"FatturaScadenze", u"ModPagamento_Id", kInstalments},
        {u"ModPagamento", u"finanzia", u"ModPagamento_Id", kCashBook},
        {u"ModPagamento", u"PadronciniScadenze", u"ModPagamento_Id", kOwnerDriverInstalments},
        {u"ModPagamento", u"Clienti", u"Pagamento_ID", u"clienti"},
        {u"ModPagamento", u"Fornitor", u"Pagamento_ID", u"fornitori"},
        {u"ModPagamento", u"opzioni", u"ModPagamento_Id", kOptions},
        {u"ModPagamento", u"opzioni", u"Carico_ModPagamento_Id", kOptions},
        // the chart of accounts
        {u"ContabilitaConti", u"fattdett", u"ContabilitaConti_ID", kDocumentRows},
        {u"ContabilitaConti", u"NotaCreditoRighe", u"ContabilitaConti_ID", kDocumentRows},
        {u"ContabilitaConti", u"Movimenti", u"ContabilitaConti_ID", kPurchaseRows},
        {u"ContabilitaConti", u"NotaCreditoCaricoRighe", u"ContabilitaConti_ID", kPurchaseRows},
        {u"ContabilitaConti", u"finanzia", u"ContabilitaConti_ID", kCashBook},
        // codes of documents and shipments
        {u"UnitaMisura", u"fattdett", u"Um_ID", kDocumentRows},
        {u"UnitaMisura", u"NotaCreditoRighe", u"Um_ID", kDocumentRows},
        {u"UnitaMisura", u"PreventiRighe", u"Um_ID", kQuoteRows},
        {u"FatturaAspetto", u"fattura", u"Aspetto_ID", kDocuments},
        {u"FatturaPorto", u"fattura", u"Porto_ID", kDocuments},
        {u"FatturaPorto", u"Buoni", u"TipoPorto_id", u"buoni di trasporto"},
        {u"FatturaPorto", u"Spedizioni", u"TipoPorto_id", kShipments},
        {u"Vettore", u"fattura", u"Vettore_ID", kDocuments},
        {u"CategoriaFiles", u"SpedizioniFiles", u"Categoria_ID", u"file delle spedizioni"},
        {u"TipologiaConsegne", u"Spedizioni", u"TipoConsegna_id", kShipments},
        {u"StatiConsegna", u"Spedizioni", u"StatoConsegna_id", kShipments},
        {u"TipologiaAnomalie", u"Anomalie", u"TipologiaAnomalia_id", u"anomalie"},
        {u"TipologiaGiacenza", u"Giacenze", u"Tipologia_Id", u"giacenze"},
        {u"CausaliGiacenze", u"Giacenze", u"Causale_Id", u"giacenze"},
        {u"TipologiaPrimaNota", u"finanzia", u"Tipologia_ID", kCashBook},
        // staff and fleet (their own cards, costs, deadlines and past or
        // concluded calendar entries go with them; an open appointment
        // still to come is given to someone else first)
        {u"Personale", u"fattura", u"Personale_ID", kDocuments},
        {u"Personale", u"Calendario", u"Personale_Id", u"appuntamenti aperti ancora da svolgere",
         u"(Conclusa = false or Conclusa is null) and Data >= Now()"},
        {u"Personale", u"DistinteUscita", u"Personale_ID", kDeliveryRuns},
        {u"Personale", u"DistinteResi", u"Personale_ID", kReturnsRuns},
        {u"Personale", u"Vetture", u"Personale_ID", kVehicles},
        {u"Personale", u"VettureCarburante", u"Personale_ID", kRefuellings},
        {u"Padroncini", u"DistinteUscita", u"Padroncino_ID", kDeliveryRuns},
        {u"Vetture", u"fattura", u"Vettura_ID", kDocuments},
        {u"Veicoli", u"Vetture", u"Veicolo_ID", kVehicles},
        {u"Carburanti", u"Vetture", u"Carburante_id", kVehicles},
        {u"Carburanti", u"Cisterne", u"Carburante_ID", u"cisterne"},
        {u"Carburanti", u"VettureCarburante", u"Carburante_id", kRefuellings},
        {u"Cisterne", u"VettureCarburante", u"Cisterna_ID", kRefuellings},
        {u"Rifornimenti", u"VettureCarburante", u"Rifornimento_ID", kRefuellings},
        {u"CategoriePersonale", u"Personale", u"CategoriaPersonale_ID", kStaff},
        {u"TipologiaCostiPersonale", u"PersonaleCosti", u"TipologiaCosto_id", u"costi del personale"},
        {u"TipologiaCostiVetture", u"VettureCosti", u"TipologiaCosto_id", u"costi dei veicoli"},
    };
    // The accounts the options propose on new rows.
    static const char16_t* const defaults[] = {
        u"conto_ID_Predefinito_su_FattureAcquisto_Generale",
        u"conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto",
        u"conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso",
        u"conto_ID_Predefinito_su_FattureVendita_Generale",
        u"conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto",
        u"conto_ID_Predefinito_su_FattureVendita_SpeseIncasso",
        u"conto_ID_Predefinito_su_Corrispettivi",
        u"conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale",
        u"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto",
        u"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso",
        u"conto_ID_Predefinito_su_NoteCreditoVendita_Generale",
        u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto",
        u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso",
    };
    for (const char16_t* column : defaults) u.push_back({u"ContabilitaConti", u"opzioni", column, kOptions});
    return u;
  }();
  return all;
}

// A column that holds the id of a row and is no use in the sense above: the
// row it names is checked when a row is posted, never counted against a
// delete. An owned row goes with its owner (a document's rows, instalments
// and attachments; a tank's loads; a vehicle's cards, costs and
// refuellings; a run's rows): without the owner the row is refused as a
// record deleted elsewhere. A referenced row is one the row names and may
// outlive (a shipment's run, an instalment's cash-book row).
struct Link {
  const char16_t* table;   // the table that refers
  const char16_t* column;  // its column holding the id
  const char16_t* master;  // the table of the row named
  bool owner;              // the row goes with the row named
  const char16_t* key = u"Id";  // the key of the table named
};

constexpr bool kOwned = true;
constexpr bool kNamed = false;

const std::vector<Link>& links() {
  static const std::vector<Link> all = {
      // document rows, instalments, attachments and orders of their document
      {u"fattdett", u"NumFatt", u"fattura", kOwned},
      {u"FatturaDettaglio_Righe", u"NumFatt", u"fattura", kOwned},
      {u"NotaCreditoRighe", u"NotaCredito_ID", u"fattura", kOwned},
      {u"Movimenti", u"Fattura_ID", u"fattura", kOwned},
      {u"NotaCreditoCaricoRighe", u"NotaCredito_ID", u"fattura", kOwned},
      {u"FatturaScadenze", u"Fattura_ID", u"fattura", kOwned},
      {u"Fattura_Allegati", u"Fattura_Id", u"fattura", kOwned},
      {u"OrdiniClienti", u"Fattura_ID", u"fattura", kOwned},
      {u"FatturaBorderau_righe", u"Fattura_ID", u"fattura", kOwned},
      {u"PreventiRighe", u"Prev_ID", u"PreventiTestata", kOwned},
      // rows of runs, remittances and settlements
      {u"DistinteUscita_Righe", u"Distinta_id", u"DistinteUscita", kOwned},
      {u"DistinteResi_Righe", u"Distinta_id", u"DistinteResi", kOwned},
      {u"RimesseRighe", u"Rimessa_id", u"Rimesse", kOwned},
      {u"ContabilitaChiusuraIvaMensileRighe", u"ContabilitaChiusuraIvaMensile_ID", u"ContabilitaChiusuraIvaMensile",
       kOwned},
      {u"ContabilitaChiusuraIvaMensileRigheNonSoggetta", u"ContabilitaChiusuraIvaMensile_ID",
       u"ContabilitaChiusuraIvaMensile", kOwned},
      {u"ContabilitaChiusuraIvaTrimestreRighe", u"ContabilitaChiusuraIvaTrimestre_ID",
       u"ContabilitaChiusuraIvaTrimestre", kOwned},
      {u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta", u"ContabilitaChiusuraIvaTrimestre_ID",
       u"ContabilitaChiusuraIvaTrimestre", kOwned},
      {u"EsportazioniFile", u"Esportazione_ID", u"Esportazioni", kOwned},
      {u"DatiReportRighe", u"TestataReport_ID", u"DatiReportTestata", kOwned, u"ID"},
      // what goes with a shipment
      {u"Anomalie", u"Spedizione_id", u"Spedizioni", kOwned},
      {u"Giacenze", u"Spedizione_id", u"Spedizioni", kOwned},
      {u"Pagamenti", u"Spedizione_id", u"Spedizioni", kOwned},
      {u"SpedizioniFiles", u"Spedizione_ID", u"Spedizioni", kOwned},
      // what goes with a customer, staff member, owner-driver, zone
      {u"Tariffe", u"Cliente_id", u"Clienti", kOwned},
      {u"OpzioniClientiSpeciali", u"Cliente_id", u"Clienti", kOwned},
      {u"PersonaleCosti", u"Personale_ID", u"Personale", kOwned},
      {u"PersonaleScadenze", u"Personale_ID", u"Personale", kOwned},
      {u"PersonaleStipendi", u"Personale_ID", u"Personale", kOwned},
      {u"PadronciniScadenze", u"Padroncino_ID", u"Padroncini", kOwned},
      {u"ZoneCap", u"Zona_Id", u"Zoner", kOwned},
      // the fleet: a tank's loads, a vehicle's cards, deadlines, costs and
      // refuellings
      {u"CisterneCarico", u"Cisterna_ID", u"Cisterne", kOwned},
      {u"VettureCarburante", u"Vettura_ID", u"Vetture", kOwned},
      {u"VettureCosti", u"Vettura_ID", u"Vetture", kOwned},
      {u"VettureScadenze", u"Vettura_ID", u"Vetture", kOwned},
      {u"VettureSchede", u"Vettura_ID", u"Vetture", kOwned},
      // rows named and outlived
      {u"CisterneCarico", u"Fattura_ID", u"fattura", kNamed},
      {u"VettureCarburante", u"VettureScheda_ID", u"VettureSchede", kNamed},
      {u"Anomalie", u"Cliente_id", u"Clienti", kNamed},
      {u"Borderau", u"Cliente_id", u"Clienti", kNamed},
      {u"Calendario", u"Cliente_ID", u"Clienti", kNamed},
      {u"Calendario", u"Personale_Id", u"Personale", kNamed},
      {u"CausaliGiacenze", u"Cliente_id", u"Clienti", kNamed},
      {u"Comuni", u"Nazione_ID", u"Nazioni", kNamed, u"IDNazione"},
      {u"Comuni", u"Regione_ID", u"regioni", kNamed, u"IDRegione"},
      {u"Province", u"Regione_ID", u"regioni", kNamed, u"IDRegione"},
      {u"IndirizziItalia", u"Comune_ID", u"Comuni", kNamed},
      {u"ContabilitaConti", u"Raggruppamento_ID", u"ContabilitaRaggruppamenti", kNamed},
      {u"ContabilitaRaggruppamenti", u"Classe_ID", u"ContabilitaClassi", kNamed},
      {u"Conti", u"Testata_ID", u"DistinteUscita", kNamed},
      {u"DistinteResi", u"Cliente_id", u"Clienti", kNamed},
      {u"DistinteResi_Righe", u"Spedizione_id", u"Spedizioni", kNamed},
      {u"DistinteUscita", u"Mittente_ID", u"Indirizzi", kNamed},
      {u"DistinteUscita", u"Destinatario_ID", u"Indirizzi", kNamed},
      {u"DistinteUscita_Righe", u"Spedizione_id", u"Spedizioni", kNamed},
      {u"fattura", u"Finanzia_id", u"finanzia", kNamed},
      {u"fattura", u"NCFattIDRif", u"fattura", kNamed},
      {u"FatturaBorderau_righe", u"Borderau_ID", u"Borderau", kNamed},
      {u"FatturaDettaglio_Righe", u"Borderau_id", u"Borderau", kNamed},
      {u"FatturaDettaglio_Righe", u"Giacenza_id", u"Giacenze", kNamed},
      {u"FatturaDettaglio_Righe", u"Pagamenti_id", u"Pagamenti", kNamed},
      {u"FatturaDettaglio_Righe", u"Spedizione_id", u"Spedizioni", kNamed},
      {u"FatturaScadenze", u"Finanzia_id", u"finanzia", kNamed},
      {u"finanzia", u"FatturaScadenze_Id", u"FatturaScadenze", kNamed},
      {u"finanzia", u"Fattura_ID", u"fattura", kNamed},
      {u"Giacenze", u"Cliente_id", u"Clienti", kNamed},
      {u"Giacenze", u"Esportazione_ID", u"Esportazioni", kNamed},
      {u"Giacenze", u"Fattura_ID", u"fattura", kNamed},
      {u"NotaCreditoCaricoRighe", u"Fattura_ID", u"fattura", kNamed},
      {u"NotaCreditoRighe", u"Fattura_ID", u"fattura", kNamed},
      {u"Pagamenti", u"Cliente_id", u"Clienti", kNamed},
      {u"Pagamenti", u"Rimessa_ID", u"Rimesse", kNamed},
      {u"Rimesse", u"Cliente_id", u"Clienti", kNamed},
      {u"RimesseRighe", u"Pagamento_id", u"Pagamenti", kNamed},
      {u"Spedizioni", u"Borderau_id", u"Borderau", kNamed},
      {u"Spedizioni", u"Cliente_Fennaro_id", u"Clienti", kNamed},
      {u"Spedizioni", u"Cliente_id", u"Clienti", kNamed},
      {u"Spedizioni", u"DistintaReso_Id", u"DistinteResi", kNamed},
      {u"Spedizioni", u"Esportazione_ID", u"Esportazioni", kNamed},
      {u"Spedizioni", u"GiornoChiusura_id", u"GiorniSettimana", kNamed},
      {u"Spedizioni", u"UltimaDistinta_id", u"DistinteUscita", kNamed},
  };
  return all;
}

// Columns named like a link that hold no id to check: the scratch tables
// that a report, a print or a partner's export fills and empties (their ids
// are copies of rows read a moment before, and their rows are never posted
// by a window).
bool isScratchTable(const QString& table) { return table.startsWith(u"Temp", Qt::CaseInsensitive); }

bool same(const QString& name, const char16_t* registered) {
  return name.compare(QString::fromUtf16(registered), Qt::CaseInsensitive) == 0;
}

// How the message names a row of a master table.
QString subjectOf(const QString& masterTable) {
  static const std::pair<const char16_t*, const char16_t*> subjects[] = {
      {u"Clienti", u"il cliente"},
      {u"Fornitor", u"il fornitore"},
      {u"Bank", u"la banca"},
      {u"Iva", u"l'aliquota Iva"},
      {u"Comuni", u"il comune"},
      {u"ClientiCategoria", u"la categoria"},
      {u"FornitorCategoria", u"la categoria"},
      {u"ModPagamento", u"la modalità di pagamento"},
      {u"ContabilitaConti", u"il conto"},
      {u"UnitaMisura", u"l'unità di misura"},
      {u"FatturaAspetto", u"l'aspetto merce"},
      {u"FatturaPorto", u"il porto"},
      {u"Vettore", u"il vettore"},
      {u"CategoriaFiles", u"la categoria"},
      {u"Personale", u"la persona"},
      {u"Padroncini", u"il padroncino"},
      {u"Vetture", u"il veicolo"},
      {u"Carburanti", u"il carburante"},
      {u"Cisterne", u"la cisterna"},
      {u"Rifornimenti", u"il distributore"},
      {u"fattura", u"la fattura"},
      {u"PreventiTestata", u"il preventivo"},
      {u"Spedizioni", u"la spedizione"},
      {u"Borderau", u"il borderò"},
      {u"DistinteUscita", u"la distinta di consegna"},
      {u"DistinteResi", u"la distinta resi"},
      {u"Rimesse", u"la rimessa"},
      {u"Pagamenti", u"il pagamento"},
      {u"Giacenze", u"la giacenza"},
      {u"Esportazioni", u"l'esportazione"},
      {u"finanzia", u"il movimento di prima nota"},
      {u"FatturaScadenze", u"la scadenza"},
      {u"VettureSchede", u"la scheda del veicolo"},
      {u"Indirizzi", u"l'indirizzo"},
      {u"Nazioni", u"la nazione"},
      {u"regioni", u"la regione"},
      {u"ContabilitaRaggruppamenti", u"il raggruppamento"},
      {u"ContabilitaClassi", u"la classe"},
      {u"GiorniSettimana", u"il giorno di chiusura"},
  };
  for (const auto& [table, subject] : subjects)
    if (masterTable.compare(QString::fromUtf16(table), Qt::CaseInsensitive) == 0) return QString::fromUtf16(subject);
  return QStringLiteral("il record");
}

int countRows(archive::Connection& connection, const QString& sql) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  return q.fieldByName(QStringLiteral("N")).asInteger();
}

// The id a posted column writes; 0 for none.
qint64 idWritten(const archive::PostedColumn& column) {
  bool number = false;
  const qint64 id = column.value.toLongLong(&number);
  return number && id > 0 ? id : 0;
}

bool rowIsThere(archive::Connection& connection, const QString& master, const QString& key, qint64 id) {
  return archive::FirstValue(connection, QStringLiteral("select count(*) from %1 where %2 = ?").arg(master, key), {id})
             .toInt() > 0;
}

// A row posted with the id of a row that is no longer there (another
// workstation deleted it since this one read it) is refused, checked in the
// post's own transaction against every registered use and link of its
// table; a row whose owner is gone, as a record deleted elsewhere.
void refuseMissingMasterRows(archive::Connection& connection, const QString& table,
                             const std::vector<archive::PostedColumn>& written) {
  for (const archive::PostedColumn& column : written) {
    const qint64 id = idWritten(column);
    if (id == 0) continue;
    for (const Link& link : links()) {
      if (!same(table, link.table) || !same(column.name, link.column)) continue;
      const QString master = QString::fromUtf16(link.master);
      if (rowIsThere(connection, master, QString::fromUtf16(link.key), id)) continue;
      if (link.owner) throw DeletedElsewhereError();
      RefuseMissingRow(master, column.name, id);
    }
    for (const Use& use : uses()) {
      if (!same(table, use.table) || !same(column.name, use.column)) continue;
      const QString master = QString::fromUtf16(use.master);
      if (!rowIsThere(connection, master, QStringLiteral("Id"), id)) RefuseMissingRow(master, column.name, id);
    }
  }
}

[[maybe_unused]] const bool kMasterRowsChecked = [] {
  archive::setPostCheck({[](const QString& table) {
                           return std::ranges::any_of(uses(), [&](const Use& u) { return same(table, u.table); }) ||
                                  std::ranges::any_of(links(), [&](const Link& l) { return same(table, l.table); });
                         },
                         refuseMissingMasterRows});
  return true;
}();

}  // namespace

void RefuseMissingRow(const QString& masterTable, const QString& column, qint64 id) {
  QString subject = subjectOf(masterTable);
  subject[0] = subject[0].toUpper();
  throw archive::ArchiveError(
      QStringLiteral("%1 della scheda (%2 = %3) non è più in archivio: un'altra postazione ne ha fatto l'eliminazione.")
          .arg(subject, column)
          .arg(id));
}

void RefuseRowNamingMissingRows(archive::Connection& connection, const QString& table,
                                const std::vector<archive::PostedColumn>& written) {
  refuseMissingMasterRows(connection, table, written);
}

QString LinkedTable(const QString& table, const QString& column) {
  for (const Link& link : links())
    if (same(table, link.table) && same(column, link.column)) return QString::fromUtf16(link.master);
  for (const Use& use : uses())
    if (same(table, use.table) && same(column, use.column)) return QString::fromUtf16(use.master);
  return {};
}

bool HoldsNoCheckedLink(const QString& table, const QString& column) {
  (void)column;
  return isScratchTable(table);
}

bool HasRegisteredUses(const QString& masterTable) {
  for (const Use& use : uses())
    if (masterTable.compare(QString::fromUtf16(use.master), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString DeleteObstacleOfRows(archive::Connection& connection, const QString& masterTable, const QString& idsSelect,
                             const QString& subject) {
  // What uses the rows, each kind once with its count, in the table's order.
  QStringList kinds;
  std::vector<int> counts;
  for (const Use& use : uses()) {
    if (masterTable.compare(QString::fromUtf16(use.master), Qt::CaseInsensitive) != 0) continue;
    // Whether the column holds one of the rows at all, first: only the
    // columns that do are counted for the message.
    QString where = QStringLiteral(" from %1 where %2 in (%3)")
                        .arg(QString::fromUtf16(use.table), QString::fromUtf16(use.column), idsSelect);
    if (use.when != nullptr) where += QStringLiteral(" and ") + QString::fromUtf16(use.when);
    if (archive::FirstValue(connection, QStringLiteral("select top 1 1 as N") + where).isNull()) continue;
    const int n = countRows(connection, QStringLiteral("select count(*) as N") + where);
    const QString what = QString::fromUtf16(use.what);
    const qsizetype at = kinds.indexOf(what);
    if (at < 0) {
      kinds << what;
      counts.push_back(n);
    } else {
      counts[size_t(at)] += n;
    }
  }
  if (kinds.isEmpty()) return {};
  QStringList named;
  for (qsizetype i = 0; i < kinds.size(); ++i) named << QStringLiteral("%1 (%2)").arg(kinds[i]).arg(counts[size_t(i)]);
  return QStringLiteral("Impossibile eliminare %1: è ancora in uso in %2.")
      .arg(subject.isEmpty() ? subjectOf(masterTable) : subject, named.join(QStringLiteral(", ")));
}

QString DeleteObstacle(archive::Connection& connection, const QString& masterTable, qint64 id,
                       const QString& subject) {
  return DeleteObstacleOfRows(connection, masterTable, QString::number(id), subject);
}

QString MainTableOf(const QString& selectSql) {
  static const QRegularExpression from(QStringLiteral(R"(\bfrom[\s(\[]+(\w+))"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = from.match(selectSql);
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace core
