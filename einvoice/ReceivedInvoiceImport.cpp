/*
 * Registers the bodies of a received invoice file as purchase documents, all in one transaction.
 * ImportReceivedDocument checks the required blocks, asks when the file is not addressed to the
 * firm, finds or adds the supplier and gives each body to FileImport. A body's lines, payments and
 * credited invoices first go into staging tables marked with the computer's name; from there they
 * become rows and instalments, and the totals are reckoned back from the rows. Differences from
 * the file's figures become rows of their own or notes. A bad value or an archive error ends the
 * run before the commit and leaves only a refusal.
 */
#include "einvoice/ReceivedInvoiceImport.h"

#include "core/Commercial.h"
#include "core/TextUtils.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/ReceivedFile.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "purchases/PurchaseDocuments.h"
#include "purchases/PurchaseInvoice.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <pugixml.hpp>

namespace einvoice {

using purchases::PurchaseKind;

namespace {

// ---- Reading the file's values ---------------------------------------------

QString nameOf(const pugi::xml_node& n) {
  // "ns2:DettaglioLinee" gives "DETTAGLIOLINEE". childrenNamed compares with this form, so the
  // names handed to it must be written in upper case and without a prefix.
  const QString name = QString::fromUtf8(n.name());
  const qsizetype colon = name.indexOf(u':');
  return (colon < 0 ? name : name.mid(colon + 1)).toUpper();
}

// A value of the file as the archive keeps it: without control characters.
QString textOf(const pugi::xml_node& parent, const char* name) {
  // A missing child is a null node in pugixml, whose value is an empty string, so an element that
  // is absent and one that is empty look the same to the callers. The readers below treat that
  // empty text as "not given" rather than as an error.
  return core::WithoutControlCharacters(QString::fromUtf8(parent.child(name).child_value())).trimmed();
}

// The children whose name, upper-cased, is `upperName`, in document order.
std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& parent, const QString& upperName) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && nameOf(c) == upperName) found.push_back(c);
  return found;
}

// The exception leaves every step of the import and is caught in ImportReceivedDocument, so one
// bad value refuses the whole file, not only the body that holds it.
[[noreturn]] void badValue(const QString& what, const QString& text) {
  throw ReceivedValueError{QStringLiteral("il valore \"%1\" di %2 non è valido").arg(text, what)};
}

// The kinds of decimal a FatturaPA file holds, each with the digits its
// schema type allows before the point: amounts and prices 11 with a sign,
// an amount withheld 11 without (a withholding is never paid to the
// supplier), quantities 12 without, rates and percentages 3 without and at
// most 100.
// The digits after the point are not bounded to the schema's 2 or 8 (a
// longer fraction is still a finite number); an exponent, "nan", "inf" or
// a comma never passes.
enum class Decimal { Amount, Withheld, Quantity, Rate };

// No value for an empty text, so each caller decides what absence means: 0 for an amount, 1 for a
// quantity, null in the archive for a line's total. A text that is there must fit its kind or it
// throws: "-12.50" passes as an Amount and fails as Withheld.
std::optional<double> decimalOf(const QString& text, const QString& what, Decimal kind) {
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression amount(QStringLiteral("^-?[0-9]{1,11}(\\.[0-9]+)?$"));
  static const QRegularExpression withheld(QStringLiteral("^[0-9]{1,11}(\\.[0-9]+)?$"));
  static const QRegularExpression quantity(QStringLiteral("^[0-9]{1,12}(\\.[0-9]+)?$"));
  static const QRegularExpression rate(QStringLiteral("^[0-9]{1,3}(\\.[0-9]+)?$"));
  const QRegularExpression& pattern = kind == Decimal::Amount     ? amount
                                      : kind == Decimal::Withheld ? withheld
                                      : kind == Decimal::Quantity ? quantity
                                                                  : rate;
  // The patterns leave the number of decimals open; the limit of 40 characters bounds it.
  if (text.size() > 40 || !pattern.match(text).hasMatch()) badValue(what, text);
  const double v = text.toDouble();
  // Three digits let "100.01" or "999" through the pattern, so the upper limit needs this second
  // test; "100.00" passes.
  if (kind == Decimal::Rate && v > 100) badValue(what, text);
  return v;
}

// A whole number of the file from `low` to `high` (line numbers 1 to 9999,
// days 0 to 999), written with its digits only.
std::optional<int> wholeOf(const QString& text, const QString& what, int low, int high) {
  // At most nine digits always fit in an int, so toInt() cannot overflow before the range is
  // tested. Leading zeros are accepted: "0007" gives 7. A sign or a decimal point fails the
  // pattern.
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  if (!digits.match(text).hasMatch()) badValue(what, text);
  const int v = text.toInt();
  if (v < low || v > high) badValue(what, text);
  return v;
}

// Only the first ten characters make the date; what follows is ignored but must open with "T", "+"
// or "Z", so a zone such as "+01:00" passes and a blank does not. An empty text gives an invalid
// QDate, which orNull stores as null and which body() reports as a missing date.
QDate dateOf(const QString& text, const QString& what) {
  if (text.isEmpty()) return {};
  const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid() || (text.size() > 10 && text[10] != u'T' && text[10] != u'+' && text[10] != u'Z')) badValue(what, text);
  return d;
}

