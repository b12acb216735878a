#pragma once
// The cumulative payment of one counterpart's instalments, apart from its
// windows: the instalments offered, the workstation's chosen list
// (TempFatturaScadenzeCumulativo with the instalments'
// TemporaneaSelezionata flags), the three running totals, and the payment
// of every chosen instalment with one date, mode, bank and text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace archive {
class Connection;
}

namespace accounting {

// The three program-wide amounts of the payment being prepared.
inline double TotaleFatture = 0;      // the counterpart's unpaid invoice instalments
inline double TotaleInPagamento = 0;  // the chosen ones
inline double TotaleDaPagare = 0;     // what stays unpaid: TotaleFatture - TotaleInPagamento

enum class Counterpart { Customer, Supplier };

// The offered instalments: the unpaid instalments of the counterpart's
// invoices (credit notes never), historic ones included, earliest first;
// never one of 0.00, which owes nothing.
QString OfferedInstalmentsSql(Counterpart counterpart, int id);

// What the opener does before the chooser reads the archive: the three
// amounts to 0, the workstation's chosen rows deleted and the
// counterpart's TemporaneaSelezionata flags cleared.
void StartCumulativePayment(archive::Connection& connection, const QString& computerName, Counterpart counterpart,
                            int id);

// One instalment into the payment or back out of it: its chosen row and
// flag together. An instalment deleted or paid since the list was read, or
// of 0.00 now, or already chosen here, is left as it is. What a chosen one is when it is
// chosen (its amount and what else its payment depends on) is what the
// payment may pay.
void ChooseInstalment(archive::Connection& connection, const QString& computerName, int instalmentId);
void UnchooseInstalment(archive::Connection& connection, int chosenRowId, int instalmentId);
// Every chosen instalment of the workstation back out ("Togli Tutte").
void UnchooseAll(archive::Connection& connection, const QString& computerName);

// The three amounts from the rows as they are after a move: the amounts of
// the chosen instalments and of those still offered, each summed to cents,
// the invoices' total the two together. An amount changed or an instalment
// deleted meanwhile counts as it is now.
void SetCumulativeTotals(const std::vector<double>& chosenAmounts, const std::vector<double>& offeredAmounts);

// What the payment form holds.
struct CumulativePaymentChoice {
  QDate paidOn;
  QVariant paymentModeId;  // null: each instalment keeps its own
  QVariant bankId;         // null: each instalment keeps its own
  QString details;         // Dettagli, also when empty
};

struct CumulativePaymentOutcome {
  int paid = 0;
  // Operazione of each chosen instalment found already paid (on another
  // workstation) when the payment read it again: left as it was.
  QStringList alreadyPaid;
  // Each chosen instalment found changed since it was chosen, or deleted,
  // with what changed ("1° Rata ...: l'importo era 76,03 ed è ora 87,35"):
  // then nothing is paid, and those paid elsewhere meanwhile are named here
  // too ("...: la rata è stata pagata il 15/05/2026 da un'altra postazione").
  QStringList changed;
};

// Pays every chosen instalment of the workstation and, when `mirror`, writes
// each one's cash-book row; the workstation's chosen rows are then deleted.
// One transaction: when anything is refused, no instalment is paid, no
// cash-book row written and the choice stays as it was (the error goes on
// to the caller). Inside it each instalment is read again: one paid
// elsewhere meanwhile is left out; when any is no longer as it was chosen
// (its amount, due date, document, customer or supplier, kind or text, and
// its own payment mode or bank where the choice names none) or was
// deleted, nothing is paid, those and the ones paid elsewhere are taken out
// of the choice (the changed ones back among the offered ones, to be
// chosen again as they are now) and named in `changed`.
CumulativePaymentOutcome PayChosenInstalments(archive::Connection& connection, const QString& computerName,
                                              const CumulativePaymentChoice& choice, bool mirror);

}  // namespace accounting
