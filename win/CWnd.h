// CWnd: a window or a control of a dialog, as the application sees it. The
// object does not own its window: a dialog creates the windows of its
// template and attaches them to members with DDX_Control for the life of the
// dialog window. Single-threaded: call only from the user-interface thread.
//
// Encodings. Controls that carry directory text (CEdit, CComboBox, CListCtrl
// cells) take and give Windows-1251 bytes; every other text (captions,
// labels, column titles, message boxes) is the program's own, in UTF-8, as
// are file names. The layer alone converts them for the screen, so the window
// shows them right whatever the system's language or code page.
#pragma once

#include "win/Toolkit.h"

class CWnd {
 public:
  CWnd() = default;
  // Detaches from the window; the window itself stays.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The length of the window's text in bytes of its encoding.
  int GetWindowTextLength() const;
  // Copies at most size - 1 bytes of the text and a NUL into buffer; returns
  // the bytes copied. For the drop-down combo box, the text of its edit part.
  int GetWindowText(char* buffer, int size) const;
  void SetWindowText(const char* text);

  // Shows a modal box with text, caption and one OK button (MB_ICONERROR adds
  // the error icon), owned by this window when it exists, and waits until it
  // is closed. Caption and text are also written to standard error. IDOK.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // The control of this dialog with that id, or null.
  CWnd* GetDlgItem(int id) const;
  // The window's system menu (revert false), or null when it has none; where
  // the windows have no system menu at all, always null.
  CMenu* GetSystemMenu(bool revert);
  bool IsIconic() const;
  void GetClientRect(RECT* rect) const;
  // Converts a point between screen pixels and the window's client pixels.
  void ScreenToClient(POINT* point) const;
  void ClientToScreen(POINT* point) const;
  // Sets the window's big (ICON_BIG) or small (ICON_SMALL) icon; an icon of
  // the resources brings its own picture for each size.
  void SetIcon(HICON icon, int which);
  void SetFocus();
  // While redraw is false the window draws nothing of what changes in it, so
  // that filling or reordering a list of many rows costs no drawing per row;
  // true draws the whole window once, as it now is.
  void SetRedraw(bool redraw);
  // The default handling of the message being handled.
  LRESULT Default();

  // The window behind this object, or null while none is attached: the
  // system's window, or the layer's own where the system has no handles.
  // Only the layer itself (and its tests) looks behind the handle.
  HWND GetSafeHwnd() const { return m_hWnd; }
  // Binds this object to a window; done by DDX_Control and by the dialog.
  // When the window is destroyed, the object is detached by itself.
  void Attach(HWND window, bool directoryText);
  void Detach();

 protected:
  HWND m_hWnd = nullptr;
  bool m_directoryText = false;  // the text is Windows-1251, not UTF-8
};

// Holds a window's drawing off for the life of the object: SetRedraw(false)
// now, SetRedraw(true) when it goes, on every way out of the scope.
class CRedrawHold {
 public:
  explicit CRedrawHold(CWnd& window) : window_(window) { window_.SetRedraw(false); }
  ~CRedrawHold() { window_.SetRedraw(true); }
  CRedrawHold(const CRedrawHold&) = delete;
  CRedrawHold& operator=(const CRedrawHold&) = delete;

 private:
  CWnd& window_;
};
