#pragma once
// The program's file dialogs speak the program's Italian whatever the
// system's locale: Qt's own dialog (never the desktop's, which follows the
// system), dates and sizes of the file list in the Italian profile, and
// every column at least as wide as its title.

class QFileDialog;

namespace forms {

// Applied to a dialog before it is shown.
void speakItalian(QFileDialog& dialog);

}  // namespace forms
