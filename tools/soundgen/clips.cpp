/*
 * Builds each of 18 numbered sound clips from synthesis, then levels it and packs it into 8-bit
 * wave file bytes. RenderClip looks up the table entry by number. Synthesise then calls that
 * clip's generator, which fills a buffer of exactly `bytes` samples at the clip's rate from
 * voices, filtered noise and reverb. Level removes DC, applies the clip's fades, drives the clip
 * to a weighted loudness target through a soft limiter, and quantises it to unsigned bytes centred
 * on 128. TrailingChunks adds extra chunks for a few clips, and ClipFile hands samples and chunks
 * to BuildWave. Every noise source has a fixed seed, so each render is identical.
 */
#include "tools/soundgen/clips.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/soundgen/dsp.h"

namespace morvane::soundgen {

namespace {

// Entries are number, sample rate, sample count and name. Entry i must hold clip number i+1,
// because RenderClip indexes by number-1. For example, pick-up is 949 samples at 22050 Hz, about
// 43 ms.
const std::array<ClipInfo, 18> kClips = {{
    {1, 22050, 949, "pick-up"},
    {2, 22050, 1341, "slide"},
    {3, 22050, 409, "drop"},
    {4, 22050, 160, "tick"},
    {5, 22050, 10181, "minus chime"},
    {6, 22050, 10241, "plus chime"},
    {7, 11025, 4313, "coins"},
    {8, 11025, 951, "clear"},
    {9, 11025, 12964, "fanfare"},
    {10, 22050, 4590, "swoosh"},
    {11, 22050, 753, "plop"},
    {12, 22050, 38926, "level complete"},
    {13, 22050, 10090, "explosion"},
    {14, 11025, 6648, "magnet hum"},
    {15, 11025, 5379, "shot"},
    {16, 11025, 5234, "chomp"},
    {17, 11025, 6514, "squeak"},
    {18, 11025, 20645, "game over"},
}};

// Semitones from A4.
constexpr double kG3 = -14, kB3 = -10, kC4 = -9, kCs4 = -8, kD4 = -7, kG4 = -2, kC5 = 3, kD5 = 5,
                 kE5 = 7, kF5 = 8, kG5 = 10, kA5 = 12, kB5 = 14, kC6 = 15, kE6 = 19;

double Seconds(const Signal& s, int rate) {
  return static_cast<double>(s.size()) / rate;
}

// Runs `f(t, i)` for every sample of `s`, t in seconds.
template <typename F>
void ForEach(Signal& s, int rate, F f) {
  // The sample is passed by reference, so a generator can either add to it or overwrite it.
  for (std::size_t i = 0; i < s.size(); ++i) f(static_cast<double>(i) / rate, s[i]);
}

// An exponential glide from `from` to `to` Hz, eased over `seconds`.
auto Glide(double from, double to, double seconds) {
  // The rate of change is constant in log-frequency, and SmoothStep eases the progress. Glide(600,
  // 720, 0.02) starts at 600 Hz and reaches 720 Hz at 20 ms.
  return [=](double t) { return from * std::pow(to / from, SmoothStep(t / seconds)); };
}

// Each gain lambda indexes its amp table by partial k, so the table needs as many entries as
// ratios. Higher partials decay faster: for k=2 the decay is 0.011/2.6, about 4.2 ms.
Signal PickUp(int rate, std::size_t n) {
  Signal s(n, 0.0);
  // A soft woody tap with a slight lift, set apart from the arrival's liquid plop.
  Voice v;
  v.length = Seconds(s, rate);
  v.freq = Glide(600.0, 720.0, 0.02);
  v.ratios = {1.0, 2.76, 5.4};
  v.gain = [](std::size_t k, double t) {
    static const double amp[] = {1.0, 0.3, 0.08};
    return amp[k] * AttackDecay(t, 0.003, 0.011 / (1.0 + 0.8 * static_cast<double>(k)));
  };
  AddVoice(s, rate, v);
  // The rustle of wrapping paper as the parcel leaves the stack.
  Noise noise(101);
  // Filter state has to persist from sample to sample, so the filter lives outside the per-sample
  // lambda.
  Svf paper;
  ForEach(s, rate, [&](double t, double& x) {
    x += 0.3 * paper.Process(noise.White(), 3200.0, 1.0, rate).band * AttackDecay(t, 0.002, 0.008);
  });
  return s;
}

Signal Slide(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Noise noise(202);
  Svf band, soften;
  // Overwrites the silent buffer with swept band noise. The sin^1.5 envelope is zero at both ends,
  // while the band centre rises from 700 to 2600 Hz over the clip. The tonal body is added
  // afterwards.
  ForEach(s, rate, [&](double t, double& x) {
    const double env = std::pow(std::sin(kPi * t / len), 1.5);
    const double centre = 700.0 * std::pow(2600.0 / 700.0, SmoothStep(t / len));
    const double swish = band.Process(noise.White(), centre, 1.4, rate).band;
    x = env * soften.Process(swish, 4500.0, 0.7, rate).low;
  });
  Voice body;
  body.length = len;
  body.freq = Glide(520.0, 640.0, len);
  body.ratios = {1.0, 2.0};
  body.gain = [len](std::size_t k, double t) {
    return (k == 0 ? 0.12 : 0.03) * std::pow(std::sin(kPi * t / len), 2.0);
  };
  AddVoice(s, rate, body);
  return s;
}

Signal Drop(int rate, std::size_t n) {
  Signal s(n, 0.0);
  Voice thud;
  thud.length = Seconds(s, rate);
  thud.freq = Glide(240.0, 110.0, 0.012);
  thud.ratios = {1.0, 2.0, 3.7, 7.9};
  thud.gain = [](std::size_t k, double t) {
    static const double amp[] = {1.0, 0.35, 0.3, 0.15};
    return amp[k] * AttackDecay(t, 0.0008, 0.009 / (1.0 + static_cast<double>(k)));
  };
  AddVoice(s, rate, thud);
  Noise noise(303);
  Svf click;
  ForEach(s, rate, [&](double t, double& x) {
    // A 0.3 ms attack followed by a 2 ms decay leaves just a click on top of the falling thud.
    x += 0.35 * click.Process(noise.White(), 3000.0, 0.7, rate).low * AttackDecay(t, 0.0003, 0.002);
  });
  return s;
}

Signal Tick(int rate, std::size_t n) {
  Signal s(n, 0.0);
  Voice v;
  v.length = Seconds(s, rate);
  // The pitch stays fixed at 1900 Hz. The inharmonic ratios give the tick a metallic quality
  // rather than a pitched tone.
  v.freq = [](double) { return 1900.0; };
  v.ratios = {1.0, 1.52, 2.31};
  v.gain = [](std::size_t k, double t) {
    static const double amp[] = {1.0, 0.5, 0.2};
    return amp[k] * AttackDecay(t, 0.0004, 0.0018 / (1.0 + 0.6 * static_cast<double>(k)));
  };
  AddVoice(s, rate, v);
  return s;
}

// Notes enter 70 ms apart, and each rings to the end of the clip. Their levels rise 0.75, 0.83,
// 0.91, 0.99. Clip 5 passes a falling sequence and clip 6 a rising one.
Signal Chime(int rate, std::size_t n, const std::array<double, 4>& notes) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double start = 0.07 * static_cast<double>(i);
    const bool last = i + 1 == notes.size();
    AddBell(s, rate, {start, Note(notes[i]), len - start, 0.75 + 0.08 * static_cast<double>(i)},
            last ? 0.22 : 0.14);
  }
  MixReverb(s, rate, 0.9, 0.35, 0.18);
  return s;
}

