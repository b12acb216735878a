/*
 * Paints the button in two passes: the style draws it with an empty caption, then the caption goes
 * on top, centred and word-wrapped.
 */
#include "platform/forms/WordWrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms {

namespace {

// The blank kept between the caption and the button's edges.
constexpr int kCaptionMargin = 4;

}  // namespace

WordWrapButton::WordWrapButton(QWidget* parent) : QPushButton(parent) {}

void WordWrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // Left in, the style would draw the caption too, under the wrapped one; the copy taken above
  // keeps the text.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                             .adjusted(kCaptionMargin, kCaptionMargin, -kCaptionMargin, -kCaptionMargin);
  painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                       QPalette::ButtonText);
}

}  // namespace forms
