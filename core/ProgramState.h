#pragma once
// The main program's program-wide state, set once and read everywhere: the
// workstation, the company header, the print request, the historic view, the
// selection of the searches, the partner slots and the flags that pass
// between two windows. Texts start empty, numbers at 0, flags false; nothing
// here is saved.

#include "core/PrintHandoff.h"

#include <QString>
#include <array>

namespace core {

inline constexpr int kPartnerSlotCount = 29;

// This workstation's computer name (ReadComputerName), the NomeComputer of
// every per-workstation row; set by the data module's creation.
inline QString ComputerName;
// The first three characters of the program's full path.
inline QString ProgramDrive;
// Full path of "archivio.mdb".
inline QString ArchivePath;
// The company name (ditta.RagSoc) and the header line: street, number,
// postcode, town, province, VAT number, tax code.
inline QString CompanyName;
inline QString CompanyAddressLine;

// The print request of the next print hand-off. ExportFileName is the name
// of the file to export; the export lands in ExportFolder() and the
// hand-off's result gives its path.
inline int ReportNumber = 0;
inline bool ExportMode = false;
inline QString ExportFileName;

// A list of the historic tab is open on a chosen date range, and the WHERE
// clause of that range ("" outside the historic views).
inline bool HistoricView = false;
inline QString HistoricWhere;
// The range of the historic tab as typed in the main window's date boxes
// (day/month/year), read by the lists that depend on a period while
// HistoricView is set.
inline QString HistoricFromText;
inline QString HistoricToText;
// The WHERE clause of the rows selected in a shipment or payment search.
inline QString SelectionWhere;
// A record form is dropping its new, unsaved record through its list's
// delete handler: the handler asks no question.
inline bool CancellingInsert = false;

// The partner slots, filled at every connection refresh.
inline std::array<QString, kPartnerSlotCount> PartnerCustomerName;
inline std::array<int, kPartnerSlotCount> PartnerCustomerId{};

// The purchase-invoice picker (frmTrovaFatturaAcquisto) was left with
// "Indietro": no document chosen.
inline bool PurchaseInvoicePickCancelled = false;
// The postcode search was left with "Indietro".
inline bool PostcodeSearchCancelled = false;
// The chart-of-accounts list is open to pick an account for the options,
// and an account was picked.
inline bool AccountPickMode = false;
inline bool AccountPicked = false;
// The grouping list of the chart of accounts is open to pick a grouping for
// an account, and a grouping was picked.
inline bool GroupingPickMode = false;
inline bool GroupingPicked = false;

// The print request as the hand-off takes it.
inline PrintRequest CurrentPrintRequest() { return PrintRequest{ReportNumber, ExportMode, ExportFileName}; }

}  // namespace core
