#include "CDirectoryApp.h"

#include "CDirectoryDlg.h"

CDirectoryApp::CDirectoryApp() : CWinApp(nullptr) {}

bool CDirectoryApp::InitInstance() {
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
