// The copy commands of the result list.
#include "directory/CopyRow.h"

#include <span>

#include "directory/RowText.h"

std::string CopiedText(const TRowStore& rows, std::uint32_t row, CopyPart part) {
  const auto cells = RowCells(rows, row);
  // The span views the local cells above, so narrowing it to the phone copies no string.
  std::span<const TString> copied(cells);
  if (part == CopyPart::kPhone) copied = copied.subspan(TSubscriber::kPhone, 1);
  std::string text;
  AppendRowText(copied, kTabRowForm, text);
  return text;
}

bool CopyRow(const TRowStore& rows, int selected, CopyPart part, TClipboard& clipboard) {
  // The sign is tested before the cast, so a negative index never reaches the unsigned comparison;
  // with three rows, 2 passes and 3 fails.
  if (selected < 0 || static_cast<std::uint32_t>(selected) >= rows.RowCount()) return false;
  return clipboard.SetText(CopiedText(rows, static_cast<std::uint32_t>(selected), part));
}
