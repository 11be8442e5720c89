// Plays the game's clips through the sound bank into a sound server and measures what the
// server's recording of its output holds: each clip's length against its source, the time from
// PlayClip to the clip's onset, and the processor time the sound path costs while idle.
//
// usage: bench_sound <recorder command...>
// The recorder must write the server's output to standard output as raw signed 16-bit
// little-endian mono at 48000 Hz, in small pieces as it arrives (run_sound.sh starts it).
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "assets/morvane_assets.h"
#include "presentation/sound_bank.h"
#include "presentation/wave.h"
#include "tests/presentation/resample_reference.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRecordRate = 48000;
// Two steps of an 8-bit sample: what counts as sound, in the reference and in the recording.
constexpr int kRecordThreshold = 2 * 256;

double Seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The recording as it arrives, with the time each piece came in.
class Recorder {
 public:
  explicit Recorder(char** command) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execvp(command[0], command);
      std::perror("bench: cannot start the recorder");
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~Recorder() { Stop(); }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    reader_.join();
    close(fd_);
  }

  // Samples so far, and the time at which sample k reached us (interpolated within a piece).
  std::vector<std::int16_t> Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
  }
  double TimeOf(std::size_t k) {
    std::lock_guard lock(mutex_);
    for (const Piece& p : pieces_) {
      if (p.end > k) return p.time - static_cast<double>(p.end - k) / kRecordRate;
    }
    return pieces_.empty() ? 0 : pieces_.back().time;
  }
  // The index of the first sample that arrived after time t.
  std::size_t IndexAt(double t) {
    std::lock_guard lock(mutex_);
    std::size_t begin = 0;
    for (const Piece& p : pieces_) {
      if (p.time >= t) {
        const double back = (p.time - t) * kRecordRate;
        const std::size_t size = p.end - begin;
        return p.end - std::min(size, static_cast<std::size_t>(back));
      }
      begin = p.end;
    }
    return begin;
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }

 private:
  struct Piece {
    double time;
    std::size_t end;
  };
  void Read() {
    std::vector<std::uint8_t> buffer(4096);
    std::uint8_t odd = 0;
    bool haveOdd = false;
    for (;;) {
      const ssize_t got = read(fd_, buffer.data(), buffer.size());
      if (got <= 0) return;
      const double now = Seconds(Clock::now());
      std::lock_guard lock(mutex_);
      for (ssize_t i = 0; i < got; ++i) {
        if (!haveOdd) {
          odd = buffer[static_cast<std::size_t>(i)];
          haveOdd = true;
        } else {
          samples_.push_back(
              static_cast<std::int16_t>(odd | (buffer[static_cast<std::size_t>(i)] << 8)));
          haveOdd = false;
        }
      }
      pieces_.push_back({now, samples_.size()});
    }
  }

  pid_t pid_ = 0;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<Piece> pieces_;
};

struct Source {
  int rate = 0;
  double total = 0;                 // seconds
  std::vector<double> reference;    // the source resampled here, at the recording's rate
  std::size_t first = 0, last = 0;  // first and last sample of the reference that is sound
};

// The source resampled to the recording's rate by a plain windowed sinc, in 16-bit units: a
// yardstick made independently of the sound bank's own conversion (the tests' own).
std::vector<double> Reference(const morvane::WaveClip& clip) {
  const std::vector<double> source = morvane::test::Channel(clip, 0);
  const std::size_t length = static_cast<std::size_t>(
      std::llround(static_cast<double>(source.size()) * kRecordRate / clip.rate));
  std::vector<double> out(length);
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = morvane::test::Sinc(source, clip.rate, kRecordRate, i);
  }
  return out;
}

