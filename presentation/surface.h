// Surface: a 24-bit RGB picture in memory, and the rectangle copy the board is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane {

// Pixels are stored R, G, B (one byte each), rows top first; each row starts on a 4-byte
// boundary so that the memory can be handed to a QImage of format RGB888 without a copy.
class Surface {
 public:
  static constexpr int kBytesPerPixel = 3;

  Surface() = default;
  // A black surface; negative sizes give an empty one.
  Surface(int width, int height);
  // A surface over read-only pixels it does not own, laid out as above with rows `stride`
  // bytes apart (a picture compiled into the program); they must outlive it. Nothing can be
  // drawn into it: SetPixel, Fill and Blit leave it as it is, and the writable bits() and
  // row() are null.
  static Surface View(const std::uint8_t* pixels, int width, int height, int stride);
  bool readOnly() const { return view_ != nullptr; }

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* bits() { return view_ ? nullptr : pixels_.data(); }
  const std::uint8_t* bits() const { return view_ ? view_ : pixels_.data(); }
  std::uint8_t* row(int y) {
    return view_ ? nullptr : pixels_.data() + static_cast<std::size_t>(y) * stride_;
  }
  const std::uint8_t* row(int y) const { return bits() + static_cast<std::size_t>(y) * stride_; }

  // 0xRRGGBB; outside the surface Pixel answers 0 and SetPixel does nothing.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t rgb);
  void Fill(std::uint32_t rgb);

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  const std::uint8_t* view_ = nullptr;
};

// The three raster operations of the board, applied to each 8-bit channel.
enum class Rop {
  SrcCopy,   // destination := source
  SrcAnd,    // destination := destination AND source
  SrcPaint,  // destination := destination OR source
};

// Copies the w x h rectangle at (sx, sy) of src onto dst at (dx, dy). The rectangle is clipped
// to the destination, and to the source as well, so a stray rectangle never reads or writes
// outside either surface.
void Blit(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy, Rop rop);

}  // namespace morvane
