// The column sort of the main dialog: a header click sorts the list's rows by
// that column. Only the cell texts move; what else an item carries (its
// selection) stays with the position.
#include "app/CDirectoryDlg.h"
#include "app/ListRowStore.h"
#include "directory/SortRows.h"

void CDirectoryDlg::OnColumnClickResults(NMHDR* header, LRESULT* result) {
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  if (column >= 0 && column < static_cast<int>(TRowStore::kColumns)) {
    ListRowStore rows(m_Results);
    // Drawn once, reordered, rather than cell by cell as the sort rewrites.
    const CRedrawHold listDrawnAtTheEnd(m_Results);
    SortRows(rows, static_cast<std::uint32_t>(column));
  }
  *result = 0;
}
