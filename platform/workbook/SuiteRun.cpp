#include "platform/workbook/SuiteRun.h"

#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace workbook {

using namespace Qt::StringLiterals;

namespace {

// The first sheet by position (the last option), as shown (the ninth), in
// UTF-8 (76) with "," between cells and '"' around the cells that need it.
constexpr char16_t kSheetAsShown[] = u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,1";

QString TemplateOf(const QString& workFolder) {
  const QString parent = workFolder.isEmpty() ? QDir::tempPath() : workFolder;
  return QDir(parent).filePath(u"velmora-calc-XXXXXX"_s);
}

}  // namespace

SuiteRun::SuiteRun(QString program, const QString& workFolder)
    : program_(std::move(program)), dir_(TemplateOf(workFolder)) {
  if (!dir_.isValid())
    throw WorkbookError(u"Impossibile creare la cartella di lavoro per LibreOffice Calc (%1)."_s.arg(dir_.errorString()));
  writeProfile();
}

SuiteRun::~SuiteRun() {
  endGroup();
  if (process_.state() != QProcess::NotRunning) process_.waitForFinished(5000);
}

QString SuiteRun::InstalledVersion(const QString& program) {
  const QString real = QFileInfo(program).canonicalFilePath();
  QFile rc(QFileInfo(real).dir().filePath(u"bootstraprc"_s));
  if (!rc.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QRegularExpression key(uR"(^ProductKey=\D*(\d+\.\d+))"_s, QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = key.match(QString::fromUtf8(rc.readAll()));
  return m.hasMatch() ? m.captured(1) : QString();
}

void SuiteRun::writeProfile() {
  const QString user = QDir(dir_.path()).filePath(u"profilo/user"_s);
  QDir().mkpath(user);
  auto item = [](const char16_t* path, const char16_t* name, const QString& value) {
    return u"<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n"_s.arg(
        QString::fromUtf16(path), QString::fromUtf16(name), value);
  };
  QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s
                u"<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "_s
                u"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "_s
                u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"_s;
  // Cells are shown as an Italian workstation shows them.
  xml += item(u"/org.openoffice.Setup/L10N", u"ooSetupSystemLocale", u"it-IT"_s);
  // A partner's workbook never runs a macro of its own.
  xml += item(u"/org.openoffice.Office.Common/Security/Scripting", u"MacroSecurityLevel", u"3"_s);
  xml += item(u"/org.openoffice.Office.Common/Security/Scripting", u"DisableMacrosExecution", u"true"_s);
  // Without it every start of a fresh profile runs the first-start check.
  const QString version = InstalledVersion(program_);
  if (!version.isEmpty()) xml += item(u"/org.openoffice.Setup/Product", u"ooSetupLastVersion", version);
  xml += u"</oor:items>\n"_s;
  QFile file(QDir(user).filePath(u"registrymodifications.xcu"_s));
  if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
    throw WorkbookError(u"Impossibile preparare il profilo di LibreOffice Calc (%1)."_s.arg(file.errorString()));
}

void SuiteRun::endGroup() {
  // The group is the suite's own: its leader was made its head at start.
  if (group_ > 0) ::kill(static_cast<pid_t>(-group_), SIGKILL);
  group_ = 0;
}

QString SuiteRun::firstSheetText(const QString& url, const QString& filter, std::chrono::milliseconds timeout,
                                 const QString& fileName) {
  const QDir work(dir_.path());
  const QString out = work.filePath(u"foglio"_s);
  QDir().mkpath(out);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"SAL_USE_VCLPLUGIN"_s, u"svp"_s);
  process_.setProcessEnvironment(environment);
  process_.setWorkingDirectory(dir_.path());
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  process_.start(program_, {u"-env:UserInstallation="_s + FileUrl(work.filePath(u"profilo"_s)), u"--headless"_s,
                            u"--norestore"_s, u"--nolockcheck"_s, u"--nologo"_s, u"--nodefault"_s,
                            u"--infilter="_s + filter, u"--convert-to"_s, QString::fromUtf16(kSheetAsShown),
                            u"--outdir"_s, out, url});
  if (!process_.waitForStarted(10000))
    throw WorkbookError(u"Per leggere i file Excel serve LibreOffice Calc: il programma non si avvia (%1)."_s.arg(
        process_.errorString()));
  group_ = process_.processId();
  const auto ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX));
  if (!process_.waitForFinished(ms)) {
    endGroup();
    process_.waitForFinished(5000);
    throw WorkbookError(u"LibreOffice Calc non ha finito di leggere \"%1\" entro %2 secondi: lettura interrotta."_s.arg(
        fileName, QString::number(std::max<qint64>(1, timeout.count() / 1000))));
  }
  // Whatever the leader left running of its group ends with it.
  endGroup();
  if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
    throw WorkbookError(u"LibreOffice Calc si è interrotto leggendo \"%1\"."_s.arg(fileName));
  // The suite ends with status 0 also when it could not load the file: the
  // sheet's text is the proof that it did.
  const QStringList written = QDir(out).entryList({u"*.csv"_s}, QDir::Files);
  if (written.isEmpty())
    throw WorkbookError(
        u"LibreOffice Calc non riesce ad aprire \"%1\": il file è danneggiato o non è una cartella di lavoro."_s.arg(
            fileName));
  QFile sheet(QDir(out).filePath(written.first()));
  if (!sheet.open(QIODevice::ReadOnly))
    throw WorkbookError(u"LibreOffice Calc non ha completato la lettura di \"%1\"."_s.arg(fileName));
  return QString::fromUtf8(sheet.readAll());
}

}  // namespace workbook
