#include "app/CDirectoryApp.h"

#include "app/CDirectoryDlg.h"
#include "app/CommandLineAnswer.h"
#include "stream/FileSystem.h"

CDirectoryApp::CDirectoryApp() : CWinApp(nullptr) {}

std::optional<int> CDirectoryApp::AnswerCommandLine(const std::vector<std::string>& arguments) {
  const std::optional<std::string> text = CommandLineAnswer(arguments);
  if (!text) return std::nullopt;
  return AfxWriteCommandLineText(*text) ? 0 : 1;
}

bool CDirectoryApp::InitInstance() {
  // A start in a folder whose window is open brings that window to the front
  // and ends, with exit code 0: that window holds the folder's table.
  if (BringRunningWindowForward()) return false;
  // A save beyond a limit on the size of files fails as on a full disk,
  // with its box, instead of ending the window with the list; and an
  // interrupt takes an unfinished saved file with it.
  IgnoreFileSizeLimitSignal();
  RemoveTemporariesOnEndingSignals();
  AfxEnableControlContainer();
  Enable3dControls();

  // The dialog's constructor opens the table, or ends the process.
  CDirectoryDlg dialog(nullptr);
  m_pMainWnd = &dialog;
  dialog.DoModal();
  // The dialog is destroyed here; the window pointer must not outlive it.
  m_pMainWnd = nullptr;
  return false;
}
