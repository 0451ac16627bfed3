// The search command of the main dialog: the query inputs become a query, and
// the window-free scan fills the result list and moves the progress bar.
#include <cstdint>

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

  WarnIfCut();
  ListRowStore rows(m_Results);
  ProgressBarSink progress(m_Progress);
  // The list is drawn once, with all its rows, when the scan ends: drawn row
  // by row, 257 rows cost far more than the scan itself on some systems.
  // The progress bar still moves meanwhile.
  const CRedrawHold listDrawnAtTheEnd(m_Results);
  RunSearch(m_Table, query, rows, progress);
}
