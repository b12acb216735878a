#pragma once
// The rules of the instalments (table FatturaScadenze) that are not about a
// window: which side an instalment belongs to, where its payment goes in the
// cash book, and the mirror row (finanzia) of a paid instalment, written,
// rewritten and removed with the instalment in one transaction.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace accounting {

// The counterpart of an instalment: "C" (purchase invoice) and "B" (supplier
// credit note) are the suppliers'; every other kind, empty included, the
// customers'.
enum class InstalmentSide { Customer, Supplier };
InstalmentSide SideOfKind(const QString& tipo);

// The payment of "F" (sales invoice) and "B" (supplier credit note) is money
// in (Entrata); of "N", "C" and any other kind money out (Uscita).
bool PaymentIsIncome(const QString& tipo);

// The options keep documents and payments in the cash book
// (opzioni.DuplicaFatturazioneInPrimaNota of the shared options query).
bool MirrorsPayments();

// What the mirror row of a paid instalment copies from it.
struct InstalmentPayment {
  int id = 0;  // FatturaScadenze.Id
  QVariant documentId;  // Fattura_ID
  QString kind;         // Tipo
  QString operation;    // Operazione
  double amount = 0;    // Importo
  QDate paidOn;         // DataPagamento
  QVariant customerId, supplierId, paymentModeId, bankId;
};
// The instalment as the current row of a query on FatturaScadenze holds it.
InstalmentPayment PaymentOfRow(archive::Query& row);

// Writes the mirror row of the paid instalment: the one found by its
// FatturaScadenze_Id is rewritten (its other fields kept), else one is
// added; an amount below zero goes the other way (Entrata for "C"), as
// what the counterpart paid back; empty keys of payment mode, bank and document become 0. Stores the
// row's key in the instalment's Finanzia_id and returns it. Runs inside the
// caller's transaction.
qint64 WriteInstalmentMirror(archive::Connection& connection, const InstalmentPayment& payment);

// Removes the mirror rows of the instalment (found by FatturaScadenze_Id).
void DeleteInstalmentMirror(archive::Connection& connection, int instalmentId);

// Deletes the instalment and, when `mirror`, its mirror row: both or
// neither. The document it belongs to is not touched.
void DeleteInstalment(archive::Connection& connection, int instalmentId, bool mirror);

// Where the part of an instalment's amount that its record took off went:
// a document's instalments always add up to what it is owed, so the rest
// stays owed on the document's next unpaid instalment (after it by due date
// and number), or, when there is none, on a new unpaid instalment due on
// the same date, numbered after the document's last one.
struct KeptRest {
  double rest = 0;        // the part taken off
  int instalmentId = 0;   // the instalment that now owes it
  int number = 0;         // its Numero
  QDate due;              // its DataScadenza
  double amount = 0;      // its amount now
  bool added = false;     // a new instalment
};
// Keeps owed the `rest` taken off the instalment: nothing when it is under
// a cent (an amount raised takes nothing) or the instalment belongs to no
// document. Runs inside the
// caller's transaction, so it is stored with the instalment's own change.
std::optional<KeptRest> KeepRestOwed(archive::Connection& connection, int instalmentId, double rest);
// "Il resto di 176,67 non pagato resta dovuto: ...", where it went.
QString KeptRestText(const KeptRest& kept);

}  // namespace accounting
