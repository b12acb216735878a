/*
 * Turns what a purchase invoice or supplier credit note owes into stored instalments and, on
 * request, matching cash-book rows. A run works on a PurchaseDocumentHead, filled either by a
 * select on fattura or from the row a caller holds, so the same steps serve posted and unposted
 * documents. BuildPurchaseInstalments decides what to do and writes it in one transaction. The
 * store functions around it read the mirroring option, choose between rebuild and refresh from
 * core::AskedOf, and put the id of the document row in Finanzia_id. AskedInstalmentsStored belongs
 * after the commit.
 */
#include "purchases/Instalments.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/InstalmentRows.h"
#include "core/Commercial.h"
#include "core/InstalmentSplit.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QStringList>
#include <vector>

namespace purchases {

namespace {

constexpr int kLongestText = 199;

bool isInvoice(const PurchaseDocumentHead& head) { return head.kind == PurchaseKind::Invoice; }

// The number and date parts, each when its field is filled.
QString documentReference(const PurchaseDocumentHead& head, bool withNumberMark) {
  QString text;
  // The mark is left out for DocumentRowText, whose start already ends in "n° ". Each part ends in
  // a space and the date part begins with one, hence the two spaces in "A/7  Data: ...".
  if (!head.number.isEmpty()) text += (withNumberMark ? QStringLiteral(" N° ") : QString()) + head.number + u' ';
  if (head.date.isValid()) text += QStringLiteral(" Data: ") + regional::formatDate(head.date) + u' ';
  return text;
}

// Null, empty text and text that is no number all give 0.
QVariant orZero(const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant(0) : QVariant(v.toInt()); }

core::InstalmentDocument rowsOf(const PurchaseDocumentHead& head) {
  // The terms go in twice: as the row holds them, and as a number with 0 for none.
  return {head.id,   QStringLiteral("Fornitore_id"), head.supplier, head.bank, head.terms, orZero(head.terms),
          head.registration};
}

// The payment row of an instalment paid at once, linked both ways.
void writePaymentRow(archive::Connection& c, const PurchaseDocumentHead& head, int instalmentId, double amount,
                     const QString& text) {
  // The flag is the reverse of the one writeDocumentRow passes, so the payment stands against its
  // document: expense for an invoice, income for a credit note.
  core::WritePaymentCashBookRow(
      c, rowsOf(head),
      {isInvoice(head) ? QStringLiteral("C") : QStringLiteral("B"), text, !isInvoice(head), amount, instalmentId});
}

// Reads the current row of `q`, including values not posted yet when it is in edit. The kind comes
// from the caller, and the caller makes sure there is a row.
PurchaseDocumentHead headFromRow(archive::Query& q, PurchaseKind kind) {
  PurchaseDocumentHead head;
  head.kind = kind;
  head.id = q.fieldByName(QStringLiteral("Id")).asInteger();
  head.number = q.fieldByName(QStringLiteral("NumeroCarico")).asString();
  head.date = core::DateOf(q, QStringLiteral("Data"));
  head.registration = core::DateOf(q, QStringLiteral("DataRegistrazione"));
  head.total = q.fieldByName(QStringLiteral("TotFattura")).asFloat();
  head.vat = q.fieldByName(QStringLiteral("TotImposta")).asFloat();
  head.splitPayment = q.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
  head.supplier = q.fieldByName(QStringLiteral("Fornitore_ID")).value();
  head.bank = q.fieldByName(QStringLiteral("Banca_ID")).value();
  head.terms = q.fieldByName(QStringLiteral("ModPagamento_Id")).value();
  // findField with the validity check lets a query without this column give a head too, with an
  // empty documentType. " td17 " is held as "TD17".
  if (const archive::Field type = q.findField(QStringLiteral("TipoDocumento")); type.isValid() && !type.isNull())
    head.documentType = type.asString().trimmed().toUpper();
  return head;
}

}  // namespace

// A total of 122.00 with 22.00 of VAT gives 100.00 under split payment and 122.00 otherwise. Only
// the difference is rounded.
double PurchaseDocumentHead::payable() const { return splitPayment ? core::RoundTo2Decimals(total - vat) : total; }

namespace {

// What the document owes its supplier with `instalments` the ones it has.
double owedWith(const PurchaseDocumentHead& head, const std::vector<core::StoredInstalment>& instalments) {
  if (OwesSupplier(head.documentType)) return head.payable();
  // Paid and unpaid instalments both count: 60.00 paid and 40.00 unpaid give 100.00.
  core::DecimalSum owed;
  for (const core::StoredInstalment& i : instalments) owed.add(i.amount);
  return core::RoundTo2Decimals(owed.value());
}

// Takes the amount from the caller, because BuildPurchaseInstalments has already read the
// instalments it may depend on. The empty last value is where writePaymentRow puts its instalment
// id.
QVariant writeDocumentRow(archive::Connection& connection, const PurchaseDocumentHead& head, double owed) {
  return core::WriteDocumentCashBookRow(connection, rowsOf(head),
                                        {isInvoice(head) ? QStringLiteral("3") : QStringLiteral("4"),
                                         DocumentRowText(head), isInvoice(head), owed, {}});
}

}  // namespace

double OwedToSupplier(archive::Connection& connection, const PurchaseDocumentHead& head) {
  // The empty vector spares a read: owedWith does not look at the instalments of a kind that owes
  // its supplier.
  return owedWith(head, OwesSupplier(head.documentType) ? std::vector<core::StoredInstalment>()
                                                        : core::ReadStoredInstalments(connection, head.id));
}

PurchaseDocumentHead ReadPurchaseDocumentHead(archive::Connection& connection, PurchaseKind kind, int documentId) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select * from fattura where Id = %1").arg(documentId));
  q.open();
  // An unknown document gives a head with id 0, for which BuildPurchaseInstalments makes nothing.
  if (q.isEmpty()) return {};
  return headFromRow(q, kind);
}

