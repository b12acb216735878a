/*
 * Builds the FatturaPA XML tree from a PaExport and serialises it to UTF-8 bytes. BuildFatturaPa
 * calls one function per section, and these append their elements through Tree, so the order of
 * calls is the order in the file, which the schema prescribes. Tree also hands each value to an
 * optional sink, with its type and the record and field it came from, so a check can point the
 * user to the data to correct. The functions format and choose values but refuse nothing: a
 * required value that is empty is still written or reported.
 */
#include "einvoice/FatturaPaWriter.h"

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
  // Keeps a reference to the sink, not a copy, so the sink must outlive the tree. BuildFatturaPa
  // meets this by using a local Tree on its own parameter.
  explicit Tree(const PaValueSink& sink) : sink_(sink) {}

  // For elements that only group others. They carry no value, so the sink hears nothing of them.
  static pugi::xml_node node(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

  // An element that is always written, also when its value is empty.
  void value(pugi::xml_node parent, const char* name, const QString& text, PaType type, const PaSource& source) {
    pugi::xml_node n = parent.append_child(name);
    // An empty text leaves the element without content, yet the sink below still receives it,
    // which is how a required but empty value becomes visible to the check.
    if (!text.isEmpty()) n.text().set(text.toUtf8().constData());
    // The sink may be unset, as when FatturaPaBytes builds the tree just for its text.
    if (sink_) sink_({QString::fromLatin1(name), text, type, source});
  }
  // A required value the document does not have: nothing is written, the
  // check names it (a file without it is refused).
  void missing(const char* name, PaType type, const PaSource& source) {
    // Takes no parent because the tree stays unchanged; the empty text in the report stands for
    // the absent value.
    if (sink_) sink_({QString::fromLatin1(name), QString(), type, source});
  }
  // An element written only when its value is not empty.
  void optional(pugi::xml_node parent, const char* name, const QString& text, PaType type,
                const PaSource& source) {
    // An empty optional value reaches neither the file nor the sink, so the check is not asked
    // about it.
    if (!text.isEmpty()) value(parent, name, text, type, source);
  }

 private:
  const PaValueSink& sink_;
};

// Gives a readable label for records. The trim removes the blank that the join leaves when one of
// the two names is empty.
QString partyName(const PaPersonal& p) {
  if (!p.name.isEmpty()) return p.name;
  return QStringList{p.firstName, p.lastName}.join(u' ').trimmed();
}

// Writes either the business name or first and last name, with the business name winning when both
// are stored. The record, prefix and nameField arguments affect just the source reported to the
// sink, not the file, and should match the columns from which the party was read.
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
    // With no name at all, an empty Denominazione is written so that the sink gets a required
    // value to complain about and the source field to name.
    t.value(a, "Denominazione", QString(), PaType::Latin80, {record, nameField});
  }
  t.optional(a, "Titolo", p.title, PaType::Title, {record, prefix + u"Titolo"_s});
  t.optional(a, "CodEORI", p.eori, PaType::Eori, {record, prefix + u"CodEORI"_s});
}

// The column names behind one address, used for reporting. They are passed in because tables
// differ: the town is "Comune" in the company row but "Citta" in the customer row. Initialisers go
// by position, so keep the order of the fields.
struct AddressFields {
  const char* street;
  const char* number;
  const char* cap;
  const char* town;
  const char* province;
  const char* country;
};

// Writes an address block under the given element name. Street, CAP, town and country are written
// even when empty, so the check sees them, while house number and province are left out when
// empty. With foreignCap, a postal code that is not five digits is replaced for addresses outside
// Italy.
void address(Tree& t, pugi::xml_node parent, const char* name, const PaAddress& a, const QString& record,
             const AddressFields& f, bool foreignCap) {
  pugi::xml_node n = Tree::node(parent, name);
  // Captures by reference, so it is meant for use inside this call only.
  auto src = [&](const char* field) { return PaSource{record, QString::fromLatin1(field)}; };
  t.value(n, "Indirizzo", a.street, PaType::Latin60, src(f.street));
  t.optional(n, "NumeroCivico", a.number, PaType::StreetNumber, src(f.number));
  // Static, so the pattern is compiled once and not for every address.
  static const QRegularExpression fiveDigits(u"^[0-9]{5}$"_s);
  QString cap = a.cap;
  // Upper-cased before the comparison, so "it" counts as Italy. For "GB" a code with letters
  // becomes "00000" and "12345" is kept. An empty country or "IT" leaves the stored code as it is,
  // for the check to judge.
  const QString country = a.country.toUpper();
  if (foreignCap && !country.isEmpty() && country != u"IT"_s && !fiveDigits.match(cap).hasMatch())
    cap = u"00000"_s;
  t.value(n, "CAP", cap, PaType::PostalCode, src(f.cap));
  t.value(n, "Comune", a.town, PaType::Latin60, src(f.town));
  t.optional(n, "Provincia", a.province.toUpper(), PaType::Province, src(f.province));
  t.value(n, "Nazione", country, PaType::Country, src(f.country));
}

// Upper-cases the country but writes the code as given. Callers that pass a tax code here
// upper-case it themselves.
void fiscalId(Tree& t, pugi::xml_node parent, const char* name, const QString& country, const QString& code,
              const PaSource& countrySource, const PaSource& codeSource) {
  pugi::xml_node n = Tree::node(parent, name);
  t.value(n, "IdPaese", country.toUpper(), PaType::Country, countrySource);
  t.value(n, "IdCodice", code, PaType::Code28, codeSource);
}

// A linked document: the lines it concerns, then its own data.
void linkedDocument(Tree& t, pugi::xml_node parent, const char* name, const PaOrder& o, const QString& kind) {
  // An empty record name marks an order read from the archive: the label is then built from kind
  // and number, as in "Ordine 12", and the reported fields are that table's columns, such as
  // "Numero". With a record name, the names of the linked document's own fields are reported.
  const QString rec = o.record.isEmpty() ? kind + o.number : o.record;
  pugi::xml_node n = Tree::node(parent, name);
  // Written before the document number because the schema wants the line references first. With no
  // lines listed, no reference is written.
  for (int line : o.lines)
    t.value(n, "RiferimentoNumeroLinea", QString::number(line), PaType::LineNumber, {rec, u"RiferimentoNumeroLinea"_s});
  t.value(n, "IdDocumento", o.number, PaType::Text20, {rec, o.record.isEmpty() ? u"Numero"_s : u"IdDocumento"_s});
  if (o.date.isValid()) t.value(n, "Data", PaDate(o.date), PaType::Date, {rec, u"Data"_s});
  t.optional(n, "NumItem", o.item, PaType::Text20, {rec, u"NumItem"_s});
  t.optional(n, "CodiceCommessaConvenzione", o.agreement, PaType::Latin100, {rec, u"CodiceCommessaConvenzione"_s});
  t.optional(n, "CodiceCUP", o.cup, PaType::Text15, {rec, o.record.isEmpty() ? u"CodiceCup"_s : u"CodiceCUP"_s});
  t.optional(n, "CodiceCIG", o.cig, PaType::Text15, {rec, o.record.isEmpty() ? u"CodiceCig"_s : u"CodiceCIG"_s});
}

