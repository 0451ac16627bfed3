// The controls of a dialog that the application works through. Each wraps a
// widget created from the dialog template and attached with DDX_Control; the
// texts of the inputs, the street list and the list's cells are Windows-1251
// bytes. Single-threaded.
#pragma once

#include <string>
#include <string_view>

#include "win/CWnd.h"
#include "win/DrawThrottle.h"
#include "win/WinResources.h"

// A one-line input. It accepts only characters that Windows-1251 has: one it
// lacks is refused as it is typed or pasted, so an input never holds text that
// could turn into another byte; a letter given as its base and a combining
// mark (И and U+0306, as the tools take it too) goes in as the one letter.
class CEdit : public CWnd {};

// A drop-down combo box: an input like CEdit and a list of entries kept in
// the order added. Enter in it runs the dialog's default button and adds
// nothing to the list.
class CComboBox : public CWnd {
 public:
  // Adds text at the end of the list (no sort); returns its index.
  int AddString(const char* text);
  // Adds entries at the end of the list in their order, as AddString does
  // each, but in one go: entries holds them back to back, each ended by its
  // NUL (two NULs in a row give an empty entry). The list is built and drawn
  // once however long it is, with no cost of its own per entry where the
  // toolkit allows (Qt's box keeps the block and makes an entry's text when
  // it is shown).
  void AddStrings(std::string_view entries);
  int GetCount() const;
  // The length in bytes of entry index, or -1 when there is none.
  int GetLBTextLen(int index) const;
  // Copies entry index and a NUL into buffer (room for GetLBTextLen + 1);
  // returns its length, or -1 when there is none.
  int GetLBText(int index, char* buffer) const;
};

// A report list of text columns. It is the store of its cells: each keeps the
// bytes it was given and shows them decoded, so every byte 0x01 to 0xFF comes
// back unchanged. It never sorts by itself.
class CListCtrl : public CWnd {
 public:
  // Inserts a column with a title (program text), format and width in pixels.
  int InsertColumn(int index, const char* title, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
  int GetColumnCount() const;
  // The title (program text) and width in pixels of a column, for tests and
  // layout; empty and 0 for no such column.
  std::string GetColumnTitle(int column) const;
  int GetColumnWidth(int column) const;
  // Inserts a row at index with text in column 0 and the other cells empty;
  // returns the row's index, or -1.
  int InsertItem(int index, const char* text, int image = 0);
  // Replaces one cell's text; false when there is no such cell.
  bool SetItemText(int row, int column, const char* text);
  // Copies at most size - 1 bytes of the cell and a NUL into buffer; returns
  // the bytes copied (0 for no such cell).
  int GetItemText(int row, int column, char* buffer, int size) const;
  // The cell's length in bytes (0 for no such cell).
  int GetItemTextLength(int row, int column) const;
  int GetItemCount() const;
  bool DeleteAllItems();
  // The selected row, or -1; selecting a row (which also makes it current),
  // for tests and the keyboard.
  int GetSelectionMark() const;
  void SetSelectionMark(int row);
  // The first row after item (-1: the first of all) in a state of flags:
  // LVNI_FOCUSED the current row, the one that the keyboard's focus marks in
  // the list, selected or not; LVNI_SELECTED the selected one. -1 for none.
  // Tab into a list with rows makes its first row current, and Home, End and
  // the arrows select the row they move to, Home also the current one.
  int GetNextItem(int item, int flags) const;

  // The list's extended styles: LVS_EX_FULLROWSELECT shows a selected row
  // highlighted across every column. Sets the styles in mask to those of
  // styles; returns the styles before.
  std::uint32_t SetExtendedStyle(std::uint32_t styles, std::uint32_t mask = 0);
  std::uint32_t GetExtendedStyle() const;
  // The row at point (in the list's client pixels), or -1 over no row: the
  // header, an empty place below the rows.
  int HitTest(POINT point) const;
  // The rectangle of a row across its columns, in the list's client pixels;
  // false when there is no such row.
  bool GetItemRect(int row, RECT* rect) const;
};

// A progress bar over 0 to 100. Every position set is its value at once, but
// it is drawn as DrawThrottle decides: a search does not return to the event
// loop until it ends, so the bar draws itself while the search sets it, at
// most once every 16 ms while it moves, and always when it goes back to 0. A
// position that is not drawn at once is drawn by a later move, or by the
// event loop when the work ends.
class CProgressCtrl : public CWnd {
 public:
  // Moves the bar; returns the previous position.
  int SetPos(int position);
  int GetPos() const;
  void GetRange(int& lower, int& upper) const;
  // Draws the position set last, if the bar does not show it yet: what the
  // event loop does once the work ends. For the layer itself.
  void ShowWaitingPosition();

 private:
  // Gives the control the position set last and draws it now.
  void Show();

  DrawThrottle m_drawing;
  // The Windows control draws itself whenever it takes a position, and
  // holding its drawing off costs more than drawing: a position that is not
  // to be drawn now waits here, for the bar's window m_waitingFor, until a
  // drawing or the loop's timer gives it to the control.
  int m_waitingPosition = 0;
  HWND m_waitingFor = nullptr;
  HWND m_timerFor = nullptr;
};

// Whether control (a member of one of the classes above, or a plain CWnd)
// may be attached to a control of the template class cls; *directoryText
// tells whether its text is directory text (Windows-1251) rather than
// program text. For DDX_Control and GetDlgItem.
bool ControlFitsClass(const CWnd& control, ControlClass cls, bool* directoryText);
