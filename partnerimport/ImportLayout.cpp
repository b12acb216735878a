/*
 * Builds the three layouts with records of length 570, supplies the column lists and helpers from
 * which other partners' layouts are put together, and finds the layout that belongs to a button. A
 * layout starts in PartnerLayout, and Layout570 then adds the record length, fields, code tables
 * and insert columns. Fields fill staging columns by name, and the insert lists pair a shipment
 * column with the staging column or SQL expression that supplies it, so a staging name changed in
 * one place must change in the other. The three layouts are function-local statics, built on first
 * call and shared read-only from then on.
 */
#include "partnerimport/ImportLayout.h"

#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "core/WholeNumbers.h"
#include "partnerimport/BranchLayouts.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/FixedLayouts.h"
#include "partnerimport/LoadList.h"
#include "partnerimport/WorkbookLayouts.h"

namespace partnerimport {

namespace {

// The partners differ only in how the document date is read; the bordereau date takes DateOrToday
// for all three. An entry gives start and length first: 3 with length 8 covers 3 to 10, so the
// document number starts at 11. Positions without an entry, such as 31 to 78, are not staged.
std::vector<LayoutField> Fields570(Reader documentDate) {
  return {
      {2, 1, Reader::CarriageCode, u"TipoPorto_id"},
      {3, 8, documentDate, u"DataBolla_Fattura"},
      {11, 20, Reader::Text, u"Numero_BollaFattura"},
      {79, 2, Reader::BillingYear, u"AnnoBollettazione"},
      {81, 2, Reader::Text, u"FilialeBollettazione"},
      {83, 7, Reader::Number, u"NumeroSpedizione"},
      {95, 8, Reader::DateOrToday, u"DataBordero"},
      {105, 6, Reader::Text, u"MittenteCodice"},
      {114, 30, Reader::Text, u"MittenteRagioneSociale"},
      {144, 30, Reader::Text, u"MittenteIndirizzo"},
      {174, 30, Reader::Text, u"MittenteComune"},
      {204, 2, Reader::Text, u"MittenteProvincia"},
      {209, 5, Reader::Text, u"MittenteCap"},
      {224, 30, Reader::Text, u"DestinatarioRagioneSociale"},
      {254, 30, Reader::Text, u"DestinatarioIndirizzo"},
      {284, 30, Reader::Text, u"DestinatarioLocalita"},
      {314, 2, Reader::Text, u"DestinatarioProvincia"},
      {319, 5, Reader::Text, u"DestinatarioCap"},
      {352, 5, Reader::Number, u"NumBancali"},
      {357, 7, Reader::Decimal, u"Peso", 2},
      {364, 5, Reader::Number, u"Colli"},
      {369, 5, Reader::Decimal, u"Volume", 2},
      {374, 3, Reader::Number, u"NumEtichette"},
      {388, 12, Reader::Decimal, u"ImportoContrassegno", 2},
      {404, 12, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {478, 3, Reader::ClosingDay, u"GiornoChiusura_id"},
      {482, 8, Reader::Date, u"Data_Cons_Tassativa"},
      {490, 1, Reader::DeliveryCode, u"Tipo_Cons"},
      {491, 40, Reader::Text, u"DisposizioniConsegna"},
      {540, 7, Reader::Number, u"NumeroBordero"},
  };
}

// The first number is the code in the record, the second the id of the carriage terms, and the two
// numberings differ: code 6 becomes id 2, Porto Assegnato, the same pair Gostrica sets. Only code
// 1 keeps its number.
const std::vector<CarriageTerms> kCarriage570 = {
    {0, 5, u"Conto servizio"},          {1, 1, u"Porto Franco"},        {2, 6, u"Franco contro anticipata"},
    {3, 7, u"Nolo prepagato"},          {4, 8, u"Porto franco fino a"}, {5, 9, u"Tassato destino"},
    {6, 2, u"Porto Assegnato"},         {7, 10, u"Assegnato conto corrente"},
};

// Codes are held as text and their ids do not follow their order: "2" gives 6, "3" gives 4 and "4"
// gives 5. The id reaches the shipment as TipoConsegna_id by way of Tipo_Cons.
const std::vector<DeliveryTerms> kDelivery570 = {
    {u"", 1, false}, {u"1", 2, false}, {u"2", 6, true}, {u"3", 4, false}, {u"4", 5, false},
};

// The 43 columns of the common insertion.
const std::vector<InsertColumn> kInsert43 = JoinColumns({
    InsertHead(),
    InsertPricing(),
    {Same(u"DescrizioneTipologiaMerce")},
    InsertDocumentAndLink(),
    {
        Same(u"FilialeBollettazione"),
        Same(u"DestinatarioCap"),
        Same(u"Volume"),
        Same(u"DisposizioniConsegna"),
        Same(u"GiornoChiusura_id"),
        Same(u"MittenteComune"),
        Same(u"MittenteProvincia"),
        Same(u"MittenteIndirizzo"),
        Same(u"MittenteCap"),
        Same(u"SpeseTelefoniche"),
        {u"Esportato", u"false"},
        Same(u"AnnoBollettazione"),
    },
});

// Copies the tables above into the layout, so the first call must come after this file's
// namespace-scope vectors are initialized, not from a static initializer in another file.
ImportLayout Layout570(const char16_t* key, int button, const char16_t* table, Reader documentDate) {
  ImportLayout l = PartnerLayout(key, button, table, u"|*.*");
  // The last field, NumeroBordero, covers 540 to 546, so the end of the record is not staged.
  l.recordLength = 570;
  l.fields = Fields570(documentDate);
  l.carriage = kCarriage570;
  l.delivery = kDelivery570;
  l.insert = kInsert43;
  return l;
}

}  // namespace

// The second text of a pair goes in as SQL, which is why the status carries its own quotes and the
// delivery description can come from the TipologiaConsegne table.
const std::vector<InsertColumn>& InsertHead() {
  // A function-local static exists as soon as it is asked for, which kInsert43 needs because it
  // calls this while namespace-scope objects are still being initialized.
  static const std::vector<InsertColumn> columns = {
      {u"Storico", u"false"},
      {u"StatoConsegna_id", u"3"},
      {u"StatoConsegna", u"'Da Consegnare'"},
      {u"TipoConsegna_id", u"Tipo_Cons"},
      {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
      {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
      {u"QuantitaEtichette", u"NumEtichette"},
      {u"Codice", u"NumeroSpedizione"},
      {u"Bancali", u"NumBancali"},
      {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
      {u"DestinatarioComune", u"DestinatarioLocalita"},
  };
  return columns;
}

const std::vector<InsertColumn>& InsertPricing() {
  static const std::vector<InsertColumn> columns = {
      Same(u"DestinatarioProvincia"),
      Same(u"Colli"),
      Same(u"Peso"),
      Same(u"TipoDestinazione_codice"),
      Same(u"TipoDestinazione"),
      {u"MittenteNominativo", u"MittenteRagioneSociale"},
      Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),
      Same(u"ImportoPortoAssegnato"),
      Same(u"ImportoContrassegno"),
  };
  return columns;
}

// Several names differ between shipment and staging table by an underscore or a capital alone, as
// in Data_Bolla_Fattura from DataBolla_Fattura; those pairs cannot be shortened to Same.
const std::vector<InsertColumn>& InsertDocumentAndLink() {
  static const std::vector<InsertColumn> columns = {
      {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
      Same(u"ImportoCompetenze"),
      {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
      Same(u"DestinatarioIndirizzo"),
      Same(u"Note1"),
      Same(u"Note2"),
      {u"Cliente_id", u"Cliente_ID"},
      Same(u"Borderau_id"),
      {u"appenaImportato", u"true"},
  };
  return columns;
}

const std::vector<InsertColumn>& InsertContacts() {
  static const std::vector<InsertColumn> columns = {
      Same(u"DestinatarioTelefono"), Same(u"DestinatarioEmail"),    Same(u"MittenteTelefono"),
      Same(u"MittenteEmail"),        Same(u"CategoriaSpedizione"), Same(u"TipologiaTariffa"),
  };
  return columns;
}

// The columns of InsertPricing without the sender's name. A layout joins one or the other, since
// both together would name nine columns twice in one insertion.
const std::vector<InsertColumn>& InsertCarriageAndAmounts() {
  static const std::vector<InsertColumn> columns = {
      Same(u"DestinatarioProvincia"), Same(u"Colli"),       Same(u"Peso"),
      Same(u"TipoDestinazione_codice"), Same(u"TipoDestinazione"), Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),             Same(u"ImportoPortoAssegnato"), Same(u"ImportoContrassegno"),
  };
  return columns;
}

const std::vector<InsertColumn>& InsertTail() {
  static const std::vector<InsertColumn> columns = {
      Same(u"FilialeBollettazione"), Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"),
      {u"Esportato", u"false"},      Same(u"AnnoBollettazione"),
  };
  return columns;
}

// Contains every column of InsertTail, so the two are alternatives as well. The closing block of
// kInsert43 differs from this list in having SpeseTelefoniche instead of MittenteCodice.
const std::vector<InsertColumn>& InsertBranchAndSender() {
  static const std::vector<InsertColumn> columns = {
      Same(u"FilialeBollettazione"), Same(u"DestinatarioCap"),   Same(u"Volume"),
      Same(u"DisposizioniConsegna"), Same(u"GiornoChiusura_id"), {u"Esportato", u"false"},
      Same(u"AnnoBollettazione"),    Same(u"MittenteCodice"),    Same(u"MittenteComune"),
      Same(u"MittenteProvincia"),    Same(u"MittenteIndirizzo"), Same(u"MittenteCap"),
  };
  return columns;
}

// Keeps the order of the parts and drops no duplicates; the parts must not overlap. For kInsert43
// the sizes add up as 11 + 10 + 1 + 9 + 12 = 43.
std::vector<InsertColumn> JoinColumns(std::initializer_list<std::vector<InsertColumn>> parts) {
  std::vector<InsertColumn> columns;
  for (const std::vector<InsertColumn>& part : parts) columns.insert(columns.end(), part.begin(), part.end());
  return columns;
}

// Sets what partners have in common and leaves the record form, fields and insert columns to the
// caller. The place, weight and volume names must match the staging columns that the caller's
// fields fill.
ImportLayout PartnerLayout(const char16_t* key, int button, const char16_t* table, const char16_t* filterEnd) {
  ImportLayout l;
  l.partnerKey = QString::fromUtf16(key);
  l.button = button;
  l.stagingTable = QString::fromUtf16(table);
  l.filterEnd = QString::fromUtf16(filterEnd);
  l.townColumn = QStringLiteral("DestinatarioLocalita");
  l.provinceColumn = QStringLiteral("DestinatarioProvincia");
  l.postcodeColumn = QStringLiteral("DestinatarioCap");
  l.weightColumn = QStringLiteral("Peso");
  l.volumeColumn = QStringLiteral("Volume");
  return l;
}

// Both first and last are start positions of number fields of the same length; the result is the
// second number less the first.
qlonglong LabelCount(const QString& line, int first, int last, int length) {
  const double count = core::FixedNumber(line, last, length) - core::FixedNumber(line, first, length);
  const std::optional<qlonglong> whole = core::WholePartIn<qlonglong>(count);
  // A difference that does not fit a qlonglong stops here instead of being converted. The message
  // names the whole span: starts 10 and 20 with length 7 give positions 10-26.
  if (!whole)
    throw core::ConversionError(QStringLiteral("Numero di etichette fuori dai limiti (posizioni %1-%2)")
                                    .arg(first)
                                    .arg(last + length - 1));
  return *whole;
}

// Prefix "X", 5 March 2024 and file "a.csv" give "X20240305-a.csv". With an empty file name the
// code ends at the date, so imports of one day with the same prefix share it.
QString DayBordereau(const char16_t* prefix, const QDate& day, const QString& fileName) {
  QString code = QString::fromUtf16(prefix) + day.toString(QStringLiteral("yyyyMMdd"));
  if (!fileName.isEmpty()) code += u'-' + fileName;
  return code;
}

const ImportLayout& HalventoLayout() {
  static const ImportLayout l = Layout570(u"Halvento", 1, u"TempTracciatoHalvento", Reader::DateOrToday);
  return l;
}

const ImportLayout& JandorraLayout() {
  static const ImportLayout l = Layout570(u"Jandorra", 9, u"TempTracciatoJandorra", Reader::Date);
  return l;
}

const ImportLayout& PelsinoLayout() {
  static const ImportLayout l = Layout570(u"Pelsino", 16, u"TempTracciatoPelsino", Reader::Date);
  return l;
}

// Returns the first match, so a button number must belong to one layout only. The caller does not
// own the result and must expect null for a number no layout has.
const ImportLayout* LayoutOfButton(int button) {
  for (const ImportLayout* l : {&HalventoLayout(), &JandorraLayout(), &PelsinoLayout(), &LumbrosaLayout()})
    if (l->button == button) return l;
  for (const std::vector<const ImportLayout*>* share : {&FixedLayouts(), &BranchLayouts(), &DelimitedLayouts(), &WorkbookLayouts()})
    for (const ImportLayout* l : *share)
      if (l->button == button) return l;
  return nullptr;
}

}  // namespace partnerimport
