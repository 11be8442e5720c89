// Reading the sound clips: RIFF WAVE images holding uncompressed PCM.
#pragma once

#include <cstdint>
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

}  // namespace morvane
