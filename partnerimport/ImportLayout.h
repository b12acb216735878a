#pragma once
// A partner's record layout as data: where each field sits in a line, how it
// is read and which staging column takes it, the code tables of carriage and
// delivery, the length rule, where the consignee's town, province and
// postcode come from and which columns of Spedizioni the staged rows fill,
// with the few rules of a partner that are not a field (values of the whole
// file, a rule on one record) as small hooks. The import pipeline
// (ImportPipeline.h) runs any layout; a partner needs no parser of its own.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace partnerimport {

struct StagedRecord;
struct CustomerPricing;
struct ReadFile;

enum class Reader {
  Text,            // trimmed text
  Number,          // a whole or regional number, a whole one as an integer; blank gives 0
  Decimal,         // digits with the field's implied decimals; blank gives 0
  Date,            // in the layout's date form; blank or unreadable stays empty
  DateOrToday,     // in the layout's date form; today when not later than 1 January 2000
  YearOfDate,      // the year of the date read; empty when the date is
  BillingYear,     // two digits: "20" and the year ("07" gives "2007")
  CarriageCode,    // a number through the carriage table: TipoPorto_id, TipoPorto
  DeliveryCode,    // trimmed text through the delivery table: Tipo_Cons
  DeliveryNumber,  // a number through the delivery table, as its whole-number text
  ClosingDay,      // "LUN" 1 to "DOM" 7, anything else 0
};

// How a layout writes its dates: the form of every Date, DateOrToday and
// YearOfDate field.
enum class DateForm {
  YYYYMMDD,    // "20240315"
  DDMMYYYY,    // "15032024"
  DDsMMsYYYY,  // "15/03/2024"
  YYMMDD,      // "240315", the year 2000 + YY
};

// What a line of carriage terms "Conto servizio" is charged.
enum class ServiceAccount {
  TelephoneFee,  // the line's phone-notice fee alone, no tariff
  NoCharge,      // nothing: the charge stays empty
  Priced,        // the tariff, as any other line
};

struct LayoutField {
  int position;  // first character, from 1
  int length;
  Reader reader;
  const char16_t* column;  // staging column
  int decimals = 0;        // Decimal: the implied decimals
  int keep = 0;            // Text: the first `keep` characters of the trimmed text; 0 all
};

struct CarriageTerms {
  int code;
  int id;                 // TipoPorto_id
  const char16_t* text;   // TipoPorto
};

struct DeliveryTerms {
  const char16_t* code;   // as read, trimmed ("" for blank)
  int tipoCons;           // Tipo_Cons
  bool telephone;         // adds the customer's telephone charge
};

// One column of the shipment insertion: the Spedizioni column and the value
// selected for it from the staging row (a staging column, a literal, or
// TipologiaConsegne.Descrizione through the delivery type).
struct InsertColumn {
  const char16_t* shipmentColumn;
  const char16_t* value;
};

// What the layout's file-wide values may depend on.
struct FileContext {
  QDate today;
  QString fileName;  // without its folder
};

struct ImportLayout {
  QString partnerKey;    // OpzioniClientiSpeciali.Nominativo
  int button = 0;        // btnCliente<button>
  QString stagingTable;  // TempTracciato<partner>
  QString filterEnd;     // the end of the file dialog's filter
  int recordLength = 0;  // a line must be exactly this long; 0: any length
  bool longerAccepted = false;  // a line longer than recordLength is read too
  DateForm dates = DateForm::YYYYMMDD;
  std::vector<LayoutField> fields;
  std::vector<CarriageTerms> carriage;  // a code not listed: carriageOther, else both columns empty
  std::optional<CarriageTerms> carriageOther;
  std::vector<DeliveryTerms> delivery;  // a code not listed: Tipo_Cons empty
  // The staging columns that give the consignee's town, province and
  // postcode for the chief-town check and the tariff.
  QString townColumn, provinceColumn, postcodeColumn;
  // The staging columns of the weight and volume priced.
  QString weightColumn, volumeColumn;
  std::vector<InsertColumn> insert;

