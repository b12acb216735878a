/*
 * Writes a document's instalments and their cash-book rows, and keeps what the user's choices ask
 * of them until a save carries it out. The writers take their common values from
 * InstalmentDocument, while ReadStoredInstalments supplies the rows behind the paid sums, the
 * warning and the list of payments. The asks live in one static map keyed by document id:
 * AskOfInstalments records the choice with the payments known then, RefuseIfPaidSinceAsked
 * compares those with the archive, and AskedOfInstalmentsStored drops the entry when no
 * transaction is open.
 */
#include "core/InstalmentRows.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/RefusedPost.h"
#include "core/Commercial.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace core {

namespace {

QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// An empty text counts as missing just as a null does; both are stored as 0.
QVariant orZero(const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant(0) : QVariant(v.toInt()); }

}  // namespace

QVariant WriteCashBookRow(archive::Connection& connection, const QVariant& rowId, const InstalmentDocument& document,
                          const CashBookRow& row) {
  const QString amountColumn = row.income ? QStringLiteral("Entrata") : QStringLiteral("Uscita");
  archive::Command cmd(connection);
  if (rowId.isNull()) {
    cmd.setCommandText(QStringLiteral("INSERT INTO finanzia (Storico, Data, Operazione, %1, Tipo, %2, "
                                      "ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) "
                                      "VALUES (false, ?, ?, ?, ?, ?, ?, ?, false, ?, ?)")
                           .arg(amountColumn, document.partyColumn));
  } else {
    cmd.setCommandText(QStringLiteral("UPDATE finanzia SET Storico = false, Data = ?, Operazione = ?, %1 = ?, "
                                      "Tipo = ?, %2 = ?, ModPagamento_Id = ?, Banca_ID = ?, "
                                      "Corrispettivi = false, FatturaScadenze_Id = ?, Fattura_ID = ? WHERE Id = ?")
                           .arg(amountColumn, document.partyColumn));
  }
  // Both statements take these nine values in the same order, so a column added to one must be
  // added to the other and here at the same place. The UPDATE alone has a tenth placeholder, the
  // Id of its WHERE, which is why rowId is added last.
  for (const QVariant& v : {orNull(document.cashBookDate), QVariant(row.text), QVariant(row.amount),
                            QVariant(row.type), orZero(document.party), document.cashBookTerms, orZero(document.bank),
                            row.instalmentId.isNull() ? QVariant(0) : row.instalmentId, QVariant(document.id)})
    cmd.addParameter(v);
  if (!rowId.isNull()) cmd.addParameter(rowId);
  cmd.execute();
  // The identity is read straight after the insert, on the same connection, before another insert
  // can replace it.
  return rowId.isNull() ? QVariant(connection.lastIdentity()) : rowId;
}

QVariant WriteDocumentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                                  const CashBookRow& row) {
  // A null Id makes WriteCashBookRow insert; otherwise the row found is updated, so saving again
  // does not add a second one.
  const QVariant existing = archive::FirstValue(
      connection,
      QStringLiteral("Select Id from finanzia where Tipo='%1' and Fattura_ID = %2").arg(row.type).arg(document.id));
  return WriteCashBookRow(connection, existing, document, row);
}

void WritePaymentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                             const CashBookRow& row) {
  const qlonglong instalment = row.instalmentId.toLongLong();
  const QVariant existing = archive::FirstValue(
      connection, QStringLiteral("Select Id from finanzia where FatturaScadenze_Id = %1").arg(instalment));
  const QVariant written = WriteCashBookRow(connection, existing, document, row);
  // The link runs both ways: the cash-book row holds FatturaScadenze_Id and the instalment holds
  // Finanzia_id. This half has to wait for the write, which gives the id of a new row.
  connection.execute(QStringLiteral("UPDATE FatturaScadenze SET Finanzia_id = %1 WHERE Id = %2")
                         .arg(written.toLongLong())
                         .arg(instalment));
}

