#include "einvoice/FatturaPaWriter.h"

#include "core/TextUtils.h"
#include "einvoice/FatturaPaText.h"

#include <QRegularExpression>
#include <pugixml.hpp>
#include <sstream>

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

// Appends elements and hands every value to the sink.
class Tree {
 public:
  explicit Tree(const PaValueSink& sink) : sink_(sink) {}

  static pugi::xml_node node(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

  // An element that is always written, also when its value is empty.
  void value(pugi::xml_node parent, const char* name, const QString& text, PaType type, const PaSource& source) {
    pugi::xml_node n = parent.append_child(name);
    if (!text.isEmpty()) n.text().set(text.toUtf8().constData());
    if (sink_) sink_({QString::fromLatin1(name), text, type, source});
  }
  // A required value the document does not have: nothing is written, the
  // check names it (a file without it is refused).
  void missing(const char* name, PaType type, const PaSource& source) {
    if (sink_) sink_({QString::fromLatin1(name), QString(), type, source});
  }
  // An element written only when its value is not empty.
  void optional(pugi::xml_node parent, const char* name, const QString& text, PaType type,
                const PaSource& source) {
    if (!text.isEmpty()) value(parent, name, text, type, source);
  }

 private:
  const PaValueSink& sink_;
};

QString partyName(const PaPersonal& p) {
  if (!p.name.isEmpty()) return p.name;
  return QStringList{p.firstName, p.lastName}.join(u' ').trimmed();
}

void personal(Tree& t, pugi::xml_node parent, const PaPersonal& p, const QString& record, const QString& prefix,
              const QString& nameField) {
  pugi::xml_node a = Tree::node(parent, "Anagrafica");
  if (!p.name.isEmpty()) {
    t.value(a, "Denominazione", p.name, PaType::Latin80, {record, nameField});
    return;
  }
  // Nome and Cognome go together: one without the other is named by the check.
  if (!p.firstName.isEmpty() || !p.lastName.isEmpty()) {
    t.value(a, "Nome", p.firstName, PaType::Latin60, {record, prefix + u"Nome"_s});
    t.value(a, "Cognome", p.lastName, PaType::Latin60, {record, prefix + u"Cognome"_s});
  } else {
    t.value(a, "Denominazione", QString(), PaType::Latin80, {record, nameField});
  }
  t.optional(a, "Titolo", p.title, PaType::Title, {record, prefix + u"Titolo"_s});
  t.optional(a, "CodEORI", p.eori, PaType::Eori, {record, prefix + u"CodEORI"_s});
}

struct AddressFields {
  const char* street;
  const char* number;
  const char* cap;
  const char* town;
  const char* province;
  const char* country;
};

void address(Tree& t, pugi::xml_node parent, const char* name, const PaAddress& a, const QString& record,
             const AddressFields& f, bool foreignCap) {
  pugi::xml_node n = Tree::node(parent, name);
  auto src = [&](const char* field) { return PaSource{record, QString::fromLatin1(field)}; };
  t.value(n, "Indirizzo", a.street, PaType::Latin60, src(f.street));
  t.optional(n, "NumeroCivico", a.number, PaType::StreetNumber, src(f.number));
  static const QRegularExpression fiveDigits(u"^[0-9]{5}$"_s);
  QString cap = a.cap;
  const QString country = a.country.toUpper();
  if (foreignCap && !country.isEmpty() && country != u"IT"_s && !fiveDigits.match(cap).hasMatch())
    cap = u"00000"_s;
  t.value(n, "CAP", cap, PaType::PostalCode, src(f.cap));
  t.value(n, "Comune", a.town, PaType::Latin60, src(f.town));
  t.optional(n, "Provincia", a.province.toUpper(), PaType::Province, src(f.province));
  t.value(n, "Nazione", country, PaType::Country, src(f.country));
}

void fiscalId(Tree& t, pugi::xml_node parent, const char* name, const QString& country, const QString& code,
              const PaSource& countrySource, const PaSource& codeSource) {
  pugi::xml_node n = Tree::node(parent, name);
  t.value(n, "IdPaese", country.toUpper(), PaType::Country, countrySource);
  t.value(n, "IdCodice", code, PaType::Code28, codeSource);
}

void transmission(Tree& t, pugi::xml_node header, const PaExport& d) {
  const PaCompany& c = d.company;
  const QString doc = DocumentRecord(d.document);
  pugi::xml_node n = Tree::node(header, "DatiTrasmissione");
  if (c.transmitsWithTaxCode)
    fiscalId(t, n, "IdTrasmittente", c.country, c.taxCode.toUpper(), {u"Ditta"_s, u"IdPaese"_s},
             {u"Ditta"_s, u"CodFisc"_s});
  else
    fiscalId(t, n, "IdTrasmittente", c.country, c.vatNumber, {u"Ditta"_s, u"IdPaese"_s}, {u"Ditta"_s, u"PIva"_s});
  t.value(n, "ProgressivoInvio", d.document.progressive, PaType::Text10, {doc, u"Progressivo Trasmissione"_s});
  t.value(n, "FormatoTrasmissione", d.document.format, PaType::Fixed, {doc, u"Formato"_s});
  const QString customer = CustomerRecord(d.customer);
  const QString recipient = RecipientCode(d.document.format, d.customer);
  t.value(n, "CodiceDestinatario", recipient, PaType::RecipientCode,
          {customer, d.document.format == u"FPA12"_s ? u"CodiceUnivocoUfficio"_s : u"Codice"_s});
  if (!c.phone.isEmpty() || !c.email.isEmpty()) {
    pugi::xml_node contacts = Tree::node(n, "ContattiTrasmittente");
    t.optional(contacts, "Telefono", c.phone, PaType::Phone, {u"Ditta"_s, u"Tel"_s});
    t.optional(contacts, "Email", c.email, PaType::Email, {u"Ditta"_s, u"Email"_s});
  }
  if (recipient == u"0000000"_s && !d.customer.pec.isEmpty())
    t.value(n, "PECDestinatario", d.customer.pec, PaType::Pec, {customer, u"Pec"_s});
}

void seller(Tree& t, pugi::xml_node header, const PaCompany& c) {
  const QString r = u"Ditta"_s;
  pugi::xml_node n = Tree::node(header, "CedentePrestatore");
  pugi::xml_node a = Tree::node(n, "DatiAnagrafici");
  fiscalId(t, a, "IdFiscaleIVA", c.country, c.vatNumber, {r, u"IdPaese"_s}, {r, u"PIva"_s});
  t.optional(a, "CodiceFiscale", c.taxCode.toUpper(), PaType::TaxCode, {r, u"CodFisc"_s});
  personal(t, a, c.personal, r, QString(), u"RagSoc"_s);
  t.optional(a, "AlboProfessionale", c.register_, PaType::Latin60, {r, u"AlboProfessionale"_s});
  t.optional(a, "ProvinciaAlbo", c.registerProvince.toUpper(), PaType::Province, {r, u"ProvinciaAlbo"_s});
  t.optional(a, "NumeroIscrizioneAlbo", c.registerNumber, PaType::Text60, {r, u"NumeroIscrizioneAlbo"_s});
  if (c.registerDate.isValid())
    t.value(a, "DataIscrizioneAlbo", PaDate(c.registerDate), PaType::Date, {r, u"DataIscrizioneAlbo"_s});
  t.value(a, "RegimeFiscale", c.taxRegime, PaType::TaxRegime, {r, u"RegimeFiscale"_s});
  address(t, n, "Sede", c.seat, r, {"Via", "Numero", "Cap", "Comune", "Provincia", "IdPaese"}, false);
  if (c.hasPermanentEstablishment)
    address(t, n, "StabileOrganizzazione", c.permanentEstablishment, r,
            {"StabileOrganizzazione_Indirizzo", "StabileOrganizzazione_NumeroCivico", "StabileOrganizzazione_CAP",
             "StabileOrganizzazione_Comune", "StabileOrganizzazione_Provincia", "StabileOrganizzazione_Nazione"},
            false);
  if (c.hasRea) {
    pugi::xml_node rea = Tree::node(n, "IscrizioneREA");
    t.value(rea, "Ufficio", c.reaOffice.toUpper(), PaType::Province, {r, u"Iscrizione_REA_Ufficio"_s});
    t.value(rea, "NumeroREA", c.reaNumber, PaType::Text20, {r, u"Iscrizione_REA_NumeroREA"_s});
    if (c.reaCapital >= 0.5)
      t.value(rea, "CapitaleSociale", PaAmount(c.reaCapital), PaType::Amount, {r, u"Iscrizione_REA_CapitaleSociale"_s});
    t.optional(rea, "SocioUnico", c.reaShareholder, PaType::Shareholder, {r, u"Iscrizione_REA_SocioUnico"_s});
    t.value(rea, "StatoLiquidazione", c.reaLiquidation, PaType::Liquidation,
            {r, u"Iscrizione_REA_StatoLiquidazione"_s});
  }
  if (c.hasContacts && (!c.phone.isEmpty() || !c.fax.isEmpty() || !c.email.isEmpty())) {
    pugi::xml_node contacts = Tree::node(n, "Contatti");
    t.optional(contacts, "Telefono", c.phone, PaType::Phone, {r, u"Tel"_s});
    t.optional(contacts, "Fax", c.fax, PaType::Phone, {r, u"Fax"_s});
    t.optional(contacts, "Email", c.email, PaType::Email, {r, u"Email"_s});
  }
  t.optional(n, "RiferimentoAmministrazione", c.administrationReference, PaType::Text20,
             {r, u"RiferimentoAmministrazione"_s});
}

void taxRepresentative(Tree& t, pugi::xml_node header, const PaCompany& c) {
  if (!c.hasTaxRepresentative) return;
  const QString r = u"Ditta"_s;
  const QString p = u"RappresentanteFiscale_DatiAnagrafici_"_s;
  pugi::xml_node a = Tree::node(Tree::node(header, "RappresentanteFiscale"), "DatiAnagrafici");
  fiscalId(t, a, "IdFiscaleIVA", c.taxRepresentativeCountry, c.taxRepresentativeCode, {r, p + u"IdPaese"_s},
           {r, p + u"IdCodice"_s});
  t.optional(a, "CodiceFiscale", c.taxRepresentativeTaxCode.toUpper(), PaType::TaxCode, {r, p + u"CodiceFiscale"_s});
  personal(t, a, c.taxRepresentative, r, p, p + u"Denominazione"_s);
}

void buyer(Tree& t, pugi::xml_node header, const PaCustomer& c) {
  const QString r = CustomerRecord(c);
  pugi::xml_node n = Tree::node(header, "CessionarioCommittente");
  pugi::xml_node a = Tree::node(n, "DatiAnagrafici");
  const QString country = c.seat.country.toUpper();
  if (!c.vatNumber.isEmpty())
    fiscalId(t, a, "IdFiscaleIVA", country, c.vatNumber, {r, u"IdPaese"_s}, {r, u"Iva"_s});
  else if (country != u"IT"_s && !c.taxCode.isEmpty())
    fiscalId(t, a, "IdFiscaleIVA", country, c.taxCode.toUpper(), {r, u"IdPaese"_s}, {r, u"CodFiscale"_s});
  t.optional(a, "CodiceFiscale", c.taxCode.toUpper(), PaType::TaxCode, {r, u"CodFiscale"_s});
  personal(t, a, c.personal, r, QString(), u"Cliente"_s);
  address(t, n, "Sede", c.seat, r, {"Via", "Numero", "Cap", "Citta", "Provincia", "IdPaese"}, true);
  if (c.hasPermanentEstablishment)
    address(t, n, "StabileOrganizzazione", c.permanentEstablishment, r,
            {"StabileOrganizzazione_Indirizzo", "StabileOrganizzazione_NumeroCivico", "StabileOrganizzazione_CAP",
             "StabileOrganizzazione_Comune", "StabileOrganizzazione_Provincia", "StabileOrganizzazione_Nazione"},
            true);
  if (c.hasTaxRepresentative) {
    pugi::xml_node rep = Tree::node(n, "RappresentanteFiscale");
    fiscalId(t, rep, "IdFiscaleIVA", c.representativeCountry, c.representativeCode,
             {r, u"RappresentanteFiscale_Nazione"_s}, {r, u"RappresentanteFiscale_IdCodice"_s});
    if (!c.representativeName.isEmpty()) {
      t.value(rep, "Denominazione", c.representativeName, PaType::Latin80, {r, u"RappresentanteFiscale_Denominazione"_s});
    } else {
      t.value(rep, "Nome", c.representativeFirstName, PaType::Latin60, {r, u"RappresentanteFiscale_Nome"_s});
      t.value(rep, "Cognome", c.representativeLastName, PaType::Latin60, {r, u"RappresentanteFiscale_Cognome"_s});
    }
  }
}

void intermediary(Tree& t, pugi::xml_node header, const PaCompany& c) {
  if (c.hasIntermediary) {
    const QString r = u"Ditta"_s;
    const QString p = u"TerzoIntermediarioOSoggettoEmittente_"_s;
    pugi::xml_node a = Tree::node(Tree::node(header, "TerzoIntermediarioOSoggettoEmittente"), "DatiAnagrafici");
    if (!c.intermediaryCode.isEmpty())
      fiscalId(t, a, "IdFiscaleIVA", c.intermediaryCountry, c.intermediaryCode, {r, p + u"IdPaese"_s},
               {r, p + u"IdCodice"_s});
    t.optional(a, "CodiceFiscale", c.intermediaryTaxCode.toUpper(), PaType::TaxCode, {r, p + u"CodiceFiscale"_s});
    personal(t, a, c.intermediary, r, p, p + u"Denominazione"_s);
  }
  t.optional(header, "SoggettoEmittente", c.issuer, PaType::Fixed, {u"Ditta"_s, u"SoggettoEmittente"_s});
}

void generalData(Tree& t, pugi::xml_node body, const PaExport& d) {
  const PaDocument& doc = d.document;
  const QString r = DocumentRecord(doc);
  pugi::xml_node general = Tree::node(body, "DatiGenerali");
  pugi::xml_node n = Tree::node(general, "DatiGeneraliDocumento");
  t.value(n, "TipoDocumento", doc.kind == DocumentKind::CreditNote ? u"TD04"_s : u"TD01"_s, PaType::Fixed, {r, {}});
  t.value(n, "Divisa", doc.currency.isEmpty() ? u"EUR"_s : doc.currency.toUpper(), PaType::Currency,
          {r, u"DatiGenerali_Divisa"_s});
  t.value(n, "Data", doc.date.isValid() ? PaDate(doc.date) : QString(), PaType::Date, {r, u"Data"_s});
  t.value(n, "Numero",
          DocumentNumberText(doc.number, doc.date, doc.series, d.company.yearInNumber, d.company.multipleSeries),
          PaType::Text20, {r, u"Num"_s});
  if (doc.stampDuty > 0) {
    pugi::xml_node stamp = Tree::node(n, "DatiBollo");
    t.value(stamp, "BolloVirtuale", u"SI"_s, PaType::Fixed, {r, {}});
    t.value(stamp, "ImportoBollo", PaAmount(doc.stampDuty), PaType::Amount, {r, u"ImportoMarcaBollo"_s});
  }
  if (doc.total)
    t.value(n, "ImportoTotaleDocumento", PaAmount(*doc.total), PaType::Amount, {r, u"TotFattura"_s});
  for (const QString& piece : ReasonPieces(doc.reason)) t.value(n, "Causale", piece, PaType::Latin200, {r, u"Causale"_s});

  for (const PaOrder& o : doc.orders) {
    const QString rec = u"Ordine "_s + o.number;
    pugi::xml_node order = Tree::node(general, "DatiOrdineAcquisto");
    t.value(order, "IdDocumento", o.number, PaType::Text20, {rec, u"Numero"_s});
    if (o.date.isValid()) t.value(order, "Data", PaDate(o.date), PaType::Date, {rec, u"Data"_s});
    t.optional(order, "CodiceCommessaConvenzione", o.agreement, PaType::Latin100, {rec, u"CodiceCommessaConvenzione"_s});
    t.optional(order, "CodiceCUP", o.cup, PaType::Text15, {rec, u"CodiceCup"_s});
    t.optional(order, "CodiceCIG", o.cig, PaType::Text15, {rec, u"CodiceCig"_s});
  }
  if (doc.kind == DocumentKind::CreditNote && doc.creditedNumber > 0) {
    pugi::xml_node linked = Tree::node(general, "DatiFattureCollegate");
    t.value(linked, "IdDocumento",
            DocumentNumberText(doc.creditedNumber, doc.creditedDate, doc.creditedSeries, d.company.yearInNumber,
                               d.company.multipleSeries),
            PaType::Text20, {r, u"NCFattNumRif"_s});
    if (doc.creditedDate.isValid())
      t.value(linked, "Data", PaDate(doc.creditedDate), PaType::Date, {r, u"NCFattDataRif"_s});
  }
  if (doc.carrier) {
    const PaCarrier& c = *doc.carrier;
    const QString rec = u"Vettore "_s + partyName(c.personal);
    pugi::xml_node transport = Tree::node(general, "DatiTrasporto");
    pugi::xml_node v = Tree::node(transport, "DatiAnagraficiVettore");
    fiscalId(t, v, "IdFiscaleIVA", c.country, c.vatNumber, {rec, u"IdPaese"_s}, {rec, u"Iva"_s});
    t.optional(v, "CodiceFiscale", c.taxCode.toUpper(), PaType::TaxCode, {rec, u"CodFisc"_s});
    personal(t, v, c.personal, rec, QString(), u"Personale"_s);
    t.optional(v, "NumeroLicenzaGuida", c.licence, PaType::Text20, {rec, u"NumeroLicenzaGuida"_s});
    if (doc.packages != 0)
      t.value(transport, "NumeroColli", QString::number(doc.packages), PaType::Packages, {r, u"Colli"_s});
    t.optional(transport, "Descrizione", doc.appearance, PaType::Latin100, {r, u"Aspetto"_s});
    if (doc.transportDate)
      t.value(transport, "DataInizioTrasporto", PaDate(doc.transportDate->date()), PaType::Date,
              {r, u"DataTrasporto"_s});
    if (doc.freightCode)
      t.value(transport, "TipoResa", doc.freightCode->toUpper(), PaType::FreightTerm, {r, u"Porto"_s});
  }
}

void goodsAndServices(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  pugi::xml_node n = Tree::node(body, "DatiBeniServizi");
  for (const PaRow& row : doc.rows) {
    const QString r = u"Riga "_s + QString::number(row.number);
    pugi::xml_node line = Tree::node(n, "DettaglioLinee");
    t.value(line, "NumeroLinea", QString::number(row.number), PaType::LineNumber, {r, u"NumeroRiga"_s});
    if (!row.code.isEmpty()) {
      pugi::xml_node code = Tree::node(line, "CodiceArticolo");
      t.value(code, "CodiceTipo", u"CodiceInterno"_s, PaType::Fixed, {r, {}});
      t.value(code, "CodiceValore", row.code, PaType::Latin35, {r, u"Codice"_s});
    }
    t.value(line, "Descrizione", core::LeftText(row.description, 1000), PaType::Latin1000, {r, u"Descrizione"_s});
    if (row.quantity) t.value(line, "Quantita", PaDecimal(*row.quantity), PaType::Quantity, {r, u"Quantità"_s});
    if (row.periodStart.isValid())
      t.value(line, "DataInizioPeriodo", PaDate(row.periodStart), PaType::Date, {r, u"DataInizioPeriodo"_s});
    if (row.periodEnd.isValid())
      t.value(line, "DataFinePeriodo", PaDate(row.periodEnd), PaType::Date, {r, u"DataFinePeriodo"_s});
    t.value(line, "PrezzoUnitario", PaDecimal(row.unitPrice), PaType::Decimal, {r, u"ValoreUnitario"_s});
    if (row.discount > 0) {
      pugi::xml_node discount = Tree::node(line, "ScontoMaggiorazione");
      t.value(discount, "Tipo", u"SC"_s, PaType::Fixed, {r, {}});
      t.value(discount, "Percentuale", PaRate(row.discount), PaType::Rate, {r, u"Sconto"_s});
      t.value(discount, "Importo", PaDecimal(row.unitPrice * row.discount / 100), PaType::Decimal, {r, u"Sconto"_s});
    }
    t.value(line, "PrezzoTotale", PaDecimal(row.total), PaType::Decimal, {r, u"TotaleImponibile"_s});
    t.value(line, "AliquotaIVA", PaRate(row.rate), PaType::Rate, {r, u"AliquotaIva"_s});
    // At rate 0 the exchange system wants the nature on every line.
    if (row.rate == 0 && row.vatFound && !row.nature.isEmpty())
      t.value(line, "Natura", row.nature, PaType::Nature, {u"Aliquota Iva "_s + row.vatDescription, u"Natura"_s});
    else if (row.rate == 0 && row.vatFound)
      t.missing("Natura", PaType::Nature, {r, u"Natura dell'aliquota Iva \u00AB"_s + row.vatDescription + u"\u00BB"_s});
    else if (row.rate == 0)
      t.missing("Natura", PaType::Nature,
                {r, u"Natura (l'aliquota Iva della riga, Iva_Id %1, non è in archivio)"_s.arg(row.vatId)});
    t.optional(line, "RiferimentoAmministrazione", row.administrationReference, PaType::Text20,
               {r, u"RiferimentoAmministrazione"_s});
  }
  const QString r = DocumentRecord(doc);
  for (const VatSummary& s : VatSummaries(doc.rows)) {
    pugi::xml_node sum = Tree::node(n, "DatiRiepilogo");
    t.value(sum, "AliquotaIVA", PaRate(s.rate), PaType::Rate, {r, u"Riepilogo Iva"_s});
    if (!s.nature.isEmpty()) t.value(sum, "Natura", s.nature, PaType::Fixed, {r, u"Riepilogo Iva"_s});
    t.value(sum, "ImponibileImporto", PaAmount(s.taxable), PaType::Amount, {r, u"Riepilogo Iva"_s});
    t.value(sum, "Imposta", PaAmount(s.tax), PaType::Amount, {r, u"Riepilogo Iva"_s});
    t.value(sum, "EsigibilitaIVA", doc.splitPayment ? u"S"_s : u"I"_s, PaType::Fixed, {r, {}});
  }
}

void payments(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  if (doc.instalments.empty()) return;
  pugi::xml_node n = Tree::node(body, "DatiPagamento");
  t.value(n, "CondizioniPagamento", doc.paymentCondition, PaType::Fixed, {DocumentRecord(doc), {}});
  for (const PaInstalment& i : doc.instalments) {
    const QString r = u"Scadenza "_s + (i.due.isValid() ? i.due.toString(u"dd/MM/yyyy"_s) : QString());
    pugi::xml_node detail = Tree::node(n, "DettaglioPagamento");
    if (i.bankFound) t.optional(detail, "Beneficiario", i.beneficiary, PaType::Latin200, {r, u"Beneficiario"_s});
    t.value(detail, "ModalitaPagamento", i.mode, PaType::PaymentMode,
            {u"Modalità di pagamento "_s + i.modeSource, u"PA_ModalitaPagamento_Codice"_s});
    if (i.due.isValid()) t.value(detail, "DataScadenzaPagamento", PaDate(i.due), PaType::Date, {r, u"DataScadenza"_s});
    t.value(detail, "ImportoPagamento", PaAmount(i.amount), PaType::Amount, {r, u"Importo"_s});
    if (i.bankFound) {
      t.optional(detail, "IstitutoFinanziario", i.bankName, PaType::Latin80, {r, u"Banca"_s});
      t.optional(detail, "IBAN", i.iban.toUpper().remove(u' '), PaType::Iban, {r, u"Iban"_s});
    }
  }
}

void attachments(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  for (const PaAttachment& a : doc.attachments) {
    if (a.path.isEmpty()) continue;
    const QString r = u"Allegato "_s + a.name;
    pugi::xml_node n = Tree::node(body, "Allegati");
    t.value(n, "NomeAttachment", a.name, PaType::Latin60, {r, u"NomeAttachment"_s});
    t.optional(n, "AlgoritmoCompressione", a.compression, PaType::Text10, {r, u"AlgoritmoCompressione"_s});
    t.optional(n, "FormatoAttachment", a.format, PaType::Text10, {r, u"FormatoAttachment"_s});
    t.optional(n, "DescrizioneAttachment", a.description, PaType::Latin100, {r, u"DescrizioneAttachment"_s});
    pugi::xml_node content = Tree::node(n, "Attachment");
    content.text().set(a.base64.constData());
  }
}

}  // namespace

