#pragma once
// The automatic VAT summary of an invoice body: one summary row per VAT rate
// (and, at rate 0, per nature) that the detail lines and the pension-fund
// rows use, each line counted once, checked against the VAT-rate table
// (Iva of the main archive: a rate, and at rate 0 the nature of that row).
// A line whose rate, or at rate 0 whose nature, the table lacks stops the
// build, naming the line, so that no amount silently drops out of the file.
//
// Plain arithmetic, tested with tables of cases; the body editor reads the
// rows and writes the result.

#include <QString>
#include <vector>

namespace quintelo {

struct VatRate {
  double rate = 0;  // percent
  QString nature;   // FatturaPA nature code of a zero rate
};

struct SummaryLine {
  int lineNumber = 0;
  double rate = 0;
  QString nature;
  double total = 0;  // PrezzoTotale
};

struct SummaryFund {
  double rate = 0;
  QString nature;
  double contribution = 0;  // ImportoContributoCassa
};

struct SummaryRow {
  double rate = 0;
  QString nature;        // only at rate 0
  double taxable = 0;    // rounded to 2 decimals, halves away from zero
  double tax = 0;        // rate % of the rounded taxable, rounded the same way
};

struct SummaryResult {
  std::vector<SummaryRow> rows;
  QString error;                 // "" when built; else the Italian reason
  bool ok() const { return error.isEmpty(); }
};

// The rows of a positive taxable amount, by rate and then nature. Any
// line or fund row whose rate (and nature at rate 0) is not among the rates
// gives an error and no rows.
SummaryResult BuildVatSummary(const std::vector<VatRate>& rates, const std::vector<SummaryLine>& lines,
                              const std::vector<SummaryFund>& funds);

// The tax of a summary row: rate % of the taxable, halves away from zero.
double SummaryTax(double rate, double taxable);

}  // namespace quintelo
