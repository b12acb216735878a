#pragma once
// One report being prepared: a template opened from its file, its printer
// and paper, its parameter values, its rows and the rows of its sub-report
// objects; then shown, printed or exported.
//
//   auto report = reports::Report::open(path);
//   report->setDataSource(reports::DataTable::fromQuery(main));
//   for (const auto& object : report->subreportObjects()) ...
//   report->exportTo(file, reports::ExportFormat::Pdf);

#include "platform/reports/DataTable.h"
#include "platform/reports/Document.h"
#include "platform/reports/Export.h"
#include "platform/reports/Template.h"

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace reports {

// The printer a report goes to: its name ("" for none), or the PDF file
// chosen in its place, its paper source (a QPrinter::PaperSource value) and
// the copies and options chosen for it. The paper and its orientation are
// the report's page.
struct PrinterSelection {
  QString printerName;
  QString outputFile;
  int paperSource = 6;  // a QPrinter::PaperSource value; Auto the printer's own
  int copies = 1;
  bool collate = true;
  int duplex = -1;  // a QPrinter::DuplexMode value; -1 the printer's own
  int colour = -1;  // 1 colour, 0 grey; -1 the printer's own
  // The printer's own options chosen for the job, as "name=value".
  QStringList printerOptions;
};

// A paper as a printer feeds it (its own way round), the strips at its
// edges where the printer does not print (mm, that way round) and the
// printer's resolution (dots per inch), at which its fonts measure.
struct PaperFeed {
  QPageSize paper;
  QMarginsF strips;
  double dpi = 0;
};

class Report {
 public:
  // Throws ReportError when the file cannot be read or is no template.
  static std::unique_ptr<Report> open(const QString& path);
  explicit Report(std::shared_ptr<const Template> design);

  const Template& design() const { return *design_; }
  QString path() const { return design_->path; }

  Orientation paperOrientation() const { return page_.orientation; }
  // A sheet of labels cut beforehand (a template declaring its grid) keeps
  // its own orientation, whatever is asked: its labels stay on their die-cut
  // places, and the print tells that it was kept.
  void setPaperOrientation(Orientation orientation);
  bool keepsItsOrientation() const;
  // The paper by its drivers' name ("A4", "A6", "Letter", "Executive"...),
  // or "custom".
  QString paperSize() const { return page_.paper; }
  // A paper by that name (forms::paperNamed), among the selected printer's
  // own first; a name of no paper leaves the page as it is.
  void setPaperSize(const QString& paper);
  // The paper as a printer offers it, with a common name or not (a label);
  // an invalid one leaves the page as it is.
  void setPaper(const QPageSize& paper);
  int paperSource() const { return printer_.paperSource; }
  void setPaperSource(int source) { printer_.paperSource = source; }
  QString printerName() const { return printer_.printerName; }
  void selectPrinter(const QString& printerName) { printer_.printerName = printerName; }
  const PrinterSelection& printerSelection() const { return printer_; }
  void setPrinterSelection(const PrinterSelection& selection) { printer_ = selection; }
  const PageSetup& page() const { return page_; }

  // Parameter fields, positions from 1.
  int parameterCount() const { return static_cast<int>(design_->parameters.size()); }
  QString parameterName(int position) const;
  void setParameterValue(int position, const QString& value);

  void setDataSource(DataTable rows);
  const DataTable& rows() const { return rows_; }

  // The sub-report objects in the order of a walk over the sections and,
  // within each, over its objects.
  struct SubreportObject {
    QString name;
    const Item* item = nullptr;
  };
  std::vector<SubreportObject> subreportObjects() const;
  void setSubreportDataSource(const Item* object, DataTable rows);
  bool subreportBound(const Item* object) const;

  // Lays the report out (again after every change): on its paper, within
  // the area the printer prints of it once fitted to one. A report that
  // loses a word so (made for a bigger sheet) is laid out on its own sheet
  // and placed on the paper instead: a sheet of labels a label on each
  // sheet of the paper, any other each page whole, made smaller as the
  // paper needs.
  Document render() const;
  // Writes the file in the format. Throws ReportError.
  void exportTo(const QString& path, ExportFormat format) const;
  // Puts this report's printer, paper, copies and options on the printer.
  void configurePrinter(QPrinter& printer) const;
  // Fits the report to the printer it is about to print on, as the print
  // dialog left it: a paper the printer does not have becomes the printer's
  // own, the margins widen to the area the printer prints of the page as it
  // is printed (turned in landscape; the report is then laid out again)
  // unless the report is laid out to the sheet's edge for a sheet cut
  // beforehand (labels), which keeps its places on a paper that holds it; a
  // report that would lose a word so is placed on the paper (render); a grey
  // print asks the driver for black and white, choices neither its driver
  // nor its spooler offers are dropped and the user's saved defaults for
  // the printer join the rest. Returns what the user is told before it
  // prints: those changes, how a report made for a bigger sheet is placed,
  // what of a pre-cut sheet falls where the printer does not print, a
  // driver that could not be read, and a printer the office stopped.
  QStringList fitToPrinter(QPrinter& printer);

 private:
  Document composeOn(const PageSetup& page) const;
  // The template's own sheet the way round of the report's page.
  PageSetup designSheet() const;

  std::shared_ptr<const Template> design_;
  PageSetup page_;
  // The paper of the printer the report was last fitted to; unset before.
  std::optional<PaperFeed> feed_;
  PrinterSelection printer_;
  // The orientation asked of a sheet of labels that kept its own; unset
  // when none was.
  std::optional<Orientation> turnRefused_;
  QHash<QString, QString> parameters_;
  DataTable rows_;
  std::unordered_map<const Item*, DataTable> subreportRows_;
};

}  // namespace reports
