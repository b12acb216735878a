/*
 * Turns the bytes of a received file into a pugixml tree, or into an Italian text that says why it
 * was refused. ReadReceivedFile looks at size and extension and hands the bytes to
 * ParseReceivedBytes, which runs its stages in a fixed order: ZIP test, signed envelopes opened
 * one by one, decoding to UTF-8, tree parse, DOCTYPE test, strict second read, root name, tree
 * bounds. Each stage works on what the one before left, and the first that fails ends the run. The
 * document is set only after the last stage, so a result holds either a document or a refusal.
 */
#include "einvoice/ReceivedFile.h"

#include "core/XmlParseText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <pugixml.hpp>

#include <utility>
#include <vector>

namespace einvoice {

namespace {

// Frees an OpenSSL object at the end of its scope, so that the early returns of OpenSignedEnvelope
// release what they had opened. Copying is deleted because two owners would free the same pointer
// twice.
template <typename T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  explicit Owned(T* v) : p(v) {}
  ~Owned() {
    if (p) Free(p);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};
// BIO_free returns an int, which does not fit the void(T*) parameter of Owned; this wrapper drops
// it.
void freeBio(BIO* b) { BIO_free(b); }
using Bio = Owned<BIO, freeBio>;
using Cms = Owned<CMS_ContentInfo, CMS_ContentInfo_free>;
using Store = Owned<X509_STORE, X509_STORE_free>;

// Drops the lines that open with five dashes (the PEM header and footer), joins the rest and
// decodes them as one text. Trimming also takes off the "\r" of Windows line ends, which would
// otherwise abort the strict decoding. A failure gives an empty array, which the caller reports as
// an unreadable envelope.
QByteArray derFromBase64(const QByteArray& text) {
  QByteArray body;
  for (const QByteArray& line : text.split('\n')) {
    const QByteArray l = line.trimmed();
    if (l.startsWith("-----")) continue;
    body += l;
  }
  const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? *decoded : QByteArray();
}

// The characters 0x80-0x9F of windows-1252; 0 where the code page has none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F go through the table: 0x80 becomes U+20AC, while 0xE8 keeps its value as
// in Latin-1. A byte whose table entry is 0, such as 0x81, also keeps its value, so this decoding
// cannot fail.
QString decodeWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 && u < 0xA0 && kWindows1252High[u - 0x80] != 0)
      text += QChar(kWindows1252High[u - 0x80]);
    else
      text += QChar(char16_t(u));
  }
  return text;
}

// The decoder puts replacement characters where bytes are invalid and goes on, so the error flag,
// read after decoding, is the only sign that the text is damaged.
QString decodeStrict(QStringDecoder& decoder, const QByteArray& bytes, bool* ok) {
  QString text = decoder.decode(bytes);
  *ok = !decoder.hasError();
  return text;
}

