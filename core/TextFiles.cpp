/*
 * Converts text to and from bytes, loads and saves whole files, and stages files that get their
 * final name by a rename. Loading and saving go through DecodeText and EncodeText, whose
 * single-byte conversions share one table. A StagedTextFile writes and syncs its bytes on
 * construction; PlaceStagedFile does the rename, either through place() or on its own for a file
 * left by an earlier run. Both steps call the same process-wide observer first.
 */
#include "core/TextFiles.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F. The five bytes the code
// page leaves undefined map to the control character of the same code, as
// Windows itself converts them, so every byte reads back as itself.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// One byte gives exactly one character, so every position of the uninitialised string is filled.
// Only 0x80 to 0x9F differ between the two code pages: 0x80 is index 0 of the table, "€", in
// Windows-1252 and U+0080 in Latin-1.
QString decodeSingleByte(const QByteArray& bytes, bool windows1252) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[i] = (windows1252 && b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
  }
  return text;
}

QByteArray encodeSingleByte(const QString& text, bool windows1252) {
  // Large enough, since no UTF-16 unit gives more than one byte. A surrogate pair gives one for
  // two units, hence the truncate at the end: "a", an emoji and "b" are 4 units and 3 bytes.
  QByteArray bytes(text.size(), Qt::Uninitialized);
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // Stays "?" unless a branch below finds a byte; a lone surrogate ends up here too.
    char byte = '?';
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;  // one character outside the code page: one "?"
    } else if (windows1252) {
      if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
      } else {
        // Characters U+0080 to U+009F also come here, not to the direct copy: U+0081 is in the
        // table and keeps its code, U+0080 is not and becomes "?".
        for (int k = 0; k < 32; ++k) {
          if (kCp1252High[k] == c) byte = char(0x80 + k);
        }
      }
    } else if (c <= 0xFF) {
      byte = char(c);
    }
    bytes[n++] = byte;
  }
  bytes.truncate(n);
  return bytes;
}

// The text of a byte-order-marked content, or nullopt-like false when there
// is no mark.
bool decodeWithBom(const QByteArray& bytes, QString& text) {
  const auto encoding = QStringConverter::encodingForData(bytes);
  if (!encoding) return false;
  // Narrows what encodingForData recognises: a big-endian UTF-32 mark, 00 00 FE FF, matches none
  // of these prefixes and gives false.
  const bool hasBom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                      bytes.startsWith("\xFE\xFF");
  if (!hasBom) return false;
  QStringDecoder decoder(*encoding, QStringConverter::Flag::Default);  // drops the mark
  text = decoder.decode(bytes);
  return true;
}

QString normaliseToCrLf(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r') {
      // Skips the LF of a pair so that it counts once: CR LF CR gives two line ends, not three.
      if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\r\n");
    } else if (c == u'\n') {
      out += QStringLiteral("\r\n");
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString DecodeText(const QByteArray& bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Latin1:
      return decodeSingleByte(bytes, false);
    case TextEncoding::Windows1252: {
      QString text;
      if (decodeWithBom(bytes, text)) return text;
      return decodeSingleByte(bytes, true);
    }
    case TextEncoding::Utf8: {
      QString text;
      if (decodeWithBom(bytes, text)) return text;
      // Stateless makes a sequence cut off at the end an error instead of a state kept for the
      // next call, so such bytes fall back to Windows-1252. A lone E8 is read that way as "è".
      QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
      text = utf8.decode(bytes);
      if (!utf8.hasError()) return text;
      return decodeSingleByte(bytes, true);
    }
  }
  return {};
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Latin1:
      return encodeSingleByte(text, false);
    case TextEncoding::Windows1252:
      return encodeSingleByte(text, true);
    case TextEncoding::Utf8:
      return text.toUtf8();
  }
  return {};
}

bool HoldsUtf8Sequences(const QByteArray& bytes) {
  // Also true for no bytes at all, so empty content gives false like plain ASCII. Past this point
  // C3 A8 gives true and a lone E8 false.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  QString text;
  if (decodeWithBom(bytes, text)) return false;
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  text = utf8.decode(bytes);
  return !utf8.hasError();
}

QString LoadTextFile(const QString& path, bool removeLineBreaks, TextEncoding encoding) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString()));
  }
  QString text = DecodeText(file.readAll(), encoding);
  // Done on characters after decoding, because in a marked UTF-16 file a line break is not a
  // single byte.
  if (removeLineBreaks) {
    text.remove(u'\n');
    text.remove(u'\r');
  }
  return text;
}

bool SaveTextFile(const QString& path, const QString& text, bool removeLineBreaks,
                  TextEncoding encoding, LineEnd lineEnd) {
  QString content = text;
  if (removeLineBreaks) {
    content.remove(u'\n');
    content.remove(u'\r');
  }
  // Comes after the removal, so with removeLineBreaks there is nothing left to convert.
  if (lineEnd == LineEnd::CrLf) content = normaliseToCrLf(content);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw FileError(QStringLiteral("Impossibile creare il file %1: %2").arg(path, file.errorString()));
  }
  const QByteArray bytes = EncodeText(content, encoding);
  // The target changes only in commit(); leaving by an exception before that discards the
  // temporary file and keeps the old content.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    throw FileError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString()));
  }
  return true;
}

