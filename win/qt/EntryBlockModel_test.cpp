#include "win/qt/EntryBlockModel.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <string>

#include "win/qt/Cp1251.h"

namespace {

QStringList Rows(const EntryBlockModel& model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) rows.append(model.index(row, 0).data().toString());
  return rows;
}

// The model gives the block's entries as a list of strings would, whatever
// row is asked for first, and keeps doing so as rows are appended, inserted,
// set and removed.
TEST(EntryBlockModelTest, GivesTheEntriesOfItsBlockAsAListWould) {
  using std::string_literals::operator""s;
  const std::string block = "\xCB\xE5\xED\xE8\xED\xE0\0\0A\0\x98\xFF\0"s;
  QStringList expected = {DecodeCp1251("\xCB\xE5\xED\xE8\xED\xE0"), QString(), QStringLiteral("A"),
                          DecodeCp1251("\x98\xFF")};
  EntryBlockModel model(block + "trailing bytes without a NUL", nullptr);
  ASSERT_EQ(model.rowCount(), 4);
  // The last row first: the starts before it are found on the way.
  EXPECT_EQ(model.index(3, 0).data().toString(), expected[3]);
  EXPECT_EQ(Rows(model), expected);
  EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());

  model.Append("B\0"s);
  expected.append(QStringLiteral("B"));
  EXPECT_EQ(Rows(model), expected);

  // As the box adds one entry: a row inserted, then its text set.
  ASSERT_TRUE(model.insertRows(1, 1, QModelIndex()));
  ASSERT_TRUE(model.setData(model.index(1, 0), DecodeCp1251("\xC9"), Qt::EditRole));
  expected.insert(1, DecodeCp1251("\xC9"));
  EXPECT_EQ(Rows(model), expected);
  ASSERT_TRUE(model.setData(model.index(4, 0), QStringLiteral("C"), Qt::EditRole));
  expected[4] = QStringLiteral("C");
  model.Append("D\0"s);
  expected.append(QStringLiteral("D"));
  EXPECT_EQ(Rows(model), expected);

  ASSERT_TRUE(model.removeRows(0, 2, QModelIndex()));
  expected.remove(0, 2);
  EXPECT_EQ(Rows(model), expected);
  EXPECT_FALSE(model.removeRows(5, 1, QModelIndex()));
  EXPECT_FALSE(model.insertRows(9, 1, QModelIndex()));
}

TEST(EntryBlockModelTest, ABlockWithoutANulHasNoEntries) {
  const EntryBlockModel model("no NUL", nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.index(0, 0).data().isValid());
}

}  // namespace
