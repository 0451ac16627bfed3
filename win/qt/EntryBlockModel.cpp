/*
 * Serves list rows from one growing byte string and a vector of offsets into it. Reading a row
 * extends the offsets only as far as that row, by walking from NUL to NUL. That walk holds only
 * while the rows without an offset lie back to back, so every change of the rows first completes
 * the offsets. From then on a row may point anywhere in the bytes, and edits move offsets, not
 * text.
 */
#include "win/qt/EntryBlockModel.h"

#include <QString>

#include <algorithm>
#include <cstring>

#include "win/qt/Cp1251.h"

namespace {

// The entries of a block: the bytes up to its last NUL.
std::string_view Whole(std::string_view entries) {
  // "A", NUL, "B" keeps only "A" and its NUL.
  const std::size_t last = entries.rfind('\0');
  return last == std::string_view::npos ? std::string_view() : entries.substr(0, last + 1);
}

}  // namespace

EntryBlockModel::EntryBlockModel(std::string_view entries, QObject* parent) : QAbstractListModel(parent) {
  Add(entries);
}

void EntryBlockModel::Append(std::string_view entries) {
  // The view must be told the row range before the rows change, so they are counted here first;
  // bytes after the last NUL do not alter the count.
  const auto count = static_cast<int>(std::count(entries.begin(), entries.end(), '\0'));
  if (count == 0) return;
  beginInsertRows(QModelIndex(), m_count, m_count + count - 1);
  Add(entries);
  endInsertRows();
}

void EntryBlockModel::Add(std::string_view entries) {
  entries = Whole(entries);
  const auto added = static_cast<int>(std::count(entries.begin(), entries.end(), '\0'));
  if (added == 0) return;
  // The rows so far keep their starts; the first new entry begins at the
  // end of the bytes, and the others follow it back to back.
  FindAllStarts();
  // Stored outright, since the last row's entry need not be the last in m_bytes once rows were
  // set, inserted or removed.
  m_starts.push_back(static_cast<std::uint32_t>(m_bytes.size()));
  m_bytes.append(entries);
  m_count += added;
}

std::uint32_t EntryBlockModel::StartOf(int row) const {
  const auto wanted = static_cast<std::size_t>(row);
  while (m_starts.size() <= wanted) {
    // Steps over one entry and its NUL: "AB", "" and "C" begin at 0, 3 and 4.
    const char* const entry = m_bytes.data() + m_starts.back();
    m_starts.push_back(static_cast<std::uint32_t>(entry + std::strlen(entry) + 1 - m_bytes.data()));
  }
  return m_starts[wanted];
}

void EntryBlockModel::FindAllStarts() {
  if (m_count > 0) StartOf(m_count - 1);
}

int EntryBlockModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant EntryBlockModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_count) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const char* const entry = m_bytes.data() + StartOf(index.row());
  return DecodeCp1251(entry, static_cast<qsizetype>(std::strlen(entry)));
}

bool EntryBlockModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= m_count) return false;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  // Must come before the row's start moves to the end, or a later walk would go on from there and
  // miss the rows after it.
  FindAllStarts();
  m_starts[static_cast<std::size_t>(index.row())] = static_cast<std::uint32_t>(m_bytes.size());
  // Appended as a C string, so a NUL inside the text ends it and the entry keeps exactly one.
  m_bytes.append(EncodeCp1251(value.toString()).constData());
  m_bytes.push_back('\0');
  emit dataChanged(index, index, {role});
  return true;
}

bool EntryBlockModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || row > m_count || count <= 0) return false;
  beginInsertRows(parent, row, row + count - 1);
  FindAllStarts();
  // Empty entries, each the one NUL added for them.
  const auto empty = static_cast<std::uint32_t>(m_bytes.size());
  m_bytes.push_back('\0');
  // The new rows can share one start because setData gives a row new bytes and never writes over
  // old ones.
  m_starts.insert(m_starts.begin() + row, static_cast<std::size_t>(count), empty);
  m_count += count;
  endInsertRows();
  return true;
}

bool EntryBlockModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > m_count) return false;
  beginRemoveRows(parent, row, row + count - 1);
  FindAllStarts();
  // Only the starts go; the removed text stays in m_bytes, so the other offsets remain valid.
  m_starts.erase(m_starts.begin() + row, m_starts.begin() + row + count);
  m_count -= count;
  endRemoveRows();
  return true;
}
