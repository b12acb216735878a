#pragma once
// "Indietro" on a window's new record while another workstation holds the
// archive past the busy wait, then Yes (leave) or No to "Uscire senza
// salvare?"; after No, `afterNo` and "Indietro" again once the archive is
// free. The window is closed at the end either way.

#include "platform/forms/testkit/TestKit.h"
#include "testsupport/HoldingReader.h"

#include <functional>
#include <gtest/gtest.h>

namespace shipmentstest {

// `whileHeld` runs first, once the other workstation holds the archive.
inline void IndietroWhileHeld(forms::Form& form, forms::testkit::ScriptedPrompter& prompts, const QString& archivePath,
                              bool leave, const std::function<void()>& whileHeld = {},
                              const std::function<void()>& afterNo = {}) {
  forms::testkit::Driver d(&form);
  {
    testsupport::HoldingReader reader(archivePath);
    ASSERT_TRUE(reader.holding());
    if (whileHeld) whileHeld();
    if (leave) prompts.answerYes();
    else prompts.answerNo();
    d.click(QStringLiteral("spdIndietro"));
  }
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
  EXPECT_EQ(form.isVisible(), !leave);
  if (!leave) {
    if (afterNo) afterNo();
    d.click(QStringLiteral("spdIndietro"));
  }
  EXPECT_FALSE(form.isVisible());
}

}  // namespace shipmentstest
