#pragma once
// What the file form records of a chosen document, and where its file
// dialog starts.

#include <QString>

namespace shipments {

struct FileParticulars {
  QString nomeFile;    // the name with its extension, without the folder
  QString estensione;  // after the last "." of the name; "" without one
  int dimensioneKB = 0;  // bytes / 1024, the remainder dropped
};

// Reads the file's size; throws core::FileError when it cannot be opened.
FileParticulars ReadFileParticulars(const QString& path);

// The setting when it is not empty, as it is; else the archive's folder
// followed by "Files/".
QString ShipmentFilesFolder(const QString& setting, const QString& archivePath);

}  // namespace shipments
