#pragma once
// "Esporta xml" of the body editor: the invoice body the editor shows, with
// every block of its child rows, as one FatturaPA file through the suite's
// one writer and validity check (einvoice/). The body is checked first
// (customer, detail lines, summary, natures of zero rates, attachments, every
// value against the schema's types), the file is written under a temporary
// name and renamed into place, and only then is the body marked exported.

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

// The export as the editor's button runs it; true when the file was
// written and the body marked.
bool ExportBody(TfrmModifica_PA_Body& editor);

}  // namespace quintelo
