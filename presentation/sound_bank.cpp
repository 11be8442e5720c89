#include "presentation/sound_bank.h"

#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "assets/morvane_assets.h"
#include "presentation/wave.h"

namespace morvane {

namespace {

// Silent callbacks after a clip before the device is parked: by then the device's own buffer
// holds nothing but silence, whatever the driver does while it waits.
constexpr int kQuietCallbacks = 4;
// Silence before a clip that wakes the device: 1/200 s.
constexpr int kLeadInPerSecond = 200;

// The sound library is loaded by the opener, not with the program: it brings some thirty
// libraries of its own, and loading them would hold up the first showing of the window.
#define MORVANE_SDL_CALLS(X)                                                                   \
  X(SetHint) X(InitSubSystem) X(QuitSubSystem) X(GetError) X(EventState) X(OpenAudioDevice) \
  X(CloseAudioDevice) X(PauseAudioDevice) X(LockAudioDevice) X(UnlockAudioDevice)          \
  X(GetAudioDeviceStatus)

struct SdlCalls {
#define MORVANE_SDL_SLOT(name) decltype(&SDL_##name) name = nullptr;
  MORVANE_SDL_CALLS(MORVANE_SDL_SLOT)
#undef MORVANE_SDL_SLOT
};

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlLibrary {
  SdlCalls calls;
  std::string failure;  // empty when every call was found
};

SdlLibrary LoadSdl() {
  SdlLibrary sdl;
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    sdl.failure = why != nullptr ? why : kSdlLibrary;
    return sdl;
  }
#define MORVANE_SDL_LOOKUP(name)                                                             \
  sdl.calls.name = reinterpret_cast<decltype(sdl.calls.name)>(dlsym(library, "SDL_" #name)); \
  if (sdl.calls.name == nullptr) {                                                           \
    sdl.failure = std::string(kSdlLibrary) + " lacks SDL_" #name;                            \
    return sdl;                                                                              \
  }
  MORVANE_SDL_CALLS(MORVANE_SDL_LOOKUP)
#undef MORVANE_SDL_LOOKUP
  return sdl;
}

// Loaded once for the program's life, by the first opener (it is never unloaded: its threads
// may outlive a bank).
const SdlLibrary& Library() {
  static const SdlLibrary library = LoadSdl();
  return library;
}

// Every call below comes after the opener has found the library complete.
const SdlCalls& Sdl() {
  return Library().calls;
}

}  // namespace

// Shared by PlayClip's thread, the audio thread (Fill) and the opener, which stays on as the
// device's keeper. Between clips the keeper parks the device: it pauses it and holds its lock,
// so the audio thread sleeps on the lock instead of feeding silence a hundred times a second.
struct SoundBank::Device {
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec spec{};
  const std::vector<StoredClip>* clips = nullptr;

  // PlayClip's latest request: a generation number above the low 16 bits, the clip number.
  std::atomic<std::uint64_t> request{0};
  std::atomic<bool> quiet{false};  // Fill has had nothing to play for a while
  std::atomic<bool> quit{false};
  std::atomic<std::uint32_t> events{0};  // bumped at each of the above, for the keeper to wake

  // Fill's own state, under the device lock.
  std::uint64_t seen = 0;  // the generation Fill has taken up
  const StoredClip* current = nullptr;
  std::size_t position = 0;  // in frames
  int silent = 0;            // callbacks since the last clip ended
  // After a park a clip starts behind a few milliseconds of silence: a sound server that has
  // run dry resumes by rewinding into what it gets first, and that must not be the clip.
  bool leadIn = false;
  std::size_t leadInBytes = 0;  // whole frames

  void Wake() {
    events.fetch_add(1, std::memory_order_release);
    events.notify_one();
  }
  bool RequestPending() const { return (request.load(std::memory_order_acquire) >> 16) != seen; }

