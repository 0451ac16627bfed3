// The result list's rows on the screen (where a row is, which row a point
// hits), its extended styles, and the conversion of points between the screen
// and a window. The list's client pixels are the widget's, header included,
// as a report list's are.
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

#include "win/CControls.h"
#include "win/qt/QtWindow.h"

namespace {

constexpr const char* kExtendedStyleProperty = "listExtendedStyle";

}  // namespace

void CWnd::ScreenToClient(POINT* point) const {
  const QWidget* widget = WidgetOf(m_hWnd);
  if (!point || !widget) return;
  const QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{local.x(), local.y()};
}

void CWnd::ClientToScreen(POINT* point) const {
  const QWidget* widget = WidgetOf(m_hWnd);
  if (!point || !widget) return;
  const QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{global.x(), global.y()};
}

std::uint32_t CListCtrl::SetExtendedStyle(std::uint32_t styles, std::uint32_t mask) {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return 0;
  const std::uint32_t before = GetExtendedStyle();
  if (mask == 0) mask = ~0u;
  const std::uint32_t now = (before & ~mask) | (styles & mask);
  // Kept for GetExtendedStyle only: the toolkit's list always shows a
  // selected row highlighted across its columns.
  list->setProperty(kExtendedStyleProperty, now);
  return before;
}

std::uint32_t CListCtrl::GetExtendedStyle() const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  return list ? list->property(kExtendedStyleProperty).toUInt() : 0;
}

int CListCtrl::HitTest(POINT point) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return -1;
  const QPoint inView = list->viewport()->mapFrom(list, QPoint(point.x, point.y));
  if (!list->viewport()->rect().contains(inView)) return -1;
  QTreeWidgetItem* item = list->itemAt(inView);
  return item ? list->indexOfTopLevelItem(item) : -1;
}

bool CListCtrl::GetItemRect(int row, RECT* rect) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || !rect || row < 0 || row >= list->topLevelItemCount()) return false;
  QRect item = list->visualItemRect(list->topLevelItem(row));
  item.setLeft(0);
  item.setRight(std::max(item.right(), list->header()->length() - 1));
  const QPoint topLeft = list->viewport()->mapTo(list, item.topLeft());
  *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + item.width(), topLeft.y() + item.height()};
  return true;
}
