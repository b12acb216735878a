#include "sales/Instalments.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <cmath>

namespace sales {

namespace {

constexpr int kLongestText = 199;
constexpr int kCutText = 198;

bool isInvoice(const SalesDocumentHead& head) { return head.kind == SalesKind::Invoice; }

// " N° 15 A  Data: 31/01/2024 ": the parts whose field is not empty.
QString documentReference(const SalesDocumentHead& head, bool withNumberMark) {
  QString text;
  const QString number = head.number.isNull() ? QString() : QString::number(head.number.toLongLong());
  if (!number.isEmpty()) text += (withNumberMark ? QStringLiteral(" N° ") : QString()) + number + u' ';
  if (!head.series.isEmpty()) text += head.series + u' ';
  if (head.date.isValid()) text += QStringLiteral(" Data: ") + regional::formatDate(head.date) + u' ';
  return text;
}

QVariant orZero(const QVariant& v) { return v.isNull() ? QVariant(0) : QVariant(v.toInt()); }

// The instalments of the document in the editor's order.
struct StoredInstalment {
  int id = 0;
  QDate due;
};
std::vector<StoredInstalment> storedInstalments(archive::Connection& c, int documentId) {
  archive::Query q(&c);
  q.setSql(QStringLiteral("select Id, DataScadenza from FatturaScadenze where Fattura_ID = %1 "
                          "order by DataScadenza, Numero")
               .arg(documentId));
  q.open();
  std::vector<StoredInstalment> rows;
  for (q.first(); !q.eof(); q.next())
    rows.push_back({q.field(0).asInteger(), q.field(1).asDateTime().date()});
  return rows;
}

// The emission or immediate-payment row of finanzia: updated when `rowId`
// names one, inserted otherwise; its id.
QVariant writeMirrorRow(archive::Connection& c, const QVariant& rowId, const SalesDocumentHead& head,
                        const QDate& date, const QString& text, const QString& type, bool entrata, double amount,
                        const QVariant& instalmentId) {
  archive::Command cmd(c);
  const QString amountColumn = entrata ? QStringLiteral("Entrata") : QStringLiteral("Uscita");
  if (rowId.isNull()) {
    cmd.setCommandText(QStringLiteral("INSERT INTO finanzia (Storico, Data, Operazione, %1, Tipo, Cliente_id, "
                                      "ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) "
                                      "VALUES (false, ?, ?, ?, ?, ?, ?, ?, false, ?, ?)")
                           .arg(amountColumn));
  } else {
    cmd.setCommandText(QStringLiteral("UPDATE finanzia SET Storico = false, Data = ?, Operazione = ?, %1 = ?, "
                                      "Tipo = ?, Cliente_id = ?, ModPagamento_Id = ?, Banca_ID = ?, "
                                      "Corrispettivi = false, FatturaScadenze_Id = ?, Fattura_ID = ? WHERE Id = ?")
                           .arg(amountColumn));
  }
  cmd.addParameter(date.isValid() ? QVariant(date) : QVariant());
  cmd.addParameter(text);
  cmd.addParameter(amount);
  cmd.addParameter(type);
  cmd.addParameter(orZero(head.customer));
  cmd.addParameter(head.term);
  cmd.addParameter(orZero(head.bank));
  cmd.addParameter(instalmentId.isNull() ? QVariant(0) : instalmentId);
  cmd.addParameter(head.id);
  if (!rowId.isNull()) cmd.addParameter(rowId);
  cmd.execute();
  return rowId.isNull() ? QVariant(c.lastIdentity()) : rowId;
}

// The immediate payment's row of finanzia.
void writeImmediateMirror(archive::Connection& c, const SalesDocumentHead& head, int instalmentId,
                          const PlannedInstalment& instalment) {
  const QVariant existing =
      archive::FirstValue(c, QStringLiteral("Select Id from finanzia where FatturaScadenze_Id = %1").arg(instalmentId));
  const QVariant row = writeMirrorRow(c, existing, head, head.date, instalment.text,
                                      isInvoice(head) ? QStringLiteral("F") : QStringLiteral("N"), isInvoice(head),
                                      instalment.amount, instalmentId);
  c.execute(QStringLiteral("UPDATE FatturaScadenze SET Finanzia_id = %1 WHERE Id = %2").arg(row.toLongLong()).arg(instalmentId));
}

SalesDocumentHead headFromRow(archive::Query& q, SalesKind kind) {
  SalesDocumentHead head;
  head.kind = kind;
  head.id = q.fieldByName(QStringLiteral("Id")).asInteger();
  head.number = q.fieldByName(QStringLiteral("Num")).value();
  head.series = q.fieldByName(QStringLiteral("SerieFatturazione")).asString();
  head.date = q.fieldByName(QStringLiteral("Data")).isNull() ? QDate()
                                                              : q.fieldByName(QStringLiteral("Data")).asDateTime().date();
  head.splitPayment = q.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
  head.total = q.fieldByName(QStringLiteral("TotFattura")).asFloat();
  head.taxable = q.fieldByName(QStringLiteral("TotImponibile")).asFloat();
  head.customer = q.fieldByName(QStringLiteral("Cliente_ID")).value();
  head.bank = q.fieldByName(QStringLiteral("Banca_ID")).value();
  head.term = q.fieldByName(QStringLiteral("ModPagamento_Id")).value();
  return head;
}

bool generateOnSharedQueries(archive::Query& document, SalesKind kind, bool refresh) {
  if (!document.active() || document.isEmpty()) return false;
  const SalesDocumentHead head = headFromRow(document, kind);
  const bool mirror =
      form_DB->TableOpzioni->fieldByName(QStringLiteral("DuplicaFatturazioneInPrimaNota")).asBoolean();
  const QVariant emission = GenerateInstalments(*form_DB->Connessione, head, refresh, mirror);
  archive::Query& instalments = *form_DB->TableFatturaScadenze;
  if (instalments.active()) instalments.requery();
  if (emission.isNull()) return false;
  document.fieldByName(QStringLiteral("Finanzia_id")).setValue(emission);
  return true;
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
  if (q.isEmpty()) return {};
  return headFromRow(q, kind);
}

double InstalmentBase(const SalesDocumentHead& head) { return head.splitPayment ? head.taxable : head.total; }

std::vector<double> SplitAmount(double base, int count) {
  if (count <= 0) return {};
  if (count == 1) return {base};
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
  if (term.count < 0) return {};
  const QDate start = head.date.isValid() ? head.date : today;
  const bool immediate = term.count == 0;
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
  if (!term) return {};
  archive::TransactionGuard guard(connection);
  if (!refresh) {
    connection.execute(QStringLiteral("delete * FROM FatturaScadenze where Fattura_ID = %1").arg(head.id));
    if (mirrorRows) connection.execute(QStringLiteral("delete * FROM finanzia where Fattura_ID = %1").arg(head.id));
  }
  QVariant emission;
  if (mirrorRows) {
    const QString type = isInvoice(head) ? QStringLiteral("1") : QStringLiteral("2");
    const QVariant existing = archive::FirstValue(
        connection, QStringLiteral("Select Id from finanzia where Tipo='%1' and Fattura_ID = %2").arg(type).arg(head.id));
    emission = writeMirrorRow(connection, existing, head, head.date, EmissionText(head), type, !isInvoice(head),
                              InstalmentBase(head), QVariant());
  }
  const bool immediate = term->count == 0;
  if (!refresh) {
    const QString type = isInvoice(head) ? QStringLiteral("F") : QStringLiteral("N");
    for (const PlannedInstalment& p : PlanInstalments(head, *term, today)) {
      archive::Command insert(connection);
      insert.setCommandText(QStringLiteral(
          "INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, Banca_ID, ModPagamento_Id, "
          "Tipo, Importo, Pagato, DataPagamento, Operazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
      for (const QVariant& v : {QVariant(head.id), head.customer, QVariant(p.number), QVariant(p.due), head.bank,
                                head.term, QVariant(type), QVariant(p.amount), QVariant(p.paid),
                                p.paidOn.isValid() ? QVariant(p.paidOn) : QVariant(), QVariant(p.text)})
        insert.addParameter(v);
      insert.execute();
      const int id = int(connection.lastIdentity());
      if (immediate && mirrorRows) writeImmediateMirror(connection, head, id, p);
    }
  } else {
    // The existing instalments keep number, due date and payment; the base
    // is spread over them, whatever their count.
    const std::vector<StoredInstalment> stored = storedInstalments(connection, head.id);
    const std::vector<double> amounts = SplitAmount(InstalmentBase(head), int(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) {
      PlannedInstalment p;
      p.amount = amounts[i];
      p.text = InstalmentText(head, int(i) + 1, immediate);
      archive::Command update(connection);
      update.setCommandText(QStringLiteral("UPDATE FatturaScadenze SET Importo = ?, Operazione = ? WHERE Id = ?"));
      update.addParameter(p.amount);
      update.addParameter(p.text);
      update.addParameter(stored[i].id);
      update.execute();
      if (immediate && mirrorRows) writeImmediateMirror(connection, head, stored[i].id, p);
    }
  }
  guard.commit();
  return emission;
}

bool GenerateInvoiceInstalments(bool refresh) {
  return generateOnSharedQueries(*form_DB->Table3, SalesKind::Invoice, refresh);
}

bool GenerateCreditNoteInstalments(bool refresh) {
  return generateOnSharedQueries(*form_DB->TableNotaCredito, SalesKind::CreditNote, refresh);
}

}  // namespace sales