void adjustment(Tree& t, pugi::xml_node parent, const PaAdjustment& a, const QString& record) {
  pugi::xml_node n = Tree::node(parent, "ScontoMaggiorazione");
  t.value(n, "Tipo", a.type, PaType::Text10, {record, u"Tipo"_s});
  // Percentage and amount are independent: both, one or neither can be present. A present 0 is
  // still written.
  if (a.percentage) t.value(n, "Percentuale", PaRate(*a.percentage), PaType::Rate, {record, u"Percentuale"_s});
  if (a.amount) t.value(n, "Importo", PaDecimal(*a.amount), PaType::Decimal, {record, u"Importo"_s});
}

// Writes who sends the file, its progressive and format, and where it is to be delivered. The
// recipient code is worked out once, since the certified mail address at the end depends on it.
void transmission(Tree& t, pugi::xml_node header, const PaExport& d) {
  const PaCompany& c = d.company;
  const QString doc = DocumentRecord(d.document);
  pugi::xml_node n = Tree::node(header, "DatiTrasmissione");
  // The same switch selects the code in ExportFileName, so the file name and IdTrasmittente agree.
  // The tax code is upper-cased in both places.
  if (c.transmitsWithTaxCode)
    fiscalId(t, n, "IdTrasmittente", c.country, c.taxCode.toUpper(), {u"Ditta"_s, u"IdPaese"_s},
             {u"Ditta"_s, u"CodFisc"_s});
  else
    fiscalId(t, n, "IdTrasmittente", c.country, c.vatNumber, {u"Ditta"_s, u"IdPaese"_s}, {u"Ditta"_s, u"PIva"_s});
  // The value is the same in either case; fullBody only changes the field name that is reported.
  t.value(n, "ProgressivoInvio", d.document.progressive, PaType::Progressive,
          {doc, d.document.fullBody ? u"DatiTrasmissione_ProgressivoInvio"_s : u"Progressivo Trasmissione"_s});
  t.value(n, "FormatoTrasmissione", d.document.format, PaType::Fixed, {doc, u"Formato"_s});
  const QString customer = CustomerRecord(d.customer);
  // Uses the format stored in the document and not the customer's flag, so the code fits the
  // format written just above.
  const QString recipient = RecipientCode(d.document.format, d.customer);
  t.value(n, "CodiceDestinatario", recipient, PaType::RecipientCode,
          {customer, d.document.format == u"FPA12"_s ? u"CodiceUnivocoUfficio"_s : u"Codice"_s});
  // With transmitterContactsBySwitch off, phone or email are written here whatever hasContacts
  // says; with it on, hasContacts decides. The seller's own Contatti block follows hasContacts in
  // either case.
  const bool transmitterContacts = c.transmitterContactsBySwitch ? c.hasContacts : true;
  // Tests the values first, because both children are optional and the block would otherwise come
  // out empty.
  if (transmitterContacts && (!c.phone.isEmpty() || !c.email.isEmpty())) {
    pugi::xml_node contacts = Tree::node(n, "ContattiTrasmittente");
    t.optional(contacts, "Telefono", c.phone, PaType::Phone, {u"Ditta"_s, u"Tel"_s});
    t.optional(contacts, "Email", c.email, PaType::Email, {u"Ditta"_s, u"Email"_s});
  }
  // The certified mail address is written for the code "0000000" alone. A customer with a code of
  // their own, or the "XXXXXXX" used abroad, gets no PECDestinatario even if an address is stored.
  if (recipient == u"0000000"_s && !d.customer.pec.isEmpty())
    t.value(n, "PECDestinatario", d.customer.pec, PaType::Pec, {customer, u"Pec"_s});
}

// Writes the company as seller: identity, seat, then the blocks that depend on a flag in the
// company row. The flags are needed because the reader fills the details even when a block is
// switched off.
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
  // Guarded here because an invalid date would give an empty text, and value() writes empty
  // elements too.
  if (c.registerDate.isValid())
    t.value(a, "DataIscrizioneAlbo", PaDate(c.registerDate), PaType::Date, {r, u"DataIscrizioneAlbo"_s});
  t.value(a, "RegimeFiscale", c.taxRegime, PaType::TaxRegime, {r, u"RegimeFiscale"_s});
  // The final false keeps the postal code as stored: the replacement for foreign codes is meant
  // for the customer's addresses.
  address(t, n, "Sede", c.seat, r, {"Via", "Numero", "Cap", "Comune", "Provincia", "IdPaese"}, false);
  if (c.hasPermanentEstablishment)
    address(t, n, "StabileOrganizzazione", c.permanentEstablishment, r,
            {"StabileOrganizzazione_Indirizzo", "StabileOrganizzazione_NumeroCivico", "StabileOrganizzazione_CAP",
             "StabileOrganizzazione_Comune", "StabileOrganizzazione_Provincia", "StabileOrganizzazione_Nazione"},
            false);
  // Once registration is flagged, office, number and liquidation state count as required and are
  // written even when empty.
  if (c.hasRea) {
    pugi::xml_node rea = Tree::node(n, "IscrizioneREA");
    t.value(rea, "Ufficio", c.reaOffice.toUpper(), PaType::Province, {r, u"Iscrizione_REA_Ufficio"_s});
    t.value(rea, "NumeroREA", c.reaNumber, PaType::Text20, {r, u"Iscrizione_REA_NumeroREA"_s});
    // A capital below 0.5 is left out: 0.49 gives no element, 0.5 gives "0.50". This also covers a
    // company with no capital entered.
    if (c.reaCapital >= 0.5)
      t.value(rea, "CapitaleSociale", PaAmount(c.reaCapital), PaType::Amount, {r, u"Iscrizione_REA_CapitaleSociale"_s});
    t.optional(rea, "SocioUnico", c.reaShareholder, PaType::Shareholder, {r, u"Iscrizione_REA_SocioUnico"_s});
    t.value(rea, "StatoLiquidazione", c.reaLiquidation, PaType::Liquidation,
            {r, u"Iscrizione_REA_StatoLiquidazione"_s});
  }
  // Needs the flag and at least one value, so an empty Contatti element is not produced. Unlike
  // the transmitter's contacts, a fax number alone is enough.
  if (c.hasContacts && (!c.phone.isEmpty() || !c.fax.isEmpty() || !c.email.isEmpty())) {
    pugi::xml_node contacts = Tree::node(n, "Contatti");
    t.optional(contacts, "Telefono", c.phone, PaType::Phone, {r, u"Tel"_s});
    t.optional(contacts, "Fax", c.fax, PaType::Phone, {r, u"Fax"_s});
    t.optional(contacts, "Email", c.email, PaType::Email, {r, u"Email"_s});
  }
  t.optional(n, "RiferimentoAmministrazione", c.administrationReference, PaType::Text20,
             {r, u"RiferimentoAmministrazione"_s});
}

