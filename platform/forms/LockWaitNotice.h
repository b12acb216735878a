#pragma once
// A wait of the window's thread for another workstation's lock on the
// archive, shown: past archive::kLockWaitToldAfterMs the wait cursor and,
// at the foot of the window that waits, a word in its status, painted again
// as the wait goes on; both go when the wait ends (the window's thread back
// in its message loop) or reaches its bound, whose failure is then told as
// any other error of the archive.

namespace forms {

inline constexpr char16_t kArchiveBusyWord[] = u"L'archivio è occupato da un'altra postazione…";
// The component name of the word's label.
inline constexpr char kArchiveBusyNoticeName[] = "lblArchivioOccupato";

// Makes the windows layer the archive's lock-wait observer; done by the
// first form, safe to call again.
void installLockWaitNotice();

}  // namespace forms
