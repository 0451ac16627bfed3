// Resources: icons, strings, and the icon drawn in a paint message.
#include "win/WinResources.h"

#include "win/qt/QtWindow.h"

#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "win/CPaintDC.h"
#include "win/CString.h"
#include "win/qt/IconStore.h"
#include "win/testing/qt/TestDialog.h"

namespace {

// Checks that icons and strings are found by id, that icon pictures decode to the right pixels,
// and that an icon can be drawn only while its window paints. SetUp installs the shared test table
// before each test, which also undoes the table that the damaged-pictures test puts in its place.
// Most picture checks sample single pixels whose colours are known.
class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override { AfxSetResources(&TestResources()); }
};

TEST_F(ResourcesTest, IconHasBothPicturesAndIsLoadedOnce) {
  HICON icon = LoadIcon(kTestIconId);
  ASSERT_NE(icon, nullptr);
  // A second load gives the same handle, not a new icon.
  EXPECT_EQ(LoadIcon(kTestIconId), icon);
  EXPECT_EQ(LoadIcon(4711), nullptr);
  const QIcon* qicon = IconOf(icon);
  ASSERT_NE(qicon, nullptr);
  const QList<QSize> sizes = qicon->availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  for (int side : {32, 16}) {
    SCOPED_TRACE(side);
    const QImage image = qicon->pixmap(side, side).toImage();
    // Pixels read as 0xAARRGGBB: opaque red in the top left corner, opaque blue in the bottom
    // right one.
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(side - 1, side - 1), 0xFF0000FFu);
  }
}

TEST_F(ResourcesTest, DamagedPicturesNeverReadPastTheirText) {
  // Static, as the table stays installed after this test returns, until the next one is set.
  static const IconImage images[] = {
      {4, 4, {0xFF00FF00u}, "00"},  // short: the rest is transparent
      {2, 1, {0xFF00FF00u}, "0?"},  // outside the palette: transparent
      {0, 4, {0xFF00FF00u}, ""},    // impossible size: left out
      {100000, 1, {0xFF00FF00u}, "0"},
  };
  static const IconTemplate icons[] = {{1, images}};
  static const ResourceTable table{{}, icons, {}};
  AfxSetResources(&table);
  const QIcon* icon = IconOf(LoadIcon(1));
  ASSERT_NE(icon, nullptr);
  const QImage image = icon->pixmap(4, 4).toImage();
  // The text "00" covers 2 of the 16 pixels, (0, 0) and (1, 0), both palette entry 0. Pixel (3, 3)
  // is the sixteenth, far past the text, and must come out transparent.
  EXPECT_EQ(image.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
}

TEST_F(ResourcesTest, StringsAreLoadedById) {
  CString text;
  EXPECT_TRUE(text.LoadString(kTestStringId));
  EXPECT_STREQ(text, "&О программе...");
  // A failed load empties the string, though it still held the text loaded above.
  EXPECT_FALSE(text.LoadString(4711));
  EXPECT_TRUE(text.IsEmpty());
}

// Draws the icon at (2, 3) on the erased background in its paint handler
// (the controls of the template then paint over parts of it).
class IconDialog : public TestDialog {
 public:
  void OnIconPaint() {
    CPaintDC dc(this);
    dc.EraseIconBackground();
    drawn = dc.DrawIcon(2, 3, LoadIcon(kTestIconId));
  }
  const MessageMap* GetMessageMap() const override {
    // Both are static because the caller gets a pointer to the map, and the map refers to the
    // entries. TestDialog's own map goes in as the first member.
    static const MessageMapEntry entries[] = {OnPaintMessage(&IconDialog::OnIconPaint)};
    static const MessageMap map{TestDialog::GetMessageMap(), entries};
    return &map;
  }
  bool drawn = false;
};

TEST_F(ResourcesTest, PaintDeviceDrawsTheIconOnlyDuringPainting) {
  IconDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Rendering into a pixmap sends the paint message, so OnIconPaint has run by the next line.
  const QImage image = WidgetOf(dialog)->grab().toImage();
  EXPECT_TRUE(dialog.drawn);
  EXPECT_EQ(image.pixelColor(2, 3), QColor(0xFF, 0, 0));
  // The icon is 32 pixels wide from x = 2, so it covers columns 2 to 33: x = 29 is inside it,
  // while x = 35 below is past its edge and shows the erased background.
  EXPECT_EQ(image.pixelColor(2 + 27, 3 + 20), QColor(0, 0, 0xFF));
  EXPECT_EQ(image.pixelColor(2 + 33, 3), WidgetOf(dialog)->palette().color(QPalette::Window));
  // Made with no paint message in progress, so drawing is refused.
  CPaintDC outside(&dialog);
  EXPECT_FALSE(outside.DrawIcon(0, 0, LoadIcon(kTestIconId)));
}

}  // namespace
