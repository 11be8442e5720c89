// BoardScaler: the board enlarged to any size for the screen, sharp at every factor.
#pragma once

#include <cstdint>
#include <vector>

#include "presentation/surface.h"

namespace morvane {

// Where the board goes in an area of device pixels: one uniform scale that fits it whole,
// centred, the origin on a whole device pixel.
struct BoardPlacement {
  double scale = 1;           // device pixels per board pixel
  int left = 0, top = 0;      // the board's top-left corner in the area
  int width = 0, height = 0;  // device pixels the scaled board covers
  friend bool operator==(const BoardPlacement&, const BoardPlacement&) = default;
};

// `areaWidth` x `areaHeight` may be fractional (a widget at a fractional device ratio).
// A scale within a hair of a whole number is taken as that number.
BoardPlacement PlaceBoard(double areaWidth, double areaHeight, int boardWidth, int boardHeight);

// Each device pixel takes the board pixels it covers, weighted by the area they cover of it.
// At a whole factor every device pixel lies inside one board pixel, so the result is plain
// nearest neighbour; between whole factors only the one row or column of device pixels that
// straddles two board pixels mixes them, so edges stay sharp and no board pixel is lost.
class BoardScaler {
 public:
  // Scaled size `width` x `height` of a `srcWidth` x `srcHeight` picture at `scale`.
  void Configure(int srcWidth, int srcHeight, double scale, int width, int height);

  // Writes the device pixels of the rectangle (x, y, w, h) of the scaled picture, as
  // 0xFFRRGGBB, into `out` (whose row y starts at out + y * outStride, in pixels). The
  // rectangle is clipped to the scaled size.
  void Render(const Surface& src, int x, int y, int w, int h, std::uint32_t* out,
              int outStride) const;

  // The device rectangle that board rectangle (bx, by, bw, bh) touches, clipped.
  void DeviceRect(int bx, int by, int bw, int bh, int& x, int& y, int& w, int& h) const;

  int width() const { return width_; }
  int height() const { return height_; }
  double scale() const { return scale_; }

 private:
  // For one axis: device pixel d shows source pixel first[d] with weight[d] / 256 and
  // first[d] + 1 with the rest.
  struct Axis {
    std::vector<int> first;
    std::vector<int> weight;
  };
  static Axis MakeAxis(int srcSize, int size, double scale);

  int srcWidth_ = 0, srcHeight_ = 0;
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  Axis columns_, rows_;
};

}  // namespace morvane
