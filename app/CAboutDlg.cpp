/*
 * Builds the About box and leaves its behaviour to CDialog.
 */
#include "app/CAboutDlg.h"

#include "app/resources/Resources.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) { DirectoryResources(); }

CAboutDlg::~CAboutDlg() = default;

const MessageMap* CAboutDlg::GetMessageMap() const {
  // Static, so the returned pointer stays valid after the call.
  static const MessageMap map{CDialog::GetMessageMap(), {}};
  return &map;
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }
