#include "presentation/surface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvane {
namespace {

TEST(Surface, StartsBlackWithAlignedRows) {
  const Surface s(5, 3);
  EXPECT_EQ(s.width(), 5);
  EXPECT_EQ(s.height(), 3);
  EXPECT_EQ(s.stride() % 4, 0);
  EXPECT_GE(s.stride(), 15);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.Pixel(x, y), 0u);
  EXPECT_TRUE(Surface(-3, 4).empty());
}

TEST(Surface, PixelsOutsideAreIgnored) {
  Surface s(2, 2);
  s.SetPixel(2, 0, 0xFFFFFF);
  s.SetPixel(-1, 1, 0xFFFFFF);
  s.SetPixel(1, 1, 0x123456);
  EXPECT_EQ(s.Pixel(1, 1), 0x123456u);
  EXPECT_EQ(s.Pixel(0, 0), 0u);
  EXPECT_EQ(s.Pixel(5, 5), 0u);
}

// Each channel is combined on its own: values that mix bits across channels show it.
// A view reads pixels where they lie and is never drawn into: they may be read-only memory.
TEST(Surface, AViewReadsInPlaceAndCannotBeDrawnInto) {
  // 2 x 2 pixels, rows 8 bytes apart (2 bytes of padding).
  const std::uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  Surface view = Surface::View(pixels, 2, 2, 8);
  ASSERT_TRUE(view.readOnly());
  EXPECT_EQ(view.Pixel(1, 0), 0x040506u);
  EXPECT_EQ(view.Pixel(0, 1), 0x070809u);
  EXPECT_EQ(static_cast<const Surface&>(view).row(1), pixels + 8);
  EXPECT_EQ(view.bits(), nullptr);

  Surface white(2, 2);
  white.Fill(0xFFFFFF);
  view.SetPixel(0, 0, 0xFFFFFF);
  view.Fill(0xFFFFFF);
  Blit(view, 0, 0, 2, 2, white, 0, 0, Rop::SrcCopy);
  EXPECT_EQ(view.Pixel(0, 0), 0x010203u);
  EXPECT_EQ(pixels[0], 1);

  // And it is a source like any other.
  Surface copy(2, 2);
  Blit(copy, 0, 0, 2, 2, view, 0, 0, Rop::SrcCopy);
  EXPECT_EQ(copy.Pixel(1, 1), 0x0A0B0Cu);

  EXPECT_TRUE(Surface::View(pixels, 3, 2, 8).empty());  // rows too short for the width
  EXPECT_TRUE(Surface::View(nullptr, 2, 2, 8).empty());
}

TEST(Blit, RasterOperationsWorkPerChannel) {
  struct Case {
    Rop rop;
    std::uint32_t dst, src, want;
  };
  const Case cases[] = {
      {Rop::SrcCopy, 0x123456, 0xA5C3F0, 0xA5C3F0},  {Rop::SrcAnd, 0xF0F0F0, 0x0FFF3C, 0x00F030},
      {Rop::SrcAnd, 0x808080, 0x000000, 0x000000},   {Rop::SrcPaint, 0x0F0030, 0xF00003, 0xFF0033},
      {Rop::SrcPaint, 0x123456, 0x000000, 0x123456},
  };
  for (const Case& c : cases) {
    Surface dst(3, 2), src(3, 2);
    dst.Fill(c.dst);
    src.Fill(c.src);
    Blit(dst, 0, 0, 3, 2, src, 0, 0, c.rop);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Pixel(x, y), c.want) << static_cast<int>(c.rop);
  }
}

// The source's pixel (sx, sy) lands on (dx, dy) and its neighbours keep their offsets.
TEST(Blit, CopiesTheRightRectangleToTheRightPlace) {
  Surface src(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel(x, y, 0x010000u * x + 0x000100u * y + 1);
  Surface dst(8, 8);
  dst.Fill(0xEEEEEE);
  Blit(dst, 4, 3, 2, 3, src, 1, 2, Rop::SrcCopy);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 4 && x < 6 && y >= 3 && y < 6;
      const std::uint32_t want = inside ? src.Pixel(x - 3, y - 1) : 0xEEEEEE;
      EXPECT_EQ(dst.Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Blit, ClipsToTheDestinationAndTheSource) {
  struct Case {
    int dx, dy, w, h, sx, sy;
  };
  // Off every edge of the destination, partly and wholly; source rectangles that overrun;
  // empty and negative sizes; coordinates far out of range.
  const Case cases[] = {
      {-2, -1, 4, 3, 0, 0},
      {6, 6, 5, 5, 0, 0},
      {-10, 0, 4, 4, 0, 0},
      {0, 9, 2, 2, 0, 0},
      {1, 1, 10, 10, 3, 3},
      {2, 2, 3, 3, -2, -1},
      {0, 0, 0, 5, 0, 0},
      {0, 0, -4, 5, 0, 0},
      {2147483600, 2, 100, 2, 0, 0},
      {-2147483647, -2147483647, 2147483647, 2147483647, 0, 0},
  };
  Surface src(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel(x, y, 0x100000u * (x + 1) + 0x1000u * (y + 1) + 7);
  for (const Case& c : cases) {
    Surface dst(8, 8);
    dst.Fill(0x555555);
    Blit(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, Rop::SrcCopy);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const long long sx = static_cast<long long>(x) - c.dx + c.sx;
        const long long sy = static_cast<long long>(y) - c.dy + c.sy;
        const bool inRect =
            x - static_cast<long long>(c.dx) >= 0 && x - static_cast<long long>(c.dx) < c.w &&
            y - static_cast<long long>(c.dy) >= 0 && y - static_cast<long long>(c.dy) < c.h;
        const bool inSource = sx >= 0 && sx < 6 && sy >= 0 && sy < 6;
        const std::uint32_t want =
            inRect && inSource ? src.Pixel(static_cast<int>(sx), static_cast<int>(sy)) : 0x555555;
        ASSERT_EQ(dst.Pixel(x, y), want)
            << "case " << c.dx << "," << c.dy << " at " << x << "," << y;
      }
    }
  }
}

TEST(Blit, OverlappingCopyWithinOneSurfaceReadsTheSourceFirst) {
  Surface s(6, 1);
  for (int x = 0; x < 6; ++x) s.SetPixel(x, 0, 0x10u * (x + 1));
  Blit(s, 1, 0, 4, 1, s, 0, 0, Rop::SrcCopy);
  const std::uint32_t want[] = {0x10, 0x10, 0x20, 0x30, 0x40, 0x60};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(s.Pixel(x, 0), want[x]) << x;
}

}  // namespace
}  // namespace morvane
