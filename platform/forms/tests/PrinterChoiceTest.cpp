// The printer set-up's answer names every paper a driver offers, and a
// choice puts any of them back on a printer.

#include "platform/forms/Prompts.h"

#include <QPrinter>
#include <gtest/gtest.h>

TEST(PrinterChoice, EveryPaperADriverOffersIsNamedAndPutBack) {
  const std::pair<QPageSize::PageSizeId, const char*> papers[] = {
      {QPageSize::A3, "A3"},         {QPageSize::A4, "A4"},           {QPageSize::A5, "A5"},
      {QPageSize::A6, "A6"},         {QPageSize::JisB5, "B5"},        {QPageSize::Letter, "Letter"},
      {QPageSize::Legal, "Legal"},   {QPageSize::ExecutiveStandard, "Executive"}};
  for (const auto& [id, name] : papers) {
    SCOPED_TRACE(name);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(id));
    forms::PrinterChoice choice = forms::choiceOf(printer);
    EXPECT_EQ(choice.paperSize.toStdString(), name);
    QPrinter other;
    other.setOutputFormat(QPrinter::PdfFormat);
    forms::applyChoice(choice, other);
    EXPECT_EQ(other.pageLayout().pageSize().id(), id);
  }
}
