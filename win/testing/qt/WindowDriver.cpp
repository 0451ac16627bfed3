// The test driver over the toolkit: input as key and mouse events sent to
// the real widgets, and what the widgets show.
#include "win/testing/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "win/CControls.h"
#include "win/CDialog.h"
#include "win/qt/DialogBuilder.h"
#include "win/qt/QtWindow.h"

namespace WindowDriver {
namespace {

// The widget that takes the keys of control: the street box's edit part, or
// the control itself.
QWidget* KeyTarget(const CWnd& control) {
  // Null when the control has no widget, or when its combo box has no edit part; callers test for
  // it.
  QWidget* widget = WidgetOf(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  return widget;
}

}  // namespace

void ClearText(CWnd& input) {
  // The text goes by a direct call and not by keys. A control that is not a line edit is left as
  // it is.
  if (auto* edit = qobject_cast<QLineEdit*>(KeyTarget(input))) edit->clear();
}

void TypeText(CWnd& input, const char* utf8) {
  QWidget* widget = KeyTarget(input);
  if (!widget) return;
  const QString text = QString::fromUtf8(utf8 ? utf8 : "");
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair stays together as one key: "a" followed by U+1F600 is three units but two
    // keys, with lengths 1 and 2.
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    const QChar first = character.at(0);
    // The printable ASCII characters, 0x20 to 0x7E, go through keyClick, which works out the key
    // code from the character. 'П' (U+041F) lies outside that range and takes the other branch, as
    // do control characters.
    if (length == 1 && first.unicode() >= 0x20 && first.unicode() < 0x7F) {
      QTest::keyClick(widget, static_cast<char>(first.unicode()));
    } else {
      // Keys of other scripts carry their character, as a keyboard of the
      // script's layout sends them.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
    // The loop's own ++i adds the remaining step, so i moves on by length in total.
    i += length - 1;
  }
}

void PressKey(CWnd& control, Key key) {
  QWidget* widget = KeyTarget(control);
  if (!widget) return;
  switch (key) {
    case Key::Enter: QTest::keyClick(widget, Qt::Key_Return); break;
    case Key::Escape: QTest::keyClick(widget, Qt::Key_Escape); break;
    case Key::Tab:
      // Tab goes to whatever has the focus now, so repeated calls with the same control walk on
      // through the dialog. The control itself gets the key when nothing has the focus.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget, Qt::Key_Tab);
      break;
  }
}

void Click(CWnd& button) {
  // Without a point given, QTest clicks the centre of the widget.
  if (QWidget* widget = WidgetOf(button)) QTest::mouseClick(widget, Qt::LeftButton);
}

void ClickHeader(CListCtrl& list, int column) {
  auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(list));
  if (!tree) return;
  QHeaderView* header = tree->header();
  // The section's position takes the header's scrolling into account. With unscrolled columns 64,
  // 128 and 100 wide, column 1 starts at 64 and is clicked at 64 + 64 = 128.
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void ClickRow(CListCtrl& list, int row) {
  auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(list));
  // A row out of range sends no click: with three rows, 0 to 2 are accepted.
  if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
  const QRect item = tree->visualItemRect(tree->topLevelItem(row));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

void PickEntry(CComboBox& box, int index) {
  // The index is set directly and the list does not open. Picking the entry that is already
  // current changes nothing and sends no change signal.
  if (auto* combo = qobject_cast<QComboBox*>(WidgetOf(box))) combo->setCurrentIndex(index);
}

void Close(CWnd& window) {
  // close() sends a close event first, which the window may refuse, so it can still be open
  // afterwards.
  if (QWidget* widget = WidgetOf(window)) widget->close();
}

// Calls the handler directly, so it has finished on return. A window that is not a CDialog gets
// nothing.
void SendSysCommand(CWnd& window, UINT id) {
  // The toolkit's windows have no system menu; the command goes to the
  // dialog's map as the menu's message would.
  if (auto* dialog = dynamic_cast<CDialog*>(&window)) dialog->OnSysCommand(id, 0);
}

void ProcessEvents() { QApplication::processEvents(); }

void RunLater(int milliseconds, std::function<void()> action) {
  // The application object is the timer's context: the action runs in its thread, and is dropped
  // if the application goes first.
  QTimer::singleShot(milliseconds, qApp, std::move(action));
}

void WatchProgress(CProgressCtrl& bar, std::function<void(int)> moved) {
  if (auto* progress = qobject_cast<QProgressBar*>(WidgetOf(bar))) {
    // With the bar as context too, the connection ends with the bar. The signal comes when the
    // value changes, so setting the same position again does not call moved.
    QObject::connect(progress, &QProgressBar::valueChanged, progress, std::move(moved));
  }
}

std::vector<ControlInfo> Controls(const CWnd& dialog) {
  std::vector<ControlInfo> controls;
  std::vector<int> order;
  const QWidget* window = WidgetOf(dialog);
  if (!window) return controls;
  // These are the direct children, so a part inside a control, such as a combo box's edit, gets no
  // entry of its own.
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    ControlClass cls = ControlClass::Static;
    // Children that are not widgets, or that ControlClassOf does not know as controls, are passed
    // over.
    if (!widget || !ControlClassOf(widget, &cls)) continue;
    // Value-initialised, so defaultButton stays false and text stays "" for the classes that no
    // branch below fills in.
    ControlInfo info{};
    info.id = widget->property("controlId").toInt();
    info.cls = cls;
    info.groupBox = qobject_cast<QGroupBox*>(widget) != nullptr;
    if (const auto* button = qobject_cast<QPushButton*>(widget)) {
      info.defaultButton = button->isDefault();
      info.text = button->text().toStdString();
    } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
      info.text = label->text().toStdString();
    } else if (const auto* group = qobject_cast<QGroupBox*>(widget)) {
      info.text = group->title().toStdString();
    }
    const QRect r = widget->geometry();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself: left 10 and width 50 give 60 here, where right() would give 59.
    info.rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    info.visible = widget->isVisible();
    info.visible = widget->isVisible();
    controls.push_back(info);
    // order[i] belongs to controls[i], so the two vectors must grow together.
    order.push_back(widget->property("templateIndex").toInt());
  }
  // The toolkit keeps its children in stacking order; the template's order
  // is the order they were made in.
  std::vector<std::size_t> places(controls.size());
  // The sort moves indexes and leaves both vectors in place, so the comparison can keep looking up
  // order. Template indexes {2, 0, 1} turn places into {1, 2, 0}.
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  std::sort(places.begin(), places.end(),
            [&order](std::size_t a, std::size_t b) { return order[a] < order[b]; });
  std::vector<ControlInfo> sorted;
  for (const std::size_t place : places) sorted.push_back(controls[place]);
  return sorted;
}