// What the file did not state is stored as null, not as 0, so that later steps can still tell the
// two apart.
QVariant orNull(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// ---- Archive helpers ---------------------------------------------------------

int insert(archive::Connection& c, const QString& sql, const QVariantList& values) {
  // The identity is read straight after the insert on the same connection, before another insert
  // can change it.
  archive::Execute(c, sql, values);
  return int(c.lastIdentity());
}

// Read once for each file, before anything is written. The values here stand when the archive has
// no row of options: master data is not updated, no cash-book rows are kept and there are no
// default terms.
struct Settings {
  bool updateMasterData = false;
  bool sharedNumbering = false;
  bool mirrorRows = false;
  int purchaseTerms = 0;
  QVariant invoiceAccount, creditNoteAccount;
  QString firmPec, firmSdi, firmTaxCode, firmVat;
};

Settings readSettings(archive::Connection& c) {
  Settings s;
  archive::Query o(&c);
  o.setSql(QStringLiteral("select * from opzioni"));
  o.open();
  if (!o.isEmpty()) {
    s.updateMasterData = o.fieldByName(QStringLiteral("AggiornaAutomaticamenteInformazioniDaXml")).asBoolean();
    s.sharedNumbering = o.fieldByName(QStringLiteral("NumerazioneUnicaNoteCredito")).asBoolean();
    s.mirrorRows = o.fieldByName(QStringLiteral("DuplicaFatturazioneInPrimaNota")).asBoolean();
    s.purchaseTerms = o.fieldByName(QStringLiteral("Carico_ModPagamento_Id")).asInteger();
    s.invoiceAccount = o.fieldByName(QStringLiteral("conto_ID_Predefinito_su_FattureAcquisto_Generale")).value();
    s.creditNoteAccount = o.fieldByName(QStringLiteral("conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale")).value();
  }
  archive::Query d(&c);
  d.setSql(QStringLiteral("select Pec, CodiceSdi, CodFisc, PIva from ditta"));
  d.open();
  if (!d.isEmpty()) {
    s.firmPec = d.fieldByName(QStringLiteral("Pec")).asString().trimmed();
    s.firmSdi = d.fieldByName(QStringLiteral("CodiceSdi")).asString().trimmed();
    s.firmTaxCode = d.fieldByName(QStringLiteral("CodFisc")).asString().trimmed();
    s.firmVat = d.fieldByName(QStringLiteral("PIva")).asString().trimmed();
  }
  return s;
}

// An empty value of the firm matches nothing. Otherwise a firm without a PEC would count as the
// addressee of every file that names none.
bool sameText(const QString& firm, const QString& file) {
  return !firm.isEmpty() && firm.compare(file, Qt::CaseInsensitive) == 0;
}

// ---- Header and supplier -----------------------------------------------------

struct SupplierData {
  QString country, vat, taxCode, name, firstName, surname, title, eori;
  QString street, houseNumber, cap, town, province, nation, phone, fax, email;
  QString regime;  // RegimeFiscale
  // The name the supplier and its documents carry: Denominazione, or
  // surname and first name of a person.
  QString displayName() const {
    // trimmed() takes off the lone blank when only one of the two names is given. With none at all
    // the result is empty, and matchSupplier then leaves the stored name as it is.
    return name.isEmpty() ? (surname + u' ' + firstName).trimmed() : name;
  }
};

SupplierData readSupplier(const pugi::xml_node& seller) {
  SupplierData s;
  const pugi::xml_node data = seller.child("DatiAnagrafici");
  const pugi::xml_node vat = data.child("IdFiscaleIVA");
  // The country is taken as Italy only when the whole IdFiscaleIVA block is missing, as for a
  // supplier identified by its tax code alone.
  s.country = vat ? textOf(vat, "IdPaese") : QStringLiteral("IT");
  s.vat = textOf(vat, "IdCodice");
  s.taxCode = textOf(data, "CodiceFiscale");
  const pugi::xml_node who = data.child("Anagrafica");
  s.name = textOf(who, "Denominazione");
  s.firstName = textOf(who, "Nome");
  s.surname = textOf(who, "Cognome");
  s.title = textOf(who, "Titolo");
  s.eori = textOf(who, "CodEORI");
  s.regime = textOf(data, "RegimeFiscale").toUpper();
  const pugi::xml_node seat = seller.child("Sede");
  s.street = textOf(seat, "Indirizzo");
  s.houseNumber = textOf(seat, "NumeroCivico");
  s.cap = textOf(seat, "CAP");
  s.town = textOf(seat, "Comune");
  s.province = textOf(seat, "Provincia");
  s.nation = textOf(seat, "Nazione");
  const pugi::xml_node contacts = seller.child("Contatti");
  s.phone = textOf(contacts, "Telefono");
  s.fax = textOf(contacts, "Fax");
  s.email = textOf(contacts, "Email");
  return s;
}

// An id of 0 means that no supplier record was found or made. The searches for documents then
// compare the name as well, since all such suppliers share the 0.
struct Supplier {
  int id = 0;
  int terms = 0;  // Pagamento_ID
  QString name;
};

// The municipality of the supplier's seat: by province and town, by
// postcode, by a street's postcode, or a new one for a foreign seat.
int findOrAddTown(archive::Connection& c, const SupplierData& s) {
  // The searches go from the most to the least precise and the first hit ends them; among equals
  // the lowest Id is taken, so the same file gives the same town each time. An Italian seat that
  // no search finds gives 0, and matchSupplier then leaves the supplier's Comune_id alone.
  if (!s.province.isEmpty() && !s.town.isEmpty()) {
    const QVariant id = archive::FirstValue(c, QStringLiteral("select Id from Comuni where Provincia = ? and Comune = ? order by Id"),
                                   {s.province, s.town});
    if (!id.isNull()) return id.toInt();
  }
  if (!s.cap.isEmpty()) {
    QVariant id = archive::FirstValue(c, QStringLiteral("select Id from Comuni where CAP = ? order by Id"), {s.cap});
    if (!id.isNull()) return id.toInt();
    id = archive::FirstValue(c, QStringLiteral("select Comune_Id from Indirizzi where Cap = ? order by ID"), {s.cap});
    if (!id.isNull() && id.toInt() > 0) return id.toInt();
  }
  if (s.nation.toUpper() != u"IT") {
    const QVariant nation = archive::FirstValue(c, QStringLiteral("select IDNazione from Nazioni where SIGLA = ?"), {s.nation});
    return insert(c, QStringLiteral("insert into Comuni (Comune, Provincia, CAP, ImportatoXml, Nazione_ID) "
                                    "values (?, ?, ?, true, ?)"),
                  {s.town, s.province, s.cap, nation});
  }
  return 0;
}

// Looks the supplier up by VAT number or tax code, one match being enough, and then either returns
// at once or, with the option on, brings its record up to date. Runs inside the import's
// transaction, so a record added here goes with the rest if a later body fails.
Supplier matchSupplier(archive::Connection& c, const SupplierData& s, const Settings& settings) {
  Supplier found;
  QStringList conditions;
  QVariantList values;
  // An empty code is left out of the conditions: compared as it is, it would match suppliers
  // stored without one. With both codes empty no search is made and the id stays 0.
  if (!s.vat.isEmpty()) {
    conditions << QStringLiteral("Iva = ?");
    values << s.vat;
  }
  if (!s.taxCode.isEmpty()) {
    conditions << QStringLiteral("CodFiscale = ?");
    values << s.taxCode;
  }
  if (!conditions.isEmpty()) {
    archive::Query q(&c);
    q.setSql(QStringLiteral("select Id, Pagamento_ID, Fornitore from Fornitor where ") +
             conditions.join(QStringLiteral(" or ")) + QStringLiteral(" order by Id"));
    for (const QVariant& v : values) q.addParameter(v);
    q.open();
    if (!q.isEmpty()) {
      found.id = q.field(0).asInteger();
      found.terms = q.field(1).asInteger();
      found.name = q.field(2).asString();
    }
  }
  const QString name = s.displayName();
  // Without the option nothing is written. The file's name still goes on the documents of this
  // import, even where the archive has the supplier under another name.
  if (!settings.updateMasterData) {
    if (!name.isEmpty()) found.name = name;
    return found;
  }
  const int town = findOrAddTown(c, s);
  // The values go to the placeholders by position, so this list and `columns` must keep the same
  // order: fifteen values here, then the supplier's id for the "where". Street and e-mail are cut
  // to 50 characters and the house number to 5.
  const QVariantList fields{s.vat,         s.taxCode,  s.street.left(50), s.houseNumber.left(5), s.cap,
                            s.town,        s.province, s.phone,           s.fax,                 s.email.left(50),
                            s.surname,     s.firstName, s.title,          s.eori,                s.country};
  const QString columns = QStringLiteral(
      "Iva = ?, CodFiscale = ?, VIA = ?, Numero = ?, Cap = ?, Comune = ?, Provincia = ?, Telefono = ?, Fax = ?, "
      "Email = ?, Cognome = ?, Nome = ?, Titolo = ?, CodEORI = ?, IdPaese = ?, ImportatoXml = true");
  // A new supplier is inserted with its name alone; the common update below fills the other
  // columns, so new and known suppliers get the same ones. Its terms stay 0, which makes close()
  // fall back on the default of the options when no payment mode matches.
  if (found.id == 0) {
    found.id = insert(c, QStringLiteral("insert into Fornitor (Fornitore, ImportatoXml) values (?, true)"), {name});
    found.terms = 0;
    found.name = name;
  } else if (!name.isEmpty() && found.name != name) {
    // The documents of the year follow the new name; historic ones keep the
    // name they were registered with. Found by the supplier's index: the
    // year's documents are many, one supplier's few.
    archive::Execute(c, QStringLiteral("update fattura set Fornitore = ? where Fornitore_ID = ? and +Storico = false"),
        {name, found.id});
    archive::Execute(c, QStringLiteral("update Fornitor set Fornitore = ? where Id = ?"), {name, found.id});
    found.name = name;
  }
  QVariantList all = fields;
  all << found.id;
  archive::Execute(c, QStringLiteral("update Fornitor set ") + columns + QStringLiteral(" where Id = ?"), all);
  if (town > 0) archive::Execute(c, QStringLiteral("update Fornitor set Comune_id = ? where Id = ?"), {town, found.id});
  return found;
}

// ---- Lines -------------------------------------------------------------------

struct NatureText {
  // A nature code and the description it gets when the archive has none. NewVatRateDescription
  // searches the table from the start and compares with an upper-cased code, so the codes here
  // must be in upper case.
  const char16_t* code;
  const char16_t* text;
};
constexpr NatureText kNatures[] = {
    {u"N1", u"escluse ex art. 15"},
    {u"N2.1", u"non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72"},
    {u"N2.2", u"non soggette - altri casi"},
    {u"N3.1", u"non imponibili - esportazioni"},
    {u"N3.2", u"non imponibili - cessioni intracomunitarie"},
    {u"N3.3", u"non imponibili - cessioni verso San Marino"},
    {u"N3.4", u"non imponibili - operazioni assimilate alle cessioni all'esportazione"},
    {u"N3.5", u"non imponibili - a seguito di dichiarazioni d'intento"},
    {u"N3.6", u"non imponibili - altre operazioni che non concorrono alla formazione del plafond"},
    {u"N4", u"esenti"},
    {u"N5", u"regime del margine / IVA non esposta in fattura"},
    {u"N6.1", u"inversione contabile - cessione di rottami e altri materiali di recupero"},
    {u"N6.2", u"inversione contabile - cessione di oro e argento puro"},
    {u"N6.3", u"inversione contabile - subappalto nel settore edile"},
    {u"N6.4", u"inversione contabile - cessione di fabbricati"},
    {u"N6.5", u"inversione contabile - cessione di telefoni cellulari"},
    {u"N6.6", u"inversione contabile - cessione di prodotti elettronici"},
    {u"N6.7", u"inversione contabile - prestazioni comparto edile e settori connessi"},
    {u"N6.8", u"inversione contabile - operazioni settore energetico"},
    {u"N6.9", u"inversione contabile - altri casi"},
    {u"N7",
     u"IVA assolta in altro stato UE (vendite a distanza ex art. 40 c. 3 e 4 e art. 41 c. 1 lett. b,  DL 331/93; "
     u"prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed elettronici ex art. 7-sexies lett. f, g, "
     u"art. 74-sexies DPR 633/72)"},
};

// A code of the file that the archive's code table lacks: added with the
// option, else reported; never dropped silently.
void checkCode(archive::Connection& c, const QString& table, const QString& what, const QString& code,
               const QString& description, bool add, ImportOutcome& outcome) {
  // Nothing to do for an empty code or one the table already has. The table's name is put into the
  // statement as text because a parameter can only stand for a value; the callers pass fixed
  // names, and the code itself goes as a parameter.
  if (code.isEmpty()) return;
  if (!archive::FirstValue(c, QStringLiteral("select Id from %1 where Codice = ?").arg(table), {code}).isNull()) return;
  if (add) {
    archive::Execute(c, QStringLiteral("insert into %1 (Codice, Descrizione) values (?, ?)").arg(table), {code, description});
    outcome.notes << QStringLiteral("Aggiunto alla tabella dei codici di %1 il codice %2.").arg(what, code);
  } else {
    outcome.notes << QStringLiteral("Il codice di %1 %2 del file non è nella tabella dei codici.").arg(what, code);
  }
}

// What the steps of one body hand to each other. body() fills the head from the file; linePass
// sets the document, `existed`, `keptAsIs` and the count of rows; createDocument sets the
// progressive; close() and refreshTotals set the fields about payments. A documentId of 0 means
// that no line has needed a document so far.
struct BodyState {
  PurchaseKind kind = PurchaseKind::Invoice;
  QDate date;
  QString number;
  QString type;  // TipoDocumento
  double withholding = 0;
  std::optional<double> declaredTotal;  // ImportoTotaleDocumento
  bool splitPayment = false;            // a summary's EsigibilitaIVA is S
  std::optional<double> filePayments;   // the sum of the file's payment details
  int documentId = 0;
  bool existed = false;
  bool keptAsIs = false;  // a document an earlier import wrote: the user's edits stand
  int rowsWritten = 0;
  int progressive = 0;
  // Why no terms split the amount payable, which is owed whole at the
  // document's date then: none found, or more instalments than they can have.
  std::optional<purchases::InstalmentOutcome> owedWhole;
  bool notOwed = false;  // a kind that owes its supplier nothing: no instalment made
};

// Declared here because FileImport::body calls it and it is defined after the class.
std::optional<QString> RegisteredDifference(const pugi::xml_node& body, const purchases::DocumentTotals& totals,
                                            const BodyState& state, int index);

// A pension-fund contribution (DatiCassaPrevidenziale) has no line in the
// file, yet it is taxable at its own rate or nature and the file's summary
// and instalments hold it: each one becomes a line of its own, numbered
// after the file's last line, so the totals, the VAT register and the
// settlement count it as the file does.
std::vector<ReceivedLine> ReadContributions(const pugi::xml_node& document, int lastLine) {
  std::vector<ReceivedLine> lines;
  for (const pugi::xml_node& fund : childrenNamed(document, QStringLiteral("DATICASSAPREVIDENZIALE"))) {
    ReceivedLine line;
    line.number = lastLine + int(lines.size()) + 1;
    const QString type = textOf(fund, "TipoCassa");
    const QString what = QStringLiteral(" della cassa previdenziale %1").arg(type);
    line.description = QStringLiteral("Contributo cassa previdenziale %1").arg(type).trimmed();
    // The contribution's own percentage only completes the description; the amount is taken as the
    // file states it and is not reckoned from the rate.
    if (const auto rate = decimalOf(textOf(fund, "AlCassa"), QStringLiteral("AlCassa") + what, Decimal::Rate))
      line.description += QStringLiteral(" al ") + regional::formatNumberShort(*rate) + QStringLiteral(" %");
    line.price = decimalOf(textOf(fund, "ImportoContributoCassa"), QStringLiteral("ImportoContributoCassa") + what,
                           Decimal::Amount)
                     .value_or(0);
    // Always set, if only to 0, so SummaryDifference can read the total of a contribution without
    // testing it.
    line.total = line.price;
    // The amount the contribution was reckoned on is only checked to be a number.
    decimalOf(textOf(fund, "ImponibileCassa"), QStringLiteral("ImponibileCassa") + what, Decimal::Amount);
    line.vatRate = decimalOf(textOf(fund, "AliquotaIVA"), QStringLiteral("AliquotaIVA") + what, Decimal::Rate);
    line.withholding = textOf(fund, "Ritenuta").toUpper() == u"SI";
    line.nature = textOf(fund, "Natura").toUpper();
    line.administrationReference = textOf(fund, "RiferimentoAmministrazione");
    lines.push_back(line);
  }
  return lines;
}

// A row as the import writes it under its document.
struct StoredRow {
  // Filled by linePass from a staged line and by keepFileFigures from a difference. Both write the
  // values in braces by position, so a field added or moved here changes what those lists mean.
  int number = 0;  // NumeroRiga
  double quantity = 1;
  QString description;
  QVariant price;  // ValoreUnitario
  QString code;
  QVariant discounts[4];
  QVariant rate;     // AliquotaIva
  QVariant taxable;  // TotaleImponibile
  double gross = 0;  // PrezzoCompleto, ValoreTotale
  QVariant vatId;
  QVariant kind;  // TipoRiga: null for a line of the file
};

// One object serves all the bodies of a file, one after the other. It keeps references to the
// connection and the context, which must outlive it, and its own copy of the settings. What
// belongs to a single body lives in BodyState; only the natures already checked are remembered
// from one body to the next.
class FileImport {
 public:
  FileImport(archive::Connection& c, const ImportContext& context, Settings settings)
      : c_(c), context_(context), settings_(std::move(settings)) {}

  void body(const pugi::xml_node& body, int index, const Supplier& supplier, ImportOutcome& outcome);

 private:
  void clearStaging();
  bool stageReferences(const pugi::xml_node& general, const Supplier& supplier);
  void stageLine(const ReceivedLine& line, const Supplier& supplier);
  void writeRow(const BodyState& state, const StoredRow& row);
  void linePass(const Supplier& supplier, BodyState& state, ImportOutcome& outcome);
  void keepFileFigures(const pugi::xml_node& body, const BodyState& state, int index, ImportOutcome& outcome);
  QVariant vatRateOf(const QVariant& rate, const QString& nature, ImportOutcome& outcome);
  void checkNature(const QString& nature, ImportOutcome& outcome);
  int findDocument(const Supplier& supplier, const BodyState& state);
  int alreadyImportedIn(const Supplier& supplier, const BodyState& state, const QString& code, int line,
                        double quantity);
  // Takes the state by reference to set the progressive number; the id it returns is stored by the
  // caller.
  int createDocument(const Supplier& supplier, BodyState& state);
  void linkWaitingCreditNotes(const Supplier& supplier, const BodyState& state, int invoiceId);
  void linkCreditedInvoice(int noteId);
  void stagePayments(const pugi::xml_node& body, const Supplier& supplier, int documentId);
  int matchPaymentModes();
  purchases::DocumentTotals close(const Supplier& supplier, BodyState& state, int matchedTerms);
  // How refreshTotals treats the document's instalments.
  enum class Instalments {
    Refresh,   // refreshed in place over the new total, as the editors do
    ByTerms,   // made from the payment mode: the file gave none
    FromFile,  // the file's amounts and dates stand
  };
  purchases::DocumentTotals refreshTotals(BodyState& state, Instalments instalments);

  archive::Connection& c_;
  const ImportContext& context_;
  Settings settings_;
  std::map<QString, bool> naturesChecked_;
};

// Only the rows of this computer go, so several workstations can import at the same time without
// emptying each other's staging.
void ClearStaging(archive::Connection& c, const QString& computer) {
  for (const char* table : {"TempXml_Ddt", "TempXml_FatturaRighe", "TempXml_Pagamenti", "TempXml_NotaCredito"})
    archive::Execute(c, QStringLiteral("delete * from %1 where NomeComputer = ?").arg(QLatin1String(table)), {computer});
}

void FileImport::clearStaging() { ClearStaging(c_, context_.computerName); }

// The invoices a credit note names: staged with the document of the same
// supplier (and, without one, the same name) of that number and date.
bool FileImport::stageReferences(const pugi::xml_node& general, const Supplier& supplier) {
  // A row is staged for each invoice the note names, also when that invoice is not in the archive:
  // its number and date then go on the note through createDocument, and linkWaitingCreditNotes
  // finds the note by them when the invoice arrives.
  bool any = false;
  for (const pugi::xml_node& linked : childrenNamed(general, QStringLiteral("DATIFATTURECOLLEGATE"))) {
    const QString number = textOf(linked, "IdDocumento");
    const std::optional<int> line =
        wholeOf(textOf(linked, "RiferimentoNumeroLinea"), QStringLiteral("RiferimentoNumeroLinea"), 1, 9999);
    const QDate date = dateOf(textOf(linked, "Data"), QStringLiteral("DatiFattureCollegate/Data"));
    QVariant id, num;
    // Without both number and date no search is made and the link stays null, since one alone
    // could point to another invoice of the supplier.
    if (!number.isEmpty() && date.isValid()) {
      archive::Query q(&c_);
      QString sql = QStringLiteral("select Id, Num from fattura where Carico = true and Fornitore_ID = ? and Data = ? "
                                   "and NumeroCarico = ?");
      // Id 0 is shared by all suppliers without a record, so the name must tell them apart.
      if (supplier.id == 0) sql += QStringLiteral(" and Fornitore = ?");
      q.setSql(sql + QStringLiteral(" order by Id"));
      q.addParameter(supplier.id);
      q.addParameter(date);
      q.addParameter(number);
      if (supplier.id == 0) q.addParameter(supplier.name);
      q.open();
      if (!q.isEmpty()) {
        id = q.field(0).value();
        num = q.field(1).value();
      }
    }
    archive::Execute(c_, QStringLiteral("insert into TempXml_NotaCredito (Fornitore_ID, Valido, NomeComputer, Numero, NumeroRiga, "
                           "Data, FattRif_Id, FattRif_Num) values (?, true, ?, ?, ?, ?, ?, ?)"),
        {supplier.id, context_.computerName, number, line ? QVariant(*line) : QVariant(), orNull(date), id, num});
    any = true;
  }
  return any;
}

void FileImport::stageLine(const ReceivedLine& l, const Supplier& supplier) {
  // Discounts, total and rate that the file did not give are staged as null. The description is
  // cut to 255 characters here and to 100 when writeRow stores it.
  archive::Execute(c_, QStringLiteral("insert into TempXml_FatturaRighe (Fornitore_ID, Valido, NomeComputer, NumeroRiga, "
                         "CodiceValore, CodiceBarre, Descrizione, Quantita, UnitaMisura, PrezzoUnitario, Sconto_1, "
                         "Sconto_2, Sconto_3, Sconto_4, AggiornaQuantita, TotaleImponibile, AliquotaIVA, "
                         "RitenutaAcconto, NaturaEsclusioneIva, RiferimentoAmministrazione, AltriDatiGestionali) "
                         "values (?, true, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, true, ?, ?, ?, ?, ?, ?)"),
      {supplier.id, context_.computerName, l.number, l.code, l.barCode, l.description.left(255), l.quantity, l.unit,
       l.price, orNull(l.discounts[0]), orNull(l.discounts[1]), orNull(l.discounts[2]), orNull(l.discounts[3]),
       orNull(l.total), orNull(l.vatRate), l.withholding, l.nature, l.administrationReference, l.otherData});
}

void FileImport::checkNature(const QString& nature, ImportOutcome& outcome) {
  // The note about an unknown nature would otherwise be repeated for each line that carries it.
  // The map lasts for the whole file, so a second body does not repeat it either.
  if (nature.isEmpty() || naturesChecked_.count(nature)) return;
  naturesChecked_[nature] = true;
  checkCode(c_, QStringLiteral("PA_Natura"), QStringLiteral("natura IVA"), nature, NewVatRateDescription(0, nature),
            settings_.updateMasterData, outcome);
}

QVariant FileImport::vatRateOf(const QVariant& rateValue, const QString& nature, ImportOutcome& outcome) {
  // A missing rate counts as 0, and the nature then decides which record is meant.
  const double rate = rateValue.isNull() ? 0 : rateValue.toDouble();
  checkNature(nature, outcome);
  // A positive rate is found by its number alone; a rate of 0 by its nature as well, since each
  // nature has its own record at 0. So 22 asks for Iva = 22, while 0 with N4 asks for Iva = 0 and
  // the code N4. Where several records fit, the first by description is taken.
  const QVariant id =
      rate > 0 ? archive::FirstValue(c_, QStringLiteral("select Id from Iva where Iva = ? order by Descrizione"), {rate})
               : archive::FirstValue(c_, QStringLiteral("select Id from Iva where Iva = 0 and Pa_Natura_Codice = ? "
                                               "order by Descrizione"),
                            {nature});
  // Null is a valid answer when master data may not be changed: the row is then stored without a
  // VAT record, and keepFileFigures passes over that rate.
  if (!id.isNull() || !settings_.updateMasterData) return id;
  // The nature is stored only for a rate of 0. Kept on a positive rate it would have no use, as
  // the search above ignores it there.
  return insert(c_, QStringLiteral("insert into Iva (Iva, Descrizione, NumeroRepartoFiscale, ImportatoXml, "
                                   "Pa_Natura_Codice) values (?, ?, '1', true, ?)"),
                {rate, NewVatRateDescription(rate, nature), rate > 0 ? QVariant() : QVariant(nature)});
}

int FileImport::findDocument(const Supplier& supplier, const BodyState& state) {
  // Supplier, kind, number and date together identify a document. The kind is part of it because a
  // supplier's credit note may carry the same number and date as an invoice.
  QString sql = QStringLiteral("select Id from fattura where Carico = true and Fornitore_ID = ? and FattNota = ? "
                               "and NumeroCarico = ? and Data = ?");
  QVariantList values{supplier.id, state.kind == PurchaseKind::CreditNote, state.number, state.date};
  if (supplier.id == 0) {
    sql += QStringLiteral(" and Fornitore = ?");
    // The name is cut to 80 characters exactly as createDocument stores it; uncut, a longer name
    // would not match its own document.
    values << supplier.name.left(80);
  }
  const QVariant id = archive::FirstValue(c_, sql + QStringLiteral(" order by Id"), values);
  return id.isNull() ? 0 : id.toInt();
}

// The document of this supplier, number and date that already holds a row
// of this article code, line number and quantity; 0 when none.
int FileImport::alreadyImportedIn(const Supplier& supplier, const BodyState& state, const QString& code, int line,
                                  double quantity) {
  // Lines without an article code are not recognised by this test. For them linePass relies on the
  // row's line number within the document.
  if (code.isEmpty()) return 0;
  const bool invoice = state.kind == PurchaseKind::Invoice;
  QString sql = invoice ? QStringLiteral("select fattura.Id from fattura inner join Movimenti on Movimenti.Fattura_ID = "
                                         "fattura.Id where Movimenti.Scarico = false and ")
                        : QStringLiteral("select fattura.Id from fattura inner join NotaCreditoCaricoRighe on "
                                         "NotaCreditoCaricoRighe.NotaCredito_ID = fattura.Id where ");
  const QString rows = invoice ? QStringLiteral("Movimenti") : QStringLiteral("NotaCreditoCaricoRighe");
  sql += QStringLiteral("fattura.Carico = true and fattura.Fornitore_ID = ? and fattura.NumeroCarico = ? and "
                        "fattura.Data = ? and %1.Codice = ? and %1.NumeroRiga = ? and %1.Um = ?")
             .arg(rows);
  // The column Um receives the quantity, as in writeRow, so the last value is compared with the
  // quantity the row was stored with.
  QVariantList values{supplier.id, state.number, state.date, code, line, quantity};
  if (supplier.id == 0) {
    sql += QStringLiteral(" and fattura.Fornitore = ?");
    values << supplier.name.left(80);
  }
  const QVariant id = archive::FirstValue(c_, sql, values);
  return id.isNull() ? 0 : id.toInt();
}

// A credit note that names no stored purchase.
constexpr QLatin1StringView kUnlinkedNote{"(NCFattIDRif is null or NCFattIDRif not in (select Id from fattura))"};

int FileImport::createDocument(const Supplier& supplier, BodyState& state) {
  // An invoice keeps the four reference fields null. A credit note takes them from its first
  // staged reference, as the head has room for one; the others only stay in staging until it is
  // cleared.
  const bool credit = state.kind == PurchaseKind::CreditNote;
  QVariant refNumber, refId, refDate, refSupplierNumber;
  if (credit) {
    archive::Query ref(&c_);
    ref.setSql(QStringLiteral("select FattRif_Num, FattRif_Id, Data, Numero from TempXml_NotaCredito where "
                              "NomeComputer = ? order by Id"));
    ref.addParameter(context_.computerName);
    ref.open();
    if (!ref.isEmpty()) {
      refNumber = ref.field(0).asInteger();
      refId = ref.field(1).asInteger();
      refDate = ref.field(2).value();
      refSupplierNumber = ref.field(3).value();
    }
  }
  // The terms of the supplier's record, or those of the options when there is no record. They
  // stand only until close(), which sets the terms again once the file's payments have been
  // matched.
  const QVariant supplierTerms =
      supplier.id > 0 ? archive::FirstValue(c_, QStringLiteral("select Pagamento_ID from Fornitor where Id = ?"), {supplier.id})
                      : QVariant();
  const bool supplierExists = supplier.id > 0 && !archive::FirstValue(c_, QStringLiteral("select Id from Fornitor where Id = ?"),
                                                             {supplier.id}).isNull();
  // Taken immediately before the insert that uses it and inside the same transaction. The kind and
  // the shared-numbering option are passed on because they decide which documents are counted
  // together.
  state.progressive = purchases::NextProgressivoCarico(c_, state.kind, context_.today, settings_.sharedNumbering);
  const int id = insert(
      c_,
      QStringLiteral("insert into fattura (NCFattNumRif, NCFattIDRif, NCFattDataRif, NCFattNumRifCarico, Fornitore_ID, "
                     "Fornitore, Num, RitenutaAcconto, ProgressivoCarico, Storico, FattNota, Carico, ImportatoXml, "
                     "NumeroCarico, Data, DataRegistrazione, ModPagamento_Id, ScissionePagamenti, TipoDocumento) values "
                     "(?, ?, ?, ?, ?, ?, 1, ?, ?, false, ?, true, true, ?, ?, ?, ?, ?, ?)"),
      {refNumber, refId, refDate, refSupplierNumber, supplier.id, supplier.name.left(80),
       state.withholding > 0 ? QVariant(state.withholding) : QVariant(), state.progressive, credit, state.number,
       state.date, context_.today, supplierExists ? supplierTerms : QVariant(settings_.purchaseTerms),
       state.splitPayment, state.type.left(4)});
  // An invoice may be the one that earlier credit notes have been waiting for; a credit note
  // cannot be credited by another, so it skips this.
  if (!credit) linkWaitingCreditNotes(supplier, state, id);
  return id;
}

// The supplier's credit notes registered before the invoice they name (by
// its number and date) and linked to no stored purchase take the new
// invoice, in its import's transaction.
void FileImport::linkWaitingCreditNotes(const Supplier& supplier, const BodyState& state, int invoiceId) {
  // Both the number and the date stored on the note must agree with the new invoice. A note for
  // invoice 15 that was imported first holds "15" and its date with no valid link; when invoice 15
  // arrives, this sets the link to its id. Notes that already point to a stored document are left
  // alone.
  QString sql = QStringLiteral("update fattura set NCFattIDRif = ?, NCFattNumRif = 1 where Carico = true and "
                               "FattNota = true and Fornitore_ID = ? and NCFattNumRifCarico = ? and NCFattDataRif = ? "
                               "and ") +
                kUnlinkedNote;
  QVariantList values{invoiceId, supplier.id, state.number, state.date};
  if (supplier.id == 0) {
    sql += QStringLiteral(" and Fornitore = ?");
    values << supplier.name.left(80);
  }
  archive::Execute(c_, sql, values);
}

// A stored note whose credited purchase is not linked (or no longer
// there) is linked to the purchase the file names, when it is stored.
void FileImport::linkCreditedInvoice(int noteId) {
  // 0 is what findDocument gives when the note is not stored, and there is nothing to link then.
  if (noteId == 0) return;
  archive::Query ref(&c_);
  // Only references whose invoice was found while staging have an id above 0; the first of them is
  // used. The condition kUnlinkedNote in the update keeps a link that already leads to a stored
  // document.
  ref.setSql(QStringLiteral("select FattRif_Num, FattRif_Id, Data, Numero from TempXml_NotaCredito where "
                            "NomeComputer = ? and FattRif_Id > 0 order by Id"));
  ref.addParameter(context_.computerName);
  ref.open();
  if (ref.isEmpty()) return;
  archive::Execute(c_, QStringLiteral("update fattura set NCFattNumRif = ?, NCFattIDRif = ?, NCFattDataRif = ?, "
                                      "NCFattNumRifCarico = ? where Id = ? and ") + kUnlinkedNote,
                   {ref.field(0).asInteger(), ref.field(1).asInteger(), ref.field(2).value(), ref.field(3).value(),
                    noteId});
}

void FileImport::writeRow(const BodyState& state, const StoredRow& r) {
  // The tables differ in their column names and in Scarico, but both statements take the same
  // seventeen values in the same order, so one list serves both. A placeholder added to one must
  // be added to the other at the same position.
  const bool invoice = state.kind == PurchaseKind::Invoice;
  const QString sql =
      invoice ? QStringLiteral("insert into Movimenti (Um, Data, Storico, Scarico, Descrizione, ValoreUnitario, "
                               "Codice, Sconto, Sconto2, Sconto3, Sconto4, AliquotaIva, TotaleImponibile, "
                               "PrezzoCompleto, Fattura_ID, Iva_ID, ContabilitaConti_ID, NumeroRiga, TipoRiga, "
                               "ImportatoXml) values (?, ?, false, false, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "true)")
              : QStringLiteral("insert into NotaCreditoCaricoRighe (Um, Data, Storico, Descrizione, ValoreUnitario, "
                               "Codice, Sconto, Sconto2, Sconto3, Sconto4, AliquotaIva, TotaleImponibile, "
                               "ValoreTotale, NotaCredito_ID, Iva_Id, ContabilitaConti_ID, NumeroRiga, TipoRiga, "
                               "ImportatoXml) values (?, ?, false, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, true)");
  // The row carries the day of the import, not the document's date. ImportatoXml is set by the
  // statement itself and is what linePass looks for when it decides whether a line is already
  // there.
  archive::Execute(c_, sql,
                   {r.quantity, context_.today, r.description.left(100), r.price, r.code, r.discounts[0],
                    r.discounts[1], r.discounts[2], r.discounts[3], r.rate, r.taxable, r.gross, state.documentId,
                    r.vatId, invoice ? settings_.invoiceAccount : settings_.creditNoteAccount, r.number, r.kind});
}

// Turns the staged lines into rows: for each it finds the VAT record, looks for an earlier import
// of the same line, and only then finds or creates the document. As the document is made at the
// first line that needs it, a file whose lines are all registered leaves documentId at 0 and adds
// no empty document.
void FileImport::linePass(const Supplier& supplier, BodyState& state, ImportOutcome& outcome) {
  const bool invoice = state.kind == PurchaseKind::Invoice;
  archive::Query staged(&c_);
  // The order by Id keeps the file's order, contributions last, as body() staged them.
  staged.setSql(QStringLiteral("select * from TempXml_FatturaRighe where NomeComputer = ? order by Id"));
  staged.addParameter(context_.computerName);
  staged.open();
  for (staged.first(); !staged.eof(); staged.next()) {
    const int stagedId = staged.fieldByName(QStringLiteral("Id")).asInteger();
    const int line = staged.fieldByName(QStringLiteral("NumeroRiga")).asInteger();
    const QString code = staged.fieldByName(QStringLiteral("CodiceValore")).asString();
    const double quantity = staged.fieldByName(QStringLiteral("Quantita")).asFloat();
    const QVariant rate = staged.fieldByName(QStringLiteral("AliquotaIVA")).value();
    const QString nature = staged.fieldByName(QStringLiteral("NaturaEsclusioneIva")).asString().toUpper();
    // Looked up before the tests that may skip the line, because the staged row records its VAT id
    // in any case. With the option on, this can add a rate to the archive even for a line that is
    // not written.
    const QVariant vatId = vatRateOf(rate, nature, outcome);
    const int earlier = alreadyImportedIn(supplier, state, code, line, quantity);
    archive::Execute(c_, QStringLiteral("update TempXml_FatturaRighe set AliquotaIVA_ID = ?, Valido = ?, Fattura_Id = ? where Id = ?"),
        {vatId, earlier == 0, earlier == 0 ? QVariant() : QVariant(earlier), stagedId});
    if (earlier != 0) continue;  // never written again, and never without a document
    // True at most until the first line that goes on; the later ones share the document found or
    // made then, together with `existed` and `keptAsIs`.
    if (state.documentId == 0) {
      state.documentId = findDocument(supplier, state);
      state.existed = state.documentId != 0;
      // A document an earlier import of the file wrote may have been edited
      // since: rows the user removed are not added back.
      state.keptAsIs = state.existed && archive::FirstValue(c_, QStringLiteral("select ImportatoXml from fattura "
                                                                               "where Id = ?"),
                                                            {state.documentId})
                                            .toBool();
      if (!state.existed) state.documentId = createDocument(supplier, state);
    }
    if (state.keptAsIs) continue;
    // Reached for a new document and for one that was there but was not written by an import. The
    // latter takes the file's lines once: they are stored with ImportatoXml set, so a second
    // import finds each by its number and adds nothing.
    const QString exists =
        invoice ? QStringLiteral("select Id from Movimenti where Scarico = false and ImportatoXml = true and "
                                 "NumeroRiga = ? and Fattura_ID = ?")
                : QStringLiteral("select IDX from NotaCreditoCaricoRighe where ImportatoXml = true and NumeroRiga = ? "
                                 "and NotaCredito_ID = ?");
    if (!archive::FirstValue(c_, exists, {line, state.documentId}).isNull()) continue;
    const QVariant total = staged.fieldByName(QStringLiteral("TotaleImponibile")).value();
    const double vat = rate.isNull() ? 0 : rate.toDouble();
    // Quantity 1 and no discounts, because the file's line total already includes both. A total of
    // 100.00 at 22 % is stored with a gross of 122.00.
    const double gross = core::RoundTo2Decimals(core::LineTotalWithVat(1, total.toDouble(), 0, 0, 0, 0, vat, false));
    writeRow(state, {line, quantity, staged.fieldByName(QStringLiteral("Descrizione")).asString(),
                     staged.fieldByName(QStringLiteral("PrezzoUnitario")).value(), code,
                     {staged.fieldByName(QStringLiteral("Sconto_1")).value(),
                      staged.fieldByName(QStringLiteral("Sconto_2")).value(),
                      staged.fieldByName(QStringLiteral("Sconto_3")).value(),
                      staged.fieldByName(QStringLiteral("Sconto_4")).value()},
                     rate, total, gross, vatId, QVariant()});
    ++state.rowsWritten;
  }
}

// A VAT rate as the summaries and the lines name it: the rate and, for a
// rate of 0, its nature.
using RateKey = std::pair<double, QString>;
// The nature is dropped for a positive rate, so 22 with and without a stray nature is one key,
// while 0 with N4 and 0 with N1 are two. Lines and summaries must both go through here to be
// comparable.
RateKey rateKey(double rate, const QString& nature) { return {rate, rate > 0 ? QString() : nature.toUpper()}; }

double summaryRate(const pugi::xml_node& sum) {
  return decimalOf(textOf(sum, "AliquotaIVA"), QStringLiteral("AliquotaIVA"), Decimal::Rate).value_or(0);
}

// A body with a VAT summary whose lines (its pension-fund contributions
// among them) have a rate or nature no summary states: the file does not
// say that rate's taxable and VAT, so it cannot be registered at its
// figures and is refused, naming the rate. A body without any summary is
// registered at its lines.
void RefuseRateWithoutSummary(const pugi::xml_node& goods, const std::vector<ReceivedLine>& lines, int index) {
  // Called before any line is staged. With summaries for 22 % and for N4, a line at 10 % throws
  // and ends the import of the whole file. The opposite case, a summary that no line has, passes
  // here and becomes a difference in keepFileFigures.
  std::vector<RateKey> summarised;
  for (const pugi::xml_node& sum : childrenNamed(goods, QStringLiteral("DATIRIEPILOGO")))
    summarised.push_back(rateKey(summaryRate(sum), textOf(sum, "Natura")));
  if (summarised.empty()) return;
  for (const ReceivedLine& line : lines) {
    const RateKey key = rateKey(line.vatRate.value_or(0), line.nature);
    // The comparison of the rates is exact. Both come from decimalOf, so "22" and "22.00" are the
    // same number.
    if (std::find(summarised.begin(), summarised.end(), key) != summarised.end()) continue;
    const QString rate = key.first > 0      ? QStringLiteral("all'aliquota IVA del %1 %")
                                                  .arg(regional::formatNumberShort(key.first))
                         : key.second.isEmpty() ? QStringLiteral("all'aliquota IVA 0 % senza natura")
                                                : QStringLiteral("alla natura IVA %1").arg(key.second);
    throw ReceivedValueError{QStringLiteral("nel documento %1 del file le righe %2 non hanno il loro riepilogo IVA "
                                            "(DatiRiepilogo)")
                                 .arg(index)
                                 .arg(rate)};
  }
}

// A new document is registered at the figures its file declares: each
// rate's taxable and VAT as its summary (DatiRiepilogo) states them and the
// total as ImportoTotaleDocumento. Where the lines' sums differ, each
// difference becomes a row of its own after the file's lines, so that the
// totals, the VAT register, the settlement and the editors count it: a
// rate's taxable difference (a rounding, accessory expenses) an ordinary
// row at the rate, its VAT difference (the supplier's VAT rounded line by
// line) a VAT difference row, and what the declared total holds beyond
// taxable and VAT (a stamp duty without its line, a discount or a rounding
// on the total) a row outside the summary.
void FileImport::keepFileFigures(const pugi::xml_node& body, const BodyState& state, int index,
                                 ImportOutcome& outcome) {
  // A file may hold several summaries for one rate, for instance with different due rules; they
  // are added up under one key. The two flags only choose the wording of the row, no amount is
  // taken from them.
  struct Declared {
    core::DecimalSum taxable, tax;
    bool rounding = false, expenses = false;
  };
  std::map<RateKey, Declared> declared;
  for (const pugi::xml_node& sum : childrenNamed(body.child("DatiBeniServizi"), QStringLiteral("DATIRIEPILOGO"))) {
    Declared& d = declared[rateKey(summaryRate(sum), textOf(sum, "Natura"))];
    d.taxable.add(
        decimalOf(textOf(sum, "ImponibileImporto"), QStringLiteral("ImponibileImporto"), Decimal::Amount).value_or(0));
    d.tax.add(decimalOf(textOf(sum, "Imposta"), QStringLiteral("Imposta"), Decimal::Amount).value_or(0));
    d.rounding |=
        decimalOf(textOf(sum, "Arrotondamento"), QStringLiteral("Arrotondamento"), Decimal::Amount).value_or(0) != 0;
    d.expenses |=
        decimalOf(textOf(sum, "SpeseAccessorie"), QStringLiteral("SpeseAccessorie"), Decimal::Amount).value_or(0) != 0;
  }
  // Read back from the archive rather than taken from the file, so the differences are measured
  // against what was really stored. The vector is not renewed in the loop; each rate adds its own
  // new row to `ofRate`.
  std::vector<purchases::RegisteredRow> rows = purchases::RegisteredRowsOf(c_, state.kind, state.documentId);
  int number =
      archive::FirstValue(c_, state.kind == PurchaseKind::Invoice
                                  ? QStringLiteral("select max(NumeroRiga) from Movimenti where Fattura_ID = ?")
                                  : QStringLiteral("select max(NumeroRiga) from NotaCreditoCaricoRighe where "
                                                   "NotaCredito_ID = ?"),
                          {state.documentId})
          .toInt();
  const auto gross = [](double taxable, double rate) {
    return core::RoundTo2Decimals(core::LineTotalWithVat(1, taxable, 0, 0, 0, 0, rate, false));
  };
  for (const auto& [key, d] : declared) {
    const auto& [rate, nature] = key;
    const QVariant vatId = vatRateOf(rate, nature, outcome);
    if (vatId.isNull()) continue;  // no rate record to hold it: the closing message tells the difference
    // At a positive rate the number is enough; at 0 the nature must agree too, or the exempt rows
    // of one nature would be counted against the summary of another.
    std::vector<purchases::RegisteredRow> ofRate;
    for (const purchases::RegisteredRow& r : rows)
      if (r.vat == rate && (rate > 0 || r.nature.trimmed().toUpper() == nature)) ofRate.push_back(r);
    // Say the summary states 100.00 taxable and 22.00 VAT at 22 % and the lines add up to 99.98: a
    // row of 0.02 is written. Should the lines come to more than the summary, the row is negative.
    const double taxable =
        core::RoundTo2Decimals(d.taxable.value() - purchases::RegisteredTotalsOf(ofRate, 0).taxable);
    if (taxable != 0) {
      // Equal flags mean that neither cause or both are declared, so the text stays general;
      // otherwise it names the one that is.
      const QString description = d.rounding == d.expenses ? QStringLiteral("Differenza del riepilogo IVA")
                                  : d.rounding             ? QStringLiteral("Arrotondamento del riepilogo IVA")
                                                           : QStringLiteral("Spese accessorie del riepilogo IVA");
      writeRow(state, {++number, 1, description, taxable, {}, {}, rate, taxable, gross(taxable, rate), vatId, {}});
      // The new row must count before the VAT is compared. Left out, its own VAT would appear as a
      // difference and be written a second time.
      ofRate.push_back({taxable, rate, nature});
    }
    // With 100.00 now registered at 22 %, the rows give 22.00. A summary that states 22.01 leaves
    // 0.01, written as a row with no price and no taxable whose gross is the VAT difference alone.
    const double tax = core::RoundTo2Decimals(d.tax.value() - purchases::RegisteredTotalsOf(ofRate, 0).vat);
    if (tax != 0)
      writeRow(state, {++number, 1, QStringLiteral("Arrotondamento dell'IVA del riepilogo"), 0, {}, {}, rate, 0, tax,
                       vatId, QString::fromLatin1(purchases::kVatDifferenceRow)});
  }
  if (!state.declaredTotal) return;
  // Reckoned again from the archive, so that the difference rows just written are part of the
  // total and are not counted once more below.
  const purchases::DocumentTotals registered =
      purchases::RegisteredTotalsOf(purchases::RegisteredRowsOf(c_, state.kind, state.documentId), state.withholding);
  const double total = core::RoundTo2Decimals(*state.declaredTotal);
  // The registered total has the withholding already taken off; adding it back gives taxable plus
  // VAT. With 1000.00, VAT of 220.00 and 200.00 withheld these are 1020.00 and 1220.00.
  const double beforeWithholding = core::RoundTo2Decimals(registered.total + state.withholding);
  // Files state the total with or without the withholding, so either figure counts as agreement.
  // In the example above 1220.00 and 1020.00 both end here, while 1222.00 leaves 2.00 for a row of
  // its own.
  if (total == beforeWithholding || total == registered.total) return;
  const double beyond = core::RoundTo2Decimals(total - beforeWithholding);
  const pugi::xml_node document = body.child("DatiGenerali").child("DatiGeneraliDocumento");
  // The elements of the file that could explain the amount, used for the row's description only;
  // the amount itself is not divided among them. A difference that none of them explains also gets
  // a note for the user.
  QStringList causes;
  if (document.child("DatiBollo")) causes << QStringLiteral("imposta di bollo");
  for (const pugi::xml_node& a : childrenNamed(document, QStringLiteral("SCONTOMAGGIORAZIONE"))) {
    const QString cause = textOf(a, "Tipo").toUpper() == u"MG" ? QStringLiteral("maggiorazione sul totale")
                                                               : QStringLiteral("sconto sul totale");
    if (!causes.contains(cause)) causes << cause;
  }
  if (!textOf(document, "Arrotondamento").isEmpty()) causes << QStringLiteral("arrotondamento del totale");
  QString description = causes.isEmpty() ? QStringLiteral("differenza dal totale del documento") : causes.join(u", ");
  // The text is never empty here, as it falls back on a fixed phrase, so its first character
  // exists.
  description[0] = description[0].toUpper();
  // Rate 0 and no VAT record, with taxable and gross both set to the difference. The row's kind is
  // what marks it as standing outside the VAT summary.
  writeRow(state, {++number, 1, description, beyond, {}, {}, 0, beyond, beyond, {},
                   QString::fromLatin1(purchases::kOutsideSummaryRow)});
  if (causes.isEmpty())
    outcome.notes << QStringLiteral("Attenzione: il documento %1 del file dichiara un importo totale di %2, "
                                    "imponibile più IVA danno %3: la differenza di %4 è registrata come riga a sé, "
                                    "da controllare.")
                         .arg(index)
                         .arg(regional::formatNumber(total, 2), regional::formatNumber(beforeWithholding, 2),
                              regional::formatNumber(beyond, 2));
}

void FileImport::stagePayments(const pugi::xml_node& body, const Supplier& supplier, int documentId) {
  // Every block's details are instalments: an advance (TP03) and the
  // instalments of the rest, or one block for each part of the amount.
  for (const pugi::xml_node& payment : childrenNamed(body, QStringLiteral("DATIPAGAMENTO"))) {
    // The conditions belong to the block and are repeated on each of its payments, because
    // matchPaymentModes reads them there. ModPagamento_ID starts at 0, meaning that no mode has
    // been found yet. The document id may be 0, when every line was already imported.
    const QString conditions = textOf(payment, "CondizioniPagamento");
    for (const pugi::xml_node& d : childrenNamed(payment, QStringLiteral("DETTAGLIOPAGAMENTO"))) {
      const std::optional<int> days =
          wholeOf(textOf(d, "GiorniTerminiPagamento"), QStringLiteral("GiorniTerminiPagamento"), 0, 999);
      archive::Execute(c_, QStringLiteral("insert into TempXml_Pagamenti (CondizioniPagamento, Beneficiario, ModalitaPagamento, "
                             "ModPagamento_ID, DataRiferimentoTerminiPagamento, GiorniTerminiPagamento, "
                             "DataScadenzaPagamento, ImportoPagamento, IstitutoFinanziario, IBAN, CodicePagamento, "
                             "Fattura_Id, Valido, Fornitore_ID, NomeComputer) "
                             "values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, true, ?, ?)"),
          {conditions, textOf(d, "Beneficiario"), textOf(d, "ModalitaPagamento"),
           orNull(dateOf(textOf(d, "DataRiferimentoTerminiPagamento"), QStringLiteral("DataRiferimentoTerminiPagamento"))),
           days ? QVariant(*days) : QVariant(),
           orNull(dateOf(textOf(d, "DataScadenzaPagamento"), QStringLiteral("DataScadenzaPagamento"))),
           orNull(decimalOf(textOf(d, "ImportoPagamento"), QStringLiteral("ImportoPagamento"), Decimal::Amount)),
           textOf(d, "IstitutoFinanziario"), textOf(d, "IBAN"), textOf(d, "CodicePagamento"), documentId, supplier.id,
           context_.computerName});
    }
  }
}

// Each payment method of the file that a payment mode stands for gives its
// payments the first mode of that method with as many instalments (or, for
// a payment not in instalments, also one without a fixed number); the last
// method matched gives the document's mode.
int FileImport::matchPaymentModes() {
  // The join leaves out methods that no payment mode stands for; their payments stay at 0, and
  // body() gives them the supplier's terms or the default.
  archive::Query methods(&c_);
  methods.setSql(QStringLiteral(
      "select distinct TempXml_Pagamenti.ModalitaPagamento from TempXml_Pagamenti inner join ModPagamento on "
      "TempXml_Pagamenti.ModalitaPagamento = ModPagamento.PA_ModalitaPagamento_Codice where "
      "TempXml_Pagamenti.ModPagamento_ID = 0 and TempXml_Pagamenti.NomeComputer = ?"));
  methods.addParameter(context_.computerName);
  methods.open();
  int matched = 0;
  for (methods.first(); !methods.eof(); methods.next()) {
    const QString method = methods.field(0).asString();
    archive::Query staged(&c_);
    staged.setSql(QStringLiteral("select CondizioniPagamento from TempXml_Pagamenti where ModalitaPagamento = ? and "
                                 "NomeComputer = ? order by CondizioniPagamento desc"));
    staged.addParameter(method);
    staged.addParameter(context_.computerName);
    staged.open();
    // All payments of the method count together, also those from different blocks.
    const int n = staged.recordCount();
    // With the descending order the first row holds the highest code, so this is true only when
    // every payment of the method is TP01; a single TP02 or TP03 among them makes it false.
    const bool inInstalments = staged.field(0).asString() == u"TP01";
    // Three TP01 payments need a mode with NumeroScadenze 3. One TP02 payment takes a mode with 1
    // or with 0. Among several the lowest Id is used.
    const QVariant mode = archive::FirstValue(
        c_,
        QStringLiteral("select Id from ModPagamento where (NumeroScadenze = ?%1) and PA_ModalitaPagamento_Codice = ? "
                       "order by Id")
            .arg(inInstalments ? QString() : QStringLiteral(" or NumeroScadenze = 0")),
        {n, method});
    if (mode.isNull()) continue;
    matched = mode.toInt();
    archive::Execute(c_, QStringLiteral("update TempXml_Pagamenti set ModPagamento_ID = ? where ModalitaPagamento = ? and "
                           "NomeComputer = ?"),
        {matched, method, context_.computerName});
  }
  return matched;
}

purchases::DocumentTotals FileImport::close(const Supplier& supplier, BodyState& state, int matchedTerms) {
  // The mode matched from the file comes first, then the supplier's terms, then the default of the
  // options. Values below 1 mean "none" at each step; the last is used even if it is 0, and
  // refreshTotals then deals with terms that cannot be found.
  const int terms = matchedTerms >= 1 ? matchedTerms : supplier.terms >= 1 ? supplier.terms : settings_.purchaseTerms;
  archive::Execute(c_, QStringLiteral("update fattura set ModPagamento_Id = ? where Id = ?"), {terms, state.documentId});
  // Read after the update above, so that the head carries the terms just set.
  const purchases::PurchaseDocumentHead head = purchases::ReadPurchaseDocumentHead(c_, state.kind, state.documentId);
  const QString type = state.kind == PurchaseKind::Invoice ? QStringLiteral("C") : QStringLiteral("B");
  archive::Query staged(&c_);
  staged.setSql(QStringLiteral("select * from TempXml_Pagamenti where NomeComputer = ? order by Id"));
  staged.addParameter(context_.computerName);
  staged.open();
  int number = 0;
  core::DecimalSum paid;
  for (staged.first(); !staged.eof(); staged.next()) {
    ++number;
    paid.add(staged.fieldByName(QStringLiteral("ImportoPagamento")).asFloat());
    // Without its due date an instalment falls due on the reference date
    // plus the days of the terms, or else on the document's date.
    QDate due = staged.fieldByName(QStringLiteral("DataScadenzaPagamento")).isNull()
                    ? QDate()
                    : staged.fieldByName(QStringLiteral("DataScadenzaPagamento")).asDateTime().date();
    if (!due.isValid()) {
      // When neither the due date nor a reference date is given, the days of the terms are not
      // used and the document's date stands. A reference date with 30 days falls due thirty days
      // after it.
      const archive::Field reference = staged.fieldByName(QStringLiteral("DataRiferimentoTerminiPagamento"));
      due = reference.isNull() ? state.date
                               : reference.asDateTime().date().addDays(
                                     staged.fieldByName(QStringLiteral("GiorniTerminiPagamento")).asInteger());
    }
    archive::Execute(c_, QStringLiteral("insert into FatturaScadenze (Numero, Fattura_ID, Tipo, Pagato, Operazione, DataScadenza, "
                           "ModPagamento_Id, Importo, Dettagli, Fornitore_id) values (?, ?, ?, false, ?, ?, ?, ?, ?, ?)"),
        {number, state.documentId, type, purchases::InstalmentText(head, number, false), due,
         staged.fieldByName(QStringLiteral("ModPagamento_ID")).value(),
         staged.fieldByName(QStringLiteral("ImportoPagamento")).value(),
         staged.fieldByName(QStringLiteral("CodicePagamento")).value(), supplier.id});
  }
  // Left without a value when the file has no payment, so body() compares the sum with the amount
  // payable only when there is a sum.
  if (number > 0) state.filePayments = core::RoundTo2Decimals(paid.value());
  // Payments of the file have been written as instalments above and must not be made again;
  // without any, the instalments are made from the terms.
  return refreshTotals(state, number > 0 ? Instalments::FromFile : Instalments::ByTerms);
}

// The totals the rows declare (each at the line total the file states) and
// the instalments as `instalments` says; the document's cash-book row
// follows the total when the options keep one.
purchases::DocumentTotals FileImport::refreshTotals(BodyState& state, Instalments instalments) {
  // Must run after all rows are written, the difference rows included, since the totals come from
  // the rows alone.
  const purchases::DocumentTotals totals =
      purchases::RegisteredTotalsOf(purchases::RegisteredRowsOf(c_, state.kind, state.documentId), state.withholding);
  archive::Execute(c_, QStringLiteral("update fattura set TotImponibile = ?, TotImposta = ?, TotFattura = ? where Id = ?"),
      {totals.taxable, totals.vat, totals.total, state.documentId});
  // Read after the totals are stored, because instalments and cash-book row are made from this
  // head; read earlier, it would hold the old amounts.
  const purchases::PurchaseDocumentHead head = purchases::ReadPurchaseDocumentHead(c_, state.kind, state.documentId);
  purchases::InstalmentRun run;
  // close() has already inserted the instalments, so only the cash-book row is left to write, if
  // the options keep one.
  if (instalments == Instalments::FromFile) {
    if (settings_.mirrorRows) run.documentRow = purchases::WriteDocumentCashBookRow(c_, head);
  } else {
    run = purchases::BuildPurchaseInstalments(
        c_, head, instalments == Instalments::ByTerms ? purchases::InstalmentMode::Rebuild : purchases::InstalmentMode::Refresh,
        settings_.mirrorRows, context_.today);
    // The document owes what is payable whatever terms the archive holds,
    // unless its kind owes its supplier nothing.
    state.notOwed = run.outcome == purchases::InstalmentOutcome::NotOwed;
    // A document with nothing to pay owes nothing: no instalment of 0.00.
    if (instalments == Instalments::ByTerms && run.outcome != purchases::InstalmentOutcome::Written &&
        run.outcome != purchases::InstalmentOutcome::NothingToPay && !state.notOwed) {
      // Kept before `run` is replaced on the next line, as body() needs the reason for its note.
      state.owedWhole = run.outcome;
      run = purchases::OweWholeAmount(c_, head, state.date, settings_.mirrorRows);
    }
  }
  // Without a new cash-book row the document's link is left as it was and not overwritten with
  // null.
  if (!run.documentRow.isNull())
    archive::Execute(c_, QStringLiteral("update fattura set Finanzia_id = ? where Id = ?"),
                     {run.documentRow, state.documentId});
  return totals;
}

void FileImport::body(const pugi::xml_node& body, int index, const Supplier& supplier, ImportOutcome& outcome) {
  // The staging queries select by computer and not by body, so rows left by the body before would
  // be read as lines or payments of this one.
  clearStaging();
  const pugi::xml_node general = body.child("DatiGenerali");
  const pugi::xml_node document = general.child("DatiGeneraliDocumento");
  if (!document) {
    outcome.skipped.push_back({index, QStringLiteral("manca DatiGeneraliDocumento")});
    return;
  }
  const QString type = textOf(document, "TipoDocumento");
  // A document that cannot be registered is skipped with its reason and the other bodies go on,
  // whereas a value that cannot be read throws and refuses the file.
  const std::optional<PurchaseKind> kind = KindOfDocumentType(type);
  if (!kind) {
    outcome.skipped.push_back(
        {index, type.isEmpty() ? QStringLiteral("manca il tipo documento")
                               : QStringLiteral("il tipo documento %1 non si registra tra gli acquisti").arg(type)});
    return;
  }
  // Amounts in another currency are never taken as euros.
  if (const QString currency = textOf(document, "Divisa").toUpper(); currency != u"EUR")
    throw ReceivedValueError{QStringLiteral("il documento %1 del file è in %2 (Divisa): si registrano soltanto "
                                            "documenti in euro (EUR)")
                                 .arg(index)
                                 .arg(currency)};
  BodyState state;
  state.kind = *kind;
  state.type = type;
  state.date = dateOf(textOf(document, "Data"), QStringLiteral("DatiGeneraliDocumento/Data"));
  state.number = textOf(document, "Numero");
  if (!state.date.isValid() || state.number.isEmpty()) {
    outcome.skipped.push_back({index, state.date.isValid() ? QStringLiteral("manca il numero del documento")
                                                           : QStringLiteral("manca la data del documento")});
    return;
  }
  // A document may hold several withholdings and their amounts are added up. The percentage is
  // read only to be checked: decimalOf throws on a bad one and its result is not used.
  for (const pugi::xml_node& w : childrenNamed(document, QStringLiteral("DATIRITENUTA"))) {
    state.withholding +=
        decimalOf(textOf(w, "ImportoRitenuta"), QStringLiteral("ImportoRitenuta"), Decimal::Withheld).value_or(0);
    decimalOf(textOf(w, "AliquotaRitenuta"), QStringLiteral("AliquotaRitenuta"), Decimal::Rate);
  }
  state.declaredTotal =
      decimalOf(textOf(document, "ImportoTotaleDocumento"), QStringLiteral("ImportoTotaleDocumento"), Decimal::Amount);
  // What the total may hold beyond the summary: checked as every number read.
  decimalOf(textOf(document.child("DatiBollo"), "ImportoBollo"), QStringLiteral("ImportoBollo"), Decimal::Amount);
  for (const pugi::xml_node& a : childrenNamed(document, QStringLiteral("SCONTOMAGGIORAZIONE"))) {
    decimalOf(textOf(a, "Percentuale"), QStringLiteral("Percentuale di ScontoMaggiorazione"), Decimal::Rate);
    decimalOf(textOf(a, "Importo"), QStringLiteral("Importo di ScontoMaggiorazione"), Decimal::Amount);
  }
  decimalOf(textOf(document, "Arrotondamento"), QStringLiteral("Arrotondamento del documento"), Decimal::Amount);
  // Before the lines, because createDocument, called from linePass, takes the credited invoice
  // from these rows.
  if (state.kind == PurchaseKind::CreditNote) stageReferences(general, supplier);
  const pugi::xml_node goods = body.child("DatiBeniServizi");
  if (!goods) {
    stagePayments(body, supplier, 0);
    outcome.skipped.push_back({index, QStringLiteral("il documento non ha righe (DatiBeniServizi)")});
    return;
  }
  // One summary with "S" is enough to mark the whole document as split payment.
  for (const pugi::xml_node& sum : childrenNamed(goods, QStringLiteral("DATIRIEPILOGO")))
    if (textOf(sum, "EsigibilitaIVA").toUpper() == u"S") state.splitPayment = true;
  std::vector<ReceivedLine> lines;
  int lastLine = 0;
  for (const pugi::xml_node& line : childrenNamed(goods, QStringLiteral("DETTAGLIOLINEE"))) {
    lines.push_back(ReadReceivedLine(line));
    // The highest number and not that of the last line, since the lines may stand in the file in
    // any order and the contributions must be numbered after all of them.
    lastLine = std::max(lastLine, lines.back().number);
  }
  for (const ReceivedLine& contribution : ReadContributions(document, lastLine)) lines.push_back(contribution);
  RefuseRateWithoutSummary(goods, lines, index);
  // Everything that can refuse the lines has run by now; from here on they are read from staging.
  for (const ReceivedLine& line : lines) stageLine(line, supplier);
  linePass(supplier, state, outcome);
  // Only a new document is brought to the file's figures. One that was already there may hold
  // other rows, and a difference from the file would not be the file's.
  if (state.documentId != 0 && !state.existed) keepFileFigures(body, state, index, outcome);
  // After linePass, so that the staged payments carry the document's id.
  stagePayments(body, supplier, state.documentId);
  // When all lines were imported before, documentId is still 0, but the stored note may be waiting
  // for its invoice; it is then searched so that a new import can complete the link.
  if (state.kind == PurchaseKind::CreditNote)
    linkCreditedInvoice(state.documentId != 0 ? state.documentId : findDocument(supplier, state));
  if (state.documentId == 0) {
    outcome.skipped.push_back({index, QStringLiteral("tutte le righe risultano già importate")});
    return;
  }
  int matched = 0;
  if (!childrenNamed(body, QStringLiteral("DATIPAGAMENTO")).empty()) {
    matched = matchPaymentModes();
    // Payments whose method matched no mode take the same fallback that close() uses for the
    // document. Only rows still at 0 are touched, so the matches just made stay.
    archive::Execute(c_, QStringLiteral("update TempXml_Pagamenti set ModPagamento_ID = ? where ModPagamento_ID = 0 and "
                           "NomeComputer = ?"),
        {supplier.terms >= 1 ? supplier.terms : settings_.purchaseTerms, context_.computerName});
  }
  // A new document gets its instalments from the file; one that was there
  // and took rows has its totals and instalments made again over them.
  std::optional<purchases::DocumentTotals> totals;
  // A document that was there and took no row gets neither: its totals and instalments stay
  // untouched, `totals` stays empty and nothing is compared with the file.
  if (!state.existed) {
    totals = close(supplier, state, matched);
  } else if (state.rowsWritten > 0) {
    totals = refreshTotals(state, Instalments::Refresh);
  }
  if (totals)
    if (const auto difference = RegisteredDifference(body, *totals, state, index)) outcome.notes << *difference;
  if (state.owedWhole) {
    // Read again from the archive, so the note gives the amount after the totals were stored.
    const double payable = purchases::ReadPurchaseDocumentHead(c_, state.kind, state.documentId).payable();
    outcome.notes << QStringLiteral("Attenzione: il documento %1 del file non ha dati di pagamento e %2: l'importo da "
                                    "pagare di %3 è registrato in una sola rata con scadenza %4, la data del "
                                    "documento.")
                         .arg(index)
                         .arg(*state.owedWhole == purchases::InstalmentOutcome::TooManyInstalments
                                  ? QStringLiteral("la sua modalità di pagamento ha più di 12 scadenze")
                                  : QStringLiteral("non è stata trovata una modalità di pagamento (del fornitore o "
                                                   "predefinita per gli acquisti)"),
                              regional::formatNumber(payable, 2), regional::formatDate(state.date));
  }
  // Refreshing a document that was already there can set the flag too, but the sentence about
  // missing instalments holds only for a new one.
  if (state.notOwed && !state.existed)
    outcome.notes << QStringLiteral("Il documento %1 del file è %2: non si deve nulla al fornitore, perciò non è "
                                    "registrata alcuna rata né riga di prima nota (il file non ha dati di pagamento).")
                         .arg(index)
                         .arg(purchases::NotOwingKindText(state.type));
  if (state.filePayments) {
    // Payments of 1000.00 against 1020.00 payable give a note with a difference of -20.00. The
    // instalments stay as the file states them.
    const double payable =
        purchases::OwedToSupplier(c_, purchases::ReadPurchaseDocumentHead(c_, state.kind, state.documentId));
    if (core::RoundTo2Decimals(*state.filePayments - payable) != 0)
      outcome.notes << QStringLiteral("Attenzione: nel documento %1 del file i pagamenti sommano %2, l'importo da "
                                      "pagare è %3 (differenza %4): controllare le scadenze.")
                           .arg(index)
                           .arg(regional::formatNumber(*state.filePayments, 2), regional::formatNumber(payable, 2),
                                regional::formatNumber(*state.filePayments - payable, 2));
  }
  // createDocument sets the number only for a new document; for one found in the archive it is
  // read here, since the report shows it.
  if (state.progressive == 0)
    state.progressive = archive::FirstValue(c_, QStringLiteral("select ProgressivoCarico from fattura where Id = ?"),
                                   {state.documentId})
                            .toInt();
  outcome.documents.push_back(
      {state.kind, state.documentId, state.progressive, state.number, state.existed, state.rowsWritten,
       state.keptAsIs});
  clearStaging();
}

// ---- What a file must hold -------------------------------------------------

// A required element: a block, with the required elements inside it, or a
// value, which must not be empty.
struct Required {
  // `children` is for a block and `value` for an element with text. Both are tested by
  // firstMissing, so a block may be empty of text and still pass if its own required elements are
  // there.
  const char* name;
  std::vector<Required> children;
  bool value = false;
};

// The first required element missing under `parent`, as its path; empty
// when every one is there.
QString firstMissing(const pugi::xml_node& parent, const std::vector<Required>& required, const QString& path) {
  // Goes in depth first and in the order of the list, so the element named is the first missing in
  // the order of the tables below. The path grows on the way down, as in
  // "FatturaElettronicaHeader/DatiTrasmissione/IdTrasmittente/IdCodice".
  for (const Required& r : required) {
    const QString here = path + u'/' + QString::fromLatin1(r.name);
    // child() gives the first element of that name, so for a repeated one such as DettaglioLinee
    // the first decides.
    const pugi::xml_node n = parent.child(r.name);
    if (!n || (r.value && QString::fromUtf8(n.child_value()).trimmed().isEmpty())) return here;
    if (const QString deeper = firstMissing(n, r.children, here); !deeper.isEmpty()) return deeper;
  }
  return {};
}

// The blocks the exchange system requires of every file, which the import
// reads: the transmission data, the supplier and the buyer, and of each
// body its type, currency, date and number and at least one line. A file
// without one of them is refused whole, with the block named.
QString MissingBlock(const pugi::xml_node& header, const std::vector<pugi::xml_node>& bodies) {
  // The two helpers keep the tables below readable as an outline of the file. The tables are
  // static and so are built once, at the first import.
  const auto block = [](const char* name, std::vector<Required> children = {}) {
    return Required{name, std::move(children), false};
  };
  const auto value = [](const char* name) { return Required{name, {}, true}; };
  static const std::vector<Required> kHeader = {
      block("DatiTrasmissione", {block("IdTrasmittente", {value("IdPaese"), value("IdCodice")}),
                                 value("ProgressivoInvio"), value("FormatoTrasmissione"), value("CodiceDestinatario")}),
      block("CedentePrestatore", {block("DatiAnagrafici", {block("Anagrafica"), value("RegimeFiscale")}), block("Sede")}),
      block("CessionarioCommittente", {block("DatiAnagrafici", {block("Anagrafica")}), block("Sede")}),
  };
  static const std::vector<Required> kBody = {
      block("DatiGenerali",
            {block("DatiGeneraliDocumento", {value("TipoDocumento"), value("Divisa"), value("Data"), value("Numero")})}),
      block("DatiBeniServizi", {block("DettaglioLinee", {value("NumeroLinea")})}),
  };
  if (!header) return QStringLiteral("manca il blocco FatturaElettronicaHeader");
  if (const QString m = firstMissing(header, kHeader, QStringLiteral("FatturaElettronicaHeader")); !m.isEmpty())
    return QStringLiteral("manca il blocco %1").arg(m);
  if (bodies.empty()) return QStringLiteral("manca il blocco FatturaElettronicaBody");
  // With a single body its number would tell the user nothing, so it is named only when there are
  // several, counted from 1.
  for (size_t i = 0; i < bodies.size(); ++i)
    if (const QString m = firstMissing(bodies[i], kBody, QStringLiteral("FatturaElettronicaBody")); !m.isEmpty())
      return bodies.size() == 1 ? QStringLiteral("manca il blocco %1").arg(m)
                                : QStringLiteral("manca il blocco %1 del documento %2").arg(m).arg(i + 1);
  return {};
}

// A body whose VAT summaries give another taxable amount than its lines
// (with the summaries' rounding): the note that names the difference.
std::optional<QString> SummaryDifference(const pugi::xml_node& body, int index) {
  // Compares the file with itself and does not look at the archive: line totals, contributions,
  // accessory expenses and roundings on one side, the summaries' taxable amounts on the other.
  // Lines of 100.00, a contribution of 4.00 and expenses of 5.00 agree with a summary of 109.00.
  const pugi::xml_node goods = body.child("DatiBeniServizi");
  core::DecimalSum lines, summaries;
  bool anySummary = false;
  const auto add = [](core::DecimalSum& sum, const pugi::xml_node& parent, const char* name) {
    sum.add(decimalOf(textOf(parent, name), QString::fromLatin1(name), Decimal::Amount).value_or(0));
  };
  for (const pugi::xml_node& line : childrenNamed(goods, QStringLiteral("DETTAGLIOLINEE"))) add(lines, line, "PrezzoTotale");
  // The 0 only affects the numbering of these lines, which is not used here.
  for (const ReceivedLine& contribution :
       ReadContributions(body.child("DatiGenerali").child("DatiGeneraliDocumento"), 0))
    lines.add(*contribution.total);
  for (const pugi::xml_node& sum : childrenNamed(goods, QStringLiteral("DATIRIEPILOGO"))) {
    anySummary = true;
    add(summaries, sum, "ImponibileImporto");
    add(lines, sum, "SpeseAccessorie");
    add(lines, sum, "Arrotondamento");
  }
  // Each sum is rounded before the subtraction and the result again, so that the fractions of
  // prices with many decimals do not show up as a difference.
  const double difference =
      core::RoundTo2Decimals(core::RoundTo2Decimals(summaries.value()) - core::RoundTo2Decimals(lines.value()));
  if (!anySummary || difference == 0) return {};
  const auto amount = [](double v) { return regional::formatNumber(v, 2); };
  return QStringLiteral("Attenzione: nel documento %1 del file il riepilogo IVA dà un imponibile di %2, le righe "
                        "sommano %3 (differenza %4): controllare il documento.")
      .arg(index)
      .arg(amount(summaries.value()), amount(lines.value()), amount(difference));
}

// A purchase document whose totals, reckoned from its rows, are not the
// file's summary, or whose taxable and VAT are not the total the file
// declares (ImportoTotaleDocumento, with or without the withholding): the
// note that names both.
std::optional<QString> RegisteredDifference(const pugi::xml_node& body, const purchases::DocumentTotals& totals,
                                            const BodyState& state, int index) {
  const auto amount = [](double v) { return regional::formatNumber(v, 2); };
  const std::optional<double>& declared = state.declaredTotal;
  // The total before withholding, compared as in keepFileFigures: a declared total equal to it or
  // to the net one counts as agreement.
  const double gross = core::RoundTo2Decimals(totals.total + state.withholding);
  if (declared && core::RoundTo2Decimals(*declared) != gross && core::RoundTo2Decimals(*declared) != totals.total)
    return QStringLiteral("Attenzione: il documento %1 del file dichiara un importo totale di %2, è stato registrato "
                          "con un totale prima della ritenuta di %3: controllare il documento registrato.")
        .arg(index)
        .arg(amount(*declared), amount(gross));
  // Reached only when the declared total agrees or is not given, so a document gets at most one of
  // the two notes. They matter above all for a document that was already there and took rows, as
  // keepFileFigures does not run for it.
  core::DecimalSum taxable, tax;
  bool anySummary = false;
  for (const pugi::xml_node& sum : childrenNamed(body.child("DatiBeniServizi"), QStringLiteral("DATIRIEPILOGO"))) {
    anySummary = true;
    taxable.add(
        decimalOf(textOf(sum, "ImponibileImporto"), QStringLiteral("ImponibileImporto"), Decimal::Amount).value_or(0));
    tax.add(decimalOf(textOf(sum, "Imposta"), QStringLiteral("Imposta"), Decimal::Amount).value_or(0));
  }
  const double fileTaxable = core::RoundTo2Decimals(taxable.value());
  const double fileTax = core::RoundTo2Decimals(tax.value());
  // Taxable and VAT are compared each on its own, since two opposite errors could give the right
  // sum. A body without summaries has nothing to be compared with.
  if (!anySummary || (core::RoundTo2Decimals(totals.taxable) == fileTaxable && core::RoundTo2Decimals(totals.vat) == fileTax))
    return {};
  return QStringLiteral("Attenzione: il documento %1 del file è stato registrato con imponibile %2 e IVA %3, il "
                        "riepilogo del file dà imponibile %4 e IVA %5: controllare le righe del documento registrato.")
      .arg(index)
      .arg(amount(totals.taxable), amount(totals.vat), amount(fileTaxable), amount(fileTax));
}

}  // namespace

