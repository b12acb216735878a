#pragma once
// A received FatturaPA file becomes purchase documents: the supplier of the
// header is found (or, with opzioni.AggiornaAutomaticamenteInformazioniDaXml,
// created or updated with its municipality), and each body becomes a
// purchase invoice or supplier credit note with its rows (a line each, and a
// row for each pension-fund contribution), withholding, split payment,
// credited invoice, payment mode and an instalment for each detail of every
// payment block; a document without payment details has the instalments of
// its payment mode or, when no mode makes any, owes the whole amount payable
// at its date (told). A new document is registered at the figures its file
// declares: each rate's taxable and VAT as its summary states them and the
// total as ImportoTotaleDocumento, each difference from the lines' sums a
// row of its own (purchases::RowKind); payments that do not add up to the
// amount payable are told. An invoice stored links the supplier's credit
// notes that named it first. A number of the file, or a price its discounts
// and surcharges work out, that is not a finite number within its field
// refuses the file, and so do a negative withholding, a line at a rate no
// summary states and a document in another currency than euros.
// One file is one transaction: a refused file, an error or a "No" to the
// addressee question leaves the archive as it was.

#include "purchases/Instalments.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}
namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace einvoice {

// One DettaglioLinee, or one DatiCassaPrevidenziale, as the import stages it.
struct ReceivedLine {
  int number = 0;  // NumeroLinea
  QString code;    // the last CodiceArticolo's CodiceValore
  QString barCode;  // the CodiceValore of a CodiceArticolo whose CodiceTipo begins with "EAN"
  QString description;
  double quantity = 1;
  QString unit;
  double price = 0;  // PrezzoUnitario with surcharges and discount amounts folded in
  std::optional<double> discounts[4];
  std::optional<double> total;  // PrezzoTotale
  std::optional<double> vatRate;  // AliquotaIVA
  bool withholding = false;
  QString nature;
  QString administrationReference;
  QString otherData;  // AltriDatiGestionali as text
};

// Reads one DettaglioLinee; a number that is no number throws
// ReceivedValueError.
ReceivedLine ReadReceivedLine(const pugi::xml_node& line);

// A value of the file that cannot be read as its kind.
struct ReceivedValueError {
  QString message;
};

// The description of a VAT rate the import creates: the nature's text for a
// rate of 0, "22 %" or "5,5 %" for a rate.
QString NewVatRateDescription(double rate, const QString& nature);

// The kind of a body by its TipoDocumento, compared as written; none for a
// code the purchases do not record.
std::optional<purchases::PurchaseKind> KindOfDocumentType(const QString& code);

struct ImportedDocument {
  purchases::PurchaseKind kind = purchases::PurchaseKind::Invoice;
  int id = 0;
  int progressive = 0;  // ProgressivoCarico
  QString number;       // NumeroCarico
  bool existed = false;
  int rowsWritten = 0;
  bool keptAsIs = false;  // written by an earlier import: nothing added to it
};

struct SkippedBody {
  int body = 0;  // 1 for the file's first body
  QString reason;
};

struct ImportOutcome {
  QString refusal;        // the file was refused: nothing written
  bool declined = false;  // not addressed to the firm, and the user said no
  int supplierId = 0;
  std::vector<ImportedDocument> documents;
  std::vector<SkippedBody> skipped;
  QStringList notes;  // code-table codes added or missing
  bool wroteSomething() const;
};

struct ImportContext {
  // The addressee question; true imports all the same.
  std::function<bool()> importNotAddressed;
  QString computerName;
  QDate today = QDate::currentDate();
};

ImportOutcome ImportReceivedFile(archive::Connection& connection, const QString& path, const ImportContext& context);
ImportOutcome ImportReceivedDocument(archive::Connection& connection, const pugi::xml_document& document,
                                     const ImportContext& context);

// The closing message: "Termine importazione documento" and, under it, the
// refusal, or the documents written and each body not imported with why.
QString ImportReport(const ImportOutcome& outcome);

}  // namespace einvoice