// The representative's data sits in the company row under a long column prefix, which is repeated
// here so the reported field names match what ReadCompany read.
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

// Writes the customer as buyer. How the customer is identified depends on which codes are stored
// and on the country; the address blocks use the foreign postal code rule.
void buyer(Tree& t, pugi::xml_node header, const PaCustomer& c) {
  const QString r = CustomerRecord(c);
  pugi::xml_node n = Tree::node(header, "CessionarioCommittente");
  pugi::xml_node a = Tree::node(n, "DatiAnagrafici");
  const QString country = c.seat.country.toUpper();
  // The VAT number comes first. A customer who is not in Italy and has only a tax code is
  // identified by that code in IdFiscaleIVA, and it appears again as CodiceFiscale below. An
  // Italian customer with only a tax code gets CodiceFiscale alone.
  if (!c.vatNumber.isEmpty())
    fiscalId(t, a, "IdFiscaleIVA", country, c.vatNumber, {r, u"IdPaese"_s}, {r, u"Iva"_s});
  else if (country != u"IT"_s && !c.taxCode.isEmpty())
    fiscalId(t, a, "IdFiscaleIVA", country, c.taxCode.toUpper(), {r, u"IdPaese"_s}, {r, u"CodFiscale"_s});
  t.optional(a, "CodiceFiscale", c.taxCode.toUpper(), PaType::TaxCode, {r, u"CodFiscale"_s});
  personal(t, a, c.personal, r, QString(), u"Cliente"_s);
  // Same layout as the seller's address, but the town column is "Citta" here and foreign postal
  // codes may be replaced.
  address(t, n, "Sede", c.seat, r, {"Via", "Numero", "Cap", "Citta", "Provincia", "IdPaese"}, true);
  if (c.hasPermanentEstablishment)
    address(t, n, "StabileOrganizzazione", c.permanentEstablishment, r,
            {"StabileOrganizzazione_Indirizzo", "StabileOrganizzazione_NumeroCivico", "StabileOrganizzazione_CAP",
             "StabileOrganizzazione_Comune", "StabileOrganizzazione_Provincia", "StabileOrganizzazione_Nazione"},
            true);
  if (c.hasTaxRepresentative) {
    // This block has no DatiAnagrafici or Anagrafica level, unlike the seller's representative, so
    // it does not go through personal().
    pugi::xml_node rep = Tree::node(n, "RappresentanteFiscale");
    fiscalId(t, rep, "IdFiscaleIVA", c.representativeCountry, c.representativeCode,
             {r, u"RappresentanteFiscale_Nazione"_s}, {r, u"RappresentanteFiscale_IdCodice"_s});
    // A business name excludes the other two. Without it, Nome and Cognome are both written, empty
    // or not, so the check can name the one that is absent.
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
    // Here the VAT identity is optional: without a code the whole IdFiscaleIVA is left out, while
    // the seller's tax representative always gets one.
    if (!c.intermediaryCode.isEmpty())
      fiscalId(t, a, "IdFiscaleIVA", c.intermediaryCountry, c.intermediaryCode, {r, p + u"IdPaese"_s},
               {r, p + u"IdCodice"_s});
    t.optional(a, "CodiceFiscale", c.intermediaryTaxCode.toUpper(), PaType::TaxCode, {r, p + u"CodiceFiscale"_s});
    personal(t, a, c.intermediary, r, p, p + u"Denominazione"_s);
  }
  // Outside the condition on purpose of the data: the issuer is a field of its own and is written
  // whenever it has a value, even without an intermediary.
  t.optional(header, "SoggettoEmittente", c.issuer, PaType::Fixed, {u"Ditta"_s, u"SoggettoEmittente"_s});
}

// Shared by the full transport block and the short one built from a sales document, so a change
// here affects both. The carrier's name goes into the record label, which lets the check tell the
// user which carrier to open.
void carrierData(Tree& t, pugi::xml_node transport, const PaCarrier& c) {
  const QString rec = u"Vettore "_s + partyName(c.personal);
  pugi::xml_node v = Tree::node(transport, "DatiAnagraficiVettore");
  fiscalId(t, v, "IdFiscaleIVA", c.country, c.vatNumber, {rec, u"IdPaese"_s}, {rec, u"Iva"_s});
  t.optional(v, "CodiceFiscale", c.taxCode.toUpper(), PaType::TaxCode, {rec, u"CodFisc"_s});
  personal(t, v, c.personal, rec, QString(), u"Personale"_s);
  t.optional(v, "NumeroLicenzaGuida", c.licence, PaType::Text20, {rec, u"NumeroLicenzaGuida"_s});
}

