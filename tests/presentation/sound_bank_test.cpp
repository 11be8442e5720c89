#include "presentation/sound_bank.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "resample_reference.h"
#include "wave_image.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

// The disk audio driver writes what the device plays to a file, in real time.
class DiskAudio {
 public:
  DiskAudio() {
    path_ = testing::TempDir() + "presentation_audio_" + std::to_string(getpid()) + "_" +
            std::to_string(counter_++) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  ~DiskAudio() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
  }
  // The device's signed 16-bit samples, all channels interleaved.
  std::vector<std::int16_t> Played() const {
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }
  long Size() const {
    struct stat st {};
    return stat(path_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// Clip 1: one second, clip 2: a fifth of a second, clip 3: a short click at the other rate.
std::vector<std::vector<std::uint8_t>> TestClips() {
  return {test::MonoClip(22050, 22050, 1), test::MonoClip(22050, 4410, 2),
          test::MonoClip(11025, 80, 3)};
}

std::vector<std::uint8_t> ImageOf(const WaveClip& clip) {
  return test::WaveImage({test::FormatChunk(clip.rate), test::DataChunk(clip.samples)});
}

// Where `part` starts in `all`, or npos.
std::size_t Find(const std::vector<std::int16_t>& all, const std::vector<std::int16_t>& part,
                 std::size_t from = 0) {
  if (part.empty() || from > all.size()) return std::string::npos;
  const auto it =
      std::search(all.begin() + static_cast<long>(from), all.end(), part.begin(), part.end());
  return it == all.end() ? std::string::npos : static_cast<std::size_t>(it - all.begin());
}

std::vector<std::int16_t> Head(const std::vector<std::int16_t>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<long>(std::min(n, v.size()))};
}

bool AllSilence(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
  return std::all_of(v.begin() + static_cast<long>(std::min(from, v.size())),
                     v.begin() + static_cast<long>(std::min(to, v.size())),
                     [](std::int16_t s) { return s == 0; });
}

struct Played {
  std::vector<std::int16_t> samples;
  std::vector<std::vector<std::int16_t>> clips;  // as fed to the device, 1-based
  int rate = 0;
  int channels = 0;
  std::vector<std::string> reports;
};

// Runs `script` against a bank on the disk driver and returns what was played.
template <typename Script>
Played Play(const std::vector<std::vector<std::uint8_t>>& images, SoundBank::SoundSwitch soundOn,
            Script script) {
  DiskAudio disk;
  Played out;
  {
    SoundBank bank(std::move(soundOn), images,
                   [&](const std::string& m) { out.reports.push_back(m); });
    EXPECT_TRUE(bank.hasDevice());
    out.clips.resize(images.size() + 1);
    for (int n = 1; n <= bank.clipCount(); ++n) out.clips[n] = bank.DeviceClip(n);
    out.rate = bank.deviceRate();
    out.channels = bank.deviceChannels();
    script(bank, disk);
  }
  out.samples = disk.Played();
  return out;
}

// What reaches the device, measured against the source clips: each one whole (its length to
// within a device frame), the same waveform as a plain resampling of the source made here,
// no louder than the source, and silence after it.
TEST(SoundBank, EveryClipReachesTheDeviceWhole) {
  const std::vector<WaveClip> sources = {test::FadedTones(22050, 0.0341),
                                         test::FadedTones(11025, 0.0863),
                                         test::FadedTones(22050, 0.0073)};
  std::vector<std::vector<std::uint8_t>> images;
  for (const WaveClip& s : sources) images.push_back(ImageOf(s));
  const Played p = Play(
      images, [] { return true; },
      [](SoundBank& bank, DiskAudio&) {
        for (int n = 1; n <= 3; ++n) {
          bank.PlayClip(n);
          std::this_thread::sleep_for(150ms);
        }
      });
  ASSERT_EQ(p.channels, 2);
  std::vector<double> left;
  for (std::size_t i = 0; i < p.samples.size(); i += 2) {
    EXPECT_EQ(p.samples[i], p.samples[i + 1]) << i;
    left.push_back(p.samples[i]);
  }
  std::size_t from = 0;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("clip " + std::to_string(n));
    const WaveClip& clip = sources[static_cast<std::size_t>(n - 1)];
    const std::vector<double> source = test::Channel(clip, 0);
    const std::size_t length = static_cast<std::size_t>(
        std::llround(static_cast<double>(source.size()) * p.rate / clip.rate));
    std::vector<double> reference(length);
    for (std::size_t i = 0; i < length; ++i)
      reference[i] = test::Sinc(source, clip.rate, p.rate, i);
    // The clip starts at the first sound after the one before; line it up within a frame or two.
    while (from < left.size() && left[from] == 0) ++from;
    ASSERT_LT(from, left.size());
    double best = 1e300;
    std::size_t start = from;
    for (std::size_t s = from >= 3 ? from - 3 : 0; s <= from + 3; ++s) {
      double squares = 0;
      for (std::size_t i = 0; i < length; ++i) {
        const double heard = s + i < left.size() ? left[s + i] : 0;
        squares += (heard - reference[i]) * (heard - reference[i]);
      }
      if (squares < best) best = squares, start = s;
    }
    EXPECT_LT(std::sqrt(best / static_cast<double>(length)), 0.002 * 32768);
    // Whole: sound right up to the source's last sound, then silence until the next clip.
    std::size_t last = start;
    for (std::size_t i = start; i < std::min(left.size(), start + length + 400); ++i) {
      if (std::abs(left[i]) > 256) last = i;
    }
    std::size_t lastReference = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (std::abs(reference[i]) > 256) lastReference = i;
    }
    EXPECT_NEAR(static_cast<double>(last - start), static_cast<double>(lastReference), 1.0);
    for (std::size_t i = start + length - 4; i < start + length; ++i)
      EXPECT_LE(std::abs(left[i]), 256);
    for (std::size_t i = start + length; i < std::min(left.size(), start + length + 400); ++i) {
      ASSERT_EQ(left[i], 0) << "after the clip, frame " << i - start;
    }
    const auto [lo, hi] = std::minmax_element(left.begin() + static_cast<long>(start),
                                              left.begin() + static_cast<long>(start + length));
    EXPECT_LE(*hi, test::Peak(source));
    EXPECT_GE(*lo, -test::Peak(source));
    from = start + length;
  }
}

