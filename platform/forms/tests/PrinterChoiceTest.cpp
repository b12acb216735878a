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

// The black-and-white choice of a driver's option, whatever the driver names
// the option and its choices; none of an option that is not about colour.
TEST(PrinterChoice, TheGreyChoiceOfEachKindOfColourOption) {
  struct Case {
    const char* option;
    QStringList choices;
    const char* grey;
  };
  const Case cases[] = {
      {"ColorModel", {QStringLiteral("RGB"), QStringLiteral("Gray")}, "Gray"},
      {"ColorModel", {QStringLiteral("CMYK"), QStringLiteral("KGray")}, "KGray"},
      {"colormode", {QStringLiteral("color"), QStringLiteral("blackwhite")}, "blackwhite"},
      {"ColorMode", {QStringLiteral("Color"), QStringLiteral("Mono")}, "Mono"},
      {"CMAndResolution", {QStringLiteral("CMYKImageRET3600"), QStringLiteral("Gray600x600dpi")}, "Gray600x600dpi"},
      {"SelectColor", {QStringLiteral("Color"), QStringLiteral("Grayscale")}, "Grayscale"},
      {"BRMonoColor", {QStringLiteral("FullColor"), QStringLiteral("Mono")}, "Mono"},
      {"HPColorAsGray", {QStringLiteral("False"), QStringLiteral("True")}, "True"},
      {"Color", {QStringLiteral("True"), QStringLiteral("False")}, "False"},
      {"Duplex", {QStringLiteral("None"), QStringLiteral("DuplexNoTumble")}, ""},
      {"Collate", {QStringLiteral("True"), QStringLiteral("False")}, ""},
      {"InputSlot", {QStringLiteral("Auto"), QStringLiteral("Tray1")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(forms::greyChoice(QString::fromLatin1(c.option), c.choices).toStdString(), c.grey);
  }
}
