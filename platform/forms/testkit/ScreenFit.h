#pragma once
// The screen of the smallest laptop the office works on, and whether a
// window fits it: its smallest size, with room for the window manager's
// title bar.

#include <QSize>

class QWidget;

namespace forms::testkit {

inline constexpr int kScreenWidth = 1366;
inline constexpr int kScreenHeight = 768;
inline constexpr int kTitleBar = 32;

// The smallest size the window takes: its own minimum, its layout's and
// its hint's, whichever is largest.
QSize smallestSize(const QWidget& window);

// Whether that smallest size fits the screen less a title bar.
bool fitsLaptopScreen(const QWidget& window);

}  // namespace forms::testkit
