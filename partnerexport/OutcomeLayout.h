#pragma once
// A partner's outcome layout as data: the question, the default file name,
// the dialog pattern, its selections (built for either export window) and a
// line builder that reads the selected rows, writes the file's lines and
// names the rows each line stands for. The export flow (OutcomeExport.h)
// runs every layout the same way and marks exactly the rows the builder
// named.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace partnerexport {

// Which closed shipments an export takes: those whose document date lies in
// a range of whole days (the window by date), or those no export has marked
// yet (the pending window).
class ExportScope {
 public:
  // The range as typed in the two date boxes (day/month/year). Throws
  // core::ConversionError when a text is no date.
  static ExportScope byDate(const QString& fromText, const QString& toText);
  static ExportScope pending();

  bool pendingOnly() const { return pending_; }
  // " and ..." for a statement on shipments (or on their payments): the
  // document dates of the range, the end day whole, or the shipments not
  // yet exported.
  QString shipments() const;
  // " and ..." for a statement on storage holds joined with their shipments:
  // the range of the shipments' document dates, or the holds not yet
  // exported.
  QString holds() const;

 private:
  bool pending_ = true;
  QString from_;  // month/day/year
  QString to_;
};

// Stops an export because a row cannot be written as the layout asks (a
// value wider than its field, a mismatch of the rows): nothing is written
// or marked, and the message tells the user which row and why.
class OutcomeError : public std::runtime_error {
 public:
  explicit OutcomeError(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

// A second file that an export writes beside its outcome file.
struct CompanionFile {
  QString path;
  QStringList lines;
};

// What a line builder reads and what it gives back.
class ExportContext {
 public:
  ExportContext(archive::Connection& connection, ExportScope scope, int customerId, QString customerName,
                QString outputPath, QDate today);
  ~ExportContext();
  ExportContext(const ExportContext&) = delete;
  ExportContext& operator=(const ExportContext&) = delete;

  archive::Connection& connection;
  const ExportScope scope;
  const int customerId;
  const QString customerName;
  const QString outputPath;  // the chosen file ("" while only counting)
  const QDate today;

  // The partner's text option of that kind (core::GetPartnerOptionText):
  // "" when the partner has no options row.
  QString partnerOption(int kind) const;
  QString partnerKey;
  archive::Query* options = nullptr;

  // The layout's selections, opened in their order.
  archive::Query& selection(std::size_t index) const;
  std::size_t selectionCount() const { return selections_.size(); }
  void open(const QStringList& statements);

  // The lines of the file, in order; a line builder names the shipments
  // and storage holds that its lines stand for: only they are marked.
  QStringList lines;
  void markShipment(qint64 id) { shipments.push_back(id); }
  void markHold(qint64 id) { holds.push_back(id); }
  std::vector<qint64> shipments;
  std::vector<qint64> holds;
  // Further files of the same export, written with the outcome file or not
  // at all.
  std::vector<CompanionFile> companions;

 private:
  std::vector<std::unique_ptr<archive::Query>> selections_;
};

// The question asked before an export.
enum class ExportQuestion { Shipments, ShipmentsAndHolds };
QString QuestionText(ExportQuestion question);

// What the default file name is made of: the partner's customer name, the
// date part of today and the partner's own export file name option.
struct FileNameInputs {
  QString customerName;
  QString datePart;
  QString option;  // NomeFileEsportazione, "" when the partner has none
};
using FileNameRule = std::function<QString(const FileNameInputs&)>;

// "Esiti" + customer (core::FileNamePart) + "_" + date part + ending.
FileNameRule DatedName(const QString& ending);
// The option when it is not empty, else the dated name.
FileNameRule OptionElseDatedName(const QString& ending);
// Always the same name.
FileNameRule FixedName(const QString& name);
// Prefix + date part + ending ("20241216-Esportazione.csv").
FileNameRule DatePartName(const QString& prefix, const QString& ending);

// Today's year, month and day in decimal without leading zeros: 12 January
// and 2 November of 2024 both give "2024112".
QString DatePart(const QDate& today);

struct OutcomeLayout {
  QString partnerKey;
  ExportQuestion question = ExportQuestion::Shipments;
  // The question comes before the window's date checks.
  bool askBeforeDates = false;
  FileNameRule fileName;
  // The dialog's pattern; the option itself when patternFromOption is set
  // and the partner has one.
  QString pattern = QStringLiteral("*.txt");
  bool patternFromOption = false;
  // The statements of the selections, in order, for the scope and the
  // customer id.
  std::function<QStringList(const ExportScope& scope, int customerId)> selections;
  // Whether the opened selections give anything to write; by default the
  // first one holds a row.
  std::function<bool(const ExportContext& context)> hasRows;
  // The lines of the file from the opened selections.
  std::function<void(ExportContext& context)> build;
  // The length of every line of a fixed-width layout of one record kind,
  // checked before anything is written; 0 when the lines differ or are
  // delimited.
  int lineWidth = 0;
  // A written shipment or hold that an earlier batch marked keeps that
  // batch (the layouts whose partners count each row once).
  bool shipmentsKeepEarlierBatch = false;
  bool holdsKeepEarlierBatch = false;
};

// A hasRows rule: any row in one of the selections of these indexes.
std::function<bool(const ExportContext&)> AnyRowIn(std::vector<std::size_t> selections);

// The layout of a partner button (1 to 28); nullptr for a button whose
// partner has no outcome layout here.
const OutcomeLayout* LayoutOfButton(int button);

}  // namespace partnerexport
