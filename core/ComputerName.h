#pragma once
// The workstation's computer name, as every program of the suite writes it
// into the NomeComputer column of the per-workstation tables (print jobs,
// grid layouts, work rows). All six programs take it from here, so that a
// row written by one program is found by another on the same workstation.

#include <QString>

namespace core {

// The name used when the system gives none.
inline constexpr char16_t kNoComputerName[] = u"SenzaNome";
// The longest name the NomeComputer columns hold.
inline constexpr int kComputerNameMaxLength = 255;

// The computer name from a host name: the whole name, trimmed, upper case
// (host names ignore case), so that two workstations whose names differ only
// far along never share one; "SenzaNome" when nothing is left. A name past
// the columns' 255 characters is cut there.
QString ComputerNameFromHostName(const QString& hostName);

// This workstation's computer name, from the machine's host name.
QString ReadComputerName();

}  // namespace core
