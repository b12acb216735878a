/*
 * Plans a sales document's instalments and stores them with their cash-book rows. PlanInstalments
 * computes the rows in memory from a SalesDocumentHead and a PaymentTerm; GenerateInstalments
 * chooses between clearing, building from the term and refreshing, and writes the result in one
 * transaction. A rebuild wanted while editing is only recorded, by AskRebuildOfInstalments, and
 * runAsked carries it out when the document is stored. The id of the emission row travels back
 * through the return values, so that the store functions can put it in Finanzia_id.
 */
#include "sales/Instalments.h"

#include "core/Commercial.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/InstalmentRows.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "sales/InvoiceRecords.h"

#include <cmath>

namespace sales {

namespace {

// A text of 199 characters is kept whole, while one of 200 is cut to 198, so a cut text is shorter
// than the longest uncut one.
constexpr int kLongestText = 199;
constexpr int kCutText = 198;

bool isInvoice(const SalesDocumentHead& head) { return head.kind == SalesKind::Invoice; }

// " N° 15 A  Data: 31/01/2024 ": the parts whose field is not empty.
QString documentReference(const SalesDocumentHead& head, bool withNumberMark) {
  QString text;
  // Printed as a whole number; a null number is left out, but 0 would be shown.
  const QString number = head.number.isNull() ? QString() : QString::number(head.number.toLongLong());
  if (!number.isEmpty()) text += (withNumberMark ? QStringLiteral(" N° ") : QString()) + number + u' ';
  if (!head.series.isEmpty()) text += head.series + u' ';
  if (head.date.isValid()) text += QStringLiteral(" Data: ") + regional::formatDate(head.date) + u' ';
  return text;
}

core::InstalmentDocument rowsOf(const SalesDocumentHead& head) {
  return {head.id, QStringLiteral("Cliente_id"), head.customer, head.bank, head.term, head.term, head.date};
}

// The immediate payment's row of finanzia.
void writeImmediateMirror(archive::Connection& c, const SalesDocumentHead& head, int instalmentId,
                          const PlannedInstalment& instalment) {
  // Used both when an immediate payment is first made and when it is refreshed, so the two write
  // the same kind of row; the instalment id ties the cash-book row to its instalment.
  core::WritePaymentCashBookRow(c, rowsOf(head),
                                {isInvoice(head) ? QStringLiteral("F") : QStringLiteral("N"), instalment.text,
                                 isInvoice(head), instalment.amount, instalmentId});
}

// Works on a row being edited as well as on one just selected, so the caller decides whether
// unsaved values count. The kind comes from the caller because it is not read from the row.
SalesDocumentHead headFromRow(archive::Query& q, SalesKind kind) {
  SalesDocumentHead head;
  head.kind = kind;
  head.id = q.fieldByName(QStringLiteral("Id")).asInteger();
  head.number = q.fieldByName(QStringLiteral("Num")).value();
  head.series = q.fieldByName(QStringLiteral("SerieFatturazione")).asString();
  head.date = core::DateOf(q, QStringLiteral("Data"));
  head.splitPayment = q.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
  head.total = q.fieldByName(QStringLiteral("TotFattura")).asFloat();
  head.taxable = q.fieldByName(QStringLiteral("TotImponibile")).asFloat();
  head.customer = q.fieldByName(QStringLiteral("Cliente_ID")).value();
  head.bank = q.fieldByName(QStringLiteral("Banca_ID")).value();
  head.term = q.fieldByName(QStringLiteral("ModPagamento_Id")).value();
  return head;
}

}  // namespace

std::optional<PaymentTerm> ReadPaymentTerm(archive::Connection& connection, const QVariant& termId) {
  if (termId.isNull() || termId.toString().isEmpty()) return std::nullopt;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT * from ModPagamento WHERE Id = %1").arg(termId.toLongLong()));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  PaymentTerm term;
  term.count = q.fieldByName(QStringLiteral("NumeroScadenze")).asInteger();
  // Column numbers start at 1 and the array at 0: GG1Scadenza goes to days[0], GG12Scadenza to
  // days[11].
  for (int i = 0; i < 12; ++i)
    term.days[size_t(i)] = q.fieldByName(QStringLiteral("GG%1Scadenza").arg(i + 1)).asInteger();
  term.endOfMonth = q.fieldByName(QStringLiteral("FatturaFineMese")).asBoolean();
  term.commercialYear = q.fieldByName(QStringLiteral("AnnoCommerciale")).asBoolean();
  term.endOfMonthFirst = q.fieldByName(QStringLiteral("CalcolaScadenzeFineMeseInizio")).asBoolean();
  return term;
}

SalesDocumentHead ReadSalesDocumentHead(archive::Connection& connection, SalesKind kind, int documentId) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select * from fattura where Id = %1").arg(documentId));
  q.open();
  // The empty head has id 0, on which GenerateInstalments does nothing.
  if (q.isEmpty()) return {};
  return headFromRow(q, kind);
}

