// Context menus over the system's popup menus.
#include "win/CPopupMenu.h"

#include "win/CDialog.h"
#include "win/win32/Text.h"

struct CPopupMenu::State {
  HMENU menu = nullptr;
};

CPopupMenu::CPopupMenu() : m_state(std::make_unique<State>()) { m_state->menu = ::CreatePopupMenu(); }

CPopupMenu::~CPopupMenu() {
  if (m_state->menu) ::DestroyMenu(m_state->menu);
}

void CPopupMenu::AppendItem(UINT id, const char* text) {
  if (!m_state->menu) return;
  const std::wstring wide = WideFromUtf8(text ? text : "");
  ::AppendMenuW(m_state->menu, MF_STRING, id, wide.c_str());
}

UINT CPopupMenu::Track(CDialog& owner, POINT point) {
  const HWND window = owner.GetSafeHwnd();
  if (!m_state->menu || !window) return 0;
  // The chosen id comes back here and is posted, so that the command reaches
  // the map after the handler that showed the menu, as the system's own
  // posting of a menu's command does.
  const UINT id = static_cast<UINT>(
      ::TrackPopupMenu(m_state->menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                       point.x, point.y, 0, window, nullptr));
  if (id != 0) ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return id;
}
