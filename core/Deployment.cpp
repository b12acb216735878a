/*
 * Finds the archive and builds the text that opens it. ReadArchiveLocation gives the path and
 * ReadWorkgroupLogin the login, both from the programs' folder, and BuildConnectionString joins
 * them, expecting the workgroup file beside the archive. The state that can change is the folder
 * override: ProgramsFolder reads it at each call, so SetProgramsFolder must run before the reads
 * that are to use it.
 */
#include "core/Deployment.h"

#include "core/Errors.h"
#include "platform/archive/Archive.h"
#include "core/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace core {

// The extern declaration in the header makes this constant visible to other files; a
// namespace-level const is otherwise private to its own. It ends the string, so it has no closing
// semicolon.
const QString kJetProviderTail = QStringLiteral(
    "Jet OLEDB:Registry Path='';Jet OLEDB:Database Password='';Jet OLEDB:Engine Type=5;"
    "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
    "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password='';"
    "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
    "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
    "Jet OLEDB:SFP=False");

namespace {

// Returned by reference so that SetProgramsFolder can assign to it; created on first use.
QString& programsFolderOverride() {
  static QString folder;
  return folder;
}

// An empty folder stays empty, since adding "/" would turn it into the root.
QString withSlash(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

QString locationFile(const QString& programsFolder) {
  return withSlash(programsFolder) + QString::fromUtf16(kArchiveLocationFileName);
}

bool blank(const QString& text) {
  for (const QChar c : text) {
    // Control characters count as blank too, so a file of NUL characters is Blank.
    if (!c.isSpace() && c.category() != QChar::Other_Control) return false;
  }
  return true;
}

}  // namespace

QString ProgramsFolder() {
  const QString& folder = programsFolderOverride();
  return withSlash(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
}

void SetProgramsFolder(const QString& folder) { programsFolderOverride() = folder; }

QString ArchiveFolder(const QString& archivePath) {
  qsizetype at = archivePath.lastIndexOf(u'/');
  if (at < 0) at = archivePath.lastIndexOf(u'\\');
  return at < 0 ? QString() : archivePath.left(at + 1);
}

ArchiveLocation ReadArchiveLocation(const QString& programsFolder) {
  ArchiveLocation location;
  const QString path = locationFile(programsFolder);
  // A folder with this name also counts as Missing.
  if (!QFileInfo(path).isFile()) return location;
  location.text = LoadTextFile(path, false, TextEncoding::Windows1252);
  if (blank(location.text)) {
    location.state = ArchiveLocation::State::Blank;
    return location;
  }
  location.state = ArchiveLocation::State::Present;
  // CR, LF and CR LF each end the line.
  const auto end = std::find_if(location.text.cbegin(), location.text.cend(),
                                [](QChar c) { return c == u'\n' || c == u'\r'; });
  // Without a line break, end is the end of the text and the whole text is the path.
  location.archivePath = location.text.left(end - location.text.cbegin());
  return location;
}

void WriteArchiveLocation(const QString& archivePath, const QString& programsFolder) {
  const QString path = locationFile(programsFolder);
  // The file holds one line: a path with a line break in it would read back
  // cut short.
  if (archivePath.contains(u'\n') || archivePath.contains(u'\r'))
    throw FileError(QStringLiteral("Il percorso dell'archivio non può contenere un a capo: %1").arg(archivePath));
  const QString text = archivePath + QStringLiteral("\r\n");
  // Encoding and decoding again shows whether Windows-1252 can hold the path: a Cyrillic letter
  // does not come back, so such a path goes on to the UTF-8 branch.
  if (DecodeText(EncodeText(text, TextEncoding::Windows1252), TextEncoding::Windows1252) == text) {
    // The text already carries its CR LF, so line ends are left alone.
    SaveTextFile(path, text, false, TextEncoding::Windows1252, LineEnd::AsIs);
    return;
  }
  // QSaveFile replaces the old file only at commit, so a failed write leaves the previous location
  // in place.
  QSaveFile file(path);
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw FileError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString()));
}

QString DefaultWorkgroupLogin() { return QStringLiteral("velmora"); }

WorkgroupLogin ReadWorkgroupLogin(const QString& programsFolder) {
  QString login;
  const QString path = withSlash(programsFolder) + QString::fromUtf16(kDeploymentSettingsFileName);
  if (QFileInfo(path).isFile()) {
    const QSettings settings(path, QSettings::IniFormat);
    login = settings.value(QStringLiteral("GruppoDiLavoro/Login")).toString();
  }
  // Catches a missing file, a missing key and an empty value alike.
  if (login.isEmpty()) login = DefaultWorkgroupLogin();
  return {login, login};
}

// The variable values go through quoteValue; the rest is fixed text. For "D:/dati/archivio.mdb"
// the system database is "D:/dati/ruv.mdw".
QString BuildConnectionString(const QString& archivePath, const WorkgroupLogin& login) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=") + archive::ConnectionSettings::quoteValue(login.userId) +
         QStringLiteral(";Data Source=") + archive::ConnectionSettings::quoteValue(archivePath) + QStringLiteral(";Password=") +
         archive::ConnectionSettings::quoteValue(login.password) +
         QStringLiteral(";Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=") +
         archive::ConnectionSettings::quoteValue(ArchiveFolder(archivePath) + QString::fromUtf16(kWorkgroupFileName)) + u';' +
         kJetProviderTail;
}

}  // namespace core
