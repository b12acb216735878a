/*
 * Turns archive rows into the plain structures that the XML builder later writes out. ReadExport
 * takes a snapshot, loads the company, finds the document by Id and then uses that still open
 * header row to look up the customer, carrier, rows, orders, instalments and attachments. Queries
 * go through Rows, which opens on its first record, so lookups test found() and lists loop until
 * atEnd(). A missing record leaves default values or a false found flag, which the code using the
 * structures has to allow for.
 */
#include "einvoice/FatturaPaReader.h"

#include "core/TextUtils.h"
#include "einvoice/FatturaPaText.h"
#include "platform/archive/Archive.h"

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

// The rows of one statement, read by field name.
class Rows {
 public:
  // Opens the statement and moves to its first record at once, so callers can read fields or start
  // a loop without a further step.
  Rows(archive::Connection& connection, const QString& sql) : q_(&connection) {
    q_.setSql(sql);
    q_.open();
    q_.first();
  }
  bool found() const { return !q_.isEmpty(); }
  bool atEnd() const { return q_.eof(); }
  void next() { q_.next(); }

  QString text(const QString& field) {
    archive::Field f = q_.fieldByName(field);
    if (f.isNull()) return {};
    // Text columns are read directly; other kinds go through their generic value, so a numeric
    // column can be asked for as text too.
    if (f.kind() == archive::FieldKind::String || f.kind() == archive::FieldKind::Memo) return f.asString();
    return f.value().toString();
  }
  int integer(const QString& field) { return q_.fieldByName(field).asInteger(); }
  double number(const QString& field) { return q_.fieldByName(field).asFloat(); }
  std::optional<double> optionalNumber(const QString& field) {
    archive::Field f = q_.fieldByName(field);
    // Null stays apart from 0: a row without a quantity gets no Quantita element, while a quantity
    // of 0 is written as "0.00".
    if (f.isNull()) return std::nullopt;
    return f.asFloat();
  }
  bool flag(const QString& field) { return q_.fieldByName(field).asBoolean(); }
  QDate date(const QString& field) {
    archive::Field f = q_.fieldByName(field);
    // A null date becomes an invalid QDate, which the writer recognises with isValid().
    return f.isNull() ? QDate() : f.asDateTime().date();
  }
  std::optional<QDateTime> dateTime(const QString& field) {
    archive::Field f = q_.fieldByName(field);
    if (f.isNull()) return std::nullopt;
    return f.asDateTime();
  }

 private:
  archive::Query q_;
};

// Ids enter the statements of this file through this conversion, so what is joined to the SQL is
// the digits of an int.
QString id(int value) { return QString::number(value); }

// The prefix selects one of several parties stored in the same row: empty reads "Nome", while
// "TerzoIntermediarioOSoggettoEmittente_" reads "TerzoIntermediarioOSoggettoEmittente_Nome". Name
// and EORI columns are passed in full because they don't follow that pattern everywhere. The
// braces fill PaPersonal by position, so their order matters.
PaPersonal personal(Rows& r, const QString& name, const QString& prefix, const QString& eori) {
  return {r.text(name), r.text(prefix + u"Nome"_s), r.text(prefix + u"Cognome"_s), r.text(prefix + u"Titolo"_s),
          r.text(eori)};
}

// Company and customer rows share these column names. The values are read whether or not the
// StabileOrganizzazione flag is set; the writer checks the flag.
PaAddress permanentEstablishment(Rows& r) {
  const QString p = u"StabileOrganizzazione_"_s;
  return {r.text(p + u"Indirizzo"_s), r.text(p + u"NumeroCivico"_s), r.text(p + u"CAP"_s),
          r.text(p + u"Comune"_s),    r.text(p + u"Provincia"_s),    r.text(p + u"Nazione"_s)};
}

}  // namespace

