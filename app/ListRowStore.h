// ListRowStore: the result list control seen as a store of rows, so that the
// window-free search, sort and save work on the real list. It borrows the
// list, which must stay attached while the store is used; the cells keep
// their whole Windows-1251 texts. Single-threaded.
#pragma once

#include "directory/TRowStore.h"
#include "win/CControls.h"

class ListRowStore : public TRowStore {
 public:
  explicit ListRowStore(CListCtrl& list) : list_(list) {}

  std::uint32_t RowCount() const override;
  // The cell's whole text, however long.
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  // Inserts a row below the last with the entry's fields in the columns of
  // the same index: the first as the item's text (image 0), the others as its
  // sub-items.
  void AppendRow(const TSubscriber& entry) override;

 private:
  CListCtrl& list_;
};