// Writes the detailed transport block. Members held as optional values are written when present,
// so 0 packages appears as "0", while empty texts and invalid dates are skipped.
void fullTransport(Tree& t, pugi::xml_node general, const PaTransport& x, const QString& r) {
  pugi::xml_node n = Tree::node(general, "DatiTrasporto");
  if (x.carrier) carrierData(t, n, *x.carrier);
  t.optional(n, "MezzoTrasporto", x.means, PaType::Latin80, {r, u"MezzoTrasporto"_s});
  t.optional(n, "CausaleTrasporto", x.reason, PaType::Latin100, {r, u"CausaleTrasporto"_s});
  if (x.packages) t.value(n, "NumeroColli", QString::number(*x.packages), PaType::Packages, {r, u"NumeroColli"_s});
  t.optional(n, "Descrizione", x.description, PaType::Latin100, {r, u"Descrizione"_s});
  t.optional(n, "UnitaMisuraPeso", x.weightUnit, PaType::Text10, {r, u"UnitaMisuraPeso"_s});
  // Weights go through the two-decimal form: 12.5 is written as "12.50".
  if (x.grossWeight) t.value(n, "PesoLordo", PaAmount(*x.grossWeight), PaType::Weight, {r, u"PesoLordo"_s});
  if (x.netWeight) t.value(n, "PesoNetto", PaAmount(*x.netWeight), PaType::Weight, {r, u"PesoNetto"_s});
  if (x.pickUp) t.value(n, "DataOraRitiro", PaDateTime(*x.pickUp), PaType::DateTime, {r, u"DataOraRitiro"_s});
  if (x.start.isValid()) t.value(n, "DataInizioTrasporto", PaDate(x.start), PaType::Date, {r, u"DataInizioTrasporto"_s});
  t.optional(n, "TipoResa", x.freightTerm.toUpper(), PaType::FreightTerm, {r, u"TipoResa"_s});
  // Once there is a delivery address, its street, postal code, town and country are required. The
  // postal code goes out as stored, without the replacement address() can make.
  if (x.deliveryAddress) {
    const PaAddress& a = *x.deliveryAddress;
    pugi::xml_node place = Tree::node(n, "IndirizzoResa");
    t.value(place, "Indirizzo", a.street, PaType::Latin60, {r, u"Resa_Indirizzo"_s});
    t.optional(place, "NumeroCivico", a.number, PaType::StreetNumber, {r, u"Resa_NumeroCivico"_s});
    t.value(place, "CAP", a.cap, PaType::PostalCode, {r, u"Resa_CAP"_s});
    t.value(place, "Comune", a.town, PaType::Latin60, {r, u"Resa_Comune"_s});
    t.optional(place, "Provincia", a.province.toUpper(), PaType::Province, {r, u"Resa_Provincia"_s});
    t.value(place, "Nazione", a.country.toUpper(), PaType::Country, {r, u"Resa_Nazione"_s});
  }
  if (x.delivery) t.value(n, "DataOraConsegna", PaDateTime(*x.delivery), PaType::DateTime, {r, u"DataOraConsegna"_s});
}