// Counts UTF-16 units, as QString::left does. Callers cut the joined text, so a long document
// number loses the date first.
QString CutOperationText(const QString& text) { return text.left(kLongestText); }

QString InstalmentText(const PurchaseDocumentHead& head, int number, bool atOnce) {
  QString start;
  if (isInvoice(head))
    start = atOnce ? QStringLiteral("Pagamento Fattura di acquisto ")
                   : QString::number(number) + QStringLiteral("° Rata Fattura di acquisto ");
  else
    start = atOnce ? QStringLiteral("Nota di credito da Fornitore ")
                   : QString::number(number) + QStringLiteral("° Rata Nota di credito Fornitore ");
  return CutOperationText(start + documentReference(head, true));
}

QString DocumentRowText(const PurchaseDocumentHead& head) {
  return CutOperationText((isInvoice(head) ? QStringLiteral("Ricevuta fattura n° ")
                                           : QStringLiteral("Ricevuta Nota di credito n° ")) +
                          documentReference(head, false));
}

QVariant WriteDocumentCashBookRow(archive::Connection& connection, const PurchaseDocumentHead& head) {
  return writeDocumentRow(connection, head, OwedToSupplier(connection, head));
}

// Reads the terms and the stored instalments, chooses the work and plans the split before it
// deletes or writes a row. Both TooManyInstalments returns therefore leave the document untouched.
// A change that moves a delete above the plan would lose instalments that cannot be made again.
InstalmentRun BuildPurchaseInstalments(archive::Connection& connection, const PurchaseDocumentHead& head,
                                       InstalmentMode mode, bool mirrorRows, const QDate& today) {
  // The result has a null documentRow, so callers leave Finanzia_id alone.
  if (head.id == 0) return {};
  const bool rebuild = mode == InstalmentMode::Rebuild;
  // The terms are read before anything changes: terms a rebuild cannot
  // split by leave the document as it is.
  // A kind that owes its supplier nothing is split by no terms.
  const bool owes = OwesSupplier(head.documentType);
  core::PaymentTerms terms;
  // Stays false for empty terms, for terms not found and for a kind that owes nothing; the returns
  // below tell these apart by `owes`.
  bool haveTerms = false;
  if (owes && !head.terms.isNull() && !head.terms.toString().isEmpty()) {
    archive::Query q(&connection);
    q.setSql(QStringLiteral("SELECT * from ModPagamento WHERE Id = %1").arg(head.terms.toLongLong()));
    q.open();
    if (!q.isEmpty()) {
      terms = core::PaymentTermsOf(q);
      haveTerms = true;
    }
  }
  archive::TransactionGuard guard(connection);
  const std::vector<core::StoredInstalment> stored = core::ReadStoredInstalments(connection, head.id);
  const core::InstalmentWork work = core::InstalmentWorkFor(rebuild, head.payable(), stored);
  // A refresh can come here too, when a document without instalments has got a total, so the steps
  // below test the work and not only the mode.
  const bool fromTerms = work == core::InstalmentWork::FromTerms;
  std::optional<std::vector<core::DatedInstalment>> plan;
  if (fromTerms && haveTerms) {
    if (terms.instalments > core::kMaxInstalments) return {InstalmentOutcome::TooManyInstalments, {}};
    // A document without a valid date is split from `today`.
    plan = core::SplitIntoInstalments(head.payable(), terms, head.date.isValid() ? head.date : today);
    if (!plan) return {InstalmentOutcome::TooManyInstalments, {}};
  }
  // A rebuild must delete before it inserts, or the old instalments would stand beside the new
  // ones.
  if (rebuild || work == core::InstalmentWork::OwesNothing) core::ClearInstalments(connection, head.id, mirrorRows);
  if (work == core::InstalmentWork::OwesNothing) {
    // Without this commit the delete just made would not be kept.
    guard.commit();
    return {InstalmentOutcome::NothingToPay, {}};
  }
  // Without terms a rebuild makes nothing; a refresh follows the total with
  // the instalments the document has (a received file's, or added by hand).
  if (fromTerms && !haveTerms) {
    guard.commit();
    return {owes ? InstalmentOutcome::NoTerms : InstalmentOutcome::NotOwed, {}};
  }
  InstalmentRun run{InstalmentOutcome::Written, {}};
  // `stored` was read before the delete. It matters only for a kind that owes nothing, which never
  // has terms here and so arrives only to refresh what it has.
  const double owed = owedWith(head, stored);
  if (mirrorRows) run.documentRow = writeDocumentRow(connection, head, owed);
  // Terms with 0 instalments mean payment at once; `terms` says nothing unless haveTerms is true.
  const bool atOnce = haveTerms && terms.instalments == 0;
  const QString type = isInvoice(head) ? QStringLiteral("C") : QStringLiteral("B");
  if (fromTerms) {
    // The plan is set here: work from terms without terms, and a split that gave no plan, have
    // both returned above.
    for (const core::DatedInstalment& p : *plan) {
      const QString text = InstalmentText(head, p.number, atOnce);
      // An instalment the plan marks as paid takes its due date as payment date. The insert comes
      // first because the payment row needs its id.
      const int id = core::InsertInstalment(
          connection, rowsOf(head), {p.number, p.due, type, p.amount, p.paid, p.paid ? p.due : QDate(), text});
      if (atOnce && mirrorRows) writePaymentRow(connection, head, id, p.amount, text);
    }
  } else {
    // The general refresh keeps paid instalments and would add another for the difference. With
    // 100.00 paid at once and a total now 120.00, this branch makes the one payment 120.00
    // instead. Its due and payment dates are not in the update and stay.
    if (atOnce && stored.size() == 1 && stored.front().paid) {
      // The one payment at once of the document follows its total, with its
      // payment row.
      const QString text = InstalmentText(head, 1, true);
      archive::Execute(connection,
                       QStringLiteral("UPDATE FatturaScadenze SET Fornitore_id = ?, Tipo = ?, Importo = ?, "
                                      "Operazione = ? WHERE Id = ?"),
                       {head.supplier, type, head.payable(), text, stored.front().id});
      if (mirrorRows) writePaymentRow(connection, head, stored.front().id, head.payable(), text);
    } else {
      core::RefreshUnpaidInstalments(connection, rowsOf(head), stored, owed, type,
                                     [&head](int position) { return InstalmentText(head, position, false); });
    }
  }
  guard.commit();
  return run;
}

