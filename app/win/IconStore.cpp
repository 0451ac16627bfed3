// The icons of the resources: the pictures of an icon template turned into
// images once, and the toolkit icon made from them when it is first drawn.
#include "IconStore.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "WinResources.h"

// An icon of the resources: its pictures as images, and the toolkit icon
// made from them when it is first needed (a pixmap needs the application
// object, which may not exist yet when the icon is loaded).
struct IconHandle {
  std::vector<QImage> images;
  mutable std::unique_ptr<QIcon> icon;
};

namespace {

// Pictures larger than this are refused as damaged.
constexpr int kMaxIconSide = 256;

int PaletteIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The image of picture; a null image for a picture of an impossible size.
// Missing pixels (a short text) and characters outside the palette are
// transparent, so a damaged picture never reads past its text.
QImage ImageOf(const IconImage& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxIconSide ||
      picture.height > kMaxIconSide) {
    return {};
  }
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const char* pixel = picture.pixels ? picture.pixels : "";
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (*pixel == '\0') return image;
      const int index = PaletteIndex(*pixel++);
      if (index >= 0) image.setPixel(x, y, picture.palette[index]);
    }
  }
  return image;
}

}  // namespace

HICON LoadIcon(UINT id) {
  static std::map<UINT, std::unique_ptr<IconHandle>> loaded;
  if (const auto found = loaded.find(id); found != loaded.end()) return found->second.get();
  const ResourceTable* resources = AfxGetResources();
  if (!resources) return nullptr;
  for (const IconTemplate& icon : resources->icons) {
    if (icon.id != id) continue;
    auto handle = std::make_unique<IconHandle>();
    for (const IconImage& picture : icon.images) {
      QImage image = ImageOf(picture);
      if (!image.isNull()) handle->images.push_back(std::move(image));
    }
    return loaded.emplace(id, std::move(handle)).first->second.get();
  }
  return nullptr;
}

const QIcon* IconOf(HICON handle) {
  if (!handle) return nullptr;
  if (!handle->icon) {
    handle->icon = std::make_unique<QIcon>();
    for (const QImage& image : handle->images) handle->icon->addPixmap(QPixmap::fromImage(image));
  }
  return handle->icon.get();
}

bool SavePngIcon(HICON handle, int size, const char* path) {
  if (!handle || !path || size <= 0 || size > kMaxIconSide) return false;
  const QImage* picture = nullptr;
  for (const QImage& image : handle->images) {
    if (image.width() == size && image.height() == size) {
      picture = &image;
      break;
    }
    if (!picture || image.width() * image.height() > picture->width() * picture->height()) {
      picture = &image;
    }
  }
  if (!picture) return false;
  const QImage file = picture->size() == QSize(size, size)
                          ? *picture
                          : picture->scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return file.save(QString::fromUtf8(path), "PNG");
}
