#pragma once
// A received FatturaPA file read into an XML tree, safely: a signed ".p7m"
// envelope is opened as CMS SignedData (DER or Base64) and its signature
// checked against the certificate it carries, an envelope inside it (a file
// signed twice) in turn; a ZIP archive is told as such; the XML text is decoded from
// its declared encoding; a document type declaration, an oversized file or
// element text, or a tree deeper than the format needs refuses the file
// before anything of it is used. A signature inside the XML (XAdES) is
// taken as it stands: it is not checked. No entity is expanded and nothing is
// fetched.

#include "einvoice/FatturaPaCheck.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace pugi {
class xml_document;
}

namespace einvoice {

// Limits of a received file.
inline constexpr qint64 kMaxReceivedFileBytes = kMaxExchangeFileBytes;
// Text of one element, and in all, except in an Attachment and in the
// root's Signature (a signed file's XAdES signature).
inline constexpr int kMaxElementText = 1000;
inline constexpr qint64 kMaxTextOutsideAttachments = 1024 * 1024;
inline constexpr int kMaxDepth = 32;

struct ReceivedFile {
  std::shared_ptr<pugi::xml_document> document;  // set when the file was accepted
  QString refusal;                               // why it was not, in Italian
  bool accepted() const { return document != nullptr; }
};

// Reads the file at `path`; an extension "p7m" in any case is an envelope.
ReceivedFile ReadReceivedFile(const QString& path);

// The same from bytes already read (`envelope`: the bytes are a ".p7m").
ReceivedFile ParseReceivedBytes(const QByteArray& bytes, bool envelope);

// The content of a CMS SignedData envelope, DER or Base64 (PEM headers
// allowed), after checking its signature with the signer's certificate
// inside it (the certificate chain is not checked). Empty with `refusal`
// set when the bytes are no such envelope or the signature does not hold.
QByteArray OpenSignedEnvelope(const QByteArray& bytes, QString* refusal);

// How many envelopes, one inside the other, a received file may hold.
inline constexpr int kMaxEnvelopes = 3;

// Whether the bytes are a ZIP archive (the exchange system's download of
// several files), which is no invoice.
bool IsZipArchive(const QByteArray& bytes);

// Whether the bytes open as a signed envelope would (DER, Base64 or PEM)
// rather than as XML text: the content of an envelope signed again.
bool LooksLikeEnvelope(const QByteArray& bytes);

// The XML text in UTF-8, from a BOM or the declared encoding (UTF-8,
// UTF-16, ISO-8859-1, windows-1252); empty with `refusal` set for another
// encoding.
QByteArray XmlTextAsUtf8(const QByteArray& bytes, QString* refusal);

}  // namespace einvoice
