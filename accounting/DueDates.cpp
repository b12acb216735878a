/*
 * Reads instalments into comparable states, words their differences, and keeps the cash book and
 * the document's other instalments in step when one is saved. SaveInstalmentRow ties it together:
 * it sets the payment fields on the pending row, compares the archive with what was read, posts,
 * then works from the stored row to move an unpaid rest and write or delete the mirror row. The
 * writing helpers, except DeleteInstalment, open no transaction and count on the caller's.
 */
#include "accounting/DueDates.h"

#include "accounting/CashBook.h"
#include "core/CurrentSettings.h"
#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/FirstStore.h"
#include "core/InstalmentRows.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "purchases/Instalments.h"
#include "sales/Instalments.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

QVariant orZero(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(0) : QVariant(v.toInt()); }
QVariant orNull(const QVariant& v) { return v.isValid() ? v : QVariant(); }

// The text a new instalment of the document gets at that position, as its
// side's builder writes it.
QString newInstalmentText(archive::Connection& c, const QString& kind, int documentId, int number) {
  // The side is chosen first, then the document type within it: B and N read a credit note, the
  // other kinds an invoice, so an unknown or empty kind gets the text of a sales invoice.
  if (SideOfKind(kind) == InstalmentSide::Supplier)
    return purchases::InstalmentText(
        purchases::ReadPurchaseDocumentHead(
            c, kind == u"B" ? purchases::PurchaseKind::CreditNote : purchases::PurchaseKind::Invoice, documentId),
        number, false);
  return sales::InstalmentText(
      sales::ReadSalesDocumentHead(c, kind == u"N" ? sales::SalesKind::CreditNote : sales::SalesKind::Invoice,
                                   documentId),
      number, false);
}

}  // namespace

InstalmentSide SideOfKind(const QString& tipo) {
  return tipo == u"C" || tipo == u"B" ? InstalmentSide::Supplier : InstalmentSide::Customer;
}

bool PaymentIsIncome(const QString& tipo) { return tipo == u"F" || tipo == u"B"; }

bool MirrorsPayments() {
  return core::CurrentOption(u"DuplicaFatturazioneInPrimaNota"_s).toBool();
}

InstalmentPayment PaymentOfRow(archive::Query& row) {
  InstalmentPayment p;
  p.id = row.fieldByName(u"Id"_s).asInteger();
  p.documentId = row.fieldByName(u"Fattura_ID"_s).value();
  p.kind = row.fieldByName(u"Tipo"_s).asString();
  p.operation = row.fieldByName(u"Operazione"_s).asString();
  p.amount = row.fieldByName(u"Importo"_s).asFloat();
  // A null date becomes an invalid QDate, which WriteInstalmentMirror turns back into a null Data.
  const archive::Field paid = row.fieldByName(u"DataPagamento"_s);
  p.paidOn = paid.isNull() ? QDate() : paid.asDateTime().date();
  // The keys stay variants so that null survives up to the mirror row, where an empty counterpart
  // is stored as null but an empty payment mode or bank as 0.
  p.customerId = row.fieldByName(u"Cliente_id"_s).value();
  p.supplierId = row.fieldByName(u"Fornitore_id"_s).value();
  p.paymentModeId = row.fieldByName(u"ModPagamento_Id"_s).value();
  p.bankId = row.fieldByName(u"Banca_ID"_s).value();
  return p;
}

namespace {

// Amounts are compared as whole cents, since two doubles for the same sum can differ in their last
// bits: 76.03 becomes 7603 however it was computed.
qint64 centsOf(const QVariant& amount) { return qRound64(core::RoundTo2Decimals(amount.toDouble()) * 100); }

QDate dateOf(const QVariant& value) { return value.isNull() ? QDate() : value.toDateTime().date(); }

// A key as the archive holds it, an empty one and 0 alike.
bool sameKey(const QVariant& a, const QVariant& b) { return a.toLongLong() == b.toLongLong(); }

QString amountText(qint64 cents) { return regional::formatAmount(double(cents) / 100); }

QString dateText(const QDate& date) { return date.isValid() ? regional::formatDate(date) : u"nessuna"_s; }

}  // namespace

