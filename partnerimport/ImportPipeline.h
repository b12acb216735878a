#pragma once
// The pipeline every partner import runs, apart from any window: the lines of
// one file, the partner's layout and customer in; staged rows, the shipments
// the customer lacks, their bordereaux (found or created, linked and
// totalled) out. The whole file is one transaction: any failure (a line of
// the wrong length, a field that does not read, a weight or a weight by
// volume no shipment can weigh, a refused statement) leaves
// the archive as it was and is raised as an ImportError with its line. The
// file is read, priced and staged (this workstation's staging rows) before
// the transaction that writes the shipments, so that other workstations wait
// for the insertion and the totals alone.
//
//   ImportPipeline run(connection, HalventoLayout(), {id, name}, core::ComputerName);
//   run.progress = [&](int line, int count) { bar->setValue(line); };
//   const ImportOutcome outcome = run.run(SplitImportLines(text));

#include "partnerimport/ImportLayout.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace archive {
class Connection;
}
namespace shipments {
struct TariffRow;
}

namespace partnerimport {

struct ImportCustomer {
  int id = 0;
  QString name;
};

// The customer's pricing values, read once per run.
struct CustomerPricing {
  int roundingStep = 0;       // Arrotondamento_chili, truncated
  double volumeFactor = 0;    // Peso_Volume
  double telephoneCharge = 0; // SpeseTelefoniche
  double floorRate = 0;       // Percentuale_ConsegnaPiano, per 100 kg delivered upstairs
  double nonStopPercent = 0;  // PercentualeNonStop, the surcharge of the "NON STOP" shipments
};

struct ImportOutcome {
  int staged = 0;          // lines staged
  int known = 0;           // dropped: the customer has them
  int imported = 0;        // shipments inserted
  int withoutTariff = 0;   // inserted with charge 0 for want of a tariff row
  std::vector<int> bordereaux;  // ids of the bordereaux linked and totalled
  QStringList notices;          // the layout's own, for the closing message
};

// A run that stopped; line is the file's line (from 1), 0 past the reading.
class ImportError : public std::runtime_error {
 public:
  ImportError(const QString& message, int line);
  QString message() const { return message_; }
  int line() const { return line_; }
  // The message with its line, as the user reads it.
  QString text() const;

