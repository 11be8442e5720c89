// Reading the sound clips: RIFF WAVE images holding uncompressed PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

struct WaveClip {
  int rate = 0;                       // frames per second
  int channels = 0;                   // 1 or 2
  int bitsPerSample = 0;              // 8 (unsigned) or 16 (signed, little-endian)
  std::vector<std::uint8_t> samples;  // whole frames only
};

// Parses a complete WAVE image. Chunks other than "fmt " and "data" (such as "LIST", "alia"
// or "mark") are skipped. Anything unusable (not RIFF WAVE, not PCM, a chunk running past
// the end of the image) gives no clip and, if `error` is given, says why.
std::optional<WaveClip> ParseWave(std::span<const std::uint8_t> image,
                                  std::string* error = nullptr);

// The clip as signed 16-bit frames of `channels` interleaved channels at `rate`, for a device
// that plays it as it stands: band-limited resampling that keeps the whole clip (its length
// rounded to the nearest frame at `rate`), starts and ends where the clip does and never goes
// beyond the clip's own peak. A mono clip goes to every channel; a stereo clip to a mono device
// is mixed down.
std::vector<std::int16_t> ResampleClip(const WaveClip& clip, int rate, int channels);

// The same for many clips and one device: clips of one rate share their filter, whose working
// out costs far more than a short clip's conversion.
class ClipResampler {
 public:
  ClipResampler(int rate, int channels);
  ~ClipResampler();
  ClipResampler(const ClipResampler&) = delete;
  ClipResampler& operator=(const ClipResampler&) = delete;

  std::vector<std::int16_t> operator()(const WaveClip& clip);

 private:
  struct Plan;
  int rate_;
  int channels_;
  std::vector<std::unique_ptr<Plan>> plans_;  // one per clip rate met so far
};

}  // namespace morvane
