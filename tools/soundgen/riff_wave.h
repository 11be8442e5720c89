#pragma once

// Writes 8-bit mono PCM WAVE images, optionally with further chunks after the sample data.

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::soundgen {

struct Chunk {
  std::string id;  // four characters
  std::vector<std::uint8_t> body;
};

// A complete RIFF WAVE file: "fmt " (PCM, one channel, 8 bits, block align 1), "data", then
// `trailing` in order. Chunks of odd length get the pad byte that RIFF requires.
std::vector<std::uint8_t> BuildWave(int rate, const std::vector<std::uint8_t>& samples,
                                    const std::vector<Chunk>& trailing = {});

// 16-bit mono PCM WAVE (the preview, which is meant for listening rather than for the game).
std::vector<std::uint8_t> BuildWave16(int rate, const std::vector<std::int16_t>& samples);

// An "INFO" list: subchunks of zero-terminated texts, e.g. {"INAM", "Fanfare"}.
Chunk InfoList(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace morvane::soundgen
