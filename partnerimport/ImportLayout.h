#pragma once
// A partner's record layout as data: where each field sits (a position in a
// fixed-width line, a field number of a ";"-separated line, a column of a
// workbook's first sheet), how it is read and which staging column takes it, the code tables of carriage and
// delivery, the length rule, where the consignee's town, province and
// postcode come from and which columns of Spedizioni the staged rows fill,
// with the few rules of a partner that are not a field (values of the whole
// file, a rule on one record) as small hooks. The import pipeline
// (ImportPipeline.h) runs any layout; a partner needs no parser of its own.

#include "platform/workbook/Workbook.h"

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
}  // namespace partnerimport
namespace shipments {
class TariffRows;
enum class Calculator;
}
namespace archive {
class Connection;
}
namespace partnerimport {

// How a layout's file holds its records.
enum class RecordForm {
  // One record a line, each field at its character position (from 1) with
  // its length.
  Fixed,
  // ";"-separated lines, no quoting: the first line is a heading and is never
  // read, a line over 30 characters is a record, one of 5 to 30 is passed
  // over and a shorter one ends the reading. A field is a field number
  // (from 1), its text as it stands.
  Delimited,
  // The rows of a workbook's first sheet from firstRow, below the row bound:
  // a field is a column (from 0), its text as the office suite shows it.
  Cells,
};

enum class Reader {
  Text,            // fixed-width: trimmed; delimited or a cell: as it stands
  TextTrimEnd,     // without its trailing blanks
  TextTrimStart,   // without its leading blanks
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
  RequiredDate,    // in the layout's date form; blank or unreadable refuses the record
  Amount,          // "." read as the decimal comma ("12.5" is 12,5); blank gives 0
  Digits,          // digits only, kept as text with their leading zeros; blank refuses the record
  Postcode,        // the first 5 characters, a 4-character one with a leading "0"
  AmountDotsRemoved,  // "." dropped as thousands marks ("1.234,5"); blank leaves the column unset
  RegionalAmount,     // as the workstation reads it, "." refused; blank leaves the column unset
  Count,              // a whole number, "." dropped as thousands marks; blank leaves the column unset
  DateIfAny,          // in the layout's date form; blank leaves the column unset, unreadable refuses the record
  WholeNumber,        // a whole number as it stands; blank or anything else refuses the record
  DateSerial,         // a date as the spreadsheet's day number from 30/12/1899 ("45352" is 01/03/2024)
  RegionalOrZero,     // as RegionalAmount; blank gives 0
  RegionalRequired,   // as RegionalAmount; blank refuses the record
  ParsedAmount,       // core::ParseAmount: an Italian amount, "€" and blanks aside; blank gives 0
  RequiredAmount,     // as Amount; blank refuses the record
  ThousandsAmount,    // "." a thousands mark ("1.234,50"), but a decimal point before two last digits
                      // without a comma ("12.50"); blank gives 0
};

// How a layout writes its dates: the form of every Date, DateOrToday and
// YearOfDate field.
enum class DateForm {
  YYYYMMDD,    // "20240315"
  DDMMYYYY,    // "15032024"
  DDsMMsYYYY,  // "15/03/2024"
  YYMMDD,      // "240315", the year 2000 + YY
  // Day from characters 1-2, month 4-5, year 7-10 (as far as the text
  // reaches: under 10 characters the years after 2000): "05/03/25" and
  // "05/03/2025" are 5 March 2025, "5/3/2025" is no date.
  DayMonthYear,
  ShortDate,  // the workstation's short date in the first 10 characters: "05/03/2025", "5/3/25"
};

// What a line of carriage terms "Conto servizio" is charged.
enum class ServiceAccount {
  TelephoneFee,  // the line's phone-notice fee alone, no tariff
  NoCharge,      // nothing: the charge stays empty
  Priced,        // the tariff, as any other line
};

struct LayoutField {
  int position;  // Fixed: first character, from 1; Delimited: field number, from 1; Cells: column, from 0
  int length;    // Fixed: the field's width; else 0
  Reader reader;
  const char16_t* column;  // staging column
  int decimals = 0;        // Decimal: the implied decimals
  int keep = 0;            // Text, Digits: the first `keep` characters of the text read; 0 all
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
  QString concessionaire;  // the partner's OpzioniClientiSpeciali.CodiceConcessionario
};

struct ImportLayout {
  RecordForm form = RecordForm::Fixed;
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
  // The layout's checks of the archive's settings, before the file is read:
  // throws core::HelperError to stop the import with nothing written.
  std::function<void(archive::Connection& connection)> checkFirst;
  // Staging values every row of one file takes, found before its lines are
  // staged; throws core::HelperError to refuse the file.
  std::function<QVariantHash(const QStringList& lines, const FileContext& context)> fileValues;
  // Surcharges at the chargeable weight: the hook writes the staging columns
  // that hold them (Consegna_Piani, SpeseTelefoniche), which the tariff rule
  // adds to the freight, and gives their sum, the charge of a record that no
  // tariff row prices.
  std::function<double(QVariantHash& values, double chargeableWeight, const CustomerPricing& pricing)> surcharge;
  // A consignee's town that Comuni holds neither by name nor by postcode
  // leaves the destination class (and the town id) empty, and the tariff
  // lookup then takes the chief-town rate; otherwise it is a province
  // destination.
  bool unknownTownUnclassified = false;
  // A file that is not lines of records (an XML load list) is read whole by
  // this reader, which names in adjustColumns the staging columns it fills;
  // it throws ImportError to refuse the file.
  std::function<ReadFile(const QByteArray& bytes)> readFile;