std::vector<Source> LoadSources() {
  morvane::InitAssets();
  std::vector<Source> out(morvane::kClipCount + 1);
  for (int n = 1; n <= morvane::kClipCount; ++n) {
    QFile file(QStringLiteral(":/clips/clip%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
    const std::optional<morvane::WaveClip> clip = morvane::ParseWave(image);
    if (!clip || clip->bitsPerSample != 8 || clip->channels != 1) continue;
    Source& s = out[static_cast<std::size_t>(n)];
    s.rate = clip->rate;
    s.total = static_cast<double>(clip->samples.size()) / clip->rate;
    s.reference = Reference(*clip);
    bool found = false;
    for (std::size_t i = 0; i < s.reference.size(); ++i) {
      if (std::abs(s.reference[i]) >= kRecordThreshold) {
        if (!found) s.first = i;
        s.last = i;
        found = true;
      }
    }
  }
  return out;
}

struct Heard {
  bool found = false;
  double onsetMs = 0;   // from PlayClip to the first sound, less the source's own lead-in
  double lengthMs = 0;  // first to last sound
  double mismatch = 0;  // RMS difference from the reference, in % of the reference's RMS
};

// Looks for the clip played at `played` in the recording, before `until`.
Heard Find(Recorder& recorder, const Source& source, double played, double until,
           double lookBack = 0.05) {
  const std::vector<std::int16_t> samples = recorder.Samples();
  const std::size_t from = recorder.IndexAt(played - lookBack);
  const std::size_t to = std::min(samples.size(), recorder.IndexAt(until));
  Heard h;
  std::size_t first = 0, last = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (std::abs(static_cast<int>(samples[i])) >= kRecordThreshold) {
      if (!h.found) first = i;
      last = i;
      h.found = true;
    }
  }
  if (!h.found) return h;
  h.onsetMs =
      (recorder.TimeOf(first) - played - static_cast<double>(source.first) / kRecordRate) * 1000;
  h.lengthMs = static_cast<double>(last - first + 1) / kRecordRate * 1000;
  // Line the reference up near its first sound (a fade-in may cross the threshold a sample
  // early or late) and compare sample by sample.
  double energy = 0;
  for (double r : source.reference) energy += r * r;
  h.mismatch = 100;
  for (long shift = -4; shift <= 4 && energy > 0; ++shift) {
    const long start = static_cast<long>(first) - static_cast<long>(source.first) + shift;
    double diff = 0;
    for (std::size_t i = 0; i < source.reference.size(); ++i) {
      const long at = start + static_cast<long>(i);
      const double heard = at >= 0 && at < static_cast<long>(samples.size())
                               ? samples[static_cast<std::size_t>(at)]
                               : 0;
      diff += (heard - source.reference[i]) * (heard - source.reference[i]);
    }
    h.mismatch = std::min(h.mismatch, std::sqrt(diff / energy) * 100);
  }
  return h;
}

double SourceLengthMs(const Source& s) {
  return static_cast<double>(s.last - s.first + 1) / kRecordRate * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_sound <recorder command...>\n");
    return 2;
  }
  const std::vector<Source> sources = LoadSources();
  Recorder recorder(argv + 1);
  const auto opened = Clock::now();
  morvane::SoundBank bank([] { return true; });
  while (!bank.hasDevice() && Clock::now() - opened < 10s) std::this_thread::sleep_for(1ms);
  std::printf("device ready %.1f ms after the sound bank was made\n",
              std::chrono::duration<double, std::milli>(Clock::now() - opened).count());
  if (!bank.hasDevice()) {
    std::fprintf(stderr, "bench: no sound device\n");
    return 1;
  }
  // Let the recorder settle before the first clip.
  while (recorder.Count() < kRecordRate / 2 && Clock::now() - opened < 10s)
    std::this_thread::sleep_for(10ms);

  std::mt19937 jitter(11);
  std::uniform_int_distribution<int> extraMs(0, 40);
  bool allWhole = true;
  std::printf(
      "\nHeard length: first to last sample of at least two 8-bit steps, in the recording\n"
      "and in a reference resampled here from the source; mismatch: RMS difference of\n"
      "the recording from that reference, in %% of the reference's RMS.\n\n");
  std::printf("clip  rate   source ms  reference ms  heard ms  difference ms  mismatch %%\n");
  for (int n = 1; n <= morvane::kClipCount; ++n) {
    const Source& s = sources[static_cast<std::size_t>(n)];
    if (s.rate == 0) {
      std::printf("%4d  unreadable source\n", n);
      allWhole = false;
      continue;
    }
    const double played = Seconds(Clock::now());
    bank.PlayClip(n);
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(s.total * 1000) + 300));
    const double next = Seconds(Clock::now());
    std::this_thread::sleep_for(100ms);  // let the recording catch up
    const Heard h = Find(recorder, s, played, next);
    const double diff = h.lengthMs - SourceLengthMs(s);
    // Within a device sample or two either way, and the same waveform.
    const bool whole = h.found && std::abs(diff) <= 0.1 && h.mismatch < 5;
    allWhole = allWhole && whole;
    std::printf("%4d  %5d  %9.1f  %12.1f  %8.1f  %+13.2f  %10.1f%s\n", n, s.rate, s.total * 1000,
                SourceLengthMs(s), h.found ? h.lengthMs : 0.0, h.found ? diff : 0.0,
                h.found ? h.mismatch : 100.0, whole ? "" : "  NOT WHOLE");
  }

  // The arrival clip, as the game plays it: from a quiet device, at irregular moments.
  constexpr int kRuns = 20;
  std::vector<double> onsets;
  const Source& arrival = sources[11];
  for (int i = 0; i < kRuns && arrival.rate != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250 + extraMs(jitter)));
    const double played = Seconds(Clock::now());
    bank.PlayClip(11);
    std::this_thread::sleep_for(150ms);
    const Heard h = Find(recorder, arrival, played, Seconds(Clock::now()));
    if (h.found) onsets.push_back(h.onsetMs);
  }
  // The clicks of a rising animation: clip 4 every 50 ms, the device still running from the
  // click before (it is parked only after 4 silent buffers).
  std::vector<double> running;
  const Source& click = sources[4];
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < kRuns + 1 && click.rate != 0; ++i) {
    const double played = Seconds(Clock::now());
    bank.PlayClip(4);
    std::this_thread::sleep_for(50ms);
    // The first click wakes the device; the others find it running.
    if (i == 0) continue;
    const Heard h = Find(recorder, click, played, Seconds(Clock::now()), 0);
    if (h.found) running.push_back(h.onsetMs);
  }
  std::this_thread::sleep_for(200ms);
  recorder.Stop();
  if (const char* keep = std::getenv("MORVANE_BENCH_RECORDING")) {
    // The raw recording, for a closer look (sox -r 48000 -e signed -b 16 -c 1 ...).
    const std::vector<std::int16_t> all = recorder.Samples();
    if (FILE* f = std::fopen(keep, "wb")) {
      std::fwrite(all.data(), sizeof(std::int16_t), all.size(), f);
      std::fclose(f);
    }
  }
  std::sort(onsets.begin(), onsets.end());
  if (onsets.size() == kRuns) {
    std::printf(
        "\nonset of clip 11 over %d plays from a parked device: median %.1f ms, worst %.1f ms, "
        "best %.1f ms "
        "(aim: 20 and 30)\n",
        kRuns, (onsets[kRuns / 2 - 1] + onsets[kRuns / 2]) / 2, onsets.back(), onsets.front());
  } else {
    std::printf("\nonset: clip 11 heard in only %zu of %d plays\n", onsets.size(), kRuns);
  }

  std::sort(running.begin(), running.end());
  if (running.size() == kRuns) {
    std::printf(
        "onset of clip 4 every 50 ms, device running: median %.1f ms, worst %.1f ms, "
        "best %.1f ms\n",
        (running[kRuns / 2 - 1] + running[kRuns / 2]) / 2, running.back(), running.front());
  } else {
    std::printf("onset: clip 4 heard in only %zu of %d plays\n", running.size(), kRuns);
  }

  // Idle: the bank open, nothing playing, nothing else in this process.
  std::this_thread::sleep_for(1s);
  constexpr double kIdleSeconds = 5;
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double idle = (ProcessCpuSeconds() - cpu0) / wall * 100;
  std::printf("idle sound path: %.3f %% of a core over %.0f s (aim: under 0.05 %%)\n", idle, wall);
  std::printf("every clip whole: %s\n", allWhole ? "yes" : "no");
  return 0;
}
