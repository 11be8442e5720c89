#include "presentation/sound_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
  std::vector<std::uint8_t> Played() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// Where `part` starts in `all`, or npos.
std::size_t Find(const std::vector<std::uint8_t>& all, const std::vector<std::uint8_t>& part) {
  const auto it = std::search(all.begin(), all.end(), part.begin(), part.end());
  return it == all.end() ? std::string::npos : static_cast<std::size_t>(it - all.begin());
}

std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<long>(std::min(n, v.size()))};
}

bool AllSilence(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t to,
                std::uint8_t silence) {
  return std::all_of(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to),
                     [&](std::uint8_t b) { return b == silence; });
}

struct Played {
  std::vector<std::uint8_t> bytes;
  std::vector<std::vector<std::uint8_t>> clips;  // as fed to the device, 1-based
  std::uint8_t silence = 0;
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
    out.silence = bank.deviceSilence();
    script(bank);
  }
  out.bytes = disk.Played();
  return out;
}

TEST(SoundBank, PlaysAClipOnceAndThenSilence) {
  bool on = true;
  const Played p = Play(
      TestClips(), [&] { return on; },
      [](SoundBank& bank) {
        bank.PlayClip(3);
        std::this_thread::sleep_for(150ms);
      });
  EXPECT_TRUE(p.reports.empty());
  ASSERT_FALSE(p.clips[3].empty());
  const std::size_t at = Find(p.bytes, p.clips[3]);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(AllSilence(p.bytes, 0, at, p.silence));
  EXPECT_TRUE(AllSilence(p.bytes, at + p.clips[3].size(), p.bytes.size(), p.silence));
}

// A new clip cuts off the one still sounding, right where it stands.
TEST(SoundBank, ANewClipCutsOffThePreviousOne) {
  bool on = true;
  const Played p = Play(
      TestClips(), [&] { return on; },
      [](SoundBank& bank) {
        bank.PlayClip(1);
        std::this_thread::sleep_for(200ms);
        bank.PlayClip(2);
        std::this_thread::sleep_for(350ms);
      });
  const std::size_t first = Find(p.bytes, Head(p.clips[1], 512));
  const std::size_t second = Find(p.bytes, p.clips[2]);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_GT(second, first);
  const std::size_t heard = second - first;
  EXPECT_LT(heard, p.clips[1].size());  // cut off
  EXPECT_TRUE(std::equal(p.bytes.begin() + static_cast<long>(first),
                         p.bytes.begin() + static_cast<long>(second), p.clips[1].begin()));
  EXPECT_TRUE(AllSilence(p.bytes, second + p.clips[2].size(), p.bytes.size(), p.silence));
}

TEST(SoundBank, ClipZeroStopsTheSound) {
  bool on = true;
  const Played p = Play(
      TestClips(), [&] { return on; },
      [](SoundBank& bank) {
        bank.PlayClip(1);
        std::this_thread::sleep_for(150ms);
        bank.PlayClip(0);
        std::this_thread::sleep_for(150ms);
      });
  const std::size_t first = Find(p.bytes, Head(p.clips[1], 512));
  ASSERT_NE(first, std::string::npos);
  std::size_t heard = 0;
  while (first + heard < p.bytes.size() && heard < p.clips[1].size() &&
         p.bytes[first + heard] == p.clips[1][heard])
    ++heard;
  EXPECT_LT(heard, p.clips[1].size());
  EXPECT_TRUE(AllSilence(p.bytes, first + heard, p.bytes.size(), p.silence));
}

// With the sound switch off nothing starts and nothing stops: a clip already sounding plays on.
TEST(SoundBank, TheSoundSwitchIsReadAtEveryCall) {
  bool on = false;
  const Played p = Play(
      TestClips(), [&] { return on; },
      [&](SoundBank& bank) {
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
  EXPECT_EQ(Find(p.bytes, p.clips[3]), std::string::npos);
  EXPECT_EQ(Find(p.bytes, Head(p.clips[1], 512)), std::string::npos);
  EXPECT_NE(Find(p.bytes, p.clips[2]), std::string::npos);  // played to its end
}

TEST(SoundBank, UnusableClipsAreReportedOnceAndSkipped) {
  bool on = true;
  std::vector<std::vector<std::uint8_t>> images = TestClips();
  images[1].resize(images[1].size() / 2);  // truncated
  images.push_back({});                    // missing
  const Played p = Play(
      images, [&] { return on; },
      [](SoundBank& bank) {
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
  EXPECT_NE(Find(p.bytes, p.clips[3]), std::string::npos);  // the good ones still play
  ASSERT_EQ(p.reports.size(), 4u);
  EXPECT_NE(p.reports[0].find("clip 2"), std::string::npos) << p.reports[0];
  EXPECT_NE(p.reports[1].find("clip 4"), std::string::npos) << p.reports[1];
  EXPECT_NE(p.reports[2].find("19"), std::string::npos) << p.reports[2];
  EXPECT_NE(p.reports[3].find("-1"), std::string::npos) << p.reports[3];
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
      [](SoundBank& bank) {
        bank.PlayClip(3);
        std::this_thread::sleep_for(60ms);
      });
  EXPECT_EQ(Find(p.bytes, p.clips[3]), std::string::npos);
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
