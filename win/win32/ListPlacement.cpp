// The result list's rows on the screen, its extended styles, and the
// conversion of points between the screen and a window.
#include "win/CControls.h"

void CWnd::ScreenToClient(POINT* point) const {
  // Without the leading :: the name would resolve to this member, not the system's function. With
  // no window the point stays as it was.
  if (point && m_hWnd) ::ScreenToClient(m_hWnd, point);
}

void CWnd::ClientToScreen(POINT* point) const {
  if (point && m_hWnd) ::ClientToScreen(m_hWnd, point);
}

std::uint32_t CListCtrl::SetExtendedStyle(std::uint32_t styles, std::uint32_t mask) {
  if (!m_hWnd) return 0;
  // The message takes the mask first, the reverse of this method's order; a mask of 0 changes
  // every style.
  return static_cast<std::uint32_t>(::SendMessageW(
      m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(mask), static_cast<LPARAM>(styles)));
}

std::uint32_t CListCtrl::GetExtendedStyle() const {
  if (!m_hWnd) return 0;
  return static_cast<std::uint32_t>(::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

// The point is in the list's client coordinates, so a screen point goes through ScreenToClient
// first.
int CListCtrl::HitTest(POINT point) const {
  if (!m_hWnd) return -1;
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row =
      static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  return (hit.flags & LVHT_ONITEM) != 0 ? row : -1;
}

bool CListCtrl::GetItemRect(int row, RECT* rect) const {
  if (!m_hWnd || !rect || row < 0 || row >= GetItemCount()) return false;
  // The message reads left as the part wanted, here the whole row, before it overwrites the
  // rectangle.
  rect->left = LVIR_BOUNDS;
  return ::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(rect)) != 0;
}
