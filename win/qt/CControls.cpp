// The controls that the application works through: inputs, the street box,
// the result list and the progress bar.
#include "win/CControls.h"

#include "win/qt/QtWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "win/qt/Cp1251.h"
#include "win/qt/EntryBlockModel.h"

namespace {

// The role of a cell's Windows-1251 bytes; the display role holds them
// decoded.
constexpr int kBytesRole = Qt::UserRole;

QByteArray BytesOf(const char* text) { return QByteArray(text ? text : ""); }

void SetCell(QTreeWidgetItem* item, int column, const QByteArray& bytes) {
  item->setData(column, kBytesRole, bytes);
  item->setData(column, Qt::DisplayRole, DecodeCp1251(bytes));
}

QByteArray CellOf(const QTreeWidgetItem* item, int column) {
  return item->data(column, kBytesRole).toByteArray();
}

// Copies at most size - 1 bytes and a NUL; the bytes copied.
int CopyOut(const QByteArray& bytes, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int count = static_cast<int>(std::min<qsizetype>(bytes.size(), size - 1));
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

}  // namespace

// --- CComboBox -------------------------------------------------------------

namespace {

// Adds to the list of combo by add, leaving the input as it was: the toolkit
// would select the first entry added and put it into an empty input.
template <typename Add>
void KeepingTheInput(QComboBox* combo, Add add) {
  const QString typed = combo->currentText();
  const int selected = combo->currentIndex();
  add();
  if (combo->currentIndex() != selected) combo->setCurrentIndex(selected);
  if (combo->currentText() != typed) combo->setEditText(typed);
}

}  // namespace

// An entry is kept as its text alone: every byte of a name but NUL decodes to
// one character and encodes back to itself, so the text gives the bytes.
int CComboBox::AddString(const char* text) {
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(m_hWnd));
  if (!combo) return -1;
  KeepingTheInput(combo, [&] { combo->addItem(DecodeCp1251(text ? text : "")); });
  return combo->count() - 1;
}

void CComboBox::AddStrings(std::string_view entries) {
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(m_hWnd));
  if (!combo || entries.empty()) return;
  KeepingTheInput(combo, [&] {
    if (combo->count() == 0) {
      // The block as the model of the box, made at once, instead of an item
      // of the toolkit's own model per entry. The combo box owns it and
      // drops the old one.
      combo->setModel(new EntryBlockModel(entries, combo));
    } else if (auto* block = dynamic_cast<EntryBlockModel*>(combo->model())) {
      block->Append(entries);
    } else {
      QStringList names;
      const EntryBlockModel more(entries, nullptr);
      for (int row = 0; row < more.rowCount(); ++row) names.append(more.index(row, 0).data().toString());
      combo->addItems(names);
    }
  });
}

int CComboBox::GetCount() const {
  const auto* combo = qobject_cast<const QComboBox*>(WidgetOf(m_hWnd));
  return combo ? combo->count() : 0;
}

int CComboBox::GetLBTextLen(int index) const {
  const auto* combo = qobject_cast<const QComboBox*>(WidgetOf(m_hWnd));
  if (!combo || index < 0 || index >= combo->count()) return -1;
  return static_cast<int>(EncodeCp1251(combo->itemText(index)).size());
}

int CComboBox::GetLBText(int index, char* buffer) const {
  const auto* combo = qobject_cast<const QComboBox*>(WidgetOf(m_hWnd));
  if (!combo || !buffer || index < 0 || index >= combo->count()) return -1;
  const QByteArray bytes = EncodeCp1251(combo->itemText(index));
  return CopyOut(bytes, buffer, static_cast<int>(bytes.size()) + 1);
}

// --- CListCtrl -------------------------------------------------------------

int CListCtrl::InsertColumn(int index, const char* title, int /*format*/, int width, int /*subItem*/) {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || index < 0) return -1;
  const int count = list->columnCount();
  index = std::min(index, count);
  // The toolkit only appends columns: a column put before others moves the
  // titles, widths and cells of those to the right by one.
  QTreeWidgetItem* header = list->headerItem();
  std::vector<int> widths;
  for (int column = 0; column < count; ++column) widths.push_back(list->columnWidth(column));
  list->setColumnCount(count + 1);
  for (int column = count; column > index; --column) {
    header->setText(column, header->text(column - 1));
    list->setColumnWidth(column, widths[static_cast<std::size_t>(column - 1)]);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list->topLevelItem(row);
      SetCell(item, column, CellOf(item, column - 1));
    }
  }
  for (int row = 0; row < list->topLevelItemCount(); ++row) SetCell(list->topLevelItem(row), index, {});
  header->setText(index, QString::fromUtf8(title ? title : ""));
  list->setColumnWidth(index, width >= 0 ? width : list->header()->defaultSectionSize());
  return index;
}

