// The application's resource table, registered once and borrowed for the
// life of the process, and the pixels of its icons' pictures.
#include "win/WinResources.h"

namespace {

const ResourceTable* g_resources = nullptr;

// The palette index of a pixel's character, or -1 for one outside it.
int PaletteIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void AfxSetResources(const ResourceTable* table) { g_resources = table; }

const ResourceTable* AfxGetResources() { return g_resources; }

const DialogTemplate* FindDialogTemplate(UINT id) {
  const ResourceTable* resources = AfxGetResources();
  if (!resources) return nullptr;
  for (const DialogTemplate& dialog : resources->dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

std::vector<std::uint32_t> IconPixels(const IconImage& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxIconSide ||
      picture.height > kMaxIconSide) {
    return {};
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * picture.height, 0);
  const char* pixel = picture.pixels ? picture.pixels : "";
  for (std::uint32_t& colour : pixels) {
    if (*pixel == '\0') break;
    const int index = PaletteIndex(*pixel++);
    if (index >= 0) colour = picture.palette[index];
  }
  return pixels;
}
