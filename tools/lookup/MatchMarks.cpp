// The matched part of each cell, found as the search finds its fields.
#include "tools/lookup/MatchMarks.h"

#include <algorithm>

namespace {

// Stands for no match, since 0 is a real offset: the start of the field.
constexpr std::uint32_t kNowhere = ~std::uint32_t{0};

// Reads text.size() bytes of field, so the caller must make sure that many remain. The bytes are
// made unsigned because they index fold, where a negative char would fall before the table.
bool SameBytes(const char* field, const std::string& text, const std::uint8_t* fold) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto a = static_cast<std::uint8_t>(field[i]);
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (fold != nullptr ? fold[a] != fold[b] : a != b) return false;
  }
  return true;
}

}  // namespace

// The query's texts and rules are copied, but fold is kept as a pointer and must outlive the
// marker; null means an exact comparison.
MatchMarker::MatchMarker(const TSubscriber& query,
                         std::span<const TFieldMatch, TSubscriber::kFieldCount> rules,
                         const std::uint8_t* fold)
    : fold_(fold) {
  const auto fields = query.Fields();
  for (std::uint32_t f = 0; f < TSubscriber::kFieldCount; ++f) {
    texts_[f].assign(fields[f].Data(), fields[f].Length());
    rules_[f] = rules[f];
  }
}

// Only kInside compares bytes. The other two rules give the place where a match must lie, so the
// result means something only for a record that the search has already accepted.
std::uint32_t MatchMarker::FoundAt(std::uint32_t field, const char* bytes, std::uint32_t width) const {
  const std::string& text = texts_[field];
  if (text.empty() || text.size() > width) return kNowhere;
  const auto length = static_cast<std::uint32_t>(text.size());
  switch (rules_[field]) {
    case TFieldMatch::kStart: return 0;
    case TFieldMatch::kAfterSpaces: {
      std::uint32_t spaces = 0;
      while (spaces < width && bytes[spaces] == ' ') ++spaces;
      return spaces;
    }
    case TFieldMatch::kInside:
      // The first occurrence wins. A text of 3 bytes in a field of 10 is tried at offsets 0 to 7.
      for (std::uint32_t at = 0; at + length <= width; ++at) {
        if (SameBytes(bytes + at, text, fold_)) return at;
      }
      return kNowhere;
  }
  return kNowhere;
}

// One index serves the column, its query text and its rule, so the three must keep the same order.
RowMarks MatchMarker::MarksOf(const ImageRowLayout& layout, const char* image) const {
  RowMarks marks{};
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
    const ImageRowLayout::Cell& cell = layout.cells[c];
    if (cell.inside == 0) continue;  // a field that the table lacks
    const char* field = image + cell.offset;
    const std::uint32_t at = FoundAt(c, field, cell.inside);
    if (at == kNowhere) continue;
    // The cell begins lead bytes into the field (the spaces in front that
    // ImageCell passes).
    const std::string_view shown = ImageCell(cell, image);
    const auto lead = static_cast<std::int64_t>(shown.data() - field);
    // Signed, because a match may begin in the spaces that the cell leaves out. For a field of
    // three spaces and "2289355", matched from its start by a query of the same ten bytes, at is 0
    // and lead is 3: begin is -3, clamped to 0, and end is 7, which marks the whole number.
    const std::int64_t begin = static_cast<std::int64_t>(at) - lead;
    const std::int64_t end = begin + static_cast<std::int64_t>(texts_[c].size());
    const auto size = static_cast<std::int64_t>(shown.size());
    marks[c].begin = static_cast<std::uint32_t>(std::clamp<std::int64_t>(begin, 0, size));
    marks[c].end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(end, 0, size));
  }
  return marks;
}