// Searches only up to the first "?>", so an "encoding=" further down in the text is not taken for
// the declaration. The name comes back in lower case; it is empty without a declaration or without
// an encoding in it, which XmlTextAsUtf8 treats as UTF-8.
QString declaredEncoding(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0) return {};
  static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  const auto m = re.match(QString::fromLatin1(bytes.left(end)));
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Code points of UTF-8 text.
qint64 characters(const char* text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: "è" is stored as 0xC3
  // 0xA8 and counts once.
  qint64 n = 0;
  for (const char* p = text; *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
  return n;
}

// The namespace prefix is the sender's choice: "p:FatturaElettronica" and "FatturaElettronica"
// both give the latter.
QString localName(const char* name) {
  const QString n = QString::fromUtf8(name);
  const qsizetype colon = n.indexOf(u':');
  return colon < 0 ? n : n.mid(colon + 1);
}

// The tree's bounds: depth, text of one element, text outside the
// attachments and the signature. An attachment's content and the XAdES
// signature of a signed file (the root's Signature: certificates, digests,
// signature values) are read by nothing and bounded by the file's size.
QString checkTree(const pugi::xml_node& root) {
  struct Item {
    pugi::xml_node node;
    int depth;
    bool spared;
  };
  // A stack of its own instead of recursion keeps the call depth the same however deeply the file
  // nests.
  std::vector<Item> stack{{root, 1, false}};
  qint64 outside = 0;
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    if (item.depth > kMaxDepth)
      return QStringLiteral("il file annida gli elementi oltre %1 livelli").arg(kMaxDepth);
    const QString name = localName(item.node.name());
    // Once set, the mark passes to all descendants. "Signature" counts only at depth 2, directly
    // under the root; one further down is bounded like any other element.
    const bool spared =
        item.spared || name == u"Attachment" || (item.depth == 2 && name == u"Signature");
    // Only the element's direct text is counted here; its child elements are counted when their
    // own turn comes, so no text counts twice.
    qint64 own = 0;
    for (pugi::xml_node child = item.node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        own += characters(child.value());
      else if (child.type() == pugi::node_element)
        stack.push_back({child, item.depth + 1, spared});
    }
    // Spared elements escape the text limits but not the depth limit, which was tested above.
    // Their children are already on the stack and carry the mark.
    if (spared) continue;
    if (own > kMaxElementText)
      return QStringLiteral("l'elemento %1 ha un testo di %2 caratteri (al massimo %3)")
          .arg(name)
          .arg(own)
          .arg(kMaxElementText);
    outside += own;
    if (outside > kMaxTextOutsideAttachments)
      return QStringLiteral("il testo del file fuori dagli allegati supera 1 MB");
  }
  return {};
}

QString zipRefusal() {
  return QStringLiteral(
      "il file è un archivio compresso (ZIP), non una fattura elettronica: se ne estraggano i file e si importino "
      "uno per uno");
}

}  // namespace

bool IsZipArchive(const QByteArray& bytes) {
  // A local file header, the end record of an empty archive, or the marker
  // of an archive split into parts.
  return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") || bytes.startsWith("PK\x07\x08");
}

bool LooksLikeEnvelope(const QByteArray& bytes) {
  // DER opens with a SEQUENCE; its Base64 with "MI"; PEM with its header.
  // A FatturaPA's text opens with "<", a BOM or blanks before "<".
  if (bytes.isEmpty()) return false;
  if (static_cast<unsigned char>(bytes[0]) == 0x30) return true;
  // Only the first 64 bytes are looked at, enough to pass over some leading line breaks before the
  // Base64 or PEM text.
  const QByteArray head = bytes.left(64).trimmed();
  return head.startsWith("MI") || head.startsWith("-----BEGIN");
}

