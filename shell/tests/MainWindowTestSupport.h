#pragma once
// The main window under test: started (so that showing it runs no start-up),
// on a programs' folder of the test, with message boxes, the program start,
// the desktop's opener and the print hand-off answered by stand-ins.

#include "core/DataModule.h"
#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "platform/forms/testkit/TestKit.h"
#include "shell/HelpVideos.h"
#include "shell/Launcher.h"
#include "shell/MainWindow.h"
#include "shell/StartupSequence.h"
#include "testsupport/TestSupport.h"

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
    shell::frmNonDisponibile->hide();
    Form1->PrintHandoff = [] { form_DB->Button2Click(); };
    shell::SetProgramStarter({});
    shell::SetUrlOpener({});
    shell::StartupDone = wasStarted_;
    core::SetProgramsFolder(QString());
  }

  // Clicks a button of a tab; the window it shows modally is closed at
  // once, after `inside` ran while it was open. Returns the window's name,
  // or the one the placeholder stood for ("" when none was shown modally).
  QString clickModal(int tab, const QString& button, const std::function<void()>& inside = {}) {
    forms::testkit::ModalScript script;
    QString target;
    script.then([&](forms::Form& form) {
      auto* pending = qobject_cast<shell::TfrmNonDisponibile*>(&form);
      target = pending != nullptr ? pending->TargetName() : form.objectName();
      if (inside) inside();
      form.close();
    });
    click(tab, button);
    return target;
  }

  // Clicks a button of a tab; false when it is not on that tab.
  bool click(int tab, const QString& button) {
    Form1->pgcBarra->setCurrentIndex(tab);
    forms::testkit::settle();
    return driver->click(button);
  }

  // The window the placeholder stands for when it is open modelessly.
  QString modelessTarget() const {
    shell::TfrmNonDisponibile* form = shell::frmNonDisponibile;
    return form->isVisible() && !form->isModal() ? form->TargetName() : QString();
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
