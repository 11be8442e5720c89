#include "presentation/sound_bank.h"

#include <SDL.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assets/morvane_assets.h"
#include "presentation/wave.h"

namespace morvane {

// Everything the audio thread touches. `current` and `position` are guarded by the device
// lock (SDL holds it around every Fill).
struct SoundBank::Device {
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec spec{};
  const std::vector<std::uint8_t>* current = nullptr;
  std::size_t position = 0;

  static void SDLCALL Fill(void* user, Uint8* stream, int length) {
    auto* device = static_cast<Device*>(user);
    std::size_t done = 0;
    const std::size_t wanted = static_cast<std::size_t>(length);
    if (device->current) {
      const std::vector<std::uint8_t>& clip = *device->current;
      done = std::min(wanted, clip.size() - device->position);
      std::memcpy(stream, clip.data() + device->position, done);
      device->position += done;
      if (device->position >= clip.size()) device->current = nullptr;
    }
    std::memset(stream + done, device->spec.silence, wanted - done);
  }
};

namespace {

const std::vector<std::uint8_t> kNoClip;

std::vector<std::vector<std::uint8_t>> ClipsFromResources() {
  InitAssets();
  std::vector<std::vector<std::uint8_t>> images(kClipCount);
  for (int n = 1; n <= kClipCount; ++n) {
    QFile file(QStringLiteral(":/clips/clip%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) continue;  // reported as missing
    const QByteArray bytes = file.readAll();
    images[n - 1].assign(bytes.begin(), bytes.end());
  }
  return images;
}

void ToStandardError(const std::string& message) {
  std::fprintf(stderr, "morvane: %s\n", message.c_str());
}

// Converts a parsed clip to the device's sample format, rate and channels, once.
bool Convert(const WaveClip& clip, const SDL_AudioSpec& to, std::vector<std::uint8_t>& out,
             std::string& error) {
  const SDL_AudioFormat from = clip.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(clip.channels), clip.rate,
                                               to.format, to.channels, to.freq);
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  bool ok = clip.samples.empty() || SDL_AudioStreamPut(stream, clip.samples.data(),
                                                       static_cast<int>(clip.samples.size())) == 0;
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got =
        out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    ok = got >= 0;
    if (ok) out.resize(static_cast<std::size_t>(got));
  }
  if (!ok) error = SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace

SoundBank::SoundBank(SoundSwitch soundOn)
    : SoundBank(std::move(soundOn), ClipsFromResources(), ToStandardError) {}

SoundBank::SoundBank(SoundSwitch soundOn, const std::vector<std::vector<std::uint8_t>>& images,
                     Report report)
    : soundOn_(std::move(soundOn)), report_(std::move(report)) {
  try {
    Open(images);
  } catch (...) {
    // Out of memory while converting: play nothing rather than fail the program.
    if (device_) {
      SDL_CloseAudioDevice(device_->id);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      device_.reset();
    }
    clips_.assign(clips_.size(), {});
    ReportOnce("memory", "not enough memory for the sound clips; the game plays silently");
  }
}

void SoundBank::Open(const std::vector<std::vector<std::uint8_t>>& images) {
  std::vector<WaveClip> parsed(images.size());
  std::vector<bool> usable(images.size(), false);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string name = "sound clip " + std::to_string(i + 1);
    if (images[i].empty()) {
      ReportOnce(name, name + " is missing; it will not be played");
      continue;
    }
    std::string error;
    if (std::optional<WaveClip> clip = ParseWave(images[i], &error)) {
      parsed[i] = std::move(*clip);
      usable[i] = true;
    } else {
      ReportOnce(name, name + " is unusable (" + error + "); it will not be played");
    }
  }
  clips_.assign(images.size(), {});

  // Ctrl+C and the like must stay with the program, not become SDL events nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Morvane");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Game sounds");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportOnce("device",
               std::string("no sound output (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  // Device hot-plug notices would only pile up in a queue that is never read.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);

  auto device = std::make_unique<Device>();
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms: a clip starts well within 20 ms
  want.callback = &Device::Fill;
  want.userdata = device.get();
  // Take the device's own format, so nothing is converted while playing, but keep the short
  // buffer: a larger one chosen by the device would delay every clip.
  device->id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &device->spec,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                              SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device->id == 0) {
    ReportOnce("device",
               std::string("no sound output (") + SDL_GetError() + "); the game plays silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device_ = std::move(device);

  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (!usable[i]) continue;
    std::string error;
    if (!Convert(parsed[i], device_->spec, clips_[i], error)) {
      clips_[i].clear();
      const std::string name = "sound clip " + std::to_string(i + 1);
      ReportOnce(name, name + " cannot be converted for the sound device (" + error +
                           "); it will not be played");
    }
  }
  SDL_PauseAudioDevice(device_->id, 0);
}

SoundBank::~SoundBank() {
  if (device_) {
    SDL_CloseAudioDevice(device_->id);  // waits for the audio thread to let go
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SoundBank::ReportOnce(const std::string& key, const std::string& message) noexcept {
  try {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    if (report_) report_(message);
  } catch (...) {
    // A report that cannot be made is dropped; the game goes on either way.
  }
}

void SoundBank::PlayClip(int n) noexcept {
  bool on = true;
  try {
    if (soundOn_) on = soundOn_();
  } catch (...) {
    on = false;
  }
  if (!on || !device_) return;

  const std::vector<std::uint8_t>* clip = nullptr;
  if (n != 0) {
    if (n < 1 || n > clipCount()) {
      ReportOnce("number " + std::to_string(n), "there is no sound clip " + std::to_string(n));
      return;
    }
    clip = &clips_[static_cast<std::size_t>(n - 1)];
    if (clip->empty()) return;  // reported when it was loaded
    if (SDL_GetAudioDeviceStatus(device_->id) != SDL_AUDIO_PLAYING) {
      ReportOnce("lost", "the sound device has gone; the game goes on without sound");
      return;
    }
  }
  SDL_LockAudioDevice(device_->id);
  device_->current = clip;
  device_->position = 0;
  SDL_UnlockAudioDevice(device_->id);
}

bool SoundBank::hasDevice() const {
  return device_ != nullptr;
}

int SoundBank::clipCount() const {
  return static_cast<int>(clips_.size());
}

const std::vector<std::uint8_t>& SoundBank::DeviceClip(int n) const {
  if (n < 1 || n > clipCount()) return kNoClip;
  return clips_[static_cast<std::size_t>(n - 1)];
}

std::uint8_t SoundBank::deviceSilence() const {
  return device_ ? device_->spec.silence : 0;
}

}  // namespace morvane
