// The application object, the start that runs it (and the answer to a
// command line before it), and the owner rule of windows made without a
// parent. The program's main() is the layer's.
#include "win/CWinApp.h"

#include <cstdio>

#include "core/FatalError.h"
#include "win/UncaughtExceptions.h"
#include "win/WindowLayer.h"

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

std::optional<int> CWinApp::AnswerCommandLine(const std::vector<std::string>& /*arguments*/) {
  return std::nullopt;
}

bool CWinApp::InitInstance() { return false; }

bool CWinApp::Enable3dControls() { return true; }

CWinApp* AfxGetApp() { return g_application; }

std::optional<int> AfxAnswerCommandLine(const std::vector<std::string>& arguments) {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->AnswerCommandLine(arguments) : std::nullopt;
}

void InitialiseWindowLayer() {
  SetFatalBox(&ShowFatalBox);
  EndUncaughtOutOfMemoryAsFatal();
  PrepareWindowSystem();
}

int AfxRunApplication() {
  InitialiseWindowLayer();
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fputs("No application object\n", stderr);
    return 1;
  }
  app->InitInstance();
  return 0;
}

void AfxEnableControlContainer() {}

CWnd* AfxOwnerFor(CWnd* parent, const CWnd* window) {
  if (parent && parent->GetSafeHwnd()) return parent;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd && app->m_pMainWnd != window && app->m_pMainWnd->GetSafeHwnd()) {
    return app->m_pMainWnd;
  }
  return nullptr;
}
