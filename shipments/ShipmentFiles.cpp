#include "shipments/ShipmentFiles.h"

#include "core/TextFiles.h"

#include <QDir>
#include <QFileInfo>

namespace shipments {

FileParticulars ReadFileParticulars(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  FileParticulars p;
  p.nomeFile = name;
  // The extension of the name alone: a dot in a folder is no extension.
  p.estensione = core::FileExtension(name);
  p.dimensioneKB = static_cast<int>(core::FileSizeKb(path));
  return p;
}

QString ShipmentFilesFolder(const QString& setting, const QString& archivePath) {
  if (!setting.isEmpty()) return setting;
  return QFileInfo(archivePath).absolutePath() + QStringLiteral("/Files/");
}

}  // namespace shipments
