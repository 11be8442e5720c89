// SoundBank: the game's 18 clips, played one at a time on the audio device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
  // Clip n is images[n - 1], a complete WAVE image. Each problem is reported once.
  SoundBank(SoundSwitch soundOn, const std::vector<std::vector<std::uint8_t>>& images,
            Report report);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // While sound is on: n = 0 silences the clip that is sounding, n = 1..count starts clip n and
  // cuts off the one before. Returns at once. Without a device, or for a clip that could not
  // be read, nothing happens.
  void PlayClip(int n) noexcept;

  bool hasDevice() const;
  int clipCount() const;
  // Clip n as it is fed to the device (empty if unusable), and the device's silence byte.
  const std::vector<std::uint8_t>& DeviceClip(int n) const;
  std::uint8_t deviceSilence() const;

 private:
  struct Device;
  void Open(const std::vector<std::vector<std::uint8_t>>& images);
  void ReportOnce(const std::string& key, const std::string& message) noexcept;

  SoundSwitch soundOn_;
  Report report_;
  std::vector<std::string> reported_;
  std::vector<std::vector<std::uint8_t>> clips_;  // in the device format
  std::unique_ptr<Device> device_;
};

}  // namespace morvane