// Between clips the device is parked: its thread stops feeding it, and the next clip still
// plays from its first sample.
TEST(SoundBank, NothingRunsBetweenClips) {
  long quietGrowth = -1;
  const Played p = Play(
      TestClips(), [] { return true; },
      [&](SoundBank& bank, DiskAudio& disk) {
        bank.PlayClip(3);
        std::this_thread::sleep_for(300ms);
        const long before = disk.Size();
        std::this_thread::sleep_for(300ms);  // a running device writes about 56 KB meanwhile
        quietGrowth = disk.Size() - before;
        bank.PlayClip(2);
        std::this_thread::sleep_for(400ms);
      });
  EXPECT_EQ(quietGrowth, 0);
  const std::size_t second = Find(p.samples, p.clips[2]);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(Find(p.samples, p.clips[3]), std::string::npos);
  EXPECT_TRUE(AllSilence(p.samples, second + p.clips[2].size(), p.samples.size()));
}

// Clips asked for at every moment of parking and waking: none is lost or stuck.
TEST(SoundBank, ClipsAtAnyMomentAreNeverLost) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const Played p = Play(
      TestClips(), [] { return true; },
      [&](SoundBank& bank, DiskAudio&) {
        for (int i = 0; i < 40; ++i) {
          bank.PlayClip(3);
          std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        }
        bank.PlayClip(2);
        std::this_thread::sleep_for(400ms);
      });
  const std::size_t last = Find(p.samples, p.clips[2]);
  ASSERT_NE(last, std::string::npos);
  EXPECT_TRUE(AllSilence(p.samples, last + p.clips[2].size(), p.samples.size()));
}

// A new clip cuts off the one still sounding, right where it stands.
TEST(SoundBank, ANewClipCutsOffThePreviousOne) {
  const Played p = Play(
      TestClips(), [] { return true; },
      [](SoundBank& bank, DiskAudio&) {
        bank.PlayClip(1);
        std::this_thread::sleep_for(200ms);
        bank.PlayClip(2);
        std::this_thread::sleep_for(350ms);
      });
  const std::size_t first = Find(p.samples, Head(p.clips[1], 512));
  const std::size_t second = Find(p.samples, p.clips[2]);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_GT(second, first);
  EXPECT_LT(second - first, p.clips[1].size());  // cut off
  EXPECT_TRUE(std::equal(p.samples.begin() + static_cast<long>(first),
                         p.samples.begin() + static_cast<long>(second), p.clips[1].begin()));
  EXPECT_TRUE(AllSilence(p.samples, second + p.clips[2].size(), p.samples.size()));
}

TEST(SoundBank, ClipZeroStopsTheSound) {
  const Played p = Play(
      TestClips(), [] { return true; },
      [](SoundBank& bank, DiskAudio&) {
        bank.PlayClip(1);
        std::this_thread::sleep_for(150ms);
        bank.PlayClip(0);
        std::this_thread::sleep_for(150ms);
      });
  const std::size_t first = Find(p.samples, Head(p.clips[1], 512));
  ASSERT_NE(first, std::string::npos);
  std::size_t heard = 0;
  while (first + heard < p.samples.size() && heard < p.clips[1].size() &&
         p.samples[first + heard] == p.clips[1][heard])
    ++heard;
  EXPECT_LT(heard, p.clips[1].size());
  EXPECT_TRUE(AllSilence(p.samples, first + heard, p.samples.size()));
}

// With the sound switch off nothing starts and nothing stops: a clip already sounding plays on.
TEST(SoundBank, TheSoundSwitchIsReadAtEveryCall) {
  bool on = false;
  const Played p = Play(
      TestClips(), [&] { return on; },
      [&](SoundBank& bank, DiskAudio&) {
        bank.PlayClip(3);
        std::this_thread::sleep_for(60ms);
        on = true;
        bank.PlayClip(2);
        std::this_thread::sleep_for(60ms);
        on = false;
        bank.PlayClip(0);
        bank.PlayClip(1);
        std::this_thread::sleep_for(300ms);
      });
  EXPECT_EQ(Find(p.samples, p.clips[3]), std::string::npos);
  EXPECT_EQ(Find(p.samples, Head(p.clips[1], 512)), std::string::npos);
  EXPECT_NE(Find(p.samples, p.clips[2]), std::string::npos);  // played to its end
}

