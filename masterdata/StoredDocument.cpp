/*
 * Sorts a stored path into missing, not a document or document, and hands just the last kind to
 * the desktop. The checks run from the cheapest to the one that opens the file, and what fails
 * them ends in a message and false.
 */
#include "masterdata/StoredDocument.h"

#include "platform/forms/Prompts.h"
#include "masterdata/Launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {

// Suffixes the desktop runs rather than shows.
bool isLauncherSuffix(const QString& suffix) {
  static const QStringList kLaunchers = {
      QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),     QStringLiteral("csh"),
      QStringLiteral("zsh"),     QStringLiteral("py"),  QStringLiteral("pl"),       QStringLiteral("rb"),
      QStringLiteral("jar"),     QStringLiteral("exe"), QStringLiteral("com"),      QStringLiteral("bat"),
      QStringLiteral("cmd"),     QStringLiteral("msi"), QStringLiteral("appimage"), QStringLiteral("run"),
      QStringLiteral("bin"),     QStringLiteral("lnk"), QStringLiteral("url"),      QStringLiteral("vbs"),
      QStringLiteral("ps1"),     QStringLiteral("js"),  QStringLiteral("scr"),      QStringLiteral("pif")};
  // Compared in lower case, so "EXE" matches "exe".
  return kLaunchers.contains(suffix.toLower());
}

// A program by its first bytes: "#!" scripts, ELF and PE executables.
bool startsLikeAProgram(const QString& path) {
  QFile file(path);
  // A file that cannot be read counts as a program, so it is refused.
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QByteArray head = file.read(4);
  // The ELF literal is split because E is a hex digit and would otherwise be read as part of the
  // escape.
  return head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ");
}

}  // namespace

StoredPathKind ClassifyStoredPath(const QString& path) {
  if (path.isEmpty()) return StoredPathKind::Missing;
  const QFileInfo info(path);  // follows links to their target
  // A link whose target is gone also counts as missing.
  if (!info.exists()) return StoredPathKind::Missing;
  if (!info.isFile()) return StoredPathKind::NotADocument;
  // suffix() takes what follows the last dot: "bolla.pdf.sh" gives "sh" and is refused.
  if (info.isExecutable() || isLauncherSuffix(info.suffix()) || startsLikeAProgram(info.absoluteFilePath()))
    return StoredPathKind::NotADocument;
  return StoredPathKind::Document;
}

bool OpenStoredDocument(const QString& path, const MissingFileMessage& missing) {
  switch (ClassifyStoredPath(path)) {
    case StoredPathKind::Missing:
      forms::showMessage(missing.text, missing.caption);
      return false;
    case StoredPathKind::NotADocument:
      forms::showMessage(QStringLiteral("Il file: ") + path + QStringLiteral(" non è un documento e non viene aperto"),
                         QStringLiteral("Messaggio di errore"));
      return false;
    case StoredPathKind::Document:
      break;
  }
  // Made absolute, so the file URL does not depend on the working folder.
  return OpenWithAssociatedProgram(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace shell
