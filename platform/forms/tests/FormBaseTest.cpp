#include "platform/forms/tests/FormsFixture.h"

#include "platform/forms/Behaviour.h"
#include "platform/forms/Builder.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include "platform/forms/ErrorGuard.h"

using forms::testkit::Driver;

namespace sample {
namespace {

TEST_F(FormsTest, AGlobalFormIsCreatedOnceAndLivesAcrossShowAndHide) {
  EXPECT_FALSE(frmGrigliaConti.created());
  TfrmGrigliaConti* first = frmGrigliaConti.get();
  EXPECT_EQ(first->creations, 1);
  EXPECT_EQ(first->shows, 0);
  for (int round = 1; round <= 2; ++round) {
    first->showModeless();
    EXPECT_EQ(first->shows, round);
    EXPECT_EQ(forms::Form::activeForm(), first);
    first->close();
    EXPECT_FALSE(first->isVisible());
  }
  EXPECT_EQ(frmGrigliaConti.get(), first);
  EXPECT_EQ(first->creations, 1);
  // The filter text typed stays while the form is hidden.
  first->Edit2->setText(QStringLiteral("Uni"));
  first->showModeless();
  EXPECT_EQ(first->Edit2->text(), QStringLiteral("Uni"));
  forms::destroyAllForms();
  EXPECT_FALSE(frmGrigliaConti.created());
}

TEST_F(FormsTest, CloseQueryCanRefuseAndAModalFormReturnsItsResult) {
  Driver list(frmGrigliaConti.get());
  frmGrigliaConti->allowClose = false;
  EXPECT_TRUE(list.click(QStringLiteral("spdIndietro")));
  EXPECT_TRUE(frmGrigliaConti->isVisible());
  frmGrigliaConti->allowClose = true;
  EXPECT_TRUE(list.click(QStringLiteral("spdIndietro")));
  EXPECT_FALSE(frmGrigliaConti->isVisible());

  modals.then([](forms::Form& form) { form.setModalResult(forms::mrOk); });
  EXPECT_EQ(frmContoDett->showModal(), forms::mrOk);
  modals.then([](forms::Form& form) { form.close(); });
  EXPECT_EQ(frmContoDett->showModal(), forms::mrCancel);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(FormsTest, TheTitleBarCloseRunsTheFormsOwnActionWhenItHasOne) {
  // Without an action the title bar closes the form (after its close query).
  Driver list(frmGrigliaConti.get());
  list.closeFromTitleBar();
  EXPECT_FALSE(frmGrigliaConti->isVisible());

  // With one, the action decides: here it refuses once, then closes.
  int asked = 0;
  frmContoDett->setCloseButtonAction([&asked] {
    if (++asked > 1) frmContoDett->close();
  });
  modals.then([](forms::Form& form) {
    Driver d(&form);
    d.closeFromTitleBar();
    EXPECT_TRUE(form.isVisible());
    d.closeFromTitleBar();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(frmContoDett->showModal(), forms::mrCancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(modals.leftOpen(), 0);
  // A close asked for by the program itself is no title-bar close.
  frmContoDett->setCloseButtonAction([&asked] { ++asked; });
  modals.then([](forms::Form& form) { form.close(); });
  frmContoDett->showModal();
  EXPECT_EQ(asked, 2);
  frmContoDett->setCloseButtonAction({});
}

// Every way out that is not the form's own button goes its "Indietro"
// course: a changed record with a missing field stays open with the check's
// message, and closes once the field is filled.
TEST_F(FormsTest, TheWindowSystemsCloseAndEscapeTakeIndietroWithItsChecks) {
  enum class Way { TitleBar, Escape };
  for (Way way : {Way::TitleBar, Way::Escape}) {
    SCOPED_TRACE(way == Way::TitleBar ? "title bar" : "Escape");
    sampleData().TableConti.first();
    modals.then([way, this](forms::Form& form) {
      Driver d(&form);
      d.key(QStringLiteral("DBEdit1"), Qt::Key_A, Qt::ControlModifier);
      d.key(QString(), Qt::Key_Backspace);
      const auto leave = [&] {
        if (way == Way::TitleBar)
          d.closeFromTitleBar();
        else
          d.key(QStringLiteral("DBEdit1"), Qt::Key_Escape);
      };
      leave();
      EXPECT_TRUE(form.isVisible()) << "closed past the check";
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione del conto"));
      d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca Nuova"));
      leave();
      EXPECT_FALSE(form.isVisible());
    });
    frmContoDett->showModal();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Conti WHERE Iban = 'IT01'")).toString(),
              QStringLiteral("Banca Nuova"));
  }
}

// A form without a way out of its own: the title bar closes it, Escape
// leaves it open.
TEST_F(FormsTest, AFormWithoutIndietroClosesFromTheTitleBarOnlyAsUsual) {
  TfrmGrigliaConti* list = frmGrigliaConti.get();
  list->spdIndietro->hide();
  list->showModeless();
  Driver d(list);
  d.key(Qt::Key_Escape);
  EXPECT_TRUE(list->isVisible());
  d.closeFromTitleBar();
  EXPECT_FALSE(list->isVisible());
  list->spdIndietro->show();
}

// A window's way out is known by its role, not its name: a tool bar's
// "Indietro" of any name, and a button given the role ("Esci"), are taken
// by Escape and the title bar, and a form's other buttons never are.
TEST_F(FormsTest, EscapeAndTheTitleBarTakeTheWayOutWhateverItsName) {
  class Plain : public forms::Form {
   public:
    explicit Plain(bool toolBar) {
      forms::Builder ui(this);
      QAbstractButton* other = nullptr;
      if (toolBar) {
        auto bar = ui.toolBar();
        other = bar.button("SpeedButton1", "Aggiungi");
        way = bar.button("SpeedButton2", "Indietro");
      } else {
        other = ui.button("btnStampa", "Stampa");
        way = ui.button("btnEsci", "Esci");
        forms::markWayOut(way);
      }
      connect(way, &QAbstractButton::clicked, this, [this] {
        ++leaves;
        close();
      });
      connect(other, &QAbstractButton::clicked, this, [this] { ++others; });
    }
    QAbstractButton* way = nullptr;
    int leaves = 0;
    int others = 0;
  };
  for (const bool toolBar : {true, false}) {
    SCOPED_TRACE(toolBar ? "tool bar" : "Esci");
    Plain form(toolBar);
    form.showModeless();
    Driver d(&form);
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    form.showModeless();
    d.closeFromTitleBar();
    forms::testkit::settle();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.leaves, 2);
    EXPECT_EQ(form.others, 0);
  }
}

TEST_F(FormsTest, AModalChildClosingActivatesItsOpenerAgain) {
  Driver list(frmGrigliaConti.get());
  const int before = frmGrigliaConti->activations;
  int childActivations = 0;
  modals.then([&](forms::Form&) { childActivations = frmContoDett->activations; });
  frmContoDett->showModal();
  EXPECT_EQ(childActivations, 1);
  EXPECT_EQ(frmGrigliaConti->activations, before + 1);
  EXPECT_EQ(forms::Form::activeForm(), frmGrigliaConti.get());
}

TEST_F(FormsTest, CaptionPlacementAndBorderWithoutButtons) {
  EXPECT_EQ(frmContoDett->caption(), QStringLiteral("Anagrafica Conto"));
  const Qt::WindowFlags flags = frmContoDett->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(frmContoDett->hasSystemButtons());
  // No buttons unless the form asks for the usual ones.
  EXPECT_FALSE(frmGrigliaConti->hasSystemButtons());
  frmGrigliaConti->setSystemButtons(true);
  EXPECT_TRUE(frmGrigliaConti->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(frmGrigliaConti->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(frmGrigliaConti->hasSystemButtons());
  frmGrigliaConti->setSystemButtons(false);

  frmGrigliaConti->setPlacement(forms::Form::Placement::Maximised);
  frmGrigliaConti->showModeless();
  EXPECT_TRUE(frmGrigliaConti->windowState().testFlag(Qt::WindowMaximized));
}

// A centred form given a height below what its rows need (none at all, or
// too little) opens at the height its rows need, in the middle of the
// screen.
TEST_F(FormsTest, ACentredFormGivenTooLittleHeightOpensWholeInTheMiddle) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const int given : {0, 60}) {
    SCOPED_TRACE(given);
    forms::Form form;
    form.setPlacement(forms::Form::Placement::Centred);
    forms::Builder ui(&form);
    for (int i = 1; i <= 12; ++i) ui.lineEdit(QStringLiteral("Edit%1").arg(i), QStringLiteral("Campo %1").arg(i));
    form.resize(400, given);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_GE(form.height(), form.layout()->totalMinimumSize().height());
    // Its middle where the screen's is, but for the title bar it is placed with.
    EXPECT_NEAR(form.frameGeometry().center().y(), area.center().y(), 20);
  }
}

TEST(ErrorGuardTest, ShowsTheErrorOnceAndStopsTheWholeAction) {
  forms::testkit::ScriptedPrompter prompts;
  int reached = 0;
  EXPECT_FALSE(forms::guarded([&] {
    // A guarded handler called by another lets the error reach the outer one.
    forms::guarded([] { throw archive::ArchiveError(QStringLiteral("Campo sconosciuto")); });
    ++reached;
  }));
  EXPECT_EQ(reached, 0);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Campo sconosciuto"));
  EXPECT_TRUE(prompts.messages()[0].frameworkError);

  EXPECT_FALSE(forms::guarded([] { throw std::runtime_error("errore"); }));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("errore"));
  EXPECT_FALSE(forms::guarded([] { throw forms::Abort(); }));
  EXPECT_EQ(prompts.messages().size(), 2u);  // Abort stops silently
  EXPECT_TRUE(forms::guarded([&] { ++reached; }));
  EXPECT_EQ(reached, 1);
}

TEST(ErrorGuardTest, ConnectedHandlersRunUnderTheGuardWithOrWithoutArguments) {
  forms::testkit::ScriptedPrompter prompts;
  QLineEdit edit;
  QString seen;
  forms::on(&edit, &QLineEdit::textChanged, &edit, [&](const QString& text) { seen = text; });
  forms::on(&edit, &QLineEdit::textChanged, &edit, [] { throw std::runtime_error("gestore fallito"); });
  edit.setText(QStringLiteral("abc"));
  EXPECT_EQ(seen, QStringLiteral("abc"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("gestore fallito"));
}

}  // namespace
}  // namespace sample
