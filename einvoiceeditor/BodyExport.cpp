/*
 * Builds the electronic invoice file for the current row of TablePA_Body and guards later changes
 * to a body already exported. ExportBody leads: it saves pending edits, has BodyExportData copy
 * the body and its child rows into a PaExport, runs the checks, then hands WriteRecordedExport the
 * data with callbacks that draw the number and mark the body. Everything works on the shared
 * form_DB module, so the wanted body must be current with its blocks loaded. BodyExportData stops
 * by throwing, and ExportBody turns that into a message. The stored Esportato mark decides whether
 * an export, a save or a deletion needs a question first.
 */
#include "einvoiceeditor/BodyExport.h"

#include "core/Base64Coder.h"
#include "core/RecordOperations.h"
#include "einvoice/DocumentExport.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/FatturaPaReader.h"
#include "einvoice/FatturaPaText.h"
#include "einvoice/FatturaPaWriter.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/FirmProgressive.h"
#include "einvoiceeditor/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

#include <QFile>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace einvoice;

namespace quintelo {

namespace {

const QString kNotice = u"Messaggio di avviso"_s;

// Reads the rows of one query by field name; the cursor is not moved.
class Rows {
 public:
  // Keeps only a reference: the query must outlive this object and must already hold its rows,
  // since nothing here opens it.
  explicit Rows(archive::Query& q) : q_(q) {}
  int count() const { return q_.recordCount(); }
  // The row is a zero-based index, and the field is looked up by name on each call.
  QVariant value(int row, const char16_t* field) const {
    return q_.valueAt(row, q_.fieldIndex(QString::fromUtf16(field)));
  }
  // Null and blank both come out as empty text, so callers need a single isEmpty test to skip a
  // row without its key field.
  QString text(int row, const char16_t* field) const {
    const QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString();
  }
  // Null reads as 0 here. Where a missing number must stay different from a real zero, use
  // optionalNumber.
  double number(int row, const char16_t* field) const { return value(row, field).toDouble(); }
  std::optional<double> optionalNumber(int row, const char16_t* field) const {
    const QVariant v = value(row, field);
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
  }
  // Drops the time of day. Null gives an invalid QDate, which is how a missing date is carried in
  // the document.
  QDate date(int row, const char16_t* field) const {
    const QVariant v = value(row, field);
    return v.isNull() ? QDate() : v.toDateTime().date();
  }
  // Null reads as 0, so a caller that must tell the two apart tests value() first, as the work
  // phases do.
  int integer(int row, const char16_t* field) const { return value(row, field).toInt(); }

