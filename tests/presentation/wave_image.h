// Builds WAVE images for the tests, chunk by chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::test {

// WaveImage copies the id bytes as they are, with no check on their length.
struct Chunk {
  std::string id;
  std::vector<std::uint8_t> body;
};

// Appends the low `bytes` bytes of value, least significant first; e.g. 0x5622 with 4 gives 22 56
// 00 00.
inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the 16-byte format body: tag, channels, rate, byte rate and block align, then bits; e.g.
// rate 22050, 2 channels and 16 bits give a byte rate of 88200 and a block align of 4.
inline Chunk FormatChunk(int rate, int channels = 1, int bits = 8, int tag = 1) {
  Chunk c{"fmt ", {}};
  PutLe(c.body, static_cast<std::uint32_t>(tag), 2);
  PutLe(c.body, static_cast<std::uint32_t>(channels), 2);
  PutLe(c.body, static_cast<std::uint32_t>(rate), 4);
  PutLe(c.body, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLe(c.body, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLe(c.body, static_cast<std::uint32_t>(bits), 2);
  return c;
}

inline Chunk DataChunk(std::vector<std::uint8_t> samples) {
  return Chunk{"data", std::move(samples)};
}

// RIFF WAVE with the chunks in order, each padded to an even length.
inline std::vector<std::uint8_t> WaveImage(const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    PutLe(body, static_cast<std::uint32_t>(c.body.size()), 4);
    body.insert(body.end(), c.body.begin(), c.body.end());
    // The pad byte follows the body but is left out of the chunk's stated length, as RIFF lays it
    // out.
    if (c.body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF length counts everything after its own field, including "WAVE" and every pad byte.
  PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Samples that are never silent, so a played clip can be found in the output.
inline std::vector<std::uint8_t> Tone(std::size_t count, int seed) {
  std::vector<std::uint8_t> s(count);
  // Even samples fall in 0x20..0x5F and odd ones in 0xA0..0xDF, so none is 0x80, the silent level
  // of unsigned 8-bit audio.
  for (std::size_t i = 0; i < count; ++i)
    s[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 0x20 + (i * 7 + seed) % 64
                                                : 0xA0 + (i * 3 + seed) % 64);
  return s;
}

inline std::vector<std::uint8_t> MonoClip(int rate, std::size_t count, int seed) {
  return WaveImage({FormatChunk(rate), DataChunk(Tone(count, seed))});
}

}  // namespace morvane::test