Signal Coins(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  // The bright two-note ring that says "money"...
  AddBell(s, rate, {0.0, Note(kB5), 0.09, 0.7}, 0.05);
  AddBell(s, rate, {0.075, Note(kE6), len - 0.075, 0.8}, 0.13);
  // ...over a handful of coins clinking against each other.
  Noise noise(707);
  // Each coin draws its pitch and then its level from the noise in loop order. Adding or
  // reordering onsets therefore changes every coin after it.
  for (double at : {0.03, 0.11, 0.16, 0.22, 0.27, 0.31}) {
    Voice coin;
    coin.start = at;
    coin.length = len - at;
    coin.freq = [f = noise.Uniform(1900.0, 2600.0)](double) { return f; };
    coin.ratios = {1.0, 1.36, 1.71};
    coin.gain = [amp = noise.Uniform(0.18, 0.32)](std::size_t k, double t) {
      static const double a[] = {1.0, 0.6, 0.35};
      return amp * a[k] * AttackDecay(t, 0.0008, 0.05 / (1.0 + 0.4 * static_cast<double>(k)));
    };
    AddVoice(s, rate, coin);
  }
  MixReverb(s, rate, 0.6, 0.3, 0.12);
  return s;
}

Signal Clear(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  AddMallet(s, rate, {0.0, Note(kG5), len, 0.8}, 0.05);
  AddMallet(s, rate, {0.028, Note(kC6), len - 0.028, 0.9}, 0.06);
  AddBell(s, rate, {0.05, Note(kE6), len - 0.05, 0.3}, 0.04);
  return s;
}

