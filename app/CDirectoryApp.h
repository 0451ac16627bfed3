// CDirectoryApp: the application object of the directory window. Its start-up
// runs the main dialog modally as the whole user interface; when the dialog
// ends, the process ends. Exactly one exists, the global theApp (ZorgulMain).
// Single-threaded.
#pragma once

#include "win/CWinApp.h"

class CDirectoryApp : public CWinApp {
 public:
  CDirectoryApp();

  // Runs the main dialog until the user ends it; false, so that no message
  // loop follows and the process ends.
  bool InitInstance() override;
};
