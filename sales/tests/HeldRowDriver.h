#pragma once
// One new row of a document editor worked while another workstation holds
// the archive past the busy wait: the add button pressed, a price typed in
// the row editor, "Indietro" refused, then Yes (leave) or No to "Uscire
// senza salvare?"; after No, "Indietro" again once the archive is free.

#include "platform/forms/testkit/TestKit.h"
#include "testsupport/HoldingReader.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace salestest {

inline void AddRowWhileHeld(forms::testkit::ModalScript& modals, forms::testkit::ScriptedPrompter& prompts,
                            const QString& archivePath, forms::testkit::Driver& editor, const QString& add,
                            bool leave) {
  modals.then([&prompts, archivePath, leave](forms::Form& row) {
    forms::testkit::Driver r(&row);
    r.focus(QStringLiteral("DBEdit4"));
    static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
    r.type(QStringLiteral("DBEdit4"), QStringLiteral("40"));
    {
      testsupport::HoldingReader reader(archivePath);
      ASSERT_TRUE(reader.holding());
      if (leave) prompts.answerYes();
      else prompts.answerNo();
      r.click(QStringLiteral("spdIndietro"));
    }
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
    EXPECT_EQ(row.isVisible(), !leave);
    if (!leave) r.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(row.isVisible());
    if (row.isVisible()) row.close();
  });
  editor.click(add);
}

}  // namespace salestest
