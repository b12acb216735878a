#include "einvoiceeditor/Program.h"

#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/BodyList.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/RecordForms.h"
#include "masterdata/Launcher.h"
#include "platform/forms/Prompts.h"

#include <QApplication>

namespace quintelo {

void RegisterQuinteloWindows() {
  shell::RegisterForm(QStringLiteral("Form1"), Form1);
  shell::RegisterForm(QStringLiteral("frmModifica_PA_Body"), frmModifica_PA_Body);
  shell::RegisterForm(QStringLiteral("frmDescrizioneFunzionali"), frmDescrizioneFunzionali);
  shell::RegisterForm(QStringLiteral("frmGrigliaRitenute_CausalePagamento"), frmGrigliaRitenute_CausalePagamento);
  shell::RegisterForm(QStringLiteral("frmGriglia_CercaLineeFattura"), frmGriglia_CercaLineeFattura);
  shell::RegisterForm(QStringLiteral("frmGriglia_CessionarioCommittente"), frmGriglia_CessionarioCommittente);
  for (const RecordDecl& decl : RecordDeclarations()) {
    const QString name = decl.form;
    shell::RegisterWindow(name, [name](shell::ShowMode mode) {
      ChildRecordForm& form = RecordForm(name);
      if (mode == shell::ShowMode::Modal)
        form.showModal();
      else
        form.showModeless();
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