// Deletes nothing and does not look for instalments already stored, so it suits a document that
// has none. The caller stores the returned documentRow in Finanzia_id.
InstalmentRun OweWholeAmount(archive::Connection& connection, const PurchaseDocumentHead& head, const QDate& due,
                             bool mirrorRows) {
  if (!OwesSupplier(head.documentType)) return {InstalmentOutcome::NotOwed, {}};
  if (core::NothingToPay(head.payable())) return {InstalmentOutcome::NothingToPay, {}};
  archive::TransactionGuard guard(connection);
  core::InsertInstalment(connection, rowsOf(head),
                         {1, due, isInvoice(head) ? QStringLiteral("C") : QStringLiteral("B"), head.payable(), false,
                          {}, InstalmentText(head, 1, false)});
  InstalmentRun run{InstalmentOutcome::Written, {}};
  if (mirrorRows) run.documentRow = WriteDocumentCashBookRow(connection, head);
  guard.commit();
  return run;
}

void StoreNewDocumentInstalments(archive::Query& document, PurchaseKind kind) {
  archive::Connection& c = *document.connection();
  const PurchaseDocumentHead head = headFromRow(document, kind);
  const bool mirror = core::CurrentOption(c, QStringLiteral("DuplicaFatturazioneInPrimaNota")).toBool();
  const InstalmentRun run = BuildPurchaseInstalments(c, head, InstalmentMode::Rebuild, mirror);
  // Written by SQL, since the row is already posted; with no document row Finanzia_id keeps its
  // value.
  if (!run.documentRow.isNull())
    archive::Execute(c, QStringLiteral("update fattura set Finanzia_id = ? where Id = ?"), {run.documentRow, head.id});
}

