// TRowStore: a store of result rows of one cell per field of TSubscriber,
// addressed by row and column from 0. The search fills it, the sort reorders
// its cell texts in place, and the save reads it out; it is the window's list
// control or a plain table of strings (TRowTable) elsewhere.
#pragma once

#include <cstdint>

#include "core/TString.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"

class TRowStore {
 public:
  static constexpr std::uint32_t kColumns = TSubscriber::kFieldCount;

  virtual ~TRowStore() = default;
  virtual std::uint32_t RowCount() const = 0;
  // The whole text of a cell.
  virtual TString CellText(std::uint32_t row, std::uint32_t column) const = 0;
  virtual void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) = 0;
  // Removes every row.
  virtual void Clear() = 0;
  // Adds a row at the end with the fields of entry, in their order, as its
  // cells.
  virtual void AppendRow(const TSubscriber& entry) = 0;
  // Adds the row of the image of table's record (its deletion flag first),
  // the cells being what ReadRecord would read of it, when the store makes
  // its row from the image itself, and returns true; a store that does not
  // returns false, and is given the row by AppendRow instead.
  virtual bool AppendImage(const TStreamDbf& /*table*/, std::uint32_t /*record*/, const char* /*image*/) {
    return false;
  }
  // true once a row could not be taken (a store that writes its rows out has
  // lost its output): a search ends there instead of reading on for rows
  // that would be lost too. A store that keeps its rows never fails.
  virtual bool Failed() const { return false; }
};