  ServiceAccount serviceAccount = ServiceAccount::TelephoneFee;
  // The consignee is also a chief-town one when IndirizziItalia gives the
  // postcode a chief town.
  bool chiefTownByStreets = false;
  // The lines of one shipment number (one per parcel label) become one row:
  // the shipment's first line, with NumEtichette the number of its lines.
  bool mergeLabels = false;
  // Lines of 5 to skipUpTo characters are skipped; 0: none.
  int skipUpTo = 0;
  // Staging values every row takes.
  std::vector<std::pair<QString, QVariant>> constants;
  // The staging column that takes the Comuni Id found by the chief-town
  // check (0 when none is found); empty: not staged.
  QString townIdColumn;
  // The consignee's postcode is looked up in Comuni by town and province
  // (empty when not found) instead of read.
  bool postcodeFromTown = false;
  // The layout's rules on one record, after its fields are read; they may
  // set the staging columns named in adjustColumns, the carriage terms and
  // the chief-town flag, and throw core::HelperError to refuse the line.
  std::function<void(StagedRecord& record, const QString& line)> adjust;
  std::vector<const char16_t*> adjustColumns;
  // Staging values every row of one file takes, found before its lines are
  // staged; throws core::HelperError to refuse the file.
  std::function<QVariantHash(const QStringList& lines, const FileContext& context)> fileValues;
  // Surcharges added to the tariff charge at the chargeable weight; the hook
  // may write the staging columns that show them.
  std::function<double(QVariantHash& values, double chargeableWeight, const CustomerPricing& pricing)> surcharge;
  // A consignee's town that Comuni holds neither by name nor by postcode
  // leaves the destination class (and the town id) empty and is priced at
  // the chief-town rate; otherwise it is a province destination.
  bool unknownTownAtChiefRate = false;
  // A file that is not lines of records (an XML load list) is read whole by
  // this reader, which names in adjustColumns the staging columns it fills;
  // it throws ImportError to refuse the file.
  std::function<ReadFile(const QByteArray& bytes)> readFile;
};

// The layouts that run on the pipeline, by button number; nullptr for a
// button whose layout is not there.
const ImportLayout* LayoutOfButton(int button);

// The 570-character family: Halvento (button 1), Jandorra (9), Pelsino (16).
const ImportLayout& HalventoLayout();
const ImportLayout& JandorraLayout();
const ImportLayout& PelsinoLayout();

// The carriage-terms id priced by the telephone charge alone.
inline constexpr int kServiceAccountCarriage = 5;

// The helpers the partners' layouts are written with.

// A layout of the consignee columns DestinatarioLocalita, DestinatarioProvincia
// and DestinatarioCap, priced by Peso and Volume; fields, codes and insertion
// still to give.
ImportLayout PartnerLayout(const char16_t* key, int button, const char16_t* table, const char16_t* filterEnd);

// An insertion column that takes the staging column of its own name.
constexpr InsertColumn Same(const char16_t* column) { return {column, column}; }

// Runs of insertion columns that most partners' lists hold in this order:
// the shipment's state, delivery type, deliver-by date, labels, code,
// pallets, consignee name and town (head); the consignee's province, the
// parcels, weight, destination type, sender and carriage terms with their
// amounts (pricing); the document, the charge, address, notes, customer,
// bordereau and the just-imported mark (document and link).
const std::vector<InsertColumn>& InsertHead();
const std::vector<InsertColumn>& InsertPricing();
const std::vector<InsertColumn>& InsertDocumentAndLink();
// Lists of insertion columns one after the other.
std::vector<InsertColumn> JoinColumns(std::initializer_list<std::vector<InsertColumn>> parts);

// The label count of a first and a last label number: last minus first.
qlonglong LabelCount(const QString& line, int first, int last, int length);

// A bordereau code of the day: the prefix, the day as yyyymmdd and, when a
// file name is given, "-" and the name ("QV-20241102-F1.txt").
QString DayBordereau(const char16_t* prefix, const QDate& day, const QString& fileName = {});

}  // namespace partnerimport