std::vector<CashBookPaymentRow> CashBookRowsOfInstalment(archive::Connection& connection, int instalmentId) {
  archive::Query rows(&connection);
  // The order by key matters: InstalmentChanges compares the rows as vectors, and the same rows in
  // another order would count as a change.
  rows.setSql(InstalmentMirrorSql(instalmentId) + u" order by Id"_s);
  rows.open();
  std::vector<CashBookPaymentRow> out;
  for (rows.first(); !rows.eof(); rows.next())
    out.push_back({rows.fieldByName(u"Id"_s).asLargeInt(), dateOf(rows.fieldByName(u"Data"_s).value()),
                   centsOf(rows.fieldByName(u"Entrata"_s).value()), centsOf(rows.fieldByName(u"Uscita"_s).value())});
  return out;
}

InstalmentState InstalmentStateOfRow(archive::Query& row, bool asRead) {
  const auto value = [&](const QString& field) {
    const archive::Field f = row.fieldByName(field);
    // The old value is the one the row was read with, so the user's pending input does not pass
    // for a change made elsewhere.
    return asRead ? f.oldValue() : f.value();
  };
  InstalmentState s;
  s.cents = centsOf(value(u"Importo"_s));
  s.due = dateOf(value(u"DataScadenza"_s));
  s.paidOn = dateOf(value(u"DataPagamento"_s));
  // A payment date alone makes the instalment paid, even with Pagato false. Whoever marks it
  // unpaid must therefore clear the date too.
  s.paid = value(u"Pagato"_s).toBool() || s.paidOn.isValid();
  s.cashBookRowId = value(u"Finanzia_id"_s).toLongLong();
  s.operation = value(u"Operazione"_s).toString();
  s.document = value(u"Fattura_ID"_s);
  s.customer = value(u"Cliente_id"_s);
  s.supplier = value(u"Fornitore_id"_s);
  s.kind = value(u"Tipo"_s);
  s.paymentMode = value(u"ModPagamento_Id"_s);
  s.bank = value(u"Banca_ID"_s);
  return s;
}

std::optional<InstalmentState> StoredInstalmentState(archive::Connection& connection, int instalmentId) {
  archive::Query stored(&connection);
  stored.setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(instalmentId));
  stored.open();
  // None tells the caller that the instalment was deleted, which SaveInstalmentRow reports apart
  // from a change.
  if (stored.isEmpty()) return std::nullopt;
  InstalmentState s = InstalmentStateOfRow(stored);
  s.cashBookRows = CashBookRowsOfInstalment(connection, instalmentId);
  return s;
}

