#pragma once
// The small button beside a control of the purchase forms: a caption, a
// hint, and no focus taken.

#include "platform/forms/Builder.h"

#include <QToolButton>

namespace purchases {

inline QToolButton* SideButton(forms::Builder& row, const char16_t* name, const char16_t* caption,
                               const char16_t* hint = u"") {
  auto* button = row.add<QToolButton>(QString::fromUtf16(name), QString());
  button->setText(QString::fromUtf16(caption));
  button->setToolTip(QString::fromUtf16(hint));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace purchases