QString FileExtension(const QString& fileName) {
  // A dot in a folder's name ("/srv/ditta.srl/rubrica") is no extension.
  const qsizetype folder = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  const qsizetype point = fileName.lastIndexOf(u'.');
  // Both positions are -1 when nothing is found, so "rubrica" gives "" through the same test. A
  // leading dot counts as a point: ".profile" gives "profile".
  return point <= folder ? QString() : fileName.mid(point + 1);
}

double FileSizeKb(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString()));
  }
  // 1023 bytes give 0 and 1536 give 1.
  return std::floor(double(file.size()) / 1024.0);
}

// Tests single UTF-16 units, so characters stored as surrogate pairs are dropped. The result can
// be empty, as for "...".
QString FileNamePart(const QString& text) {
  QString clean;
  for (QChar c : text)
    if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') clean += c;
  return clean;
}

QString IncludeTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder;
  for (const QChar c : folder) {
    if (c == u'\\' || c == u'/') return folder + c;
  }
  return folder;
}

QString CrLfLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return text;
}

namespace {

// Call it before anything else that may change errno.
QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The folder's entries on disk: a rename in it survives a crash.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a folder that cannot be opened is not reported as a
  // failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Staying in the target's folder keeps both names on one file system, which rename() needs to
// replace the target in one step.
QString StagedNameBeside(const QString& path, const QString& tag) {
  const QFileInfo target(path);
  return target.absoluteDir().filePath(u'.' + target.fileName() + u'.' + tag);
}

// Created at first use, so it is ready whichever caller comes first.
static std::function<void()>& stagedFileObserver() {
  static std::function<void()> observer;
  return observer;
}

void SetStagedFileObserver(std::function<void()> observer) { stagedFileObserver() = std::move(observer); }

StagedTextFile::StagedTextFile(const QString& path, const QString& stagedPath, const QStringList& lines,
                               TextEncoding encoding)
    : StagedTextFile(path, stagedPath, EncodeText(CrLfLines(lines), encoding)) {}

StagedTextFile::StagedTextFile(const QString& path, const QString& stagedPath, const QByteArray& bytes)
    : path_(QFileInfo(path).absoluteFilePath()), staged_(QFileInfo(stagedPath).absoluteFilePath()) {
  if (stagedFileObserver()) stagedFileObserver()();
  // Created as any file the user saves: the umask takes from 0666.
  const int fd = ::open(QFile::encodeName(staged_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // O_EXCL makes the open fail when the staged name is already taken, so an existing file is never
  // overwritten.
  if (fd < 0) {
    throw FileError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(QDir::toNativeSeparators(path_), errnoText()));
  }
  qsizetype written = 0;
  // write() may take only part of the bytes, so the loop goes on from where it stopped and repeats
  // a call interrupted by a signal.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  // The content must be on disk before any rename: otherwise a crash could leave the final name on
  // an incomplete file.
  const bool whole = written == bytes.size() && ::fsync(fd) == 0;
  // Taken before close() and remove(), which may change errno.
  const QString reason = errnoText();
  ::close(fd);
  if (!whole) {
    // The destructor does not run for a constructor that throws, so the partial file is removed
    // here.
    QFile::remove(staged_);
    throw FileError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(QDir::toNativeSeparators(path_), reason));
  }
}

StagedTextFile::~StagedTextFile() {
  // A place() that threw leaves placed_ false: unless release() is called, the staged file is
  // deleted here and a later PlaceStagedFile finds nothing.
  if (!placed_ && !released_) QFile::remove(staged_);
}

void StagedTextFile::place() {
  // After the first call the staged name is gone, and a second rename would fail.
  if (placed_) return;
  PlaceStagedFile(staged_, path_);
  placed_ = true;
}

void PlaceStagedFile(const QString& stagedPath, const QString& path) {
  if (stagedFileObserver()) stagedFileObserver()();
  // On failure the staged file keeps its name, so the call can be repeated.
  if (::rename(QFile::encodeName(stagedPath).constData(), QFile::encodeName(path).constData()) != 0) {
    throw FileError(
        QStringLiteral("Impossibile salvare il file %1: %2").arg(QDir::toNativeSeparators(path), errnoText()));
  }
  // Only after the rename, since it is the changed folder entry that has to reach the disk.
  syncFolder(QFileInfo(path).absolutePath());
}

QString AsEncoded(const QString& text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return text;
  const bool windows1252 = encoding == TextEncoding::Windows1252;
  // The round trip shows what the file would hold: "€" stays itself in Windows-1252 and becomes
  // "?" in Latin-1.
  return decodeSingleByte(encodeSingleByte(text, windows1252), windows1252);
}

}  // namespace core