  // The staging table has SpeseTelefoniche: every row takes its phone-notice
  // charge there.
  bool stagesTelephoneCharge = true;
  // The customer's own rule that prices every record (as "Calcola" prices
  // the shipment), on the values the shipment is written with; without one
  // a record is priced by the standard tariff rule.
  std::optional<shipments::Calculator> calculator;
  // The layout's own pricing, in place of the tariff rule: the charge of
  // the record from the customer's tariff rows (in their order), nothing
  // when no row serves; it may stage further values (adjustColumns).
  std::function<std::optional<double>(StagedRecord& record, const shipments::TariffRows& tariffs,
                                      const CustomerPricing& pricing)>
      charge;
  // The charge of a record that no tariff row prices (counted in the closing
  // message all the same); empty leaves it unset.
  std::optional<double> unpricedCharge;
  // The rows of one shipment number become the first of them, the columns
  // named summed (an empty value counts 0) and the joined column's texts
  // joined by " - " in file order, cut to joinedWidth.
  struct RowMerge {
    std::vector<const char16_t*> summed;
    const char16_t* joined = nullptr;
    int joinedWidth = 0;
  };
  std::optional<RowMerge> mergeRows;
  // The layout's own work on this workstation's staged rows, in the run's
  // transaction: before the shipments the customer has are dropped
  // (priceTogether: prices that need all the rows or more of the archive,
  // such as one consignee's shipments priced together), and
  // once they are, before the bordereaux (consolidate: the pallets of one
  // shipment made one row; a list written for outside). What they return is
  // added to the closing message.
  // The rows of one shipment number are the parts of one shipment (pallets)
  // that consolidate joins.
  bool numberJoins = false;
  using StagedRowsStep =
      std::function<QStringList(archive::Connection& connection, const QString& computerName, const CustomerPricing& pricing)>;
  StagedRowsStep priceTogether;
  StagedRowsStep consolidate;

  // Cells: the first row read (from 0); the rows before it are titles.
  int firstRow = 1;
  // Cells: whether the list ends at this row (it and later rows unread).
  std::function<bool(const workbook::SheetTexts& sheet, int row)> endsList;
  // Cells: the layout's rules on one row, after its fields are read, as
  // adjust for a line.
  std::function<void(StagedRecord& record, const workbook::SheetTexts& sheet, int row)> adjustRow;
  // Cells: the staging values every row of the sheet takes, as fileValues
  // for lines.
  std::function<QVariantHash(const workbook::SheetTexts& sheet, const FileContext& context)> sheetValues;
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
// The runs of the workbook partners: the contacts, category and tariff kind
// (contacts); the pricing run without the sender (carriage and amounts); the
// branch, postcode, volume and export mark (tail), with the closing day and
// the sender's code and address after it (branch and sender).
const std::vector<InsertColumn>& InsertContacts();
const std::vector<InsertColumn>& InsertCarriageAndAmounts();
const std::vector<InsertColumn>& InsertTail();
const std::vector<InsertColumn>& InsertBranchAndSender();
// Lists of insertion columns one after the other.
std::vector<InsertColumn> JoinColumns(std::initializer_list<std::vector<InsertColumn>> parts);

// The label count of a first and a last label number: last minus first.
qlonglong LabelCount(const QString& line, int first, int last, int length);

// A bordereau code of the day: the prefix, the day as yyyymmdd and, when a
// file name is given, "-" and the name ("QV-20241102-F1.txt").
QString DayBordereau(const char16_t* prefix, const QDate& day, const QString& fileName = {});

}  // namespace partnerimport
