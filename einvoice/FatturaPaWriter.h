#pragma once
// The FatturaPA 1.2.3 tree of one document: the header (transmission data,
// seller, tax representative, buyer, intermediary, issuer) and the body
// (general data with withholdings, stamp duty, pension funds, discounts and
// reasons, the linked documents, work phases, delivery notes, transport,
// main invoice, rows, VAT summaries, vehicles, payments, attachments), in the
// order of the schema. What a document does not hold leaves no element. Every value written is also handed, with its
// schema type and the record and field it comes from, to an optional sink:
// the validity check reads the file through it before anything is written.

#include "einvoice/FatturaPaData.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace pugi {
class xml_document;
}

namespace einvoice {

// The schema types of the values written.
enum class PaType {
  Text10,         // Basic Latin, 1 to 10 characters
  Progressive,    // ProgressivoInvio: 1 to 10 letters and digits (the file name carries it)
  DocumentNumber, // Numero: Basic Latin, 1 to 20 characters, at least one digit
  Yes,            // "SI", the one value of Ritenuta and Art73
  Text15,
  Text20,
  Text35,
  Text60,
  Text100,
  Latin35,        // any character, 1 to 35
  Latin60,        // Basic Latin and Latin-1, 1 to 60 characters
  Latin80,
  Latin100,
  Latin200,
  Latin1000,
  Title,          // Basic Latin, 2 to 10
  Eori,           // 13 to 17 characters
  Code28,         // IdCodice: 1 to 28 characters
  Country,        // two capital letters
  Province,
  Currency,       // three capital letters
  FreightTerm,    // three capital letters
  PostalCode,     // five digits
  TaxCode,        // 11 to 16 capital letters and digits
  RecipientCode,  // 6 or 7 capital letters and digits
  Pec,            // certified address
  Email,          // contact address
  Phone,          // 5 to 12 characters
  StreetNumber,   // 1 to 8 characters
  Iban,
  Amount,         // two decimals
  Decimal,        // two to eight decimals
  Quantity,       // two to eight decimals, not negative
  Rate,           // 0.00 to 100.00
  Date,
  DocumentDate,   // a date not after today
  DateTime,       // yyyy-mm-ddThh:mm:ss
  LineNumber,     // 1 to 9999
  Phase,          // 1 to 999
  Days,           // 0 to 999
  Weight,         // up to four digits and two decimals
  Digits5,        // ABI, CAB: five digits
  Bic,            // 8 or 11 letters and digits
  Packages,       // 1 to 9999
  Nature,         // code tables of the archive
  PaymentMode,
  TaxRegime,
  Shareholder,
  Liquidation,
  Fixed,          // written by the program itself
};

// Where a value comes from: the record ("Ditta", "Cliente Rossi", "Riga 3")
// and its field.
struct PaSource {
  QString record;
  QString field;
};

struct PaValue {
  QString element;
  QString text;
  PaType type;
  PaSource source;
};

using PaValueSink = std::function<void(const PaValue&)>;

inline const char kFatturaPaNamespace[] = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";

// The whole tree into doc (emptied first). A missing attachment text is
// written empty: the export codes the attachments before.
void BuildFatturaPa(pugi::xml_document& doc, const PaExport& data, const PaValueSink& sink = {});

// The UTF-8 text of the file.
QByteArray FatturaPaBytes(const PaExport& data);

// The record names the writer and the check use.
QString CustomerRecord(const PaCustomer& customer);
QString DocumentRecord(const PaDocument& document);

}  // namespace einvoice
