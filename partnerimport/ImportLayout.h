#pragma once
// A partner's record layout as data: where each field sits in a line, how it
// is read and which staging column takes it, the code tables of carriage and
// delivery, the length rule, where the consignee's town, province and
// postcode come from and which columns of Spedizioni the staged rows fill,
// with the few rules of a partner that are not a field (values of the whole
// file, a rule on one record) as small hooks. The import pipeline
// (ImportPipeline.h) runs any layout; a partner needs no parser of its own.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace partnerimport {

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
  Decimal1,      // digits with 1 implied decimal; blank gives 0
  Decimal3,      // digits with 3 implied decimals; blank gives 0
  Decimal4,      // digits with 4 implied decimals; blank gives 0
  NumberText,    // a whole number written back as text: "000012345" gives "12345"
  DateDMY,       // ddmmyyyy; blank or unreadable stays empty
  DateDMYOrToday,     // ddmmyyyy; today when not later than 1 January 2000
  DateYYMMDD,         // yymmdd of 2000-2099; blank or unreadable stays empty
  DateYYMMDDOrToday,  // yymmdd; today when not later than 1 January 2000
  DeliveryNumber,     // a number through the delivery table, as its whole-number text
};

struct LayoutField {
  int position;  // first character, from 1
  int length;
  Reader reader;
  const char16_t* column;  // staging column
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

struct StagedRecord;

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
  // set the staging columns named in adjustColumns and the chief-town flag,
  // and throw core::HelperError to refuse the line.
  std::function<void(StagedRecord& record, const QString& line)> adjust;
  std::vector<const char16_t*> adjustColumns;
  // Staging values every row of one file takes, found before its lines are
  // staged; throws core::HelperError to refuse the file.
  std::function<QVariantHash(const QStringList& lines, const FileContext& context)> fileValues;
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
