#include "core/Secrets.h"

#include "core/Deployment.h"
#include "core/Errors.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <iterator>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace core {

namespace {

constexpr int kSaltBytes = 16;

QByteArray canonical(const QString& password) {
  QString text = password;
  text.replace(u'\'', QChar(0x00B4));
  return text.toUtf8();
}

QByteArray digest(const QByteArray& salt, const QByteArray& password, int iterations) {
  QByteArray hash;
  for (int i = 0; i < iterations; ++i) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(hash);
    h.addData(salt);
    h.addData(password);
    hash = h.result();
  }
  return hash;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

struct Parsed {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool parse(const QString& stored, Parsed& out) {
  const QStringList parts = stored.split(u'$');
  if (parts.size() != 4 || parts[0] != QString::fromUtf16(kAdminPasswordScheme)) return false;
  bool ok = false;
  out.iterations = parts[1].toInt(&ok);
  if (!ok || out.iterations < 1) return false;
  const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || hash.decoded.size() != 32) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

}  // namespace

QString HashAdminPassword(const QString& password) {
  if (password.isEmpty()) return {};
  quint32 words[kSaltBytes / 4];
  QRandomGenerator::system()->generate(std::begin(words), std::end(words));
  const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
  const QByteArray hash = digest(salt, canonical(password), kAdminPasswordIterations);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QString::fromUtf16(kAdminPasswordScheme))
      .arg(kAdminPasswordIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsAdminPasswordHash(const QString& stored) {
  Parsed p;
  return parse(stored, p);
}

bool CheckAdminPassword(const QString& entered, const QString& stored) {
  if (stored.isEmpty()) return true;
  Parsed p;
  if (!parse(stored, p)) return sameBytes(canonical(entered), canonical(stored));
  return sameBytes(digest(p.salt, canonical(entered), p.iterations), p.hash);
}

// ---- secrets kept encrypted in the archive ----

namespace {

constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 12;
constexpr int kTagBytes = 16;
// How long a program waits for another writing the first key.
constexpr int kKeyLockWaitMs = 10000;

QString settingsPath() { return ProgramsFolder() + QString::fromUtf16(kDeploymentSettingsFileName); }

// The key of this workstation; nothing when the settings hold none.
// A value that is not 32 bytes of base64 is not taken for a key.
std::optional<QByteArray> readKey(bool* malformed = nullptr) {
  if (malformed) *malformed = false;
  const QString path = settingsPath();
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const QSettings settings(path, QSettings::IniFormat);
  const QString text = settings.value(QString::fromUtf16(kSecretKeySetting)).toString();
  if (text.isEmpty()) return std::nullopt;
  const auto key = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!key || key.decoded.size() != kKeyBytes) {
    if (malformed) *malformed = true;
    return std::nullopt;
  }
  return key.decoded;
}

QByteArray randomBytes(int count) {
  QByteArray bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
    throw FileError(QStringLiteral("Impossibile generare dati casuali per la cifratura della password"));
  return bytes;
}

// The settings file readable and writable by its owner only, created empty
// with those rights when missing, so that the key is never in a file others
// can read. The settings writer keeps the rights of the file it replaces.
void makeOwnerOnly(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno != EEXIST || !QFileInfo(path).isFile() || ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0)
    throw FileError(QStringLiteral("Impossibile scrivere la chiave di cifratura nel file %1").arg(path));
}

// A program's turn at writing the first key: a write lock on a lock file
// beside the settings, held by the open file and let go of by the system
// when the file is closed or the program ends, however it ends. So a lock
// file left behind, empty or naming a program that no longer runs, is
// taken at once: only a running program that holds the lock is waited for.
class KeyFileLock {
 public:
  explicit KeyFileLock(const QString& lockPath)
      : fd_(::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR)),
        openError_(fd_ < 0 ? errno : 0) {}
  ~KeyFileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  KeyFileLock(const KeyFileLock&) = delete;
  KeyFileLock& operator=(const KeyFileLock&) = delete;

