// A printer's driver description is read as the spooler reads it: its
// options, their choices and the texts the user reads, whatever the file's
// spacing, line ends, encoding and hex-coded characters.

#include "platform/reports/Spooler.h"

#include <gtest/gtest.h>

namespace {

// A driver description whose one option is given as it stands, its lines
// ended by `end`, in the encoding named.
QByteArray description(const QByteArray& option, const QByteArray& end = "\n", const QByteArray& encoding = "ISOLatin1") {
  // The option goes last, after a fixed header. Its bytes are joined unconverted, so the caller
  // must write them in the encoding named, which only fills the *LanguageEncoding line.
  QByteArray text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
                    "*LanguageEncoding: " + encoding + "\n*PCFileName: \"PROVA.PPD\"\n*Manufacturer: \"Prova\"\n"
                    "*Product: \"(Prova)\"\n*ModelName: \"Prova\"\n*ShortNickName: \"Prova\"\n*NickName: \"Prova\"\n" +
                    option;
  // Done once everything is joined, so header and option share one line end. Inserted text is not
  // scanned again: with CR LF, "a\nb" becomes "a\r\nb" and no more.
  text.replace("\n", end);
  return text;
}

// Written with "\n" because description() swaps in the line end under test.
constexpr char kPaper[] = "*OpenUI *PageSize/Formato: PickOne\n*DefaultPageSize: A4\n"
                          "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";

}  // namespace

TEST(DriverDescription, ReadAsTheSpoolerReadsIt) {
  struct Case {
    const char* name;
    QByteArray text;
    const char* option;
    // The expected texts are UTF-8 whatever encoding the file declares, since toStdString() below
    // gives UTF-8.
    const char* optionText;
    const char* choice;
    const char* choiceText;
  };
  // Each case varies one thing. In Latin-1 "ù" is the single byte F9, and the space after it ends
  // the C++ escape; <3A> is the code of a colon, so "Fori<3A> 2" must read "Fori: 2". The last
  // case expects "Media Size", a text its description does not hold.
  const Case cases[] = {
      {"a tab between keyword and choice",
       description("*OpenUI *PageSize/Formato: PickOne\n*DefaultPageSize: A4\n"
                   "*PageSize\tA4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"),
       "PageSize", "Formato", "A4", "A4"},
      {"lines ended by CR", description(kPaper, "\r"), "PageSize", "Formato", "A4", "A4"},
      {"lines ended by CR LF", description(kPaper, "\r\n"), "PageSize", "Formato", "A4", "A4"},
      {"texts in UTF-8",
       description("*OpenUI *InputSlot/Alimentazione: PickOne\n*DefaultInputSlot: Grande\n"
                   "*InputSlot Grande/Cassetto più grande: \"\"\n*CloseUI: *InputSlot\n",
                   "\n", "UTF-8"),
       "InputSlot", "Alimentazione", "Grande", "Cassetto più grande"},
      {"texts in Latin-1",
       description("*OpenUI *InputSlot/Alimentazione: PickOne\n*DefaultInputSlot: Grande\n"
                   "*InputSlot Grande/Cassetto pi\xf9 grande: \"\"\n*CloseUI: *InputSlot\n"),
       "InputSlot", "Alimentazione", "Grande", "Cassetto più grande"},
      {"a hex-coded character",
       description("*OpenUI *Punch/Foratura: PickOne\n*DefaultPunch: None\n*Punch None/Nessuna: \"\"\n"
                   "*Punch Two/Fori<3A> 2: \"\"\n*CloseUI: *Punch\n"),
       "Punch", "Foratura", "Two", "Fori: 2"},
      {"an option without a text",
       description("*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                   "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"),
       "PageSize", "Media Size", "A4", "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const reports::DriverDescription driver = reports::parseDriver(c.text);
    const reports::DriverOption* option = driver.option(QString::fromUtf8(c.option));
    // The pointer is read next, so a missing option ends the whole test here, later cases
    // included.
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->text.toStdString(), c.optionText);
    EXPECT_TRUE(driver.offers(QString::fromUtf8(c.option), QString::fromUtf8(c.choice)));
    // The setting is passed as option=choice and comes back in the user's words: "PageSize=A4"
    // gives "«Formato: A4»".
    EXPECT_EQ(driver.shown(QStringLiteral("%1=%2").arg(QString::fromUtf8(c.option), QString::fromUtf8(c.choice))).toStdString(),
              "«" + std::string(c.optionText) + ": " + c.choiceText + "»");
  }
}
