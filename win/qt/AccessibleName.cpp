// Accessible names over the toolkit's.
#include "win/AccessibleName.h"

#include <QString>
#include <QWidget>

#include "win/qt/QtWindow.h"

// Takes UTF-8; a null text sets an empty name, and without a widget nothing happens.
void SetAccessibleName(CWnd& control, const char* text) {
  if (QWidget* widget = WidgetOf(control)) widget->setAccessibleName(QString::fromUtf8(text ? text : ""));
}
