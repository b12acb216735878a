#pragma once
// The fixture of the window tests: a fresh test archive with its shared
// queries, scripted message boxes and modal scripts, and every global form
// destroyed at the end.

#include "platform/forms/testkit/TestKit.h"
#include "platform/forms/tests/SampleForms.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace sample {

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::make_unique<SampleData>();
    setData(data_.get());
  }
  void TearDown() override {
    forms::destroyAllForms();
    setData(nullptr);
    data_.reset();
  }
  // A value of the archive, read past the shared queries.
  QVariant stored(const QString& sql) { return testsupport::StoredValue(data_->Connessione, sql); }

  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<SampleData> data_;
};

}  // namespace sample
