#pragma once
// The payment schedule's rules that are not about a window: the four views
// of the main window's "Scadenziario" tab, the client-side filter of the
// list's nine boxes, and which rows are overdue.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "accounting/DueDates.h"
#include "masterdata/WindowNames.h"

namespace accounting {

// The main window's four buttons: unpaid or paid instalments of the
// customers or of the suppliers.
enum class ScheduleView { CustomerDueDates, SupplierDueDates, CustomerPayments, SupplierPayments };

// The list's selection for the view: the shared SELECT, the view's WHERE
// and " order by FatturaScadenze.DataScadenza,FatturaScadenze.Numero". The
// SELECT ends with the supplier's and the customer's keys (IdeFornitore,
// IdeCliente), which no column shows: a sort by "Fornitore" or "Cliente"
// walks the suppliers' or customers' index by name.
QString ScheduleViewSql(ScheduleView view);
// "Scadenziario Clienti", "Scadenziario Fornitori", "Pagamenti Clienti",
// "Pagamenti Fornitori".
QString ScheduleViewCaption(ScheduleView view);
InstalmentSide ScheduleViewSide(ScheduleView view);
// The window name the main window opens the view by
// (window::frmScadenziario_ScadenzeClienti ...).
shell::WindowName ScheduleViewWindowName(ScheduleView view);

// What the filter boxes hold, as typed.
struct ScheduleFilter {
  QString fromDue;  // maskDaScadenza, "  /  /    " when empty
  QString toDue;    // maskAScadenza
  QString customer;
  QString supplier;
  QString paymentMode;
  QString details;
  QString iban;
  QString documentNumber;
  QString series;
};

// The filter text, the boxes' conditions in their order joined by " and ":
// a date box adds "DataScadenza >= #dd/mm/yyyy#" (or "<=") when its trimmed
// text holds ten characters; a text box "Field like 'text*'" with
// apostrophes doubled unless it is empty or "*"; the document number
// "NumeroFattura = n" for digits only. None when the document number holds
// anything else than digits (the caller refuses it).
std::optional<QString> ScheduleFilterText(const ScheduleFilter& filter);

// An unpaid instalment due before today: its row is drawn red.
bool IsOverdue(bool paid, const QVariant& dueDate, const QDate& today);

}  // namespace accounting