// Under split payment the customer pays the VAT to the tax authority, not to the seller: with 1000
// taxable and 1220 in total, the instalments share out 1000.
double InstalmentBase(const SalesDocumentHead& head) { return head.splitPayment ? head.taxable : head.total; }

std::vector<double> SplitAmount(double base, int count) {
  if (count <= 0) return {};
  if (count == 1) return {base};
  // Rounded shares can overshoot as well as fall short: 100 in 6 gives five of 16.67, together
  // 83.35, and a last one of 16.65.
  const double each = core::RoundTo2Decimals(base / count);
  std::vector<double> amounts(size_t(count), each);
  amounts.back() = core::RoundTo2Decimals(base - each * (count - 1));
  return amounts;
}

QString CutOperationText(const QString& text) {
  return text.size() > kLongestText ? text.left(kCutText) : text;
}

QString EmissionText(const SalesDocumentHead& head) {
  return CutOperationText((isInvoice(head) ? QStringLiteral("Emessa fattura n° ")
                                           : QStringLiteral("Emessa Nota di credito n° ")) +
                          documentReference(head, false));
}

QString InstalmentText(const SalesDocumentHead& head, int position, bool immediate) {
  const QString what = isInvoice(head) ? QStringLiteral("Fattura ") : QStringLiteral("Nota di credito ");
  const QString start =
      immediate ? QStringLiteral("Pagamento ") + what : QString::number(position) + QStringLiteral("° Rata ") + what;
  return CutOperationText(start + documentReference(head, true));
}

std::vector<PlannedInstalment> PlanInstalments(const SalesDocumentHead& head, const PaymentTerm& term,
                                               const QDate& today) {
  // A negative count means no instalments, whereas 0 still yields one row, already paid.
  if (term.count < 0) return {};
  const QDate start = head.date.isValid() ? head.date : today;
  const bool immediate = term.count == 0;
  // The term holds 12 day offsets, so a larger count is capped and the whole base is split over
  // 12.
  const int count = immediate ? 1 : std::min(term.count, 12);
  const std::vector<double> amounts = SplitAmount(InstalmentBase(head), count);
  std::vector<PlannedInstalment> plan;
  for (int i = 1; i <= count; ++i) {
    PlannedInstalment p;
    p.number = i;
    p.due = immediate ? start
                      : core::ComputeDueDate(start, term.days[size_t(i - 1)], term.endOfMonth, term.commercialYear,
                                             term.endOfMonthFirst);
    p.amount = amounts[size_t(i - 1)];
    p.text = InstalmentText(head, i, immediate);
    p.paid = immediate;
    if (immediate) p.paidOn = isInvoice(head) ? p.due : start;
    plan.push_back(p);
  }
  return plan;
}

