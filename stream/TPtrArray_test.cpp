/*
 * Checks how the pointer array grows, hands out its elements, deletes them and ends the program on
 * a bad index. AddNew returns the pointer that Get must later give back. The deletion tests share
 * one static counter, so each sets it to zero before it makes an array.
 */
#include "stream/TPtrArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "stream/TDbfField.h"

namespace {

// Counts live instances, so that a test sees what the array deletes.
struct Counted {
  static int live;
  Counted() { ++live; }
  ~Counted() { --live; }
  int value = 0;
};
int Counted::live = 0;

TEST(TPtrArrayTest, StartsEmptyWithRoomForSixteen) {
  TPtrArray<TDbfField> array;
  EXPECT_EQ(array.Count, 0u);
  EXPECT_EQ(array.Capacity, 16u);
  EXPECT_NE(array.Items, nullptr);
}

TEST(TPtrArrayTest, NewFieldIsEmpty) {
  TPtrArray<TDbfField> array;
  TDbfField* field = array.AddNew();
  EXPECT_EQ(array.Count, 1u);
  EXPECT_EQ(array.Get(0), field);
  EXPECT_EQ(field->Name.Length(), 0u);
  EXPECT_EQ(field->Type, 0u);
  EXPECT_EQ(field->Offset, 0u);
  EXPECT_EQ(field->Width, 0u);
}

TEST(TPtrArrayTest, GrowsBySixteenAndKeepsItsElements) {
  TPtrArray<Counted> array;
  std::vector<Counted*> added;
  const struct {
    std::uint32_t count;
    std::uint32_t capacity;
  } steps[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {100, 112}};
  for (const auto& step : steps) {
    // One array runs through all the steps, so pointers from before a growth are checked again
    // after it.
    while (array.Count < step.count) {
      Counted* element = array.AddNew();
      // Count already includes the new element, so values start at 1 and index i holds i + 1.
      element->value = static_cast<int>(array.Count);
      added.push_back(element);
    }
    SCOPED_TRACE(step.count);
    EXPECT_EQ(array.Capacity, step.capacity);
    for (std::uint32_t i = 0; i < array.Count; ++i) {
      // A wrong pointer ends the test here, before the next line reads through it.
      ASSERT_EQ(array.Get(i), added[i]);
      ASSERT_EQ(array.Get(i)->value, static_cast<int>(i + 1));
    }
  }
}

TEST(TPtrArrayTest, DestructorDeletesEveryElement) {
  Counted::live = 0;
  {
    TPtrArray<Counted> array;
    for (int i = 0; i < 40; ++i) array.AddNew();
    EXPECT_EQ(Counted::live, 40);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(TPtrArrayTest, ClearDeletesTheElementsAndKeepsTheTable) {
  Counted::live = 0;
  TPtrArray<Counted> array;
  for (int i = 0; i < 20; ++i) array.AddNew();
  array.Clear();
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(array.Count, 0u);
  // Twenty elements took the table from 16 to 32 places, and Clear does not shrink it back.
  EXPECT_EQ(array.Capacity, 32u);
  array.AddNew();
  EXPECT_EQ(array.Count, 1u);
  EXPECT_EQ(Counted::live, 1);
}

TEST(TPtrArrayDeathTest, GetAtOrBeyondCountEndsTheProgram) {
  // With 16 the index is also the capacity; with 17 it lies inside a table of 32 but is still
  // refused.
  for (std::uint32_t count : {0u, 1u, 16u, 17u}) {
    SCOPED_TRACE(count);
    EXPECT_EXIT(
        {
          TPtrArray<TDbfField> array;
          for (std::uint32_t i = 0; i < count; ++i) array.AddNew();
          array.Get(count);
        },
        ::testing::ExitedWithCode(1), "Boundary error");
  }
}

}  // namespace
