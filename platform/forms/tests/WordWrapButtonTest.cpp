// A caption wider than its button breaks into lines at its blanks and is
// painted whole inside the button; one that fits stays on one line.
#include "platform/forms/WordWrapButton.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Ink {
  int lines = 0;  // bands of rows with dark pixels, apart from the frame
  int left = 0;   // the leftmost and rightmost columns with dark pixels
  int right = 0;
};

// Where the caption's black ink lies, inside the button's frame.
Ink inkOf(QWidget& button) {
  const QImage image = button.grab().toImage();
  Ink ink;
  ink.left = image.width();
  bool inBand = false;
  for (int y = 3; y < image.height() - 3; ++y) {
    bool dark = false;
    for (int x = 3; x < image.width() - 3; ++x) {
      if (qGray(image.pixel(x, y)) < 80) {
        dark = true;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
    }
    if (dark && !inBand) ++ink.lines;
    inBand = dark;
  }
  return ink;
}

TEST(WordWrapButton, BreaksALongCaptionIntoLinesThatFitTheButton) {
  struct Case {
    const char* caption;
    int lines;
  };
  const Case cases[] = {{"Alfa", 1}, {"Alfa Logistica Spa", 2}, {"Alfa Logistica Trasporti Roma Spa", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    forms::WordWrapButton button;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    button.setFont(font);
    button.setText(QString::fromUtf8(c.caption));
    button.resize(100, 110);
    const Ink ink = inkOf(button);
    EXPECT_GE(ink.lines, c.lines);
    EXPECT_GT(ink.left, 3) << "the caption runs past the left edge";
    EXPECT_LT(ink.right, 96) << "the caption runs past the right edge";
    EXPECT_EQ(button.text(), QString::fromUtf8(c.caption));
  }
}

}  // namespace
