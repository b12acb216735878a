#pragma once
// The connection refresh: the point that the start-up, every partner import
// and "Lavora in rete" call after the archive changed under the program. It
// closes and reopens the shared queries of the data module, points this
// workstation's work tables at its own rows, fills the partner slots from
// OpzioniClientiSpeciali and Clienti, and captions and shows the partner
// buttons of the import and export windows.
//
//   RefreshConnection(*form_DB, core::ComputerName);

#include <QString>

class Tform_DB;

namespace shell {

class TForm1;

// The five shared queries that the refresh leaves as they are (state,
// position, SQL, filter).
bool IsUntouchedByRefresh(const QString& queryName);

// The lists that read every shipment: the address searches' distinct lists
// of senders and recipients, which their search window opens when it is
// first shown, and the shipment search's list, which each caller opens on
// its own candidates before showing the search; the rows of one document
// or one shipment (invoice, quote and credit-note rows, billed lines and
// bordereaux, anomalies, payments, holds and files), whose "top 1" default
// text would read every row tied on its first key and which every editor
// opens on its own document or shipment before showing it; and the historic
// invoices' pick list, which no window shows. The refresh closes them, so
// that a start does not wait for them.
bool IsOpenedOnFirstUse(const QString& queryName);

// The whole refresh on the data module, for the workstation's computer name.
// Afterwards every shared query is open except TableMovimentiCarico (opened
// by the purchase forms on one invoice), those opened on first use and
// whichever of the untouched five were closed. Only the work tables, the
// options and the partners' rows are read then; every other shared query is
// opened on its first use (archive::Query::openOnFirstUse), read when a
// window first needs its rows, or at once for the windows made before that
// show it (a lookup box's list, a grid), as a window made now would read
// it. The partner slots and buttons are emptied first. Nothing is
// caught: an error (a query that cannot open) leaves the refresh where it
// happened, with no partner slot filled, and reaches the caller.
void RefreshConnection(Tform_DB& dataModule, const QString& computerName);

// The partner slots filled again from the data module's open
// TableOpzioniClientiSpeciali and each partner's customer read by its key:
// every slot is emptied first, then written for each active partner whose
// Cliente_id names an existing customer; Table7's filter is emptied
// afterwards.
void FillPartnerSlots(Tform_DB& dataModule);

// The main window's cmdConnessioneClick: the refresh on form_DB for
// core::ComputerName.
void RefreshConnection(TForm1& form);

}  // namespace shell
