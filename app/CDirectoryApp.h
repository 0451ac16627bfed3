// CDirectoryApp: the application object of the directory window. It answers
// --version and --help without a window; otherwise its start-up runs the
// main dialog modally as the whole user interface; when the dialog ends, the
// process ends. Exactly one exists, the global theApp (ZorgulMain).
// Single-threaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/CWinApp.h"

class CDirectoryApp : public CWinApp {
 public:
  CDirectoryApp();

  // --version and --help (CommandLineAnswer.h): the text written, and 0, or
  // 1 when it could not be written; none for any other command line.
  std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments) override;

  // Runs the main dialog until the user ends it, unless the folder's window
  // is open in another process, which is brought to the front instead;
  // false, so that no message loop follows and the process ends.
  bool InitInstance() override;
};