// Reads a line without touching the archive; a number that does not fit its kind throws. Price and
// discounts are rearranged to fit the purchase row, while the line total is kept as stated.
ReceivedLine ReadReceivedLine(const pugi::xml_node& l) {
  ReceivedLine line;
  line.number = wholeOf(textOf(l, "NumeroLinea"), QStringLiteral("NumeroLinea"), 1, 9999).value_or(0);
  // With several article codes the last one becomes the line's code, while the bar code is the
  // last whose type opens with "EAN". A code of type EAN followed by another of the supplier's own
  // thus leaves the EAN in barCode and the other in code.
  for (const pugi::xml_node& a : childrenNamed(l, QStringLiteral("CODICEARTICOLO"))) {
    line.code = textOf(a, "CodiceValore");
    if (textOf(a, "CodiceTipo").left(3).toUpper() == u"EAN") line.barCode = line.code;
  }
  // Added to the name of each value below, so that a refusal tells the user which line to look at.
  const QString where = QStringLiteral(" della linea %1").arg(line.number);
  line.description = textOf(l, "Descrizione");
  // Lines for a fee or a lump sum often state no quantity; they count as one unit.
  line.quantity = decimalOf(textOf(l, "Quantita"), QStringLiteral("Quantita") + where, Decimal::Quantity).value_or(1);
  line.unit = textOf(l, "UnitaMisura");
  const double unitPrice =
      decimalOf(textOf(l, "PrezzoUnitario"), QStringLiteral("PrezzoUnitario") + where, Decimal::Amount).value_or(0);
  // Discounts and surcharges cascade in the file's order, each on the price
  // the earlier ones left (the exchange system's rule). The purchase row
  // applies its four percentage discounts last, in turn, so the file's last
  // run of percentage discounts goes in them (percentages in a row may come
  // in any order) and everything before is folded into the unit price.
  std::vector<PaAdjustment> adjustments;
  for (const pugi::xml_node& b : childrenNamed(l, QStringLiteral("SCONTOMAGGIORAZIONE"))) {
    PaAdjustment a{textOf(b, "Tipo").trimmed().toUpper(), std::nullopt, std::nullopt};
    a.percentage = decimalOf(textOf(b, "Percentuale"), QStringLiteral("Percentuale") + where, Decimal::Rate);
    a.amount = decimalOf(textOf(b, "Importo"), QStringLiteral("Importo") + where, Decimal::Amount);
    // An adjustment of another type is left out, but only after its numbers have been checked. One
    // with no positive percentage can still carry an amount, which keeps it from being a
    // percentage discount below.
    if (a.type == u"SC" || a.type == u"MG") adjustments.push_back(a);
  }
  const auto percentageDiscount = [](const PaAdjustment& a) {
    return a.type == u"SC" && a.percentage.value_or(0) > 0;
  };
  // Walks back from the end over the percentage discounts. For a surcharge of 5 %, then discounts
  // of 10 % and 3 %, it stops at 1: the surcharge goes into the price (100.00 becomes 105.00), and
  // 10 and 3 go into the first two discount fields.
  size_t folded = adjustments.size();
  while (folded > 0 && percentageDiscount(adjustments[folded - 1])) --folded;
  std::vector<PaAdjustment> rest(adjustments.begin() + folded, adjustments.end());
  // Only after the tail has been copied to `rest`, since it cuts that tail off.
  adjustments.resize(folded);
  // The row has four fields. With discounts of 10, 5, 4, 3 and 2 the first four fill them and the
  // 2 goes back among the adjustments, to be folded into the price. Its percentage exists, as only
  // percentage discounts are in `rest`.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i < 4) line.discounts[i] = *rest[i].percentage;
    else adjustments.push_back(rest[i]);
  }
  // The price the discounts and surcharges leave is checked as a price read.
  const double price = AdjustedUnitPrice(unitPrice, adjustments);
  // 1e11 is the first number with twelve digits before the point, so the limit is the eleven
  // digits decimalOf allows a price. Surcharges in a row could pass it although each value read
  // was within its own.
  if (!std::isfinite(price) || std::abs(price) >= 1e11)
    throw ReceivedValueError{QStringLiteral("il prezzo unitario della linea %1, con i suoi sconti e maggiorazioni, "
                                            "supera gli importi ammessi")
                                 .arg(line.number)};
  line.price = price;
  // Not reckoned from price and quantity: the stated total is the one the rows and totals are
  // built on, and a missing one stays without a value.
  line.total = decimalOf(textOf(l, "PrezzoTotale"), QStringLiteral("PrezzoTotale") + where, Decimal::Amount);
  line.vatRate = decimalOf(textOf(l, "AliquotaIVA"), QStringLiteral("AliquotaIVA") + where, Decimal::Rate);
  line.withholding = textOf(l, "Ritenuta").toUpper() == u"SI";
  line.nature = textOf(l, "Natura").toUpper();
  line.administrationReference = textOf(l, "RiferimentoAmministrazione");
  for (const pugi::xml_node& other : childrenNamed(l, QStringLiteral("ALTRIDATIGESTIONALI"))) {
    if (other.child("TipoDato")) line.otherData += QStringLiteral("[TipoDato:") + textOf(other, "TipoDato") + u'|';
    if (other.child("RiferimentoTesto"))
      line.otherData += QStringLiteral("Testo:|") + textOf(other, "RiferimentoTesto") + u']';
    if (other.child("RiferimentoNumero"))
      line.otherData += QStringLiteral("Numero:|") + textOf(other, "RiferimentoNumero") + u']';
    if (other.child("RiferimentoData"))
      line.otherData += QStringLiteral("Data:|") + textOf(other, "RiferimentoData") + u']';
    line.otherData += u']';
  }
  return line;
}