QString CustomerRecord(const PaCustomer& customer) { return u"Cliente "_s + partyName(customer.personal); }

QString DocumentRecord(const PaDocument& document) {
  return (document.kind == DocumentKind::CreditNote ? u"Nota di credito n. "_s : u"Fattura n. "_s) +
         QString::number(document.number);
}

void BuildFatturaPa(pugi::xml_document& doc, const PaExport& data, const PaValueSink& sink) {
  doc.reset();
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("p:FatturaElettronica");
  root.append_attribute("versione") = data.document.format.toUtf8().constData();
  root.append_attribute("xmlns:ds") = "http://www.w3.org/2000/09/xmldsig#";
  root.append_attribute("xmlns:p") = kFatturaPaNamespace;
  root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  root.append_attribute("xsi:schemaLocation") =
      (QString::fromLatin1(kFatturaPaNamespace) + u" fatturaordinaria_v1.2.1.xsd "_s).toUtf8().constData();
  Tree t(sink);
  pugi::xml_node header = Tree::node(root, "FatturaElettronicaHeader");
  transmission(t, header, data);
  seller(t, header, data.company);
  taxRepresentative(t, header, data.company);
  buyer(t, header, data.customer);
  intermediary(t, header, data.company);
  pugi::xml_node body = Tree::node(root, "FatturaElettronicaBody");
  generalData(t, body, data);
  goodsAndServices(t, body, data.document);
  payments(t, body, data.document);
  attachments(t, body, data.document);
}

QByteArray FatturaPaBytes(const PaExport& data) {
  pugi::xml_document doc;
  BuildFatturaPa(doc, data);
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

}  // namespace einvoice