// A first byte of 0x30 is taken as DER, anything else is tried as Base64. Each empty return sets
// `refusal`; a content that is returned is never empty, so callers can test the result alone.
QByteArray OpenSignedEnvelope(const QByteArray& bytes, QString* refusal) {
  const QByteArray der = !bytes.isEmpty() && static_cast<unsigned char>(bytes[0]) == 0x30 ? bytes : derFromBase64(bytes);
  if (der.isEmpty()) {
    *refusal = QStringLiteral("il file .p7m non è una busta firmata (CMS) leggibile");
    return {};
  }
  // The memory BIO reads `der` in place without copying it. `der` is declared before it and so
  // outlives it.
  Bio in(BIO_new_mem_buf(der.constData(), int(der.size())));
  Cms cms(d2i_CMS_bio(in.p, nullptr));
  // Other CMS kinds, such as encrypted data, parse just as well, hence the test of the type after
  // the parse.
  if (!cms.p || OBJ_obj2nid(CMS_get0_type(cms.p)) != NID_pkcs7_signed) {
    // OpenSSL keeps its errors in a queue for each thread; emptied here, this failure does not
    // turn up in a later call's error check.
    ERR_clear_error();
    *refusal = QStringLiteral("il file .p7m non è una busta firmata (CMS) leggibile");
    return {};
  }
  // The store stays empty: CMS_NO_SIGNER_CERT_VERIFY leaves the certificate chain out, so no root
  // certificate is looked up.
  Store store(X509_STORE_new());
  Bio out(BIO_new(BIO_s_mem()));
  // The signature is checked with the signer's certificate the envelope
  // carries; its chain is the exchange system's to check.
  const int verified = CMS_verify(cms.p, nullptr, store.p, nullptr, out.p, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
  ERR_clear_error();
  if (verified != 1) {
    *refusal = QStringLiteral("la firma della busta .p7m non corrisponde al contenuto");
    return {};
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.p, &data);
  if (size <= 0) {
    *refusal = QStringLiteral("la busta .p7m non contiene la fattura");
    return {};
  }
  // The bytes belong to `out`, which is freed on return, so they are copied.
  return QByteArray(data, size);
}

// The byte forms are tried before the declaration, because a declaration written in UTF-16 cannot
// be read as single bytes. A BOM is cut off before decoding, so that it does not end up as a
// character before the first "<".
QByteArray XmlTextAsUtf8(const QByteArray& bytes, QString* refusal) {
  bool ok = true;
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    QStringDecoder d(QStringDecoder::Utf8);
    text = decodeStrict(d, bytes.mid(3), &ok);
  } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("<\0?\0", 4))) {
    // The form without a BOM is given as four bytes with their length, since a plain literal would
    // end at its first zero byte. It has nothing to cut off, hence the choice between mid(2) and
    // the whole.
    QStringDecoder d(QStringDecoder::Utf16LE);
    text = decodeStrict(d, bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes, &ok);
  } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\0<\0?", 4))) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    text = decodeStrict(d, bytes.startsWith("\xFE\xFF") ? bytes.mid(2) : bytes, &ok);
  } else {
    const QString encoding = declaredEncoding(bytes);
    if (encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8") {
      QStringDecoder d(QStringDecoder::Utf8);
      text = decodeStrict(d, bytes, &ok);
    } else if (encoding == u"iso-8859-1" || encoding == u"latin1" || encoding == u"iso8859-1" ||
               encoding == u"latin-1") {
      text = QString::fromLatin1(bytes);
    } else if (encoding == u"windows-1252" || encoding == u"cp1252") {
      text = decodeWindows1252(bytes);
    } else if (encoding.startsWith(u"utf-16")) {
      *refusal = QStringLiteral("il file dichiara la codifica UTF-16 ma non ne ha la forma");
      return {};
    } else {
      *refusal = QStringLiteral("la codifica dichiarata \"%1\" non è supportata").arg(encoding);
      return {};
    }
  }
  if (!ok) {
    *refusal = QStringLiteral("il testo del file non è valido nella codifica dichiarata");
    return {};
  }
  return text.toUtf8();
}