 private:
  archive::Query& q_;
};

// The current body's field.
archive::Field body(const char16_t* field) { return form_DB->TablePA_Body->fieldByName(QString::fromUtf16(field)); }
// This and the helpers below read the row the table's cursor stands on, unlike Rows, which
// addresses rows by index.
QString bodyText(const char16_t* field) { return body(field).isNull() ? QString() : body(field).asString(); }
bool bodyFlag(const char16_t* field) { return body(field).asBoolean(); }
// Keeps null apart from a stored 0; a caller that wants 0 for null adds value_or(0), as the stamp
// duty does.
std::optional<double> bodyNumber(const char16_t* field) {
  if (body(field).isNull()) return std::nullopt;
  return body(field).asFloat();
}
std::optional<QDateTime> bodyMoment(const char16_t* field) {
  if (body(field).isNull()) return std::nullopt;
  return body(field).asDateTime();
}
QDate bodyDate(const char16_t* field) { return body(field).isNull() ? QDate() : body(field).asDateTime().date(); }

// The rows of a second-level table whose parent key is the row's Id, in the
// order of the field given.
void subRows(const QString& table, const QString& parentKey, int parent, const QString& order,
             const std::function<void(archive::Query&)>& each) {
  archive::Query q(form_DB->Connessione);
  // Table, key and order names cannot be bound as parameters, so they are joined into the
  // statement. Pass only fixed names, as the callers here do; the parent Id is bound.
  q.setSql(u"select * from "_s + table + u" where "_s + parentKey + u" = ? order by "_s + order);
  q.addParameter(parent);
  q.open();
  // The callback finds the query standing on its row and must not move it, because this loop
  // advances the same cursor. The query ends with this function, so the callback has to copy what
  // it needs.
  for (q.first(); !q.eof(); q.next()) each(q);
}

QString subText(archive::Query& q, const char16_t* field) {
  const archive::Field f = q.fieldByName(QString::fromUtf16(field));
  return f.isNull() ? QString() : f.asString();
}

// Derives both names from the parent table: for PA_FE_Body_DatiDDT it reads
// PA_FE_Body_DatiDDT_Riferimenti where PA_FE_Body_DatiDDT_Id is the parent. Line numbers come back
// ascending, duplicates are kept and nulls are skipped. A table passed here must follow this
// naming.
std::vector<int> referencedLines(const QString& table, int parent) {
  std::vector<int> lines;
  subRows(table + u"_Riferimenti"_s, table + u"_Id"_s, parent, u"RiferimentoNumeroLinea"_s, [&](archive::Query& q) {
    const archive::Field f = q.fieldByName(u"RiferimentoNumeroLinea"_s);
    if (!f.isNull()) lines.push_back(f.asInteger());
  });
  return lines;
}

// Shared by the five kinds of linked document, whose tables have the same columns. The query
// supplies the rows, while the table name serves only to find each row's referenced lines, so the
// two must belong together.
std::vector<PaOrder> linkedDocuments(archive::Query& query, const QString& table, const QString& kind) {
  std::vector<PaOrder> out;
  Rows r(query);
  for (int i = 0; i < r.count(); ++i) {
    PaOrder o;
    o.number = r.text(i, u"IdDocumento");
    o.date = r.date(i, u"Data");
    o.item = r.text(i, u"NumItem");
    o.agreement = r.text(i, u"CodiceCommessaConvenzione");
    o.cup = r.text(i, u"CodiceCUP");
    o.cig = r.text(i, u"CodiceCIG");
    o.lines = referencedLines(table, r.integer(i, u"Id"));
    // A label for the row made of its kind and number, such as "Contratto 12".
    o.record = kind + u" "_s + o.number;
    out.push_back(o);
  }
  return out;
}

// The text travels as UTF-8 in the exception and ExportBody reads it back with fromStdString, so
// accented letters survive. It throws, so the code after a call to it does not run.
void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

}  // namespace

// Throws std::runtime_error when the customer is not found, when there are no detail lines or no
// summary rows, or when an attached file is gone. Company and customer come from
// connessioneVelmora, the body and its rows from the module's tables and Connessione.
PaExport BodyExportData() {
  archive::Connection& main = *form_DB->connessioneVelmora;
  PaExport data;
  data.company = ReadCompany(main);
  data.company.transmitterContactsBySwitch = true;
  data.customer = ReadCustomer(main, body(u"CessionarioCommittente_ID").asInteger());
  // Must come before the format is worked out below, since an empty format is derived from this
  // customer.
  if (!data.customer.found) fail(u"Non e' possibile trovare il cliente legato alla fattura!"_s);

  PaDocument& doc = data.document;
  doc.fullBody = true;
  doc.id = body(u"Id").asInteger();
  doc.typeCode = bodyText(u"DatiGenerali_TipoDocumento");
  // Only TD04 makes a credit note; every other code, an empty one included, counts as an invoice.
  doc.kind = doc.typeCode == u"TD04" ? DocumentKind::CreditNote : DocumentKind::Invoice;
  doc.currency = bodyText(u"DatiGenerali_Divisa");
  doc.date = bodyDate(u"DatiGenerali_Data");
  doc.numberText = bodyText(u"DatiGenerali_Numero");
  doc.progressive = bodyText(u"DatiTrasmissione_ProgressivoInvio");
  doc.format = bodyText(u"DatiTrasmissione_FormatoTrasmissione");
  // A format stored in the body wins; the customer decides only when it is blank.
  if (doc.format.isEmpty()) doc.format = TransmissionFormat(data.customer);
  doc.stampFlagged = bodyFlag(u"DatiGenerali_DatiBollo");
  // With the flag off, a stamp amount still stored in the body stays out of the document. With it
  // on, a null amount becomes 0.
  if (doc.stampFlagged) {
    doc.stampVirtual = bodyText(u"DatiGenerali_DatiBollo_BolloVirtuale");
    doc.stampDuty = bodyNumber(u"DatiGenerali_DatiBollo_ImportoBollo").value_or(0);
  }
  doc.total = bodyNumber(u"ImportoTotaleDocumento");
  doc.rounding = bodyNumber(u"Arrotondamento");
  doc.art73 = bodyText(u"Art73");

  Rows reasons(*form_DB->TablePA_FE_Body_Causale);
  for (int i = 0; i < reasons.count(); ++i)
    if (!reasons.text(i, u"Descrizione").isEmpty()) doc.reasons << reasons.text(i, u"Descrizione");
  Rows withholdings(*form_DB->TablePA_FE_Body_DatiRitenuta);
  // A withholding, pension-fund or discount row without its type is no row of the file.
  for (int i = 0; i < withholdings.count(); ++i)
    if (!withholdings.text(i, u"TipoRitenuta").isEmpty())
      doc.withholdings.push_back({withholdings.text(i, u"TipoRitenuta"), withholdings.number(i, u"ImportoRitenuta"),
                                withholdings.number(i, u"AliquotaRitenuta"), withholdings.text(i, u"CausalePagamento")});
  Rows funds(*form_DB->TablePA_FE_Body_DatiCassaPrevidenziale);
  // The values follow the member order of the target struct, so a new member there must be matched
  // here. Ritenuta is upper-cased before the test: "si" and "SI" both mean yes, anything else
  // means no.
  for (int i = 0; i < funds.count(); ++i)
    if (!funds.text(i, u"TipoCassa").isEmpty())
      doc.pensionFunds.push_back({funds.text(i, u"TipoCassa"), funds.number(i, u"AlCassa"),
                                funds.number(i, u"ImportoContributoCassa"), funds.optionalNumber(i, u"ImponibileCassa"),
                                funds.number(i, u"AliquotaIva"), funds.text(i, u"Ritenuta").toUpper() == u"SI",
                                funds.text(i, u"Natura"), funds.text(i, u"RiferimentoAmministrazione")});
  Rows adjustments(*form_DB->TablePA_FE_Body_ScontoMaggiorazione);
  for (int i = 0; i < adjustments.count(); ++i)
    if (!adjustments.text(i, u"Tipo").isEmpty())
      doc.adjustments.push_back({adjustments.text(i, u"Tipo"), adjustments.optionalNumber(i, u"Percentuale"),
                               adjustments.optionalNumber(i, u"Importo")});
  // A zero percentage stands for none.
  for (PaAdjustment& a : doc.adjustments)
    if (a.percentage && *a.percentage == 0) a.percentage.reset();

  // The first name leads to the table of referenced lines, the second is the label put before the
  // document number. The four calls below work the same way.
  doc.orders = linkedDocuments(*form_DB->TablePA_FE_Body_DatiOrdineAcquisto, u"PA_FE_Body_DatiOrdineAcquisto"_s,
                               u"Ordine di acquisto"_s);
  doc.contracts = linkedDocuments(*form_DB->TablePA_FE_Body_DatiContratto, u"PA_FE_Body_DatiContratto"_s,
                                  u"Contratto"_s);
  doc.agreements = linkedDocuments(*form_DB->TablePA_FE_Body_DatiConvenzione, u"PA_FE_Body_DatiConvenzione"_s,
                                   u"Convenzione"_s);
  doc.receipts = linkedDocuments(*form_DB->TablePA_FE_Body_DatiRicezione, u"PA_FE_Body_DatiRicezione"_s,
                                 u"Ricezione"_s);
  doc.linkedInvoices = linkedDocuments(*form_DB->TablePA_FE_Body_DatiFattureCollegate,
                                       u"PA_FE_Body_DatiFattureCollegate"_s, u"Fattura collegata"_s);
  Rows phases(*form_DB->TablePA_FE_Body_DatiSAL);
  // Null is tested first because integer() would turn it into phase 0.
  for (int i = 0; i < phases.count(); ++i)
    if (!phases.value(i, u"RiferimentoFase").isNull()) doc.workPhases.push_back(phases.integer(i, u"RiferimentoFase"));
  Rows notes(*form_DB->TablePA_FE_Body_DatiDDT);
  // No row is skipped here: a delivery note without a number or date still goes into the document.
  for (int i = 0; i < notes.count(); ++i)
    doc.deliveryNotes.push_back({notes.text(i, u"NumeroDDT"), notes.date(i, u"DataDDT"),
                                 referencedLines(u"PA_FE_Body_DatiDDT"_s, notes.integer(i, u"Id"))});

  // This flag governs the whole section. When it is off, carrier and delivery address are left out
  // even if their own flags are on.
  if (bodyFlag(u"DatiTrasporto")) {
    PaTransport t;
    if (bodyFlag(u"DatiAnagraficiVettore")) {
      PaCarrier c;
      c.country = bodyText(u"Vettore_IdPaese");
      c.vatNumber = bodyText(u"Vettore_IdCodice");
      c.taxCode = bodyText(u"Vettore_CodiceFiscale");
      c.licence = bodyText(u"Vettore_NumeroLicenzaGuida");
      c.personal = {bodyText(u"Vettore_Denominazione"), bodyText(u"Vettore_Nome"), bodyText(u"Vettore_Cognome"),
                    bodyText(u"Vettore_Titolo"), bodyText(u"Vettore_CodEORI")};
      t.carrier = c;
    }
    t.means = bodyText(u"MezzoTrasporto");
    t.reason = bodyText(u"CausaleTrasporto");
    // Left unset when null, so that a missing count does not turn into 0 packages.
    if (!body(u"NumeroColli").isNull()) t.packages = body(u"NumeroColli").asInteger();
    t.description = bodyText(u"Descrizione");
    t.weightUnit = bodyText(u"UnitaMisuraPeso");
    t.grossWeight = bodyNumber(u"PesoLordo");
    t.netWeight = bodyNumber(u"PesoNetto");
    t.pickUp = bodyMoment(u"DataOraRitiro");
    t.start = bodyDate(u"DataInizioTrasporto");
    t.freightTerm = bodyText(u"TipoResa");
    // The address has its own flag; without it the Resa_ fields are ignored, though the rest of
    // the transport data still goes in.
    if (bodyFlag(u"IndirizzoResa"))
      t.deliveryAddress = PaAddress{bodyText(u"Resa_Indirizzo"), bodyText(u"Resa_NumeroCivico"), bodyText(u"Resa_CAP"),
                                    bodyText(u"Resa_Comune"), bodyText(u"Resa_Provincia"), bodyText(u"Resa_Nazione")};
    t.delivery = bodyMoment(u"DataOraConsegna");
    doc.transport = t;
  }
  // Number and date of the main invoice are taken only under this flag, so values left behind
  // after it was cleared are not exported.
  if (bodyFlag(u"FatturaPrincipale")) {
    doc.mainInvoiceNumber = bodyText(u"NumeroFatturaPrincipale");
    doc.mainInvoiceDate = bodyDate(u"DataFatturaPrincipale");
  }

  Rows lines(*form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee);
  // An invoice needs at least one detail line, so the export stops here before the remaining
  // blocks are read.
  if (lines.count() == 0) fail(u"Attenzione mancano le Righe di dettaglio della fattura! Prego inserirle"_s);
  // Prefix for the three sub-tables of a line and for their parent key: codes are read from this
  // name plus _Codici where this name plus _Id equals the line's Id.
  const QString line = u"PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s;
  for (int i = 0; i < lines.count(); ++i) {
    PaRow r;
    r.number = lines.integer(i, u"NumeroLinea");
    r.description = lines.text(i, u"Descrizione");
    r.quantity = lines.optionalNumber(i, u"Quantita");
    r.periodStart = lines.date(i, u"DataInizioPeriodo");
    r.periodEnd = lines.date(i, u"DataFinePeriodo");
    r.unitPrice = lines.number(i, u"PrezzoUnitario");
    r.total = lines.number(i, u"PrezzoTotale");
    // A null rate reads as 0, so a line with neither rate nor nature is later refused by
    // MissingNature.
    r.rate = lines.number(i, u"AliquotaIva");
    // The rate is taken straight from the line, with no lookup that could fail.
    r.vatFound = true;
    r.nature = lines.text(i, u"Natura");
    r.administrationReference = lines.text(i, u"RiferimentoAmministrazione");
    r.supplyType = lines.text(i, u"TipoCessionePrestazione");
    r.unit = lines.text(i, u"UnitaMisura");
    r.withholding = lines.text(i, u"Ritenuta").toUpper();
    const int id = lines.integer(i, u"Id");
    // The callback writes into r by reference, which works because subRows runs it before
    // returning. Rows are ordered by Id.
    subRows(line + u"_Codici"_s, line + u"_Id"_s, id, u"Id"_s, [&](archive::Query& q) {
      r.codes.push_back({subText(q, u"CodiceTipo"), subText(q, u"CodiceValore")});
    });
    subRows(line + u"_Sconto"_s, line + u"_Id"_s, id, u"Id"_s, [&](archive::Query& q) {
      PaAdjustment a{subText(q, u"Tipo"), std::nullopt, std::nullopt};
      // As with the document's own adjustments, a zero percentage means none, but a zero amount is
      // kept. A row with Percentuale 0 and Importo 5 carries only the amount 5.
      if (!q.fieldByName(u"Percentuale"_s).isNull() && q.fieldByName(u"Percentuale"_s).asFloat() != 0)
        a.percentage = q.fieldByName(u"Percentuale"_s).asFloat();
      if (!q.fieldByName(u"Importo"_s).isNull()) a.amount = q.fieldByName(u"Importo"_s).asFloat();
      r.adjustments.push_back(a);
    });
    subRows(line + u"_Altro"_s, line + u"_Id"_s, id, u"Id"_s, [&](archive::Query& q) {
      PaOtherData o;
      o.type = subText(q, u"TipoDato");
      o.text = subText(q, u"RiferimentoTesto");
      // Number and date stay unset when null, so an entry can carry text alone.
      if (!q.fieldByName(u"RiferimentoNumero"_s).isNull()) o.number = q.fieldByName(u"RiferimentoNumero"_s).asFloat();
      if (!q.fieldByName(u"RiferimentoData"_s).isNull())
        o.date = q.fieldByName(u"RiferimentoData"_s).asDateTime().date();
      r.otherData.push_back(o);
    });
    doc.rows.push_back(r);
  }
  Rows summary(*form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo);
  // Summary rows are as necessary as detail lines: they are read as stored, not computed from the
  // lines.
  if (summary.count() == 0) fail(u"Attenzione mancano le Righe di riepilogo della fattura! Prego inserirle"_s);
  std::vector<PaSummaryRow> rows;
  for (int i = 0; i < summary.count(); ++i)
    rows.push_back({summary.number(i, u"AliquotaIva"), summary.text(i, u"Natura"),
                    summary.optionalNumber(i, u"SpeseAccessorie"), summary.optionalNumber(i, u"Arrotondamento"),
                    summary.number(i, u"ImponibileImporto"), summary.number(i, u"Imposta"),
                    summary.text(i, u"EsigibilitaIva"), summary.text(i, u"RiferimentoNormativo")});
  // The document's summary is optional, and MissingNature tests it before use. It is filled
  // locally and assigned whole.
  doc.summary = rows;

  if (bodyFlag(u"DatiVeicoli")) {
    doc.vehicleDate = bodyDate(u"DatiVeicoli_Data");
    doc.vehicleDistance = bodyText(u"DatiVeicoli_TotalePercorso");
  }
  Rows payments(*form_DB->TablePA_FE_Body_DatiPagamento);
  for (int i = 0; i < payments.count(); ++i) {
    PaPaymentBlock b;
    b.condition = payments.text(i, u"CondizioniPagamento");
    // Instalments are read by due date. A payment block without any is still added, with an empty
    // list.
    subRows(u"PA_FE_Body_DatiPagamento_Dettaglio"_s, u"PA_FE_Body_DatiPagamento_Id"_s, payments.integer(i, u"Id"),
            u"DataScadenzaPagamento"_s, [&](archive::Query& q) {
              const auto date = [&](const char16_t* f) {
                const archive::Field x = q.fieldByName(QString::fromUtf16(f));
                return x.isNull() ? QDate() : x.asDateTime().date();
              };
              // Keeps null apart from 0 for the discount and the penalty below; only the payment
              // amount itself falls back to 0.
              const auto amount = [&](const char16_t* f) -> std::optional<double> {
                const archive::Field x = q.fieldByName(QString::fromUtf16(f));
                if (x.isNull()) return std::nullopt;
                return x.asFloat();
              };
              PaPaymentDetail p;
              p.beneficiary = subText(q, u"Beneficiario");
              p.mode = subText(q, u"ModalitaPagamento");
              p.termsDate = date(u"DataRiferimentoTerminiPagamento");
              if (!q.fieldByName(u"GiorniTerminiPagamento"_s).isNull())
                p.termsDays = q.fieldByName(u"GiorniTerminiPagamento"_s).asInteger();
              p.due = date(u"DataScadenzaPagamento");
              p.amount = amount(u"ImportoPagamento").value_or(0);
              p.postOffice = subText(q, u"CodUfficioPostale");
              p.receiverLastName = subText(q, u"CognomeQuietanzante");
              p.receiverFirstName = subText(q, u"NomeQuietanzante");
              p.receiverTaxCode = subText(q, u"CFQuietanzante");
              p.receiverTitle = subText(q, u"TitoloQuietanzante");
              p.bankName = subText(q, u"IstitutoFinanziario");
              p.iban = subText(q, u"Iban");
              p.abi = subText(q, u"Abi");
              p.cab = subText(q, u"Cab");
              p.bic = subText(q, u"Bic");
              p.earlyDiscount = amount(u"ScontoPagamentoAnticipato");
              p.earlyLimit = date(u"DataLimitePagamentoAnticipato");
              p.latePenalty = amount(u"PenalitaPagamentiRitardati");
              p.penaltyFrom = date(u"DataDecorrenzaPenale");
              p.paymentCode = subText(q, u"CodicePagamento");
              b.details.push_back(p);
            });
    doc.paymentBlocks.push_back(b);
  }
  Rows attachments(*form_DB->TablePA_FE_Body_Allegati);
  for (int i = 0; i < attachments.count(); ++i) {
    PaAttachment a;
    a.name = attachments.text(i, u"NomeAttachment");
    a.compression = attachments.text(i, u"AlgoritmoCompressione");
    a.format = attachments.text(i, u"FormatoAttachment");
    a.description = attachments.text(i, u"DescrizioneAttachment");
    a.path = attachments.text(i, u"PercorsoCompleto");
    // The row holds just a path, so the file must still be on this disk at export time. One
    // missing file stops the whole export instead of dropping the attachment.
    if (!QFile::exists(a.path)) fail(u"Attenzione non è più presente il file allegato : "_s + a.path);
    // Encodes the file as it is now, so a change made after it was attached goes into the invoice.
    a.base64 = core::EncodeFileBase64(a.path);
    doc.attachments.push_back(a);
  }
  return data;
}

// Returns the message for the first row found, or empty text when there is none, looking at detail
// lines, then summary, then pension funds. A rate of 22 passes without a nature, a rate of 0
// passes only with one.
QString MissingNature(const PaExport& data) {
  for (const PaRow& r : data.document.rows)
    if (r.rate == 0 && r.nature.isEmpty())
      return u"Attenzione la linea %1 ha l'aliquota Iva a zero senza la natura: il Sistema di Interscambio la "
             u"rifiuterebbe."_s.arg(r.number);
  if (data.document.summary)
    for (const PaSummaryRow& s : *data.document.summary)
      if (s.rate == 0 && s.nature.isEmpty())
        return u"Attenzione una riga di riepilogo ha l'aliquota Iva a zero senza la natura: il Sistema di "
               u"Interscambio la rifiuterebbe."_s;
  for (const PaPensionFund& f : data.document.pensionFunds)
    if (f.vatRate == 0 && f.nature.isEmpty())
      return u"Attenzione la cassa previdenziale %1 ha l'aliquota Iva a zero senza la natura: il Sistema di "
             u"Interscambio la rifiuterebbe."_s.arg(f.type);
  return {};
}

namespace {

// Asks the database instead of the row in memory, so an unsaved edit cannot change the answer.
// Without a current body the answer is no.
bool storedAsExported() {
  archive::Query& bodies = *form_DB->TablePA_Body;
  if (!bodies.active() || bodies.isEmpty()) return false;
  return archive::FirstValue(*form_DB->Connessione, u"select Esportato from PA_FE_Body where Id = ?"_s,
                             {bodies.fieldByName(u"Id"_s).asInteger()})
      .toBool();
}

}  // namespace

// The caller's question comes back unchanged for a body never exported; otherwise it is placed
// after the warning.
QString BodyDeleteQuestion(const QString& plain) {
  if (!storedAsExported()) return plain;
  // The stored progressive is used because the warning names a file, and an unsaved change to the
  // number in the row would give another name.
  const QString progressive = archive::FirstValue(*form_DB->Connessione,
                                                  u"select DatiTrasmissione_ProgressivoInvio from PA_FE_Body where Id = ?"_s,
                                                  {form_DB->TablePA_Body->fieldByName(u"Id"_s).asInteger()})
                                  .toString();
  // Both values go in through one arg call, so a percent sign inside the file name or the question
  // is not taken for a placeholder.
  return u"Attenzione: la fattura è già stata esportata in formato elettronico nel file %1 e il file può essere già "
         u"stato inviato al Sistema di Interscambio, dove resta valido anche se si elimina il documento: un documento "
         u"inviato si annulla con una nota di credito. %2"_s
      .arg(ExportFileName(ReadCompany(*form_DB->connessioneVelmora), progressive), plain);
}

// True means the save may go on: at once for a body not exported, otherwise only on a yes. The new
// number announced in the text is given by ExportBody at the next export.
bool ConfirmChangeOfExportedBody() {
  if (!storedAsExported()) return true;
  return forms::askYesNo(
      u"Attenzione: la fattura è già stata esportata in formato elettronico e il file già inviato non corrisponderà "
      u"più a quanto si salva; la prossima esportazione prenderà un nuovo progressivo di invio e un nuovo nome di "
      u"file. Salvare comunque le modifiche ?"_s,
      kNotice);
}

// Returns true only once WriteRecordedExport has succeeded, and then closes the editor. Each
// earlier stop returns false and leaves the editor open, but a save already made at the start
// remains.
bool ExportBody(TfrmModifica_PA_Body& editor) {
  archive::Query& bodies = *form_DB->TablePA_Body;
  if (bodies.recordCount() < 1) {
    forms::showMessage(u"Inserire il corpo della fattura prima di poter procedere!"_s, kNotice);
    return false;
  }
  // What the editor shows is what the file says: a pending change is saved
  // (with the editor's checks) first, and a new body is stored by that save
  // before its file and its mark are written.
  if (editor.modified) {
    // Has to run before the data is read: the sub-rows and the Esportato mark come from the
    // database, not from the editor.
    editor.spdSalvaClick();
    if (editor.saveFailed) return false;
  }
  if (!editor.storedNew()) return false;
  PaExport data;
  try {
    data = BodyExportData();
  } catch (const std::runtime_error& e) {
    forms::showMessage(QString::fromStdString(e.what()), kNotice);
    return false;
  }
  // Read once, before the mark is set, because after a first export the same query would answer
  // yes. The value is also passed to WriteRecordedExport.
  const bool again = storedAsExported();
  if (again) {
    // The question names the file that goes with the present progressive, so it has to be asked
    // before the number is replaced.
    if (!forms::askYesNo(ExportAgainQuestion(ExportFileName(data.company, data.document.progressive)), kNotice))
      return false;
    // Only the copy in data changes, so the checks below see the new number. The body's row keeps
    // its old one until the mark callback runs, and a refused check leaves it untouched.
    data.document.progressive = QString::number(NextFirmProgressive());
  }
  // Runs ahead of the general check so that a zero rate without a nature gets a message naming the
  // line or the fund.
  if (const QString missing = MissingNature(data); !missing.isEmpty()) {
    forms::showMessage(missing, u"Messaggio di errore"_s);
    return false;
  }
  // Findings are gathered and shown in one message, so the user can correct them together; a
  // single one is enough to stop the export.
  const std::vector<PaFinding> findings = CheckExport(data, ReadCodeTables(*form_DB->connessioneVelmora));
  if (!findings.empty()) {
    forms::showMessage(FindingsMessage(findings), u"Messaggio di errore"_s);
    return false;
  }
  // Nothing is drawn or marked while this is filled in; the callbacks are there for
  // WriteRecordedExport to call.
  FileRecording recording;
  recording.archive = form_DB->Connessione;
  recording.upgradeScript = QString::fromUtf16(kUpgradeScriptFileName);
  recording.drawProgressive = [] { return TakeFirmProgressive(); };
  recording.raiseCounter = [](const QString& progressive) { RaiseFirmProgressive(progressive); };
  // Sets the exported mark and posts the row, replacing the progressive only when a new one was
  // drawn. The result of the post is returned so that the caller learns whether the mark was
  // stored.
  recording.mark = [&bodies](const QString& progressive, bool newProgressive) {
    bodies.edit();
    bodies.fieldByName(u"Esportato"_s).setAsBoolean(true);
    if (newProgressive) bodies.fieldByName(u"DatiTrasmissione_ProgressivoInvio"_s).setAsString(progressive);
    return core::PostRecord(bodies, u"Id"_s);
  };
  archive::Query& options = *form_DB->TableOpzioni;
  // Without an options row the folder is passed on as empty text.
  const QString folder =
      options.isEmpty() ? QString() : options.fieldByName(u"CartellaEsportazioneFattureElettroniche"_s).asString();
  if (!WriteRecordedExport(data, again, folder, recording)) return false;
  // The row has been posted by now, so the editor closes with no change pending.
  editor.modified = false;
  forms::showMessage(u"Fattura esportata con successo ! "_s, kNotice);
  editor.close();
  return true;
}

}  // namespace quintelo
