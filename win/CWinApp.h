// CWinApp: the application object. Exactly one exists, a global object
// constructed before the entry point; the layer's main() first lets it answer
// a command line that needs no window (AfxAnswerCommandLine), then makes the
// toolkit and calls AfxRunApplication, which prepares the window system,
// registers the fatal error box, and calls InitInstance.
// When InitInstance returns, the process ends with exit code 0 (a fatal error
// or ExitProcess ends it sooner).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/CWnd.h"
#include "win/MessageMap.h"

class CWinApp {
 public:
  // Registers this object as the application; appName is unused (null).
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Answers, before the toolkit starts, a command line that needs no window
  // (--version, --help): the process's exit status when it did, none when
  // the application is to run. arguments: the words after the program's
  // name, in UTF-8. The default answers none.
  virtual std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments);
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
// What main does before the toolkit exists: the application object's
// AnswerCommandLine (none without an object).
std::optional<int> AfxAnswerCommandLine(const std::vector<std::string>& arguments);
// Writes text (UTF-8) where the command line that started the program reads
// it: standard output. On Windows, whose window program has no console of
// its own, a redirected output gets the bytes, a console (the program's, or
// else the one of the process that started it) the characters, and without
// either a box shows the text. True when the text was written; defined by
// each toolkit folder.
bool AfxWriteCommandLineText(const std::string& text);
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
