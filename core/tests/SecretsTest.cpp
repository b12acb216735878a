#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/Secrets.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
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
