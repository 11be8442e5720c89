// Clips as the device gets them, measured against the source clips themselves: length, ends,
// peak, and the waveform against a plain resampling computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "presentation/wave.h"
#include "resample_reference.h"

namespace morvane {
namespace {

using namespace test;

struct Case {
  int from;
  int to;
  int channels;
};

TEST(ResampleClip, KeepsTheWholeClipAndItsShape) {
  const Case cases[] = {
      {22050, 48000, 2}, {11025, 48000, 2}, {22050, 44100, 1}, {11025, 44100, 2},
      {22050, 22050, 2}, {22050, 16000, 1}, {22050, 47999, 1}};  // the last one with no short cycle
                                                                 // of positions
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " x" +
                 std::to_string(c.channels));
    const WaveClip clip = FadedTones(c.from, 0.1);
    const std::vector<double> source = Channel(clip, 0);
    const std::vector<std::int16_t> out = ResampleClip(clip, c.to, c.channels);
    const std::size_t frames = out.size() / static_cast<std::size_t>(c.channels);
    ASSERT_EQ(out.size() % static_cast<std::size_t>(c.channels), 0u);
    // Within one device frame of the source's own duration.
    EXPECT_LE(
        std::abs(static_cast<double>(frames) - static_cast<double>(source.size()) * c.to / c.from),
        1.0);
    double worst = 0, squares = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      for (int ch = 0; ch < c.channels; ++ch) {
        EXPECT_EQ(At(out, c.channels, i, ch), At(out, c.channels, i, 0));
      }
      const double d = At(out, c.channels, i, 0) - Sinc(source, c.from, c.to, i);
      worst = std::max(worst, std::abs(d));
      squares += d * d;
      // Low tones: even a straight line between source samples is close.
      EXPECT_NEAR(At(out, c.channels, i, 0), Linear(source, c.from, c.to, i), 0.03 * 32768) << i;
    }
    EXPECT_LT(std::sqrt(squares / static_cast<double>(frames)), 0.002 * 32768);
    EXPECT_LT(worst, 0.01 * 32768);
    EXPECT_LE(std::abs(At(out, c.channels, 0, 0)), 256);
    EXPECT_LE(std::abs(At(out, c.channels, frames - 1, 0)), 256);
    EXPECT_LE(*std::max_element(out.begin(), out.end()), Peak(source));
    EXPECT_GE(*std::min_element(out.begin(), out.end()), -Peak(source));
  }
}

TEST(ResampleClip, AtTheClipsOwnRateIsACopy) {
  const WaveClip clip = FadedTones(22050, 0.05);
  const std::vector<double> source = Channel(clip, 0);
  const std::vector<std::int16_t> out = ResampleClip(clip, 22050, 1);
  ASSERT_EQ(out.size(), source.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], source[i]) << i;
}

// Hard edges at full scale ring when band-limited; the ringing stops at the clip's own peak.
TEST(ResampleClip, NeverGoesBeyondTheClipsPeak) {
  for (std::uint8_t high : {std::uint8_t{255}, std::uint8_t{200}}) {
    WaveClip clip{11025, 1, 8, {}};
    for (int i = 0; i < 400; ++i) clip.samples.push_back(i % 20 < 10 ? high : 256 - high);
    const double peak = Peak(Channel(clip, 0));
    const std::vector<std::int16_t> out = ResampleClip(clip, 48000, 2);
    EXPECT_EQ(out.size(), 2u * 1741);
    EXPECT_LE(*std::max_element(out.begin(), out.end()), peak);
    EXPECT_GE(*std::min_element(out.begin(), out.end()), -peak);
  }
}

TEST(ResampleClip, StereoKeepsItsSidesAndMixesDownForOneChannel) {
  WaveClip clip{22050, 2, 16, {}};
  for (int i = 0; i < 2205; ++i) {
    const double fade = std::sin(M_PI * i / 2204.0);
    for (double f : {300.0, 700.0}) {
      const auto v =
          static_cast<std::int16_t>(std::lround(12000 * fade * std::sin(2 * M_PI * f * i / 22050)));
      clip.samples.push_back(static_cast<std::uint8_t>(v & 0xff));
      clip.samples.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
  }
  const std::vector<double> left = Channel(clip, 0);
  const std::vector<double> right = Channel(clip, 1);
  const std::vector<std::int16_t> stereo = ResampleClip(clip, 48000, 2);
  const std::vector<std::int16_t> mono = ResampleClip(clip, 48000, 1);
  ASSERT_EQ(stereo.size(), 2u * 4800);
  ASSERT_EQ(mono.size(), 4800u);
  for (std::size_t i = 0; i < 4800; i += 7) {
    EXPECT_NEAR(At(stereo, 2, i, 0), Linear(left, 22050, 48000, i), 100) << i;
    EXPECT_NEAR(At(stereo, 2, i, 1), Linear(right, 22050, 48000, i), 100) << i;
    EXPECT_NEAR(mono[i], (Linear(left, 22050, 48000, i) + Linear(right, 22050, 48000, i)) / 2, 100)
        << i;
  }
}

TEST(ResampleClip, UnusableInputGivesNothing) {
  const WaveClip clip = FadedTones(22050, 0.01);
  EXPECT_TRUE(ResampleClip(clip, 0, 2).empty());
  EXPECT_TRUE(ResampleClip(clip, 48000, 0).empty());
  EXPECT_TRUE(ResampleClip(WaveClip{22050, 1, 8, {}}, 48000, 2).empty());
  EXPECT_TRUE(ResampleClip(WaveClip{22050, 1, 24, {1, 2, 3}}, 48000, 2).empty());
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's own clips at the usual device rate: every one whole, ending in silence, no
// louder than itself, and the same waveform as a resampling done independently here.
TEST(ResampleClip, TheGamesClipsReachTheDeviceWhole) {
  for (int n = 1; n <= 18; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/clip%02d.wav", n);
    const std::optional<WaveClip> clip = ParseWave(ReadFile(std::string(MORVANE_CLIPS_DIR) + name));
    ASSERT_TRUE(clip) << n;
    const std::vector<double> source = Channel(*clip, 0);
    for (int rate : {48000}) {  // other rates: the cases above
      SCOPED_TRACE("clip " + std::to_string(n) + " at " + std::to_string(rate));
      const std::vector<std::int16_t> out = ResampleClip(*clip, rate, 1);
      const double expected = static_cast<double>(source.size()) * rate / clip->rate;
      EXPECT_LE(std::abs(static_cast<double>(out.size()) - expected), 1.0);
      ASSERT_GE(out.size(), 8u);
      for (std::size_t i = out.size() - 8; i < out.size(); ++i)
        EXPECT_LE(std::abs(out[i]), 256) << i;
      EXPECT_LE(*std::max_element(out.begin(), out.end()), Peak(source));
      EXPECT_GE(*std::min_element(out.begin(), out.end()), -Peak(source));
      double squares = 0, energy = 0;
      std::size_t count = 0;
      for (std::size_t i = 0; i < out.size(); i += 19, ++count) {  // a sample of frames: plenty
        const double r = Sinc(source, clip->rate, rate, i);
        squares += (out[i] - r) * (out[i] - r);
        energy += r * r;
      }
      // Two different low-pass filters part only near the top of the band.
      EXPECT_LT(std::sqrt(squares / energy), 0.03) << count << " frames compared";
    }
  }
}

}  // namespace
}  // namespace morvane
