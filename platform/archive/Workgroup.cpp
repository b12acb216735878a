// The workgroup file: one line per login, "user<TAB>salt<TAB>rounds<TAB>hash",
// salt and hash in hex; the hash is SHA-256 iterated over salt and password.
#include "platform/archive/Archive.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace archive {

namespace {

constexpr int kRounds = 20000;
constexpr int kSaltBytes = 16;
const QByteArray kHeader = "# Velmora workgroup 1\n";
constexpr qint64 kMaxWorkgroupBytes = 1024 * 1024;

// Round one hashes salt and password, each further round the previous hash,
// salt and password. The digest is fetched once and the rounds reuse one
// buffer: the same hashes as any SHA-256, with no allocation per round.
QByteArray digest(const QByteArray& salt, const QString& password, int rounds) {
  const QByteArray secret = password.toUtf8();
  constexpr qsizetype kHash = 32;
  QByteArray buffer(kHash + salt.size() + secret.size(), Qt::Uninitialized);
  std::memcpy(buffer.data() + kHash, salt.constData(), std::size_t(salt.size()));
  std::memcpy(buffer.data() + kHash + salt.size(), secret.constData(), std::size_t(secret.size()));
  auto* hashed = reinterpret_cast<unsigned char*>(buffer.data());
  const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr),
                                                                &EVP_MD_free);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  const auto round = [&](const char* from, qsizetype length) {
    unsigned int written = 0;
    return EVP_DigestInit_ex2(context.get(), sha256.get(), nullptr) == 1 &&
           EVP_DigestUpdate(context.get(), from, std::size_t(length)) == 1 &&
           EVP_DigestFinal_ex(context.get(), hashed, &written) == 1 && written == kHash;
  };
  bool ok = sha256 && context && round(buffer.constData() + kHash, buffer.size() - kHash);
  for (int i = 1; ok && i < rounds; ++i) ok = round(buffer.constData(), buffer.size());
  if (!ok) throw ArchiveError(QStringLiteral("Impossibile calcolare l'impronta della password del gruppo di lavoro."));
  return buffer.left(kHash);
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

void createWorkgroupFile(const QString& path, const QString& userId, const QString& password) {
  if (userId.isEmpty() || userId.contains(u'\t') || userId.contains(u'\n'))
    throw ArchiveError(QStringLiteral("Nome utente del gruppo di lavoro non valido."));
  QByteArray salt(kSaltBytes, '\0');
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  const QByteArray line = userId.toUtf8() + '\t' + salt.toHex() + '\t' + QByteArray::number(kRounds) + '\t' +
                          digest(salt, password, kRounds).toHex() + '\n';
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(kHeader + line) < 0 || !f.commit())
    throw ArchiveError(QStringLiteral("Impossibile scrivere il file del gruppo di lavoro '%1'.").arg(path));
}

bool checkWorkgroupLogin(const QString& path, const QString& userId, const QString& password) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // A line per login: a file past the bound is none of ours, and is not read.
  const QByteArray text = f.size() > kMaxWorkgroupBytes ? QByteArray() : f.read(kMaxWorkgroupBytes + 1);
  if (f.size() > kMaxWorkgroupBytes || text.size() > kMaxWorkgroupBytes)
    throw ArchiveError(QStringLiteral("Il file del gruppo di lavoro '%1' è troppo grande (più di %2 KB): non è un file "
                                      "del gruppo di lavoro.")
                           .arg(path)
                           .arg(kMaxWorkgroupBytes / 1024));
  const QList<QByteArray> lines = text.split('\n');
  for (const QByteArray& raw : lines) {
    // A user name keeps the blanks at its start: only the line's end is
    // trimmed (a line break written as CR LF).
    QByteArray line = raw;
    while (!line.isEmpty() && std::isspace(static_cast<unsigned char>(line.back()))) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 4) continue;
    if (QString::fromUtf8(parts[0]).compare(userId, Qt::CaseInsensitive) != 0) continue;
    bool ok = false;
    const int rounds = parts[2].toInt(&ok);
    if (!ok || rounds < 1 || rounds > 10'000'000) return false;
    return sameBytes(digest(QByteArray::fromHex(parts[1]), password, rounds), QByteArray::fromHex(parts[3]));
  }
  return false;
}

}  // namespace archive