// Writes DatiGenerali: first the document's own data inside DatiGeneraliDocumento, then its
// siblings for orders, linked invoices, delivery notes and transport. The first group is appended
// to n and the rest to general; mixing them up would put elements on the wrong level. Where a
// document can bring its own value or have one derived, the value it brings wins.
void generalData(Tree& t, pugi::xml_node body, const PaExport& d) {
  const PaDocument& doc = d.document;
  const QString r = DocumentRecord(doc);
  pugi::xml_node general = Tree::node(body, "DatiGenerali");
  pugi::xml_node n = Tree::node(general, "DatiGeneraliDocumento");
  // A type code set on the document is used as it is; otherwise the kind decides between "TD04"
  // for a credit note and "TD01".
  if (!doc.typeCode.isEmpty())
    t.value(n, "TipoDocumento", doc.typeCode, PaType::Text10, {r, u"DatiGenerali_TipoDocumento"_s});
  else
    t.value(n, "TipoDocumento", doc.kind == DocumentKind::CreditNote ? u"TD04"_s : u"TD01"_s, PaType::Fixed, {r, {}});
  // An empty currency is written as "EUR", so the sink never sees this field empty.
  t.value(n, "Divisa", doc.currency.isEmpty() ? u"EUR"_s : doc.currency.toUpper(), PaType::Currency,
          {r, u"DatiGenerali_Divisa"_s});
  // The date is required, so an invalid one is passed on as empty text, which writes an empty
  // element and lets the check name it.
  t.value(n, "Data", doc.date.isValid() ? PaDate(doc.date) : QString(), PaType::DocumentDate,
          {r, doc.fullBody ? u"DatiGenerali_Data"_s : u"Data"_s});
  // A ready-made number text is taken unchanged. Otherwise the number is composed with the
  // company's two settings: number 15 of 2024 in series A gives "15/2024/A" when both are on.
  if (!doc.numberText.isEmpty())
    t.value(n, "Numero", doc.numberText, PaType::DocumentNumber, {r, u"DatiGenerali_Numero"_s});
  else
    t.value(n, "Numero",
            DocumentNumberText(doc.number, doc.date, doc.series, d.company.yearInNumber, d.company.multipleSeries),
            PaType::DocumentNumber, {r, u"Num"_s});
  for (const PaWithholding& w : doc.withholdings) {
    const QString rec = u"Ritenuta "_s + w.type;
    pugi::xml_node n2 = Tree::node(n, "DatiRitenuta");
    t.value(n2, "TipoRitenuta", w.type, PaType::Text10, {rec, u"TipoRitenuta"_s});
    t.value(n2, "ImportoRitenuta", PaAmount(w.amount), PaType::Amount, {rec, u"ImportoRitenuta"_s});
    t.value(n2, "AliquotaRitenuta", PaRate(w.rate), PaType::Rate, {rec, u"AliquotaRitenuta"_s});
    t.value(n2, "CausalePagamento", w.reason, PaType::Text10, {rec, u"CausalePagamento"_s});
  }
  // Two sources for stamp duty: a flagged document writes its own BolloVirtuale text and the
  // amount, even if that is 0. Without the flag, an amount above 0 is enough and BolloVirtuale is
  // a fixed "SI".
  if (doc.stampFlagged) {
    pugi::xml_node stamp = Tree::node(n, "DatiBollo");
    t.value(stamp, "BolloVirtuale", doc.stampVirtual, PaType::Text10, {r, u"DatiGenerali_DatiBollo_BolloVirtuale"_s});
    t.value(stamp, "ImportoBollo", PaAmount(doc.stampDuty), PaType::Amount, {r, u"DatiGenerali_DatiBollo_ImportoBollo"_s});
  } else if (doc.stampDuty > 0) {
    pugi::xml_node stamp = Tree::node(n, "DatiBollo");
    t.value(stamp, "BolloVirtuale", u"SI"_s, PaType::Fixed, {r, {}});
    t.value(stamp, "ImportoBollo", PaAmount(doc.stampDuty), PaType::Amount, {r, u"ImportoMarcaBollo"_s});
  }
  for (const PaPensionFund& f : doc.pensionFunds) {
    const QString rec = u"Cassa previdenziale "_s + f.type;
    pugi::xml_node fund = Tree::node(n, "DatiCassaPrevidenziale");
    t.value(fund, "TipoCassa", f.type, PaType::Text10, {rec, u"TipoCassa"_s});
    t.value(fund, "AlCassa", PaRate(f.rate), PaType::Rate, {rec, u"AlCassa"_s});
    t.value(fund, "ImportoContributoCassa", PaAmount(f.contribution), PaType::Amount, {rec, u"ImportoContributoCassa"_s});
    // Present or absent, not zero or nonzero: a taxable amount of 0 is still written.
    if (f.taxable) t.value(fund, "ImponibileCassa", PaAmount(*f.taxable), PaType::Amount, {rec, u"ImponibileCassa"_s});
    t.value(fund, "AliquotaIVA", PaRate(f.vatRate), PaType::Rate, {rec, u"AliquotaIva"_s});
    // Written when withholding applies; there is no "NO" form, the element is just absent.
    if (f.withholding) t.value(fund, "Ritenuta", u"SI"_s, PaType::Fixed, {rec, u"Ritenuta"_s});
    t.optional(fund, "Natura", f.nature, PaType::Nature, {rec, u"Natura"_s});
    t.optional(fund, "RiferimentoAmministrazione", f.administrationReference, PaType::Text20,
               {rec, u"RiferimentoAmministrazione"_s});
  }
  for (const PaAdjustment& a : doc.adjustments) adjustment(t, n, a, u"Sconto Maggiorazione "_s + a.type);
  // A total that was null in the archive gives no element, while a stored 0 is written as "0.00".
  if (doc.total)
    t.value(n, "ImportoTotaleDocumento", PaAmount(*doc.total), PaType::Amount,
            {r, doc.fullBody ? u"ImportoTotaleDocumento"_s : u"TotFattura"_s});
  if (doc.rounding) t.value(n, "Arrotondamento", PaDecimal(*doc.rounding), PaType::Decimal, {r, u"Arrotondamento"_s});
  // Each piece of at most 200 characters becomes a Causale element of its own. The single reason
  // comes first, then those of the list; an empty reason yields no element.
  for (const QString& piece : ReasonPieces(doc.reason)) t.value(n, "Causale", piece, PaType::Latin200, {r, u"Causale"_s});
  for (const QString& reason : doc.reasons)
    for (const QString& piece : ReasonPieces(reason)) t.value(n, "Causale", piece, PaType::Latin200, {r, u"Causali"_s});
  t.optional(n, "Art73", doc.art73.toUpper(), PaType::Yes, {r, u"Art73"_s});

  // From here on the elements belong to general, beside DatiGeneraliDocumento. The five lists
  // share one layout and differ in element name and label, and their order is that of the schema.
  for (const PaOrder& o : doc.orders) linkedDocument(t, general, "DatiOrdineAcquisto", o, u"Ordine "_s);
  for (const PaOrder& o : doc.contracts) linkedDocument(t, general, "DatiContratto", o, u"Contratto "_s);
  for (const PaOrder& o : doc.agreements) linkedDocument(t, general, "DatiConvenzione", o, u"Convenzione "_s);
  for (const PaOrder& o : doc.receipts) linkedDocument(t, general, "DatiRicezione", o, u"Ricezione "_s);
  for (const PaOrder& o : doc.linkedInvoices) linkedDocument(t, general, "DatiFattureCollegate", o, u"Fattura collegata "_s);
  // The invoice a credit note refers to comes right after the other linked invoices because it
  // uses the same element name. Without a credited number nothing is written.
  if (doc.kind == DocumentKind::CreditNote && doc.creditedNumber > 0) {
    pugi::xml_node linked = Tree::node(general, "DatiFattureCollegate");
    // Composed by the same rule and settings as a document's own number, so the reference reads
    // like the number on the credited invoice, provided the settings are unchanged.
    t.value(linked, "IdDocumento",
            DocumentNumberText(doc.creditedNumber, doc.creditedDate, doc.creditedSeries, d.company.yearInNumber,
                               d.company.multipleSeries),
            PaType::Text20, {r, u"NCFattNumRif"_s});
    if (doc.creditedDate.isValid())
      t.value(linked, "Data", PaDate(doc.creditedDate), PaType::Date, {r, u"NCFattDataRif"_s});
  }
  for (int phase : doc.workPhases) {
    pugi::xml_node sal = Tree::node(general, "DatiSAL");
    t.value(sal, "RiferimentoFase", QString::number(phase), PaType::Phase, {u"SAL"_s, u"RiferimentoFase"_s});
  }
  for (const PaDeliveryNote& note : doc.deliveryNotes) {
    const QString rec = u"DDT "_s + note.number;
    pugi::xml_node ddt = Tree::node(general, "DatiDDT");
    t.value(ddt, "NumeroDDT", note.number, PaType::Text20, {rec, u"NumeroDDT"_s});
    // The date is passed even when invalid, as empty text, so the check can name the delivery note
    // that lacks it.
    t.value(ddt, "DataDDT", note.date.isValid() ? PaDate(note.date) : QString(), PaType::Date, {rec, u"DataDDT"_s});
    for (int line : note.lines)
      t.value(ddt, "RiferimentoNumeroLinea", QString::number(line), PaType::LineNumber, {rec, u"RiferimentoNumeroLinea"_s});
  }
  // The detailed transport data excludes the short form, so at most one DatiTrasporto is written.
  if (doc.transport) {
    fullTransport(t, general, *doc.transport, r);
  } else if (doc.carrier) {
    pugi::xml_node transport = Tree::node(general, "DatiTrasporto");
    carrierData(t, transport, *doc.carrier);
    // In the short form packages is a plain number, so 0 means none was entered and the element is
    // left out.
    if (doc.packages != 0)
      t.value(transport, "NumeroColli", QString::number(doc.packages), PaType::Packages, {r, u"Colli"_s});
    t.optional(transport, "Descrizione", doc.appearance, PaType::Latin100, {r, u"Aspetto"_s});
    // The archive holds date and time, but this element takes a date, so the time of day is
    // dropped.
    if (doc.transportDate)
      t.value(transport, "DataInizioTrasporto", PaDate(doc.transportDate->date()), PaType::Date,
              {r, u"DataTrasporto"_s});
    if (doc.freightCode)
      t.value(transport, "TipoResa", doc.freightCode->toUpper(), PaType::FreightTerm, {r, u"Porto"_s});
  }
  if (!doc.mainInvoiceNumber.isEmpty()) {
    pugi::xml_node main = Tree::node(general, "FatturaPrincipale");
    t.value(main, "NumeroFatturaPrincipale", doc.mainInvoiceNumber, PaType::Text20, {r, u"NumeroFatturaPrincipale"_s});
    t.value(main, "DataFatturaPrincipale", doc.mainInvoiceDate.isValid() ? PaDate(doc.mainInvoiceDate) : QString(),
            PaType::Date, {r, u"DataFatturaPrincipale"_s});
  }
}

