// The main window's side of the start-up and of the connection refresh: its
// page control, company labels, password prompt and reminder behind the
// StartupWindow parts, and form_DB with this workstation's name.

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "shell/DueDateReminder.h"
#include "shell/MainWindow.h"
#include "shell/PasswordForm.h"
#include "shell/StartupSequence.h"

#include <QCoreApplication>
#include <QDate>

namespace shell {

namespace {

class MainStartupWindow final : public StartupWindow {
 public:
  explicit MainStartupWindow(TForm1& form) : form_(form) {}
  void selectStartTab(int index) override { form_.SelectStartTab(index); }
  void showCompanyHeader(const QString& companyName, const QString& addressLine) override {
    form_.ShowCompanyHeader(companyName, addressLine);
  }
  QString askAdminPassword() override { return AskAdminPassword(); }
  void endApplication() override {
    // Ends when control is back in the application's message loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
  }
  void showDueDateReminder() override { frmPromemoriaScadenze->showModal(); }

 private:
  TForm1& form_;
};

}  // namespace

void RunStartupAfterConnect(TForm1& form) {
  ArchiveStartup& startup = form.Startup();
  MainStartupWindow window(form);
  archive::Command* command = startup.statementCommand();
  if (command == nullptr) throw std::logic_error("Il comando delle istruzioni non è pronto");
  RunStartupAfterConnect(StartupContext{*form_DB, *command, [&startup] { startup.freeStatementCommand(); },
                                        core::ComputerName, QDate::currentDate(), window});
}

void RefreshConnection(TForm1&) { RefreshConnection(*form_DB, core::ComputerName); }

}  // namespace shell
