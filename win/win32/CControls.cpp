// The controls that the application works through, over the system's edit,
// combo box, list view and progress bar: directory texts go in and out as
// Windows-1251 bytes and are shown as UTF-16.
#include "win/CControls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "win/win32/Dpi.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace {

// Copies at most size - 1 bytes and a NUL; the bytes copied.
int CopyOut(const std::string& bytes, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int count = std::min(static_cast<int>(bytes.size()), size - 1);
  bytes.copy(buffer, static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

// The text of an entry of a combo box's list, in UTF-16; false when there
// is none.
bool EntryOf(HWND combo, int index, std::wstring* text) {
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return false;
  std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(entry.data()));
  if (got == CB_ERR) return false;
  entry.resize(static_cast<std::size_t>(got));
  *text = entry;
  return true;
}

// The text of one cell of a list, in UTF-16, however long.
std::wstring CellOf(HWND list, int row, int column) {
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const LRESULT got =
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (got < static_cast<LRESULT>(text.size()) - 1) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.assign(text.size() * 2, L'\0');  // it may have been cut: ask again with more room
  }
}

int ColumnCountOf(HWND list) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

bool HasCell(HWND list, int row, int column) {
  if (!list || row < 0 || column < 0) return false;
  const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  return row < rows && column < std::max(ColumnCountOf(list), 1);
}

}  // namespace

// --- CComboBox -------------------------------------------------------------

int CComboBox::AddString(const char* text) {
  if (!m_hWnd) return -1;
  const std::wstring entry = WideFromCp1251(text ? text : "");
  const LRESULT index = ::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  return index < 0 ? -1 : static_cast<int>(index);
}

void CComboBox::AddStrings(std::string_view entries) {
  if (!m_hWnd || entries.empty()) return;
  // The whole block decoded at once; each entry ends at its NUL, which the
  // control's message takes as the end of its text.
  const std::wstring text = WideFromCp1251(entries.data(), entries.size());
  const std::size_t count = static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\0'));
  // The list is not drawn while it grows, and its room is reserved once
  // instead of growing entry by entry.
  ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(m_hWnd, CB_INITSTORAGE, static_cast<WPARAM>(count),
                 static_cast<LPARAM>(text.size() * sizeof(wchar_t)));
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(L'\0', start);
    if (end == std::wstring::npos) break;
    ::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str() + start));
    start = end + 1;
  }
  ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CComboBox::GetCount() const {
  return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)) : 0;
}

int CComboBox::GetLBTextLen(int index) const {
  std::wstring entry;
  if (!m_hWnd || !EntryOf(m_hWnd, index, &entry)) return -1;
  return static_cast<int>(Cp1251FromWide(entry).size());
}

int CComboBox::GetLBText(int index, char* buffer) const {
  std::wstring entry;
  if (!m_hWnd || !buffer || !EntryOf(m_hWnd, index, &entry)) return -1;
  const std::string bytes = Cp1251FromWide(entry);
  return CopyOut(bytes, buffer, static_cast<int>(bytes.size()) + 1);
}

// --- CListCtrl -------------------------------------------------------------

int CListCtrl::InsertColumn(int index, const char* title, int format, int width, int subItem) {
  if (!m_hWnd || index < 0) return -1;
  std::wstring text = WideFromUtf8(title ? title : "");
  LVCOLUMNW column{};
  column.mask =
      LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
  column.fmt = format;
  // Widths are given for a screen of 96 DPI; the list's font grows with the
  // screen's DPI, and its columns with it.
  column.cx = width >= 0 ? ScaledToWindowDpi(m_hWnd, width) : width;
  column.pszText = text.data();
  column.iSubItem = subItem;
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::GetColumnCount() const { return m_hWnd ? ColumnCountOf(m_hWnd) : 0; }

std::string CListCtrl::GetColumnTitle(int column) const {
  if (!m_hWnd || column < 0 || column >= GetColumnCount()) return {};
  wchar_t title[256] = {};
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT;
  info.pszText = title;
  info.cchTextMax = 256;
  if (!::SendMessageW(m_hWnd, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&info))) {
    return {};
  }
  return Utf8FromWide(std::wstring(title));
}