  static void SDLCALL Fill(void* user, Uint8* stream, int length) {
    auto* device = static_cast<Device*>(user);
    const std::uint64_t request = device->request.load(std::memory_order_acquire);
    if ((request >> 16) != device->seen) {
      device->seen = request >> 16;
      const std::size_t n = request & 0xffff;
      device->current = n == 0 ? nullptr : &(*device->clips)[n - 1];
      device->position = 0;
      device->silent = 0;
    }
    std::size_t done = 0;
    const std::size_t wanted = static_cast<std::size_t>(length);
    if (device->leadIn) {
      device->leadIn = false;
      done = std::min(wanted, device->leadInBytes);
      std::memset(stream, device->spec.silence, done);
    }
    if (device->current) {
      const StoredClip& clip = *device->current;
      const std::size_t channels = device->spec.channels;
      const std::size_t frameBytes = channels * sizeof(std::int16_t);
      const std::size_t take = std::min((wanted - done) / frameBytes, clip.frames() - device->position);
      const std::int16_t* from = clip.samples.data() + device->position * clip.channels;
      if (static_cast<std::size_t>(clip.channels) == channels) {
        std::memcpy(stream + done, from, take * frameBytes);
      } else {
        auto* to = reinterpret_cast<std::int16_t*>(stream + done);
        for (std::size_t f = 0; f < take; ++f) {
          for (std::size_t c = 0; c < channels; ++c) to[f * channels + c] = from[f];
        }
      }
      device->position += take;
      done += take * frameBytes;
      if (device->position >= clip.frames()) device->current = nullptr;
    }
    std::memset(stream + done, device->spec.silence, wanted - done);
    if (!device->current && ++device->silent == kQuietCallbacks) {
      device->quiet.store(true, std::memory_order_release);
      device->Wake();
    }
  }

  // Runs on the opener's thread until `quit`: parks the device while it has nothing to play
  // and lets it go as soon as PlayClip asks for something.
  void Keep() {
    Sdl().LockAudioDevice(id);  // opened paused: parked from the start
    bool parked = true;
    for (;;) {
      const std::uint32_t seenEvents = events.load(std::memory_order_acquire);
      if (quit.load(std::memory_order_acquire)) break;
      if (parked) {
        if (RequestPending()) {
          leadIn = true;
          Sdl().PauseAudioDevice(id, 0);
          Sdl().UnlockAudioDevice(id);
          parked = false;
          continue;
        }
      } else if (quiet.exchange(false, std::memory_order_acq_rel)) {
        Sdl().LockAudioDevice(id);
        // A clip may have started between the notice and the lock.
        if (!current && silent >= kQuietCallbacks && !RequestPending()) {
          Sdl().PauseAudioDevice(id, 1);
          parked = true;
        } else {
          Sdl().UnlockAudioDevice(id);
        }
        continue;
      }
      events.wait(seenEvents, std::memory_order_acquire);
    }
    // Closing takes the lock from the audio thread's side; it must be free.
    if (parked) Sdl().UnlockAudioDevice(id);
  }
};

namespace {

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

}  // namespace

SoundBank::SoundBank(SoundSwitch soundOn)
    : SoundBank(std::move(soundOn), ClipsFromResources(), ToStandardError) {}

SoundBank::SoundBank(SoundSwitch soundOn, const std::vector<std::vector<std::uint8_t>>& images,
                     Report report)
    : soundOn_(std::move(soundOn)),
      report_(std::move(report)),
      count_(static_cast<int>(images.size())),
      device_(std::make_unique<Device>()) {
  // Opening a device can take long (a sound server starting up, a busy card); the window and
  // the game must not wait for it, so it happens beside them from the program's start.
  try {
    // Moved into the opener, which lets go of the pictures of the clips once they are read.
    opener_ = std::thread([this, images]() mutable { Open(std::move(images)); });
  } catch (...) {
    settled_.store(true);
    settled_.notify_all();
    ReportOnce("thread", "cannot start the sound device; the game plays silently");
  }
}

void SoundBank::Open(std::vector<std::vector<std::uint8_t>> images) {
  bool initialised = false;
  try {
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
    images.clear();
    images.shrink_to_fit();

    // A bank closed before its device opened does not open it at all.
    if (!device_->quit.load() && !Library().failure.empty()) {
      ReportOnce("device", "no sound output (" + Library().failure + "); the game plays silently");
    } else if (!device_->quit.load()) {
      // Ctrl+C and the like must stay with the program, not become SDL events nobody reads.
      Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      Sdl().SetHint(SDL_HINT_APP_NAME, "Morvane");
      Sdl().SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Game sounds");
      if (Sdl().InitSubSystem(SDL_INIT_AUDIO) == 0) {
        initialised = true;
        OpenDevice();
      } else {
        ReportOnce("device", std::string("no sound output (") + Sdl().GetError() +
                                 "); the game plays silently");
      }
    }
    if (device_->id != 0) {
      clips_.assign(parsed.size(), {});
      {
        // Their filter tables are the bulk of the conversion's working memory.
        std::optional<ClipResampler> toMono, toDevice;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
          if (!usable[i]) continue;
          const bool mono = parsed[i].channels == 1 || device_->spec.channels == 1;
          std::optional<ClipResampler>& resample = mono ? toMono : toDevice;
          if (!resample) resample.emplace(device_->spec.freq, mono ? 1 : device_->spec.channels);
          clips_[i].channels = mono ? 1 : device_->spec.channels;
          clips_[i].samples = (*resample)(parsed[i]);
        }
      }
      parsed.clear();
      parsed.shrink_to_fit();
      // The conversion's working memory lies free in this thread's own heap: hand it back.
      malloc_trim(0);
      device_->clips = &clips_;
      ready_.store(true, std::memory_order_release);
    }
  } catch (...) {
    clips_.clear();
    ReportOnce("memory", "not enough memory for the sound clips; the game plays silently");
  }
  settled_.store(true, std::memory_order_release);
  settled_.notify_all();