Signal Fanfare(int rate, std::size_t n) {
  Signal s(n, 0.0);
  struct N {
    double start, note, length, amp;
  };
  // The last three entries start together at 0.66, forming the closing chord under the top G5.
  const N melody[] = {{0.00, kG4, 0.09, 0.8},  {0.11, kC5, 0.09, 0.85}, {0.22, kE5, 0.09, 0.9},
                      {0.33, kG5, 0.20, 1.0},  {0.55, kE5, 0.09, 0.85}, {0.66, kG5, 0.40, 1.0},
                      {0.66, kE5, 0.40, 0.55}, {0.66, kC5, 0.40, 0.5}};
  for (const N& m : melody)
    AddBrass(s, rate, {m.start, Note(m.note), m.length, m.amp}, 0.005, 0.75);
  MixReverb(s, rate, 1.0, 0.4, 0.2);
  return s;
}

Signal Swoosh(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Noise noise(1010);
  Svf first, second;
  // A sweep of 0 gives 300 Hz, 1 gives 3600 Hz at 45% of the clip, and the fall back to 0.3 gives
  // about 632 Hz. The two band filters run in series to narrow the noise.
  ForEach(s, rate, [&](double t, double& x) {
    const double u = t / len;
    // Up and back down, peaking a little before the middle, like a wave rolling past.
    const double sweep =
        u < 0.45 ? SmoothStep(u / 0.45) : 1.0 - 0.7 * SmoothStep((u - 0.45) / 0.55);
    const double centre = 300.0 * std::pow(12.0, sweep);
    const double env = std::pow(std::sin(kPi * std::pow(u, 0.8)), 2.0);
    const auto a = first.Process(noise.White(), centre, 1.0, rate);
    const auto b = second.Process(a.band, centre, 1.0, rate);
    x = env * (b.band + 0.3 * a.low);
  });
  return s;
}

Signal Plop(int rate, std::size_t n) {
  Signal s(n, 0.0);
  // A drop of water: a round tone whose pitch shoots up as it dies away.
  Voice v;
  v.length = Seconds(s, rate);
  // The pitch rises from 300 Hz to 900 Hz over 26 ms and then stays at 900 Hz, because the min
  // caps the exponent at 1.
  v.freq = [](double t) { return 300.0 * std::pow(3.0, std::pow(std::min(1.0, t / 0.026), 0.7)); };
  v.ratios = {1.0, 2.0};
  v.gain = [](std::size_t k, double t) {
    return (k == 0 ? 1.0 : 0.08) * AttackDecay(t, 0.002, 0.011);
  };
  AddVoice(s, rate, v);
  return s;
}

Signal LevelComplete(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  struct N {
    double start, note, amp;
  };
  const N melody[] = {{0.00, kC5, 0.7},  {0.11, kE5, 0.75}, {0.22, kG5, 0.8}, {0.33, kC6, 0.85},
                      {0.55, kA5, 0.75}, {0.66, kB5, 0.8},  {0.77, kC6, 0.7}};
  for (const N& m : melody) AddMallet(s, rate, {m.start, Note(m.note), 0.2, m.amp}, 0.25);
  const double end = 0.88;
  // At 0.88 s a three-note chord starts and rings to the end. The bass notes below are also held
  // to the end from their own starts.
  for (const auto& [note, amp] : {std::pair{kC6, 0.9}, {kE6, 0.5}, {kG5, 0.55}}) {
    AddMallet(s, rate, {end, Note(note), len - end, amp}, 0.45);
  }
  for (const auto& [at, note] : {std::pair{0.0, kC4}, {0.55, kG3}, {end, kC4}}) {
    AddMallet(s, rate, {at, Note(note), len - at, 0.5}, 0.3);
  }
  MixReverb(s, rate, 1.2, 0.4, 0.2);
  return s;
}