 private:
  QString message_;
  int line_;
};

inline constexpr char16_t kWrongLengthMessage[] =
    u"Attenzione il tracciato record non è conforme ! Verificare che non ci siano spazi vuoti alla fine del "
    u"file o invii di troppo !";

// A line too short for a record with records after it.
inline constexpr char16_t kShortLineMessage[] =
    u"Riga troppo corta in mezzo alle spedizioni: il file sembra incompleto o danneggiato e non è stato importato.";

// The file's text as lines: LF, CR LF or CR end a line.
QStringList SplitImportLines(const QString& text);
// A line of nothing but blanks and control characters (a copy padded with
// NULs), the DOS end-of-file mark aside: skipped wherever it stands; a file
// of nothing else is empty.
bool IsBlankLine(QStringView line);
// The largest fixed-width or delimited file read: far above any partner's
// file, so that a wrong or damaged file is refused before it is loaded.
inline constexpr qint64 kMaxTextRecordFileBytes = 16 * 1024 * 1024;

// One record read through the layout: the staging columns of its fields
// (TipoPorto beside TipoPorto_id), the carriage-terms id (0 when the code is
// not in the table) and whether its delivery code adds the telephone charge.
// Throws core::ConversionError when a number field does not read.
struct StagedRecord {
  QVariantHash values;  // by staging column
  int carriageId = 0;
  bool telephone = false;
  // Set by a layout whose record tells the destination type: the chief-town
  // check of Comuni is then not run.
  std::optional<bool> chiefTown;
  // Values a layout's rules keep for its own pricing; never staged.
  QVariantHash working;
  // The carriage terms a layout's rule gives: TipoPorto_id and TipoPorto
  // (the carriage-terms id follows TipoPorto_id once the rules ran).
  void setCarriage(int id, const char16_t* text);
};
StagedRecord ReadRecord(const ImportLayout& layout, const QString& line, const QDate& today);
// The same for the row of a workbook layout's sheet.
StagedRecord ReadRecord(const ImportLayout& layout, const workbook::SheetTexts& sheet, int row, const QDate& today);

// What a layout with a reader of its own (ImportLayout::readFile) reads from
// one file: its records, each with its place in the file (from 1), and the
// columns a bordereau that the import creates takes besides its code, date
// and customer.
struct ReadFile {
  std::vector<std::pair<int, StagedRecord>> records;
  QVariantHash bordereauColumns;
};

// The number's text without its thousands marks: every "." stands between
// digits in groups of three, before any "," ("1.234,50" gives "1234,50").
// Throws core::ConversionError for a number written the English way
// ("60.90", "1,234.50").
QString WithoutThousandsDots(const QString& text);
// A count of a partner's file: its "." are thousands marks ("1.200" is 1200);
// nothing when it is blank. Throws core::ConversionError when it is not a
// whole number.
std::optional<qlonglong> CountValue(const QString& text);
// The count of a cell; the refusal names the cell's column.
std::optional<qlonglong> CountCell(const workbook::SheetTexts& sheet, int column, int row);
// A sheet's column as the office suite names it: 0 "A", 25 "Z", 26 "AA".
QString ColumnLetters(int column);

// The charge of the tariff row that PickTariffRow finds for the consignee's
// province and postcode at the weight (whole kilograms): the tariff itself
// when the row is fixed, else the tariff per 100 kg, to the cent. The
// province tariff is read outside a chief town. Empty when no row is found.
std::optional<double> LookupTariffCharge(const std::vector<shipments::TariffRow>& rows, const QString& province,
                                         const QString& postcode, int weight, bool provinceTariff);

class ImportPipeline {
 public:
  ImportPipeline(archive::Connection& connection, const ImportLayout& layout, ImportCustomer customer,
                 QString computerName);

  // Called for every line read, with its index (from 0) and the count.
  std::function<void(int line, int count)> progress;
  // The date the dates fall back to (today unless a test sets it).
  QDate today = QDate::currentDate();
  // The imported file's name without its folder, for the layouts whose
  // bordereau is named after it.
  QString fileName;

  // The whole import of one file, committed when it returns: the lines of a
  // fixed-width or delimited layout, the first sheet of a workbook layout.
  ImportOutcome run(const QStringList& lines);
  // The same for the records of a layout's own reader.
  ImportOutcome run(const ReadFile& file);
  ImportOutcome run(const workbook::SheetTexts& sheet);

 private:
  struct Work;
  struct Input {
    const QStringList* lines = nullptr;
    const workbook::SheetTexts* sheet = nullptr;
  };
  ImportOutcome run(const Input& input);
  void readCustomer(Work& work);
  QStringList stagingColumns(const QVariantHash& fileValues) const;
  ImportOutcome runStaged(Work& work);
  void readInput(Work& work, const Input& input);
  void takeRecord(Work& work, StagedRecord record, int place);
  void price(Work& work, StagedRecord& record, const QString& number);
  void stage(Work& work);
  void mergeLabels();
  void mergeRows();
  QString concessionaire();
  void dropKnown(Work& work);
  void linkBordereaux(Work& work);
  void insertShipments(Work& work);
  void totalBordereaux(Work& work);
  struct Town {
    bool chief = false;
    qint64 id = 0;  // 0: found neither by name nor by postcode
  };
  // The consignee's town by name (with its accents and its province
  // first), else by postcode.
  Town chiefTown(Work& work, const QString& town, const QString& province, const QString& postcode);
  QString postcodeOfTown(Work& work, const QString& town, const QString& province);

  archive::Connection& connection_;
  const ImportLayout& layout_;
  ImportCustomer customer_;
  QString computerName_;
};

}  // namespace partnerimport
