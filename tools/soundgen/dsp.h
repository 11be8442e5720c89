#pragma once

// Small building blocks of the clip synthesiser. Everything works on mono signals of doubles at
// the clip's own sample rate, nominally within [-1, 1]. Nothing here reads a clock or the
// environment, so the same calls always give the same samples.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace morvane::soundgen {

using Signal = std::vector<double>;

// xorshift64*: tiny, fast and fully specified, unlike the distributions of <random>.
class Noise {
 public:
  explicit Noise(std::uint64_t seed);
  double White();                        // uniform in [-1, 1)
  double Uniform(double lo, double hi);  // uniform in [lo, hi)

 private:
  std::uint64_t state_;
};

// Topology-preserving state-variable filter; stays stable while its cutoff moves every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoff, double q, int rate);

 private:
  double ic1_ = 0.0, ic2_ = 0.0;
};

// A few Schroeder combs and allpasses: enough room to keep tunes from sounding dry.
class Reverb {
 public:
  Reverb(int rate, double decaySeconds, double damping);
  double Process(double x);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t pos = 0;
    double feedback = 0.0, store = 0.0;
  };
  struct Allpass {
    std::vector<double> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  double damping_;
};

inline constexpr double kPi = 3.14159265358979323846;

// Frequency of a note given in semitones from A4 (440 Hz).
double Note(double semitonesFromA4);

// Envelopes of time in seconds.
double AttackDecay(double t, double attack, double tau);  // smooth rise, exponential fall
double AttackHoldRelease(double t, double attack, double hold, double release);
double SmoothStep(double x);  // 0..1 on [0, 1], clamped

// An oscillator bank: partial k sounds at freq(t) * ratios[k] with amplitude gain(k, t), where t
// is the time since `start`. Partials near the Nyquist frequency fade out instead of aliasing.
struct Voice {
  double start = 0.0;
  double length = 0.0;
  std::function<double(double)> freq;
  std::vector<double> ratios{1.0};
  std::function<double(std::size_t, double)> gain;
  std::vector<double> phases;  // start phase of each partial in cycles; zero when not given
};
void AddVoice(Signal& out, int rate, const Voice& voice);

// Pitched instruments used by the tunes; amp is the note's peak level.
struct Tone {
  double start;   // seconds
  double freq;    // Hz
  double length;  // seconds until the release starts
  double amp = 1.0;
};
void AddBell(Signal& out, int rate, const Tone& tone, double tau);
void AddMallet(Signal& out, int rate, const Tone& tone, double tau);
void AddBrass(Signal& out, int rate, const Tone& tone, double vibratoDepth, double bright);

// Whole-signal helpers.
void MixReverb(Signal& s, int rate, double decaySeconds, double damping, double wet);
void RemoveDc(Signal& s, int rate);
void Fade(Signal& s, int rate, double inSeconds, double outSeconds);
// Scales to a peak of 1, then rounds the peaks off: the drive of explosions and shots.
void Saturate(Signal& s, double drive);
double Peak(const Signal& s);
// Loudness as the largest RMS over any 50 ms stretch (the whole clip if it is shorter).
double WindowedRms(const Signal& s, int rate);
double WindowedRms(const std::vector<std::uint8_t>& pcm8, int rate);
// The same after the K-weighting of loudness meters (a high-pass at 38 Hz and a +4 dB shelf
// above 1.7 kHz), so that a bright clip and a dull one are levelled as the ear hears them.
double WeightedLoudness(const Signal& s, int rate);

}  // namespace morvane::soundgen