// Describes both a new VAT rate and a nature missing from the code table. Only a rate of 0 looks
// at the nature; checkNature passes 0 for that reason.
QString NewVatRateDescription(double rate, const QString& nature) {
  if (rate > 0) return regional::formatNumberShort(rate) + QStringLiteral(" %");
  const QString code = nature.toUpper();
  for (const NatureText& n : kNatures)
    if (code == QStringView(n.code)) return QString::fromUtf16(n.text).left(250);
  // A nature that is not in the list is described by its own code, so the new record is still
  // recognisable.
  return code.isEmpty() ? QStringLiteral("Aliquota 0 % senza natura") : code;
}

// The code must match exactly. A type in neither group gives no kind, and body() then skips the
// document and names the type in the report.
std::optional<PurchaseKind> KindOfDocumentType(const QString& code) {
  static const QStringList invoices{QStringLiteral("TD01"), QStringLiteral("TD17"), QStringLiteral("TD18"),
                                    QStringLiteral("TD19"), QStringLiteral("TD20"), QStringLiteral("TD21"),
                                    QStringLiteral("TD24"), QStringLiteral("TD25"), QStringLiteral("TD27")};
  if (invoices.contains(code)) return PurchaseKind::Invoice;
  if (code == u"TD04") return PurchaseKind::CreditNote;
  return std::nullopt;
}

