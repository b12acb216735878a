#include "platform/mail/Mail.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>
#include <stdexcept>

namespace mail {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool isPrintableAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray& bytes) {
  const QByteArray encoded = bytes.toBase64();
  QByteArray out;
  out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + kCrLf;
  return out;
}

// A file name as a MIME parameter: quoted ASCII, else RFC 2231 UTF-8.
QByteArray fileNameParameter(const QString& param, const QString& name) {
  if (isPrintableAscii(name) && !name.contains(u'"') && !name.contains(u'\\'))
    return param.toLatin1() + "=\"" + name.toLatin1() + '"';
  return param.toLatin1() + "*=UTF-8''" + QUrl::toPercentEncoding(name);
}

QString checkedAddress(const QString& address) {
  const QString problem = AddressProblem(address);
  if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
  return address.trimmed();
}

QByteArray addressList(const QStringList& addresses) {
  QStringList kept;
  for (const QString& a : addresses)
    if (!a.trimmed().isEmpty()) kept << checkedAddress(a);
  return kept.join(QStringLiteral(", ")).toUtf8();
}

}  // namespace

QString AttachmentContentType(const QString& fileName) {
  static const QMimeDatabase db;
  const QMimeType type = db.mimeTypeForFile(QFileInfo(fileName).fileName(), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return QStringLiteral("application/octet-stream");
  return type.name();
}

QString AddressProblem(const QString& address) {
  const QString a = address.trimmed();
  // The address as the user can read it, its control characters shown as "?".
  QString shown = a;
  for (QChar& c : shown)
    if (c.category() == QChar::Other_Control) c = u'?';
  const QString invalid = QStringLiteral("L'indirizzo e-mail \"%1\" non è valido: ").arg(shown);
  for (const QChar c : address)
    if (c.category() == QChar::Other_Control)
      return invalid + QStringLiteral("contiene un a capo o un carattere di controllo.");
  if (a.isEmpty()) return QStringLiteral("Manca l'indirizzo e-mail.");
  for (const QChar c : a) {
    if (c.isSpace() || QStringView(u",;<>\"()[]\\").contains(c))
      return invalid + QStringLiteral("deve essere un solo indirizzo, senza spazi né separatori.");
  }
  const qsizetype at = a.indexOf(u'@');
  if (at <= 0 || at != a.lastIndexOf(u'@') || at == a.size() - 1 || a.endsWith(u'.') || a.at(at + 1) == u'.')
    return invalid + QStringLiteral("manca il nome o il dominio attorno a \"@\".");
  return {};
}

QByteArray EncodeHeaderText(const QString& text) {
  if (isPrintableAscii(text)) return text.toLatin1();
  // Encoded words of at most 45 bytes of UTF-8 each (75 characters once
  // encoded), never splitting a character.
  QByteArray out;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    const QByteArray c = text.mid(i, n).toUtf8();
    i += n - 1;
    if (chunk.size() + c.size() > 45) flush();
    chunk += c;
  }
  flush();
  return out;
}

QByteArray MimeText(const Message& message, const QDateTime& date) {
  QByteArray out;
  out += "From: " + checkedAddress(message.from).toUtf8() + kCrLf;
  out += "To: " + addressList(message.to) + kCrLf;
  if (!addressList(message.cc).isEmpty()) out += "Cc: " + addressList(message.cc) + kCrLf;
  out += "Subject: " + EncodeHeaderText(message.subject) + kCrLf;
  out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
  out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@velmora>" + kCrLf;
  out += "MIME-Version: 1.0" + kCrLf;

  QByteArray text = message.text.toUtf8();
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  text.replace("\n", kCrLf);
  const QByteArray textHeaders =
      "Content-Type: text/plain; charset=UTF-8" + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf;

  QStringList files;
  for (const QString& path : message.attachments)
    if (!path.trimmed().isEmpty()) files << path;
  if (files.isEmpty()) {
    out += textHeaders + kCrLf + base64Lines(text);
    return out;
  }

  const QByteArray boundary = "=_velmora_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
  out += "--" + boundary + kCrLf + textHeaders + kCrLf + base64Lines(text);
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(("Impossibile leggere l'allegato " + path + " : " + file.errorString()).toStdString());
    const QString name = QFileInfo(path).fileName();
    out += "--" + boundary + kCrLf;
    out += "Content-Type: " + AttachmentContentType(name).toLatin1() + "; " + fileNameParameter(QStringLiteral("name"), name) +
           kCrLf;
    out += "Content-Transfer-Encoding: base64" + kCrLf;
    out += "Content-Disposition: attachment; " + fileNameParameter(QStringLiteral("filename"), name) + kCrLf + kCrLf;
    out += base64Lines(file.readAll());
  }
  out += "--" + boundary + "--" + kCrLf;
  return out;
}

}  // namespace mail
