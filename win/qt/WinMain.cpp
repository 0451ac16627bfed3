// The program's entry: the toolkit, then the one application object.
#include <QApplication>

#include "win/CWinApp.h"
#include "win/UncaughtExceptions.h"
#include "win/qt/AddressSpace.h"
#include "win/qt/ExhaustedCrashes.h"
#include "win/qt/ThreadStacks.h"
#include "win/qt/ToolkitStart.h"

int main(int argc, char** argv) {
  // Exhausted memory ends the process with its line and exit code 1 from
  // the first allocation of the toolkit's start on, not by a signal.
  EndUncaughtOutOfMemoryAsFatal();
  EndCrashesOfExhaustedMemoryAsFatal();
  HoldRoomForTheFatalBox();
  UseSmallThreadStacks();
  // Without a display the toolkit's start ends the process with code 1 and
  // the toolkit's reason, as every start-up failure ends.
  ToolkitStart start;
  QApplication application(argc, argv);
  start.Started();
  return AfxRunApplication();
}
