// Checks the committed clip files themselves: what the game embeds is what is tested here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/soundgen/clips.h"

namespace {

// One row per committed clip: its number, sample rate, data chunk length in bytes, and expected
// chunk ids.
struct Expected {
  int number;
  int rate;
  std::size_t bytes;
  std::vector<std::string> chunks;  // every chunk of the file, in order
};

const std::vector<std::string> kPlain = {"fmt ", "data"};
const std::vector<std::string> kMarked = {"fmt ", "data", "alia", "mark"};
const std::vector<std::string> kInfo = {"fmt ", "data", "LIST"};

// Rows must run 1 to 18 in order: SetUpTestSuite loads in table order and WaveOf indexes by number
// minus one.
const Expected kClips[] = {
    {1, 22050, 949, kMarked},   {2, 22050, 1341, kMarked}, {3, 22050, 409, kMarked},
    {4, 22050, 160, kPlain},    {5, 22050, 10181, kPlain}, {6, 22050, 10241, kPlain},
    {7, 11025, 4313, kPlain},   {8, 11025, 951, kPlain},   {9, 11025, 12964, kInfo},
    {10, 22050, 4590, kPlain},  {11, 22050, 753, kPlain},  {12, 22050, 38926, kPlain},
    {13, 22050, 10090, kPlain}, {14, 11025, 6648, kPlain}, {15, 11025, 5379, kPlain},
    {16, 11025, 5234, kPlain},  {17, 11025, 6514, kInfo},  {18, 11025, 20645, kPlain},
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian; the top byte is widened to 32 bits before shifting by 24 so a byte of 0x80 or
  // more never lands in an int's sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The caller must ensure at + 4 is within the buffer.
std::string Id(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct ChunkView {
  std::string id;
  std::size_t offset;  // of the body
  std::size_t size;
};

// Walks a chunk sequence strictly: every chunk lies inside [begin, end), odd chunks carry their
// pad byte, and the last one ends exactly at `end`. Returns an empty string or what is wrong.
std::string WalkChunks(const std::vector<std::uint8_t>& b, std::size_t begin, std::size_t end,
                       std::vector<ChunkView>& out) {
  std::size_t at = begin;
  while (at < end) {
    if (end - at < 8) return "truncated chunk header at " + std::to_string(at);
    const ChunkView c{Id(b, at), at + 8, Le32(b, at + 4)};
    // Odd bodies carry a pad byte: size 949 occupies 950.
    const std::size_t padded = c.size + (c.size % 2);
    // Compared against end - offset instead of adding, so a huge stored size cannot overflow;
    // offset never exceeds end because at least 8 bytes remained.
    if (padded > end - c.offset) return "chunk '" + c.id + "' runs past its container";
    out.push_back(c);
    // The loop must land exactly on end; leftover bytes under 8 fail the header check.
    at = c.offset + padded;
  }
  return {};
}

struct Wave {
  std::vector<std::uint8_t> bytes;
  std::vector<ChunkView> chunks;
  std::string error;

  // First chunk with that id, or nullptr.
  const ChunkView* Find(const std::string& id) const {
    for (const ChunkView& c : chunks) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  // The data body without its pad byte, or empty when there is no data chunk.
  std::vector<std::uint8_t> Samples() const {
    const ChunkView* d = Find("data");
    if (d == nullptr) return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(d->offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(d->offset + d->size)};
  }
};

std::string ClipPath(int number) {
  char name[16];
  // %02d gives clip01.wav to clip18.wav.
  std::snprintf(name, sizeof name, "clip%02d.wav", number);
  return std::string(MORVANE_CLIPS_DIR) + "/" + name;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unopenable file yields an empty vector, which Load then reports as missing.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Wave Load(int number) {
  Wave w;
  w.bytes = ReadFile(ClipPath(number));
  const auto& b = w.bytes;
  // Checks run in order and only the first failing reason is kept.
  if (b.size() < 12) {
    w.error = "missing or shorter than a RIFF header: " + ClipPath(number);
  } else if (Id(b, 0) != "RIFF" || Id(b, 8) != "WAVE") {
    w.error = "not a RIFF WAVE file";
  } else if (Le32(b, 4) != b.size() - 8) {
    w.error = "RIFF size " + std::to_string(Le32(b, 4)) + " does not match the file";
  } else {
    // Chunks start after the 12-byte RIFF/WAVE header.
    w.error = WalkChunks(b, 12, b.size(), w.chunks);
  }
  return w;
}

// Largest RMS over any 50 ms stretch, in dB of full scale.
double LoudnessDb(const std::vector<std::uint8_t>& s, int rate) {
  // 50 ms is rate / 20 samples: 1102 at 22050 Hz, 551 at 11025 Hz; a shorter clip uses its whole
  // length.
  const std::size_t w = std::min(s.size(), static_cast<std::size_t>(rate / 20));
  double best = 0.0;
  for (std::size_t start = 0; start + w <= s.size(); ++start) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + w; ++i) {
      // Unsigned 8-bit PCM centred on 128: 255 maps to 1.0, 0 to about -1.008.
      const double v = (s[i] - 128.0) / 127.0;
      sum += v * v;
    }
    // best holds the mean square, so 10·log10 of it equals 20·log10 of the RMS.
    best = std::max(best, sum / static_cast<double>(w));
  }
  // The 1e-12 floor gives -120 dB for silence instead of log10(0).
  return 10.0 * std::log10(std::max(best, 1e-12));
}

class ClipFiles : public ::testing::Test {
 protected:
  // Loaded once for the suite; failures are stored in each Wave's error so every test reports them
  // per clip.
  static void SetUpTestSuite() {
    for (const Expected& e : kClips) waves_.push_back(Load(e.number));
  }
  static const Wave& WaveOf(const Expected& e) {
    return waves_[static_cast<std::size_t>(e.number - 1)];
  }
  static std::vector<Wave> waves_;
};

std::vector<Wave> ClipFiles::waves_;

TEST_F(ClipFiles, FormatRateAndLengthOfEveryClip) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE("clip " + std::to_string(e.number));
    const Wave& w = WaveOf(e);
    ASSERT_EQ(w.error, "");
    const ChunkView* fmt = w.Find("fmt ");
    const ChunkView* data = w.Find("data");
    ASSERT_NE(fmt, nullptr);
    ASSERT_NE(data, nullptr);
    // A 16-byte fmt body is the plain PCM header; mono 8-bit makes bytes per second equal the
    // sample rate and block align 1.
    ASSERT_EQ(fmt->size, 16u);
    const std::size_t f = fmt->offset;
    EXPECT_EQ(Le16(w.bytes, f), 1) << "format tag (PCM)";
    EXPECT_EQ(Le16(w.bytes, f + 2), 1) << "channels";
    EXPECT_EQ(Le32(w.bytes, f + 4), static_cast<std::uint32_t>(e.rate)) << "sample rate";
    EXPECT_EQ(Le32(w.bytes, f + 8), static_cast<std::uint32_t>(e.rate)) << "bytes per second";
    EXPECT_EQ(Le16(w.bytes, f + 12), 1) << "block align";
    EXPECT_EQ(Le16(w.bytes, f + 14), 8) << "bits per sample";
    EXPECT_EQ(data->size, e.bytes);
  }
}

TEST_F(ClipFiles, ExtraChunksOnlyWhereTheyBelong) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE("clip " + std::to_string(e.number));
    const Wave& w = WaveOf(e);
    ASSERT_EQ(w.error, "");
    std::vector<std::string> ids;
    for (const ChunkView& c : w.chunks) ids.push_back(c.id);
    EXPECT_EQ(ids, e.chunks);
    if (const ChunkView* list = w.Find("LIST")) {
      // A LIST body starts with a four-byte list type, then sub-chunks walked with the same strict
      // rules up to the list's end.
      ASSERT_GE(list->size, 4u);
      EXPECT_EQ(Id(w.bytes, list->offset), "INFO");
      std::vector<ChunkView> entries;
      EXPECT_EQ(WalkChunks(w.bytes, list->offset + 4, list->offset + list->size, entries), "");
      EXPECT_FALSE(entries.empty());
      for (const ChunkView& entry : entries) {
        // INFO texts are zero-terminated.
        ASSERT_GT(entry.size, 0u);
        // Each INFO entry's last byte must be zero.
        EXPECT_EQ(w.bytes[entry.offset + entry.size - 1], 0) << entry.id;
      }
    }
  }
}

