// EntryBlockModel: the entries of a drop-down box kept in one block, for a
// list of tens of thousands of streets: their Windows-1251 bytes back to
// back as they came, each ended by its NUL, counted in one pass, where a
// list of strings would make and decode one string per entry. The box's view
// asks only for the entries it shows: an entry's text is decoded when it is
// asked for, and where the entries begin is found only as far as the rows
// asked for reach, so that a box that is never dropped costs nothing per
// entry. Rows are inserted, set and removed as in any list model, for the
// box's own use (an entry added later). Owned by its box; single-threaded, as
// the toolkit's models are.
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EntryBlockModel final : public QAbstractListModel {
 public:
  // The entries of a block as CComboBox::AddStrings takes it: each ended by
  // its NUL (bytes after the last NUL are no entry).
  EntryBlockModel(std::string_view entries, QObject* parent);

  // Appends the entries of another block.
  void Append(std::string_view entries);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // An entry's text for the display and the edit role; nothing for others.
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool insertRows(int row, int count, const QModelIndex& parent) override;
  bool removeRows(int row, int count, const QModelIndex& parent) override;

 private:
  // Adds the entries of a block at the end of m_bytes and counts them.
  void Add(std::string_view entries);
  // Where the entry of row begins in m_bytes (row < m_count): the starts are
  // found from the last one found on, up to row.
  std::uint32_t StartOf(int row) const;
  // Finds every start, before the rows change.
  void FindAllStarts();

  // The entries' bytes, each ended by its NUL; an entry set later is added
  // at the end, and the text it replaced stays unused.
  std::string m_bytes;
  int m_count = 0;
  // Where the entries of the first rows begin in m_bytes, as far as found
  // (never empty while there are rows); the entries of the others follow
  // the last one found, back to back.
  mutable std::vector<std::uint32_t> m_starts;
};
