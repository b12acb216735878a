/*
 * Binds the due-date window names to the code that opens them, so that a caller needs only the
 * name. The instalment record and the cumulative payment take no key from the caller: their
 * handlers read it from the row a form_DB query stands on when the window is opened, so that query
 * must be positioned first.
 */
#include "accounting/DueDateWindows.h"

#include "accounting/CumulativePaymentWindows.h"
#include "accounting/InstalmentRecord.h"
#include "accounting/PaymentScheduleList.h"
#include "accounting/SchedulePrints.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "masterdata/Launcher.h"

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

// The record on the instalment TableFatturaScadenze stands on, with the
// counterpart box of its kind.
void openRecordOnCurrentRow(InstalmentEntry entry) {
  archive::Query& row = *form_DB->TableFatturaScadenze;
  // With the query closed or empty the kind stays empty, which SideOfKind maps to the customer
  // side, so the record still opens, with the customer box.
  const QString kind = row.active() && !row.isEmpty() ? row.fieldByName(u"Tipo"_s).asString() : QString();
  ShowInstalmentRecord(SideOfKind(kind), entry);
}

// The cumulative payment of the row the record's query stands on.
void openCumulativePayment(Counterpart counterpart, archive::Query& parties) {
  if (!parties.active() || parties.isEmpty()) return;
  OpenCumulativePayment(counterpart, parties.fieldByName(u"Id"_s).asInteger());
}

}  // namespace

void RegisterDueDateWindows() {
  shell::RegisterWindow(shell::window::frmScadenziarioDettaglio,
                        [](shell::ShowMode) { openRecordOnCurrentRow(InstalmentEntry::Existing); });
  shell::RegisterWindow(shell::window::frmScadenziarioDettaglio_Aggiungi,
                        [](shell::ShowMode) { openRecordOnCurrentRow(InstalmentEntry::JustAdded); });
  // The handler runs after this loop has ended, so it captures the view by value; a reference
  // would dangle.
  for (const ScheduleView view : {ScheduleView::CustomerDueDates, ScheduleView::SupplierDueDates,
                                  ScheduleView::CustomerPayments, ScheduleView::SupplierPayments})
    shell::RegisterWindow(ScheduleViewWindowName(view), [view](shell::ShowMode) { OpenScheduleView(view); });
  shell::RegisterWindow(shell::window::frmPagaFatture_Cliente,
                        [](shell::ShowMode) { openCumulativePayment(Counterpart::Customer, *form_DB->Table7); });
  shell::RegisterWindow(shell::window::frmPagaFatture_Fornitore,
                        [](shell::ShowMode) { openCumulativePayment(Counterpart::Supplier, *form_DB->Table9); });
  shell::RegisterForm(shell::window::frmStampaScadenziario, frmStampaScadenziario);
}

}  // namespace accounting
