#include "presentation/wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace morvane {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool IdIs(const std::uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

std::optional<WaveClip> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// Each channel of the clip, as fractions of full scale.
std::vector<std::vector<double>> Channels(const WaveClip& clip) {
  const std::size_t bytes = static_cast<std::size_t>(clip.bitsPerSample / 8);
  const std::size_t channels = static_cast<std::size_t>(clip.channels);
  const std::size_t frames = clip.samples.size() / (bytes * channels);
  std::vector<std::vector<double>> out(channels, std::vector<double>(frames));
  const std::uint8_t* p = clip.samples.data();
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < channels; ++c, p += bytes) {
      out[c][f] = bytes == 1 ? (p[0] - 128) / 128.0 : static_cast<std::int16_t>(Le16(p)) / 32768.0;
    }
  }
  return out;
}

double BesselI0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 200 && term > sum * 1e-15; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// A Kaiser-windowed sinc low-pass, tabulated finely enough that linear interpolation between
// entries is far below the 16-bit step. Distances are in source samples.
class Kernel {
 public:
  explicit Kernel(double cutoff) : halfWidth_(kZeroCrossings / (2 * cutoff)) {
    const std::size_t size = static_cast<std::size_t>(std::ceil(halfWidth_ * kSteps)) + 2;
    table_.resize(size);
    const double norm = BesselI0(kBeta);
    for (std::size_t i = 0; i < size; ++i) {
      const double u = static_cast<double>(i) / kSteps;
      if (u >= halfWidth_) break;
      const double a = 2 * cutoff * u * M_PI;
      const double sinc = a == 0 ? 1 : std::sin(a) / a;
      const double r = u / halfWidth_;
      table_[i] = 2 * cutoff * sinc * BesselI0(kBeta * std::sqrt(1 - r * r)) / norm;
    }
  }
  double halfWidth() const { return halfWidth_; }
  double At(double u) const {
    const double at = std::abs(u) * kSteps;
    const std::size_t i = static_cast<std::size_t>(at);
    if (i + 1 >= table_.size()) return 0;
    const double f = at - static_cast<double>(i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr double kZeroCrossings = 32;
  static constexpr double kBeta = 8.6;  // about 90 dB down outside the pass band
  static constexpr int kSteps = 512;
  double halfWidth_;
  std::vector<double> table_;
};

}  // namespace

std::optional<WaveClip> ParseWave(std::span<const std::uint8_t> image, std::string* error) {
  const std::uint8_t* const base = image.data();
  const std::size_t size = image.size();
  if (size < 12 || !IdIs(base, "RIFF") || !IdIs(base + 8, "WAVE")) {
    return Fail(error, "not a RIFF WAVE file");
  }
  // The RIFF size may leave out the pad byte of an odd last chunk; any further shortfall
  // means the image was cut off. Bytes after the RIFF chunk are not ours to read.
  const std::uint64_t declared = std::uint64_t{Le32(base + 4)} + 8;
  if (declared > size + 1) return Fail(error, "truncated: the RIFF chunk runs past the end");
  const std::size_t end = declared < size ? static_cast<std::size_t>(declared) : size;

  bool haveFormat = false;
  bool haveData = false;
  WaveClip clip;
  std::size_t blockAlign = 0;
  std::span<const std::uint8_t> data;
  std::size_t at = 12;
  while (at < end) {
    if (end - at < 8) return Fail(error, "truncated: a chunk header runs past the end");
    const std::uint8_t* header = base + at;
    const std::uint32_t length = Le32(header + 4);
    at += 8;
    if (length > end - at) return Fail(error, "truncated: a chunk runs past the end");
    const std::uint8_t* body = base + at;
    if (IdIs(header, "fmt ") && !haveFormat) {
      if (length < 16) return Fail(error, "the format chunk is too short");
      const std::uint16_t tag = Le16(body);
      const std::uint16_t channels = Le16(body + 2);
      const std::uint32_t rate = Le32(body + 4);
      const std::uint16_t bits = Le16(body + 14);
      if (tag != 1) return Fail(error, "not uncompressed PCM");
      if (channels != 1 && channels != 2) return Fail(error, "only mono and stereo are played");
      if (bits != 8 && bits != 16) return Fail(error, "only 8 and 16 bits per sample are played");
      if (rate < 1000 || rate > 384000) return Fail(error, "unusable sample rate");
      clip.rate = static_cast<int>(rate);
      clip.channels = channels;
      clip.bitsPerSample = bits;
      blockAlign = std::size_t{channels} * bits / 8;
      haveFormat = true;
    } else if (IdIs(header, "data") && !haveData) {
      data = image.subspan(at, length);
      haveData = true;
    }
    // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
    at += length;
    if (length % 2 != 0 && at < end) ++at;
  }
  if (!haveFormat) return Fail(error, "no format chunk");
  if (!haveData) return Fail(error, "no data chunk");
  const std::size_t whole = data.size() - data.size() % blockAlign;
  clip.samples.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(whole));
  return clip;
}

// The filter for one pair of rates. Output frame i lies at source position i * down / up.
// The same fractions come round again and again, so each one's taps (normalised by their sum,
// silence around the clip included, so levels are kept exactly) are worked out once.
struct ClipResampler::Plan {
  struct Taps {
    long first = 0;  // relative to the source sample at or before the position
    std::vector<double> weights;
  };

