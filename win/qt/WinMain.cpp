// The program's entry: the command line answered before the toolkit (which
// needs a display) starts, or the toolkit, then the one application object.
#include <QApplication>

#include <string>
#include <vector>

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
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const std::optional<int> status = AfxAnswerCommandLine(arguments)) return *status;
  // Without a display the toolkit's start ends the process with code 1 and
  // the toolkit's reason, as every start-up failure ends.
  ToolkitStart start;
  QApplication application(argc, argv);
  start.Started();
  return AfxRunApplication();
}
