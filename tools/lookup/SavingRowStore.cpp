// The row store that writes as it goes. Each line holds the bytes that a
// writing of all rows at once gives the row (the row form's own
// AppendRowBytes); the test holds the two against each other.
#include "tools/lookup/SavingRowStore.h"

TString SavingRowStore::CellText(std::uint32_t, std::uint32_t) const { return TString(); }

void SavingRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void SavingRowStore::Clear() {
  count_ = 0;
  layout_table_ = nullptr;
}

bool SavingRowStore::AppendImage(const TStreamDbf& table, std::uint32_t /*record*/, const char* image) {
  if (layout_table_ != &table) {
    layout_ = ImageRowLayoutOf(table, output_);
    image_line_ = std::make_unique<char[]>(layout_.most);
    layout_table_ = &table;
  }
  const char* const end = WriteImageRow(layout_, image, image_line_.get());
  if (!out_.Write(image_line_.get(), static_cast<std::uint32_t>(end - image_line_.get()))) ok_ = false;
  ++count_;
  return true;
}

void SavingRowStore::AppendRow(const TSubscriber& entry) {
  line_.clear();
  AppendRowBytes(entry.Fields(), output_, line_);
  if (!out_.Write(line_.data(), static_cast<std::uint32_t>(line_.size()))) ok_ = false;
  ++count_;
}
