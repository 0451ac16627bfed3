// CAboutDlg: the About box, built from the template IDD_ABOUT: the program's
// date and version and an OK button. It has no members and handles nothing
// itself; OK, Esc and the close box end it. Always made without a parent.
// Single-threaded.
#pragma once

#include "CDialog.h"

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
