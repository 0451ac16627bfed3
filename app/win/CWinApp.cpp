// The application object and the end of the process.
#include "CWinApp.h"

#include <unistd.h>

#include <cstdio>

#include "FatalError.h"
#include "MessageBoxes.h"

namespace {

CWinApp* g_application = nullptr;

}  // namespace

CWinApp::CWinApp(const char* /*appName*/) {
  // Exactly one object exists; should a second be made, the first stays the
  // application.
  if (!g_application) g_application = this;
}

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

bool CWinApp::InitInstance() { return false; }

bool CWinApp::Enable3dControls() { return true; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_application; }

int AfxRunApplication() {
  SetFatalBox(&ShowFatalBox);
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fputs("No application object\n", stderr);
    return 1;
  }
  app->InitInstance();
  return 0;
}

void AfxEnableControlContainer() {}

void ExitProcess(UINT code) {
  // Output already written must reach its files, but no destructor runs.
  std::fflush(nullptr);
  _exit(static_cast<int>(code));
}
