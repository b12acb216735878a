#include "platform/mail/Mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>
#include <algorithm>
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

bool isAscii(QStringView text) {
  for (QChar c : text)
    if (c.unicode() > 0x7f) return false;
  return true;
}

// The longest header line the standard allows, and the length it asks for
// where the text lets a line be cut.
constexpr qsizetype kMaxLine = 998;
constexpr qsizetype kFoldAt = 78;

// A header value folded at its blanks (a line break put before a blank, so
// that unfolding gives the value back exactly) into lines of at most 78
// characters where the blanks allow; `used` characters of the first line
// are the header's name. A piece between blanks is never cut.
QByteArray foldAtBlanks(const QByteArray& value, qsizetype used) {
  QByteArray out;
  qsizetype line = used;
  qsizetype start = 0;
  while (start < value.size()) {
    // The next piece: the blanks before a word, then the word.
    qsizetype end = start;
    while (end < value.size() && value.at(end) == ' ') ++end;
    const bool hasWord = end < value.size();
    while (end < value.size() && value.at(end) != ' ') ++end;
    const qsizetype n = end - start;
    if (hasWord && value.at(start) == ' ' && !out.isEmpty() && line + n > kFoldAt) {
      out += kCrLf;
      line = 0;
    }
    out += value.mid(start, n);
    line += n;
    start = end;
  }
  return out;
}

qsizetype longestLine(const QByteArray& folded, qsizetype used) {
  qsizetype longest = 0;
  qsizetype at = 0;
  for (;;) {
    const qsizetype end = folded.indexOf(kCrLf, at);
    longest = std::max(longest, (end < 0 ? folded.size() : end) - at + (at == 0 ? used : 0));
    if (end < 0) return longest;
    at = end + 2;
  }
}

QString checkedAddress(const QString& address) {
  const QString problem = AddressProblem(address);
  if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
  return WireAddress(address);
}

// "Name: " and the addresses, folded after their commas.
QByteArray addressHeader(const char* name, const QStringList& addresses) {
  QStringList kept;
  for (const QString& a : addresses)
    if (!a.trimmed().isEmpty()) kept << checkedAddress(a);
  if (kept.isEmpty()) return {};
  const QByteArray head = QByteArray(name) + ": ";
  return head + foldAtBlanks(kept.join(QStringLiteral(", ")).toUtf8(), head.size()) + kCrLf;
}

// The largest file attached: a message is held whole in memory, and no
// office mail server takes much more.
constexpr qint64 kMaxAttachmentBytes = qint64(50) << 20;

// An attachment that exists but cannot be read, in Italian.
QString unreadable(const QFileInfo& info) {
  return QStringLiteral("L'allegato \"%1\" (cartella %2) non si può leggere: mancano i permessi o il file è in uso. Il "
                        "messaggio non è stato inviato.")
      .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

}  // namespace

QString AttachmentProblem(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  if (!info.exists())
    return QStringLiteral("L'allegato \"%1\" non si trova nella cartella %2: il messaggio non è stato inviato.")
        .arg(name, folder);
  if (info.isDir())
    return QStringLiteral("L'allegato \"%1\" (cartella %2) è una cartella, non un file: il messaggio non è stato "
                          "inviato.")
        .arg(name, folder);
  if (info.size() > kMaxAttachmentBytes)
    return QStringLiteral("L'allegato \"%1\" (cartella %2) è troppo grande: %3 MB, al massimo %4 MB. Il messaggio non è "
                          "stato inviato.")
        .arg(name, folder)
        .arg((info.size() + (1 << 20) - 1) >> 20)
        .arg(kMaxAttachmentBytes >> 20);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return unreadable(info);
  return {};
}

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
  const QString domain = a.mid(at + 1);
  if (!isAscii(domain) && QUrl::toAce(domain).isEmpty())
    return invalid + QStringLiteral("il dominio dopo \"@\" non è un nome di dominio valido.");
  // An SMTP path holds at most 256 characters, its angle brackets included.
  if (WireAddress(a).toUtf8().size() > 254) return invalid + QStringLiteral("è troppo lungo.");
  return {};
}

QString WireAddress(const QString& address) {
  const QString a = address.trimmed();
  const qsizetype at = a.lastIndexOf(u'@');
  if (at < 0 || isAscii(QStringView(a).mid(at + 1))) return a;
  const QByteArray ace = QUrl::toAce(a.mid(at + 1));
  if (ace.isEmpty()) return a;
  return a.left(at + 1) + QString::fromLatin1(ace);
}

bool NeedsSmtpUtf8(const QString& address) {
  const QString a = address.trimmed();
  const qsizetype at = a.lastIndexOf(u'@');
  return !isAscii(QStringView(a).left(at < 0 ? a.size() : at));
}

QByteArray EncodeHeaderText(const QString& text, int nameLength) {
  if (isPrintableAscii(text)) {
    const QByteArray folded = foldAtBlanks(text.toLatin1(), nameLength);
    if (longestLine(folded, nameLength) <= kMaxLine) return folded;
  }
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
    // The first line also holds "Name: ", within its 78 characters.
    const qsizetype room = out.isEmpty() ? std::clamp<qsizetype>((kFoldAt - 12 - nameLength) / 4 * 3, 3, 45) : 45;
    if (chunk.size() + c.size() > room) flush();
    chunk += c;
  }
  flush();
  return out;
}

QByteArray MimeText(const Message& message, const QDateTime& date) {
  QByteArray out;
  out += "From: " + checkedAddress(message.from).toUtf8() + kCrLf;
  out += addressHeader("To", message.to);
  out += addressHeader("Cc", message.cc);
  out += "Subject: " + EncodeHeaderText(message.subject, 9) + kCrLf;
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
    if (const QString problem = AttachmentProblem(path); !problem.isEmpty())
      throw std::runtime_error(problem.toStdString());
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(unreadable(QFileInfo(path)).toStdString());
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
