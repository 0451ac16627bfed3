// The row store that saves as it goes. Each line holds the bytes that a save
// of all rows at once writes for the row, with the saved format's own
// separators; the test holds the two against each other.
#include "SavingRowStore.h"

TString SavingRowStore::CellText(std::uint32_t, std::uint32_t) const { return TString(); }

void SavingRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void SavingRowStore::Clear() { count_ = 0; }

void SavingRowStore::AppendRow(const TSubscriber& entry) {
  line_.clear();
  for (const TString& cell : entry.Fields()) {
    line_.append(cell.Data(), cell.Length());
    line_.append(kSavedSeparator, 2);
  }
  line_.append(kSavedLineEnd, 2);
  if (!out_.Write(line_.data(), static_cast<std::uint32_t>(line_.size()))) ok_ = false;
  ++count_;
}
