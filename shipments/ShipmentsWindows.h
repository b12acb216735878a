#pragma once
// The windows of this library that the main window and the libraries above
// open by name, in the window registry (masterdata/Launcher.h).

namespace shipments {

// Registers them; called once when the main window is created.
void RegisterWindows();

}  // namespace shipments