// Writes one DettaglioLinee per row and then the VAT summaries. Stored row totals are written as
// they stand; CoherenceReport is where they are compared with computed ones.
void goodsAndServices(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  pugi::xml_node n = Tree::node(body, "DatiBeniServizi");
  // The fields of the sales rows, or of the editor's detail lines.
  const auto field = [&](const char16_t* sales, const char16_t* editor) {
    // Changes the name reported to the sink, never the value, so messages use the field name the
    // user knows from the screen or table in question.
    return QString::fromUtf16(doc.fullBody ? editor : sales);
  };
  for (const PaRow& row : doc.rows) {
    const QString r = u"Riga "_s + QString::number(row.number);
    pugi::xml_node line = Tree::node(n, "DettaglioLinee");
    t.value(line, "NumeroLinea", QString::number(row.number), PaType::LineNumber, {r, field(u"NumeroRiga", u"NumeroLinea")});
    t.optional(line, "TipoCessionePrestazione", row.supplyType, PaType::Text10, {r, u"TipoCessionePrestazione"_s});
    // The article code of a sales row gets the fixed type "CodiceInterno". Codes in row.codes
    // bring their own type and follow as further CodiceArticolo elements, so a line can have
    // several.
    if (!row.code.isEmpty()) {
      pugi::xml_node code = Tree::node(line, "CodiceArticolo");
      t.value(code, "CodiceTipo", u"CodiceInterno"_s, PaType::Fixed, {r, {}});
      t.value(code, "CodiceValore", row.code, PaType::Latin35, {r, u"Codice"_s});
    }
    for (const PaArticleCode& c : row.codes) {
      pugi::xml_node code = Tree::node(line, "CodiceArticolo");
      t.value(code, "CodiceTipo", c.type, PaType::Latin35, {r, u"CodiceTipo"_s});
      t.value(code, "CodiceValore", c.value, PaType::Latin35, {r, u"CodiceValore"_s});
    }
    t.value(line, "Descrizione", row.description, PaType::Latin1000, {r, u"Descrizione"_s});
    // A row without a quantity, such as a pure description, gets no Quantita element.
    if (row.quantity) t.value(line, "Quantita", PaDecimal(*row.quantity), PaType::Quantity, {r, field(u"Quantità", u"Quantita")});
    t.optional(line, "UnitaMisura", row.unit, PaType::Text10, {r, u"UnitaMisura"_s});
    if (row.periodStart.isValid())
      t.value(line, "DataInizioPeriodo", PaDate(row.periodStart), PaType::Date, {r, u"DataInizioPeriodo"_s});
    if (row.periodEnd.isValid())
      t.value(line, "DataFinePeriodo", PaDate(row.periodEnd), PaType::Date, {r, u"DataFinePeriodo"_s});
    t.value(line, "PrezzoUnitario", PaDecimal(row.unitPrice), PaType::Decimal, {r, field(u"ValoreUnitario", u"PrezzoUnitario")});
    // A percentage discount is written with its amount per unit: at price 50 and discount 10 the
    // lines are "10.00" and 50 * 10 / 100 = "5.00". The amount relates to the unit price, not to
    // the row total. A discount of 0 or less writes nothing here.
    if (row.discount > 0) {
      pugi::xml_node discount = Tree::node(line, "ScontoMaggiorazione");
      t.value(discount, "Tipo", u"SC"_s, PaType::Fixed, {r, {}});
      t.value(discount, "Percentuale", PaRate(row.discount), PaType::Rate, {r, u"Sconto"_s});
      t.value(discount, "Importo", PaDecimal(row.unitPrice * row.discount / 100), PaType::Decimal, {r, u"Sconto"_s});
    }
    for (const PaAdjustment& a : row.adjustments) adjustment(t, line, a, r);
    t.value(line, "PrezzoTotale", PaDecimal(row.total), PaType::Decimal, {r, field(u"TotaleImponibile", u"PrezzoTotale")});
    // The rate also controls Natura further down. A rate other than 0 gets none. At 0 a known
    // nature is written; otherwise the sink is told of its absence, with a text that depends on
    // whether the VAT record lacks a nature or was not found.
    t.value(line, "AliquotaIVA", PaRate(row.rate), PaType::Rate, {r, u"AliquotaIva"_s});
    t.optional(line, "Ritenuta", row.withholding.toUpper(), PaType::Yes, {r, u"Ritenuta"_s});
    // At rate 0 the exchange system wants the nature on every line.
    if (row.rate == 0 && row.vatFound && !row.nature.isEmpty())
      t.value(line, "Natura", row.nature, PaType::Nature,
              {doc.fullBody ? r : u"Aliquota Iva "_s + row.vatDescription, u"Natura"_s});
    else if (row.rate == 0 && row.vatFound)
      t.missing("Natura", PaType::Nature,
                {r, row.vatDescription.isEmpty() ? u"Natura"_s
                                                 : u"Natura dell'aliquota Iva \u00AB"_s + row.vatDescription + u"\u00BB"_s});
    else if (row.rate == 0)
      t.missing("Natura", PaType::Nature,
                {r, u"Natura (l'aliquota Iva della riga, Iva_Id %1, non è in archivio)"_s.arg(row.vatId)});
    t.optional(line, "RiferimentoAmministrazione", row.administrationReference, PaType::Text20,
               {r, u"RiferimentoAmministrazione"_s});
    // Additional data of the line: the type is required, while text, number and date are written
    // as far as they are present.
    for (const PaOtherData& o : row.otherData) {
      pugi::xml_node other = Tree::node(line, "AltriDatiGestionali");
      t.value(other, "TipoDato", o.type, PaType::Text10, {r, u"TipoDato"_s});
      t.optional(other, "RiferimentoTesto", o.text, PaType::Latin60, {r, u"RiferimentoTesto"_s});
      if (o.number) t.value(other, "RiferimentoNumero", PaDecimal(*o.number), PaType::Decimal, {r, u"RiferimentoNumero"_s});
      if (o.date.isValid()) t.value(other, "RiferimentoData", PaDate(o.date), PaType::Date, {r, u"RiferimentoData"_s});
    }
  }
  const QString r = DocumentRecord(doc);
  // A document that carries its own summary is written with exactly those figures, and the return
  // keeps the computed summary from being added to them.
  if (doc.summary) {
    for (const PaSummaryRow& s : *doc.summary) {
      // The label contains rate and nature so that two summaries at the same rate can be told
      // apart, as in "Riepilogo aliquota 0.00 N4".
      const QString rec = u"Riepilogo aliquota "_s + PaRate(s.rate) + (s.nature.isEmpty() ? QString() : u" "_s + s.nature);
      pugi::xml_node sum = Tree::node(n, "DatiRiepilogo");
      t.value(sum, "AliquotaIVA", PaRate(s.rate), PaType::Rate, {rec, u"AliquotaIva"_s});
      t.optional(sum, "Natura", s.nature, PaType::Nature, {rec, u"Natura"_s});
      if (s.expenses) t.value(sum, "SpeseAccessorie", PaAmount(*s.expenses), PaType::Amount, {rec, u"SpeseAccessorie"_s});
      if (s.rounding) t.value(sum, "Arrotondamento", PaDecimal(*s.rounding), PaType::Decimal, {rec, u"Arrotondamento"_s});
      t.value(sum, "ImponibileImporto", PaAmount(s.taxable), PaType::Amount, {rec, u"ImponibileImporto"_s});
      t.value(sum, "Imposta", PaAmount(s.tax), PaType::Amount, {rec, u"Imposta"_s});
      t.optional(sum, "EsigibilitaIVA", s.eligibility, PaType::Text10, {rec, u"EsigibilitaIva"_s});
      t.optional(sum, "RiferimentoNormativo", s.normativeReference, PaType::Latin100, {rec, u"RiferimentoNormativo"_s});
    }
    return;
  }
  // Without a stored summary it is computed from the rows by rate and nature. Rows at 22 and at 10
  // give two blocks, the 10 first.
  for (const sales::VatRateTotal& s : VatSummaries(doc.rows)) {
    pugi::xml_node sum = Tree::node(n, "DatiRiepilogo");
    t.value(sum, "AliquotaIVA", PaRate(s.rate), PaType::Rate, {r, u"Riepilogo Iva"_s});
    // The nature of an exempt rate only, as on the lines.
    if (s.rate == 0 && !s.nature.isEmpty()) t.value(sum, "Natura", s.nature, PaType::Fixed, {r, u"Riepilogo Iva"_s});
    t.value(sum, "ImponibileImporto", PaAmount(s.taxable), PaType::Amount, {r, u"Riepilogo Iva"_s});
    t.value(sum, "Imposta", PaAmount(s.vat), PaType::Amount, {r, u"Riepilogo Iva"_s});
    // Split payment gives "S" for every block of the document, otherwise "I". The value is fixed
    // by this code, so no source field is reported.
    t.value(sum, "EsigibilitaIVA", doc.splitPayment ? u"S"_s : u"I"_s, PaType::Fixed, {r, {}});
  }
}

