#pragma once
// The Base64 file coder that turns an attachment into the text the electronic
// invoices carry: standard MIME Base64 (RFC 2045 alphabet, "=" fill) of the
// file's bytes on one line.
//
// The coder form is created at program start with the other forms and never
// shown. A caller sets EncodeSourcePath, calls btnCodificaClick and reads the
// result file "Allegato.ruv" at EncodedResultPath(), or takes the text
// straight from EncodeFileBase64(). The result file lives in a folder that
// belongs to this process alone, so two workstations running the programs
// from one shared folder never read each other's attachment.

#include <QByteArray>
#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace core {

// The file to encode (or decode); set by the caller before each call.
extern QString EncodeSourcePath;

// The Base64 text of the file's bytes. Throws FileError when the file
// cannot be read.
QByteArray EncodeFileBase64(const QString& path);

// The bytes of a file holding Base64 text (line breaks and blanks are
// ignored) written to targetPath. Throws FileError.
void DecodeBase64File(const QString& sourcePath, const QString& targetPath);

// This process's "Allegato.ruv": the Base64 text of the last file encoded.
QString EncodedResultPath();
// This process's "ciao2.xls": the bytes of the last file decoded.
QString DecodedResultPath();

class TfrmCodificheDecodificheFiles : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmCodificheDecodificheFiles(QWidget* parent = nullptr);

  // Encodes the file named by EncodeSourcePath into EncodedResultPath(),
  // replacing the earlier result. Throws FileError.
  void btnCodificaClick(QObject* sender = nullptr);
  // Decodes the Base64 file named by EncodeSourcePath into
  // DecodedResultPath(). Throws FileError.
  void btnDecodificaClick(QObject* sender = nullptr);

  QPushButton* btnCodifica;
  QPushButton* btnDecodifica;
  QPlainTextEdit* RichEdit1;
};

// The program's one coder form, created at program start.
extern TfrmCodificheDecodificheFiles* frmCodificheDecodificheFiles;

}  // namespace core