Signal Explosion(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Noise noise(1313);
  Svf crackFilter, bodyFilter, rumbleFilter, sparkFilter;
  ForEach(s, rate, [&](double t, double& x) {
    const double crack =
        crackFilter.Process(noise.White(), 800.0, 0.7, rate).high * AttackDecay(t, 0.0005, 0.015);
    // The blast darkens as it spreads.
    const double cutoff = 4000.0 * std::pow(200.0 / 4000.0, SmoothStep(t / 0.3));
    const double body =
        bodyFilter.Process(noise.White(), cutoff, 0.8, rate).low * AttackDecay(t, 0.002, 0.1);
    const double rumble =
        rumbleFilter.Process(noise.White(), 180.0, 1.2, rate).low * AttackDecay(t, 0.01, 0.16);
    // Debris: sparse crackles that thin out.
    double spark = 0.0;
    // A spark draws a second noise value only when the first exceeds 0.992. The number of draws
    // therefore varies, so changing this test shifts all later random values in the clip.
    if (t > 0.03 && t < 0.35 && noise.White() > 0.992) spark = noise.White() * (1.0 - t / 0.35);
    spark = sparkFilter.Process(spark, 1500.0, 2.0, rate).band;
    x = 1.2 * crack + 1.4 * body + 2.0 * rumble + 1.5 * spark;
  });
  Voice boom;
  boom.length = len;
  boom.freq = [](double t) { return 70.0 * std::pow(40.0 / 70.0, std::min(1.0, t / 0.4)); };
  boom.ratios = {1.0, 2.0, 3.0};
  boom.gain = [](std::size_t k, double t) {
    static const double amp[] = {0.6, 0.3, 0.15};
    return amp[k] * AttackDecay(t, 0.004, 0.14);
  };
  AddVoice(s, rate, boom);
  // Applied last, so the saturation acts on the sum of the noise layers and the boom.
  Saturate(s, 2.0);
  return s;
}

Signal MagnetHum(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Voice hum;
  hum.length = len;
  hum.freq = [len](double t) { return 98.0 * std::pow(1.3, SmoothStep(t / len)); };
  // Cleared so the voice holds exactly harmonics 1 to 24 of a fundamental that rises from 98 Hz to
  // about 127 Hz. Harmonic k+1 is scaled by (k+1)^-1.3.
  hum.ratios.clear();
  for (int k = 1; k <= 24; ++k) hum.ratios.push_back(k);
  // Spread phases (k squared) keep the buzz round instead of a train of spikes.
  for (int k = 1; k <= 24; ++k) hum.phases.push_back(k * k / 48.0);
  hum.gain = [](std::size_t k, double t) {
    const double wobble = 1.0 + 0.35 * std::sin(2.0 * kPi * 14.0 * t);
    return wobble * AttackHoldRelease(t, 0.06, 0.45, 0.09) / std::pow(k + 1.0, 1.3);
  };
  AddVoice(s, rate, hum);
  // A resonant filter that slowly swings open and shut makes the buzz "pull".
  Svf filter;
  ForEach(s, rate, [&](double t, double& x) {
    const double swing = std::sin(kPi * 3.0 * t);
    // Replaces each sample with the filtered hum. The cutoff moves between 700 and 1200 Hz three
    // times a second. The whine is added afterwards, so it bypasses this filter.
    x = filter.Process(x, 700.0 + 500.0 * swing * swing, 2.5, rate).low;
  });
  Voice whine;
  whine.length = len;
  whine.freq = [](double t) { return 880.0 * std::pow(1.25, t / 0.6); };
  whine.gain = [](std::size_t, double t) {
    return 0.06 * (0.7 + 0.3 * std::sin(2.0 * kPi * 7.0 * t)) *
           AttackHoldRelease(t, 0.1, 0.4, 0.09);
  };
  AddVoice(s, rate, whine);
  return s;
}

