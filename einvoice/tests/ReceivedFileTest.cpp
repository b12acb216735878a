// Reading a received file: signed envelopes made here with a throwaway key,
// declared encodings, and the hostile files, each refused with its reason.
#include "einvoice/ReceivedFile.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <pugixml.hpp>

using namespace einvoice;
using namespace receivedtest;

namespace {

// A key and a self-signed certificate made for the test.
class Signer {
 public:
  Signer() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fornitore di prova"),
                               -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
  }
  ~Signer() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  Signer(const Signer&) = delete;
  Signer& operator=(const Signer&) = delete;

  // DER; `streamed` writes the content as indefinite-length chunks.
  QByteArray sign(const QByteArray& content, bool streamed) const {
    BIO* in = BIO_new_mem_buf(content.constData(), int(content.size()));
    const unsigned flags = CMS_BINARY | (streamed ? CMS_STREAM : 0u);
    CMS_ContentInfo* cms = CMS_sign(cert_, key_, nullptr, in, flags);
    BIO* out = BIO_new(BIO_s_mem());
    if (streamed) {
      BIO* again = BIO_new_mem_buf(content.constData(), int(content.size()));
      i2d_CMS_bio_stream(out, cms, again, int(flags));
      BIO_free(again);
    } else {
      i2d_CMS_bio(out, cms);
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    QByteArray der(data, int(size));
    BIO_free(out);
    BIO_free(in);
    CMS_ContentInfo_free(cms);
    return der;
  }

 private:
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
};

QByteArray accentedInvoice() {
  InvoiceFile s;
  s.supplierName = QStringLiteral("Società Forlì Trasporti");
  // Past the 4 KB the streamed envelope writes per chunk.
  s.bodies[0].lines.clear();
  for (int i = 1; i <= 30; ++i) s.bodies[0].lines += Line(i, QStringLiteral("10.00"), QStringLiteral("22.00"));
  return XmlOf(s);
}

TEST(ReceivedEnvelope, DerBase64AndStreamedEnvelopesGiveThePlainFilesDocuments) {
  Signer signer;
  const QByteArray plain = accentedInvoice();
  ASSERT_GT(plain.size(), 4096);
  const QByteArray der = signer.sign(plain, false);
  const QByteArray streamed = signer.sign(plain, true);
  ASSERT_NE(streamed, der);
  QByteArray pem = "-----BEGIN PKCS7-----\n";
  const QByteArray b64 = der.toBase64();
  for (qsizetype i = 0; i < b64.size(); i += 64) pem += b64.mid(i, 64) + '\n';
  pem += "-----END PKCS7-----\n";
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {{"IT01234567890_00001.xml.p7m", der},
                        {"IT01234567890_00002.XML.P7M", streamed},
                        {"IT01234567890_00003.xml.p7m", pem},
                        {"IT01234567890_00004.xml", plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTest t;
    const ImportOutcome out = t.import(c.bytes, QString::fromLatin1(c.name));
    ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
    ASSERT_EQ(out.documents.size(), 1u);
    EXPECT_EQ(t.value(QStringLiteral("select Fornitore from Fornitor where Id = %1").arg(out.supplierId)).toString(),
              QStringLiteral("Società Forlì Trasporti"));
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where Fattura_ID = %1").arg(out.documents[0].id))
                  .toInt(),
              30);
  }
}

TEST(ReceivedEnvelope, ATamperedEnvelopeOrOneThatIsNoEnvelopeIsRefused) {
  Signer signer;
  const QByteArray plain = accentedInvoice();
  QByteArray tampered = signer.sign(plain, false);
  const qsizetype at = tampered.indexOf("Trasporti");
  ASSERT_GT(at, 0);
  tampered[at] = 'X';
  QString why;
  EXPECT_TRUE(OpenSignedEnvelope(tampered, &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("firma")));
  EXPECT_TRUE(OpenSignedEnvelope(plain, &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("busta")));
  ImportTest t;
  const QString before = t.snapshot();
  EXPECT_FALSE(t.import(tampered, QStringLiteral("x.xml.p7m")).refusal.isEmpty());
  EXPECT_FALSE(t.import(plain, QStringLiteral("y.p7m")).refusal.isEmpty());
  EXPECT_EQ(t.snapshot(), before);
}

TEST(ReceivedEncoding, DeclaredEncodingsKeepTheirAccents) {
  const QString name = QStringLiteral("Caffè Forlì “Srl”");
  const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><a>%2</a>");
  struct Case {
    const char* declared;
    QByteArray bytes;
  };
  auto singleByte = [&](const char* enc, const QString& value) {
    QString t = text.arg(QLatin1String(enc), value);
    t.replace(u'“', QChar(0x93)).replace(u'”', QChar(0x94));  // windows-1252's curly quotes
    return t.toLatin1();
  };
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  const Case cases[] = {
      {"UTF-8", text.arg(QStringLiteral("UTF-8"), name).toUtf8()},
      {"ISO-8859-1", singleByte("ISO-8859-1", QStringLiteral("Caffè Forlì"))},
      {"windows-1252", singleByte("windows-1252", name)},
      {"UTF-16", utf16.encode(text.arg(QStringLiteral("UTF-16"), name))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    QString why;
    const QByteArray utf8 = XmlTextAsUtf8(c.bytes, &why);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QString expected = QString::fromLatin1(c.declared) == u"ISO-8859-1" ? QStringLiteral("Caffè Forlì") : name;
    EXPECT_TRUE(QString::fromUtf8(utf8).contains(expected));
  }
  QString why;
  EXPECT_TRUE(XmlTextAsUtf8(text.arg(QStringLiteral("EBCDIC"), QStringLiteral("x")).toLatin1(), &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("EBCDIC"), Qt::CaseInsensitive));
  EXPECT_TRUE(XmlTextAsUtf8(QByteArray("<?xml version=\"1.0\"?><a>\xE8</a>"), &why).isEmpty());
}

TEST(ReceivedHostile, EveryHostileFileIsRefusedWithItsReasonAndNothingWritten) {
  const QString folder = testsupport::sharedDataPath(QStringLiteral("fatturapa/malicious"));
  if (folder.isEmpty()) GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/malicious")).toStdString();
  QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  ImportTest t;
  const QString before = t.snapshot();
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const ImportOutcome out = t.importFile(dir.filePath(f));
    EXPECT_FALSE(out.refusal.isEmpty());
    EXPECT_TRUE(ImportReport(out).contains(out.refusal));
    if (f.contains(QStringLiteral("laughs")) || f.contains(QStringLiteral("entity")) ||
        f.contains(QStringLiteral("quadratic")) || f.contains(QStringLiteral("schema")) || f == u"small_jumbo.xml") {
      EXPECT_TRUE(out.refusal.contains(QStringLiteral("DOCTYPE"))) << out.refusal.toStdString();
    }
    if (f.startsWith(QStringLiteral("jumbo"))) {
      EXPECT_TRUE(out.refusal.contains(QStringLiteral("caratteri")) || out.refusal.contains(QStringLiteral("MB")));
    }
  }
  EXPECT_EQ(t.snapshot(), before);
}

TEST(ReceivedBounds, DepthSizeAndTextLimits) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;  // "" when accepted
  };
  QByteArray deep = "<p:FatturaElettronica xmlns:p=\"x\">";
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  deep += "</p:FatturaElettronica>";
  const QByteArray attachment = "<p:FatturaElettronica xmlns:p=\"x\"><b><Allegati><Attachment>" +
                                QByteArray(200000, 'A') + "</Attachment></Allegati></b></p:FatturaElettronica>";
  const QByteArray longText = "<p:FatturaElettronica xmlns:p=\"x\"><Causale>" + QByteArray(1001, 'C') +
                              "</Causale></p:FatturaElettronica>";
  const Case cases[] = {
      {"deeper than 32", deep, "livelli"},
      {"a large attachment", attachment, ""},
      {"element text of 1001 characters", longText, "1001"},
      {"over 5 MB", QByteArray(kMaxReceivedFileBytes + 1, ' '), "5 MB"},
      {"another root", "<note><to>x</to></note>", "FatturaElettronica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceivedFile f = ParseReceivedBytes(c.bytes, false);
    if (*c.reason == 0) {
      EXPECT_TRUE(f.accepted()) << f.refusal.toStdString();
    } else {
      EXPECT_FALSE(f.accepted());
      EXPECT_TRUE(f.refusal.contains(QString::fromLatin1(c.reason))) << f.refusal.toStdString();
    }
  }
}

}  // namespace
