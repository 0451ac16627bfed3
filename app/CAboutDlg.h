// CAboutDlg: the About box, built from the template IDD_ABOUT: the program's
// date and version and an OK button. It has no members and handles nothing
// itself; OK, Esc and the close box end it. Made without a parent: the
// window layer then gives it the main window as its owner, so it stands above
// the main dialog from either place that opens it. Single-threaded.
#pragma once

#include "win/CDialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  ~CAboutDlg() override;

  // An empty map over the base dialog's.
  const MessageMap* GetMessageMap() const override;

 protected:
  // Attaches nothing: the box has no controls that the program reads.
  void DoDataExchange(CDataExchange* dx) override;
};
