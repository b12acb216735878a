#pragma once
// The e-invoice editor program: refuses to start without a command-line
// argument (Velmora starts it as "Quintelo 4"), registers its windows, shows
// the body list, whose first activation runs the start-up, and runs the
// message loop.

#include <QStringList>

namespace quintelo {

inline constexpr char16_t kNotStartedBySuite[] = u"Il programma deve essere lanciato dal software";

// The windows of the program in the window registry, by component name.
void RegisterQuinteloWindows();

// The program on its command line (the program's name first); the exit
// code: 1 when it refused to start.
int RunQuintelo(const QStringList& arguments);

}  // namespace quintelo
