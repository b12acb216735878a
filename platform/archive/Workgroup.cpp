// The workgroup file: one line per login, "user<TAB>salt<TAB>rounds<TAB>hash",
// salt and hash in hex; the hash is SHA-256 iterated over salt and password.
#include "platform/archive/Archive.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace archive {

namespace {

constexpr int kRounds = 20000;
constexpr int kSaltBytes = 16;
const QByteArray kHeader = "# Velmora workgroup 1\n";

QByteArray digest(const QByteArray& salt, const QString& password, int rounds) {
  const QByteArray secret = password.toUtf8();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(salt);
  hash.addData(secret);
  QByteArray h = hash.result();
  for (int i = 1; i < rounds; ++i) {
    hash.reset();
    hash.addData(h);
    hash.addData(salt);
    hash.addData(secret);
    h = hash.result();
  }
  return h;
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
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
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
