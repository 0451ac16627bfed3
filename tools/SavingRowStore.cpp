// The row store that writes as it goes. Each row passes through a table of
// one row and the row form's own writer, so the bytes are those of a writing
// of all rows at once.
#include "SavingRowStore.h"

TString SavingRowStore::CellText(std::uint32_t, std::uint32_t) const { return TString(); }

void SavingRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void SavingRowStore::Clear() { count_ = 0; }

void SavingRowStore::AppendRow(const TSubscriber& entry) {
  one_.Clear();
  one_.AppendRow(entry);
  if (!WriteRows(one_, output_, out_)) ok_ = false;
  ++count_;
}