  // Waits for the lock up to kKeyLockWaitMs; a FileError naming the
  // settings file `path` when it is not had.
  void take(const QString& path) {
    const auto refused = [&path](int error) {
      return FileError(QStringLiteral("Impossibile scrivere la chiave di cifratura nel file %1: il blocco del file "
                                      "non può essere preso (%2)")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    if (fd_ < 0) throw refused(openError_);
    const QDeadlineTimer deadline(kKeyLockWaitMs);
    for (;;) {
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return;
      const int error = errno;
      if (error != EACCES && error != EAGAIN && error != EINTR) throw refused(error);
      if (deadline.hasExpired())
        throw FileError(
            QStringLiteral("Impossibile scrivere la chiave di cifratura nel file %1: il file è bloccato").arg(path));
      QThread::msleep(20);
    }
  }

 private:
  int fd_;
  int openError_;
};

// The key of this workstation, written to the settings when there is none.
// Programs starting at once on this or another workstation of a shared
// folder take turns through the key file's lock, and each reads the file
// again once it holds the lock: the first writes the key, the others find
// it.
QByteArray keyForWriting() {
  bool malformed = false;
  if (auto key = readKey(&malformed)) return *key;
  const QString path = settingsPath();
  if (malformed)
    throw FileError(QStringLiteral("La chiave di cifratura in %1 (Sicurezza, Chiave) non è valida").arg(path));
  KeyFileLock lock(path + QStringLiteral(".chiave.lock"));
  lock.take(path);
  if (auto key = readKey(&malformed)) return *key;
  if (malformed)
    throw FileError(QStringLiteral("La chiave di cifratura in %1 (Sicurezza, Chiave) non è valida").arg(path));
  makeOwnerOnly(path);
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QString::fromUtf16(kSecretKeySetting), QString::fromLatin1(randomBytes(kKeyBytes).toBase64()));
    settings.sync();
    if (settings.status() != QSettings::NoError)
      throw FileError(QStringLiteral("Impossibile scrivere la chiave di cifratura nel file %1").arg(path));
  }
  // Read back: what is in the file is the key every later read finds.
  auto key = readKey();
  if (!key) throw FileError(QStringLiteral("Impossibile scrivere la chiave di cifratura nel file %1").arg(path));
  return *key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytesOf(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytesOf(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

// iv | tag | ciphertext, or nothing when the cipher fails.
std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& iv, const QByteArray& plain) {
  CipherContext ctx = newContext();
  QByteArray cipher(plain.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  int len = 0;
  int total = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytesOf(cipher), &len, bytesOf(plain), static_cast<int>(plain.size())) != 1)
    return std::nullopt;
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), bytesOf(cipher) + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
    return std::nullopt;
  cipher.truncate(total + len);
  return iv + tag + cipher;
}

// The plain bytes, or nothing when the key or the tag does not match.
std::optional<QByteArray> unseal(const QByteArray& key, const QByteArray& sealed) {
  if (sealed.size() < kIvBytes + kTagBytes) return std::nullopt;
  const QByteArray iv = sealed.left(kIvBytes);
  QByteArray tag = sealed.mid(kIvBytes, kTagBytes);
  const QByteArray cipher = sealed.mid(kIvBytes + kTagBytes);
  CipherContext ctx = newContext();
  QByteArray plain(cipher.size(), '\0');
  int len = 0;
  int total = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(iv)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), bytesOf(plain), &len, bytesOf(cipher), static_cast<int>(cipher.size())) != 1)
    return std::nullopt;
  total = len;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), bytesOf(plain) + total, &len) != 1)
    return std::nullopt;
  plain.truncate(total + len);
  return plain;
}

}  // namespace

QString EncryptSecret(const QString& plain) {
  if (plain.isEmpty()) return {};
  const QByteArray key = keyForWriting();
  const auto sealed = seal(key, randomBytes(kIvBytes), plain.toUtf8());
  if (!sealed) throw FileError(QStringLiteral("Impossibile cifrare la password"));
  return QString::fromUtf16(kSecretScheme) + QString::fromLatin1(sealed->toBase64());
}

bool IsEncryptedSecret(const QString& stored) { return stored.startsWith(QString::fromUtf16(kSecretScheme)); }

QString DecryptSecret(const QString& stored, bool* ok) {
  if (ok) *ok = true;
  if (stored.isEmpty()) return {};
  if (!IsEncryptedSecret(stored)) return stored;
  const auto fail = [ok] {
    if (ok) *ok = false;
    return QString();
  };
  const auto sealed = QByteArray::fromBase64Encoding(stored.mid(QString::fromUtf16(kSecretScheme).size()).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!sealed) return fail();
  const auto key = readKey();
  if (!key) return fail();
  const auto plain = unseal(*key, sealed.decoded);
  if (!plain) return fail();
  return QString::fromUtf8(*plain);
}

QString SecretToStore(const QString& typed, const QString& stored) {
  if (!typed.isEmpty()) return EncryptSecret(typed);
  if (!stored.isEmpty() && !IsEncryptedSecret(stored)) return EncryptSecret(stored);
  return stored;
}

}  // namespace core