Signal Shot(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Noise noise(1515);
  Svf bodyFilter;
  ForEach(s, rate, [&](double t, double& x) {
    const double crack = 2.0 * noise.White() * AttackDecay(t, 0.0003, 0.006);
    const double cutoff = 1800.0 * std::pow(400.0 / 1800.0, SmoothStep(t / 0.1));
    const double body =
        bodyFilter.Process(noise.White(), cutoff, 0.7, rate).low * AttackDecay(t, 0.001, 0.035);
    x = crack + 0.9 * body;
  });
  Voice thump;
  thump.length = len;
  thump.freq = Glide(160.0, 55.0, 0.08);
  thump.ratios = {1.0, 2.0};
  thump.gain = [](std::size_t k, double t) {
    return (k == 0 ? 0.6 : 0.25) * AttackDecay(t, 0.001, 0.05);
  };
  AddVoice(s, rate, thump);
  // The bang rings on in the room.
  MixReverb(s, rate, 1.2, 0.4, 0.3);
  Saturate(s, 1.5);
  return s;
}

Signal Chomp(int rate, std::size_t n) {
  Signal s(n, 0.0);
  const double len = Seconds(s, rate);
  Noise noise(1616);
  // Three bites start 155 ms apart, each with its own pitch factor for both the crunch and the
  // jaw.
  const std::pair<double, double> bites[] = {{0.0, 1.0}, {0.155, 0.92}, {0.31, 1.06}};
  for (const auto& [at, pitch] : bites) {
    // Crunch: band-limited noise broken into grains, twice (teeth in, teeth through).
    for (const auto& [offset, amp] : {std::pair{0.0, 1.0}, {0.06, 0.4}}) {
      Svf crunch;
      double grain = 1.0, next = 1.0;
      const auto first = static_cast<std::size_t>((at + offset) * rate);
      // At 11025 Hz a grain is 44 samples. Each grain draws a new target level, and the grain
      // level moves 20% of the way toward it on every sample.
      const std::size_t grainLength = static_cast<std::size_t>(0.004 * rate);
      // Each crunch pass runs to the end of the buffer, leaving its envelope to silence it. If
      // first lies past the end, the pass adds nothing.
      for (std::size_t i = first; i < s.size(); ++i) {
        const double t = static_cast<double>(i - first) / rate;
        if ((i - first) % grainLength == 0) next = noise.Uniform(0.3, 1.0);
        grain += (next - grain) * 0.2;
        const double x = crunch.Process(noise.White(), 1100.0 * pitch, 0.9, rate).band;
        s[i] += 1.5 * amp * grain * x * AttackDecay(t, 0.004, 0.04);
      }
    }
    Voice jaw;
    jaw.start = at;
    jaw.length = len - at;
    jaw.freq = [p = pitch](double t) { return 210.0 * p * std::pow(0.5, SmoothStep(t / 0.05)); };
    jaw.ratios = {1.0, 2.0, 3.0};
    jaw.gain = [](std::size_t k, double t) {
      static const double amp[] = {0.6, 0.3, 0.16};
      return amp[k] * AttackDecay(t, 0.002, 0.03);
    };
    AddVoice(s, rate, jaw);
  }
  return s;
}

Signal Squeak(int rate, std::size_t n) {
  Signal s(n, 0.0);
  Noise noise(1717);
  // Short "eek"s, each a quick rise and a fall; the last one drawn out.
  struct Eek {
    double at, length, base, rise;
  };
  const Eek squeaks[] = {{0.02, 0.075, 1800.0, 0.45},
                         {0.12, 0.06, 1950.0, 0.4},
                         {0.21, 0.09, 1750.0, 0.5},
                         {0.36, 0.17, 1900.0, 0.35}};
  for (const Eek& e : squeaks) {
    const double peakAt = 0.3 * e.length;
    auto contour = [e, peakAt](double t) {
      // The contour climbs to 1 at 30% of the squeak's length and then sinks to 0.4 by its end.
      return t < peakAt ? SmoothStep(t / peakAt)
                        : 1.0 - 0.6 * SmoothStep((t - peakAt) / (e.length - peakAt));
    };
    Voice v;
    v.start = e.at;
    v.length = e.length;
    v.freq = [e, contour, flutter = noise.Uniform(34.0, 42.0)](double t) {
      // The quick flutter of a small throat.
      return e.base * (1.0 + e.rise * contour(t)) *
             (1.0 + 0.03 * std::sin(2.0 * kPi * flutter * t));
    };
    v.ratios = {1.0, 2.0};
    auto env = [e](double t) {
      // The second factor falls from 1 to 0 over the last 15 ms, so each squeak closes cleanly
      // before the next one.
      return AttackDecay(t, 0.008, 0.6 * e.length) *
             (1.0 - SmoothStep((t - (e.length - 0.015)) / 0.015));
    };
    v.gain = [env](std::size_t k, double t) { return (k == 0 ? 1.0 : 0.3) * env(t); };
    AddVoice(s, rate, v);
    Svf breath;
    const auto first = static_cast<std::size_t>(e.at * rate);
    // Capped at the buffer size, so the breath noise never writes past the clip's end.
    const auto last = std::min(s.size(), first + static_cast<std::size_t>(e.length * rate));
    for (std::size_t i = first; i < last; ++i) {
      const double t = static_cast<double>(i - first) / rate;
      s[i] += 0.06 * breath.Process(noise.White(), 2500.0, 0.7, rate).high * env(t);
    }
  }
  return s;
}