bool ImportOutcome::wroteSomething() const {
  // A new document counts in any case, one that was already there only if it took rows. A refusal,
  // a "No" or a file with skipped bodies alone has no documents and gives false.
  for (const ImportedDocument& d : documents)
    if (!d.existed || d.rowsWritten > 0) return true;
  return false;
}

ImportOutcome ImportReceivedDocument(archive::Connection& connection, const pugi::xml_document& document,
                                     const ImportContext& context) {
  ImportOutcome outcome;
  const pugi::xml_node root = document.document_element();
  pugi::xml_node header;
  std::vector<pugi::xml_node> bodies;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const QString name = nameOf(c);
    // The first header is the one used, while all bodies are collected, in the file's order, which
    // gives them the numbers used in the messages.
    if (name == u"FATTURAELETTRONICAHEADER" && !header) header = c;
    if (name == u"FATTURAELETTRONICABODY") bodies.push_back(c);
  }
  // Before any access to the archive, so a file with a block missing changes nothing and asks
  // nothing.
  if (const QString missing = MissingBlock(header, bodies); !missing.isEmpty()) {
    outcome.refusal = missing;
    return outcome;
  }
  // Whatever the way out, this workstation's staging rows go: those of this
  // file, and any a broken earlier import left.
  struct StagingCleared {
    archive::Connection& c;
    const QString& computer;
    // The object is declared before the try block, so it is destroyed after the transaction guard
    // inside it, once the transaction has ended. An exception must not leave a destructor, as it
    // would end the program, hence the catch.
    ~StagingCleared() {
      try {
        ClearStaging(c, computer);
      } catch (const std::exception&) {
        // The next import of this workstation clears them first.
      }
    }
  } cleared{connection, context.computerName};
  try {
    const Settings settings = readSettings(connection);
    const pugi::xml_node transmission = header.child("DatiTrasmissione");
    const pugi::xml_node seller = header.child("CedentePrestatore");
    const bool withSupplier = transmission && seller;
    SupplierData supplierData;
    if (withSupplier) {
      supplierData = readSupplier(seller);
      // One match among four is enough: PEC or recipient code of the transmission, tax code or VAT
      // number of the buyer. When none fits, the context's question is asked; without such a
      // function the answer counts as "No".
      const bool byChannel = sameText(settings.firmPec, textOf(transmission, "PECDestinatario")) ||
                             sameText(settings.firmSdi, textOf(transmission, "CodiceDestinatario"));
      bool byCode = false;
      const pugi::xml_node buyer = header.child("CessionarioCommittente").child("DatiAnagrafici");
      if (buyer)
        byCode = sameText(settings.firmTaxCode, textOf(buyer, "CodiceFiscale")) ||
                 sameText(settings.firmVat, textOf(buyer.child("IdFiscaleIVA"), "IdCodice"));
      // Asked before anything is written: "No" leaves the archive as it was.
      if (!byChannel && !byCode && !(context.importNotAddressed && context.importNotAddressed())) {
        outcome.declined = true;
        return outcome;
      }
    }
    // Opened only after the question, so that no transaction stays open while the user decides.
    // Everything written from here on, the supplier included, depends on the commit at the end.
    archive::TransactionGuard guard(connection);
    Supplier supplier;
    if (withSupplier) {
      // A file the office issued to itself (a self-supply) has the office's
      // own record as its counterpart: it is never made a supplier, nor is a
      // supplier row of it brought up to date.
      Settings forSupplier = settings;
      if (sameText(settings.firmVat, supplierData.vat) || sameText(settings.firmTaxCode, supplierData.taxCode))
        forSupplier.updateMasterData = false;
      supplier = matchSupplier(connection, supplierData, forSupplier);
      // This uses the original option and not `forSupplier`: even in a file the office issued to
      // itself a missing code may be added to its table.
      checkCode(connection, QStringLiteral("PA_RegimeFiscale"), QStringLiteral("regime fiscale"), supplierData.regime,
                supplierData.regime, settings.updateMasterData, outcome);
    }
    outcome.supplierId = supplier.id;
    // Made once for all bodies, with the original settings, so that each nature is noted once for
    // the file.
    FileImport import(connection, context, settings);
    for (size_t i = 0; i < bodies.size(); ++i) {
      import.body(bodies[i], int(i) + 1, supplier, outcome);
      // Runs for skipped bodies as well, since it looks only at the file. A bad number found here
      // still refuses everything, because the commit comes after the loop.
      if (const auto difference = SummaryDifference(bodies[i], int(i) + 1)) outcome.notes << *difference;
    }
    guard.commit();
  } catch (const ReceivedValueError& e) {
    // The notes and documents gathered so far describe work that is not kept; starting from an
    // empty outcome leaves nothing of them in the report.
    outcome = ImportOutcome();
    outcome.refusal = e.message;
  } catch (const archive::ArchiveError& e) {
    outcome = ImportOutcome();
    outcome.refusal = QStringLiteral("l'archivio ha rifiutato l'importazione: ") + e.message();
  }
  return outcome;
}

