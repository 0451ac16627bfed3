// Writes the program's icon IDI_MAIN as an icon file (.ico) for the resource
// compiler, so that Explorer and the taskbar show the program with the same
// icon as its window: MakeIcon OUTPUT.ico. Run at build time. Windows picks a
// picture by size, 16, 32, 48 and 256 px; the two drawn pictures (16 and 32
// px) give the larger ones by whole-number scaling, each pixel a square of
// the same colour, so that no colour is blended that the drawing lacks.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/resources/Resources.h"
#include "win/WinResources.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A picture's pixels, each made a square of factor × factor pixels.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& argb, int width, int factor) {
  const int height = static_cast<int>(argb.size()) / width;
  std::vector<std::uint32_t> out;
  out.reserve(argb.size() * static_cast<std::size_t>(factor * factor));
  for (int y = 0; y < height * factor; ++y) {
    for (int x = 0; x < width * factor; ++x) {
      out.push_back(
          argb[static_cast<std::size_t>(y / factor) * width + static_cast<std::size_t>(x / factor)]);
    }
  }
  return out;
}

// One picture as an icon image: its header, 32-bit BGRA rows from the bottom
// up, then the mask (1 where transparent), rows padded to 32 bits.
std::vector<std::uint8_t> ImageOf(const std::vector<std::uint32_t>& argb, int width, int height) {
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
  // Each size the icon file holds, and the drawn picture it is made from.
  struct Size {
    int pixels;
    int drawn;
  };
  constexpr Size kSizes[] = {{16, 16}, {32, 32}, {48, 16}, {256, 32}};
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<int> sizes;
  for (const Size& size : kSizes) {
    const IconImage* picture = nullptr;
    for (const IconImage& drawn : kMainIconImages) {
      if (drawn.width == size.drawn && drawn.height == size.drawn) picture = &drawn;
    }
    const std::vector<std::uint32_t> argb = picture ? IconPixels(*picture) : std::vector<std::uint32_t>{};
    if (argb.empty()) {
      std::fprintf(stderr, "MakeIcon: no drawn picture of %d x %d px for the %d px icon\n", size.drawn,
                   size.drawn, size.pixels);
      return 1;
    }
    images.push_back(
        ImageOf(Scaled(argb, size.drawn, size.pixels / size.drawn), size.pixels, size.pixels));
    sizes.push_back(size.pixels);
  }
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // 256 px is written as 0, since the byte goes no higher.
    file.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));
    file.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));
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
