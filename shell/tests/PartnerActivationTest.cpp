// The README's way of switching a partner on: its "SQLAggio.sql" example,
// run at the next start on a new archive, gives the import window the
// partner's button captioned with the customer's name, and the button reads
// the partner's file into the customer's shipments.
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/PartnerRecords.h"
#include "masterdata/PartnerButtons.h"
#include "masterdata/UpgradeScript.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

namespace partnerimporttest {
namespace {

using PartnerActivation = ImportWindowFixture;

TEST_F(PartnerActivation, TheReadmesUpgradeScriptShowsThePartnersButton) {
  QFile readme(testsupport::sourceDir() + QStringLiteral("/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const QRegularExpressionMatch example = QRegularExpression(
      QStringLiteral("UPDATE OpzioniClientiSpeciali SET Attivo = True, Cliente_id = (\\d+) WHERE Nominativo = '(\\w+)';"))
                                              .match(text);
  ASSERT_TRUE(example.hasMatch()) << "the README has no activation example";
  const int customer = example.captured(1).toInt();
  exec(QStringLiteral("INSERT INTO Clienti (Id, Cliente, Arrotondamento_chili, Peso_Volume) VALUES (%1, "
                      "'Alfa Logistica Spa', 0, 0)")
           .arg(customer));
  QFile script(archive_->folder() + QStringLiteral("/SQLAggio.sql"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(example.captured(0).toUtf8());
  script.close();

  archive::Command command(*form_DB->Connessione);
  EXPECT_TRUE(shell::RunUpgradeScript(*form_DB->Connessione, command, script.fileName()));
  EXPECT_FALSE(QFile::exists(script.fileName()));
  showWindow();
  const shell::PartnerSlot* slot = nullptr;
  for (int button = 1; button <= shell::kPartnerButtonCount && slot == nullptr; ++button) {
    const shell::PartnerSlot* p = shell::PartnerOfButton(button);
    if (p != nullptr && QString::fromUtf16(p->key) == example.captured(2)) slot = p;
  }
  ASSERT_NE(slot, nullptr) << example.captured(2).toStdString() << " is no partner";
  QPushButton* b = partnerimport::frmImportaTracciati->Partners->button(slot->button);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->text(), QStringLiteral("Alfa Logistica Spa"));
  EXPECT_TRUE(forms::testkit::Driver(partnerimport::frmImportaTracciati.get())
                  .screenshot(forms::testkit::screenshotPath(QStringLiteral("shell/partner-activated"))));

  // The button reads the partner's file into the customer's shipments.
  ASSERT_EQ(example.captured(2), QStringLiteral("Colvetta")) << "the file below is in Colvetta's layout";
  const QString messages = import(slot->button, write(QStringLiteral("colvetta.txt"), {ColvettaRecord("0001001")}));
  EXPECT_TRUE(messages.startsWith(kSuccess)) << messages.toStdString();
  EXPECT_EQ(stored(QStringLiteral("SELECT Cliente_id FROM Spedizioni WHERE Codice = '1001'")).toInt(), customer);
}

}  // namespace
}  // namespace partnerimporttest
