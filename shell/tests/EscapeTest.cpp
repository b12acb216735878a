// Escape on the dialogs and pickers that leave by no "Indietro" or "Annulla"
// of the usual name, and on windows whose focus opens in a date box: each
// leaves, as the window system's close does, whatever control has the focus.
#include "masterdata/tests/MasterFormsFixture.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using forms::testkit::Driver;

namespace shelltest {
namespace {

using EscapeTest = MasterFormsTest;

forms::Form* formNamed(const QString& name) {
  for (forms::Form* form : forms::createEveryForm())
    if (form->objectName() == name) return form;
  return nullptr;
}

TEST_F(EscapeTest, EscapeLeavesEveryDialogAsTheTitleBarsCloseDoes) {
  const char* const windows[] = {
      "frmPass",                      // a password box, no buttons
      "frmDitta",                     // the company data, closed by its close box
      "frmSceltaSerieFatturazione",   // the choices left by "Avanti"
      "frmSceltaFatturazioneNotaCr",
      "frmSceltaCisterna",
      "frmSceltaIndirizzo",
      "frmSceltaSorgente",            // "Annulla" by another name
      "frmStampaContabilita",         // the focus in an empty date box
      "frmPagaFattureModPagamento",
      "frmScadenziario",
      "frmCalcolaScadenzePadroncino",
      "frmEsportaData",
      "frmImportaBorderauPerData",
  };
  enum class Way { Escape, TitleBar };
  for (const char* name : windows) {
    SCOPED_TRACE(name);
    forms::Form* form = formNamed(QString::fromLatin1(name));
    ASSERT_NE(form, nullptr);
    for (const Way way : {Way::Escape, Way::TitleBar}) {
      SCOPED_TRACE(way == Way::Escape ? "Escape" : "title bar");
      bool stayed = true;
      QString focused;
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        focused = d.focused();
        if (way == Way::Escape)
          d.key(Qt::Key_Escape);
        else
          d.closeFromTitleBar();
        forms::testkit::settle();
        stayed = f.isVisible();
        if (stayed) f.abandon();
      });
      form->showModal();
      EXPECT_FALSE(stayed) << "still open, the focus in " << focused.toStdString();
    }
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
}  // namespace shelltest
