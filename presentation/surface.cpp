/*
 * Stores 24-bit pixels either in an owned buffer whose rows are padded to 4 bytes, or in borrowed
 * read-only memory. It reads and writes single pixels, and combines rectangles between surfaces.
 * Blit first clips the rectangle to both surfaces using 64-bit values, then narrows it to ints. It
 * then combines the rectangle row by row through CombineRow. When source and destination are the
 * same surface and the two rectangles overlap, it first copies the source into a temporary
 * surface.
 */
#include "presentation/surface.h"

#include <algorithm>
#include <cstring>

namespace morvane {

Surface::Surface(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // Rounds the row bytes up to a multiple of 4: width 5 gives 15 bytes, then 18 & ~3 = 16.
  stride_ = (width * kBytesPerPixel + 3) & ~3;
  pixels_.assign(static_cast<std::size_t>(stride_) * height_, 0);
}

Surface Surface::View(const std::uint8_t* pixels, int width, int height, int stride) {
  Surface view;
  // Any rejected argument yields a default surface with all sizes zero and view_ null, so it is
  // empty and not read-only.
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * kBytesPerPixel) {
    return view;
  }
  view.width_ = width;
  view.height_ = height;
  view.stride_ = stride;
  view.view_ = pixels;
  return view;
}

std::uint32_t Surface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = row(y) + x * kBytesPerPixel;
  // Packs the stored R, G, B bytes into 0xRRGGBB.
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

void Surface::SetPixel(int x, int y, std::uint32_t rgb) {
  // On a view this returns at once, so Fill also changes nothing there.
  if (readOnly() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = row(y) + x * kBytesPerPixel;
  p[0] = static_cast<std::uint8_t>(rgb >> 16);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb);
}

void Surface::Fill(std::uint32_t rgb) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) SetPixel(x, y, rgb);
  }
}

namespace {

void CombineRow(std::uint8_t* d, const std::uint8_t* s, std::size_t n, Rop rop) {
  switch (rop) {
    case Rop::SrcCopy:
      std::memcpy(d, s, n);
      break;
    case Rop::SrcAnd:
      for (std::size_t i = 0; i < n; ++i) d[i] &= s[i];
      break;
    case Rop::SrcPaint:
      for (std::size_t i = 0; i < n; ++i) d[i] |= s[i];
      break;
  }
}

}  // namespace

void Blit(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy, Rop rop) {
  // Clip against both surfaces; each shift moves the other corner along with it. 64-bit so
  // that no coordinate, however wild, can overflow.
  if (dst.readOnly()) return;
  using Wide = std::int64_t;
  // Each shift keeps both corners in step; with dx = -3 and sx = 0, left = 3, so both surfaces
  // start three columns in.
  const Wide left = std::max({Wide{0}, -Wide{dx}, -Wide{sx}});
  const Wide top = std::max({Wide{0}, -Wide{dy}, -Wide{sy}});
  // With w = 10, dst width 8 and dx = 2, the destination limits right to 6.
  const Wide right = std::min({Wide{w}, Wide{dst.width()} - dx, Wide{src.width()} - sx});
  const Wide bottom = std::min({Wide{h}, Wide{dst.height()} - dy, Wide{src.height()} - sy});
  if (right - left <= 0 || bottom - top <= 0) return;
  // Now every value below lies inside one of the surfaces, so it fits an int.
  dx = static_cast<int>(dx + left);
  sx = static_cast<int>(sx + left);
  dy = static_cast<int>(dy + top);
  sy = static_cast<int>(sy + top);
  w = static_cast<int>(right - left);
  h = static_cast<int>(bottom - top);

  // The usual two-interval overlap test, applied across and down.
  if (&dst == &src && dx < sx + w && sx < dx + w && dy < sy + h && sy < dy + h) {
    // Overlapping copy within one surface: read the whole source before writing any of it.
    Surface copy(w, h);
    Blit(copy, 0, 0, w, h, src, sx, sy, Rop::SrcCopy);
    Blit(dst, dx, dy, w, h, copy, 0, 0, rop);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(w) * Surface::kBytesPerPixel;
  for (int r = 0; r < h; ++r) {
    CombineRow(dst.row(dy + r) + dx * Surface::kBytesPerPixel,
               src.row(sy + r) + sx * Surface::kBytesPerPixel, n, rop);
  }
}

}  // namespace morvane
