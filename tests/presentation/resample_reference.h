// Yardsticks for clips as the device gets them, made independently of the program's own
// resampling: the source's samples, and two plain resamplings of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "presentation/wave.h"

namespace morvane::test {

// Source samples of one channel, in 16-bit units.
inline std::vector<double> Channel(const WaveClip& clip, int channel) {
  const int bytes = clip.bitsPerSample / 8;
  const std::size_t stride = static_cast<std::size_t>(bytes * clip.channels);
  std::vector<double> out;
  for (std::size_t at = static_cast<std::size_t>(bytes * channel);
       at + bytes <= clip.samples.size(); at += stride) {
    out.push_back(bytes == 1
                      ? (clip.samples[at] - 128) * 256.0
                      : static_cast<std::int16_t>(clip.samples[at] | clip.samples[at + 1] << 8));
  }
  return out;
}

inline double Peak(const std::vector<double>& v) {
  double peak = 0;
  for (double x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// Frame i of channel c of a device clip.
inline double At(const std::vector<std::int16_t>& out, int channels, std::size_t i, int c) {
  return out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
}

// The source at time i / rate by straight-line interpolation (silence outside the clip).
inline double Linear(const std::vector<double>& s, int from, int to, std::size_t i) {
  const double x = static_cast<double>(i) * from / to;
  const std::size_t k = static_cast<std::size_t>(x);
  const double f = x - static_cast<double>(k);
  const double a = k < s.size() ? s[k] : 0;
  const double b = k + 1 < s.size() ? s[k + 1] : 0;
  return a + (b - a) * f;
}

// The source at time i / rate by a Hann-windowed sinc, evaluated directly.
inline double Sinc(const std::vector<double>& s, int from, int to, std::size_t i) {
  constexpr double kHalf = 32;
  const double cutoff = 0.46 * std::min(1.0, static_cast<double>(to) / from);
  const double reach = kHalf * 0.5 / cutoff;
  const double x = static_cast<double>(i) * from / to;
  double sum = 0, weight = 0;
  for (long k = static_cast<long>(std::ceil(x - reach)); k <= static_cast<long>(x + reach); ++k) {
    const double u = x - static_cast<double>(k);
    const double a = 2 * M_PI * cutoff * u;
    const double h = (a == 0 ? 1 : std::sin(a) / a) * (0.5 + 0.5 * std::cos(M_PI * u / reach));
    weight += h;
    if (k >= 0 && k < static_cast<long>(s.size())) sum += s[static_cast<std::size_t>(k)] * h;
  }
  return sum / weight;
}

// 8-bit mono: two tones under a fade in and out, the way the game's clips begin and end.
inline WaveClip FadedTones(int rate, double seconds) {
  WaveClip clip{rate, 1, 8, {}};
  const std::size_t n = static_cast<std::size_t>(rate * seconds);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double fade = std::sin(M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
    const double v =
        fade * (0.6 * std::sin(2 * M_PI * 440 * t) + 0.3 * std::sin(2 * M_PI * 1250 * t));
    clip.samples.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * v)));
  }
  return clip;
}

}  // namespace morvane::test