namespace {

// What the window's choices asked, on the document as `head` has it.
InstalmentRun runAsked(archive::Connection& connection, const PurchaseDocumentHead& head, bool refresh) {
  const core::AskedOfInstalments asked = core::AskedOf(head.id);
  // Clear runs as a rebuild: with no terms on the head, the instalments are deleted and none made.
  const bool rebuild = asked.terms == core::AskedOfTerms::Rebuild || asked.terms == core::AskedOfTerms::Clear;
  if (!rebuild && !refresh && !asked.bank) return {};
  // Comes before the run, which would delete a payment recorded since the choice was made.
  if (rebuild) core::RefuseIfPaidSinceAsked(connection, head.id);
  InstalmentRun run;
  if (rebuild || refresh) {
    const bool mirror = core::CurrentOption(connection, QStringLiteral("DuplicaFatturazioneInPrimaNota")).toBool();
    run = BuildPurchaseInstalments(connection, head, rebuild ? InstalmentMode::Rebuild : InstalmentMode::Refresh,
                                   mirror);
  }
  // A rebuild gives them the bank already.
  if (asked.bank && (!rebuild || run.outcome == InstalmentOutcome::TooManyInstalments))
    form_DB->UpdateDueDatesBank(head.bank.toInt(), head.id);
  return run;
}

}  // namespace

InstalmentRun StoreAskedInstalments(archive::Connection& connection, PurchaseKind kind, int documentId, bool refresh) {
  const InstalmentRun run = runAsked(connection, ReadPurchaseDocumentHead(connection, kind, documentId), refresh);
  if (!run.documentRow.isNull())
    archive::Execute(connection, QStringLiteral("update fattura set Finanzia_id = ? where Id = ?"),
                     {run.documentRow, documentId});
  return run;
}

InstalmentRun StoreAskedInstalmentsOfRow(archive::Query& document, PurchaseKind kind) {
  const InstalmentRun run = runAsked(*document.connection(), headFromRow(document, kind), false);
  archive::Field cashBookRow = document.fieldByName(QStringLiteral("Finanzia_id"));
  // Set only when it differs, so an unchanged id does not touch the row.
  if (!run.documentRow.isNull() && cashBookRow.value() != run.documentRow) cashBookRow.setValue(run.documentRow);
  return run;
}

void AskedInstalmentsStored(int documentId, const InstalmentRun& run) {
  // Called for each outcome, too many instalments included, so the same request does not come back
  // at the next save.
  core::AskedOfInstalmentsStored(*form_DB->Connessione, documentId);
  if (run.outcome == InstalmentOutcome::TooManyInstalments)
    forms::showMessage(QStringLiteral("Attenzione la modalità di pagamento ha più di 12 scadenze: le rate non sono "
                                      "state modificate"),
                       QStringLiteral("Messaggio di errore"));
}

}  // namespace purchases
