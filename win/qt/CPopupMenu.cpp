// Context menus over the toolkit's menus.
#include "win/CPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <vector>

#include "win/CDialog.h"
#include "win/qt/QtWindow.h"

struct CPopupMenu::State {
  struct Item {
    UINT id;
    QString text;
  };
  std::vector<Item> items;
};

CPopupMenu::CPopupMenu() : m_state(std::make_unique<State>()) {}

CPopupMenu::~CPopupMenu() = default;

void CPopupMenu::AppendItem(UINT id, const char* text) {
  m_state->items.push_back({id, QString::fromUtf8(text ? text : "")});
}

UINT CPopupMenu::Track(CDialog& owner, POINT point) {
  QWidget* window = WidgetOf(owner);
  if (!window) return 0;
  // The menu is made for this showing as a popup of the dialog's window, so
  // that it stands above it and takes the dialog's font.
  QMenu menu(window);
  for (const State::Item& item : m_state->items) menu.addAction(item.text)->setData(item.id);
  const QAction* chosen = menu.exec(QPoint(point.x, point.y));
  if (!chosen) return 0;
  const UINT id = chosen->data().toUInt();
  // The command comes after the handler that showed the menu, which would
  // otherwise drop it as a second message during its own; a window destroyed
  // meanwhile takes its queued call with it.
  QTimer::singleShot(0, window, [&owner, id] { owner.OnCommand(static_cast<int>(id), BN_CLICKED); });
  return id;
}