PaCompany ReadCompany(archive::Connection& db) {
  PaCompany c;
  // One row is used: with several in the table, the one with the lowest Id.
  Rows r(db, u"select * from ditta order by Id"_s);
  if (!r.found()) return c;
  c.country = r.text(u"IdPaese"_s);
  c.vatNumber = r.text(u"PIva"_s);
  c.taxCode = r.text(u"CodFisc"_s);
  c.transmitsWithTaxCode = r.flag(u"Trasmissione_CodFisc"_s);
  c.personal = personal(r, u"RagSoc"_s, QString(), u"CodEori"_s);
  c.register_ = r.text(u"AlboProfessionale"_s);
  c.registerProvince = r.text(u"ProvinciaAlbo"_s);
  c.registerNumber = r.text(u"NumeroIscrizioneAlbo"_s);
  c.registerDate = r.date(u"DataIscrizioneAlbo"_s);
  c.taxRegime = r.text(u"RegimeFiscale"_s);
  c.seat = {r.text(u"Via"_s), r.text(u"Numero"_s), r.text(u"Cap"_s),
            r.text(u"Comune"_s), r.text(u"Provincia"_s), r.text(u"IdPaese"_s)};
  c.hasPermanentEstablishment = r.flag(u"StabileOrganizzazione"_s);
  c.permanentEstablishment = permanentEstablishment(r);
  c.hasRea = r.flag(u"Iscrizione_REA"_s);
  c.reaOffice = r.text(u"Iscrizione_REA_Ufficio"_s);
  c.reaNumber = r.text(u"Iscrizione_REA_NumeroREA"_s);
  // The capital is stored as text and parsed here, because the writer compares it as a number
  // before deciding to write it.
  c.reaCapital = core::ParseAmount(r.text(u"Iscrizione_REA_CapitaleSociale"_s));
  c.reaShareholder = r.text(u"Iscrizione_REA_SocioUnico"_s);
  c.reaLiquidation = r.text(u"Iscrizione_REA_StatoLiquidazione"_s);
  c.hasContacts = r.flag(u"Contatti"_s);
  c.phone = r.text(u"Tel"_s);
  c.fax = r.text(u"Fax"_s);
  c.email = r.text(u"Email"_s);
  c.administrationReference = r.text(u"RiferimentoAmministrazione"_s);
  const QString rep = u"RappresentanteFiscale_DatiAnagrafici_"_s;
  c.hasTaxRepresentative = r.flag(u"RappresentanteFiscale"_s);
  c.taxRepresentativeCountry = r.text(rep + u"IdPaese"_s);
  c.taxRepresentativeCode = r.text(rep + u"IdCodice"_s);
  c.taxRepresentativeTaxCode = r.text(rep + u"CodiceFiscale"_s);
  c.taxRepresentative = personal(r, rep + u"Denominazione"_s, rep, rep + u"CodEORI"_s);
  const QString inter = u"TerzoIntermediarioOSoggettoEmittente_"_s;
  c.hasIntermediary = r.flag(u"TerzoIntermediarioOSoggettoEmittente"_s);
  c.intermediaryCountry = r.text(inter + u"IdPaese"_s);
  c.intermediaryCode = r.text(inter + u"IdCodice"_s);
  c.intermediaryTaxCode = r.text(inter + u"CodiceFiscale"_s);
  c.intermediary = personal(r, inter + u"Denominazione"_s, inter, inter + u"CodEORI"_s);
  c.issuer = r.text(u"SoggettoEmittente"_s);
  c.yearInNumber = r.flag(u"FatturaAnno"_s);
  c.multipleSeries = r.flag(u"FatturazioneMultipla"_s);
  return c;
}

