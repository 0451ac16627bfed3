// Painting of a window during its paint message, with the toolkit's painter.
#include "win/CPaintDC.h"

#include <QIcon>
#include <QPainter>
#include <QWidget>

#include "win/qt/IconStore.h"
#include "win/qt/QtWindow.h"

struct CPaintDC::State {
  CWnd* window = nullptr;
  std::unique_ptr<QPainter> painter;  // null outside the paint event
};

CPaintDC::CPaintDC(CWnd* window) : m_state(std::make_unique<State>()) {
  m_state->window = window;
  QWidget* widget = window ? WidgetOf(window) : nullptr;
  // The toolkit lets a widget be painted only inside its paint event;
  // elsewhere the object paints nothing.
  if (widget && widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
    m_state->painter = std::make_unique<QPainter>(widget);
  }
}

CPaintDC::~CPaintDC() = default;

void CPaintDC::EraseIconBackground() {
  QPainter* painter = m_state->painter.get();
  if (!painter || !painter->isActive()) return;
  QWidget* widget = WidgetOf(m_state->window);
  painter->fillRect(widget->rect(), widget->palette().color(QPalette::Window));
}

bool CPaintDC::DrawIcon(int x, int y, HICON icon) {
  const QIcon* qicon = IconOf(icon);
  QPainter* painter = m_state->painter.get();
  if (!qicon || !painter || !painter->isActive()) return false;
  const int side = GetSystemMetrics(SM_CXICON);
  painter->drawPixmap(x, y, qicon->pixmap(side, side));
  return true;
}