int CListCtrl::GetColumnWidth(int column) const {
  if (!m_hWnd || column < 0 || column >= GetColumnCount()) return 0;
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

int CListCtrl::InsertItem(int index, const char* text, int image) {
  if (!m_hWnd || index < 0) return -1;
  std::wstring cell = WideFromCp1251(text ? text : "");
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = cell.data();
  item.iImage = image;
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CListCtrl::SetItemText(int row, int column, const char* text) {
  if (!HasCell(m_hWnd, row, column)) return false;
  std::wstring cell = WideFromCp1251(text ? text : "");
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = cell.data();
  return ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item)) != 0;
}

int CListCtrl::GetItemText(int row, int column, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!HasCell(m_hWnd, row, column)) return 0;
  return CopyOut(Cp1251FromWide(CellOf(m_hWnd, row, column)), buffer, size);
}

int CListCtrl::GetItemTextLength(int row, int column) const {
  if (!HasCell(m_hWnd, row, column)) return 0;
  return static_cast<int>(Cp1251FromWide(CellOf(m_hWnd, row, column)).size());
}

int CListCtrl::GetItemCount() const {
  return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

bool CListCtrl::DeleteAllItems() {
  return m_hWnd && ::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int CListCtrl::GetSelectionMark() const {
  if (!m_hWnd) return -1;
  return static_cast<int>(
      ::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CListCtrl::SetSelectionMark(int row) {
  if (!m_hWnd) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  if (row < 0 || row >= GetItemCount()) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

int CListCtrl::GetNextItem(int item, int flags) const {
  if (!m_hWnd) return -1;
  return static_cast<int>(
      ::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(item), static_cast<LPARAM>(flags)));
}

// --- CProgressCtrl ---------------------------------------------------------

namespace {

// The timer that gives a waiting position to the control once the event
// loop turns again; the bar has no other.
constexpr UINT_PTR kWaitingPositionTimer = 1;
// Soon after the loop turns: a timer cannot fire sooner.
constexpr UINT kWaitingPositionDelay = USER_TIMER_MINIMUM;

void CALLBACK WaitingPositionTimer(HWND window, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  ::KillTimer(window, id);
  // Null when the object went or was detached meanwhile.
  if (auto* bar = dynamic_cast<CProgressCtrl*>(ObjectOf(window))) bar->ShowWaitingPosition();
}

}  // namespace

// A search sets the bar before every call of the record search, thousands of
// times, and changes it about a hundred times. Under Wine every change that
// the control takes costs requests to the Wine server (its own drawing, and
// more to hold it off), so the control is only given a position when it is
// to be drawn; in between the position waits in the object. Setting a
// position that does not change costs no request at all.
int CProgressCtrl::SetPos(int position) {
  if (!m_hWnd) return 0;
  int lower = 0;
  int upper = 0;
  GetRange(lower, upper);
  const int previous = GetPos();
  const int next = std::clamp(position, lower, upper);
  const bool changed = next != previous;
  if (changed) {
    m_waitingPosition = next;
    m_waitingFor = m_hWnd;
  }
  // The clock is read only when there is something to draw.
  if ((changed || m_drawing.Waiting()) && m_drawing.ShouldDraw(changed, next == lower, DrawClockNow())) {
    // At once: the caller does not return to the message loop until its
    // work ends.
    Show();
  } else if (changed && m_timerFor != m_hWnd) {
    // Drawn by a later move, or by the loop's timer once the work ends. One
    // timer serves every position left waiting until the loop turns.
    if (::SetTimer(m_hWnd, kWaitingPositionTimer, kWaitingPositionDelay, &WaitingPositionTimer) != 0) {
      m_timerFor = m_hWnd;
    }
  }
  return previous;
}

void CProgressCtrl::ShowWaitingPosition() {
  m_timerFor = nullptr;  // called by the timer, which is gone
  if (m_hWnd && m_waitingFor == m_hWnd) Show();
}

void CProgressCtrl::Show() {
  const int shown = static_cast<int>(::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0));
  const int wanted = m_waitingFor == m_hWnd ? m_waitingPosition : shown;
  m_waitingFor = nullptr;
  if (wanted != shown) {
    // The control invalidates what changed; drawn now, whether or not it
    // draws itself on the change.
    ::SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(wanted), 0);
    ::UpdateWindow(m_hWnd);
  } else {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

int CProgressCtrl::GetPos() const {
  if (!m_hWnd) return 0;
  if (m_waitingFor == m_hWnd) return m_waitingPosition;
  return static_cast<int>(::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  PBRANGE range{};
  if (m_hWnd) ::SendMessageW(m_hWnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}
