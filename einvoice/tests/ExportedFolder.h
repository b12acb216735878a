#pragma once
// The export folder as the exchange system's sender sees it after an
// export stopped anywhere and the next start: its names (staged files
// included) and the progressive each file carries, to check that it holds
// exactly the files the archive records, each whole and under its own
// progressive.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <pugixml.hpp>

namespace einvoicetest {

// The names of the folder's files, hidden ones included, sorted.
inline QStringList FolderNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.sort();
  return names;
}

// The ProgressivoInvio of a whole FatturaPA file; -1 when the file does not
// read as one.
inline int ProgressiveInFile(const QString& path) {
  pugi::xml_document xml;
  if (!xml.load_file(QFile::encodeName(path).constData())) return -1;
  const pugi::xml_node node = xml.select_node("//ProgressivoInvio").node();
  return node ? QString::fromUtf8(node.child_value()).toInt() : -1;
}

// The progressive a file's name carries: "IT01234567890_00008.xml" gives 8.
inline int ProgressiveOfName(const QString& name) {
  return QFileInfo(name).completeBaseName().section(QLatin1Char('_'), -1).toInt();
}

}  // namespace einvoicetest
