// The icons of the resources: the pictures of an icon template turned into
// images once, and the toolkit icon made from them when it is first drawn.
#include "win/qt/IconStore.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "win/WinResources.h"

// An icon of the resources: its pictures as images, and the toolkit icon
// made from them when it is first needed (a pixmap needs the application
// object, which may not exist yet when the icon is loaded).
struct IconHandle {
  std::vector<QImage> images;
  mutable std::unique_ptr<QIcon> icon;
};

namespace {

// The image of picture, of the colours that IconPixels reads from its text;
// a null image for a picture of an impossible size.
QImage ImageOf(const IconImage& picture) {
  const std::vector<std::uint32_t> pixels = IconPixels(picture);
  if (pixels.empty()) return {};
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const std::size_t row = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    // A row of this format is its pixels as 0xAARRGGBB numbers.
    std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * row,
                row * sizeof(std::uint32_t));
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
  // The largest square picture whose side divides size, else the largest.
  const QImage* picture = nullptr;
  const QImage* largest = nullptr;
  for (const QImage& image : handle->images) {
    const int side = image.width();
    if (!largest || side * image.height() > largest->width() * largest->height()) largest = &image;
    if (side == image.height() && size % side == 0 && (!picture || side > picture->width())) {
      picture = &image;
    }
  }
  if (!picture) picture = largest;
  if (!picture) return false;
  const QImage file = picture->size() == QSize(size, size)
                          ? *picture
                          : picture->scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return file.save(QString::fromUtf8(path), "PNG");
}
