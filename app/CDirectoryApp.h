// CDirectoryApp: the application object of the directory window. Its start-up
// runs the main dialog modally as the whole user interface; when the dialog
// ends, the process ends. Exactly one exists, the global theApp (ZorgulMain).
// Single-threaded.
#pragma once

#include "win/CWinApp.h"

class CDirectoryApp : public CWinApp {
 public:
  CDirectoryApp();

  // Runs the main dialog until the user ends it, unless the folder's window
  // is open in another process, which is brought to the front instead;
  // false, so that no message loop follows and the process ends.
  bool InitInstance() override;
};
