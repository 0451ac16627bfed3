// The program's entry: the toolkit, then the one application object.
#include <QApplication>

#include "win/CWinApp.h"
#include "win/qt/ToolkitStart.h"

int main(int argc, char** argv) {
  // Without a display the toolkit's start ends the process with code 1 and
  // the toolkit's reason, as every start-up failure ends.
  ToolkitStart start;
  QApplication application(argc, argv);
  start.Started();
  return AfxRunApplication();
}