int CListCtrl::GetColumnCount() const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  return list ? list->columnCount() : 0;
}

std::string CListCtrl::GetColumnTitle(int column) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || column < 0 || column >= list->columnCount()) return {};
  return list->headerItem()->text(column).toStdString();
}

int CListCtrl::GetColumnWidth(int column) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || column < 0 || column >= list->columnCount()) return 0;
  return list->columnWidth(column);
}

int CListCtrl::InsertItem(int index, const char* text, int /*image*/) {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || index < 0) return -1;
  index = std::min(index, list->topLevelItemCount());
  auto* item = new QTreeWidgetItem;
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  const int columns = std::max(list->columnCount(), 1);
  SetCell(item, 0, BytesOf(text));
  for (int column = 1; column < columns; ++column) SetCell(item, column, {});
  list->insertTopLevelItem(index, item);
  return index;
}

bool CListCtrl::SetItemText(int row, int column, const char* text) {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0 ||
      column >= std::max(list->columnCount(), 1)) {
    return false;
  }
  SetCell(list->topLevelItem(row), column, BytesOf(text));
  return true;
}

int CListCtrl::GetItemText(int row, int column, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0) return 0;
  return CopyOut(CellOf(list->topLevelItem(row), column), buffer, size);
}

int CListCtrl::GetItemTextLength(int row, int column) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0) return 0;
  return static_cast<int>(CellOf(list->topLevelItem(row), column).size());
}

int CListCtrl::GetItemCount() const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  return list ? list->topLevelItemCount() : 0;
}

bool CListCtrl::DeleteAllItems() {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return false;
  list->clear();
  return true;
}

int CListCtrl::GetSelectionMark() const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return -1;
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

void CListCtrl::SetSelectionMark(int row) {
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return;
  if (row < 0 || row >= list->topLevelItemCount()) {
    list->clearSelection();
    return;
  }
  list->setCurrentItem(list->topLevelItem(row));
}

int CListCtrl::GetNextItem(int item, int flags) const {
  const auto* list = qobject_cast<const QTreeWidget*>(WidgetOf(m_hWnd));
  if (!list) return -1;
  const int start = std::max(item + 1, 0);
  if ((flags & LVNI_FOCUSED) != 0) {
    QTreeWidgetItem* current = list->currentItem();
    const int row = current ? list->indexOfTopLevelItem(current) : -1;
    if (row < start || ((flags & LVNI_SELECTED) != 0 && !current->isSelected())) return -1;
    return row;
  }
  if ((flags & LVNI_SELECTED) != 0) {
    int found = -1;
    for (QTreeWidgetItem* selected : list->selectedItems()) {
      const int row = list->indexOfTopLevelItem(selected);
      if (row >= start && (found < 0 || row < found)) found = row;
    }
    return found;
  }
  return start < list->topLevelItemCount() ? start : -1;
}

// --- CProgressCtrl ---------------------------------------------------------

int CProgressCtrl::SetPos(int position) {
  auto* bar = qobject_cast<QProgressBar*>(WidgetOf(m_hWnd));
  if (!bar) return 0;
  const int previous = bar->value();
  const int next = std::clamp(position, bar->minimum(), bar->maximum());
  const bool changed = next != previous;
  if (changed) {
    // The bar draws itself at once when its value changes enough; with its
    // updates held off it only takes the value, and the drawing is left to
    // the rule below (or to the event loop, which the re-enabling asks for).
    bar->setUpdatesEnabled(false);
    bar->setValue(next);
    bar->setUpdatesEnabled(true);
  }
  // The clock is read only when there is something to draw.
  if ((changed || m_drawing.Waiting()) &&
      m_drawing.ShouldDraw(changed, next == bar->minimum(), DrawClockNow())) {
    bar->repaint();
  }
  return previous;
}

// The widget takes every position at once, and the event loop draws what
// waits by itself.
void CProgressCtrl::ShowWaitingPosition() {}

int CProgressCtrl::GetPos() const {
  const auto* bar = qobject_cast<const QProgressBar*>(WidgetOf(m_hWnd));
  return bar ? bar->value() : 0;
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  const auto* bar = qobject_cast<const QProgressBar*>(WidgetOf(m_hWnd));
  lower = bar ? bar->minimum() : 0;
  upper = bar ? bar->maximum() : 0;
}
