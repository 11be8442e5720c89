/*
 * Tests ParseWave on WAVE images assembled in memory by the wave_image.h helpers. The tests check
 * that clips are accepted at several rates and lengths, that foreign chunks are skipped, and that
 * wider formats keep only whole frames. Any truncated, malformed or unsupported image must be
 * refused, and the refusal must leave a non-empty error string.
 */
#include "presentation/wave.h"

#include <gtest/gtest.h>

#include "wave_image.h"

namespace morvane {
namespace {

using test::Chunk;
using test::DataChunk;
using test::FormatChunk;
using test::Tone;
using test::WaveImage;

TEST(ParseWave, ReadsMonoEightBitClipsAtTheirRate) {
  for (int rate : {11025, 22050, 44100}) {
    // Length 0 gives an empty data chunk, and the odd lengths 1 and 949 make WaveImage add a pad
    // byte; seeding Tone with the rate gives each rate different samples.
    for (std::size_t length : {0u, 1u, 160u, 949u, 20645u}) {
      const std::vector<std::uint8_t> samples = Tone(length, rate);
      std::string error;
      const auto clip = ParseWave(WaveImage({FormatChunk(rate), DataChunk(samples)}), &error);
      ASSERT_TRUE(clip) << rate << " " << length << ": " << error;
      EXPECT_EQ(clip->rate, rate);
      EXPECT_EQ(clip->channels, 1);
      EXPECT_EQ(clip->bitsPerSample, 8);
      EXPECT_EQ(clip->samples, samples);
    }
  }
}

// Extra chunks before and after the data, some of odd length (so padded), are skipped.
TEST(ParseWave, SkipsOtherChunks) {
  const std::vector<std::uint8_t> samples = Tone(409, 3);  // odd: the next chunk follows a pad
  const std::vector<std::vector<Chunk>> layouts = {
      {FormatChunk(22050), DataChunk(samples), {"alia", {1, 2, 3}}, {"mark", {9, 9, 9, 9, 9}}},
      {FormatChunk(11025), DataChunk(samples), {"LIST", {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T'}}},
      {{"LIST", {'I', 'N', 'F', 'O', 'x'}},
       FormatChunk(11025),
       {"fact", {0, 0, 0, 0}},
       DataChunk(samples)},
      {DataChunk(samples), FormatChunk(22050)},  // data before format is still readable
  };
  for (const auto& layout : layouts) {
    std::string error;
    const auto clip = ParseWave(WaveImage(layout), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples, samples);
  }
}

TEST(ParseWave, KeepsWholeFramesOfWiderFormats) {
  // Two channels of 16 bits make 4-byte frames, so 11 bytes hold 11 / 4 = 2 whole frames, 8 bytes,
  // and the 3 left over are dropped.
  std::vector<std::uint8_t> samples = Tone(11, 1);  // 2 frames of 4 bytes and 3 stray bytes
  const auto clip = ParseWave(WaveImage({FormatChunk(22050, 2, 16), DataChunk(samples)}));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->bitsPerSample, 16);
  samples.resize(8);
  EXPECT_EQ(clip->samples, samples);
}

TEST(ParseWave, ToleratesAMissingFinalPadByte) {
  std::vector<std::uint8_t> image = WaveImage({FormatChunk(22050), DataChunk(Tone(5, 0))});
  // Tone(5) is odd, so the last byte is WaveImage's pad; removing it leaves the data whole while
  // the RIFF length still counts the missing byte.
  image.pop_back();
  const auto clip = ParseWave(image);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), 5u);
}

TEST(ParseWave, IgnoresBytesAfterTheRiffChunk) {
  std::vector<std::uint8_t> image = WaveImage({FormatChunk(22050), DataChunk(Tone(6, 0))});
  // These bytes look like a chunk header with a huge length; because they lie past the length the
  // RIFF header states, ParseWave must stop before reading them.
  image.insert(image.end(), {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0x7F});
  const auto clip = ParseWave(image);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), 6u);
}

TEST(ParseWave, RejectsEveryCutOfAFile) {
  const std::vector<std::uint8_t> image = WaveImage(
      {FormatChunk(11025), DataChunk(Tone(300, 2)), {"LIST", std::vector<std::uint8_t>(30, 'x')}});
  ASSERT_TRUE(ParseWave(image));
  // Every shorter prefix is refused with a reason, never read beyond its end (the sanitizer
  // build would notice).
  for (std::size_t size = 0; size < image.size(); ++size) {
    // The sizes include cuts inside the trailing LIST chunk, after the data is already complete,
    // and those must fail too.
    const std::vector<std::uint8_t> cut(image.begin(), image.begin() + static_cast<long>(size));
    std::string error;
    EXPECT_FALSE(ParseWave(cut, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

TEST(ParseWave, RejectsWhatItCannotPlay) {
  struct Case {
    std::vector<std::uint8_t> image;
    const char* why;
  };
  std::vector<std::uint8_t> notRiff = WaveImage({FormatChunk(22050), DataChunk(Tone(4, 0))});
  notRiff[0] = 'X';
  std::vector<std::uint8_t> notWave = WaveImage({FormatChunk(22050), DataChunk(Tone(4, 0))});
  // Offset 8 is the first byte of "WAVE", right after "RIFF" and its 4-byte length.
  notWave[8] = 'A';
  std::vector<std::uint8_t> hugeChunk = WaveImage({FormatChunk(22050), DataChunk(Tone(4, 0))});
  // 12 bytes of RIFF header, 8 of fmt header and 16 of fmt body make 36, and "data" takes 4 more,
  // so offsets 40..43 hold the data length.
  hugeChunk[40] = 0xFF;  // the data chunk's length, now far beyond the file
  hugeChunk[41] = 0xFF;
  hugeChunk[42] = 0xFF;
  hugeChunk[43] = 0xFF;
  Chunk shortFormat = FormatChunk(22050);
  // 14 bytes keep the tag through the block align but drop the bits-per-sample field.
  shortFormat.body.resize(14);
  const Case cases[] = {
      {notRiff, "not RIFF"},
      {notWave, "not WAVE"},
      {hugeChunk, "chunk past the end"},
      {WaveImage({FormatChunk(22050, 1, 8, 2), DataChunk(Tone(4, 0))}), "ADPCM"},
      {WaveImage({FormatChunk(22050, 3, 8), DataChunk(Tone(6, 0))}), "three channels"},
      {WaveImage({FormatChunk(22050, 1, 24), DataChunk(Tone(6, 0))}), "24 bits"},
      {WaveImage({FormatChunk(0), DataChunk(Tone(6, 0))}), "rate 0"},
      {WaveImage({shortFormat, DataChunk(Tone(6, 0))}), "short format chunk"},
      {WaveImage({FormatChunk(22050)}), "no data"},
      {WaveImage({DataChunk(Tone(6, 0))}), "no format"},
      {{}, "empty"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseWave(c.image, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

}  // namespace
}  // namespace morvane