QVariant GenerateInstalments(archive::Connection& connection, const SalesDocumentHead& head, bool refresh,
                             bool mirrorRows, const QDate& today) {
  if (head.id == 0) return {};
  const std::optional<PaymentTerm> term = ReadPaymentTerm(connection, head.term);
  // Each return below commits first, even when nothing was written; an exception is the only way
  // out that skips the commit.
  archive::TransactionGuard guard(connection);
  const std::vector<core::StoredInstalment> stored = core::ReadStoredInstalments(connection, head.id);
  const core::InstalmentWork work = core::InstalmentWorkFor(!refresh, InstalmentBase(head), stored);
  if (work == core::InstalmentWork::OwesNothing) {
    core::ClearInstalments(connection, head.id, mirrorRows);
    guard.commit();
    return {};
  }
  const bool fromTerms = work == core::InstalmentWork::FromTerms;
  // Without a term a rebuild does nothing (nothing is deleted) and a
  // refresh follows the total with the instalments the document has (added
  // by hand); without either nothing is made.
  if (fromTerms && !term) {
    guard.commit();
    return {};
  }
  const core::InstalmentDocument rows = rowsOf(head);
  // The clearing comes before the emission row is written, or it would delete the new cash-book
  // row along with the old ones.
  if (!refresh) core::ClearInstalments(connection, head.id, mirrorRows);
  QVariant emission;
  // The flag passed here is the opposite of the one in writeImmediateMirror: an invoice gives
  // false at issue and true at payment, a credit note the reverse.
  if (mirrorRows)
    emission = core::WriteDocumentCashBookRow(connection, rows,
                                              {isInvoice(head) ? QStringLiteral("1") : QStringLiteral("2"),
                                               EmissionText(head), !isInvoice(head), InstalmentBase(head), {}});
  const bool immediate = term && term->count == 0;
  if (fromTerms) {
    const QString type = isInvoice(head) ? QStringLiteral("F") : QStringLiteral("N");
    for (const PlannedInstalment& p : PlanInstalments(head, *term, today)) {
      const int id = core::InsertInstalment(connection, rows, {p.number, p.due, type, p.amount, p.paid, p.paidOn, p.text});
      if (immediate && mirrorRows) writeImmediateMirror(connection, head, id, p);
    }
  } else {
    // Needs exactly one stored instalment, already paid; under an immediate term, an unpaid one or
    // several take the general refresh below.
    if (immediate && stored.size() == 1 && stored.front().paid) {
      // The one payment at once of the document follows its total, with its
      // receipt.
      PlannedInstalment p;
      // Only amount and text are filled, because the update and the cash-book row read nothing
      // else from it; the stored instalment keeps its due and payment dates.
      p.amount = InstalmentBase(head);
      p.text = InstalmentText(head, 1, true);
      archive::Execute(connection,
                       QStringLiteral("UPDATE FatturaScadenze SET Importo = ?, Operazione = ?, Cliente_id = ? "
                                      "WHERE Id = ?"),
                       {p.amount, p.text, head.customer, stored.front().id});
      if (mirrorRows) writeImmediateMirror(connection, head, stored.front().id, p);
    } else {
      core::RefreshUnpaidInstalments(connection, rows, stored, InstalmentBase(head),
                                     isInvoice(head) ? QStringLiteral("F") : QStringLiteral("N"),
                                     [&head](int position) { return InstalmentText(head, position, false); });
    }
  }
  guard.commit();
  return emission;
}

void WarnTotalBelowPaid(archive::Query& document) {
  // Reads the totals from the edited row, not from the archive. The kind is fixed because neither
  // the id nor InstalmentBase depends on it.
  const SalesDocumentHead head = headFromRow(document, SalesKind::Invoice);
  core::WarnTotalBelowPaid(*form_DB->Connessione, head.id, InstalmentBase(head));
}

void TakeBackInstalmentsTerm(archive::Query& document) {
  archive::Connection& c = *form_DB->Connessione;
  const int id = document.fieldByName(QStringLiteral("Id")).asInteger();
  // The earliest due instalment that has a term decides, with Numero breaking ties; the term
  // stored on the document is used only when no instalment has one.
  QVariant term = archive::FirstValue(
      c, QStringLiteral("select ModPagamento_Id from FatturaScadenze where Fattura_ID = ? and ModPagamento_Id > 0 "
                        "order by DataScadenza, Numero"),
      {id});
  if (term.isNull()) term = archive::FirstValue(c, QStringLiteral("select ModPagamento_Id from fattura where Id = ?"), {id});
  // A browsing row must be put in edit before its field can be set; a row already in edit or
  // insert goes on with its other unsaved values.
  if (document.state() == archive::DataSetState::Browse) document.edit();
  document.fieldByName(QStringLiteral("ModPagamento_Id")).setValue(term);
}

