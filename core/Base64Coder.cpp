/*
 * Turns a file into Base64 text and back, holding the whole content in memory. Both button
 * handlers take their input from the global EncodeSourcePath and write to a fixed name in a
 * temporary folder of this process, so a later run replaces the earlier result. Failures to open
 * the source, write the result or create the folder leave as FileError.
 */
#include "core/Base64Coder.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace core {

QString EncodeSourcePath;
TfrmCodificheDecodificheFiles* frmCodificheDecodificheFiles = nullptr;

namespace {

// The folder of this process's result files, removed when the process ends.
const QTemporaryDir& resultFolder() {
  // Created at the first call and kept until the process ends; Qt replaces the X's with random
  // characters. If creation fails, the same invalid object is met at the next call, which throws
  // again.
  static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("velmora-coder-XXXXXX")));
  if (!folder.isValid()) {
    throw FileError(QStringLiteral("Impossibile creare la cartella temporanea: %1").arg(folder.errorString()));
  }
  return folder;
}

QByteArray readWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString()));
  }
  return file.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // The steps run in order and stop at the first failure. QSaveFile writes to a temporary file and
  // replaces the target only at commit, so a failed write leaves the earlier file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw FileError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString()));
  }
}

}  // namespace

QByteArray EncodeFileBase64(const QString& path) { return readWholeFile(path).toBase64(); }

void DecodeBase64File(const QString& sourcePath, const QString& targetPath) {
  // In its default mode fromBase64 skips characters outside the alphabet, which is how line breaks
  // in the source are passed over.
  writeWholeFile(targetPath, QByteArray::fromBase64(readWholeFile(sourcePath)));
}

QString EncodedResultPath() { return resultFolder().filePath(QStringLiteral("Allegato.ruv")); }

QString DecodedResultPath() { return resultFolder().filePath(QStringLiteral("ciao2.xls")); }

// The form owns its buttons and text box as child widgets, so Qt deletes them with it.
TfrmCodificheDecodificheFiles::TfrmCodificheDecodificheFiles(QWidget* parent)
    : QWidget(parent),
      btnCodifica(new QPushButton(QStringLiteral("Codifica"), this)),
      btnDecodifica(new QPushButton(QStringLiteral("DeCodifica"), this)),
      RichEdit1(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Codifiche - Decodifiche Files"));
  RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit1->setVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(btnCodifica);
  layout->addWidget(btnDecodifica);
  layout->addWidget(RichEdit1);
  connect(btnCodifica, &QPushButton::clicked, this, [this] { btnCodificaClick(btnCodifica); });
  connect(btnDecodifica, &QPushButton::clicked, this, [this] { btnDecodificaClick(btnDecodifica); });
}

void TfrmCodificheDecodificheFiles::btnCodificaClick(QObject* /*sender*/) {
  // The source is read and encoded before the target is opened, so an unreadable source leaves the
  // earlier result in place.
  writeWholeFile(EncodedResultPath(), EncodeFileBase64(EncodeSourcePath));
  RichEdit1->clear();
}

void TfrmCodificheDecodificheFiles::btnDecodificaClick(QObject* /*sender*/) {
  DecodeBase64File(EncodeSourcePath, DecodedResultPath());
}

}  // namespace core
