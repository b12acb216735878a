#pragma once
// The fixture of the e-invoice editor's window tests: a fresh main archive
// in a folder of its own, a programs' folder whose "percorso.txt" names it,
// the program's start-up run (so "archivioPa.mdb" is made beside the main
// archive and every query is open), message boxes and modal forms
// scripted, and every form destroyed at the end.

#include "core/Deployment.h"
#include "einvoiceeditor/BodyList.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/ProgramState.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/TempArchive.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quintelotest {

// The editor on a body "Aggiungi" began given what its save requires (the
// first customer of its list, a number) and left by "Indietro", the two
// questions about pages without rows answered Yes.
inline void SaveNewBody(forms::Form& editor, forms::testkit::ScriptedPrompter& prompts,
                        const QString& number = QStringLiteral("1")) {
  forms::testkit::Driver d(&editor);
  d.choose(QStringLiteral("DBLookupComboBox2"), 0);
  d.type(QStringLiteral("DBEdit9"), number);
  prompts.answerYes();
  prompts.answerYes();
  d.click(QStringLiteral("spdIndietro"));
}

// The key a button's hint names, as the user reads it there ("Aggiungi
// (F3)"); empty when it names none.
inline QKeySequence HintKey(const QAbstractButton& button) {
  static const QRegularExpression named(QStringLiteral("\\(([^()]+)\\)$"));
  const QRegularExpressionMatch m = named.match(button.toolTip());
  return m.hasMatch() ? QKeySequence::fromString(m.captured(1), QKeySequence::NativeText) : QKeySequence();
}

// Tab pressed from the focused control until the focus reaches `control`;
// false when it never does.
inline bool TabTo(const QWidget* control) {
  for (int step = 0; step < 150 && QApplication::focusWidget() != control; ++step) {
    if (QApplication::focusWidget() == nullptr) return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return QApplication::focusWidget() == control;
}

class QuinteloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    QDir(programs.path()).mkpath(QStringLiteral("Quintelo.chm"));
    core::WriteArchiveLocation(archive_->path(), programs.path() + QStringLiteral("/"));
    core::SetProgramsFolder(programs.path());
    prepareArchive();
    quintelo::Form1->StartUp();
    prompts.clear();
  }
  void TearDown() override {
    forms::destroyAllForms();
    core::SetProgramsFolder(QString());
    archive_.reset();
  }
  // Rows of the main archive a test needs before the start-up opens it.
  virtual void prepareArchive() {}

  // Statements and values of the editor's archive, past the queries.
  void execPa(const QString& sql) { quintelo::form_DB->Connessione->execute(sql); }
  QVariant storedPa(const QString& sql) { return testsupport::StoredValue(*quintelo::form_DB->Connessione, sql); }
  int countPa(const QString& sql) { return storedPa(sql).toInt(); }
  // Statements on the main archive, which the editor only reads.
  void execMain(const QString& sql) { archive_->connection().execute(sql); }
  // A customer of the main archive, in the editor's customer list.
  void addCustomer(const QString& name) {
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti) VALUES "
                            "('%1', '%1', '%1')").arg(name));
    quintelo::form_DB->TablePA_CessionarioCommittente->requery();
  }
  int bodies() { return countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")); }
  QString invoiceArchivePath() const { return QDir(archive_->folder()).filePath(QStringLiteral("archivioPa.mdb")); }

  // A body with its fields as given ("Campo = valore" pairs), the list
  // reloaded and standing on it; its Id.
  int addBody(const QString& columns, const QString& values) {
    execPa(QStringLiteral("INSERT INTO PA_FE_Body (%1) VALUES (%2)").arg(columns, values));
    const int id = storedPa(QStringLiteral("SELECT max(Id) FROM PA_FE_Body")).toInt();
    quintelo::form_DB->TablePA_Body->requery();
    quintelo::form_DB->TablePA_Body->locate(QStringLiteral("Id"), id);
    return id;
  }

  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

}  // namespace quintelotest
