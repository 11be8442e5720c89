// SoundBank: the game's 18 clips, played one at a time on the audio device.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane {

inline constexpr int kClipCount = 18;

class SoundBank {
 public:
  using SoundSwitch = std::function<bool()>;
  using Report = std::function<void(const std::string& message)>;

  // The clips from the program's resources; problems are reported on standard error.
  // `soundOn` is asked at every PlayClip (the sound button's down state).
  explicit SoundBank(SoundSwitch soundOn);
  // Clip n is images[n - 1], a complete WAVE image. Each problem is reported once, possibly
  // from the thread that opens the device.
  SoundBank(SoundSwitch soundOn, const std::vector<std::vector<std::uint8_t>>& images,
            Report report);
  // Waits for the device to finish opening if it has not, then closes it.
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // While sound is on: n = 0 silences the clip that is sounding, n = 1..count starts clip n and
  // cuts off the one before. Returns at once, never waits for the device. While the device is
  // still opening, without a device, or for a clip that could not be read, nothing happens.
  void PlayClip(int n) noexcept;

  // Waits until opening the device has come to an end and says whether there is one. For tests
  // and measurements: the game never waits for the device.
  bool hasDevice() const;
  int clipCount() const;
  // Clip n as it is fed to the device: interleaved signed 16-bit frames at deviceRate() with
  // deviceChannels() channels (empty if unusable). Only once hasDevice() has said yes.
  std::vector<std::int16_t> DeviceClip(int n) const;
  int deviceRate() const;
  int deviceChannels() const;

 private:
  struct Device;
  void Open(std::vector<std::vector<std::uint8_t>> images);
  void OpenDevice();
  void ReportOnce(const std::string& key, const std::string& message) noexcept;

  SoundSwitch soundOn_;
  Report report_;
  int count_ = 0;
  std::mutex reportMutex_;
  std::vector<std::string> reported_;
  // Written by the opener before `ready_`, read-only after it.
  // At the device's rate; a mono clip stays mono (half the memory on a stereo device) and
  // goes to every channel as it is played.
  struct StoredClip {
    std::vector<std::int16_t> samples;
    int channels = 1;
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  };
  std::vector<StoredClip> clips_;
  std::unique_ptr<Device> device_;
  std::atomic<bool> ready_{false};    // the device plays and the clips are converted
  std::atomic<bool> settled_{false};  // the opener has come to an end, with or without device
  std::uint64_t generation_ = 0;      // of PlayClip's requests; PlayClip's thread only
  std::thread opener_;
};

}  // namespace morvane
