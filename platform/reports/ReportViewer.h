#pragma once
// The report viewer: the pages of a report on screen at a zoom, with its own
// commands to go to the first, previous, next and last page and to print
// (the print dialog, on the report's printer).

#include "platform/reports/Document.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class QComboBox;

namespace reports {

class Report;

class ReportViewer : public QWidget {
  Q_OBJECT
 public:
  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // The report shown; the viewer keeps it.
  void setReportSource(std::shared_ptr<Report> report);
  std::shared_ptr<Report> reportSource() const { return report_; }
  // Lays the report out and shows its first page.
  void viewReport();

  void setZoom(int percent);
  int zoom() const { return zoom_; }
  int pageCount() const { return document_.pageCount(); }
  int currentPage() const { return page_; }  // 1-based, 0 when nothing is shown
  void showPage(int page);
  void showFirstPage() { showPage(1); }
  void showPreviousPage() { showPage(page_ - 1); }
  void showNextPage() { showPage(page_ + 1); }
  void showLastPage() { showPage(pageCount()); }
  // The print dialog on the report's printer, then the chosen pages: the
  // report laid out again on the paper and orientation of the dialog, within
  // the printer's printable area (Report::fitToPrinter), what the printer
  // changed or lacks told first. A printer gone meanwhile is told before
  // another is offered; a print server that does not answer before the
  // dialog.
  void printReport();
  const Document& document() const { return document_; }

 private:
  void refresh();
  // false when the print cannot go (told); a printer gone is told and the
  // report's printer becomes the default one, as does no printer.
  bool printerStillThere();

  std::shared_ptr<Report> report_;
  // The printer chosen in the last print dialog accepted here.
  QString lastChosen_;
  Document document_;
  int page_ = 0;
  int zoom_ = 100;
  QScrollArea* area_ = nullptr;
  QLabel* sheet_ = nullptr;
  QLabel* position_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QToolButton* first_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* last_ = nullptr;
  QToolButton* print_ = nullptr;
};

}  // namespace reports
