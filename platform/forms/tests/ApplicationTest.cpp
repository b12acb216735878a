// What every program does at its start: Qt's own texts in Italian whatever
// the machine's locale, the icon theme, and the line of a program not built
// yet.
#include "platform/forms/Application.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Qt's translations and the locale go back to what the other tests expect.
class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(ApplicationTest, QtSpeaksItalianAndTheButtonsHaveTheirTheme) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // the machine's locale
  ASSERT_TRUE(forms::prepareApplication(QStringLiteral("Velmora"))) << "the Italian translations of Qt are missing";
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
  EXPECT_EQ(QLocale().language(), QLocale::Italian);
  // The file dialog, the print dialog, the text boxes' context menu.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Incolla"));
  EXPECT_EQ(QIcon::themeName(), QString::fromUtf16(forms::kIconTheme));
  for (const char* name : {"document-save", "document-open", "edit-delete", "help-browser", "go-previous"})
    EXPECT_FALSE(forms::themeIcon(QString::fromLatin1(name)).isNull()) << name;

  // The program's own file dialog, on a folder of the test's own.
  testsupport::TempDir folder;
  folder.write(QStringLiteral("archivio.mdb"), QByteArray(4096, 'x'));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Documenti")));
  QFileDialog dialog(nullptr, QStringLiteral("Lavora in rete"), folder.path());
  forms::speakItalian(dialog);
  dialog.resize(760, 460);
  dialog.show();
  forms::testkit::settle();
  EXPECT_TRUE(forms::testkit::Driver(&dialog).screenshot(forms::testkit::screenshotPath(QStringLiteral("file-dialog-it"))));
  dialog.close();
}

TEST_F(ApplicationTest, AProgramNotBuiltYetSaysSoInOneItalianLine) {
  forms::testkit::ScriptedPrompter prompts;
  for (const char* program : {"Quintelo", "Rondavo", "Esportazioni"}) {
    prompts.clear();
    EXPECT_EQ(forms::showProgramNotAvailable(QString::fromLatin1(program)), 0);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastCaption(), QString::fromLatin1(program));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Il programma %1 non è ancora disponibile in questa versione di Velmora.")
                                      .arg(QString::fromLatin1(program)));
  }
}

}  // namespace