PaCustomer ReadCustomer(archive::Connection& db, int customerId) {
  PaCustomer c;
  // An unset customer Id costs no query and returns found as false, the same answer as an Id
  // without a row.
  if (customerId <= 0) return c;
  Rows r(db, u"select * from Clienti where Id = "_s + id(customerId));
  if (!r.found()) return c;
  c.found = true;
  c.id = customerId;
  c.publicAdministration = r.flag(u"PubblicaAmministrazione"_s);
  c.officeCode = r.text(u"CodiceUnivocoUfficio"_s);
  c.sdiCode = r.text(u"Codice"_s);
  c.pec = r.text(u"Pec"_s);
  c.vatNumber = r.text(u"Iva"_s);
  c.taxCode = r.text(u"CodFiscale"_s);
  c.personal = personal(r, u"Cliente"_s, QString(), u"CodEORI"_s);
  c.seat = {r.text(u"Via"_s), r.text(u"Numero"_s), r.text(u"Cap"_s),
            r.text(u"Citta"_s), r.text(u"Provincia"_s), r.text(u"IdPaese"_s)};
  c.hasPermanentEstablishment = r.flag(u"StabileOrganizzazione"_s);
  c.permanentEstablishment = permanentEstablishment(r);
  c.hasTaxRepresentative = r.flag(u"RappresentanteFiscale"_s);
  c.representativeCountry = r.text(u"RappresentanteFiscale_Nazione"_s);
  c.representativeCode = r.text(u"RappresentanteFiscale_IdCodice"_s);
  c.representativeName = r.text(u"RappresentanteFiscale_Denominazione"_s);
  c.representativeFirstName = r.text(u"RappresentanteFiscale_Nome"_s);
  c.representativeLastName = r.text(u"RappresentanteFiscale_Cognome"_s);
  return c;
}

