// Painting of a window during its paint message: BeginPaint on construction,
// EndPaint on destruction.
#include "win/CPaintDC.h"

struct CPaintDC::State {
  HWND window = nullptr;
  PAINTSTRUCT paint{};
  HDC dc = nullptr;
};

CPaintDC::CPaintDC(CWnd* window) : m_state(std::make_unique<State>()) {
  m_state->window = window ? window->GetSafeHwnd() : nullptr;
  if (m_state->window) m_state->dc = ::BeginPaint(m_state->window, &m_state->paint);
}

CPaintDC::~CPaintDC() {
  if (m_state->window) ::EndPaint(m_state->window, &m_state->paint);
}

void CPaintDC::EraseIconBackground() {
  if (m_state->dc) {
    ::SendMessageW(m_state->window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_state->dc), 0);
  }
}

bool CPaintDC::DrawIcon(int x, int y, HICON icon) {
  return m_state->dc && icon && ::DrawIcon(m_state->dc, x, y, icon) != FALSE;
}
