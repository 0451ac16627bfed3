#include "app/MainWindowTitle.h"

#include "core/NumberText.h"

namespace {

// The genitive of "запись" after "из N": singular after a number that ends
// in 1 (but not in 11), plural after every other.
const char* RecordsAfter(std::uint32_t count) {
  return count % 10 == 1 && count % 100 != 11 ? "записи" : "записей";
}

}  // namespace

TString MainWindowTitle(std::uint32_t held, std::uint32_t counted) {
  TString title("Зоргуль");
  if (held >= counted) return title;
  return title + " — неполная база: " + DecString(held) + " из " + DecString(counted) + " " +
         RecordsAfter(counted);
}
