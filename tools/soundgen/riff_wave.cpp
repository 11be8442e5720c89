/*
 * Builds RIFF WAVE file images in memory. Put16 and Put32 write little-endian fields, PutChunk
 * frames a body with its id, size and pad byte, and Format builds the "fmt " body for mono PCM.
 * BuildWave and BuildWave16 gather their chunks into one buffer, which Riff prefixes with the file
 * header; InfoList builds a LIST chunk meant to be passed to BuildWave as a trailing chunk.
 */
#include "tools/soundgen/riff_wave.h"

#include <stdexcept>

namespace morvane::soundgen {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Low byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutId(std::vector<std::uint8_t>& out, const std::string& id) {
  // Every id must be exactly four bytes, or the layout of every following chunk would be wrong.
  if (id.size() != 4) throw std::invalid_argument("chunk id must have four characters: " + id);
  out.insert(out.end(), id.begin(), id.end());
}

void PutChunk(std::vector<std::uint8_t>& out, const std::string& id,
              const std::vector<std::uint8_t>& body) {
  PutId(out, id);
  // The size field counts the body only, not the pad byte.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

std::vector<std::uint8_t> Format(int rate, int bits) {
  std::vector<std::uint8_t> fmt;
  // Block align is the bytes per mono sample: 1 for 8-bit and 2 for 16-bit, so 11025 Hz at 16 bits
  // has a byte rate of 22050.
  const auto align = static_cast<std::uint16_t>(bits / 8);
  Put16(fmt, 1);  // PCM
  Put16(fmt, 1);  // mono
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate) * align);
  Put16(fmt, align);
  Put16(fmt, static_cast<std::uint16_t>(bits));
  return fmt;
}

std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
  std::vector<std::uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF size covers "WAVE" and every chunk but not the 8-byte RIFF header itself.
  Put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
  PutId(out, "WAVE");
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> BuildWave(int rate, const std::vector<std::uint8_t>& samples,
                                    const std::vector<Chunk>& trailing) {
  std::vector<std::uint8_t> chunks;
  PutChunk(chunks, "fmt ", Format(rate, 8));
  PutChunk(chunks, "data", samples);
  for (const Chunk& c : trailing) PutChunk(chunks, c.id, c.body);
  return Riff(chunks);
}

std::vector<std::uint8_t> BuildWave16(int rate, const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> data;
  data.reserve(samples.size() * 2);
  for (std::int16_t s : samples) Put16(data, static_cast<std::uint16_t>(s));
  std::vector<std::uint8_t> chunks;
  PutChunk(chunks, "fmt ", Format(rate, 16));
  PutChunk(chunks, "data", data);
  return Riff(chunks);
}

Chunk InfoList(const std::vector<std::pair<std::string, std::string>>& entries) {
  Chunk list{"LIST", {}};
  PutId(list.body, "INFO");
  for (const auto& [id, text] : entries) {
    std::vector<std::uint8_t> body(text.begin(), text.end());
    // Each text ends in a zero byte before padding, so "Fanfare" gives an 8-byte body with no pad.
    body.push_back(0);
    PutChunk(list.body, id, body);
  }
  return list;
}

}  // namespace morvane::soundgen
