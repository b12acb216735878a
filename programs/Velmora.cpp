// The main program: one copy per user, the splash with its printer check,
// the windows, then the message loop. The main window runs the start-up at
// its first activation and again at the next one until it has all run.
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"
#include "shell/ArchiveStartup.h"
#include "shell/SingleInstance.h"
#include "shell/SplashForm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The main window until the launcher is built: the archive path and
// "Lavora in rete".
class TForm1 : public forms::Form {
 public:
  TForm1() : startup_(Connessione) {
    setObjectName(QStringLiteral("Form1"));
    setCaption(QStringLiteral("Velmora"));
    auto* layout = new QVBoxLayout(this);
    SpeedButton10 = new QToolButton(this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setText(QStringLiteral("Lavora in rete"));
    SpeedButton10->setToolTip(QStringLiteral("Puoi connetterti ad un archivio in rete su di un altro computer"));
    layout->addWidget(SpeedButton10);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Percorso di rete"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    forms::on(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    resize(480, 160);
  }

 protected:
  void FormActivate() override {
    if (StartupDone) return;
    startup_.locateArchive();
    Memo1->setPlainText(startup_.memoText());
    startup_.locateHelpFile();
    startup_.connectArchive();
    startup_.runUpgradeScript();
    startup_.freeStatementCommand();
    StartupDone = true;
  }

 private:
  void SpeedButton10Click() {
    if (startup_.SpeedButton10Click({})) Memo1->setPlainText(startup_.memoText());
  }

  archive::Connection Connessione;
  shell::ArchiveStartup startup_;
  bool StartupDone = false;
  QToolButton* SpeedButton10 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
};

forms::Global<TForm1> Form1;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf16(shell::kApplicationTitle));
  try {
    const shell::SingleInstanceGuard guard;
    if (!shell::CheckSingleInstance(guard)) return 0;
    SplashForm->show();
    SplashForm->repaint();
    if (SplashForm->printerMissing()) {
      forms::destroyAllForms();
      return 0;
    }
    Form1.get();
    SplashForm->hide();
    Form1->show();
    app.exec();
  } catch (...) {
    forms::showFrameworkError(forms::errorMessage(std::current_exception()));
  }
  forms::destroyAllForms();
  return 0;
}
