#include "platform/reports/Report.h"

#include "platform/forms/Prompts.h"
#include "platform/reports/Painting.h"

#include <QPrinter>

namespace reports {

std::unique_ptr<Report> Report::open(const QString& path) { return std::make_unique<Report>(loadTemplate(path)); }

Report::Report(std::shared_ptr<const Template> design) : design_(std::move(design)), page_(design_->page) {}

void Report::setPaperOrientation(Orientation orientation) {
  if (orientation == page_.orientation) return;
  page_.orientation = orientation;
  std::swap(page_.width, page_.height);
}

void Report::setPaperSize(const QString& paper) {
  QSizeF size = reports::paperSize(paper);
  if (size.isEmpty()) return;  // a custom paper keeps its size
  if (page_.orientation == Orientation::Landscape) size.transpose();
  page_.paper = paper;
  page_.width = size.width();
  page_.height = size.height();
}

QString Report::parameterName(int position) const {
  if (position < 1 || position > parameterCount()) return {};
  return design_->parameters[position - 1];
}

void Report::setParameterValue(int position, const QString& value) {
  const QString name = parameterName(position);
  if (!name.isEmpty()) parameters_.insert(name, value);
}

void Report::setDataSource(DataTable rows) { rows_ = std::move(rows); }

std::vector<Report::SubreportObject> Report::subreportObjects() const {
  std::vector<SubreportObject> out;
  for (const Section* s : sectionsInOrder(*design_, design_.get()))
    for (const Item& it : s->items)
      if (it.kind == ItemKind::Subreport) out.push_back({it.name, &it});
  return out;
}

void Report::setSubreportDataSource(const Item* object, DataTable rows) { subreportRows_[object] = std::move(rows); }

bool Report::subreportBound(const Item* object) const { return subreportRows_.count(object) > 0; }

Document Report::render() const {
  Template tpl = *design_;
  tpl.page = page_;
  // The copy keeps the sub-report layouts shared, but its items are new
  // objects: bind the copy's items by their places in the walk.
  const std::vector<SubreportObject> ours = subreportObjects();
  std::vector<const Item*> theirs;
  for (const Section* s : sectionsInOrder(tpl, &tpl))
    for (const Item& it : s->items)
      if (it.kind == ItemKind::Subreport) theirs.push_back(&it);
  Binding binding;
  binding.main = &rows_;
  binding.parameters = parameters_;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    const auto found = subreportRows_.find(ours[i].item);
    if (found != subreportRows_.end()) binding.subreports[theirs[i]] = &found->second;
  }
  return compose(tpl, binding);
}

void Report::exportTo(const QString& path, ExportFormat format) const {
  switch (format) {
    case ExportFormat::Pdf:
      writePdf(render(), path);
      return;
    case ExportFormat::Xlsx:
      writeFile(path, xlsxWorkbook(rows_, exportColumns(*design_, rows_)));
      return;
    case ExportFormat::DelimitedText:
      writeFile(path, delimitedText(rows_, exportColumns(*design_, rows_)));
      return;
  }
}

void Report::configurePrinter(QPrinter& printer) const {
  forms::PrinterChoice choice;
  choice.printerName = printer_.printerName;
  choice.outputFile = printer_.outputFile;
  choice.paperSource = printer_.paperSource;
  choice.copies = printer_.copies;
  choice.collate = printer_.collate;
  choice.duplex = printer_.duplex;
  choice.colour = printer_.colour;
  choice.printerOptions = printer_.printerOptions;
  forms::applyChoice(choice, printer);
  printer.setPageLayout(pageLayout(page_));
}

void Report::print(QPrinter& printer) const {
  configurePrinter(printer);
  printDocument(render(), printer);
}

}  // namespace reports
