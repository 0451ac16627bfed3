// The row store that writes as it goes. Each line holds the bytes that a
// writing of all rows at once gives the row (the row form's own
// AppendRowBytes); the test holds the two against each other.
#include "tools/lookup/SavingRowStore.h"

TString SavingRowStore::CellText(std::uint32_t, std::uint32_t) const { return TString(); }

void SavingRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void SavingRowStore::Clear() {
  count_ = 0;
  writer_.ForgetTable();
}

bool SavingRowStore::AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) {
  writer_.AddImage(table, record, image);
  ++count_;
  return true;
}

void SavingRowStore::AppendRow(const TSubscriber& entry) {
  writer_.AddCells(entry.Fields());
  ++count_;
}
