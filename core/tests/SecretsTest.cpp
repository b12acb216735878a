#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/Secrets.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace core;
using helpertest::readBytes;

namespace {

// Each test runs with its own programs' folder and so its own velmora.ini.
class SecretsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramsFolder(folder.path()); }
  void TearDown() override { SetProgramsFolder({}); }
  QString ini() const { return folder.file("velmora.ini"); }
  QString storedKey() const { return QSettings(ini(), QSettings::IniFormat).value("Sicurezza/Chiave").toString(); }
  void setKey(const QString& value) {
    QSettings s(ini(), QSettings::IniFormat);
    s.setValue("Sicurezza/Chiave", value);
  }

  testsupport::TempDir folder;
};

}  // namespace

TEST_F(SecretsTest, RoundTripsAndNeverHoldsThePlainText) {
  const QString cases[] = {"segreto", "l'ultima`prova\"; DROP", QString::fromUtf8("pàsswörd€ 日本"), QString(120, u'x'),
                           " spazi "};
  for (const QString& plain : cases) {
    SCOPED_TRACE(plain.toStdString());
    const QString stored = EncryptSecret(plain);
    EXPECT_TRUE(stored.startsWith("v1:"));
    EXPECT_TRUE(IsEncryptedSecret(stored));
    EXPECT_FALSE(stored.contains(plain));
    bool ok = false;
    EXPECT_EQ(DecryptSecret(stored, &ok), plain);
    EXPECT_TRUE(ok);
    // A fresh IV per value: the same secret never gives the same text twice.
    EXPECT_NE(EncryptSecret(plain), stored);
  }
}

TEST_F(SecretsTest, KeyIsCreatedOnFirstNeedBesideTheOtherSettingsAndThenKept) {
  {
    QSettings s(ini(), QSettings::IniFormat);
    s.setValue("GruppoDiLavoro/Login", "utente");
  }
  EXPECT_EQ(EncryptSecret(""), "");
  EXPECT_TRUE(storedKey().isEmpty()) << "an empty secret needs no key";

  const QString stored = EncryptSecret("segreto");
  const QString key = storedKey();
  EXPECT_EQ(QByteArray::fromBase64(key.toLatin1()).size(), 32);
  EXPECT_EQ(ReadWorkgroupLogin(folder.path()).userId, "utente");
  EncryptSecret("altro");
  EXPECT_EQ(storedKey(), key);
  EXPECT_FALSE(readBytes(ini()).contains("segreto"));

  // Another workstation with the same settings file reads the value.
  testsupport::TempDir other;
  ASSERT_TRUE(QFile::copy(ini(), other.file("velmora.ini")));
  SetProgramsFolder(other.path());
  EXPECT_EQ(DecryptSecret(stored), "segreto");
}

