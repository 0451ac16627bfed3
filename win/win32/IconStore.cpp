// The icons of the resources: each picture of an icon template becomes an
// icon of the system (32-bit colour with its alpha, and a mask), made once.
#include "win/win32/IconStore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "win/WinResources.h"

namespace {

// The icon of picture, or null for a picture of an impossible size.
HICON IconOf(const IconImage& picture) {
  const int width = picture.width;
  const int height = picture.height;
  std::vector<std::uint32_t> pixels = IconPixels(picture);
  if (pixels.empty()) return nullptr;
  // The mask: one bit per pixel, rows padded to 16 bits, 1 where transparent.
  const int maskRow = (width + 15) / 16 * 2;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskRow) * height, 0xFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BGRA in memory is ARGB as a number.
      std::uint32_t& argb = pixels[static_cast<std::size_t>(y) * width + x];
      if ((argb >> 24) == 0) {
        argb = 0;  // a transparent pixel carries no colour
        continue;
      }
      mask[static_cast<std::size_t>(y) * maskRow + x / 8] &=
          static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // top-down
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const HDC screen = ::GetDC(nullptr);
  const HBITMAP colour = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                            DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  const HBITMAP monochrome = ::CreateBitmap(width, height, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = monochrome;
  info.hbmColor = colour;
  const HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colour);
  ::DeleteObject(monochrome);
  return icon;
}

struct IconPair {
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
};

std::map<UINT, IconPair>& Loaded() {
  static std::map<UINT, IconPair> loaded;
  return loaded;
}

}  // namespace

HICON LoadIcon(UINT id) {
  std::map<UINT, IconPair>& loaded = Loaded();
  if (const auto found = loaded.find(id); found != loaded.end()) return found->second.bigIcon;
  const ResourceTable* resources = AfxGetResources();
  if (!resources) return nullptr;
  for (const IconTemplate& icon : resources->icons) {
    if (icon.id != id) continue;
    IconPair pair;
    // The picture nearest each size that the system asks for.
    for (const IconImage& picture : icon.images) {
      if (!pair.bigIcon && picture.width >= 32) pair.bigIcon = IconOf(picture);
      if (!pair.smallIcon && picture.width <= 16) pair.smallIcon = IconOf(picture);
    }
    if (!pair.bigIcon) pair.bigIcon = pair.smallIcon;
    if (!pair.smallIcon) pair.smallIcon = pair.bigIcon;
    loaded[id] = pair;
    return pair.bigIcon;
  }
  return nullptr;
}

HICON SmallIconOf(HICON handle) {
  for (const auto& [id, pair] : Loaded()) {
    if (pair.bigIcon == handle) return pair.smallIcon;
  }
  return handle;
}
