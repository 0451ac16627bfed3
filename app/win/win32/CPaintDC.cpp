// Painting of a window during its paint message.
#include "CPaintDC.h"

// Ties BeginPaint and EndPaint to the object's life, so the update region is validated even when
// nothing is drawn; without a window handle, the drawing calls do nothing.
CPaintDC::CPaintDC(CWnd* window) : m_window(window ? window->GetSafeHwnd() : nullptr) {
  if (m_window) m_hDC = ::BeginPaint(m_window, &m_paint);
}

CPaintDC::~CPaintDC() {
  if (m_window) ::EndPaint(m_window, &m_paint);
}

void CPaintDC::EraseIconBackground() {
  if (m_hDC) ::SendMessageW(m_window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0);
}

bool CPaintDC::DrawIcon(int x, int y, HICON icon) {
  return m_hDC && icon && ::DrawIcon(m_hDC, x, y, icon) != FALSE;
}
