// The toolkit's own words (Qt 6's QThread and its X platform), and the X
// library's reason for a connection closed for want of memory
// (XCB_CONN_CLOSED_MEM_INSUFFICIENT, 3), which the toolkit names by number.
#include "win/qt/ToolkitExhaustion.h"

#include <QString>

bool IsToolkitExhaustion(const QString& text) {
  if (text.startsWith(QStringLiteral("QThread::start: Thread creation error"))) return true;
  return text.startsWith(QStringLiteral("The X11 connection broke")) &&
         (text.contains(QStringLiteral("(code 3)")) || text.contains(QStringLiteral("(error 3)")));
}
