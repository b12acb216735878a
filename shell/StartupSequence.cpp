#include "shell/StartupSequence.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/Secrets.h"
#include "core/SqlText.h"
#include "core/StagedFiles.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "shell/ArchiveStartup.h"
#include "masterdata/ConnectionRefresh.h"
#include "shell/DueDateReminder.h"
#include "core/Errors.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

QStringList perWorkstation(const QString& computerName, std::initializer_list<const char*> tables) {
  QStringList out;
  const QString name = core::QuoteSql(computerName);
  for (const char* table : tables)
    out << u"delete * from %1 where NomeComputer ='"_s.arg(QLatin1String(table)) + name +
               u"'"_s;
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
  const QString stored = options.fieldByName(u"PasswordAmministratore"_s).asString();
  if (stored.isEmpty()) return true;
  const QString entered = window.askAdminPassword();
  if (!core::CheckAdminPassword(entered, stored)) return false;
  if (!core::IsAdminPasswordHash(stored)) {
    options.edit();
    options.fieldByName(u"PasswordAmministratore"_s).setValue(core::HashAdminPassword(stored));
    options.post();
  }
  return true;
}

}  // namespace

QString YearStartText(int year) { return u"01/01/"_s + u"%1"_s.arg(year, 4, 10, QChar(u'0')); }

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
    return head + u" and %1 < #"_s.arg(field) + D + u"#"_s;
  };
  const auto within = [&](const QString& head, const QString& field) {
    return head + u" and %1 >= #"_s.arg(field) + D + u"# and %1 <#"_s.arg(field) + N +
           u"#"_s;
  };
  const QString data = u"Data"_s;
  const QString bolla = u"Data_Bolla_Fattura"_s;
  const QString registrazione = u"DataRegistrazione"_s;
  return {
      before(u"UPDATE finanzia SET Storico = true where Storico = false"_s, data),
      within(u"UPDATE finanzia SET Storico = false where Storico = true"_s, data),
      before(u"UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false"_s, data),
      within(u"UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true"_s, data),
      before(u"UPDATE Buoni SET Storico = true where Storico = false"_s, data),
      within(u"UPDATE Buoni SET Storico = false where Storico = true"_s, data),
      before(u"UPDATE Borderau SET Storico = true where Storico = false"_s, data),
      within(u"UPDATE Borderau SET Storico = false where Storico = true"_s, data),
      before(u"UPDATE Spedizioni SET Storico = true where Storico = false"_s, bolla),
      within(u"UPDATE Spedizioni SET Storico = false where Storico = true"_s, bolla),
      before(u"UPDATE DistinteResi SET Storico = true where Storico = false"_s, data),
      within(u"UPDATE DistinteResi SET Storico = false where Storico = true"_s, data),
      before(u"UPDATE DistinteUscita SET Storico = true WHERE Storico = false"_s, data),
      within(u"UPDATE DistinteUscita SET Storico = false where Storico = true"_s, data),
      within(u"UPDATE Fattura SET Storico = false where Storico = true and Carico = false"_s, data),
      within(u"UPDATE Fattura SET Storico = false where Storico = true and Carico = true"_s, registrazione),
      within(u"UPDATE PreventiTestata SET Storico = false WHERE Storico = true"_s, data),
      before(u"UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = false"_s, data),
      before(u"UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = true"_s, registrazione),
      before(u"UPDATE PreventiTestata SET Storico = true where Storico = false"_s, data),
  };
}

namespace {

int storedRolloverYear(archive::Connection& connection) {
  return archive::FirstValue(connection, u"select AnnoStorico from opzioni"_s).toInt();
}

}  // namespace

int ArchiveYearAheadOf(archive::Connection& connection, const QDate& today) {
  // A clock this many days behind the new year, or a start begun before
  // midnight that commits after another's, is no clock that ran ahead.
  constexpr int kClockBehindDays = 7;
  const int rolled = storedRolloverYear(connection);
  if (rolled <= today.year() || today.daysTo(QDate(rolled, 1, 1)) <= kClockBehindDays) return 0;
  return rolled;
}

QString RolloverBackQuestion(int archiveYear, const QDate& today) {
  return u"Attenzione: l'archivio è già passato all'anno %1, ma la data di questo computer è %2.\n"
         u"Se la data del computer è giusta (l'anno %1 era stato aperto da un computer con la data avanti), "
         u"l'archivio torna all'anno %3 e i documenti del %3 tornano negli elenchi dell'anno corrente.\n"
         u"Se invece è la data di questo computer ad essere indietro, rispondere No e correggerla.\n"
         u"Riportare l'archivio all'anno %3?"_s
      .arg(archiveYear)
      .arg(regional::formatDate(today))
      .arg(today.year());
}

namespace {

// The year the roll-over runs for, read without writing: the stored one, or
// today's when the options must take it.
int plannedRolloverYear(int rolled, const QDate& today, int yearGivenUp) {
  if (rolled >= today.year() && !(rolled > today.year() && rolled == yearGivenUp)) return rolled;
  return today.year();
}

}  // namespace

int RolloverYear(archive::Connection& connection, const QDate& today, int yearGivenUp) {
  const int rolled = storedRolloverYear(connection);
  const int year = plannedRolloverYear(rolled, today, yearGivenUp);
  if (year != rolled) archive::Execute(connection, u"UPDATE opzioni SET AnnoStorico = ?"_s, {year});
  return year;
}

