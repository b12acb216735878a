/*
 * Turns a schedule view and the text of the filter boxes into SQL, captions and other plain
 * values, without touching a window or the database. ScheduleViewSql decides which instalments are
 * read; ScheduleFilterText builds a separate condition that the list lays over that result, which
 * is why it uses the result's column names, such as Cliente and NumeroFattura. ScheduleViewSide
 * must stay in step with the Tipo tests in viewWhere, or the list would show the wrong
 * counterpart.
 */
#include "accounting/PaymentSchedule.h"

#include "core/FilterConditions.h"
#include "core/SqlText.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

// The left joins keep an instalment that has no supplier, customer, bank or invoice. The aliases
// are used by name in the filter text and in the grid's columns, so renaming one means changing it
// there too.
constexpr char16_t kScheduleSelect[] =
    u"SELECT FatturaScadenze.Id, FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, "
    u"FatturaScadenze.DataPagamento, FatturaScadenze.Dettagli, Fornitor.Fornitore, Clienti.NominativoVisualizzato as "
    u"Cliente, ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Tipo, FatturaScadenze.Importo, "
    u"FatturaScadenze.Note, FatturaScadenze.Pagato, Bank.Iban, fattura.Data AS DataFattura, fattura.Num AS "
    u"NumeroFattura, fattura.SerieFatturazione, Fornitor.Id AS IdeFornitore, Clienti.Id AS IdeCliente, fattura.ID AS "
    u"IdeFattura, ModPagamento.id AS IdeModPagamento, Bank.Id AS IdeBanca FROM ((((FatturaScadenze LEFT JOIN Fornitor ON "
    u"FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = Clienti.Id) LEFT "
    u"JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON "
    u"FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID";

// Two tests make the four views: a payment date or none, and Tipo C or B for suppliers against the
// other types for customers. An instalment of Tipo F without a payment date therefore falls under
// CustomerDueDates. Each text begins with a blank because it is appended directly to the SELECT.
QString viewWhere(ScheduleView view) {
  switch (view) {
    case ScheduleView::CustomerDueDates:
      return u" where FatturaScadenze.DataPagamento is Null and (FatturaScadenze.Tipo<>'C' and "
             u"FatturaScadenze.Tipo<>'B')"_s;
    case ScheduleView::SupplierDueDates:
      return u" where DataPagamento is null and (Tipo='C' or Tipo='B')"_s;
    case ScheduleView::CustomerPayments:
      return u" where DataPagamento Is Not Null and (Tipo<>'C' and Tipo<>'B')"_s;
    case ScheduleView::SupplierPayments:
      return u" where DataPagamento Is Not Null and (Tipo='C' or Tipo='B')"_s;
  }
  // Reached only by a value outside the four views; the SELECT then stays unrestricted.
  return {};
}

// Matches by prefix: dell'anno in the details box gives Dettagli like 'dell''anno*'. A star typed
// in front, as in *anno, finds the text anywhere in the field.
void addLike(QStringList& conditions, const QString& field, const QString& text) {
  if (text.isEmpty() || text == u"*") return;
  conditions << field + u" like '"_s + core::QuoteSql(text) + u"*'"_s;
}

// A box that yields no condition, such as an untouched mask, adds nothing to the list, so the
// later join leaves no stray "and".
void addDate(QStringList& conditions, const QString& comparison, const QString& text) {
  if (const QString date = core::DateCondition(u"DataScadenza"_s, comparison, text); !date.isEmpty()) conditions << date;
}

}  // namespace

// Instalments due on the same day follow each other by their Numero.
QString ScheduleViewSql(ScheduleView view) {
  return QString::fromUtf16(kScheduleSelect) + viewWhere(view) +
         u" order by FatturaScadenze.DataScadenza,FatturaScadenze.Numero"_s;
}

QString ScheduleViewCaption(ScheduleView view) {
  switch (view) {
    case ScheduleView::CustomerDueDates:
      return u"Scadenziario Clienti"_s;
    case ScheduleView::SupplierDueDates:
      return u"Scadenziario Fornitori"_s;
    case ScheduleView::CustomerPayments:
      return u"Pagamenti Clienti"_s;
    case ScheduleView::SupplierPayments:
      return u"Pagamenti Fornitori"_s;
  }
  return {};
}

InstalmentSide ScheduleViewSide(ScheduleView view) {
  return view == ScheduleView::SupplierDueDates || view == ScheduleView::SupplierPayments ? InstalmentSide::Supplier
                                                                                          : InstalmentSide::Customer;
}

shell::WindowName ScheduleViewWindowName(ScheduleView view) {
  switch (view) {
    case ScheduleView::CustomerDueDates:
      return shell::window::frmScadenziario_ScadenzeClienti;
    case ScheduleView::SupplierDueDates:
      return shell::window::frmScadenziario_ScadenzeFornitori;
    case ScheduleView::CustomerPayments:
      return shell::window::frmScadenziario_PagamentiClienti;
    case ScheduleView::SupplierPayments:
      return shell::window::frmScadenziario_PagamentiFornitori;
  }
  return shell::window::frmScadenziario_ScadenzeClienti;
}

// An empty string means that no box restricts the list, while nullopt means that the input is
// refused; callers must keep the two apart. Customer Ro with document number 12 gives Cliente like
// 'Ro*' and NumeroFattura = 12.
std::optional<QString> ScheduleFilterText(const ScheduleFilter& f) {
  QStringList conditions;
  addDate(conditions, u">="_s, f.fromDue);
  addDate(conditions, u"<="_s, f.toDue);
  addLike(conditions, u"Cliente"_s, f.customer);
  addLike(conditions, u"Fornitore"_s, f.supplier);
  addLike(conditions, u"ModalitaPagamento"_s, f.paymentMode);
  addLike(conditions, u"Dettagli"_s, f.details);
  addLike(conditions, u"Iban"_s, f.iban);
  // An exact match, unlike the text boxes: 12 does not find 120. Input such as 12/A, or a number
  // with a blank in it, refuses the whole filter.
  if (!f.documentNumber.isEmpty() && f.documentNumber != u"*") {
    // The number goes into the filter as it stands: only digits may.
    for (const QChar c : f.documentNumber)
      if (c < u'0' || c > u'9') return std::nullopt;
    conditions << u"NumeroFattura = "_s + f.documentNumber;
  }
  addLike(conditions, u"SerieFatturazione"_s, f.series);
  return conditions.join(u" and "_s);
}

// The comparison is strict: on the 10th, an instalment due on the 9th is overdue and one due on
// the 10th is not. A paid instalment or one without a due date is never overdue.
bool IsOverdue(bool paid, const QVariant& dueDate, const QDate& today) {
  if (paid || dueDate.isNull() || !dueDate.isValid()) return false;
  return dueDate.toDate() < today;
}

}  // namespace accounting
