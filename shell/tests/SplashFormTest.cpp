/*
 * Checks the splash form's printer test, with the check replaced by a fixed answer and once with
 * the real one, while a scripted prompter collects the messages instead of showing them.
 */
#include "platform/forms/testkit/TestKit.h"
#include "shell/SplashForm.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(SplashForm, WithoutAPrinterItSaysSoAndTheProgramEnds) {
  forms::testkit::ScriptedPrompter prompter;
  TSplashForm splash;
  // The replacement must be in place before checkPrinter() runs, so the result does not depend on
  // the printers of the machine running the tests.
  splash.setPrinterCheck([] { return false; });
  splash.show();
  EXPECT_FALSE(splash.checkPrinter());
  EXPECT_TRUE(splash.printerMissing());
  // An assertion rather than an expectation, because the text and caption read next belong to this
  // one message.
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText(),
            QString::fromUtf8("Attenzione per poter utilizzare il programma Velmora è nessario che ci sia installata "
                              "almeno una stampante sul computer corrente!!"));
  EXPECT_EQ(prompter.lastCaption(), "Messaggio di avviso!!");
}

TEST(SplashForm, WithAPrinterItOnlyShowsItself) {
  forms::testkit::ScriptedPrompter prompter;
  TSplashForm splash;
  splash.setPrinterCheck([] { return true; });
  // Reads the labels by object name, so renaming Label1 or Label2 in the form breaks these checks.
  forms::testkit::Driver driver(&splash);
  EXPECT_TRUE(splash.checkPrinter());
  EXPECT_FALSE(splash.printerMissing());
  EXPECT_TRUE(prompter.messages().empty());
  EXPECT_EQ(splash.caption(), "Velmora");
  EXPECT_EQ(driver.text("Label1"), "Velmora");
  EXPECT_EQ(driver.text("Label2"), "sto Caricando...");
  EXPECT_EQ(splash.size(), QSize(186, 208));
  EXPECT_TRUE(splash.Label1->font().bold());
}

// A workstation without a print queue still prints to PDF, as every
// workstation of the office can: the real check lets the program start.
TEST(SplashForm, TheBuiltInPdfOutputCountsAsAPrinter) {
  forms::testkit::ScriptedPrompter prompter;
  EXPECT_TRUE(PrinterInstalled());
  TSplashForm splash;
  EXPECT_TRUE(splash.checkPrinter());
  EXPECT_TRUE(prompter.messages().empty());
}

}  // namespace
