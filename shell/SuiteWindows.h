#pragma once
// The windows of the whole main program in the window registry, so that the
// launcher's buttons and every library's callers open them by name.

namespace shell {

// Registers the main program's windows: the shell's own and each
// subsystem's, through that subsystem's registration function. Called when
// the main window is created; calling it again changes nothing.
void RegisterSuiteWindows();

}  // namespace shell
