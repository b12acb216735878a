#pragma once
// The transmission progressive of a body: the firm's one counter, kept in
// the main archive and shared with the main program (both name their files
// IT + VAT number + "_" + progressive in one export folder), drawn in one
// transaction on the main archive against the other program's draw. The
// main archive's connection, read-only for this program, writes only for
// these draws.

#include <QString>

namespace quintelo {

// A new body's progressive: one above the counter and above the highest
// that the main archive's documents and this program's bodies hold.
int TakeFirmProgressive();
// The progressive that draw would give now, nothing stored.
int NextFirmProgressive();

// After an export with `progressive` (perhaps typed by hand): the counter
// raised to it, never lowered.
void RaiseFirmProgressive(const QString& progressive);

// At the start: the counter raised to the highest progressive the bodies
// hold and to the counter this program kept in its own archive before it
// drew from the firm's.
void RaiseFirmProgressiveToBodies();

}  // namespace quintelo
