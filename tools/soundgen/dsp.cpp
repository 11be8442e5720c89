/*
 * Provides the synthesiser's building blocks: a seeded noise source, a state-variable filter, a
 * small reverb, envelope shapes, an oscillator bank, whole-signal processing and loudness
 * metering. Each instrument fills a Voice with a frequency function, partial ratios and a gain
 * function, then hands it to AddVoice, which adds the partials into an existing Signal without
 * resizing it. Svf and Reverb keep state between calls, so one instance should run over one signal
 * in sample order. Loudness runs two biquads over a copy of the signal, then takes a sliding 50 ms
 * RMS.
 */
#include "tools/soundgen/dsp.h"

#include <algorithm>
#include <cmath>

namespace morvane::soundgen {

// A zero seed is replaced by a fixed nonzero constant, because an xorshift state of zero stays
// zero and would repeat one value forever.
Noise::Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ULL) {}

double Noise::White() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The top 53 bits of the product are scaled by 2/2^53 into [0, 2), then shifted down by one,
  // giving [-1, 1).
  const std::uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
  // 53 random bits give an exact double in [0, 1).
  return static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double Noise::Uniform(double lo, double hi) {
  // Maps White's [-1, 1) onto [lo, hi); with lo 2 and hi 4, a White of 0 gives 3.
  return lo + (hi - lo) * (White() + 1.0) * 0.5;
}

Svf::Out Svf::Process(double x, double cutoff, double q, int rate) {
  // The clamp keeps tan finite and below its pole; at 11025 Hz the ceiling is about 4961 Hz.
  cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
  const double g = std::tan(kPi * cutoff / rate);
  const double k = 1.0 / q;
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  // Trapezoidal integration: v1 and v2 are the band and low outputs, and each state becomes 2v
  // minus its old value.
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, x - k * v1 - v2};
}

// Each comb's feedback makes its echo fall 60 dB over decaySeconds; a 29.7 ms comb with a 1.5 s
// decay gets 10^(-0.0594), about 0.872.
Reverb::Reverb(int rate, double decaySeconds, double damping) : damping_(damping) {
  // Mutually prime delays keep the echoes from lining up into a flutter.
  for (double ms : {29.7, 37.1, 41.1, 43.7}) {
    Comb c;
    const double delay = ms / 1000.0;
    // Delays are truncated to whole samples, so 29.7 ms at 22050 Hz is 654 samples.
    c.line.assign(static_cast<std::size_t>(delay * rate), 0.0);
    c.feedback = std::pow(10.0, -3.0 * delay / decaySeconds);
    combs_.push_back(c);
  }
  for (double ms : {5.0, 1.7}) {
    Allpass a;
    a.line.assign(static_cast<std::size_t>(ms / 1000.0 * rate), 0.0);
    allpasses_.push_back(a);
  }
}

// Each comb reads its oldest sample before overwriting it, so the output is silent until the
// shortest delay has passed; store is a one-pole low-pass inside the feedback, and more damping
// darkens the tail.
double Reverb::Process(double x) {
  double sum = 0.0;
  for (Comb& c : combs_) {
    const double y = c.line[c.pos];
    c.store = y * (1.0 - damping_) + c.store * damping_;
    c.line[c.pos] = x + c.store * c.feedback;
    c.pos = (c.pos + 1) % c.line.size();
    sum += y;
  }
  double y = sum * 0.25;
  // Two allpasses with gain 0.5 in series smear the combs' echoes without colouring the spectrum.
  for (Allpass& a : allpasses_) {
    const double buffered = a.line[a.pos];
    const double out = buffered - 0.5 * y;
    a.line[a.pos] = y + 0.5 * buffered;
    a.pos = (a.pos + 1) % a.line.size();
    y = out;
  }
  return y;
}

double Note(double semitonesFromA4) {
  // Note(3) is about 523.25 Hz and Note(-12) is 220 Hz.
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  // The slope is zero at both ends, so envelopes built from it join without a kink; 0.5 maps to
  // 0.5.
  return x * x * (3.0 - 2.0 * x);
}

// Continuous at t = attack, since SmoothStep(1) and exp(0) are both 1; with tau 0.5, the level is
// e^-1 (about 0.368) 0.5 s after the attack ends.
double AttackDecay(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return SmoothStep(t / attack);
  return std::exp(-(t - attack) / tau);
}

// After the release, SmoothStep clamps at 1, so the envelope stays at zero.
double AttackHoldRelease(double t, double attack, double hold, double release) {
  if (t < 0.0) return 0.0;
  if (t < attack) return SmoothStep(t / attack);
  if (t < attack + hold) return 1.0;
  return 1.0 - SmoothStep((t - attack - hold) / release);
}