bool AskRebuildOfInstalments(archive::Query& document) {
  if (!document.active() || document.isEmpty()) return false;
  const int id = document.fieldByName(QStringLiteral("Id")).asInteger();
  // A new document not stored yet has none: its first save makes them.
  if (id <= 0) return false;
  if (core::MayDropPaidInstalments(*form_DB->Connessione, id)) {
    core::AskOfInstalments(id, core::AskedOfTerms::Rebuild);
    return true;
  }
  TakeBackInstalmentsTerm(document);
  core::AskOfInstalments(id, core::AskedOfTerms::Refresh);
  return false;
}

namespace {

// What the window's choices asked, on the document as `head` has it; the
// emission row written, if any.
QVariant runAsked(archive::Connection& connection, const SalesDocumentHead& head, bool refresh) {
  const core::AskedOfInstalments asked = core::AskedOf(head.id);
  // The refresh argument only fills a gap: with nothing asked it becomes a refresh, while a
  // rebuild or deletion asked for stays as it is.
  const core::AskedOfTerms terms =
      refresh && asked.terms == core::AskedOfTerms::Nothing ? core::AskedOfTerms::Refresh : asked.terms;
  // Payments may have been recorded between the question and this store, so the check comes before
  // any instalment is changed.
  core::RefuseIfPaidSinceAsked(connection, head.id);
  QVariant emission;
  if (terms == core::AskedOfTerms::Clear) {
    DeleteInvoiceInstalments(connection, head.id);
  } else if (terms != core::AskedOfTerms::Nothing) {
    const bool mirror = core::CurrentOption(connection, QStringLiteral("DuplicaFatturazioneInPrimaNota")).toBool();
    emission = GenerateInstalments(connection, head, terms == core::AskedOfTerms::Refresh, mirror);
  }
  // A rebuild gives them the bank already.
  if (asked.bank && terms != core::AskedOfTerms::Rebuild) form_DB->UpdateDueDatesBank(head.bank.toInt(), head.id);
  return emission;
}

}  // namespace

void StoreAskedInstalments(archive::Connection& connection, SalesKind kind, int documentId, bool refresh) {
  // The header is already posted, so the document is read back from the archive and Finanzia_id
  // has to be stored by a separate update.
  const QVariant emission = runAsked(connection, ReadSalesDocumentHead(connection, kind, documentId), refresh);
  if (!emission.isNull())
    archive::Execute(connection, QStringLiteral("update fattura set Finanzia_id = ? where Id = ?"),
                     {emission, documentId});
}

void StoreAskedInstalmentsOfRow(archive::Query& document, SalesKind kind) {
  const QVariant emission = runAsked(*document.connection(), headFromRow(document, kind), false);
  archive::Field cashBookRow = document.fieldByName(QStringLiteral("Finanzia_id"));
  // No update statement here, because the row is still to be posted and carries the id itself; an
  // equal id is not set again.
  if (!emission.isNull() && cashBookRow.value() != emission) cashBookRow.setValue(emission);
}

void StoreNewDocumentInstalments(archive::Query& document, SalesKind kind) {
  archive::Connection& c = *document.connection();
  const SalesDocumentHead head = headFromRow(document, kind);
  const bool mirror = core::CurrentOption(c, QStringLiteral("DuplicaFatturazioneInPrimaNota")).toBool();
  // A first save is a full build, with refresh false. The row is already posted, so the id is
  // stored by SQL instead of putting the row back in edit.
  const QVariant emission = GenerateInstalments(c, head, false, mirror);
  if (!emission.isNull())
    archive::Execute(c, QStringLiteral("update fattura set Finanzia_id = ? where Id = ?"), {emission, head.id});
}

}  // namespace sales
