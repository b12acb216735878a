/*
 * Starts the editor: it checks the arguments, fills the window registry, gets the data module,
 * shows the body list and runs the event loop. The data module comes before Form1 because windows
 * take their data sources from it.
 */
#include "einvoiceeditor/Program.h"

#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/BodyList.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/RecordForms.h"
#include "masterdata/Launcher.h"
#include "masterdata/WindowNames.h"
#include "platform/forms/Prompts.h"

#include <QApplication>

namespace quintelo {

void RegisterQuinteloWindows() {
  shell::RegisterForm(shell::window::QuinteloForm1, Form1);
  shell::RegisterForm(shell::window::frmModifica_PA_Body, frmModifica_PA_Body);
  shell::RegisterForm(shell::window::frmDescrizioneFunzionali, frmDescrizioneFunzionali);
  shell::RegisterForm(shell::window::frmGrigliaRitenute_CausalePagamento, frmGrigliaRitenute_CausalePagamento);
  shell::RegisterForm(shell::window::frmGriglia_CercaLineeFattura, frmGriglia_CercaLineeFattura);
  shell::RegisterForm(shell::window::frmGriglia_CessionarioCommittente, frmGriglia_CessionarioCommittente);
  for (const shell::WindowName name : shell::QuinteloWindowNames()) {
    const QString form = name.text();
    // The trailing underscore matters: frmModifica_PA_Body, registered above, has none and is
    // skipped, while names such as frmModifica_PA_Body_DatiDDT go on.
    if (!form.startsWith(u"frmModifica_PA_Body_")) continue;
    shell::RegisterWindow(name, [form](shell::ShowMode mode) {
      // The name is resolved when the window is asked for, so registering does not build the
      // record forms.
      ChildRecordForm& record = RecordForm(form);
      if (mode == shell::ShowMode::Modal)
        record.showModal();
      else
        record.showModeless();
    });
  }
}

int RunQuintelo(const QStringList& arguments) {
  if (arguments.size() < 2) {
    forms::showMessage(QString::fromUtf16(kNotStartedBySuite), QStringLiteral("Messaggio di avviso"));
    return 1;
  }
  RegisterQuinteloWindows();
  form_DB.get();
  Form1->show();
  return QApplication::exec();
}

}  // namespace quintelo
