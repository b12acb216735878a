#pragma once
// A partner's record layout as data: where each field sits in a line, how it
// is read and which staging column takes it, the code tables of carriage and
// delivery, the length rule, where the consignee's town, province and
// postcode come from and which columns of Spedizioni the staged rows fill.
// The import pipeline (ImportPipeline.h) runs any layout; a partner needs no
// parser of its own.

#include <QDate>
#include <QString>
#include <QVariantHash>
#include <optional>
#include <vector>

namespace partnerimport {

struct StagedRecord;
struct CustomerPricing;

enum class Reader {
  Text,          // trimmed text
  Number,        // a whole or regional number; blank gives 0
  Decimal2,      // digits with 2 implied decimals; blank gives 0
  Date,          // yyyymmdd; blank or unreadable stays empty
  DateOrToday,   // yyyymmdd; today when not later than 1 January 2000
  BillingYear,   // two digits: "20" and the year ("07" gives "2007")
  CarriageCode,  // a number through the carriage table: TipoPorto_id, TipoPorto
  DeliveryCode,  // trimmed text through the delivery table: Tipo_Cons
  ClosingDay,    // "LUN" 1 to "DOM" 7, anything else 0
  Decimal,       // digits with the field's implied decimals; blank gives 0
  YearOfDate,    // the year of the date read; empty when the date is
};

// How a layout writes its dates.
enum class DateForm {
  YYYYMMDD,    // "20240315"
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
  int keep = 0;            // Text: the first characters kept of the trimmed text; 0 all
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

struct ImportLayout {
  QString partnerKey;    // OpzioniClientiSpeciali.Nominativo
  int button = 0;        // btnCliente<button>
  QString stagingTable;  // TempTracciato<partner>
  QString filterEnd;     // the end of the file dialog's filter
  int recordLength = 0;  // a line must be exactly this long; 0: any length
  bool longerAccepted = false;  // a line longer than recordLength is read too
  DateForm dates = DateForm::YYYYMMDD;
  std::vector<LayoutField> fields;
  std::vector<CarriageTerms> carriage;  // a code not listed: both columns empty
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
  // The staging columns that the hooks below write beside the fields.
  std::vector<const char16_t*> hookColumns;
  // Values worked out from the whole line after the fields are read.
  void (*complete)(StagedRecord& record, const QString& line, const QDate& today) = nullptr;
  // Surcharges added to the tariff charge at the chargeable weight; the hook
  // may write the staging columns that show them.
  double (*surcharge)(QVariantHash& values, double chargeableWeight, const CustomerPricing& pricing) = nullptr;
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

}  // namespace partnerimport
