#pragma once
// The screen of the smallest laptop the office works on, and whether a
// window fits it: its smallest size, with room for the window manager's
// title bar.

#include <QSize>
#include <QStringList>
#include <vector>

class QWidget;

namespace forms {
class Form;
}

namespace forms::testkit {

inline constexpr int kScreenWidth = 1366;
inline constexpr int kScreenHeight = 768;
inline constexpr int kTitleBar = 32;
// The smallest screen a window is shown on: every window shrinks to it
// when shown, down to its smallest size.
inline constexpr int kSmallScreenWidth = 1024;
inline constexpr int kSmallScreenHeight = 600;

// The smallest size the window takes: its own minimum, its layout's and
// its hint's, whichever is largest.
QSize smallestSize(const QWidget& window);

// Whether that smallest size fits the screen less a title bar.
bool fitsLaptopScreen(const QWidget& window);

// On a real screen with a window manager, a window shown (and active):
// waits until the window manager has framed and placed it, then presses Tab
// from its focused control round its whole Tab cycle. One line per fault:
// its frame past the screen's free area ("frmModificaSpedizioni: 1026x593 a
// 0,0"), and each control reached that does not show whole on the screen
// ("frmX/DBEdit21: 0,612 120x24 out of sight"), past the screen's free area
// or cut by the window's edge or by a scrolled view (a control larger than
// its view shows in part at least).
QStringList shownOutOfSight(QWidget& window);

// Each window shown in turn, checked so, then hidden again.
QStringList windowsOutOfSight(const std::vector<Form*>& windows);

}  // namespace forms::testkit
