// The .mo layout: a header of 32-bit numbers (the magic 0x950412DE in the
// file's byte order, the revision, the number of texts N, and the offsets of
// the table of originals and the table of translations), then for each
// table N pairs of a length and an offset, each text NUL-terminated there.
#include "tools/terminal/MessageCatalogue.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kMagic = 0x950412DEu;

class MoBytes {
 public:
  explicit MoBytes(std::string_view bytes) : bytes_(bytes) {}

  // The 32-bit number at offset in the file's order; false past the end.
  bool Number(std::uint64_t offset, bool swapped, std::uint32_t& value) const {
    if (offset + 4 > bytes_.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    value =
        swapped
            ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
            : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
    return true;
  }

  // The text of table entry index (a length and an offset); false when it
  // does not lie inside the file.
  bool Text(std::uint32_t table, std::uint32_t index, bool swapped, std::string_view& text) const {
    std::uint32_t length = 0;
    std::uint32_t offset = 0;
    const std::uint64_t entry = std::uint64_t{table} + std::uint64_t{index} * 8;
    if (!Number(entry, swapped, length) || !Number(entry + 4, swapped, offset)) return false;
    if (std::uint64_t{offset} + length >= bytes_.size()) return false;  // its NUL too
    text = bytes_.substr(offset, length);
    return true;
  }

  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace

bool MessageCatalogue::Read(std::string_view mo) {
  translations_.clear();
  const MoBytes bytes(mo);
  std::uint32_t magic = 0;
  std::uint32_t swapped_magic = 0;
  if (!bytes.Number(0, false, magic) || !bytes.Number(0, true, swapped_magic)) return false;
  if (magic != kMagic && swapped_magic != kMagic) return false;
  const bool swapped = magic != kMagic;
  std::uint32_t count = 0;
  std::uint32_t originals = 0;
  std::uint32_t translated = 0;
  if (!bytes.Number(8, swapped, count) || !bytes.Number(12, swapped, originals) ||
      !bytes.Number(16, swapped, translated) || count > bytes.Size() / 8) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view english;
    std::string_view text;
    if (!bytes.Text(originals, i, swapped, english) || !bytes.Text(translated, i, swapped, text)) {
      translations_.clear();
      return false;
    }
    // The header (the empty original) and empty translations are no texts.
    if (!english.empty() && !text.empty()) translations_.emplace(english, text);
  }
  return true;
}

const char* MessageCatalogue::Find(const char* english) const {
  const auto found = translations_.find(english);
  return found == translations_.end() ? nullptr : found->second.c_str();
}