QStringList InstalmentChanges(const InstalmentState& read, const InstalmentState& now, const InstalmentDepends& depends) {
  QStringList changes;
  if (read.cents != now.cents)
    changes << u"l'importo era %1 ed è ora %2"_s.arg(amountText(read.cents), amountText(now.cents));
  if (read.due != now.due) changes << u"la scadenza era %1 ed è ora %2"_s.arg(dateText(read.due), dateText(now.due));
  if (!sameKey(read.document, now.document)) changes << u"è passata a un altro documento"_s;
  if (!sameKey(read.customer, now.customer)) changes << u"è passata a un altro cliente"_s;
  if (!sameKey(read.supplier, now.supplier)) changes << u"è passata a un altro fornitore"_s;
  // Compared as text, so a null kind and an empty one are the same, as null and 0 are for the keys
  // above.
  if (read.kind.toString() != now.kind.toString()) changes << u"è cambiato il tipo di documento"_s;
  if (read.operation != now.operation) changes << u"la descrizione è ora \u00AB%1\u00BB"_s.arg(now.operation);
  if (depends.paymentMode && !sameKey(read.paymentMode, now.paymentMode))
    changes << u"è cambiata la modalità di pagamento"_s;
  if (depends.bank && !sameKey(read.bank, now.bank)) changes << u"è cambiata la banca"_s;
  // One payment made elsewhere alters the paid flag, the date, Finanzia_id and the cash-book rows
  // together. This flag lets the first message that explains it silence the later ones: an
  // instalment unpaid when read and now paid gives only the "pagata" line, not the cash-book lines
  // as well.
  bool paymentTold = false;
  if (depends.payment) {
    paymentTold = true;
    if (!read.paid && now.paid)
      changes << (now.paidOn.isValid()
                      ? u"la rata è stata pagata il %1 da un'altra postazione"_s.arg(regional::formatDate(now.paidOn))
                      : u"la rata è stata segnata pagata da un'altra postazione"_s);
    else if (read.paid && !now.paid)
      changes << (read.paidOn.isValid() ? u"il pagamento del %1 è stato tolto da un'altra postazione"_s.arg(
                                              regional::formatDate(read.paidOn))
                                        : u"il pagamento è stato tolto da un'altra postazione"_s);
    else if (read.paidOn != now.paidOn)
      changes << u"la data di pagamento era %1 ed è ora %2"_s.arg(dateText(read.paidOn), dateText(now.paidOn));
    else
      paymentTold = false;
    if (!paymentTold && read.cashBookRowId != now.cashBookRowId) {
      changes << u"la riga di prima nota del pagamento è cambiata"_s;
      paymentTold = true;
    }
  }
  // Reached with a difference only when the payment itself looks unchanged, for instance when
  // someone edited or removed the cash-book row directly.
  if (depends.cashBook && !paymentTold && read.cashBookRows != now.cashBookRows)
    changes << (now.cashBookRows.empty()   ? u"la riga di prima nota del pagamento è stata eliminata"_s
                : read.cashBookRows.empty() ? u"è stata scritta una riga di prima nota del pagamento"_s
                                            : u"la riga di prima nota del pagamento è cambiata"_s);
  return changes;
}

qint64 WriteInstalmentMirror(archive::Connection& connection, const InstalmentPayment& p) {
  archive::Query found(&connection);
  found.setSql(InstalmentMirrorSql(p.id));
  found.open();
  // Looked up by the instalment's key and not through its Finanzia_id, so saving a paid instalment
  // again rewrites its row instead of adding a second one.
  const QVariant existing = found.isEmpty() ? QVariant() : found.fieldByName(u"Id"_s).value();
  found.close();
  // An instalment below zero (what the counterpart owes back, its document's
  // total having fallen below what was paid) is money the other way.
  const bool income = PaymentIsIncome(p.kind) != (p.amount < 0);
  // The sign is spent on choosing the column, so the amount is stored positive. A "C" instalment
  // of -50 is income: Entrata 50, Uscita 0; at +50 it is the reverse.
  const double amount = std::abs(p.amount);
  archive::Command cmd(connection);
  if (existing.isNull())
    cmd.setCommandText(u"INSERT INTO finanzia (Storico, Data, Operazione, Entrata, Uscita, Tipo, Cliente_id, "
                       u"Fornitore_id, ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) "
                       u"VALUES (false, ?, ?, ?, ?, ?, ?, ?, ?, ?, false, ?, ?)"_s);
  else
    cmd.setCommandText(u"UPDATE finanzia SET Storico = false, Data = ?, Operazione = ?, Entrata = ?, Uscita = ?, "
                       u"Tipo = ?, Cliente_id = ?, Fornitore_id = ?, ModPagamento_Id = ?, Banca_ID = ?, "
                       u"Corrispettivi = false, FatturaScadenze_Id = ?, Fattura_ID = ? WHERE Id = ?"_s);
  // The parameters are positional and serve both statements, so the columns above must stay in
  // this same order in the INSERT and in the UPDATE.
  for (const QVariant& v :
       {p.paidOn.isValid() ? QVariant(p.paidOn) : QVariant(), QVariant(p.operation),
        QVariant(income ? amount : 0.0), QVariant(income ? 0.0 : amount), QVariant(p.kind),
        orNull(p.customerId), orNull(p.supplierId), orZero(p.paymentModeId), orZero(p.bankId), QVariant(p.id),
        orZero(p.documentId)})
    cmd.addParameter(v);
  // The key goes last, for the UPDATE's closing WHERE; the INSERT has no place for it.
  if (!existing.isNull()) cmd.addParameter(existing);
  cmd.execute();
  // The new key must be asked for straight after the INSERT, before another statement on this
  // connection can change the last identity.
  const qint64 row = existing.isNull() ? connection.lastIdentity() : existing.toLongLong();
  connection.execute(u"UPDATE FatturaScadenze SET Finanzia_id = %1 WHERE Id = %2"_s.arg(row).arg(p.id));
  return row;
}

