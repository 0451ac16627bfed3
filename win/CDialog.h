// CDialog: a dialog built from a template of the application's resources.
// The routing of messages to the message map is the same on every layer;
// making and running the window is the layer's.
// DoModal creates its window and controls (positions and sizes from dialog
// units, converted with the dialog font's metrics; a fixed size; template
// order as tab order), runs OnInitDialog, and runs the dialog modally until
// EndDialog. Enter runs the default push button, Esc and the close box end
// the dialog with IDCANCEL. The object owns its window while it exists.
// Single-threaded.
#pragma once

#include <memory>

#include "win/CWnd.h"
#include "win/MessageMap.h"

class CDialog;
class DialogWindow;

// Passed to DoDataExchange: attaches controls of the dialog to members.
class CDataExchange {
 public:
  explicit CDataExchange(CDialog* dialog) : m_pDlgWnd(dialog) {}
  CDialog* m_pDlgWnd;
};

// Attaches the control with that id to control, for the life of the dialog
// window. The control's class must be the template's; a mismatch or a missing
// id is a program error and ends the program.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the window, runs it modally and returns EndDialog's result.
  virtual int DoModal();
  // Creates the window without running it modally (for tests and tools):
  // OnInitDialog has run and the window is shown. False when the template is
  // missing.
  bool Create();
  // Ends the dialog with result; the window is hidden and then destroyed.
  void EndDialog(int result);
  void DestroyWindow();

  // Runs DoDataExchange; returns true so that the focus goes to the first
  // control with a tab stop.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  // Both end the dialog: OnOK with IDOK, OnCancel with IDCANCEL.
  virtual void OnOK();
  virtual void OnCancel();

  // The dialog's message map; the base map is empty.
  virtual const MessageMap* GetMessageMap() const;

  // Routes a message to the message map (the layer calls these when a button
  // is clicked or a header is clicked, a key is pressed in a list, a menu
  // item is chosen or a context menu is asked for; tests may too). False
  // when no entry handles it. A command that no entry handles still ends the
  // dialog when it is IDOK (OnOK) or IDCANCEL (OnCancel), and then counts as
  // handled. While a handler of this dialog runs, a further message is
  // dropped (false): one handler at a time.
  bool OnCommand(int id, UINT code = BN_CLICKED);
  bool OnNotify(NMHDR* header, LRESULT* result);
  bool OnSysCommand(UINT id, LPARAM parameter);
  // The entry's icon, or null when the map has no entry.
  HCURSOR OnQueryDragIcon();
  // A context menu asked for in window (a control of this dialog, or the
  // dialog) at point, in screen pixels, or (-1, -1) from the keyboard.
  bool OnContextMenu(CWnd* window, POINT point);

  UINT TemplateId() const { return m_templateId; }

 protected:
  UINT m_templateId;
  CWnd* m_pParentWnd;
  int m_result = IDCANCEL;

 private:
  friend class DialogWindow;  // the layer's window, which routes to the map

  struct State;  // the layer's window of the dialog
  // Creates the window and its controls, runs OnInitDialog and places the
  // focus; false when the template is missing.
  bool CreateAndInitialise();
  // Runs OnInitDialog as a handler of this dialog; its result.
  bool RunInitDialog();
  // Routes a paint message to the map's paint entry; false when there is
  // none or another handler runs, and the window then paints itself.
  bool RoutePaint();
  const MessageMapEntry* FindEntry(MessageKind kind, int controlId, UINT code) const;

  std::unique_ptr<State> m_state;
  bool m_handling = false;  // a handler of this dialog runs
};