QString RowsChangedProbe(const QString& statement) {
  static const QRegularExpression shape(
      uR"(^\s*(?:update\s+(\S+)\s+set\s+.+?|delete\s+\*\s+from\s+(\S+))\s+(where\s+.+)$)"_s,
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = shape.match(statement);
  if (!m.hasMatch()) return {};
  const QString table = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  return u"select top 1 * from "_s + table + u" "_s + m.captured(3);
}

QStringList StartupChangeProbes(const QString& computerName, int rolloverYear) {
  QStringList probes;
  for (const QString& statement : WorkRowDeletionStatements(computerName) + HistoricRolloverStatements(rolloverYear) +
                                      InstalmentPaidStatements())
    probes << RowsChangedProbe(statement);
  // The notice row the refresh leaves is this workstation's one row with
  // only its name set: the deletion changes something only when there are
  // more rows, or the row holds a text.
  const QString name = u"'"_s + core::QuoteSql(computerName) + u"'"_s;
  probes << u"select top 1 * from TempAvvisi where NomeComputer = "_s + name +
                u" and (Testo Is Not Null or Id <> (select min(Id) from TempAvvisi where NomeComputer = "_s + name +
                u"))"_s
         << u"select top 1 * from TempAvvisiClienti where NomeComputer = "_s + name;
  return probes;
}

bool StartupChangesPending(archive::Connection& connection, const QStringList& probes) {
  // One snapshot for all the probes: each is a lookup, through the index of
  // its condition, of the first row that its statement would change.
  archive::ReadSnapshot snapshot(connection);
  for (const QString& probe : probes) {
    if (probe.isEmpty()) return true;  // a statement of another shape is simply run
    archive::Query rows(&connection);
    rows.setSql(probe);
    rows.open();
    if (!rows.isEmpty()) return true;
  }
  return false;
}

QStringList InstalmentPaidStatements() {
  return {u"UPDATE FatturaScadenze SET Pagato = true where Pagato = false and DataPagamento Is Not Null"_s,
          u"UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null"_s};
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

  // An archive ahead of this clock is asked about before the changes begin,
  // so that no question waits inside their transaction; the answer counts
  // only if the archive still holds the year asked about.
  const int yearAhead = ArchiveYearAheadOf(*db.Connessione, c.today);
  const int yearGivenUp =
      yearAhead != 0 && forms::askYesNo(RolloverBackQuestion(yearAhead, c.today), u"Messaggio di avviso"_s)
          ? yearAhead
          : 0;
  // A later start finds nothing to change: its probes, an index lookup
  // each, are all it costs, with no write lock taken and no commit.
  const int rolled = storedRolloverYear(*db.Connessione);
  const int year = plannedRolloverYear(rolled, c.today, yearGivenUp);
  if (year != rolled || StartupChangesPending(*db.Connessione, StartupChangeProbes(c.computerName, year))) {
    // The work rows, the roll-over and the instalments change together or
    // not at all, with one commit: a failing statement leaves the archive
    // as it was for the next activation to run them all again. Each
    // statement's own condition decides, inside the transaction, what it
    // changes.
    archive::TransactionGuard changes(*db.Connessione);
    runAll(WorkRowDeletionStatements(c.computerName), c.statementCommand);
    runAll(HistoricRolloverStatements(RolloverYear(*db.Connessione, c.today, yearGivenUp)), c.statementCommand);
    runAll(InstalmentPaidStatements(), c.statementCommand);
    runAll(NoticeRowDeletionStatements(c.computerName), c.statementCommand);
    changes.commit();
  }

  if (c.freeStatementCommand) c.freeStatementCommand();
  db.Table12->open();

  RefreshConnection(db, c.computerName);

  // The files of an export that this workstation left midway (an outcome
  // export, an electronic invoice): put in place when their work committed,
  // removed when it never did.
  if (core::HasStagedFilesTable(*db.Connessione)) {
    try {
      core::FinishStagedFiles(*db.Connessione, c.computerName);
    } catch (const core::FileError& e) {
      forms::showMessage(e.message() + u"\n"_s + core::kPlacedAtNextStartMessage, u"Messaggio di avviso"_s);
    }
  }

  archive::Query& company = *db.Table12;
  company.first();
  if (!company.isEmpty()) {
    const archive::Field name = company.fieldByName(u"RagSoc"_s);
    if (!name.isNull()) core::CompanyName = name.asString();
  }
  core::CompanyAddressLine = CompanyAddressLineOf(company);
  c.window.showCompanyHeader(core::CompanyName, core::CompanyAddressLine);

  RestoreSavedGridLayouts(*db.TableGriglie, c.computerName, c.findGrid);

  archive::Query& options = *db.TableOpzioni;
  options.first();
  const int startTab = options.isEmpty() ? 0 : options.fieldByName(u"TabIniziale"_s).asInteger();
  c.window.selectStartTab(startTab);

  const bool admitted = checkAdministrator(options, c.window);
  if (!admitted) c.window.endApplication();

  // A program that is ending shows no reminder: it would close at once.
  if (admitted && !options.isEmpty() && options.fieldByName(u"PromemoriaScadenze"_s).asBoolean() &&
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
