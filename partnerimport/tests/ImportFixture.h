#pragma once
// The import window on a temporary archive, as the window tests drive it: the
// archive opened under the data module and this workstation named (SetUp),
// the test's customers, partner slots and towns added, then the window shown
// (showWindow); files written in the test's own folder and imported through
// a partner's button as the office does it.

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "partnerimport/ImportWindow.h"
#include "partnerimport/PartnerImportWindows.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "masterdata/ConnectionRefresh.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace partnerimporttest {

// What the user reads after an import, and when a line has the wrong length.
inline const QString kSuccess = QStringLiteral("Importazione avvenuta con successo !");
// ... with the shipments left out as already in the archive.
inline QString SuccessWithKnown(int known) {
  return kSuccess + (known == 1 ? QStringLiteral("\n1 spedizione era già in archivio e non è stata importata di nuovo.")
                                : QStringLiteral("\n%1 spedizioni erano già in archivio e non sono state importate di "
                                                 "nuovo.")
                                      .arg(known));
}
// ... and after a file whose every shipment was already there.
inline const QString kNothingNew = QStringLiteral("Nessuna nuova spedizione: tutte erano già in archivio");
inline const QString kWrongLength = QStringLiteral(
    "Attenzione il tracciato record non è conforme ! Verificare che non ci siano spazi vuoti alla fine del file o "
    "invii di troppo !");

class ImportWindowFixture : public ::testing::Test {
 public:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    form_DB->Connessione->open(archive_->connectionString());
    // After the data module is made: making it names this computer.
    core::ComputerName = QStringLiteral("PC-UFFICIO");
  }
  void TearDown() override {
    forms::destroyAllForms();
    form_DB->Connessione->close();
    archive_.reset();
  }
  // The data module reads the test's rows and the window opens.
  void showWindow() {
    shell::RefreshConnection(*form_DB, core::ComputerName);
    partnerimport::RegisterWindows();
    partnerimport::frmImportaTracciati->showModeless();
  }

  void exec(const QString& sql) { archive_->connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive_->connection(), sql); }
  int count(const QString& from) { return stored(QStringLiteral("SELECT Count(*) FROM ") + from).toInt(); }

  // A customer with its weight step, volume factor, phone-notice charge and
  // floor-delivery rate; its id.
  int addCustomer(const QString& name, int step, double volumeFactor, double telephone, double floorRate = 0) {
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, Arrotondamento_chili, Peso_Volume, SpeseTelefoniche, "
                        "Percentuale_ConsegnaPiano) VALUES ('%1', %2, %3, %4, %5)")
             .arg(name)
             .arg(step)
             .arg(volumeFactor)
             .arg(telephone)
             .arg(floorRate));
    return stored(QStringLiteral("SELECT Max(Id) FROM Clienti")).toInt();
  }
  // A partner's slot active for the customer, its files named by the pattern.
  void activatePartner(const char* key, int customer, const char* pattern) {
    exec(QStringLiteral("UPDATE OpzioniClientiSpeciali SET Attivo = True, Cliente_id = %2, "
                        "NomeFileImportazione = ' (%3)' WHERE Nominativo = '%1'")
             .arg(QLatin1String(key))
             .arg(customer)
             .arg(QLatin1String(pattern)));
  }
  // A tariff row of the customer: province, postcode, weight band, rates,
  // whether they are fixed charges, and the tariff kind.
  void addTariff(int customer, const char* province, const char* postcode, int from, int to, double rate,
                 double provincial, bool fixed = false, const char* kind = "") {
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tipologia, Tariffa, "
                        "ProvinciaTariffa, Fisso) VALUES (%1, '%2', '%3', %4, %5, '%6', %7, %8, %9)")
             .arg(customer)
             .arg(QLatin1String(province), QLatin1String(postcode))
             .arg(from)
             .arg(to)
             .arg(QLatin1String(kind))
             .arg(rate)
             .arg(provincial)
             .arg(fixed ? QStringLiteral("True") : QStringLiteral("False")));
  }
  // Delivery types of the test's own, in place of those a new archive brings.
  void addDeliveryTypes(std::initializer_list<std::pair<int, const char*>> types) {
    for (const auto& [id, text] : types) {
      exec(QStringLiteral("DELETE FROM TipologiaConsegne WHERE Id = %1").arg(id));
      exec(QStringLiteral("INSERT INTO TipologiaConsegne (Id, Descrizione) VALUES (%1, '%2')")
               .arg(id)
               .arg(QLatin1String(text)));
    }
  }

  // The lines as a file of the test's folder, in the encoding named
  // ("cp1252", "utf8" or "utf8bom"); its path.
  QString write(const QString& name, const QStringList& lines, const char* encoding = "cp1252") {
    const QString text = lines.join(QStringLiteral("\r\n"));
    QByteArray bytes = QByteArrayView(encoding) == "utf8"      ? text.toUtf8()
                       : QByteArrayView(encoding) == "utf8bom" ? QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                                                               : text.toLatin1();
    return dir_.write(name, bytes);
  }
  // The button clicked, the file chosen: the messages the user read.
  QString import(int button, const QString& path) {
    prompts.clear();
    prompts.answerFile(path);
    forms::testkit::Driver d(partnerimport::frmImportaTracciati.get());
    EXPECT_TRUE(d.click(QStringLiteral("btnCliente%1").arg(button)));
    QStringList texts;
    for (const auto& m : prompts.messages()) texts << m.text;
    return texts.join(QStringLiteral(" | "));
  }

  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

}  // namespace partnerimporttest
