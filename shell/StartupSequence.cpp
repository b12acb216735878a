#include "shell/StartupSequence.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/Secrets.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "shell/ArchiveStartup.h"
#include "shell/masterdata/ConnectionRefresh.h"
#include "shell/DueDateReminder.h"

namespace shell {

namespace {

QStringList perWorkstation(const QString& computerName, std::initializer_list<const char*> tables) {
  QStringList out;
  const QString name = core::QuoteSql(computerName);
  for (const char* table : tables)
    out << QStringLiteral("delete * from %1 where NomeComputer ='").arg(QLatin1String(table)) + name +
               QStringLiteral("'");
  return out;
}

void runAll(const QStringList& statements, archive::Command& command) {
  for (const QString& statement : statements) ExecuteSql(statement, command);
}

// The administrator password asked and checked; false when it is wrong. A
// password the archive still holds in the clear is replaced by its hash once
// it has been entered right.
bool checkAdministrator(archive::Query& options, StartupWindow& window) {
  if (options.isEmpty()) return true;
  const QString stored = options.fieldByName(QStringLiteral("PasswordAmministratore")).asString();
  if (stored.isEmpty()) return true;
  const QString entered = window.askAdminPassword();
  if (!core::CheckAdminPassword(entered, stored)) return false;
  if (!core::IsAdminPasswordHash(stored)) {
    options.edit();
    options.fieldByName(QStringLiteral("PasswordAmministratore")).setValue(core::HashAdminPassword(stored));
    options.post();
  }
  return true;
}

}  // namespace

QString YearStartText(int year) { return QStringLiteral("01/01/") + QStringLiteral("%1").arg(year, 4, 10, QChar(u'0')); }

QStringList WorkRowDeletionStatements(const QString& computerName) {
  return perWorkstation(computerName, {"TempBilancio", "TempStampa", "TempSelezioni"});
}

QStringList NoticeRowDeletionStatements(const QString& computerName) {
  return perWorkstation(computerName, {"TempAvvisi", "TempAvvisiClienti"});
}

QStringList HistoricRolloverStatements(int currentYear) {
  const QString D = YearStartText(currentYear);
  const QString N = YearStartText(currentYear + 1);
  const auto before = [&](const QString& head, const QString& field) {
    return head + QStringLiteral(" and %1 < #").arg(field) + D + QStringLiteral("#");
  };
  const auto within = [&](const QString& head, const QString& field) {
    return head + QStringLiteral(" and %1 >= #").arg(field) + D + QStringLiteral("# and %1 <#").arg(field) + N +
           QStringLiteral("#");
  };
  const QString data = QStringLiteral("Data");
  const QString bolla = QStringLiteral("Data_Bolla_Fattura");
  const QString registrazione = QStringLiteral("DataRegistrazione");
  return {
      before(QStringLiteral("UPDATE finanzia SET Storico = true where Storico = false"), data),
      within(QStringLiteral("UPDATE finanzia SET Storico = false where Storico = true"), data),
      before(QStringLiteral("UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false"), data),
      within(QStringLiteral("UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true"), data),
      before(QStringLiteral("UPDATE Buoni SET Storico = true where Storico = false"), data),
      within(QStringLiteral("UPDATE Buoni SET Storico = false where Storico = true"), data),
      before(QStringLiteral("UPDATE Borderau SET Storico = true where Storico = false"), data),
      within(QStringLiteral("UPDATE Borderau SET Storico = false where Storico = true"), data),
      before(QStringLiteral("UPDATE Spedizioni SET Storico = true where Storico = false"), bolla),
      within(QStringLiteral("UPDATE Spedizioni SET Storico = false where Storico = true"), bolla),
      before(QStringLiteral("UPDATE DistinteResi SET Storico = true where Storico = false"), data),
      within(QStringLiteral("UPDATE DistinteResi SET Storico = false where Storico = true"), data),
      before(QStringLiteral("UPDATE DistinteUscita SET Storico = true WHERE Storico = false"), data),
      within(QStringLiteral("UPDATE DistinteUscita SET Storico = false where Storico = true"), data),
      within(QStringLiteral("UPDATE Fattura SET Storico = false where Storico = true and Carico = false"), data),
      within(QStringLiteral("UPDATE Fattura SET Storico = false where Storico = true and Carico = true"), registrazione),
      within(QStringLiteral("UPDATE PreventiTestata SET Storico = false WHERE Storico = true"), data),
      before(QStringLiteral("UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = false"), data),
      before(QStringLiteral("UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = true"), registrazione),
      before(QStringLiteral("UPDATE PreventiTestata SET Storico = true where Storico = false"), data),
  };
}

QStringList InstalmentPaidStatements() {
  return {QStringLiteral("UPDATE FatturaScadenze SET Pagato = true where Pagato = false and DataPagamento Is Not Null"),
          QStringLiteral("UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null")};
}

QString CompanyAddressLineOf(archive::Query& company) {
  struct Part {
    const char* field;
    const char* before;
    const char* after;
  };
  static constexpr Part kParts[] = {
      {"Via", "", " "},
      {"Numero", "N\u00b0 ", " "},
      {"Cap", ",Cap: ", " "},
      {"Comune", "", " "},
      {"Provincia", "(", ") "},
      {"PIva", " P. IVA: ", " "},
      {"CodFisc", " Cod. Fiscale ", ""},
  };
  QString line;
  if (company.isEmpty()) return line;
  for (const Part& part : kParts) {
    const archive::Field f = company.fieldByName(QString::fromLatin1(part.field));
    if (f.isNull()) continue;
    line += QString::fromUtf8(part.before) + f.asString() + QString::fromUtf8(part.after);
  }
  return line;
}

void RunStartupAfterConnect(const StartupContext& c) {
  Tform_DB& db = c.dataModule;
  forms::BusyCursor busy;

  runAll(WorkRowDeletionStatements(c.computerName), c.statementCommand);
  runAll(HistoricRolloverStatements(c.today.year()), c.statementCommand);
  runAll(InstalmentPaidStatements(), c.statementCommand);
  runAll(NoticeRowDeletionStatements(c.computerName), c.statementCommand);

  if (c.freeStatementCommand) c.freeStatementCommand();
  db.Table12->open();

  RefreshConnection(db, c.computerName);

  archive::Query& company = *db.Table12;
  company.first();
  if (!company.isEmpty()) {
    const archive::Field name = company.fieldByName(QStringLiteral("RagSoc"));
    if (!name.isNull()) core::CompanyName = name.asString();
  }
  core::CompanyAddressLine = CompanyAddressLineOf(company);
  c.window.showCompanyHeader(core::CompanyName, core::CompanyAddressLine);

  RestoreSavedGridLayouts(*db.TableGriglie, c.computerName, c.findGrid);

  archive::Query& options = *db.TableOpzioni;
  options.first();
  const int startTab = options.isEmpty() ? 0 : options.fieldByName(QStringLiteral("TabIniziale")).asInteger();
  c.window.selectStartTab(startTab);

  const bool admitted = checkAdministrator(options, c.window);
  if (!admitted) c.window.endApplication();

  // A program that is ending shows no reminder: it would close at once.
  if (admitted && !options.isEmpty() && options.fieldByName(QStringLiteral("PromemoriaScadenze")).asBoolean() &&
      FillDueDateReminder(*db.Connessione, c.today, *frmPromemoriaScadenze)) {
    try {
      c.window.showDueDateReminder();
    } catch (...) {
      // An error while the reminder is open ends only the reminder.
    }
  }

  StartupDone = true;
  ReapplyDefaultFilters(db);
}

void ReapplyDefaultFilters(Tform_DB& dataModule) { dataModule.cmdFiltriClick(); }

}  // namespace shell