Signal GameOver(int rate, std::size_t n) {
  Signal s(n, 0.0);
  // Four falling half-steps, the last one left to waver.
  const std::array<std::array<double, 4>, 4> notes = {{{0.00, kD4, 0.30, 0.004},
                                                       {0.38, kCs4, 0.30, 0.004},
                                                       {0.76, kC4, 0.30, 0.004},
                                                       {1.14, kB3, 0.62, 0.014}}};
  // Each row is start, semitone, length and vibrato. The last note is longer and has more than
  // three times the vibrato.
  for (const auto& [at, note, length, vibrato] : notes) {
    AddBrass(s, rate, {at, Note(note), length, 1.0}, vibrato, 0.6);
  }
  MixReverb(s, rate, 1.0, 0.45, 0.18);
  return s;
}

// The table's sample count becomes the buffer length, so every generator returns exactly that many
// samples. A number without a case throws.
Signal Synthesise(const ClipInfo& c) {
  switch (c.number) {
    case 1:
      return PickUp(c.rate, c.bytes);
    case 2:
      return Slide(c.rate, c.bytes);
    case 3:
      return Drop(c.rate, c.bytes);
    case 4:
      return Tick(c.rate, c.bytes);
    case 5:
      return Chime(c.rate, c.bytes, {kC6, kA5, kF5, kD5});
    case 6:
      return Chime(c.rate, c.bytes, {kC5, kE5, kG5, kC6});
    case 7:
      return Coins(c.rate, c.bytes);
    case 8:
      return Clear(c.rate, c.bytes);
    case 9:
      return Fanfare(c.rate, c.bytes);
    case 10:
      return Swoosh(c.rate, c.bytes);
    case 11:
      return Plop(c.rate, c.bytes);
    case 12:
      return LevelComplete(c.rate, c.bytes);
    case 13:
      return Explosion(c.rate, c.bytes);
    case 14:
      return MagnetHum(c.rate, c.bytes);
    case 15:
      return Shot(c.rate, c.bytes);
    case 16:
      return Chomp(c.rate, c.bytes);
    case 17:
      return Squeak(c.rate, c.bytes);
    case 18:
      return GameOver(c.rate, c.bytes);
  }
  throw std::out_of_range("no clip " + std::to_string(c.number));
}

// How each clip is finished: a loudness trim (high, piercing sounds a little lower) and the
// lengths of the fades that take it from and back to silence.
struct Finish {
  // Numbers without their own case get the default: no trim, a 2 ms fade-in and a 50 ms fade-out.
  double trimDb, fadeIn, fadeOut;
};

Finish FinishOf(int number) {
  switch (number) {
    case 1:
      return {0.0, 0.001, 0.005};
    case 2:
      return {0.0, 0.002, 0.006};
    case 3:
      return {0.0, 0.0005, 0.003};
    case 4:
      return {-1.0, 0.0003, 0.0015};  // heard many times in a row
    case 8:
      return {0.0, 0.001, 0.008};
    case 10:
      return {0.0, 0.002, 0.01};
    case 11:
      return {0.0, 0.001, 0.004};
    case 13:
      return {0.0, 0.0005, 0.04};
    case 17:
      return {0.0, 0.002, 0.02};
    default:
      return {0.0, 0.002, 0.05};
  }
}

