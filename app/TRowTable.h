// TRowTable: a TRowStore kept in memory, for the command-line lookup and for
// tests. Not thread-safe.
#pragma once

#include <vector>

#include "TRowStore.h"

class TRowTable : public TRowStore {
 public:
  std::uint32_t RowCount() const override;
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  void AppendRow(const TSubscriber& entry) override;

 private:
  std::vector<std::vector<TString>> rows_;
};