namespace {

std::vector<PaRow> readRows(archive::Connection& db, DocumentKind kind, int documentId) {
  // Invoices and credit notes keep their rows in different tables with the same column names, so
  // one loop reads both. The order by NumeroRiga fixes the order of the lines in the file.
  const QString sql = kind == DocumentKind::Invoice
                          ? u"select * from fattdett where NumFatt = "_s + id(documentId) + u" order by NumeroRiga"_s
                          : u"select * from NotaCreditoRighe where NotaCredito_ID = "_s + id(documentId) +
                                u" order by NumeroRiga"_s;
  std::vector<PaRow> rows;
  for (Rows r(db, sql); !r.atEnd(); r.next()) {
    PaRow row;
    row.number = r.integer(u"NumeroRiga"_s);
    row.code = r.text(u"Codice"_s);
    row.description = r.text(u"Descrizione"_s);
    row.quantity = r.optionalNumber(u"Um"_s);
    row.periodStart = r.date(u"DataInizioPeriodo"_s);
    row.periodEnd = r.date(u"DataFinePeriodo"_s);
    row.unitPrice = r.number(u"ValoreUnitario"_s);
    row.discount = r.number(u"Sconto"_s);
    row.total = r.number(u"TotaleImponibile"_s);
    row.rate = r.number(u"AliquotaIva"_s);
    row.vatId = r.integer(u"Iva_Id"_s);
    row.administrationReference = r.text(u"RiferimentoAmministrazione"_s);
    rows.push_back(row);
  }
  // Each VAT record read once.
  std::map<int, std::optional<std::pair<QString, QString>>> vat;
  for (PaRow& row : rows) {
    if (row.vatId <= 0) continue;
    // The entry is created empty before the query, so an Id without a record is remembered as
    // well. Ten rows with VAT Ids 3 and 4 cause two queries, even if 4 does not exist; its rows
    // keep vatFound false.
    auto [it, added] = vat.try_emplace(row.vatId);
    if (added) {
      Rows r(db, u"select Descrizione, Pa_Natura_Codice from Iva where Id = "_s + id(row.vatId));
      if (r.found()) it->second = std::pair{r.text(u"Descrizione"_s), r.text(u"Pa_Natura_Codice"_s)};
    }
    if (!it->second) continue;
    row.vatFound = true;
    row.vatDescription = it->second->first;
    row.nature = it->second->second;
  }
  return rows;
}

struct Terms {
  bool found = false;
  int instalments = 0;
  QString mode, name;
};

Terms readTerms(archive::Connection& db, int termsId) {
  Terms t;
  if (termsId <= 0) return t;
  Rows r(db, u"select * from ModPagamento where Id = "_s + id(termsId));
  if (!r.found()) return t;
  // Filled by position, in the order in which Terms declares its fields.
  return {true, r.integer(u"NumeroScadenze"_s), r.text(u"PA_ModalitaPagamento_Codice"_s), r.text(u"Descrizione"_s)};
}

// Needs doc.id already set and the header row still current in document. The payment condition
// comes from the document's terms alone; the method and the bank can be overridden by each
// instalment.
void readPayments(archive::Connection& db, Rows& document, PaDocument& doc) {
  const Terms terms = readTerms(db, document.integer(u"ModPagamento_Id"_s));
  const PaymentCodes codes = PaymentCodesFor(terms.found, terms.instalments, terms.mode);
  doc.paymentCondition = codes.condition;
  const int documentBank = document.integer(u"Banca_ID"_s);
  for (Rows r(db, u"select * from FatturaScadenze where Fattura_ID = "_s + id(doc.id) +
                      u" order by DataScadenza, Numero"_s);
       !r.atEnd(); r.next()) {
    PaInstalment i;
    i.due = r.date(u"DataScadenza"_s);
    i.amount = r.number(u"Importo"_s);
    const int ownTerms = r.integer(u"ModPagamento_Id"_s);
    if (ownTerms > 0) {
      const Terms own = readTerms(db, ownTerms);
      i.mode = own.mode;
      // Terms that no longer exist leave the mode empty and give their Id as the source: for Id 7
      // the check can then name "Modalità di pagamento 7".
      i.modeSource = own.found ? own.name : QString::number(ownTerms);
    } else {
      i.mode = codes.mode;
      i.modeSource = terms.found ? terms.name : QString();
    }
    // The instalment's own bank wins; without one, the bank of the document applies.
    const int bank = r.integer(u"Banca_ID"_s) > 0 ? r.integer(u"Banca_ID"_s) : documentBank;
    if (bank > 0) {
      // A cancelled bank counts as not found, so the writer leaves out beneficiary, bank name and
      // IBAN.
      Rows b(db, u"select * from Bank where Annullato = false and Id = "_s + id(bank));
      if (b.found()) {
        i.bankFound = true;
        i.beneficiary = b.text(u"Beneficiario"_s);
        i.bankName = b.text(u"Banca"_s);
        i.iban = b.text(u"Iban"_s);
      }
    }
    doc.instalments.push_back(i);
  }
}

void readTransport(archive::Connection& db, Rows& r, PaDocument& doc) {
  const bool included = r.flag(u"DatiAnagraficiVettore"_s) || r.flag(u"DatiTrasporto"_s);
  const int carrierId = r.integer(u"Personale_ID"_s);
  // Either flag is enough to ask for transport data, but without a carrier there is nothing to
  // attach it to.
  if (!included || carrierId <= 0) return;
  Rows c(db, u"select * from Personale where Id = "_s + id(carrierId));
  // A carrier without a VAT number drops the whole block, including packages, appearance, date and
  // freight term, since the return comes before they are read.
  if (!c.found() || c.text(u"Iva"_s).isEmpty()) return;
  PaCarrier carrier;
  carrier.country = c.text(u"IdPaese"_s);
  carrier.vatNumber = c.text(u"Iva"_s);
  carrier.taxCode = c.text(u"CodFisc"_s);
  carrier.licence = c.text(u"NumeroLicenzaGuida"_s);
  carrier.personal = personal(c, u"Personale"_s, QString(), u"CodEORI"_s);
  doc.carrier = carrier;
  doc.packages = r.integer(u"Colli"_s);
  if (r.integer(u"Aspetto_ID"_s) > 0) {
    Rows a(db, u"select Descrizione from FatturaAspetto where Id = "_s + id(r.integer(u"Aspetto_ID"_s)));
    if (a.found()) doc.appearance = a.text(u"Descrizione"_s);
  }
  doc.transportDate = r.dateTime(u"DataTrasporto"_s);
  if (r.integer(u"Porto_ID"_s) > 0) {
    Rows p(db, u"select Codice from FatturaPorto where Id = "_s + id(r.integer(u"Porto_ID"_s)));
    // Set only for a code with text, so the writer can take a present value as one to write.
    if (p.found() && !p.text(u"Codice"_s).isEmpty()) doc.freightCode = p.text(u"Codice"_s);
  }
}

}  // namespace

