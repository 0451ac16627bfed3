// The copy commands of the main dialog: Ctrl+C or Ctrl+Insert in the result
// list, and the list's context menu («Копировать строку», «Копировать
// номер»), put the selected row, or its phone, on the clipboard as one line
// of tab-separated cells (CopyRow.h); without a selected row they act on the
// current one, which the keyboard's focus marks (Tab into the list makes its
// first row current). Without either nothing changes on the clipboard, and
// the context menu does not appear; a clipboard that another program holds
// is shown in a box.
#include "app/CDirectoryDlg.h"
#include "app/ClipboardSink.h"
#include "app/ListRowStore.h"
#include "app/resources/Resources.h"
#include "directory/CopyRow.h"
#include "win/CPopupMenu.h"

namespace {

bool KeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// The row that the copy commands act on: the selected one, or else the
// current one; -1 for none.
int RowActedOn(const CListCtrl& list) {
  const int selected = list.GetSelectionMark();
  return selected >= 0 ? selected : list.GetNextItem(-1, LVNI_FOCUSED);
}

}  // namespace

void CDirectoryDlg::OnKeyDownResults(NMHDR* header, LRESULT* result) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  *result = 0;
  if (!KeyDown(VK_CONTROL) || KeyDown(VK_MENU) || KeyDown(VK_SHIFT)) return;
  if (key->wVKey == 'C' || key->wVKey == VK_INSERT) CopySelected(CopyPart::kRow);
}

void CDirectoryDlg::OnContextMenu(CWnd* window, POINT point) {
  if (window == nullptr || window->GetSafeHwnd() != m_Results.GetSafeHwnd()) return;
  int row = -1;
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: at the row that the copy acts on, if there is one,
    // selected first, as a right click selects its row.
    row = RowActedOn(m_Results);
    RECT rect;
    if (row < 0 || !m_Results.GetItemRect(row, &rect)) return;
    if (m_Results.GetSelectionMark() != row) m_Results.SetSelectionMark(row);
    point = POINT{rect.left + 8, rect.bottom};
    m_Results.ClientToScreen(&point);
  } else {
    // A right click selects the row under it first, as a list does; on an
    // empty place of the list there is no menu.
    POINT client = point;
    m_Results.ScreenToClient(&client);
    row = m_Results.HitTest(client);
    if (row < 0) return;
    if (m_Results.GetSelectionMark() != row) m_Results.SetSelectionMark(row);
  }
  CPopupMenu menu;
  menu.AppendItem(ID_COPY_ROW, "Копировать строку\tCtrl+C");
  menu.AppendItem(ID_COPY_PHONE, "Копировать номер");
  menu.Track(*this, point);
}

void CDirectoryDlg::OnCopyRow() { CopySelected(CopyPart::kRow); }

void CDirectoryDlg::OnCopyPhone() { CopySelected(CopyPart::kPhone); }

void CDirectoryDlg::CopySelected(CopyPart part) {
  const int selected = RowActedOn(m_Results);
  if (selected < 0) return;
  const ListRowStore rows(m_Results);
  ClipboardSink clipboard(*this);
  // Another program may hold the clipboard open for a moment; the user is
  // told, since a paste would otherwise bring back whatever was there.
  if (!CopyRow(rows, selected, part, clipboard)) {
    MessageBox("Буфер обмена занят другой программой: ничего не скопировано", "Ошибка", MB_OK);
  }
}
