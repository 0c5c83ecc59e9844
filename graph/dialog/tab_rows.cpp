/*
 * Builds one checkable button per tab, lays the buttons out in rows of equal width over the top of
 * the tab widget's area, and moves the widget down below them. A click goes through Select to the
 * widget, whose currentChanged signal then sets the pressed state of every button, so changes made
 * elsewhere show too. Buttons are made only at construction.
 */
#include "graph/dialog/tab_rows.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace qgraph {

TabRows::TabRows(QTabWidget* tabs) : QWidget(tabs->parentWidget()), tabs_(tabs) {
  setObjectName(tabs->objectName() + "_rows");
  const int count = tabs->count();
  const QRect area = tabs->geometry();
  int widest = 0, height = 0;
  for (int i = 0; i < count; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(tabs->objectName() + "_tab_" + QString::number(i));
    b->setText(tabs->tabText(i));
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QToolButton::clicked, this, [this, i] { Select(i); });
    widest = std::max(widest, b->sizeHint().width());
    height = std::max(height, b->sizeHint().height());
    buttons_.push_back(b);
  }
  // Tabs of one width, as many to a row as fit; the rows share them evenly.
  const int perRowFit = std::max(1, area.width() / std::max(1, widest));
  // Both divisions round up. With 9 tabs and room for 7, rows_ is (9 + 6) / 7 = 2 and perRow is (9
  // + 1) / 2 = 5, giving rows of 5 and 4 rather than 7 and 2.
  rows_ = count == 0 ? 1 : (count + perRowFit - 1) / perRowFit;
  const int perRow = count == 0 ? 1 : (count + rows_ - 1) / rows_;
  const int tabWidth = area.width() / perRow;
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow, col = i % perRow;
    buttons_[static_cast<size_t>(i)]->setGeometry(col * tabWidth, row * height, tabWidth, height);
  }
  const int stripHeight = rows_ * height;
  setGeometry(area.x(), area.y(), area.width(), stripHeight);
  tabs->tabBar()->hide();
  tabs->setGeometry(area.x(), area.y() + stripHeight, area.width(), std::max(0, area.height() - stripHeight));
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    for (size_t k = 0; k < buttons_.size(); ++k) buttons_[k]->setChecked(static_cast<int>(k) == i);
  });
  if (tabs->currentIndex() >= 0 && tabs->currentIndex() < count)
    buttons_[static_cast<size_t>(tabs->currentIndex())]->setChecked(true);
}

QToolButton* TabRows::Button(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

void TabRows::Select(int index) {
  // Setting the index that is already current emits no currentChanged, yet the click has just
  // toggled that checkable button off.
  tabs_->setCurrentIndex(index);
  // A click on the current tab keeps it pressed.
  buttons_[static_cast<size_t>(index)]->setChecked(true);
}

}  // namespace qgraph
