#pragma once
// The split of a total into dated instalments by a payment mode
// (ModPagamento), for every kind of instalment of the program.
//
//   PaymentTerms terms = PaymentTermsOf(modeQuery);
//   auto rows = SplitIntoInstalments(1000, terms, QDate(2026, 3, 1));

#include <QDate>
#include <array>
#include <optional>
#include <vector>

namespace archive {
class Query;
}

namespace core {

inline constexpr int kMaxInstalments = 12;

// What a payment mode says about its instalments.
struct PaymentTerms {
  int instalments = 0;                      // NumeroScadenze; 0 for an immediate payment
  std::array<int, kMaxInstalments> days{};  // GG1Scadenza .. GG12Scadenza
  bool endOfMonth = false;                  // FatturaFineMese
  bool commercialMonths = false;            // AnnoCommerciale
  bool endOfMonthAtStart = false;           // CalcolaScadenzeFineMeseInizio
};

// The terms of the current row of a query on ModPagamento.
PaymentTerms PaymentTermsOf(archive::Query& mode);

struct DatedInstalment {
  int number = 1;
  QDate due;
  double amount = 0;
  bool paid = false;  // an immediate payment, paid on the reference date
};

// n instalments numbered 1..n, each due at ComputeDueDate(reference, its
// days, the mode's flags); the amount is the total / n to two decimals and
// the last instalment takes the rounding difference (100 over 3: 33.33,
// 33.33, 33.34). With no instalments, one paid row of the total due on the
// reference date. None when the mode has more instalments than day fields.
std::optional<std::vector<DatedInstalment>> SplitIntoInstalments(double total, const PaymentTerms& terms,
                                                                 const QDate& reference);

}  // namespace core