// Start and length are rounded to samples; samples before the buffer are computed but dropped so
// phases stay right, and the loop stops at the buffer's end.
void AddVoice(Signal& out, int rate, const Voice& voice) {
  const auto first = static_cast<std::ptrdiff_t>(std::lround(voice.start * rate));
  const auto count = static_cast<std::ptrdiff_t>(std::lround(voice.length * rate));
  // Missing start phases default to zero, and phases beyond the number of ratios are ignored.
  std::vector<double> phases(voice.ratios.size(), 0.0);
  std::copy_n(voice.phases.begin(), std::min(voice.phases.size(), phases.size()), phases.begin());
  const double nyquist = 0.5 * rate;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const std::ptrdiff_t at = first + i;
    if (at >= static_cast<std::ptrdiff_t>(out.size())) break;
    const double t = static_cast<double>(i) / rate;
    // Frequency is read every sample and integrated into phase, so a gliding or vibrato pitch
    // stays continuous.
    const double f = voice.freq(t);
    double sum = 0.0;
    for (std::size_t k = 0; k < voice.ratios.size(); ++k) {
      const double fk = f * voice.ratios[k];
      // Fade a partial out between 80% and 90% of Nyquist rather than let it fold back.
      const double keep = 1.0 - SmoothStep((fk - 0.8 * nyquist) / (0.1 * nyquist));
      // A partial faded to zero is left out of the sum, but its phase still advances; at 11025 Hz
      // the fade runs from 4410 Hz to about 4961 Hz.
      if (keep > 0.0) sum += keep * voice.gain(k, t) * std::sin(2.0 * kPi * phases[k]);
      phases[k] += fk / rate;
      // Wrapping the phase to [0, 1) keeps its precision over long voices.
      phases[k] -= std::floor(phases[k]);
    }
    if (at >= 0) out[static_cast<std::size_t>(at)] += sum;
  }
}

namespace {

// One partial of a struck tone: frequency ratio, level, and how fast it dies relative to tau.
struct Partial {
  // ratio scales the tone's frequency, amp scales its level, and tauScale multiplies the decay
  // constant for that partial.
  double ratio, amp, tauScale;
};

// A struck tone: fixed pitch, every partial with its own decay, a short release at the end so
// that a tone cut short does not click.
template <std::size_t N>
void AddStruck(Signal& out, int rate, const Tone& tone, double tau, const Partial (&partials)[N],
               double attack, double release) {
  Voice v;
  v.start = tone.start;
  v.length = tone.length;
  v.freq = [f = tone.freq](double) { return f; };
  v.ratios.clear();
  for (const Partial& p : partials) v.ratios.push_back(p.ratio);
  // The lambda holds partials by reference, which is used only while AddVoice runs inside this
  // call.
  v.gain = [&partials, amp = tone.amp, tau, attack, release, len = tone.length](std::size_t k,
                                                                                double t) {
    // The fade occupies the last `release` seconds of the tone's length: with length 0.5 and
    // release 0.02, it starts at 0.48 s and reaches zero at 0.5 s, where the voice ends.
    const double fade = 1.0 - SmoothStep((t - (len - release)) / release);
    return amp * partials[k].amp * AttackDecay(t, attack, tau * partials[k].tauScale) * fade;
  };
  AddVoice(out, rate, v);
}

}  // namespace

void AddBell(Signal& out, int rate, const Tone& tone, double tau) {
  // Slightly stretched partials give the metallic shimmer; the high ones die away first.
  static const Partial kPartials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {3.01, 0.18, 0.4}, {4.17, 0.12, 0.25}, {5.43, 0.06, 0.15}};
  AddStruck(out, rate, tone, tau, kPartials, 0.002, 0.02);
}

void AddMallet(Signal& out, int rate, const Tone& tone, double tau) {
  // Near-harmonic partials with a quick bright strike settling into a round tone.
  static const Partial kPartials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.32, 0.45}, {3.0, 0.14, 0.3}, {4.0, 0.07, 0.2}, {6.0, 0.03, 0.1}};
  AddStruck(out, rate, tone, tau, kPartials, 0.004, 0.03);
}

void AddBrass(Signal& out, int rate, const Tone& tone, double vibratoDepth, double bright) {
  // Harmonic series whose upper partials open up after the attack, as a horn's do.
  Voice v;
  v.start = tone.start;
  // The voice runs 0.06 s past the tone so that the 0.06 s release after the hold fits.
  v.length = tone.length + 0.06;
  v.freq = [f = tone.freq, vibratoDepth](double t) {
    // Vibrato depth eases in from 0.12 s to 0.32 s at 5.5 Hz; the scoop starts 1.5% flat and
    // settles with a 25 ms time constant.
    const double depth = vibratoDepth * SmoothStep((t - 0.12) / 0.2);
    const double scoop = 1.0 - 0.015 * std::exp(-t / 0.025);  // lips settle onto the pitch
    return f * scoop * (1.0 + depth * std::sin(2.0 * kPi * 5.5 * t));
  };
  v.ratios.clear();
  for (int n = 1; n <= 12; ++n) v.ratios.push_back(n);
  v.gain = [amp = tone.amp, len = tone.length, bright](std::size_t k, double t) {
    const double env = AttackHoldRelease(t, 0.03, len - 0.03, 0.06);
    const double open = bright * (0.55 + 0.45 * SmoothStep(t / 0.08));
    // Partial index k (harmonic k + 1) is scaled by open^k/(1 + 0.3k); with bright 0.8 after 80
    // ms, the third harmonic gets 0.64/1.6 = 0.4, while the fundamental always gets 1.
    return amp * env * std::pow(open, static_cast<double>(k)) / (1.0 + 0.3 * k);
  };
  AddVoice(out, rate, v);
}

