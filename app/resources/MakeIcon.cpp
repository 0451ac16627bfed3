// Writes the program's icon IDI_MAIN, both pictures, as an icon file (.ico)
// for the resource compiler, so that Explorer shows the program with the
// same icon as its window: MakeIcon OUTPUT.ico. Run at build time.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Resources.h"
#include "WinResources.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One picture as an icon image: its header, 32-bit BGRA rows from the bottom
// up, then the mask (1 where transparent), rows padded to 32 bits. Empty for
// a picture of an impossible size.
std::vector<std::uint8_t> ImageOf(const IconImage& picture) {
  const int width = picture.width;
  const int height = picture.height;
  const std::vector<std::uint32_t> argb = IconPixels(picture);
  if (argb.empty()) return {};
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height * 2));  // the colours and the mask
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) Put32(out, argb[static_cast<std::size_t>(y) * width + x]);
  }
  const int maskRow = (width + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
    for (int x = 0; x < width; ++x) {
      if ((argb[static_cast<std::size_t>(y) * width + x] >> 24) == 0) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: MakeIcon OUTPUT.ico\n", stderr);
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> images;
  for (const IconImage& picture : kMainIconImages) {
    images.push_back(ImageOf(picture));
    if (images.back().empty()) {
      std::fprintf(stderr, "MakeIcon: a picture of %d x %d cannot be an icon\n", picture.width, picture.height);
      return 1;
    }
  }
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& picture = kMainIconImages[i];
    file.push_back(static_cast<std::uint8_t>(picture.width));
    file.push_back(static_cast<std::uint8_t>(picture.height));
    file.push_back(0);  // no palette: true colour
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
