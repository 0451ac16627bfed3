// The icon files of the menu entry, written by zorgul-icons as the build
// writes them: at the sizes the icon has, the window's own icon pixel for
// pixel; at a size it lacks, its largest picture scaled by nearest pixel.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "IconStore.h"
#include "Resources.h"
#include "TestFolder.h"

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
  const ChildResult run = RunChild(
      kProgram, {"16", folder.Path("16.png"), "32", folder.Path("32.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const int side : {16, 32}) {
    SCOPED_TRACE(side);
    const QImage expected = WindowIcon(side);
    ASSERT_EQ(expected.size(), QSize(side, side));
    const QImage written = FileImage(folder.Path(std::to_string(side) + ".png"));
    EXPECT_EQ(written, expected);
  }
}

// Each pixel of the 48-pixel file covers two thirds of a pixel of the
// 32-pixel picture on each axis, so it touches one or two of them on each:
// nearest-pixel scaling takes its colour from one of those, never a blend.
TEST(ZorgulIcons, ScalesTheLargestPictureByNearestPixelForASizeItLacks) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult run = RunChild(kProgram, {"48", folder.Path("48.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const QImage source = WindowIcon(32);
  const QImage written = FileImage(folder.Path("48.png"));
  ASSERT_EQ(written.size(), QSize(48, 48));
  int opaque = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const QRgb pixel = written.pixel(x, y);
      if (qAlpha(pixel) != 0) ++opaque;
      bool covered = false;
      for (const int sy : {y * 2 / 3, ((y + 1) * 2 - 1) / 3}) {
        for (const int sx : {x * 2 / 3, ((x + 1) * 2 - 1) / 3}) {
          if (source.pixel(sx, sy) == pixel) covered = true;
        }
      }
      EXPECT_TRUE(covered) << "pixel " << x << "," << y;
    }
  }
  // As much of the picture is drawn as at 32 pixels, on 2.25 times the area.
  int sourceOpaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) sourceOpaque += qAlpha(source.pixel(x, y)) != 0 ? 1 : 0;
  }
  EXPECT_NEAR(opaque, sourceOpaque * 9 / 4.0, sourceOpaque / 10.0);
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
