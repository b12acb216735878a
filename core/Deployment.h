#pragma once
// What the six programs of the suite share in the programs' folder: the
// folder itself, "percorso.txt" with the full path of the archive, the
// deployment settings file "velmora.ini" with the workgroup login, and the
// one Jet connection string that every program opens the archive with.
//
// The workgroup login is a secret: nothing here logs it or puts it in a
// message, and callers must not either (the connection string holds it, so
// the string is never shown).

#include <QString>

namespace core {

inline constexpr char16_t kArchiveLocationFileName[] = u"percorso.txt";
inline constexpr char16_t kDeploymentSettingsFileName[] = u"velmora.ini";
inline constexpr char16_t kDefaultArchiveFileName[] = u"archivio.mdb";
inline constexpr char16_t kWorkgroupFileName[] = u"ruv.mdw";

// The programs' folder, with a "/" at its end: the folder of the running
// program file unless SetProgramsFolder() put another one in its place.
QString ProgramsFolder();
// Puts a folder in place of the running program's own (tests, tools); an
// empty text goes back to the program file's folder.
void SetProgramsFolder(const QString& folder);

// The folder of an archive path up to and including its last "/" (or "\"
// when the path holds no "/"); "" when it has no separator.
QString ArchiveFolder(const QString& archivePath);

// "percorso.txt" as a program finds it at start.
struct ArchiveLocation {
  enum class State { Missing, Blank, Present };
  State state = State::Missing;
  QString text;         // the whole text of the file ("" when missing)
  QString archivePath;  // Present: the first line, without its line break
  bool present() const { return state == State::Present; }
};

// Reads "percorso.txt" of the folder: Windows-1252 unless a byte-order mark
// says UTF-8 or UTF-16. A file whose text, trimmed of blanks and control
// characters, is empty is Blank. Only the first line names the archive; CR,
// LF and CR LF each end a line.
// Throws FileError when the file exists but cannot be read.
ArchiveLocation ReadArchiveLocation(const QString& programsFolder = ProgramsFolder());

// Writes "percorso.txt" of the folder in one step: the path and CR LF, in
// Windows-1252 without a byte-order mark. A path that Windows-1252 cannot
// hold is written as UTF-8 with its byte-order mark instead, so that it
// reads back whole rather than with "?" in it. Throws FileError, also for a
// path holding a line break.
void WriteArchiveLocation(const QString& archivePath, const QString& programsFolder = ProgramsFolder());

// The workgroup login that opens the archive: one text that is both the user
// name and the password.
struct WorkgroupLogin {
  QString userId;
  QString password;
};

// The login of this deployment shipped with the suite, used when the
// settings file or its key is missing.
QString DefaultWorkgroupLogin();

// The login from the key "Login" of the group "GruppoDiLavoro" of
// "velmora.ini" in the folder; the default when the file or the key is
// missing or empty.
WorkgroupLogin ReadWorkgroupLogin(const QString& programsFolder = ProgramsFolder());

// The Jet connection string of every program of the suite:
//   "Provider=Microsoft.Jet.OLEDB.4.0;User ID=" user ";Data Source=" path
//   ";Password=" password ";Mode=Share Deny None;Extended Properties='';
//   Jet OLEDB:System database=" folder "ruv.mdw;" and the fixed tail of
// provider settings (kJetProviderTail). A value holding ";", a quote or
// blanks at its ends is put between quotes, so that no path or login can add
// or change a setting of the string.
QString BuildConnectionString(const QString& archivePath, const WorkgroupLogin& login);

// The twelve fixed provider settings that end the connection string.
extern const QString kJetProviderTail;

}  // namespace core
