#pragma once
// The workstation's computer name, as every program of the suite writes it
// into the NomeComputer column of the per-workstation tables (print jobs,
// grid layouts, work rows). All six programs take it from here, so that a
// row written by one program is found by another on the same workstation.

#include <QString>

namespace core {

// The name used when the system gives none.
inline constexpr char16_t kNoComputerName[] = u"SenzaNome";
// The longest name a workstation has (a NetBIOS computer name).
inline constexpr int kComputerNameMaxLength = 15;

// The computer name from a host name: the part before the first dot, trimmed,
// upper case, at most 15 characters; "SenzaNome" when nothing is left.
QString ComputerNameFromHostName(const QString& hostName);

// This workstation's computer name, from the machine's host name.
QString ReadComputerName();

}  // namespace core
