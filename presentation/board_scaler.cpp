/*
 * Fits the fixed-size board into a window area and scales its RGB pixels, blending the two source
 * pixels a device pixel straddles. PlaceBoard picks one uniform scale and centres the result.
 * Configure builds, per device column and row, the first source pixel and its weight, rebuilding
 * only when an input changes; Render uses these tables on any clipped rectangle, and DeviceRect
 * gives the device area a changed board rectangle needs. Configure must first be given the
 * source's size, or Render draws nothing.
 */
#include "presentation/board_scaler.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

// Tolerance for floating-point error, so a scale of 1.9999999 acts as 2.
constexpr double kHair = 1e-6;

std::uint32_t Mix(const std::uint8_t* a, const std::uint8_t* b, int wa) {
  const int wb = 256 - wa;
  // Weights are out of 256 and 128 rounds: wa = 64 with 200 and 100 gives (12800 + 19200 + 128) >>
  // 8 = 125.
  const std::uint32_t r = (a[0] * wa + b[0] * wb + 128) >> 8;
  const std::uint32_t g = (a[1] * wa + b[1] * wb + 128) >> 8;
  const std::uint32_t bl = (a[2] * wa + b[2] * wb + 128) >> 8;
  return 0xFF000000u | (r << 16) | (g << 8) | bl;
}

// Red and blue are mixed together in one multiplication, green in another.
std::uint32_t Mix32(std::uint32_t a, std::uint32_t b, std::uint32_t wa) {
  const std::uint32_t wb = 256 - wa;
  // Red and blue sit 16 bits apart and each weighted sum stays below 65536 (255 * 256 + 128), so
  // neither carries into the other's field.
  const std::uint32_t rb =
      (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t g =
      (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

BoardPlacement PlaceBoard(double areaWidth, double areaHeight, int boardWidth, int boardHeight) {
  BoardPlacement p;
  if (boardWidth <= 0 || boardHeight <= 0) return p;
  double scale = std::min(areaWidth / boardWidth, areaHeight / boardHeight);
  // An empty area gives a zero or NaN fit, which falls back to scale 1.
  if (!(scale > 0)) scale = 1;
  if (std::abs(scale - std::round(scale)) < kHair) scale = std::round(scale);
  p.scale = scale;
  p.width = static_cast<int>(std::ceil(boardWidth * scale - kHair));
  p.height = static_cast<int>(std::ceil(boardHeight * scale - kHair));
  // A 500 x 333 board in a 1000 x 700 area gets scale 2, size 1000 x 666, left 0 and top floor(17
  // + 0.5) = 17.
  p.left = static_cast<int>(std::floor((areaWidth - boardWidth * scale) / 2 + 0.5));
  p.top = static_cast<int>(std::floor((areaHeight - boardHeight * scale) / 2 + 0.5));
  p.left = std::max(0, p.left);
  p.top = std::max(0, p.top);
  return p;
}

BoardScaler::Axis BoardScaler::MakeAxis(int srcSize, int size, double scale) {
  Axis axis;
  axis.first.resize(static_cast<std::size_t>(size));
  axis.weight.resize(static_cast<std::size_t>(size));
  const int whole = static_cast<int>(std::round(scale));
  const bool isWhole = std::abs(scale - whole) < kHair && whole >= 1;
  for (int d = 0; d < size; ++d) {
    int first;
    int weight = 256;
    if (isWhole) {
      first = d / whole;  // exact: no rounding can put a seam anywhere
    } else {
      // The device pixel [d, d + 1) against the source pixel boundaries at multiples of scale.
      first = static_cast<int>(std::floor(d / scale + kHair));
      const double end = (first + 1) * scale;  // where source pixel `first` ends
      if (end < d + 1 - kHair) {
        weight = static_cast<int>(std::lround((end - d) * 256));
        weight = std::clamp(weight, 0, 256);
      }
    }
    // With the full weight at the last pixel, a weight below 256 only occurs where a right or
    // lower neighbour exists, which Render then reads.
    first = std::clamp(first, 0, srcSize - 1);
    if (first == srcSize - 1) weight = 256;  // nothing beyond the edge to mix with
    axis.first[static_cast<std::size_t>(d)] = first;
    axis.weight[static_cast<std::size_t>(d)] = weight;
  }
  return axis;
}

void BoardScaler::Configure(int srcWidth, int srcHeight, double scale, int width, int height) {
  if (srcWidth == srcWidth_ && srcHeight == srcHeight_ && scale == scale_ && width == width_ &&
      height == height_) {
    return;
  }
  srcWidth_ = srcWidth;
  srcHeight_ = srcHeight;
  scale_ = scale;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_ = MakeAxis(srcWidth_, width_, scale_);
  rows_ = MakeAxis(srcHeight_, height_, scale_);
}

void BoardScaler::DeviceRect(int bx, int by, int bw, int bh, int& x, int& y, int& w, int& h) const {
  // One device pixel more on each side: the straddling pixels mix the neighbours in.
  const int x0 = std::max(0, static_cast<int>(std::floor(bx * scale_)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(by * scale_)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil((bx + bw) * scale_)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil((by + bh) * scale_)) + 1);
  x = x0;
  y = y0;
  w = std::max(0, x1 - x0);
  h = std::max(0, y1 - y0);
}

void BoardScaler::Render(const Surface& src, int x, int y, int w, int h, std::uint32_t* out,
                         int outStride) const {
  if (src.width() != srcWidth_ || src.height() != srcHeight_ || src.empty()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = x1 - x0;

  // A source row scaled across, kept while consecutive device rows use it.
  std::vector<std::uint32_t> across[2] = {std::vector<std::uint32_t>(n),
                                          std::vector<std::uint32_t>(n)};
  int acrossRow[2] = {-1, -1};
  const auto scaledRow = [&](int r) -> const std::uint32_t* {
    for (int k = 0; k < 2; ++k) {
      if (acrossRow[k] == r) return across[k].data();
    }
    // A new row replaces slot 0 unless slot 0 holds the row just above, so the pair r and r + 1 a
    // blended device row needs stays cached.
    const int k = (acrossRow[0] == r - 1) ? 1 : 0;  // keep the row just above
    const std::uint8_t* s = src.row(r);
    std::uint32_t* d = across[k].data();
    for (int i = 0; i < n; ++i) {
      const std::size_t c = static_cast<std::size_t>(x0 + i);
      const std::uint8_t* p = s + columns_.first[c] * Surface::kBytesPerPixel;
      const int wt = columns_.weight[c];
      d[i] = wt == 256
                 ? 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]
                 : Mix(p, p + Surface::kBytesPerPixel, wt);
    }
    acrossRow[k] = r;
    return d;
  };

  for (int yy = y0; yy < y1; ++yy) {
    const int r = rows_.first[static_cast<std::size_t>(yy)];
    const int wt = rows_.weight[static_cast<std::size_t>(yy)];
    // out is the top-left of the whole device buffer and outStride counts pixels, not bytes.
    std::uint32_t* o = out + static_cast<std::ptrdiff_t>(yy) * outStride + x0;
    const std::uint32_t* a = scaledRow(r);
    if (wt == 256) {
      std::copy(a, a + n, o);
      continue;
    }
    const std::uint32_t* b = scaledRow(r + 1);
    a = scaledRow(r);  // still cached: two rows are kept
    const auto w = static_cast<std::uint32_t>(wt);
    for (int i = 0; i < n; ++i) o[i] = Mix32(a[i], b[i], w);
  }
}

}  // namespace morvane
