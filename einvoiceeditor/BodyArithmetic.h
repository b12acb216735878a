#pragma once
// The amount proposed for a new payment instalment, as a plain function
// (the total price of a detail line and the IBAN check are the export's
// check's own, einvoice/FatturaPaCheck.h).

#include <QString>
#include <vector>

namespace quintelo {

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

}  // namespace quintelo
