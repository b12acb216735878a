#pragma once
// The rules of the instalments (table FatturaScadenze) that are not about a
// window: which side an instalment belongs to, where its payment goes in the
// cash book, and the mirror row (finanzia) of a paid instalment, written,
// rewritten and removed with the instalment in one transaction; and the
// save of an instalment's record, refused when another workstation changed
// the instalment since the record read it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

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

// What a cash-book row of an instalment's payment (finanzia, found by
// FatturaScadenze_Id) holds of that payment.
struct CashBookPaymentRow {
  qint64 id = 0;
  QDate date;
  qint64 incomeCents = 0, outflowCents = 0;
  bool operator==(const CashBookPaymentRow&) const = default;
};
// The cash-book rows of the instalment's payment, by key.
std::vector<CashBookPaymentRow> CashBookRowsOfInstalment(archive::Connection& connection, int instalmentId);

// One instalment as one reading found it: what its payment, its rest and
// its cash-book row follow from.
struct InstalmentState {
  qint64 cents = 0;  // Importo
  QDate due;         // DataScadenza
  bool paid = false;  // Pagato, or a DataPagamento filled
  QDate paidOn;       // DataPagamento
  qint64 cashBookRowId = 0;  // Finanzia_id
  QString operation;
  QVariant document, customer, supplier, kind, paymentMode, bank;
  std::vector<CashBookPaymentRow> cashBookRows;
};
// The instalment as the current row of a query on FatturaScadenze holds
// it; with `asRead`, as the row was read (Field::oldValue), whatever is
// pending on it. No cash-book rows.
InstalmentState InstalmentStateOfRow(archive::Query& row, bool asRead = false);
// The instalment as stored now, with its cash-book rows; none when it is
// no longer in the archive.
std::optional<InstalmentState> StoredInstalmentState(archive::Connection& connection, int instalmentId);

// What of an instalment a writer depends on besides its amount, due date,
// document, counterpart, kind and text, always compared.
struct InstalmentDepends {
  bool payment = true;      // paid, payment date, Finanzia_id
  bool cashBook = true;     // its cash-book rows
  bool paymentMode = true;  // its own payment mode
  bool bank = true;         // its own bank
};
// What differs between two readings of one instalment, each said in
// Italian ("l'importo era 76,03 ed è ora 87,35", "la rata è stata pagata il
// 15/05/2026 da un'altra postazione"); empty when nothing the writer
// depends on.
QStringList InstalmentChanges(const InstalmentState& read, const InstalmentState& now, const InstalmentDepends& depends);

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

// The save of an instalment's record, its row the current row of a query
// on FatturaScadenze with the record's input pending on it (a row never
// stored too): marked paid, or unpaid with its payment date and Finanzia_id
// cleared, and posted. In the post's transaction the instalment as the
// archive holds it is compared first with the row as the record read it
// (and, when `mirror`, its cash-book rows with `cashBookAsRead`, those the
// record saw): when another workstation changed or deleted it, nothing is
// stored and the user is told what changed, the row read again with the
// input on top (core/RefusedPost.h). Then what follows comes from the
// archive's row: the part of its amount the save took off kept owed
// (KeepRestOwed) and, when `mirror`, its cash-book row written while paid
// or removed once unpaid. All of it or nothing.
struct InstalmentSaved {
  bool stored = false;
  std::optional<KeptRest> kept;
};
InstalmentSaved SaveInstalmentRow(archive::Query& row, bool paid,
                                  const std::vector<CashBookPaymentRow>& cashBookAsRead, bool mirror);

}  // namespace accounting