  Plan(int rateIn, int rateOut)
      : rateIn(rateIn),
        // Just below the lower of the two Nyquist frequencies: nothing folds back, nothing is
        // mirrored. At the clip's own rate the kernel falls on its zeros: a plain copy.
        kernel(rateOut == rateIn
                   ? 0.5
                   : 0.5 * std::min(1.0, static_cast<double>(rateOut) / rateIn) * 0.92) {
    const std::uint64_t in = static_cast<std::uint64_t>(rateIn);
    const std::uint64_t out = static_cast<std::uint64_t>(rateOut);
    const std::uint64_t common = std::gcd(in, out);
    up = out / common;
    down = in / common;
    constexpr std::uint64_t kMostPhases = 4096;
    if (up <= kMostPhases) {
      for (std::uint64_t p = 0; p < up; ++p) {
        phases.push_back(TapsAt(static_cast<double>(p) / static_cast<double>(up)));
      }
    }
  }

  Taps TapsAt(double fraction) const {
    const double reach = kernel.halfWidth();
    Taps t;
    t.first = static_cast<long>(std::ceil(fraction - reach));
    const long last = static_cast<long>(std::floor(fraction + reach));
    double sum = 0;
    for (long k = t.first; k <= last; ++k) {
      t.weights.push_back(kernel.At(fraction - static_cast<double>(k)));
      sum += t.weights.back();
    }
    for (double& w : t.weights) w = sum > 0 ? w / sum : 0;
    return t;
  }

  int rateIn;
  Kernel kernel;
  std::uint64_t up = 1;
  std::uint64_t down = 1;
  std::vector<Taps> phases;  // empty when there are too many to keep
};

ClipResampler::ClipResampler(int rate, int channels) : rate_(rate), channels_(channels) {}

ClipResampler::~ClipResampler() = default;

std::vector<std::int16_t> ClipResampler::operator()(const WaveClip& clip) {
  const int rate = rate_;
  const int channels = channels_;
  if (rate <= 0 || channels <= 0 || clip.rate <= 0 || clip.channels <= 0 ||
      (clip.bitsPerSample != 8 && clip.bitsPerSample != 16)) {
    return {};
  }
  const std::vector<std::vector<double>> source = Channels(clip);
  const std::size_t frames = source[0].size();
  double peak = 0;
  for (const std::vector<double>& channel : source) {
    for (double s : channel) peak = std::max(peak, std::abs(s));
  }
  const std::uint64_t rateIn = static_cast<std::uint64_t>(clip.rate);
  const std::uint64_t rateOut = static_cast<std::uint64_t>(rate);
  const std::size_t length = static_cast<std::size_t>((frames * rateOut + rateIn / 2) / rateIn);

  auto found = std::find_if(plans_.begin(), plans_.end(),
                            [&](const std::unique_ptr<Plan>& p) { return p->rateIn == clip.rate; });
  if (found == plans_.end()) {
    plans_.push_back(std::make_unique<Plan>(clip.rate, rate));
    found = plans_.end() - 1;
  }
  const Plan& plan = **found;

  std::vector<std::vector<double>> resampled(source.size(), std::vector<double>(length));
  Plan::Taps odd;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t position = i * plan.down;
    const long base = static_cast<long>(position / plan.up);
    const std::uint64_t phase = position % plan.up;
    if (plan.phases.empty()) odd = plan.TapsAt(static_cast<double>(phase) / static_cast<double>(plan.up));
    const Plan::Taps& taps = plan.phases.empty() ? odd : plan.phases[phase];
    const long first = base + taps.first;
    const long from = std::max(first, 0L);
    const long to =
        std::min(first + static_cast<long>(taps.weights.size()), static_cast<long>(frames));
    for (std::size_t c = 0; c < source.size(); ++c) {
      // Four sums side by side: one alone waits on every addition before the next.
      const double* x = source[c].data() + from;
      const double* w = taps.weights.data() + (from - first);
      const long n = std::max(to - from, 0L);
      double sums[4] = {0, 0, 0, 0};
      long k = 0;
      for (; k + 4 <= n; k += 4) {
        sums[0] += x[k] * w[k];
        sums[1] += x[k + 1] * w[k + 1];
        sums[2] += x[k + 2] * w[k + 2];
        sums[3] += x[k + 3] * w[k + 3];
      }
      for (; k < n; ++k) sums[0] += x[k] * w[k];
      const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
      // Ringing past the clip's own peak would be louder than anything in it.
      resampled[c][i] = std::clamp(sum, -peak, peak);
    }
  }

  const auto toSample = [](double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768), -32768L, 32767L));
  };
  std::vector<std::int16_t> out(length * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < length; ++i) {
    for (int c = 0; c < channels; ++c) {
      double v = 0;
      if (channels == 1) {
        for (const std::vector<double>& channel : resampled) v += channel[i];
        v /= static_cast<double>(resampled.size());
      } else {
        v = resampled[static_cast<std::size_t>(c) % resampled.size()][i];
      }
      out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = toSample(v);
    }
  }
  return out;
}

std::vector<std::int16_t> ResampleClip(const WaveClip& clip, int rate, int channels) {
  return ClipResampler(rate, channels)(clip);
}

}  // namespace morvane