TEST_F(SecretsTest, ValueThatDoesNotDecryptGivesAnEmptySecretAndSaysSo) {
  const QString stored = EncryptSecret("segreto");
  QString tampered = stored;
  tampered[10] = tampered[10] == u'A' ? u'B' : u'A';
  struct Case {
    const char* what;
    QString value;
  };
  const Case cases[] = {{"tampered", tampered},
                        {"cut short", stored.left(20)},
                        {"not base64", "v1:***"},
                        {"scheme only", "v1:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = true;
    EXPECT_EQ(DecryptSecret(c.value, &ok), "");
    EXPECT_FALSE(ok);
  }

  // Another workstation's key.
  setKey(QString::fromLatin1(QByteArray(32, 'k').toBase64()));
  bool ok = true;
  EXPECT_EQ(DecryptSecret(stored, &ok), "");
  EXPECT_FALSE(ok);

  // No settings file at all.
  QFile::remove(ini());
  ok = true;
  EXPECT_EQ(DecryptSecret(stored, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(QFile::exists(ini())) << "reading never creates a key";
}

TEST_F(SecretsTest, EmptyAndOlderClearValuesReadAsTheyStand) {
  bool ok = false;
  EXPECT_EQ(DecryptSecret("", &ok), "");
  EXPECT_TRUE(ok);
  ok = false;
  EXPECT_EQ(DecryptSecret("vecchia", &ok), "vecchia");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(IsEncryptedSecret("vecchia"));
  EXPECT_FALSE(IsEncryptedSecret(""));
}

TEST_F(SecretsTest, BadKeyIsNeverReplacedAndAnUnwritableSettingsFileIsAnError) {
  setKey("non-una-chiave");
  EXPECT_THROW(EncryptSecret("segreto"), FileError);
  EXPECT_EQ(storedKey(), "non-una-chiave") << "values saved with the old key must stay readable once it is mended";

  // A settings file that cannot be written (here a folder in its place).
  testsupport::TempDir other;
  ASSERT_TRUE(QDir(other.path()).mkdir("velmora.ini"));
  SetProgramsFolder(other.path());
  EXPECT_THROW(EncryptSecret("segreto"), FileError);
}

TEST_F(SecretsTest, APasswordBoxStoresTheTypedTextOrMakesAnOlderClearValueSafe) {
  const QString kept = EncryptSecret(QStringLiteral("vecchia"));
  // An empty box keeps what is stored.
  EXPECT_EQ(SecretToStore(QString(), kept), kept);
  EXPECT_EQ(SecretToStore(QString(), QString()), QString());
  // A typed password replaces it.
  const QString typed = SecretToStore(QStringLiteral("nuova"), kept);
  EXPECT_TRUE(IsEncryptedSecret(typed));
  EXPECT_EQ(DecryptSecret(typed), QStringLiteral("nuova"));
  // A clear value of an older program is stored in its safe form.
  const QString upgraded = SecretToStore(QString(), QStringLiteral("inchiaro"));
  EXPECT_TRUE(IsEncryptedSecret(upgraded));
  EXPECT_EQ(DecryptSecret(upgraded), QStringLiteral("inchiaro"));
}

TEST_F(SecretsTest, TheKeyFileIsReadableByItsOwnerOnly) {
  const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  // Created by the first secret.
  EncryptSecret("segreto");
  EXPECT_EQ(QFile(ini()).permissions() & (ownerOnly | others), ownerOnly);

  // A settings file copied in readable by all, with the login and no key yet.
  testsupport::TempDir other;
  SetProgramsFolder(other.path());
  other.write("velmora.ini", "[GruppoDiLavoro]\nLogin=ufficio2024\n");
  QFile(other.file("velmora.ini")).setPermissions(ownerOnly | QFile::ReadGroup | QFile::ReadOther);
  EncryptSecret("segreto");
  EXPECT_EQ(QFile(other.file("velmora.ini")).permissions() & (ownerOnly | others), ownerOnly);
  EXPECT_EQ(ReadWorkgroupLogin(other.path()).userId, "ufficio2024");
}

// A lock file left behind beside the settings never keeps a save out: an
// empty one (its program ended between making and filling it) and one
// naming a program that no longer runs are taken over at once.
TEST_F(SecretsTest, ALockFileLeftByAProgramThatEndedIsTakenOverAtOnce) {
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 pid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QByteArray leftovers[] = {
      QByteArray(),
      QByteArray::number(pid) + "\nVelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n",
  };
  for (const QByteArray& content : leftovers) {
    SCOPED_TRACE(content.isEmpty() ? "empty" : "a program that ended");
    testsupport::TempDir programs;
    SetProgramsFolder(programs.path());
    QFile lock(programs.file("velmora.ini") + QStringLiteral(".chiave.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    QString stored;
    EXPECT_NO_THROW(stored = EncryptSecret("segreto"));
    EXPECT_EQ(DecryptSecret(stored), "segreto");
  }
}

// Programs that save their first secret at the same moment end with one key
// in the file, and every value any of them stored reads back with it.
TEST_F(SecretsTest, ProgramsCreatingTheFirstKeyAtOnceShareOneKey) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_SECRET_FOLDER"), folder.path());
    env.insert(QStringLiteral("VELMORA_SECRET_TEXT"), QStringLiteral("segreto-%1").arg(i));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecretsChild.Encrypt")});
    children.push_back(std::move(p));
  }
  for (int i = 0; i < 6; ++i) {
    QProcess& p = *children[i];
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("STORED="));
    ASSERT_GE(at, 0) << out.toStdString();
    const QString stored = out.mid(at + 7).section(u'\n', 0, 0).trimmed();
    bool ok = false;
    EXPECT_EQ(DecryptSecret(stored, &ok), QStringLiteral("segreto-%1").arg(i));
    EXPECT_TRUE(ok);
  }
}

// The child side of the test above.
TEST(SecretsChild, Encrypt) {
  const QString folder = qEnvironmentVariable("VELMORA_SECRET_FOLDER");
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of ProgramsCreatingTheFirstKeyAtOnceShareOneKey";
  SetProgramsFolder(folder);
  const QString stored = EncryptSecret(qEnvironmentVariable("VELMORA_SECRET_TEXT"));
  std::printf("STORED=%s\n", stored.toLatin1().constData());
  SetProgramsFolder({});
}