TEST(SoundBank, UnusableClipsAreReportedOnceAndSkipped) {
  std::vector<std::vector<std::uint8_t>> images = TestClips();
  images[1].resize(images[1].size() / 2);  // truncated
  images.push_back({});                    // missing
  const Played p = Play(
      images, [] { return true; },
      [](SoundBank& bank, DiskAudio&) {
        for (int i = 0; i < 3; ++i) {
          bank.PlayClip(2);
          bank.PlayClip(4);
          bank.PlayClip(19);
          bank.PlayClip(-1);
        }
        bank.PlayClip(3);
        std::this_thread::sleep_for(100ms);
      });
  EXPECT_TRUE(p.clips[2].empty());
  EXPECT_NE(Find(p.samples, p.clips[3]), std::string::npos);  // the good ones still play
  ASSERT_EQ(p.reports.size(), 4u);
  EXPECT_NE(p.reports[0].find("clip 2"), std::string::npos) << p.reports[0];
  EXPECT_NE(p.reports[1].find("clip 4"), std::string::npos) << p.reports[1];
  EXPECT_NE(p.reports[2].find("19"), std::string::npos) << p.reports[2];
  EXPECT_NE(p.reports[3].find("-1"), std::string::npos) << p.reports[3];
}

// A stereo clip keeps its two channels apart on the way to a stereo device; a mono one is
// kept mono and goes to both (checked above).
TEST(SoundBank, AStereoClipKeepsItsChannelsApart) {
  std::vector<std::uint8_t> frames;
  for (std::uint8_t s : test::Tone(2000, 5)) frames.insert(frames.end(), {s, 0x80});
  const Played p = Play(
      {test::WaveImage({test::FormatChunk(22050, 2), test::DataChunk(frames)})},
      [] { return true; },
      [](SoundBank& bank, DiskAudio&) {
        bank.PlayClip(1);
        std::this_thread::sleep_for(200ms);
      });
  ASSERT_EQ(p.channels, 2);
  int loudLeft = 0, loudRight = 0;
  for (std::size_t i = 0; i + 1 < p.samples.size(); i += 2) {
    if (std::abs(p.samples[i]) > 1024) ++loudLeft;
    if (std::abs(p.samples[i + 1]) > 1024) ++loudRight;
  }
  EXPECT_GT(loudLeft, 1000);
  EXPECT_EQ(loudRight, 0);
  EXPECT_EQ(p.clips[1].size() % 2, 0u);
}

TEST(SoundBank, WithoutAnAudioDeviceClipsAreSkippedAndReportedOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> reports;
  {
    SoundBank bank([] { return true; }, TestClips(),
                   [&](const std::string& m) { reports.push_back(m); });
    EXPECT_FALSE(bank.hasDevice());
    for (int n = -1; n <= 20; ++n) bank.PlayClip(n);
  }
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("no sound output"), std::string::npos) << reports[0];
}

TEST(SoundBank, ASwitchThatFailsMeansSilence) {
  const Played p = Play(
      TestClips(), []() -> bool { throw std::runtime_error("switch gone"); },
      [](SoundBank& bank, DiskAudio&) {
        bank.PlayClip(3);
        std::this_thread::sleep_for(60ms);
      });
  EXPECT_EQ(Find(p.samples, p.clips[3]), std::string::npos);
}

// The device opens beside the game: clips asked for before it is ready are skipped (never
// half played), and a bank closed while it is still opening closes cleanly.
TEST(SoundBank, OpensBesideTheGame) {
  for (int i = 0; i < 5; ++i) {
    DiskAudio disk;
    SoundBank bank([] { return true; }, TestClips(), nullptr);
  }
  std::vector<std::int16_t> clip;
  std::vector<std::int16_t> played;
  {
    DiskAudio disk;
    {
      SoundBank bank([] { return true; }, TestClips(), nullptr);
      bank.PlayClip(2);  // most likely before the device is ready
      ASSERT_TRUE(bank.hasDevice());
      clip = bank.DeviceClip(2);
      std::this_thread::sleep_for(300ms);
    }
    played = disk.Played();
  }
  const std::size_t at = Find(played, Head(clip, 64));
  if (at != std::string::npos) {
    EXPECT_EQ(Find(played, clip), at);  // whole, if at all
  }
}

TEST(SoundBank, LoadsTheEighteenClipsOfTheGame) {
  DiskAudio disk;
  SoundBank bank([] { return true; });
  ASSERT_TRUE(bank.hasDevice());
  ASSERT_EQ(bank.clipCount(), kClipCount);
  for (int n = 1; n <= kClipCount; ++n) EXPECT_FALSE(bank.DeviceClip(n).empty()) << n;
  bank.PlayClip(4);
}

}  // namespace
}  // namespace morvane
