#pragma once
// The validity check of a FatturaPA file before it is written: every value
// the writer would write, against its type in the 1.2.3 schema (required,
// lengths, character sets, postcodes, provinces, countries, addresses, IBAN,
// line numbers, quantities) and every code against the archive's code
// tables; the bare natures N2, N3 and N6, which the exchange system no
// longer accepts on invoices, are refused too.

#include "einvoice/FatturaPaData.h"
#include "einvoice/FatturaPaWriter.h"

#include <QString>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace einvoice {

// One wrong datum: the record ("Ditta", "Cliente Rossi", "Riga 3"), its
// field and what is wrong.
struct PaFinding {
  QString record;
  QString field;
  QString problem;
  bool operator==(const PaFinding&) const = default;
};

// The findings in the order the file holds the values, each once; empty
// when the file can be written.
std::vector<PaFinding> CheckExport(const PaExport& data, const PaCodeTables& codes);

// The unit price after a line's discounts ("SC") and surcharges ("MG") in
// the order given, each on the price the earlier ones left: a percentage of
// that price when one is given (not zero), else the amount per unit. This is
// how the exchange system reckons ScontoMaggiorazione; another type changes
// nothing.
double AdjustedUnitPrice(double unitPrice, const std::vector<PaAdjustment>& adjustments);

// Quantity times the adjusted unit price, not rounded.
double LineTotal(double quantity, double unitPrice, const std::vector<PaAdjustment>& adjustments);

// The percentages a file carries (a discount's, a VAT rate, a withholding
// rate): from 0 to 100, written with two decimals.
inline constexpr double kLowestRate = 0;
inline constexpr double kHighestRate = 100;
// Why a percentage cannot be written in a file ("percentuale non valida (da
// 0 a 100)"), as the check before the export finds it; "" when it can.
QString RateProblem(double rate);

// The least and greatest number a file holds for a number type (an amount's
// eleven digits before the comma, a weight's four, a number of packages from
// 1 to 9999...), with, where the check has words that name the bounds, those
// words ("percentuale non valida (da 0 a 100)"); none for a type that is no
// number.
struct PaNumberBounds {
  double low = 0;
  double high = 0;
  QString problem;
};
std::optional<PaNumberBounds> NumberBoundsOf(PaType type);

// An IBAN (blanks ignored) of its country's length with valid check digits
// (ISO 13616, mod 97). A country the table does not know is checked by the
// digits and the 15 to 34 characters of the standard.
bool IsValidIban(const QString& iban);

// Why the invoices of an invoicing series could not be exported: their
// number ("99999/2026/" and the series, the year when yearInNumber) checked
// as the export checks it, "" when it passes.
QString SeriesNumberProblem(const QString& series, bool yearInNumber);
// The same with the company's setting of the archive.
QString SeriesExportProblem(archive::Connection& connection, const QString& series);

// The largest file the exchange system takes: 5 MB (a bigger one comes back
// with the rejection code 00003 "File troppo grande").
inline constexpr qint64 kMaxExchangeFileBytes = 5 * 1024 * 1024;
// The refusal of a file of `fileBytes` over that limit, naming the limit,
// the file's size and what the document's attachments take of it; "" for a
// file within.
QString FileSizeRefusal(qint64 fileBytes, const std::vector<PaAttachment>& attachments);

// The message that lists them, one line each.
QString FindingsMessage(const std::vector<PaFinding>& findings);

// The codes of PA_Natura, PA_ModalitaPagamento, PA_RegimeFiscale,
// PA_IscrizRea_SocioUnico and PA_IscrizRea_StatoLiquidazione.
PaCodeTables ReadCodeTables(archive::Connection& connection);

}  // namespace einvoice
