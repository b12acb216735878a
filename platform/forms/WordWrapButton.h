#pragma once
// A push button whose caption breaks into lines at its blanks to fit the
// button's width, as a picture button with a word-wrapped caption does; a
// caption that fits stays on one line. text() is the caption as set.

#include <QPushButton>

namespace forms {

class WordWrapButton : public QPushButton {
  Q_OBJECT
 public:
  explicit WordWrapButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace forms
