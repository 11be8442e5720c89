#pragma once

// The game's eighteen clips: what each one is and how it is made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/riff_wave.h"

namespace morvane::soundgen {

struct ClipInfo {
  int number;         // 1..18
  int rate;           // Hz
  std::size_t bytes;  // samples, one byte each
  const char* name;   // what the player hears, used in the preview report and the extra chunks
};

const std::array<ClipInfo, 18>& ClipTable();

struct RenderedClip {
  ClipInfo info;
  std::vector<std::uint8_t> samples;  // unsigned 8-bit, silence 0x80
  std::vector<Chunk> trailing;        // chunks written after the sample data
};

// Synthesises clip `number` (1..18); the same number always gives the same bytes.
RenderedClip RenderClip(int number);

// The clip's complete WAVE file image.
std::vector<std::uint8_t> ClipFile(const RenderedClip& clip);

// Loudness the clips are levelled to, in dB of full scale: the largest K-weighted RMS over any
// 50 ms stretch.
inline constexpr double kTargetLoudnessDb = -14.0;

}  // namespace morvane::soundgen