// Writes payment data entered in full, one DatiPagamento per block with its details. The order of
// the optional fields follows the schema, so a new field has to go in its proper place and not at
// the end.
void paymentBlocks(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  for (const PaPaymentBlock& b : doc.paymentBlocks) {
    pugi::xml_node n = Tree::node(body, "DatiPagamento");
    t.value(n, "CondizioniPagamento", b.condition, PaType::Text10, {u"Dati pagamento"_s, u"CondizioniPagamento"_s});
    for (const PaPaymentDetail& p : b.details) {
      // Labels the detail by its due date, or by its amount when there is no date, so the user can
      // find it in either case.
      const QString r = u"Dettaglio pagamento "_s + (p.due.isValid() ? p.due.toString(u"dd/MM/yyyy"_s) : PaAmount(p.amount));
      pugi::xml_node d = Tree::node(n, "DettaglioPagamento");
      t.optional(d, "Beneficiario", p.beneficiary, PaType::Latin200, {r, u"Beneficiario"_s});
      t.value(d, "ModalitaPagamento", p.mode, PaType::PaymentMode, {r, u"ModalitaPagamento"_s});
      if (p.termsDate.isValid())
        t.value(d, "DataRiferimentoTerminiPagamento", PaDate(p.termsDate), PaType::Date, {r, u"DataRiferimentoTerminiPagamento"_s});
      // Zero days is a real value and is written; only absent days are skipped.
      if (p.termsDays)
        t.value(d, "GiorniTerminiPagamento", QString::number(*p.termsDays), PaType::Days, {r, u"GiorniTerminiPagamento"_s});
      if (p.due.isValid()) t.value(d, "DataScadenzaPagamento", PaDate(p.due), PaType::Date, {r, u"DataScadenzaPagamento"_s});
      t.value(d, "ImportoPagamento", PaAmount(p.amount), PaType::Amount, {r, u"ImportoPagamento"_s});
      t.optional(d, "CodUfficioPostale", p.postOffice, PaType::Text20, {r, u"CodUfficioPostale"_s});
      t.optional(d, "CognomeQuietanzante", p.receiverLastName, PaType::Latin60, {r, u"CognomeQuietanzante"_s});
      t.optional(d, "NomeQuietanzante", p.receiverFirstName, PaType::Latin60, {r, u"NomeQuietanzante"_s});
      t.optional(d, "CFQuietanzante", p.receiverTaxCode.toUpper(), PaType::TaxCode, {r, u"CFQuietanzante"_s});
      t.optional(d, "TitoloQuietanzante", p.receiverTitle, PaType::Title, {r, u"TitoloQuietanzante"_s});
      t.optional(d, "IstitutoFinanziario", p.bankName, PaType::Latin80, {r, u"IstitutoFinanziario"_s});
      // The block is const and remove() edits in place, so a copy is cleaned. "it60 x05" is
      // written as "IT60X05".
      t.optional(d, "IBAN", QString(p.iban).toUpper().remove(u' '), PaType::Iban, {r, u"Iban"_s});
      t.optional(d, "ABI", p.abi, PaType::Digits5, {r, u"Abi"_s});
      t.optional(d, "CAB", p.cab, PaType::Digits5, {r, u"Cab"_s});
      t.optional(d, "BIC", p.bic.toUpper(), PaType::Bic, {r, u"Bic"_s});
      if (p.earlyDiscount)
        t.value(d, "ScontoPagamentoAnticipato", PaAmount(*p.earlyDiscount), PaType::Amount, {r, u"ScontoPagamentoAnticipato"_s});
      if (p.earlyLimit.isValid())
        t.value(d, "DataLimitePagamentoAnticipato", PaDate(p.earlyLimit), PaType::Date, {r, u"DataLimitePagamentoAnticipato"_s});
      if (p.latePenalty)
        t.value(d, "PenalitaPagamentiRitardati", PaAmount(*p.latePenalty), PaType::Amount, {r, u"PenalitaPagamentiRitardati"_s});
      if (p.penaltyFrom.isValid())
        t.value(d, "DataDecorrenzaPenale", PaDate(p.penaltyFrom), PaType::Date, {r, u"DataDecorrenzaPenale"_s});
      t.optional(d, "CodicePagamento", p.paymentCode, PaType::Text60, {r, u"CodicePagamento"_s});
    }
  }
}