void MixReverb(Signal& s, int rate, double decaySeconds, double damping, double wet) {
  Reverb r(rate, decaySeconds, damping);
  // A fresh reverb is built for each call, and the signal keeps its length, so any tail beyond the
  // end is cut off.
  for (double& x : s) x = (1.0 - wet) * x + wet * r.Process(x);
}

void RemoveDc(Signal& s, int rate) {
  // First-order high-pass at 20 Hz, run forwards and backwards so that no phase shift and no
  // start-up transient is left behind.
  const double r = 1.0 - 2.0 * kPi * 20.0 / rate;
  auto pass = [r](auto begin, auto end) {
    double x1 = 0.0, y1 = 0.0;
    for (auto it = begin; it != end; ++it) {
      const double y = *it - x1 + r * y1;
      x1 = *it;
      y1 = y;
      *it = y;
    }
  };
  pass(s.begin(), s.end());
  // The backward pass cancels the forward pass's phase shift and doubles the slope.
  pass(s.rbegin(), s.rend());
}

void Fade(Signal& s, int rate, double inSeconds, double outSeconds) {
  const auto n = s.size();
  // Ramp lengths are truncated to samples and capped at the signal length; on a short signal the
  // two ramps overlap and both apply.
  const auto in = std::min(n, static_cast<std::size_t>(inSeconds * rate));
  const auto out = std::min(n, static_cast<std::size_t>(outSeconds * rate));
  // Raised-cosine ramps that are exactly zero on the first and the last sample.
  for (std::size_t i = 0; i < in; ++i) {
    s[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
  }
  for (std::size_t i = 0; i < out; ++i) {
    s[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
  }
  // The end samples are zeroed even when a ramp length is zero.
  if (n > 0) {
    s.front() = 0.0;
    s.back() = 0.0;
  }
}

void Saturate(Signal& s, double drive) {
  const double peak = Peak(s);
  if (peak <= 0.0) return;
  // Dividing by tanh(drive) maps the peak back to ±1; with drive 3, a sample at half the peak
  // becomes about 0.910.
  for (double& x : s) x = std::tanh(drive * x / peak) / std::tanh(drive);
}

double Peak(const Signal& s) {
  double p = 0.0;
  for (double x : s) p = std::max(p, std::abs(x));
  return p;
}

namespace {

template <typename Get>
double WindowedRmsOf(std::size_t n, int rate, Get get) {
  if (n == 0) return 0.0;
  // The window is 50 ms (551 samples at 11025 Hz), or the whole signal if that is shorter.
  const std::size_t w = std::min(n, static_cast<std::size_t>(rate / 20));
  double sum = 0.0, best = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // A running sum of squares adds the newest sample and drops the one leaving, and it is
    // compared only once the window is full.
    sum += get(i) * get(i);
    if (i >= w) sum -= get(i - w) * get(i - w);
    if (i + 1 >= w) best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / static_cast<double>(w));
}

// Direct-form biquad with the cookbook's high-shelf and high-pass designs.
class Biquad {
 public:
  static Biquad HighShelf(int rate, double f0, double q, double gainDb) {
    // Amplitude factor is 10^(gain/40), the square root of the linear shelf gain; the constructor
    // divides every coefficient by a0.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / rate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q),
                 sa = 2.0 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1) + (a - 1) * c + sa), -2.0 * a * ((a - 1) + (a + 1) * c),
                  a * ((a + 1) + (a - 1) * c - sa), (a + 1) - (a - 1) * c + sa,
                  2.0 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa);
  }
  static Biquad HighPass(int rate, double f0, double q) {
    const double w0 = 2.0 * kPi * f0 / rate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  void Run(Signal& s) const {
    // State starts at zero on each run, and the signal is filtered in place.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : s) {
      const double y = b0_ * v + b1_ * x1 + b2_ * x2 - a1_ * y1 - a2_ * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_, b1_, b2_, a1_, a2_;
};

}  // namespace

double WeightedLoudness(const Signal& s, int rate) {
  // Filters a copy, so the caller's signal is unchanged; coefficients are designed for the clip's
  // own rate.
  Signal k = s;
  Biquad::HighShelf(rate, 1681.97, 0.7071752, 3.9998).Run(k);
  Biquad::HighPass(rate, 38.13547, 0.5003270).Run(k);
  return WindowedRms(k, rate);
}

double WindowedRms(const Signal& s, int rate) {
  return WindowedRmsOf(s.size(), rate, [&s](std::size_t i) { return s[i]; });
}

double WindowedRms(const std::vector<std::uint8_t>& pcm8, int rate) {
  return WindowedRmsOf(pcm8.size(), rate, [&pcm8](std::size_t i) {
    // Byte 128 maps to 0, 255 to 1.0 and 0 to about -1.008.
    return (static_cast<double>(pcm8[i]) - 128.0) / 127.0;
  });
}

}  // namespace morvane::soundgen
