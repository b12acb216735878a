#include "fleet/SideButtons.h"

#include <QPushButton>

namespace fleet {

QPushButton* SideButton(forms::Builder& row, const QString& name, const QString& caption, const QString& hint) {
  QPushButton* button = row.button(name, caption);
  button->setToolTip(hint);
  button->setFixedWidth(qMax(32, button->fontMetrics().horizontalAdvance(caption) + 18));
  button->setFocusPolicy(Qt::NoFocus);
  if (QWidget* parent = button->parentWidget())
    for (QWidget* box : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (box->inherits("QComboBox") || box->inherits("forms::DbText"))
        box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
  return button;
}

}  // namespace fleet
