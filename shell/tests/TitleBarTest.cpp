// Every window of the program shows the title-bar buttons it is meant to
// have: none (the form is left through its own buttons) except the main
// window, the company data and the few record forms that keep the usual
// ones.
#include "core/DataModule.h"
#include "platform/forms/Form.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(TitleBar, EveryFormHasTheButtonsItIsMeantToHave) {
  const QSet<QString> withButtons = {
      QStringLiteral("Form1"),                       // the main window
      QStringLiteral("frmDitta"),                    // the company data, closed with its close box
      QStringLiteral("frmCategorieClienti"),         // the category records with the help button
      QStringLiteral("frmCategorieFornitori"),
      QStringLiteral("frmCategorieFilesDettaglio"),
  };
  QSet<QString> seen;
  for (forms::Form* form : forms::createEveryForm()) {
    if (form == static_cast<forms::Form*>(form_DB.get())) continue;  // the data module is never shown
    const QString name = form->objectName();
    SCOPED_TRACE(name.toStdString());
    seen << name;
    const Qt::WindowFlags flags = form->windowFlags();
    const bool expected = withButtons.contains(name);
    EXPECT_EQ(form->hasSystemButtons(), expected);
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), expected);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), expected);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), expected);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << "a window without its caption";
  }
  for (const QString& name : withButtons) EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " is no form";
  forms::destroyAllForms();
}

}  // namespace
