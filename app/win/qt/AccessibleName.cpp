// Accessible names over the toolkit's.
#include "AccessibleName.h"

#include <QString>
#include <QWidget>

#include "QtWindow.h"

// Gives the control's widget a UTF-8 name; null clears it, no widget means no effect.
void SetAccessibleName(CWnd& control, const char* text) {
  if (QWidget* widget = WidgetOf(control)) widget->setAccessibleName(QString::fromUtf8(text ? text : ""));
}
