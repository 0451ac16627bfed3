// CWinApp: the application object. Exactly one exists, a global object
// constructed before the entry point; the layer's main() makes the toolkit
// and calls AfxRunApplication, which prepares the window system, registers
// the fatal error box, and calls InitInstance.
// When InitInstance returns, the process ends with exit code 0 (a fatal error
// or ExitProcess ends it sooner).
#pragma once

#include "win/CWnd.h"
#include "win/MessageMap.h"

class CWinApp {
 public:
  // Registers this object as the application; appName is unused (null).
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Runs the application; the result says whether a message loop should
  // follow, and a dialog application returns false.
  virtual bool InitInstance();
  // Three-dimensional controls are what every layer draws anyway; true.
  bool Enable3dControls();
  // One window per folder (RunningWindow.h): when this program's window for
  // the current folder is open in another process of the same user, asks it
  // to come to the front and returns true, and the start ends (with exit code
  // 0). Otherwise false: this process is the folder's from now on, and its
  // main window, once made, is the one that later starts bring forward. Call
  // it once, first in InitInstance.
  bool BringRunningWindowForward();

  CWnd* m_pMainWnd = nullptr;
};

// The one application object, or null.
CWinApp* AfxGetApp();
// What main does once the toolkit exists: registers the fatal error box and
// runs the application object's InitInstance. Returns the process's exit code
// (0; 1 when there is no application object). Tests call it in a child process.
int AfxRunApplication();
// Hosting of embedded controls: no dialog here embeds any, so there is
// nothing to enable.
void AfxEnableControlContainer();

// The window that owns a window made with parent: parent itself, or without
// one the application's main window (so that a dialog or a box stands above
// the window it blocks), unless window is the main window; null for none.
CWnd* AfxOwnerFor(CWnd* parent, const CWnd* window);