// Full payment blocks take precedence over the instalments read from the archive, and the two are
// not combined. With neither, the document has no DatiPagamento at all.
void payments(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  if (!doc.paymentBlocks.empty()) {
    paymentBlocks(t, body, doc);
    return;
  }
  // Checked before the node is created, since a DatiPagamento without any detail would be left
  // behind otherwise.
  if (doc.instalments.empty()) return;
  pugi::xml_node n = Tree::node(body, "DatiPagamento");
  t.value(n, "CondizioniPagamento", doc.paymentCondition, PaType::Fixed, {DocumentRecord(doc), {}});
  for (const PaInstalment& i : doc.instalments) {
    const QString r = u"Scadenza "_s + (i.due.isValid() ? i.due.toString(u"dd/MM/yyyy"_s) : QString());
    pugi::xml_node detail = Tree::node(n, "DettaglioPagamento");
    if (i.bankFound) t.optional(detail, "Beneficiario", i.beneficiary, PaType::Latin200, {r, u"Beneficiario"_s});
    // The method code belongs to the payment terms and not to the instalment, so the reported
    // record is the terms' name, or their Id if they were not found. That is the place where a
    // missing code has to be entered.
    t.value(detail, "ModalitaPagamento", i.mode, PaType::PaymentMode,
            {u"Modalità di pagamento "_s + i.modeSource, u"PA_ModalitaPagamento_Codice"_s});
    if (i.due.isValid()) t.value(detail, "DataScadenzaPagamento", PaDate(i.due), PaType::Date, {r, u"DataScadenza"_s});
    t.value(detail, "ImportoPagamento", PaAmount(i.amount), PaType::Amount, {r, u"Importo"_s});
    // Bank name and IBAN come from the bank record, so they depend on bankFound like the
    // beneficiary above. The split into two tests is due to the order of the elements.
    if (i.bankFound) {
      t.optional(detail, "IstitutoFinanziario", i.bankName, PaType::Latin80, {r, u"Banca"_s});
      t.optional(detail, "IBAN", i.iban.toUpper().remove(u' '), PaType::Iban, {r, u"Iban"_s});
    }
  }
}

void attachments(Tree& t, pugi::xml_node body, const PaDocument& doc) {
  for (const PaAttachment& a : doc.attachments) {
    // An attachment without a file path is left out entirely, so it gets neither an element nor a
    // report to the sink.
    if (a.path.isEmpty()) continue;
    const QString r = u"Allegato "_s + a.name;
    pugi::xml_node n = Tree::node(body, "Allegati");
    t.value(n, "NomeAttachment", a.name, PaType::Latin60, {r, u"NomeAttachment"_s});
    t.optional(n, "AlgoritmoCompressione", a.compression, PaType::Text10, {r, u"AlgoritmoCompressione"_s});
    t.optional(n, "FormatoAttachment", a.format, PaType::Text10, {r, u"FormatoAttachment"_s});
    t.optional(n, "DescrizioneAttachment", a.description, PaType::Latin100, {r, u"DescrizioneAttachment"_s});
    pugi::xml_node content = Tree::node(n, "Attachment");
    // The content must already be in Base64 when this runs, since nothing here loads or encodes
    // the file. ReadExport leaves it empty, so it has to be filled in between. It is set directly
    // on the node and is not passed to the sink.
    content.text().set(a.base64.constData());
  }
}

}  // namespace

// The label under which the customer's values are reported, shared by the transmission and buyer
// sections so that both point to the same record.
QString CustomerRecord(const PaCustomer& customer) { return u"Cliente "_s + partyName(customer.personal); }

QString DocumentRecord(const PaDocument& document) {
  if (!document.numberText.isEmpty()) return u"Fattura n. "_s + document.numberText;
  return (document.kind == DocumentKind::CreditNote ? u"Nota di credito n. "_s : u"Fattura n. "_s) +
         QString::number(document.number);
}

// Fills doc from scratch, discarding what it held. The header sections and then the body sections
// are appended in schema order, so these calls must not be rearranged. The sink receives the
// values in that same order while the tree grows.
void BuildFatturaPa(pugi::xml_document& doc, const PaExport& data, const PaValueSink& sink) {
  doc.reset();
  // Added first because an XML declaration has to precede the root element.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("p:FatturaElettronica");
  // The version attribute repeats the transmission format, so it matches FormatoTrasmissione in
  // the header. The temporary bytes may go away after the statement because pugixml copies
  // attribute values.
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
  // Vehicle data depends on a valid date; a distance without one is not written. The schema places
  // the block between the goods and the payments.
  if (data.document.vehicleDate.isValid()) {
    pugi::xml_node vehicles = Tree::node(body, "DatiVeicoli");
    const QString r = DocumentRecord(data.document);
    t.value(vehicles, "Data", PaDate(data.document.vehicleDate), PaType::Date, {r, u"DatiVeicoli_Data"_s});
    t.value(vehicles, "TotalePercorso", data.document.vehicleDistance, PaType::Text15, {r, u"DatiVeicoli_TotalePercorso"_s});
  }
  payments(t, body, data.document);
  attachments(t, body, data.document);
}

QByteArray FatturaPaBytes(const PaExport& data) {
  pugi::xml_document doc;
  // Built without a sink: this call is for the text alone and reports no values.
  BuildFatturaPa(doc, data);
  std::ostringstream out;
  // The flag stops pugixml from adding a declaration of its own; the one that BuildFatturaPa put
  // into the tree is still written. Elements are indented by two blanks.
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

}  // namespace einvoice
