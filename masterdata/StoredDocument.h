#pragma once
// Opening a path stored in the shared archive (a scanned waybill, an
// attached file, a payment's receipt). Whoever writes a row could store the
// path of a program, so only documents are opened: a regular file that is
// not executable, not a script and not a desktop launcher. The desktop's
// program opens it (OpenWithAssociatedProgram).

#include <QString>

namespace shell {

enum class StoredPathKind { Missing, NotADocument, Document };

StoredPathKind ClassifyStoredPath(const QString& path);

// What the caller says when the file is not there.
struct MissingFileMessage {
  QString text;  // shown as it is
  QString caption;
};

// Opens the path as a document; a missing file shows the caller's message,
// anything else that is not a document "Il file: <path> non è un documento
// e non viene aperto" (caption "Messaggio di errore"). True when opened.
bool OpenStoredDocument(const QString& path, const MissingFileMessage& missing);

}  // namespace shell