ImportOutcome ImportReceivedFile(archive::Connection& connection, const QString& path, const ImportContext& context) {
  const ReceivedFile file = ReadReceivedFile(path);
  // The refusal is passed on in an outcome of its own, so the caller shows it through ImportReport
  // like one of the import itself.
  if (!file.accepted()) {
    ImportOutcome refused;
    refused.refusal = file.refusal;
    return refused;
  }
  // `file` shares ownership of the tree and lives until the call returns, so the nodes the import
  // holds stay valid.
  return ImportReceivedDocument(connection, *file.document, context);
}

QString ImportReport(const ImportOutcome& outcome) {
  // A refusal or a "No" ends the report at once, as nothing was registered then. Otherwise come
  // the documents, the skipped bodies and the notes, in this order.
  QString text = QStringLiteral("Termine importazione documento");
  if (!outcome.refusal.isEmpty())
    return text + QStringLiteral("\n\nIl file non è stato importato: ") + outcome.refusal + u'.';
  if (outcome.declined) return text + QStringLiteral("\n\nNessun documento importato.");
  text += u'\n';
  for (const ImportedDocument& d : outcome.documents) {
    const QString kind = d.kind == PurchaseKind::Invoice ? QStringLiteral("Fattura") : QStringLiteral("Nota di credito");
    // Covers a document written by an earlier import and one that was there and took no row; the
    // word "importata" or "presente" tells them apart. It must come before the test of `existed`
    // alone, which is for documents that did take rows.
    if (d.keptAsIs || (d.existed && d.rowsWritten == 0))
      text += QStringLiteral("\n%1 n. %2 già %3 (progressivo %4): nessuna riga aggiunta, il documento resta come è.")
                  .arg(kind, d.number, d.keptAsIs ? QStringLiteral("importata") : QStringLiteral("presente"))
                  .arg(d.progressive);
    else if (d.existed)
      text += QStringLiteral("\n%1 n. %2 già presente (progressivo %3): %4 righe aggiunte, totali e scadenze "
                             "ricalcolati.")
                  .arg(kind, d.number)
                  .arg(d.progressive)
                  .arg(d.rowsWritten);
    else
      text += QStringLiteral("\n%1 n. %2 registrata con progressivo %3.").arg(kind, d.number).arg(d.progressive);
  }
  for (const SkippedBody& s : outcome.skipped)
    text += QStringLiteral("\nDocumento %1 del file non importato: %2.").arg(s.body).arg(s.reason);
  for (const QString& note : outcome.notes) text += u'\n' + note;
  return text;
}

}  // namespace einvoice