void DeleteInstalmentMirror(archive::Connection& connection, int instalmentId) {
  // The instalment's own Finanzia_id is left as it is: SaveInstalmentRow has already cleared it,
  // and DeleteInstalment removes the whole row.
  connection.execute(u"delete from finanzia where FatturaScadenze_Id = %1"_s.arg(instalmentId));
}

void DeleteInstalment(archive::Connection& connection, int instalmentId, bool mirror) {
  archive::TransactionGuard guard(connection);
  if (mirror) DeleteInstalmentMirror(connection, instalmentId);
  connection.execute(u"delete * FROM FatturaScadenze WHERE Id = %1"_s.arg(instalmentId));
  guard.commit();
}

std::optional<KeptRest> KeepRestOwed(archive::Connection& connection, int instalmentId, double rest) {
  // Rounding first makes the test below one of whole cents: 0.004 becomes 0 and stops, 0.01 goes
  // on. A negative rest, from an amount that was raised, stops there too.
  rest = core::RoundTo2Decimals(rest);
  if (rest < 0.005) return std::nullopt;
  archive::Query self(&connection);
  self.setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(instalmentId));
  self.open();
  if (self.isEmpty()) return std::nullopt;
  const int documentId = self.fieldByName(u"Fattura_ID"_s).asInteger();
  if (documentId <= 0) return std::nullopt;
  KeptRest kept;
  kept.rest = rest;
  const std::vector<core::StoredInstalment> stored = core::ReadStoredInstalments(connection, documentId);
  bool after = false;
  int highest = 0;
  // The list's order decides which instalment is next. The first unpaid one past this one takes
  // the rest: with 40 taken off number 1 and number 2 unpaid at 100, number 2 becomes 140. The
  // loop runs on after the match, because the highest number must come from the whole list, paid
  // instalments included.
  for (const core::StoredInstalment& i : stored) {
    highest = std::max(highest, i.number);
    if (i.id == instalmentId) {
      after = true;
      continue;
    }
    if (after && !i.paid && kept.instalmentId == 0) {
      kept.instalmentId = i.id;
      kept.number = i.number;
      kept.due = i.due;
      kept.amount = core::RoundTo2Decimals(i.amount + rest);
    }
  }
  if (kept.instalmentId != 0) {
    archive::Execute(connection, u"UPDATE FatturaScadenze SET Importo = ? WHERE Id = ?"_s,
                     {kept.amount, kept.instalmentId});
    return kept;
  }
  const QString kind = self.fieldByName(u"Tipo"_s).asString();
  // Nothing unpaid follows, so the rest gets its own instalment, with the counterpart, bank,
  // payment mode, kind and due date of the one it came from. With numbers 1 to 3 stored it becomes
  // number 4.
  kept.added = true;
  kept.number = highest + 1;
  kept.due = self.fieldByName(u"DataScadenza"_s).isNull() ? QDate()
                                                          : self.fieldByName(u"DataScadenza"_s).asDateTime().date();
  kept.amount = rest;
  const bool supplier = SideOfKind(kind) == InstalmentSide::Supplier;
  const core::InstalmentDocument document{
      documentId,
      supplier ? u"Fornitore_id"_s : u"Cliente_id"_s,
      self.fieldByName(supplier ? u"Fornitore_id"_s : u"Cliente_id"_s).value(),
      self.fieldByName(u"Banca_ID"_s).value(),
      self.fieldByName(u"ModPagamento_Id"_s).value(),
      {},
      {}};
  kept.instalmentId = core::InsertInstalment(
      connection, document,
      {kept.number, kept.due, kind, rest, false, {}, newInstalmentText(connection, kind, documentId, kept.number)});
  return kept;
}

