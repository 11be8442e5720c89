// The board's placement in the box and its scaling to device pixels.
#include "presentation/board_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace morvane {
namespace {

Surface Noise(int w, int h) {
  Surface s(w, h);
  std::uint32_t v = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      v = v * 1103515245u + 12345u;
      s.SetPixel(x, y, (v >> 8) & 0xFFFFFF);
    }
  }
  return s;
}

std::vector<std::uint32_t> RenderAll(const BoardScaler& scaler, const Surface& src) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width()) * scaler.height());
  scaler.Render(src, 0, 0, scaler.width(), scaler.height(), out.data(), scaler.width());
  return out;
}

TEST(PlaceBoard, FitsWholeCentredOnWholeDevicePixels) {
  struct Case {
    double w, h;
    BoardPlacement want;
  };
  const Case cases[] = {
      {500, 333, {1, 0, 0, 500, 333}},            // the default window
      {1000, 666, {2, 0, 0, 1000, 666}},          // twice the size
      {1100, 666, {2, 50, 0, 1000, 666}},         // wider: margins left and right
      {1000, 700, {2, 0, 17, 1000, 666}},         // taller: margins above and below
      {750, 499.5, {1.5, 0, 0, 750, 500}},        // 1.5 device ratio
      {2000, 1332, {4, 0, 0, 2000, 1332}},        // 4x
      {1500.0000001, 999, {3, 0, 0, 1500, 999}},  // a hair off a whole factor
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceBoard(c.w, c.h, 500, 333), c.want) << c.w << " x " << c.h;
  }
}

TEST(BoardScaler, WholeFactorsAreNearestNeighbour) {
  const Surface src = Noise(50, 33);
  for (int n : {1, 2, 3, 4}) {
    BoardScaler scaler;
    scaler.Configure(50, 33, n, 50 * n, 33 * n);
    const auto out = RenderAll(scaler, src);
    for (int y = 0; y < 33 * n; ++y) {
      for (int x = 0; x < 50 * n; ++x) {
        ASSERT_EQ(out[static_cast<std::size_t>(y) * 50 * n + x],
                  0xFF000000u | src.Pixel(x / n, y / n))
            << n << "x at " << x << "," << y;
      }
    }
  }
}

// Each device pixel lies between the board pixels it covers, channel by channel; at 1.5 the
// device pixel at the centre of every board pixel is that pixel exactly, so none is lost.
TEST(BoardScaler, InBetweenFactorsMixOnlyWhatTheyCover) {
  const Surface src = Noise(40, 30);
  for (double s : {1.25, 1.5, 1.75, 2.5, 3.84}) {
    BoardScaler scaler;
    const int w = static_cast<int>(std::ceil(40 * s)), h = static_cast<int>(std::ceil(30 * s));
    scaler.Configure(40, 30, s, w, h);
    const auto out = RenderAll(scaler, src);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int bx0 = std::min(39, static_cast<int>(x / s)),
                  bx1 = std::min(39, static_cast<int>((x + 1) / s - 1e-9));
        const int by0 = std::min(29, static_cast<int>(y / s)),
                  by1 = std::min(29, static_cast<int>((y + 1) / s - 1e-9));
        const std::uint32_t got = out[static_cast<std::size_t>(y) * w + x];
        for (int shift : {0, 8, 16}) {
          int lo = 255, hi = 0;
          for (int by : {by0, by1}) {
            for (int bx : {bx0, bx1}) {
              const int c = static_cast<int>((src.Pixel(bx, by) >> shift) & 0xFF);
              lo = std::min(lo, c);
              hi = std::max(hi, c);
            }
          }
          const int c = static_cast<int>((got >> shift) & 0xFF);
          ASSERT_TRUE(c >= lo && c <= hi) << s << " at " << x << "," << y;
        }
      }
    }
    if (s == 1.5) {
      for (int by = 0; by < 30; ++by) {
        for (int bx = 0; bx < 40; ++bx) {
          const int x = static_cast<int>((bx + 0.5) * s), y = static_cast<int>((by + 0.5) * s);
          ASSERT_EQ(out[static_cast<std::size_t>(y) * w + x], 0xFF000000u | src.Pixel(bx, by));
        }
      }
    }
  }
}

// What changed is rescaled alone, and gives the same pixels as scaling everything.
TEST(BoardScaler, ChangedAreaMatchesTheWholeScaling) {
  Surface src = Noise(60, 40);
  BoardScaler scaler;
  const double s = 2.6;
  scaler.Configure(60, 40, s, 156, 104);
  auto out = RenderAll(scaler, src);
  for (int y = 10; y < 14; ++y) {
    for (int x = 20; x < 27; ++x) src.SetPixel(x, y, 0x123456);
  }
  int x, y, w, h;
  scaler.DeviceRect(20, 10, 7, 4, x, y, w, h);
  scaler.Render(src, x, y, w, h, out.data(), 156);
  EXPECT_EQ(out, RenderAll(scaler, src));
}

}  // namespace
}  // namespace morvane
