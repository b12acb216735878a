#pragma once
// The fixture of the contacts tests: the master-forms fixture (data module
// on a fresh archive, prompts and modal forms scripted, forms destroyed at
// the end) with the shared queries of these windows open too.

#include "masterdata/tests/MasterFormsFixture.h"

namespace contactstest {

class ContactsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->Table7, form_DB->Table9, form_DB->TableOpzioni, form_DB->TableCategoriaClienti,
                              form_DB->TableCategorieFornitori})
      q->open();
  }

  testsupport::TempDir dir;
};

}  // namespace contactstest
