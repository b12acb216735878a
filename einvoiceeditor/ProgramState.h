#pragma once
// The e-invoice editor's program-wide values: where its two archives and its
// help file are (set once at start), the flag of a silent delete and the
// results of the three pick lists. The computer name is the suite's
// (core::ComputerName), set by the data module.

#include "core/ProgramState.h"

#include <QString>

namespace quintelo {

inline constexpr char16_t kProgramTitle[] = u"Quintelo";
inline constexpr char16_t kUpgradeScriptFileName[] = u"SQLAggio_sem.sql";
inline constexpr char16_t kHelpFileName[] = u"Quintelo.chm";

// Full path of "archivio.mdb", and of "archivioPa.mdb" in its folder.
inline QString MainArchivePath;
inline QString InvoiceArchivePath;
// Full path of "Quintelo.chm" in the programs' folder.
inline QString HelpFilePath;

// While set, the body list's delete and the editors' block deletes run
// without their question: an "Annulla" of a new row dropping it. The flag
// the shared list and record bases read.
inline bool& SilentDelete = core::CancellingInsert;

// The three pick lists' results: cleared by the caller before the list
// shows, read after it closes.
inline bool ReasonPicked = false;
inline bool LinePicked = false;
inline bool CustomerPicked = false;

}  // namespace quintelo
