#pragma once
// "Esporta xml" of the body editor: the invoice body the editor shows, with
// every block of its child rows, as one FatturaPA file through the suite's
// one writer and validity check (einvoice/). The body is checked first
// (customer, detail lines, summary, natures of zero rates, attachments, every
// value against the schema's types), then the file recorded as the main
// program records its documents' (einvoice::WriteRecordedExport): staged,
// the body's mark committed, the file in place.

#include "einvoice/FatturaPaData.h"

#include <QString>

namespace quintelo {

class TfrmModifica_PA_Body;

// The data of the file of the current body, read from the data module's
// queries and the main archive; the attachments' content coded in memory.
// Throws std::runtime_error with the Italian reason when the body cannot
// make a file (customer not found, no line, no summary, attachment gone).
einvoice::PaExport BodyExportData();

// Zero-rate rows without a nature (lines, summary, pension funds): the
// reason, naming the first; "" when there is none.
QString MissingNature(const einvoice::PaExport& data);

// Before a change to the current body is saved: when the archive holds it
// as exported, "the file sent no longer matches it, its next export takes a
// new progressive" and the question to go on. True when it is not exported
// or the user goes on.
bool ConfirmChangeOfExportedBody();

// The question before the current body is deleted: `plain`, or, when the
// archive holds it as exported, the one that names the file already sent.
QString BodyDeleteQuestion(const QString& plain);

// The export as the editor's button runs it; true when the file was
// written and the body marked. A body already exported is asked about and
// goes out again under a new progressive from the firm's counter, so under
// a new file name: the exchange system refuses a name it has received, and
// the earlier file stays as it was.
bool ExportBody(TfrmModifica_PA_Body& editor);

}  // namespace quintelo
