/*
 * Adds small buttons to a row beside a lookup box and to a tool bar at a chosen position.
 */
#include "fleet/SideButtons.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace fleet {

QPushButton* SideButton(forms::Builder& row, const QString& name, const QString& caption, const QString& hint) {
  QPushButton* button = row.button(name, caption);
  button->setToolTip(hint);
  // The caption's width plus 18, but at least 32: a caption 10 wide gives 32, one 40 wide gives
  // 58.
  button->setFixedWidth(qMax(32, button->fontMetrics().horizontalAdvance(caption) + 18));
  button->setFocusPolicy(Qt::NoFocus);
  forms::setSideButton(button);
  if (QWidget* parent = button->parentWidget())
    for (QWidget* box : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (box->inherits("QComboBox") || box->inherits("forms::DbText"))
        box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
  return button;
}

QToolButton* ToolButtonBefore(QToolButton* before, const QString& name, const QString& caption, const QString& hint) {
  QWidget* bar = before->parentWidget();
  auto* layout = qobject_cast<QBoxLayout*>(bar->layout());
  QToolButton* button = forms::ToolBar(bar, layout).button(name, caption, hint);
  // The button is taken out before indexOf() is read, so the index is that of the layout without
  // it.
  layout->removeWidget(button);
  layout->insertWidget(layout->indexOf(before), button);
  return button;
}

}  // namespace fleet