QString KeptRestText(const KeptRest& kept) {
  const QString due = kept.due.isValid() ? u" con scadenza "_s + regional::formatDate(kept.due) : QString();
  // The number is filled in first, then the due text and the amount in one call, so that neither
  // text is searched for placeholders. Without a due date its part of the sentence simply
  // disappears.
  const QString where =
      kept.added ? u"è stata aggiunta la rata n° %1%2 di %3"_s.arg(kept.number).arg(due, regional::formatAmount(kept.amount))
                 : u"è stato aggiunto alla rata n° %1%2, che ora è di %3"_s.arg(kept.number).arg(
                       due, regional::formatAmount(kept.amount));
  return u"Il resto di %1 non pagato resta dovuto: %2."_s.arg(regional::formatAmount(kept.rest), where);
}

}  // namespace accounting

namespace accounting {

InstalmentSaved SaveInstalmentRow(archive::Query& row, bool paid, const std::vector<CashBookPaymentRow>& cashBookAsRead,
                                  bool mirror) {
  archive::Connection& connection = *row.connection();
  row.edit();
  if (paid) {
    row.fieldByName(u"Pagato"_s).setValue(true);
  } else {
    // Clearing the flag alone would not do: a date left behind would make the stored row read as
    // paid, and its cash-book row would be written again instead of removed.
    row.fieldByName(u"DataPagamento"_s).clear();
    row.fieldByName(u"Finanzia_id"_s).clear();
    row.fieldByName(u"Pagato"_s).setValue(false);
  }
  const bool added = row.state() == archive::DataSetState::Insert;
  // Taken from the old values, so the fields set just above do not show in it.
  InstalmentState asRead = InstalmentStateOfRow(row, true);
  asRead.cashBookRows = cashBookAsRead;
  const int key = row.fieldByName(u"Id"_s).asInteger();
  InstalmentSaved saved;
  std::optional<InstalmentState> before;
  // The instalment as stored, against the row as read: the post writes
  // only the fields the record changed, and lets one through that already
  // holds what it writes; what follows reads the instalment as stored.
  const auto compare = [&] {
    // A new row has no stored counterpart to compare with; before stays empty, and no rest is
    // worked out for it later.
    if (added) return;
    before = StoredInstalmentState(connection, key);
    if (!before) throw core::DeletedElsewhereError();
    // The cash-book rows count only when payments are mirrored; otherwise the save does not touch
    // them, and a change there is no reason to refuse it.
    const QStringList changes = InstalmentChanges(asRead, *before, {.cashBook = mirror});
    if (!changes.isEmpty()) throw core::ChangedElsewhereError(changes);
  };
  const auto follow = [&] {
    // Read again after the post instead of reusing the key taken earlier, which for a new row
    // dates from before it was stored.
    const int id = row.fieldByName(u"Id"_s).asInteger();
    archive::Query stored(&connection);
    stored.setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(id));
    stored.open();
    if (stored.isEmpty()) throw core::DeletedElsewhereError();
    const InstalmentState after = InstalmentStateOfRow(stored);
    // The rest is what the save took off the stored amount: 300.00 lowered to 123.33 is 30000 -
    // 12333 = 17667 cents, so 176.67 stays owed. The subtraction is done in cents to stay exact.
    if (before) saved.kept = KeepRestOwed(connection, id, double(before->cents - after.cents) / 100);
    if (!mirror) return;
    if (after.paid)
      WriteInstalmentMirror(connection, PaymentOfRow(stored));
    else if (!CashBookRowsOfInstalment(connection, id).empty())
      DeleteInstalmentMirror(connection, id);
  };
  // A document's new instalment reaches the archive here, its mirror with it.
  saved.stored = core::StoreReadingBackNewRow(row, u"Id"_s, [&] {
    // Both results belong to one run of the post. Clearing them keeps a repeated run from using or
    // reporting what an earlier one found.
    before.reset();
    saved.kept.reset();
    return core::PostRecordWith(row, u"Id"_s, compare, follow);
  });
  // A save that was not stored moved no rest, so none may be reported to the user.
  if (!saved.stored) saved.kept.reset();
  return saved;
}

}  // namespace accounting
