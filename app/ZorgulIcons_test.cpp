// The icon files of the menu entry, written by zorgul-icons as the build
// writes them: at the sizes the icon has, the window's own icon pixel for
// pixel; at a size it lacks, a picture of its own scaled by a whole number.
#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/resources/Resources.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "win/Toolkit.h"

namespace {

const std::string kProgram = ZORGUL_ICONS_BINARY;

// The window's icon as the toolkit draws it at side × side pixels.
QImage WindowIcon(int side) {
  DirectoryResources();
  const QIcon* icon = IconOf(LoadIcon(IDI_MAIN));
  if (!icon) return {};
  return icon->pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage FileImage(const std::string& path) {
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

TEST(ZorgulIcons, WritesTheWindowsIconPixelForPixel) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult run = RunChild(kProgram, {"16", folder.Path("16.png"), "32", folder.Path("32.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const int side : {16, 32}) {
    SCOPED_TRACE(side);
    const QImage expected = WindowIcon(side);
    ASSERT_EQ(expected.size(), QSize(side, side));
    const QImage written = FileImage(folder.Path(std::to_string(side) + ".png"));
    EXPECT_EQ(written, expected);
  }
}

// Every size that the menu entry installs is a whole multiple of one of the
// icon's own pictures, the largest that divides it: each pixel of the file
// is the colour of the icon data's pixel beneath it, so the picture keeps
// even rows and no blended colour.
TEST(ZorgulIcons, ScalesTheIconDataByWholeNumbersForTheSizesItLacks) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const struct {
    int size;
    const IconImage& picture;
  } cases[] = {
      {48, kMainIconImages[1]},  {64, kMainIconImages[0]}, {128, kMainIconImages[0]},
      {256, kMainIconImages[0]}, {16, kMainIconImages[1]}, {32, kMainIconImages[0]},
  };
  std::vector<std::string> args;
  for (const auto& c : cases) {
    args.push_back(std::to_string(c.size));
    args.push_back(folder.Path(std::to_string(c.size) + ".png"));
  }
  const ChildResult run = RunChild(kProgram, args);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const int side = c.picture.width;
    const int factor = c.size / side;
    const std::vector<std::uint32_t> data = IconPixels(c.picture);
    ASSERT_EQ(data.size(), static_cast<std::size_t>(side * side));
    const QImage written = FileImage(folder.Path(std::to_string(c.size) + ".png"));
    ASSERT_EQ(written.size(), QSize(c.size, c.size));
    int wrong = 0;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const std::uint32_t expected =
            data[static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(side) +
                 static_cast<std::size_t>(x / factor)];
        const QRgb pixel = written.pixel(x, y);
        // A transparent pixel's colour is no one's to see.
        const bool same = qAlpha(expected) == 0 ? qAlpha(pixel) == 0 : pixel == expected;
        if (!same && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A size that neither picture divides is the largest picture by nearest
// pixel: every pixel of the file is one of the picture's colours.
TEST(ZorgulIcons, ScalesByNearestPixelForASizeThatNoPictureDivides) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult run = RunChild(kProgram, {"40", folder.Path("40.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint32_t> data = IconPixels(kMainIconImages[0]);
  const QImage written = FileImage(folder.Path("40.png"));
  ASSERT_EQ(written.size(), QSize(40, 40));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const QRgb pixel = written.pixel(x, y);
      const bool known = qAlpha(pixel) == 0 || std::find(data.begin(), data.end(), pixel) != data.end();
      EXPECT_TRUE(known) << "pixel " << x << "," << y;
    }
  }
}

TEST(ZorgulIcons, RefusesABadSizeOrAFileItCannotWrite) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string file = folder.Path("icon.png");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "Usage"},
      {{"16"}, "Usage"},
      {{"0", file}, "not '0'"},
      {{"257", file}, "not '257'"},
      {{"16px", file}, "not '16px'"},
      {{"", file}, "not ''"},
      {{"16", folder.Path("missing/icon.png")}, "cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const ChildResult run = RunChild(kProgram, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
