#include "presentation/wave.h"

#include <cstring>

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

}  // namespace morvane
