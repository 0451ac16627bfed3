// Context menus over the toolkit's menus.
#include "CPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include "CDialog.h"
#include "QtWindow.h"

struct CPopupMenu::State {
  QMenu menu;
};

CPopupMenu::CPopupMenu() : m_state(std::make_unique<State>()) {}

CPopupMenu::~CPopupMenu() = default;

void CPopupMenu::AppendItem(UINT id, const char* text) {
  QAction* action = m_state->menu.addAction(QString::fromUtf8(text ? text : ""));
  action->setData(id);
}

UINT CPopupMenu::Track(CDialog& owner, POINT point) {
  QWidget* window = WidgetOf(owner);
  if (!window) return 0;
  // The menu belongs to the dialog's window for as long as it is shown, so
  // that it stands above it and takes the dialog's font.
  m_state->menu.setParent(window, m_state->menu.windowFlags());
  m_state->menu.setFont(window->font());
  const QAction* chosen = m_state->menu.exec(QPoint(point.x, point.y));
  m_state->menu.setParent(nullptr, m_state->menu.windowFlags());
  if (!chosen) return 0;
  const UINT id = chosen->data().toUInt();
  // The command comes after the handler that showed the menu, which would
  // otherwise drop it as a second message during its own; a window destroyed
  // meanwhile takes its queued call with it.
  QTimer::singleShot(0, window, [&owner, id] { owner.OnCommand(static_cast<int>(id), BN_CLICKED); });
  return id;
}