void ClearInstalments(archive::Connection& connection, int documentId, bool cashBookToo) {
  connection.execute(QStringLiteral("delete * FROM FatturaScadenze where Fattura_ID = %1").arg(documentId));
  // Goes by Fattura_ID, so it takes the document's own row as well as the payment rows.
  if (cashBookToo) connection.execute(QStringLiteral("delete * FROM finanzia where Fattura_ID = %1").arg(documentId));
}

int InsertInstalment(archive::Connection& connection, const InstalmentDocument& document,
                     const NewInstalment& instalment) {
  archive::Command insert(connection);
  insert.setCommandText(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, %1, Numero, DataScadenza, Banca_ID, "
                                       "ModPagamento_Id, Tipo, Importo, Pagato, DataPagamento, Operazione) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(document.partyColumn));
  for (const QVariant& v : {QVariant(document.id), document.party, QVariant(instalment.number),
                            QVariant(instalment.due), document.bank, document.terms, QVariant(instalment.type),
                            QVariant(instalment.amount), QVariant(instalment.paid), orNull(instalment.paidOn),
                            QVariant(instalment.text)})
    insert.addParameter(v);
  insert.execute();
  return int(connection.lastIdentity());
}

std::vector<StoredInstalment> ReadStoredInstalments(archive::Connection& connection, int documentId) {
  archive::Query q(&connection);
  // RefreshUnpaidInstalments relies on this order: a row's index gives the position its text is
  // made with, and the last row gives the due date of an added instalment.
  q.setSql(QStringLiteral("select Id, Numero, DataScadenza, Importo, Pagato, DataPagamento from FatturaScadenze "
                          "where Fattura_ID = ? order by DataScadenza, Numero"));
  q.addParameter(documentId);
  q.open();
  std::vector<StoredInstalment> out;
  for (q.first(); !q.eof(); q.next()) {
    StoredInstalment i;
    i.id = q.fieldByName(QStringLiteral("Id")).asInteger();
    i.number = q.fieldByName(QStringLiteral("Numero")).asInteger();
    i.due = DateOf(q, QStringLiteral("DataScadenza"));
    i.amount = q.fieldByName(QStringLiteral("Importo")).asFloat();
    i.paidOn = DateOf(q, QStringLiteral("DataPagamento"));
    // paidOn has to be read first, since a payment date alone makes the instalment paid.
    i.paid = q.fieldByName(QStringLiteral("Pagato")).asBoolean() || i.paidOn.isValid();
    out.push_back(i);
  }
  return out;
}

double PaidAmount(const std::vector<StoredInstalment>& instalments) {
  double paid = 0;
  for (const StoredInstalment& i : instalments)
    if (i.paid) paid += i.amount;
  return RoundTo2Decimals(paid);
}

// The sign is ignored, so a base of -50.00 is still something to schedule, while 0.004 rounds to
// 0.00 and is not.
bool NothingToPay(double base) { return std::abs(RoundTo2Decimals(base)) < 0.005; }

InstalmentWork InstalmentWorkFor(bool rebuild, double base, const std::vector<StoredInstalment>& stored) {
  const bool anyPaid = std::any_of(stored.begin(), stored.end(), [](const StoredInstalment& i) { return i.paid; });
  if (NothingToPay(base) && (rebuild || !anyPaid)) return InstalmentWork::OwesNothing;
  return rebuild || stored.empty() ? InstalmentWork::FromTerms : InstalmentWork::FollowTotal;
}

void RefreshUnpaidInstalments(archive::Connection& connection, const InstalmentDocument& document,
                              const std::vector<StoredInstalment>& stored, double base, const QString& type,
                              const std::function<QString(int position)>& text) {
  if (stored.empty()) return;
  // One statement for the whole document, because paid instalments take the party too; the updates
  // further down reach only unpaid ones.
  archive::Execute(connection,
                   QStringLiteral("UPDATE FatturaScadenze SET %1 = ? WHERE Fattura_ID = ?").arg(document.partyColumn),
                   {document.party, document.id});
  std::vector<size_t> unpaid;
  for (size_t i = 0; i < stored.size(); ++i)
    if (!stored[i].paid) unpaid.push_back(i);
  // A total of 300.00 with 100.00 paid leaves 200.00; a total of 80.00 leaves -20.00, which is
  // spread in the same way.
  const double rest = RoundTo2Decimals(base - PaidAmount(stored));
  if (unpaid.empty()) {
    if (std::abs(rest) < 0.005) return;
    int highest = 0;
    for (const StoredInstalment& i : stored) highest = std::max(highest, i.number);
    // The number follows the highest one in use rather than the count, as numbers may have gaps:
    // after 1 and 4 comes 5. The text still gets the position, here 3.
    InsertInstalment(connection, document,
                     {highest + 1, stored.back().due, type, rest, false, {}, text(int(stored.size()) + 1)});
    return;
  }
  // Unpaid instalments that already make up the rest keep their amounts
  // (a file's advance and balance, an amount the user set): only a changed
  // total is spread again.
  DecimalSum unpaidSum;
  for (size_t i : unpaid) unpaidSum.add(stored[i].amount);
  // The comparison allows half a cent, so binary remainders do not pass for a changed total.
  const bool kept = std::abs(RoundTo2Decimals(unpaidSum.value()) - rest) < 0.005;
  const int count = int(unpaid.size());
  const double each = RoundTo2Decimals(rest / count);
  for (int k = 0; k < count; ++k) {
    const size_t i = unpaid[size_t(k)];
    // The last unpaid row takes what the rounded shares leave, so that the sum is exact: 100.00
    // over three gives 33.33, 33.33 and 100.00 - 66.66 = 33.34.
    const double amount =
        kept ? stored[i].amount : k + 1 < count ? each : RoundTo2Decimals(rest - each * (count - 1));
    // The position counts paid instalments as well: when the first of three is paid, the first
    // unpaid one is texted as 2.
    archive::Execute(connection, QStringLiteral("UPDATE FatturaScadenze SET Importo = ?, Operazione = ? WHERE Id = ?"),
                     {amount, text(int(i) + 1), stored[i].id});
  }
}

// Besides being shown to the user, these lines are what RefuseIfPaidSinceAsked compares whole.
// Each must stay on one line and name number, due date, amount and payment date, so that a change
// in one of them shows as a different payment.
QString PaidInstalmentsText(archive::Connection& connection, int documentId) {
  QStringList lines;
  for (const StoredInstalment& i : ReadStoredInstalments(connection, documentId)) {
    if (!i.paid) continue;
    QString line = QStringLiteral("%1ª rata del %2 di %3").arg(i.number).arg(regional::formatDate(i.due),
                                                                            regional::formatAmount(i.amount));
    if (i.paidOn.isValid()) line += QStringLiteral(" pagata il ") + regional::formatDate(i.paidOn);
    lines << line;
  }
  return lines.join(u'\n');
}

bool MayDropPaidInstalments(archive::Connection& connection, int documentId) {
  const QString paid = PaidInstalmentsText(connection, documentId);
  // An empty text means no paid instalment, so the question is not asked.
  if (paid.isEmpty()) return true;
  return forms::askYesNo(QStringLiteral("Attenzione il documento ha rate già pagate:\n") + paid +
                             QStringLiteral("\nRicalcolando le scadenze questi pagamenti verranno eliminati. "
                                            "Continuare ?"),
                         QStringLiteral("Messaggio di avviso"));
}

void WarnTotalBelowPaid(archive::Connection& connection, int documentId, double base) {
  const double paid = PaidAmount(ReadStoredInstalments(connection, documentId));
  // Nothing paid yet: nothing the new total could fall short of.
  if (paid < 0.005 || RoundTo2Decimals(base) >= paid - 0.005) return;
  forms::showMessage(QStringLiteral("Attenzione il totale del documento (%1) è inferiore a quanto già pagato sulle "
                                    "rate (%2): le rate da pagare riportano la differenza in negativo.")
                         .arg(regional::formatAmount(base), regional::formatAmount(paid)),
                     QStringLiteral("Messaggio di avviso"));
}

namespace {

std::map<int, AskedOfInstalments>& asked() {
  // One map for the whole program, made at first use; entries stay until ForgetAsked erases them.
  static std::map<int, AskedOfInstalments> documents;
  return documents;
}

}  // namespace

void AskOfInstalments(int documentId, AskedOfTerms terms) {
  if (documentId <= 0 || terms == AskedOfTerms::Nothing) return;
  AskedOfInstalments& held = asked()[documentId];
  // Tests the terms and not whether an entry exists, because an ask about the bank may have made
  // one with terms still at Nothing.
  if (terms == AskedOfTerms::Refresh && held.terms != AskedOfTerms::Nothing) return;
  held.terms = terms;
  // A Refresh drops no payment, so it records none. Each new Rebuild or Clear reads the payments
  // afresh, which is how repeating the choice after a refusal lets the save through.
  if (terms != AskedOfTerms::Refresh) held.paidWhenAsked = PaidInstalmentsText(*form_DB->Connessione, documentId);
}

void RefuseIfPaidSinceAsked(archive::Connection& connection, int documentId) {
  const AskedOfInstalments held = AskedOf(documentId);
  if (held.terms != AskedOfTerms::Rebuild && held.terms != AskedOfTerms::Clear) return;
  // Payments the user agreed to give up, or fewer (given up already by a
  // rebuild of a row's save), are no refusal.
  const QString paid = PaidInstalmentsText(connection, documentId);
  const QStringList agreed = held.paidWhenAsked.split(u'\n');
  const QStringList now = paid.split(u'\n', Qt::SkipEmptyParts);
  // Each payment now stored must be among those agreed to. If A and B were agreed, finding only A
  // passes and finding A and C refuses; with no payments left the list is empty and passes.
  if (std::all_of(now.begin(), now.end(), [&](const QString& line) { return agreed.contains(line); })) return;
  throw SaveRefusedError(
      QStringLiteral("Il documento non è stato salvato: dopo la scelta un'altra postazione ha registrato pagamenti "
                     "sulle sue rate:\n%1\nRicalcolando le scadenze questi pagamenti verrebbero eliminati: per "
                     "confermarlo, ripetere la scelta.")
          .arg(paid));
}

void AskBankOfInstalments(int documentId) {
  // Sets only the flag, so terms already asked for stay as they are.
  if (documentId > 0) asked()[documentId].bank = true;
}

AskedOfInstalments AskedOf(int documentId) {
  // Looked up with find, since indexing the map would add an empty entry for each document asked
  // about. The caller gets a copy, which stays valid after ForgetAsked.
  const auto found = asked().find(documentId);
  return found == asked().end() ? AskedOfInstalments() : found->second;
}

void ForgetAsked(int documentId) { asked().erase(documentId); }

void AskedOfInstalmentsStored(archive::Connection& connection, int documentId) {
  if (!connection.inTransaction()) ForgetAsked(documentId);
  archive::Query& instalments = *form_DB->TableFatturaScadenze;
  // Read again even when the ask is kept, so that an open query shows the rows just written.
  if (instalments.active()) instalments.requery();
}

bool InstalmentsReadyForHand(int documentId, const std::function<bool()>& save) {
  const AskedOfTerms terms = AskedOf(documentId).terms;
  // A Refresh keeps the rows, so work by hand can go on without a save first.
  if (terms != AskedOfTerms::Rebuild && terms != AskedOfTerms::Clear) return true;
  if (!forms::askYesNo(QStringLiteral("Le rate vanno rifatte con le nuove condizioni: il documento sarà salvato. "
                                      "Continuare?"),
                       QStringLiteral("Messaggio di avviso")))
    return false;
  return save();
}

QDate DateOf(archive::Query& query, const QString& field) {
  const archive::Field& f = query.fieldByName(field);
  // The counterpart of orNull: a null column becomes an empty date, and orNull writes an empty
  // date back as null.
  return f.isNull() ? QDate() : f.asDateTime().date();
}

}  // namespace core