PaExport ReadExport(archive::Connection& connection, DocumentKind kind, int documentId) {
  // The header, rows, instalments and parties of one saved state.
  const archive::ReadSnapshot snapshot(connection);
  PaExport data;
  data.company = ReadCompany(connection);
  PaDocument& doc = data.document;
  doc.kind = kind;
  doc.id = documentId;
  Rows r(connection, u"select * from fattura where Id = "_s + id(documentId));
  // For an unknown Id the result holds the company, the kind and the Id, with everything else at
  // its default.
  if (!r.found()) return data;
  // Read before the format below, which depends on whether the customer was found.
  data.customer = ReadCustomer(connection, r.integer(u"Cliente_ID"_s));
  doc.number = r.integer(u"Num"_s);
  doc.date = r.date(u"Data"_s);
  doc.series = r.text(u"SerieFatturazione"_s);
  doc.progressive = r.text(u"DatiTrasmissione_ProgressivoInvio"_s);
  doc.format = data.customer.found ? TransmissionFormat(data.customer)
                                   : r.text(u"DatiTrasmissione_FormatoTrasmissione"_s);
  doc.currency = r.text(u"DatiGenerali_Divisa"_s);
  doc.stampDuty = r.number(u"ImportoMarcaBollo"_s);
  doc.total = r.optionalNumber(u"TotFattura"_s);
  doc.taxableTotal = r.number(u"TotImponibile"_s);
  doc.taxTotal = r.number(u"TotImposta"_s);
  doc.reason = r.text(u"Causale"_s);
  doc.splitPayment = r.flag(u"ScissionePagamenti"_s);
  doc.creditedNumber = r.integer(u"NCFattNumRif"_s);
  doc.creditedDate = r.date(u"NCFattDataRif"_s);
  doc.creditedSeries = r.text(u"NCFatSerieRif"_s);
  // This call and readPayments read further fields from r, so r must stay on the header row until
  // both are done.
  readTransport(connection, r, doc);
  doc.rows = readRows(connection, kind, documentId);
  // The five values are matched to PaOrder by position. Its record name is not set here, which
  // makes the writer label the order by its number, as in "Ordine 12".
  for (Rows o(connection, u"select * from OrdiniClienti where Fattura_ID = "_s + id(documentId) + u" order by ID"_s);
       !o.atEnd(); o.next())
    doc.orders.push_back({o.text(u"Numero"_s), o.date(u"Data"_s), o.text(u"CodiceCommessaConvenzione"_s),
                          o.text(u"CodiceCup"_s), o.text(u"CodiceCig"_s)});
  readPayments(connection, r, doc);
  // The last, empty value is the place of the encoded content, which is not loaded here.
  for (Rows a(connection, u"select * from Fattura_Allegati where Fattura_Id = "_s + id(documentId) +
                              u" order by NomeAttachment"_s);
       !a.atEnd(); a.next())
    doc.attachments.push_back({a.text(u"NomeAttachment"_s), a.text(u"AlgoritmoCompressione"_s),
                               a.text(u"FormatoAttachment"_s), a.text(u"DescrizioneAttachment"_s),
                               a.text(u"PercorsoCompleto"_s), {}});
  return data;
}

}  // namespace einvoice
