#pragma once
// The sums of the record forms, as plain functions: the total price of a
// detail line (F2), the amount proposed for a new payment instalment, and
// the check of an IBAN.

#include <QString>
#include <vector>

namespace quintelo {

// One discount ("SC") or surcharge ("MG") of a detail line: a percentage of
// the unit price, or an amount per unit when no percentage is given.
struct PriceAdjustment {
  QString type;
  double percentage = 0;
  double amount = 0;
};

// Quantity times the unit price after each adjustment in order, each on
// the price the earlier ones left (the FatturaPA line rules). A type other
// than "SC" or "MG" changes nothing.
double LineTotal(double quantity, double unitPrice, const std::vector<PriceAdjustment>& adjustments);

// One VAT summary row as the instalment proposal reads it.
struct SummaryAmounts {
  QString eligibility;  // EsigibilitaIva; "S": split payment, the tax is not paid to the seller
  double taxable = 0;
  double tax = 0;
};

// What a new instalment proposes: the summary's taxable amounts and the tax
// not split, plus the stamp duty when the body has it; with no positive
// sum, the body's document total; less what the block's earlier instalments
// already ask, never below zero.
double ProposedInstalment(const std::vector<SummaryAmounts>& summary, bool stampDuty, double stampAmount,
                          double documentTotal, double earlierInstalments);

// An IBAN (blanks ignored) of its country's length with valid check digits
// (ISO 13616, mod 97). A country the table does not know is checked by the
// digits and the 15 to 34 characters of the standard.
bool IsValidIban(const QString& iban);

}  // namespace quintelo
