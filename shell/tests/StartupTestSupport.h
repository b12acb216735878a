#pragma once
// A fresh archive with the data module connected to it, and a stand-in for
// the main window's parts, for the start-up and refresh tests.

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shell/StartupSequence.h"
#include "testsupport/archive/TempArchive.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace startuptest {

inline const QString kThisComputer = QStringLiteral("PC'UFFICIO");
inline const QString kOtherComputer = QStringLiteral("MAGAZZINO");

struct Fixture {
  testsupport::TempArchive archive;
  std::unique_ptr<Tform_DB> db = std::make_unique<Tform_DB>();

  Fixture() { db->Connessione->open(archive.connectionString()); }

  void exec(const QString& sql) { archive.connection().execute(sql); }

  // One value of a statement's first row; null when it returns none.
  QVariant scalar(const QString& sql) { return testsupport::StoredValue(archive.connection(), sql); }
  int count(const QString& sql) { return scalar(sql).toInt(); }

  QStringList column(const QString& sql) {
    archive::Query q(&archive.connection());
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
    return out;
  }

  // A customer; its Id.
  int addCustomer(const QString& name) {
    archive::Command c(archive.connection());
    c.setCommandText(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato) VALUES (?, ?)"));
    c.addParameter(name);
    c.addParameter(name);
    c.execute();
    return static_cast<int>(archive.connection().lastIdentity());
  }

  void setPartner(const QString& key, bool active, int customerId) {
    exec(QStringLiteral("UPDATE OpzioniClientiSpeciali SET Attivo = %1, Cliente_id = %2 WHERE Nominativo = '%3'")
             .arg(active ? QStringLiteral("true") : QStringLiteral("false"))
             .arg(customerId)
             .arg(key));
  }

  void setOption(const QString& field, const QVariant& value) {
    archive::Command c(archive.connection());
    c.setCommandText(QStringLiteral("UPDATE opzioni SET %1 = ?").arg(field));
    c.addParameter(value);
    c.execute();
  }
};

// The main window's parts as the start-up uses them, recorded.
struct RecordingWindow : shell::StartupWindow {
  int startTab = -100;
  QString companyName;
  QString addressLine;
  QStringList passwordAnswers;  // one per prompt
  int prompts = 0;
  bool ended = false;
  int reminders = 0;
  bool failReminder = false;

  void selectStartTab(int index) override { startTab = index; }
  void showCompanyHeader(const QString& name, const QString& line) override {
    companyName = name;
    addressLine = line;
  }
  QString askAdminPassword() override {
    ++prompts;
    return passwordAnswers.isEmpty() ? QString() : passwordAnswers.takeFirst();
  }
  void endApplication() override { ended = true; }
  void showDueDateReminder() override {
    ++reminders;
    if (failReminder) throw std::runtime_error("reminder");
  }
};

// The start-up after the connection, on the fixture, as of a given day.
struct StartupRun {
  Fixture& f;
  RecordingWindow window;
  QDate today = QDate(2024, 6, 15);
  shell::GridFinder findGrid = [](const shell::GridLocation&) -> forms::DbGrid* { return nullptr; };
  int freed = 0;

  explicit StartupRun(Fixture& fixture) : f(fixture) {}

  void operator()() {
    archive::Command command(*f.db->Connessione);
    shell::StartupDone = false;
    shell::RunStartupAfterConnect(shell::StartupContext{*f.db, command, [this] { ++freed; }, kThisComputer, today,
                                                        window, findGrid});
  }
};

}  // namespace startuptest
