#pragma once
// What every program of the suite does first, once its QApplication exists:
// Qt's own texts (file and print dialogs, the context menu of text boxes,
// the buttons of message boxes) in Italian whatever the machine's locale,
// Italian as the default locale, and the icon theme that the buttons take
// their pictures from.
//
//   QApplication app(argc, argv);
//   forms::prepareApplication(QStringLiteral("Stampa"));

#include <QIcon>
#include <QString>
#include <functional>

namespace forms {

class Form;

// The freedesktop icon theme shipped by the set-up script.
inline constexpr char16_t kIconTheme[] = u"Tango";

// The program's name, the Italian translations of Qt, the Italian locale and
// the icon theme. Returns false when the Italian translations of Qt are not
// installed (the program then runs with Qt's English texts).
bool prepareApplication(const QString& programName);

// A program of the suite not built yet: one message box with the Italian
// line that says so, captioned with the program's name; then the program
// ends. Returns the exit code (0).
int showProgramNotAvailable(const QString& programName);

// Shows the program's main window and runs the message loop until it is
// closed, then destroys every form; returns the loop's exit code. When its
// first activation already ended the program (endedAtStart true once the
// window is shown: no archive, no argument), destroys the forms and returns
// 0 without a loop.
int runMainForm(Form& mainForm, const std::function<bool()>& endedAtStart);

// An icon of the theme by its freedesktop name ("document-save"); an empty
// icon when the theme has none.
QIcon themeIcon(const QString& name);

// The theme's icon of a tool-bar action by its Italian caption ("Salva",
// "Indietro", "Aggiungi", ...); an empty icon for a caption of no standard
// action or when the theme has none.
QIcon actionIcon(const QString& caption);

}  // namespace forms