// Peaks above the knee are bent smoothly towards the ceiling, so no sample reaches 0 or 255.
double Limit(double x) {
  constexpr double kKnee = 0.7, kCeiling = 0.94;
  const double a = std::abs(x);
  if (a <= kKnee) return x;
  const double bent = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return std::copysign(bent, x);
}

std::vector<std::uint8_t> Quantise(const Signal& s) {
  std::vector<std::uint8_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Silence maps to 128. An input of 0.94 gives round(247.38) = 247, and the clamp keeps the
    // output within 1 to 254.
    const double v = std::round(128.0 + 127.0 * s[i]);
    out[i] = static_cast<std::uint8_t>(std::clamp(v, 1.0, 254.0));
  }
  return out;
}

// Takes the signal by value, so the caller's buffer is left unchanged. A trim of -1 dB scales the
// amplitude target by about 0.891. The 1e-9 floor keeps a silent clip from dividing by zero.
std::vector<std::uint8_t> Level(Signal s, const ClipInfo& c) {
  const Finish finish = FinishOf(c.number);
  RemoveDc(s, c.rate);
  Fade(s, c.rate, finish.fadeIn, finish.fadeOut);
  const double target = std::pow(10.0, (kTargetLoudnessDb + finish.trimDb) / 20.0);
  // Limiting takes some loudness away; a few rounds of correction settle the gain.
  double gain = target / std::max(WeightedLoudness(s, c.rate), 1e-9);
  Signal out;
  for (int round = 0; round < 4; ++round) {
    out = s;
    for (double& x : out) x = Limit(gain * x);
    // Each round rescales the gain by how far the limited result missed the target, and the next
    // round applies the limiter to the original signal again.
    gain *= target / std::max(WeightedLoudness(out, c.rate), 1e-9);
  }
  return Quantise(out);
}

// Returns the first sample farthest from 128, so ties keep the earlier index. An empty buffer
// gives 0.
std::uint32_t LoudestSample(const std::vector<std::uint8_t>& pcm) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i] - 128) > std::abs(pcm[best] - 128)) best = i;
  }
  return static_cast<std::uint32_t>(best);
}

// The value's bytes, lowest first.
std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// Clips 1 to 3 get an "alia" chunk holding the name with its terminating zero byte, plus a "mark"
// chunk. The mark chunk holds a count of 1 followed by the index of the loudest sample. Clips 9
// and 17 instead get an INFO list with a title and the software name.
std::vector<Chunk> TrailingChunks(const ClipInfo& c, const std::vector<std::uint8_t>& pcm) {
  std::vector<Chunk> chunks;
  if (c.number <= 3) {
    // The short handling clips carry their name and a marker on their loudest sample.
    Chunk alia{"alia", {}};
    alia.body.assign(c.name, c.name + std::char_traits<char>::length(c.name) + 1);
    Chunk mark{"mark", Le32(1)};
    const auto at = Le32(LoudestSample(pcm));
    mark.body.insert(mark.body.end(), at.begin(), at.end());
    chunks.push_back(alia);
    chunks.push_back(mark);
  }
  if (c.number == 9 || c.number == 17) {
    const std::string name = c.number == 9 ? "Fanfare" : "Squeak";
    chunks.push_back(InfoList({{"INAM", name}, {"ISFT", "morvane_soundgen"}}));
  }
  return chunks;
}

}  // namespace

const std::array<ClipInfo, 18>& ClipTable() {
  return kClips;
}

// The trailing chunks are built after levelling because the mark chunk depends on the final
// samples.
RenderedClip RenderClip(int number) {
  if (number < 1 || number > static_cast<int>(kClips.size())) {
    throw std::out_of_range("no clip " + std::to_string(number));
  }
  const ClipInfo& info = kClips[static_cast<std::size_t>(number - 1)];
  RenderedClip clip{info, Level(Synthesise(info), info), {}};
  clip.trailing = TrailingChunks(info, clip.samples);
  return clip;
}

std::vector<std::uint8_t> ClipFile(const RenderedClip& clip) {
  return BuildWave(clip.info.rate, clip.samples, clip.trailing);
}

}  // namespace morvane::soundgen
