#pragma once
// The fixture of the master-table window tests: the data module connected
// to a fresh archive with the shared queries the forms use open, message
// boxes and modal forms scripted, and every global form destroyed at the end
// (so each test starts with new forms and their flags cleared).

#include "core/DataModule.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

class MasterFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    form_DB->Connessione->open(archive_->connectionString());
    for (archive::Query* q : {form_DB->Table5, form_DB->Table8, form_DB->TableIva, form_DB->TablePa_Natura,
                              form_DB->TablePersonalizzazioni, form_DB->TableGriglie})
      q->open();
  }
  void TearDown() override {
    forms::destroyAllForms();
    archive_.reset();
  }
  // Runs a statement on the archive past the shared queries.
  void exec(const QString& sql) { archive_->connection().execute(sql); }
  // A value of the archive, read past the shared queries.
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive_->connection(), sql); }
  int count(const QString& table) {
    return stored(QStringLiteral("select count(*) from ") + table).toInt();
  }
  // The list on screen, a click on a row of its grid and "Avanti": the
  // script works the record form of type R inside its modal loop.
  template <typename R, typename Script>
  void openRecord(forms::Form* list, int row, Script script) {
    modals.then([script](forms::Form& f) {
      forms::testkit::Driver d(&f);
      script(static_cast<R&>(f), d);
    });
    forms::testkit::Driver l(list);
    l.clickCell(QStringLiteral("DBGrid1"), row, 0);
    l.click(QStringLiteral("spdAvanti"));
  }

  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

}  // namespace shelltest
