// The copying driver over the toolkit: key and mouse events sent to the real
// list and menu, and the names of the toolkit's accessibility interfaces.
#include "win/testing/CopyingDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "win/CControls.h"
#include "win/qt/QtWindow.h"

namespace WindowDriver {
namespace {

// Gives null when the list has no widget or its widget is not a tree, so callers test the result
// before they use it.
QTreeWidget* TreeOf(CListCtrl& list) { return qobject_cast<QTreeWidget*>(WidgetOf(list)); }

// The bits are tested one by one, so kShift | kControl (3) gives both modifiers and 0 gives none.
Qt::KeyboardModifiers ModifiersOf(int modifiers) {
  Qt::KeyboardModifiers result;
  if (modifiers & kShift) result |= Qt::ShiftModifier;
  if (modifiers & kControl) result |= Qt::ControlModifier;
  return result;
}

Qt::Key KeyOf(int virtualKey) {
  // A letter's virtual key is the code of its capital: 'C' is 'A' + 2 and becomes Qt::Key_A + 2,
  // which is Qt::Key_C.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (virtualKey - 'A'));
  switch (virtualKey) {
    case VK_INSERT: return Qt::Key_Insert;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_F10: return Qt::Key_F10;
    case VK_APPS: return Qt::Key_Menu;
    // A key without a case above is sent as Key_unknown, so a test that needs another key needs
    // its case here first.
    default: return Qt::Key_unknown;
  }
}

// A popup that is not a menu, such as a combo box's open list, gives null as well.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// A mouse press and release of button at point of the list's rows, and the
// context menu event that the window system sends after a right press.
void ClickAt(QTreeWidget* tree, Qt::MouseButton button, QPoint point) {
  // Item rectangles are in the viewport's coordinates and the viewport takes the rows' mouse
  // events, so the events go there and not to the tree.
  QWidget* viewport = tree->viewport();
  QTest::mousePress(viewport, button, Qt::NoModifier, point);
  if (button == Qt::RightButton) {
    // QTest sends the bare press, so the menu request is made by hand. sendEvent returns after the
    // handler has run: one that runs the menu in a loop of its own holds back the release below
    // until the menu closes.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &menu);
  }
  QTest::mouseRelease(viewport, button, Qt::NoModifier, point);
  QApplication::processEvents();
}

}  // namespace

void PressKeyWith(CWnd& control, int virtualKey, int modifiers) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  widget->setFocus();
  QTest::keyClick(widget, KeyOf(virtualKey), ModifiersOf(modifiers));
  QApplication::processEvents();
}

void PasteText(CWnd& input, const char* utf8) {
  QWidget* widget = WidgetOf(input);
  // The edit part takes the keys of a combo box. It is null for a box that cannot be edited, so
  // the null test comes after this step.
  if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
  if (!widget) return;
  QApplication::clipboard()->setText(QString::fromUtf8(utf8 ? utf8 : ""));
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
}

void RightClickRow(CListCtrl& list, int row) {
  QTreeWidget* tree = TreeOf(list);
  if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
  ClickAt(tree, Qt::RightButton, tree->visualItemRect(tree->topLevelItem(row)).center());
}

void RightClickBelowRows(CListCtrl& list) {
  QTreeWidget* tree = TreeOf(list);
  if (!tree) return;
  const QRect view = tree->viewport()->rect();
  // In a viewport 100 pixels high bottom() is 99, so the click falls at y = 97. That place is
  // empty while the rows end above it, so the list must not be filled by its rows.
  ClickAt(tree, Qt::RightButton, QPoint(view.center().x(), view.bottom() - 2));
}

void DoubleClickRow(CListCtrl& list, int row) {
  QTreeWidget* tree = TreeOf(list);
  if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
  const QPoint point = tree->visualItemRect(tree->topLevelItem(row)).center();
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QApplication::processEvents();
}

std::vector<std::string> ShownMenuItems() {
  std::vector<std::string> items;
  if (QMenu* menu = ShownMenu()) {
    // "Copy\tCtrl+C" gives "Copy". Separators are actions too and keep their places, so a position
    // here is the index that ChooseMenuItem takes.
    for (const QAction* action : menu->actions())
      items.push_back(action->text().section('\t', 0, 0).toStdString());
  }
  return items;
}

void ChooseMenuItem(int index) {
  QMenu* menu = ShownMenu();
  if (!menu) return;
  const QList<QAction*> actions = menu->actions();
  // With three actions, 3 and above dismiss the menu just as -1 does.
  if (index < 0 || index >= actions.size()) {
    QTest::keyClick(menu, Qt::Key_Escape);
    return;
  }
  const QPoint centre = menu->actionGeometry(actions.at(index)).center();
  QTest::mouseMove(menu, centre);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, centre);
}

std::string AccessibleNameOf(const CWnd& control) {
  QWidget* widget = WidgetOf(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
  // Qt keeps the interface in a cache of its own, so it is not deleted here.
  QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string();
}

std::string LabelOf(const CWnd& control) {
  const QWidget* widget = WidgetOf(control);
  if (!widget || !widget->parentWidget()) return std::string();
  // The label is found by its buddy, not by its place: a sibling label that was never tied to the
  // control is passed over. For a combo box the buddy must be the box itself, not its edit part.
  for (const QLabel* label : widget->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->buddy() == widget) return label->text().toStdString();
  }
  return std::string();
}

}  // namespace WindowDriver