  if (ready_.load()) device_->Keep();
  ready_.store(false);
  if (device_->id != 0) Sdl().CloseAudioDevice(device_->id);  // waits for the audio thread
  if (initialised) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBank::OpenDevice() {
  // Device hot-plug notices would only pile up in a queue that is never read.
  Sdl().EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  Sdl().EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms: a clip cutting off another starts well within 20 ms
  want.callback = &Device::Fill;
  want.userdata = device_.get();
  // Clips are resampled once, here, to the device's own rate; the short buffer stays.
  device_->id =
      Sdl().OpenAudioDevice(nullptr, 0, &want, &device_->spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_->id != 0) {
    const std::size_t frame =
        SDL_AUDIO_BITSIZE(device_->spec.format) / 8 * std::size_t{device_->spec.channels};
    device_->leadInBytes = static_cast<std::size_t>(device_->spec.freq) / kLeadInPerSecond * frame;
  } else {
    ReportOnce("device",
               std::string("no sound output (") + Sdl().GetError() + "); the game plays silently");
  }
}

SoundBank::~SoundBank() {
  device_->quit.store(true, std::memory_order_release);
  device_->Wake();
  if (opener_.joinable()) opener_.join();
}

void SoundBank::ReportOnce(const std::string& key, const std::string& message) noexcept {
  try {
    std::lock_guard lock(reportMutex_);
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
  // Until the device is ready clips are skipped: a game action never waits for sound.
  if (!on || !ready_.load(std::memory_order_acquire)) return;

  if (n < 0 || n > count_ || n > 0xffff) {
    ReportOnce("number " + std::to_string(n), "there is no sound clip " + std::to_string(n));
    return;
  }
  if (n != 0) {
    if (clips_[static_cast<std::size_t>(n - 1)].samples.empty()) return;  // reported at loading
    if (Sdl().GetAudioDeviceStatus(device_->id) == SDL_AUDIO_STOPPED) {
      ReportOnce("lost", "the sound device has gone; the game goes on without sound");
      return;
    }
  }
  ++generation_;
  device_->request.store((generation_ << 16) | static_cast<std::uint64_t>(n),
                         std::memory_order_release);
  device_->Wake();
}

bool SoundBank::hasDevice() const {
  settled_.wait(false, std::memory_order_acquire);
  return ready_.load(std::memory_order_acquire);
}

int SoundBank::clipCount() const {
  return count_;
}

std::vector<std::int16_t> SoundBank::DeviceClip(int n) const {
  if (n < 1 || n > static_cast<int>(clips_.size())) return {};
  const StoredClip& clip = clips_[static_cast<std::size_t>(n - 1)];
  const std::size_t channels = static_cast<std::size_t>(device_->spec.channels);
  if (static_cast<std::size_t>(clip.channels) == channels) return clip.samples;
  std::vector<std::int16_t> frames;
  frames.reserve(clip.frames() * channels);
  for (std::int16_t s : clip.samples) frames.insert(frames.end(), channels, s);
  return frames;
}

int SoundBank::deviceRate() const {
  return device_->spec.freq;
}

int SoundBank::deviceChannels() const {
  return device_->spec.channels;
}

}  // namespace morvane
