// Painting of a window during its paint message.
#include "CPaintDC.h"

#include "QtWindow.h"

#include <QIcon>
#include <QPainter>
#include <QWidget>

#include "IconStore.h"

CPaintDC::CPaintDC(CWnd* window) : m_window(window) {
  QWidget* widget = window ? WidgetOf(window) : nullptr;
  // The toolkit lets a widget be painted only inside its paint event;
  // elsewhere the object paints nothing.
  if (widget && widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
    m_painter = std::make_unique<QPainter>(widget);
  }
}

CPaintDC::~CPaintDC() = default;

void CPaintDC::EraseIconBackground() {
  if (!m_painter || !m_painter->isActive()) return;
  QWidget* widget = WidgetOf(m_window);
  m_painter->fillRect(widget->rect(), widget->palette().color(QPalette::Window));
}

bool CPaintDC::DrawIcon(int x, int y, HICON icon) {
  const QIcon* qicon = IconOf(icon);
  if (!qicon || !m_painter || !m_painter->isActive()) return false;
  const int side = GetSystemMetrics(SM_CXICON);
  m_painter->drawPixmap(x, y, qicon->pixmap(side, side));
  return true;
}
