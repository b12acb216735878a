#pragma once
// A window's save asked while another workstation holds the archive past
// the busy wait: refused and told, then "Uscire senza salvare?" answered.
// Yes (leave) closes the window at once; No keeps it open, and the same
// save once the archive is free closes it.

#include "platform/forms/Form.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/HoldingReader.h"

#include <QString>
#include <gtest/gtest.h>

namespace shelltest {

inline void SaveWhileHeld(forms::Form& window, forms::testkit::ScriptedPrompter& prompts, const QString& archivePath,
                          bool leave, const QString& save = QStringLiteral("spdIndietro")) {
  forms::testkit::Driver d(&window);
  testsupport::HoldingReader reader(archivePath);
  ASSERT_TRUE(reader.holding());
  if (leave) prompts.answerYes();
  else prompts.answerNo();
  d.click(save);
  ASSERT_GE(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Un'altra postazione sta scrivendo")))
      << prompts.messages()[0].text.toStdString();
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
  EXPECT_EQ(window.isVisible(), !leave);
  if (leave) return;
  reader.release();
  d.click(save);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace shelltest