namespace {

// What the tree parser lets through and XML forbids (a bare "&", an entity
// never declared, a "<" in a value): the text read once more by a strict
// reader, as UTF-8 whatever its declaration named. Empty when well formed.
QString strictXmlProblem(QByteArray utf8) {
  // The bytes have been UTF-8 since XmlTextAsUtf8; a declaration still naming ISO-8859-1 would
  // make the reader decode them a second time, wrongly.
  if (utf8.startsWith("<?xml")) {
    const qsizetype end = utf8.indexOf("?>");
    if (end > 0) utf8.replace(0, end + 2, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  }
  // atEnd() also becomes true on an error, so the loop stops at the first problem and the reader's
  // line and column point to it.
  QXmlStreamReader reader(utf8);
  while (!reader.atEnd()) reader.readNext();
  if (!reader.hasError()) return {};
  return QStringLiteral("%1, riga %2, colonna %3")
      .arg(reader.errorString())
      .arg(reader.lineNumber())
      .arg(reader.columnNumber());
}

}  // namespace

ReceivedFile ParseReceivedBytes(const QByteArray& bytes, bool envelope) {
  ReceivedFile result;
  if (bytes.size() > kMaxReceivedFileBytes) {
    result.refusal = QStringLiteral("il file supera 5 MB");
    return result;
  }
  QByteArray xml = bytes;
  if (IsZipArchive(xml)) {
    result.refusal = zipRefusal();
    return result;
  }
  // A file signed more than once holds an envelope in its envelope: each is
  // opened in turn, up to kMaxEnvelopes.
  for (int level = 1; envelope; ++level) {
    xml = OpenSignedEnvelope(xml, &result.refusal);
    if (xml.isEmpty()) {
      // The outer envelope's refusal goes out as it is; an inner one gets its number in front, as
      // in "busta firmata n. 2: ...".
      if (level > 1) result.refusal = QStringLiteral("busta firmata n. %1: %2").arg(level).arg(result.refusal);
      return result;
    }
    // The size and ZIP tests above saw only the outer bytes, so they are made again on the
    // content.
    if (xml.size() > kMaxReceivedFileBytes) {
      result.refusal = QStringLiteral("la fattura nella busta supera 5 MB");
      return result;
    }
    if (IsZipArchive(xml)) {
      result.refusal = zipRefusal();
      return result;
    }
    envelope = LooksLikeEnvelope(xml);
    // With kMaxEnvelopes at 3, a content that still looks like an envelope after the third opening
    // is refused, while a file signed exactly three times passes.
    if (envelope && level == kMaxEnvelopes) {
      result.refusal =
          QStringLiteral("il file è firmato più di %1 volte (una busta .p7m dentro l'altra): non si apre").arg(kMaxEnvelopes);
      return result;
    }
  }
  const QByteArray utf8 = XmlTextAsUtf8(xml, &result.refusal);
  if (utf8.isEmpty()) {
    // No text and no refusal means there was nothing to decode, as with a file of zero bytes.
    if (result.refusal.isEmpty()) result.refusal = QStringLiteral("il file è vuoto");
    return result;
  }
  // parse_doctype keeps a DOCTYPE as a node of the tree; with parse_default alone it would be
  // skipped and the loop below could not see it.
  auto document = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result parsed =
      document->load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_doctype,
                            pugi::encoding_utf8);
  // Done before the parse result is looked at, so that a file with a DOCTYPE is refused for that
  // reason even if the parser stopped further on.
  for (pugi::xml_node n = document->first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype) {
      result.refusal = QStringLiteral("il file contiene una dichiarazione DOCTYPE, che una fattura elettronica non ha");
      return result;
    }
  }
  if (!parsed) {
    result.refusal = QStringLiteral("il file non è un XML ben formato (%1, posizione %2)")
                         .arg(core::XmlParseFaultText(parsed))
                         .arg(qint64(parsed.offset));
    return result;
  }
  if (const QString problem = strictXmlProblem(utf8); !problem.isEmpty()) {
    result.refusal = QStringLiteral("il file non è un XML ben formato (%1)").arg(problem);
    return result;
  }
  const pugi::xml_node root = document->document_element();
  if (!root || localName(root.name()) != u"FatturaElettronica") {
    result.refusal = QStringLiteral("il file non è una fattura elettronica (manca l'elemento FatturaElettronica)");
    return result;
  }
  result.refusal = checkTree(root);
  // The tree is handed over only here, so accepted() is true only for a document inside every
  // bound.
  if (result.refusal.isEmpty()) result.document = std::move(document);
  return result;
}

ReceivedFile ReadReceivedFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ReceivedFile missing;
    missing.refusal = QStringLiteral("il file non si può leggere");
    return missing;
  }
  // Tested before readAll(), so an oversized file is not loaded. ParseReceivedBytes tests again
  // for callers that bring their own bytes.
  if (file.size() > kMaxReceivedFileBytes) {
    ReceivedFile large;
    large.refusal = QStringLiteral("il file supera 5 MB");
    return large;
  }
  // suffix() is the part after the last dot: "fattura.xml.p7m" gives "p7m" and is opened as an
  // envelope.
  const bool envelope = QFileInfo(path).suffix().compare(QStringLiteral("p7m"), Qt::CaseInsensitive) == 0;
  return ParseReceivedBytes(file.readAll(), envelope);
}

}  // namespace einvoice