TEST_F(ClipFiles, StartAndEndAtSilenceWithoutClipping) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE("clip " + std::to_string(e.number));
    const std::vector<std::uint8_t> s = WaveOf(e).Samples();
    // Also guarantees samples exist before front() and back().
    ASSERT_EQ(s.size(), e.bytes);
    EXPECT_EQ(s.front(), 0x80);
    EXPECT_EQ(s.back(), 0x80);
    // Neither extreme of the 8-bit range may appear, so nothing was clipped.
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), 0);
    EXPECT_EQ(std::count(s.begin(), s.end(), 255), 0);
    // Faded, not cut: the samples next to the ends are still close to silence.
    int peak = 0;
    for (std::uint8_t v : s) peak = std::max(peak, std::abs(v - 128));
    // Integer quarter of the peak: a peak of 100 allows the second sample within 25 of 128.
    EXPECT_LE(std::abs(s[1] - 128), peak / 4);
    EXPECT_LE(std::abs(s[s.size() - 2] - 128), peak / 4);
  }
}

TEST_F(ClipFiles, LoudnessWithinOneBand) {
  // Starting at 0 and -100 lets any clip in the allowed band set both bounds.
  double quietest = 0.0, loudest = -100.0;
  for (const Expected& e : kClips) {
    SCOPED_TRACE("clip " + std::to_string(e.number));
    const std::vector<std::uint8_t> s = WaveOf(e).Samples();
    ASSERT_EQ(s.size(), e.bytes);
    const double db = LoudnessDb(s, e.rate);
    EXPECT_GE(db, -21.0);
    EXPECT_LE(db, -9.0);
    quietest = std::min(quietest, db);
    loudest = std::max(loudest, db);
  }
  EXPECT_LE(loudest - quietest, 6.0) << "quietest " << quietest << " dB, loudest " << loudest;
}

// A change to the synthesiser must come with regenerated files (and the synthesiser must give
// the same bytes every time for this to hold).
TEST_F(ClipFiles, MatchTheSynthesiser) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE("clip " + std::to_string(e.number));
    // Compares freshly rendered bytes with the committed file byte for byte.
    const auto clip = morvane::soundgen::RenderClip(e.number);
    EXPECT_TRUE(morvane::soundgen::ClipFile(clip) == WaveOf(e).bytes)
        << ClipPath(e.number) << " is out of date: rebuild the regenerate-assets target";
  }
}

}  // namespace
