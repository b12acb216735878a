// A vehicle's new cost begun with "Aggiungi" and the program killed
// (SIGKILL) after each row change from "Aggiungi" on: at the next start the
// archive holds no row of it while its save had not ended, and the whole
// cost with the vehicle's total once it had, never a cost without amount or
// type. The work runs in a child process, this test
// program started again on the child test.
#include "core/DataModule.h"
#include "core/Deployment.h"
#include "fleet/VehicleList.h"
#include "fleet/VehicleRecord.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using forms::testkit::Driver;

namespace {

const QString kArchiveVariable = QStringLiteral("VELMORA_VEHICLE_COST_ARCHIVE");

void seed(archive::Connection& c) {
  for (const char* sql : {"INSERT INTO Carburanti (Descrizione, Prezzo) VALUES ('Gasolio', 1.789)",
                          "INSERT INTO Modelli (Descrizione) VALUES ('Iveco')",
                          "INSERT INTO TipologiaCostiVetture (Descrizione) VALUES ('Tagliando')",
                          "INSERT INTO Vetture (Targa, Modello, DataImmatricolazione) VALUES ('AB123CD', 'Iveco', "
                          "#3/1/2020#)"})
    c.execute(QString::fromUtf8(sql));
}

TEST(VehicleCostKill, ACostKilledBetweenAggiungiAndItsSaveLeavesNoRowOfIt) {
  bool finished = false;
  int killedUnsaved = 0;
  for (int killAfter = 1; killAfter <= 20 && !finished; ++killAfter) {
    testsupport::TempArchive archive;
    archive::Connection& c = archive.connection();
    seed(c);
    const testsupport::ChildRun child = testsupport::RunChildTest(
        QStringLiteral("VehicleCostChild.*"), killAfter,
        {{kArchiveVariable, archive.connectionString()}, {QStringLiteral("VELMORA_PROGRAMS"), archive.folder()}});
    if (!child.killed) {
      ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
      ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      finished = true;
    }
    SCOPED_TRACE(finished ? std::string("the save ran to its end") : "killed after row change " + std::to_string(killAfter));
    const int costs = testsupport::StoredValue(c, QStringLiteral("select count(*) from VettureCosti")).toInt();
    const int whole = testsupport::StoredValue(c, QStringLiteral("select count(*) from VettureCosti where Importo = 70 "
                                                                 "and TipologiaCosto_id is not null"))
                          .toInt();
    const double total =
        testsupport::StoredValue(c, QStringLiteral("select TotaleCostoManutenzione from Vetture")).toDouble();
    EXPECT_EQ(whole, costs) << "no cost without its amount or type";
    EXPECT_LE(costs, 1);
    EXPECT_DOUBLE_EQ(total, 70.0 * costs) << "the vehicle's total is that of its costs";
    if (finished) {
      EXPECT_EQ(costs, 1);
    }
    if (child.killed && costs == 0) ++killedUnsaved;
  }
  EXPECT_TRUE(finished);
  // Killed at the cost and at the vehicle's total the save writes: no row.
  EXPECT_GE(killedUnsaved, 2);
}

// The child side: the vehicle record opened from its list, "Aggiungi" on
// its costs tab, the amount and the type entered and "Indietro" (which
// saves), the row changes counted from "Aggiungi".
TEST(VehicleCostChild, AddsACost) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of VehicleCostKill";
  core::SetProgramsFolder(qEnvironmentVariable("VELMORA_PROGRAMS"));
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  for (archive::Query* q :
       {form_DB->Table5, form_DB->Table8, form_DB->TableIva, form_DB->TablePa_Natura, form_DB->TablePersonalizzazioni,
        form_DB->TableGriglie, form_DB->TableCisterne, form_DB->TableCarburanti, form_DB->TableModelli,
        form_DB->TableVeicoli, form_DB->TableTipologiaCostiVetture, form_DB->TableVetture, form_DB->TableOpzioni,
        form_DB->TablePersonale, form_DB->TableColori})
    q->open();
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<fleet::TfrmVettureDettaglio&>(f);
    Driver d(&f);
    record.PageControl1->setCurrentIndex(3);
    const testsupport::KillAtRowChange kill(c);
    modals.then([](forms::Form& cost) {
      Driver k(&cost);
      k.focus(QStringLiteral("DBEdit1"));
      k.find<QLineEdit>(QStringLiteral("DBEdit1"))->selectAll();
      k.type(QStringLiteral("DBEdit1"), QStringLiteral("70"));
      k.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tagliando"));
      k.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(cost.isVisible());
    });
    d.click(QStringLiteral("SpeedButton19"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver l(fleet::frmVetture.get());
  l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  l.click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
