#pragma once
// The main window under test: started (so that showing it runs no start-up),
// on a programs' folder of the test, with message boxes, the program start,
// the desktop's opener and the print hand-off answered by stand-ins.

#include "core/DataModule.h"
#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "platform/forms/testkit/TestKit.h"
#include "shell/HelpVideos.h"
#include "masterdata/Launcher.h"
#include "shell/MainWindow.h"
#include "shell/StartupSequence.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace mainwindowtest {

struct Started {
  QString program;
  QStringList arguments;
};

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetProgramsFolder(programs.path());
    wasStarted_ = shell::StartupDone;
    shell::StartupDone = true;
    shell::SetProgramStarter([this](const QString& program, const QStringList& arguments) {
      started.push_back({program, arguments});
      return true;
    });
    shell::SetUrlOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    Form1->PrintHandoff = [this] { handedOver.push_back(core::ReportNumber); };
    driver = std::make_unique<forms::testkit::Driver>(Form1.get());
  }

  void TearDown() override {
    hideOpenWindows();
    Form1->PrintHandoff = [] { form_DB->Button2Click(); };
    shell::SetProgramStarter({});
    shell::SetUrlOpener({});
    shell::StartupDone = wasStarted_;
    core::SetProgramsFolder(QString());
  }

  // What a click showed: the window's name, and whether it was the shared
  // placeholder standing for that name.
  struct Shown {
    QString window;
    bool placeholder = false;
  };

  // Clicks a button of a tab; the window it shows modally is closed at
  // once, after `inside` ran while it was open ("" when none was shown
  // modally).
  Shown clickModalShown(int tab, const QString& button, const std::function<void()>& inside = {}) {
    forms::testkit::ModalScript script;
    Shown shown;
    script.then([&](forms::Form& form) {
      auto* pending = qobject_cast<shell::TfrmNonDisponibile*>(&form);
      shown = pending != nullptr ? Shown{pending->TargetName(), true} : Shown{form.objectName(), false};
      if (inside) inside();
      form.close();
    });
    click(tab, button);
    return shown;
  }

  QString clickModal(int tab, const QString& button, const std::function<void()>& inside = {}) {
    return clickModalShown(tab, button, inside).window;
  }

  // Clicks a button of a tab; false when it is not on that tab.
  bool click(int tab, const QString& button) {
    Form1->pgcBarra->setCurrentIndex(tab);
    forms::testkit::settle();
    return driver->click(button);
  }

  // The window open modelessly: the placeholder's target, or the real
  // window of the program ("" when none).
  Shown modelessShown() const {
    shell::TfrmNonDisponibile* form = shell::frmNonDisponibile;
    if (form->isVisible() && !form->isModal()) return {form->TargetName(), true};
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* f = qobject_cast<forms::Form*>(w);
      if (f != nullptr && f != Form1.get() && f->isVisible() && !f->isModal()) return {f->objectName(), false};
    }
    return {};
  }
  QString modelessTarget() const { return modelessShown().window; }

  // Hides every window a click left open beside the main window.
  void hideOpenWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* f = qobject_cast<forms::Form*>(w);
      if (f != nullptr && f != Form1.get() && f->isVisible()) f->hide();
    }
  }

  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  std::unique_ptr<forms::testkit::Driver> driver;
  std::vector<Started> started;
  std::vector<QUrl> opened;
  std::vector<int> handedOver;

 private:
  bool wasStarted_ = false;
};

}  // namespace mainwindowtest