bool IsVisible(const CWnd& window) {
  const QWidget* widget = WidgetOf(window);
  // Qt counts a widget as visible when its ancestors are shown too, so a control in a hidden
  // dialog gives false.
  return widget && widget->isVisible();
}

bool HasFixedSize(const CWnd& window) {
  const QWidget* widget = WidgetOf(window);
  // Equal minimum and maximum sizes leave no room to resize.
  return widget && widget->minimumSize() == widget->maximumSize();
}

bool IsOwnedBy(const CWnd& window, const CWnd& owner) {
  const QWidget* widget = WidgetOf(window);
  // The parent may be a widget inside the owner: its top-level window is what is compared. A
  // window without a parent has no owner.
  return widget && widget->parentWidget() && widget->parentWidget()->window() == WidgetOf(owner);
}

std::vector<int> IconSides(const CWnd& window) {
  std::vector<int> sides;
  if (const QWidget* widget = WidgetOf(window)) {
    // The width alone stands for the side, which holds for square pictures.
    for (const QSize& size : widget->windowIcon().availableSizes()) sides.push_back(size.width());
  }
  return sides;
}

int FocusedControl(const CWnd& dialog) {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* window = WidgetOf(dialog);
  // Climbs from the focused widget to the nearest one that is a control, so focus in a combo box's
  // edit part gives the box's id. Reaching the dialog itself ends the climb with 0.
  for (const QWidget* widget = focus; widget && widget != window; widget = widget->parentWidget()) {
    if (ControlClassOf(widget, nullptr)) return widget->property("controlId").toInt();
  }
  return 0;
}

std::vector<std::string> SystemMenuItems(const CWnd& /*window*/) { return {}; }

std::string ShownEntry(const CComboBox& box, int index) {
  const auto* combo = qobject_cast<const QComboBox*>(WidgetOf(box));
  return combo ? combo->itemText(index).toStdString() : std::string();
}

int VisibleWindows() {
  int visible = 0;
  // The toolkit's list includes hidden windows, hence the test; a shown menu is a top-level window
  // as well and is counted.
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) ++visible;
  }
  return visible;
}

}  // namespace WindowDriver
