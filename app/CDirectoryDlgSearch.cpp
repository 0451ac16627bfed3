// The search command of the main dialog: the table follows its file, the
// query inputs become a query, and the window-free scan fills the result list
// and moves the progress bar.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/CDirectoryDlg.h"
#include "app/ListRowStore.h"
#include "app/ProgressBarSink.h"
#include "directory/SearchCommand.h"
#include "directory/TSubscriber.h"

TString GetControlText(const CWnd& control) {
  // The length is an upper bound of what the control then delivers, so the
  // text is taken up to its NUL and none of the filling spaces remain.
  TString s;
  const int n = control.GetWindowTextLength();
  s.SetLength(static_cast<std::uint32_t>(n), ' ');
  control.GetWindowText(s.Data(), n + 1);
  return TString(s.Data());
}

void CDirectoryDlg::OnSearch() {
  TSubscriber query;
  // Taken as typed: nothing trimmed, no case changed; an empty input matches
  // every record.
  const auto inputs = QueryInputs();
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    query.Value(i).Assign(GetControlText(*inputs[i].control));
  }
  AlignQuery(query);

  // The table as its name gives it now: another program may have replaced,
  // rewritten or cut it since the last search. One that can no longer be
  // used is refused by the rules of the start, with their box and reason,
  // but the window stays with what the user typed: the cause may pass (a
  // lookup that holds the new table for a moment, a copy not yet done), and
  // the next search tries the table again. This search lists nothing, so
  // that no row of the old table passes for its answer.
  if (const std::optional<TDirectoryRefusal> refused = FollowDirectoryTable(m_Table)) {
    m_Results.DeleteAllItems();
    m_Progress.SetPos(0);
    std::fprintf(stderr, "phone.dbf: %s\n", refused->Text().Data());
    std::fflush(stderr);
    MessageBox("Ошибка базы phone.dbf", "Ошибка", MB_OK);
    return;
  }
  WarnIfCut();
  ListRowStore rows(m_Results);
  ProgressBarSink progress(m_Progress);
  // The list is drawn once, with all its rows, when the scan ends: drawn row
  // by row, 257 rows cost far more than the scan itself on some systems.
  // The progress bar still moves meanwhile.
  const CRedrawHold listDrawnAtTheEnd(m_Results);
  RunSearch(m_Table, query, rows, progress);
}
