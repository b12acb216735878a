// Reading a received file: signed envelopes made here with a throwaway key,
// declared encodings, and the hostile files, each refused with its reason.
#include "einvoice/ReceivedFile.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <pugixml.hpp>

#include <utility>

using namespace einvoice;
using namespace receivedtest;

namespace {

// A key and a self-signed certificate made for the test: a small one, or
// one as a certification authority issues a qualified signature's, with
// the subject's names and the authority's extensions (an RSA key of 3072
// bits; some 2.400 characters in Base64).
enum class Certificate { Small, Qualified };

// Owns one key and one certificate for its whole life. The constructor builds both, and the const
// methods use them without changing them, so one Signer can make several signatures in a test.
class Signer {
 public:
  explicit Signer(Certificate kind = Certificate::Small) {
    const bool qualified = kind == Certificate::Qualified;
    // The two kinds also differ in algorithm: Qualified has an RSA key, Small an elliptic-curve
    // one. signedInsideTheXml declares rsa-sha256 in its text, so it needs a Qualified signer for
    // the declared method to match the key.
    key_ = qualified ? EVP_RSA_gen(3072) : EVP_EC_gen("P-256");
    cert_ = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows the
    // extensions added below.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Validity runs from the moment of construction to 3600 seconds later, so the certificate is
    // current whenever the test runs.
    X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    const auto entry = [name](const char* field, const char* value) {
      // The first -1 lets OpenSSL measure the string. The second, with the final 0, appends the
      // entry as a new element, so the subject's names keep the order of the calls.
      X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, reinterpret_cast<const unsigned char*>(value), -1, -1, 0);
    };
    if (qualified) {
      for (const auto& [field, value] :
           {std::pair{"C", "IT"}, {"O", "Fornitrice Srl"}, {"OU", "Amministrazione"}, {"SN", "ROSSI"},
            {"GN", "MARIO"}, {"serialNumber", "TINIT-RSSMRA70A01H501U"}, {"dnQualifier", "20240001234567"},
            {"title", "Legale rappresentante"}, {"CN", "MARIO ROSSI"}})
        entry(field, value);
    } else {
      entry("CN", "Fornitore di prova");
    }
    // Subject and issuer are the same name, which makes the certificate self-signed. The name is
    // copied here, so the entries have to be complete before this call.
    X509_set_issuer_name(cert_, name);
    if (qualified) {
      X509V3_CTX ctx;
      // The certificate is passed as both issuer and subject. The "hash" value is computed from
      // the public key set above, and "keyid" is read from the issuer's subject key identifier.
      // That is why the subject identifier comes before the authority identifier in the list.
      X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
      for (const auto& [nid, value] :
           {std::pair{NID_key_usage, "critical,nonRepudiation"},
            {NID_basic_constraints, "critical,CA:false"},
            {NID_subject_key_identifier, "hash"},
            {NID_authority_key_identifier, "keyid"},
            {NID_certificate_policies, "1.3.76.36.1.1.1,0.4.0.194112.1.2,1.3.76.16.6"},
            {NID_crl_distribution_points,
             "URI:http://crl.certificatore.example.it/QualifiedCA/CRL01.crl,"
             "URI:http://crl2.certificatore.example.it/QualifiedCA/CRL01.crl"},
            {NID_info_access,
             "OCSP;URI:http://ocsp.certificatore.example.it/QualifiedCA,"
             "caIssuers;URI:http://cert.certificatore.example.it/QualifiedCA.crt"},
            {NID_subject_alt_name, "email:mario.rossi@fornitrice.example.it"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so the extension made in this pass is still ours to free.
        // Position -1 appends it.
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    // Signing comes last because the signature covers the names, dates, key and extensions. A
    // field changed after this line would no longer match it.
    X509_sign(cert_, key_, EVP_sha256());
  }

  // The certificate's DER in Base64, as an X509Certificate holds it.
  QByteArray certificateBase64() const {
    unsigned char* der = nullptr;
    // With a null pointer passed in, i2d_X509 allocates the buffer itself and returns its length.
    // The buffer belongs to this method and is released with OPENSSL_free once the Base64 copy
    // exists.
    const int size = i2d_X509(cert_, &der);
    QByteArray text = QByteArray(reinterpret_cast<const char*>(der), size).toBase64();
    OPENSSL_free(der);
    return text;
  }

  // The key's SHA-256 signature of `content` in Base64, as a SignatureValue.
  QByteArray signatureBase64(const QByteArray& content) const {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key_);
    size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(content.constData());
    // The first call has no output buffer and gives just the largest size the signature may take.
    // The second call signs and sets `size` to the bytes really written.
    EVP_DigestSign(md, nullptr, &size, data, size_t(content.size()));
    QByteArray signature(qsizetype(size), '\0');
    EVP_DigestSign(md, reinterpret_cast<unsigned char*>(signature.data()), &size, data, size_t(content.size()));
    EVP_MD_CTX_free(md);
    // An elliptic-curve signature is DER-encoded and can be shorter than the maximum, so the
    // unused tail is cut off before encoding. Left in, it would add zero bytes to the Base64 text.
    signature.resize(qsizetype(size));
    return signature.toBase64();
  }
  ~Signer() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  // The destructor frees raw OpenSSL pointers, so a copied Signer would free the same key and
  // certificate twice.
  Signer(const Signer&) = delete;
  Signer& operator=(const Signer&) = delete;

  // DER; `streamed` writes the content as indefinite-length chunks.
  QByteArray sign(const QByteArray& content, bool streamed) const {
    // The memory BIO reads `content` in place without copying it, so `content` has to outlive the
    // BIO. It does, since both are used within this call.
    BIO* in = BIO_new_mem_buf(content.constData(), int(content.size()));
    // CMS_BINARY keeps the content byte for byte; without it, OpenSSL would treat it as text and
    // translate line ends. CMS_STREAM makes CMS_sign put off reading and digesting the content
    // until the envelope is written.
    const unsigned flags = CMS_BINARY | (streamed ? CMS_STREAM : 0u);
    CMS_ContentInfo* cms = CMS_sign(cert_, key_, nullptr, in, flags);
    BIO* out = BIO_new(BIO_s_mem());
    if (streamed) {
      // In streaming mode the content is read, digested and signed while the output is written, so
      // the writer gets its own BIO positioned at the start of the same bytes.
      BIO* again = BIO_new_mem_buf(content.constData(), int(content.size()));
      i2d_CMS_bio_stream(out, cms, again, int(flags));
      BIO_free(again);
    } else {
      i2d_CMS_bio(out, cms);
    }
    char* data = nullptr;
    // `data` points into memory owned by `out`, so the bytes are copied into the QByteArray before
    // the BIO is freed.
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

// The name travels with the bytes because the tests pass the same content under different
// extensions. It also labels the failing file in SCOPED_TRACE.
struct NamedFile {
  const char* name;
  QByteArray bytes;
};

// The Id of the one document the file gives, imported under its name; 0
// when it gives none.
int theOneDocumentOf(ImportTest& t, const NamedFile& file) {
  // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros need a function
  // returning void. Callers therefore test the returned id against 0 before they query with it.
  const ImportOutcome out = t.import(file.bytes, QString::fromLatin1(file.name));
  EXPECT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
  EXPECT_EQ(out.documents.size(), 1u);
  return out.documents.size() == 1 ? out.documents[0].id : 0;
}

QByteArray accentedInvoice() {
  InvoiceFile s;
  // The tests that tamper with an envelope search for the ASCII word "Trasporti" in this name, and
  // the first import test compares the whole name. Change them together.
  s.supplierName = QStringLiteral("Società Forlì Trasporti");
  // Past the 4 KB the streamed envelope writes per chunk.
  s.bodies[0].lines.clear();
  // The 30 lines are also the row count the import tests expect in Movimenti.
  for (int i = 1; i <= 30; ++i) s.bodies[0].lines += Line(i, QStringLiteral("10.00"), QStringLiteral("22.00"));
  return XmlOf(s);
}

TEST(ReceivedEnvelope, DerBase64AndStreamedEnvelopesGiveThePlainFilesDocuments) {
  Signer signer;
  const QByteArray plain = accentedInvoice();
  // Guards the fixture: if the invoice shrank to one chunk's size, the streamed case would no
  // longer cover content split over several chunks.
  ASSERT_GT(plain.size(), 4096);
  const QByteArray der = signer.sign(plain, false);
  const QByteArray streamed = signer.sign(plain, true);
  ASSERT_NE(streamed, der);
  QByteArray pem = "-----BEGIN PKCS7-----\n";
  const QByteArray b64 = der.toBase64();
  // Breaks the Base64 into lines of 64 characters. On the last pass mid() returns what is left, so
  // a length that is no multiple of 64 gives a shorter final line.
  for (qsizetype i = 0; i < b64.size(); i += 64) pem += b64.mid(i, 64) + '\n';
  pem += "-----END PKCS7-----\n";
  const NamedFile files[] = {{"IT01234567890_00001.xml.p7m", der},
                             {"IT01234567890_00002.XML.P7M", streamed},
                             {"IT01234567890_00003.xml.p7m", pem},
                             {"IT01234567890_00004.xml", plain}};
  for (const NamedFile& f : files) {
    SCOPED_TRACE(f.name);
    // A fresh ImportTest for each file keeps the results apart. The supplier query below has no
    // where clause and relies on this.
    ImportTest t;
    const int id = theOneDocumentOf(t, f);
    ASSERT_NE(id, 0);
    EXPECT_EQ(t.value(QStringLiteral("select Fornitore from Fornitor")).toString(),
              QStringLiteral("Società Forlì Trasporti"));
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where Fattura_ID = %1").arg(id)).toInt(), 30);
  }
}

TEST(ReceivedEnvelope, ATamperedEnvelopeOrOneThatIsNoEnvelopeIsRefused) {
  Signer signer;
  const QByteArray plain = accentedInvoice();
  QByteArray tampered = signer.sign(plain, false);
  const qsizetype at = tampered.indexOf("Trasporti");
  ASSERT_GT(at, 0);
  // Overwriting one byte keeps the length, so the DER structure still parses and what fails is the
  // content's digest. That is why the reason expected is the signature ("firma"), whereas the
  // plain XML below is refused as being no envelope ("busta").
  tampered[at] = 'X';
  QString why;
  EXPECT_TRUE(OpenSignedEnvelope(tampered, &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("firma")));
  EXPECT_TRUE(OpenSignedEnvelope(plain, &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("busta")));
  ImportTest t;
  // The snapshot is taken before both imports and compared after them, so a write by either
  // refused file would show.
  const QString before = t.snapshot();
  EXPECT_FALSE(t.import(tampered, QStringLiteral("x.xml.p7m")).refusal.isEmpty());
  EXPECT_FALSE(t.import(plain, QStringLiteral("y.p7m")).refusal.isEmpty());
  EXPECT_EQ(t.snapshot(), before);
}

// A file signed twice (an envelope inside an envelope, ".xml.p7m.p7m", by
// the same signer or another) gives the plain file's document, up to three
// envelopes; a fourth, and an inner envelope that does not hold, are refused
// saying so, with nothing written.
TEST(ReceivedEnvelope, AnEnvelopeInsideAnEnvelopeIsOpenedInTurn) {
  Signer supplier;
  Signer intermediary(Certificate::Qualified);
  const QByteArray plain = accentedInvoice();
  const QByteArray once = supplier.sign(plain, false);
  const QByteArray twice = intermediary.sign(once, false);
  // Here the inner envelope is Base64 text inside a DER one, so the encoding has to be recognised
  // again at the inner layer and not just for the outer file.
  const QByteArray twiceBase64 = intermediary.sign(once.toBase64(), false);
  // Three layers with mixed forms: a streamed envelope by the supplier, around a DER one by the
  // intermediary, around the supplier's first.
  const QByteArray thrice = supplier.sign(twice, true);
  const NamedFile files[] = {{"IT01234567890_00021.xml.p7m.p7m", twice},
                             {"IT01234567890_00022.xml.p7m.p7m", twiceBase64},
                             {"IT01234567890_00023.xml.p7m.p7m.p7m", thrice}};
  for (const NamedFile& f : files) {
    SCOPED_TRACE(f.name);
    ImportTest t;
    const int id = theOneDocumentOf(t, f);
    ASSERT_NE(id, 0);
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where Fattura_ID = %1").arg(id)).toInt(), 30);
  }

  QByteArray tamperedInside = once;
  // The inner envelope is damaged before the outer one is made, so the outer signature covers the
  // damaged bytes and holds. The failure appears at the second layer, and the expected reason
  // names "n. 2".
  tamperedInside[tamperedInside.indexOf("Trasporti")] = 'X';
  struct Refused {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  const Refused refused[] = {
      {"IT01234567890_00024.xml.p7m.p7m.p7m.p7m", supplier.sign(thrice, false), "più di 3 volte"},
      {"IT01234567890_00025.xml.p7m.p7m", intermediary.sign(tamperedInside, false), "busta firmata n. 2: la firma"},
  };
  for (const Refused& f : refused) {
    SCOPED_TRACE(f.name);
    ImportTest t;
    const QString before = t.snapshot();
    const ImportOutcome out = t.import(f.bytes, QString::fromLatin1(f.name));
    // The reasons are decoded as UTF-8 because "più" has an accent; fromLatin1 would turn its two
    // bytes into two wrong characters and the comparison would fail.
    EXPECT_TRUE(out.refusal.contains(QString::fromUtf8(f.reason))) << out.refusal.toStdString();
    EXPECT_TRUE(out.documents.empty());
    EXPECT_EQ(t.snapshot(), before);
  }
}

// A ZIP archive as the exchange system's download of several files:
// stored entries, their central directory and its end record.
QByteArray zipOf(const QList<std::pair<QByteArray, QByteArray>>& entries) {
  const auto crc32 = [](const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
      // The cast matters where char is signed: a byte such as 0xC3 would otherwise be
      // sign-extended and disturb the upper 24 bits of the checksum.
      crc ^= static_cast<unsigned char>(c);
      // One bit of the reflected CRC-32. `0u - (crc & 1u)` is all ones when the low bit is set and
      // zero when it is not, so the polynomial is applied in the first case alone, without a
      // branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  // Writes the low `bytes` bytes of `v`, least significant first, as ZIP requires. For example
  // le(0x04034b50, 4) gives 50 4B 03 04, the "PK" mark that opens a local header.
  const auto le = [](quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
  };
  QByteArray local;
  QByteArray central;
  for (const auto& [name, data] : entries) {
    // The 26 bytes that a local header and a central directory entry have in common. Method 0
    // means stored, so the compressed and plain sizes are equal. The date 0x21 is 1 January 1980:
    // year 0, month 1 shifted by 5, day 1.
    const QByteArray common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0x21, 2) + le(crc32(data), 4) +
                              le(quint32(data.size()), 4) + le(quint32(data.size()), 4) + le(quint32(name.size()), 2) +
                              le(0, 2);
    // The central entry is built before `local` grows, because local.size() is at this point the
    // offset of the entry's own header. The first entry gets 0. With a 23-character name the
    // second gets 30 + 23 + the first file's size, 30 being the fixed part of a local header.
    central += le(0x02014b50, 4) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
               le(quint32(local.size()), 4) + name;
    local += le(0x04034b50, 4) + common + name + data;
  }
  const int n = int(entries.size());
  // The end record gives the entry count twice (this disk and total), then the directory's size
  // and its offset, which is the length of the local part. With no entries the archive is just
  // these 22 bytes and starts with PK 05 06 instead of PK 03 04, the case of "vuoto.zip".
  return local + central + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(quint32(n), 2) + le(quint32(n), 2) +
         le(quint32(central.size()), 4) + le(quint32(local.size()), 4) + le(0, 2);
}

// A ZIP of invoices, named as a ZIP or as an invoice, signed or not, is
// told as a compressed archive, not as text in a wrong encoding; nothing is
// written.
TEST(ReceivedEnvelope, AZipArchiveIsToldAsOne) {
  Signer signer;
  const QByteArray plain = accentedInvoice();
  const QByteArray zip = zipOf({{"IT01234567890_00031.xml", plain}, {"IT01234567890_00032.xml.p7m", signer.sign(plain, false)}});
  // The same archive comes under three names, so the verdict has to rest on the bytes and not on
  // the extension. The signed one is recognised after its envelope is opened.
  const NamedFile files[] = {{"fatture.zip", zip},
                             {"IT01234567890_00033.xml", zip},
                             {"IT01234567890_00034.xml.p7m", zip},
                             {"IT01234567890_00035.xml.p7m", signer.sign(zip, false)},
                             {"vuoto.zip", zipOf({})}};
  for (const NamedFile& f : files) {
    SCOPED_TRACE(f.name);
    ImportTest t;
    const QString before = t.snapshot();
    const ImportOutcome out = t.import(f.bytes, QString::fromLatin1(f.name));
    EXPECT_TRUE(out.refusal.contains(QStringLiteral("archivio compresso (ZIP)"))) << out.refusal.toStdString();
    EXPECT_TRUE(out.documents.empty());
    EXPECT_EQ(t.snapshot(), before);
  }
}

// The invoice signed inside its XML as a XAdES-BES signature: a
// ds:Signature after the bodies with its references' digests, the
// signature value and the signer's certificate, and the signed properties
// naming that certificate.
QByteArray signedInsideTheXml(const Signer& signer, const QByteArray& invoice) {
  const auto digest = [](const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64();
  };
  const QByteArray certificate = signer.certificateBase64();
  // Built first, because the signed info below contains a digest of these exact bytes. The
  // certificate's digest is taken over its DER, hence the decoding from Base64. The issuer text is
  // fixed and names the Qualified certificate's holder.
  const QByteArray properties =
      "<xades:SignedProperties Id=\"SignedProperties1\"><xades:SignedSignatureProperties><xades:SigningTime>"
      "2024-03-15T10:00:00Z</xades:SigningTime><xades:SigningCertificate><xades:Cert><xades:CertDigest>"
      "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>" +
      digest(QByteArray::fromBase64(certificate)) +
      "</ds:DigestValue></xades:CertDigest><xades:IssuerSerial><ds:X509IssuerName>CN=MARIO ROSSI,O=Fornitrice Srl,"
      "C=IT</ds:X509IssuerName><ds:X509SerialNumber>1</ds:X509SerialNumber></xades:IssuerSerial></xades:Cert>"
      "</xades:SigningCertificate></xades:SignedSignatureProperties></xades:SignedProperties>";
  // Holds the digests of the invoice and of the properties, and is itself what signatureBase64
  // signs. The order is therefore properties, signed info, signature value; text changed after its
  // step would no longer match.
  const QByteArray signedInfo =
      "<ds:SignedInfo><ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/><ds:Reference URI=\"\">"
      "<ds:Transforms><ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "</ds:Transforms><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>" +
      digest(invoice) +
      "</ds:DigestValue></ds:Reference><ds:Reference Type=\"http://uri.etsi.org/01903#SignedProperties\" "
      "URI=\"#SignedProperties1\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
      "<ds:DigestValue>" +
      digest(properties) + "</ds:DigestValue></ds:Reference></ds:SignedInfo>";
  const QByteArray signature =
      "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Signature1\">" + signedInfo +
      "<ds:SignatureValue>" + signer.signatureBase64(signedInfo) +
      "</ds:SignatureValue><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" + certificate +
      "</ds:X509Certificate></ds:X509Data></ds:KeyInfo><ds:Object><xades:QualifyingProperties "
      "xmlns:xades=\"http://uri.etsi.org/01903/v1.3.2#\" Target=\"#Signature1\">" +
      properties + "</xades:QualifyingProperties></ds:Object></ds:Signature>";
  QByteArray xml = invoice;
  // Inserts before the last closing root tag, which makes the signature a child of the root that
  // follows the bodies. The invoice must use the "p" prefix for the tag to be found.
  return xml.insert(xml.lastIndexOf("</p:FatturaElettronica>"), signature);
}

// A file signed inside its XML is a FatturaPA like any other: with a
// certificate of the length the authorities issue, as a plain file and
// inside an envelope, it gives the unsigned file's document at its figures.
// The signature is taken as it stands.
TEST(ReceivedSignature, AFileSignedInsideItsXmlGivesTheUnsignedFilesDocument) {
  Signer signer(Certificate::Qualified);
  // Makes sure the certificate really is long. DepthSizeAndTextLimits refuses an ordinary element
  // of 1001 characters, so a short certificate would not show that this element is treated
  // differently.
  ASSERT_GT(signer.certificateBase64().size(), 2300);
  const QByteArray plain = XmlOf(InvoiceFile{});
  const QByteArray xades = signedInsideTheXml(signer, plain);
  // The unsigned file goes through the same checks as the two signed ones, which ties the expected
  // figures (100 + 22 = 122) to the invoice and not to the signature.
  const NamedFile files[] = {{"IT01234567890_00011.xml", xades},
                             {"IT01234567890_00012.xml.p7m", signer.sign(xades, false)},
                             {"IT01234567890_00013.xml", plain}};
  for (const NamedFile& f : files) {
    SCOPED_TRACE(f.name);
    ImportTest t;
    const QString id = QString::number(theOneDocumentOf(t, f));
    ASSERT_NE(id, u"0");
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImponibile from fattura where Id = ") + id).toDouble(), 100);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImposta from fattura where Id = ") + id).toDouble(), 22);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotFattura from fattura where Id = ") + id).toDouble(), 122);
    EXPECT_EQ(t.value(QStringLiteral("select Descrizione from Movimenti where Fattura_ID = ") + id).toString(),
              QStringLiteral("Trasporto"));
  }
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
    // The curly quotes have no place in Latin-1, and toLatin1 would not keep them. Replacing them
    // with U+0093 and U+0094 first makes it write the bytes 0x93 and 0x94, which are those quotes
    // in windows-1252.
    t.replace(u'“', QChar(0x93)).replace(u'”', QChar(0x94));  // windows-1252's curly quotes
    return t.toLatin1();
  };
  // The byte order mark is needed because the declaration says just "UTF-16" and leaves the byte
  // order open.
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
    // ISO-8859-1 cannot express curly quotes, so its case carries the shorter name and is compared
    // with that.
    const QString expected = QString::fromLatin1(c.declared) == u"ISO-8859-1" ? QStringLiteral("Caffè Forlì") : name;
    EXPECT_TRUE(QString::fromUtf8(utf8).contains(expected));
  }
  QString why;
  // An encoding that is not supported gives empty output and a reason that names it, in either
  // letter case.
  EXPECT_TRUE(XmlTextAsUtf8(text.arg(QStringLiteral("EBCDIC"), QStringLiteral("x")).toLatin1(), &why).isEmpty());
  EXPECT_TRUE(why.contains(QStringLiteral("EBCDIC"), Qt::CaseInsensitive));
  // With no encoding declared, XML defaults to UTF-8. The byte 0xE8 opens a three-byte sequence
  // there, but "<" follows it, so the text is invalid and must be refused, not read as Latin-1
  // "è".
  EXPECT_TRUE(XmlTextAsUtf8(QByteArray("<?xml version=\"1.0\"?><a>\xE8</a>"), &why).isEmpty());
}

TEST(ReceivedHostile, EveryHostileFileIsRefusedWithItsReasonAndNothingWritten) {
  const QString folder = testsupport::sharedDataPath(QStringLiteral("fatturapa/malicious"));
  if (folder.isEmpty()) GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/malicious")).toStdString();
  QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
  // Without this check an empty folder would let the loop run zero times and the test pass having
  // checked nothing.
  ASSERT_FALSE(files.isEmpty());
  // One ImportTest serves the whole folder, so the comparison after the loop shows that no file
  // wrote anything, though not which one did if it fails.
  ImportTest t;
  const QString before = t.snapshot();
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const ImportOutcome out = t.importFile(dir.filePath(f));
    EXPECT_FALSE(out.refusal.isEmpty());
    EXPECT_TRUE(ImportReport(out).contains(out.refusal));
    // The file's name decides which reason is expected. "small_jumbo.xml" is listed in full
    // because it must be refused for its DOCTYPE; it does not start with "jumbo", so the size
    // check below skips it.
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
  // With the root this makes 41 nested levels, well past the 32 allowed. The tags are balanced, so
  // depth is the one thing to refuse.
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  deep += "</p:FatturaElettronica>";
  // 200,000 characters are accepted in an Attachment, while the 1001 of the Causale below are
  // refused: the text limit depends on the element.
  const QByteArray attachment = "<p:FatturaElettronica xmlns:p=\"x\"><b><Allegati><Attachment>" +
                                QByteArray(200000, 'A') + "</Attachment></Allegati></b></p:FatturaElettronica>";
  const QByteArray longText = "<p:FatturaElettronica xmlns:p=\"x\"><Causale>" + QByteArray(1001, 'C') +
                              "</Causale></p:FatturaElettronica>";
  const QByteArray certificate = "<ds:KeyInfo><ds:X509Data><ds:X509Certificate>" + QByteArray(2576, 'M') +
                                 "</ds:X509Certificate></ds:X509Data></ds:KeyInfo>";
  const QByteArray signature = "<p:FatturaElettronica xmlns:p=\"x\"><b/><ds:Signature xmlns:ds=\"d\">" +
                               certificate + "</ds:Signature></p:FatturaElettronica>";
  // The same certificate fragment as above, moved from the root into a body. It is accepted in the
  // first place and refused in the second with its length, 2576, in the reason, so the exemption
  // depends on where the Signature stands and not on its name alone.
  const QByteArray signatureInABody = "<p:FatturaElettronica xmlns:p=\"x\"><b><ds:Signature xmlns:ds=\"d\">" +
                                      certificate + "</ds:Signature></b></p:FatturaElettronica>";
  // The oversized case is one byte past the limit and consists of blanks, which are not XML
  // either. Expecting "5 MB" in the reason means size has to be reported ahead of any parsing
  // error.
  const Case cases[] = {
      {"deeper than 32", deep, "livelli"},
      {"a large attachment", attachment, ""},
      {"element text of 1001 characters", longText, "1001"},
      {"the signature after the bodies", signature, ""},
      {"a Signature inside a body", signatureInABody, "2576"},
      {"over 5 MB", QByteArray(kMaxReceivedFileBytes + 1, ' '), "5 MB"},
      {"another root", "<note><to>x</to></note>", "FatturaElettronica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceivedFile f = ParseReceivedBytes(c.bytes, false);
    // The empty reason needs its own branch: every string contains the empty string, so the check
    // below would prove nothing for the accepted files.
    if (*c.reason == 0) {
      EXPECT_TRUE(f.accepted()) << f.refusal.toStdString();
    } else {
      EXPECT_FALSE(f.accepted());
      EXPECT_TRUE(f.refusal.contains(QString::fromLatin1(c.reason))) << f.refusal.toStdString();
    }
  }
}

}  // namespace
