#pragma once
// Test archives of the start-up tests: an empty archive with one table and
// its workgroup file, in a folder of the test.

#include "platform/archive/Archive.h"
#include "schema/Schema.h"
#include "testsupport/archive/EarlierLayouts.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// "archivio.mdb" with the table Clienti (Id, Nome) and "ruv.mdw" with the
// login in the folder (made when missing); returns the archive's path.
inline QString makeArchive(const QString& folder, const QString& login = QStringLiteral("velmora")) {
  QDir().mkpath(folder);
  const QDir dir(folder);
  const QString path = dir.filePath(QStringLiteral("archivio.mdb"));
  archive::createWorkgroupFile(dir.filePath(QStringLiteral("ruv.mdw")), login, login);
  archive::createEmptyArchive(path);
  archive::Connection c;
  archive::ConnectionSettings s;
  s.dataSource = path;
  s.systemDatabase = dir.filePath(QStringLiteral("ruv.mdw"));
  s.userId = login;
  s.password = login;
  c.open(s.toString());
  c.execute(QStringLiteral("CREATE TABLE Clienti (Id COUNTER PRIMARY KEY, Nome TEXT(50))"));
  c.close();
  return path;
}

// The values of one column of a statement, in order.
inline QStringList column(archive::Connection& c, const QString& sql, const QString& field) {
  archive::Query q(&c);
  q.setSql(sql);
  q.open();
  QStringList out;
  for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asString();
  return out;
}

// A new archive and one of each earlier layout, by name: each makes
// "archivio.mdb" in the folder it is given.
using ArchiveMaker = std::pair<std::string, std::function<void(const QString&)>>;
inline std::vector<ArchiveMaker> archivesOfEveryLayout() {
  std::vector<ArchiveMaker> archives{{"nuovo", [](const QString& folder) { schema::createArchive(folder); }}};
  for (const testsupport::EarlierLayout& layout : testsupport::EarlierLayouts())
    archives.emplace_back(layout.name,
                          [&layout](const QString& folder) { testsupport::MakeEarlierArchive(folder, layout); });
  return archives;
}

}  // namespace shelltest
