#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace synth {

namespace {

constexpr double two_pi = 6.283185307179586;

// A small fixed generator, so the noise (and the file) is the same on
// every build.
struct lcg {
  uint32_t s;
  explicit lcg(uint32_t seed) : s(seed) {}
  double next() {  // -1 .. 1
    s = s * 1664525u + 1013904223u;
    return double(int32_t(s)) / 2147483648.0;
  }
};

// Scales to the given peak (of full scale) and rounds to 16 bits.
std::vector<int16_t> to_pcm(const std::vector<double>& x, double peak) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  double g = m > 0 ? peak * 32767.0 / m : 0;
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::lround(x[i] * g));
  return out;
}

// A tone built from harmonics of one `period`-sample cycle. `amp(h, t)` is
// the amplitude of harmonic h at t seconds (as heard when the sample plays
// at `rate`). From `settle` seconds on, time stands still, so the last
// `loop_cycles` cycles are identical and loop without a seam; with
// loop_cycles 0 the sample is a one-shot ending at `settle`.
ddmf::sample harmonic_tone(const char* name, double rate, double settle, int harmonics, int loop_cycles,
                           const std::function<double(int, double)>& amp, double peak) {
  int head = int(std::ceil(settle * rate / period)) * period;
  int len = head + loop_cycles * period;
  std::vector<double> x(size_t(len), 0.0);
  std::vector<double> a(size_t(harmonics) + 1);
  for (int n = 0; n < len; ++n) {
    int frozen = std::min(n, head);
    double t = frozen / rate;
    for (int h = 1; h <= harmonics; ++h) a[size_t(h)] = amp(h, t);
    double v = 0;
    int ph = n % period;
    for (int h = 1; h <= harmonics; ++h) v += a[size_t(h)] * std::sin(two_pi * h * ph / period);
    x[size_t(n)] = v;
  }
  ddmf::sample s;
  s.name = name;
  s.pcm = to_pcm(x, peak);
  s.c3freq = c3freq;
  if (loop_cycles) {
    s.loop_start = uint32_t(head);
    s.loop_end = uint32_t(len);
  }
  return s;
}

double attack_decay(double t, double attack, double decay, double sustain) {
  if (t < attack) return t / attack;
  return sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
}

// Drums play at note C-3 with this rate.
constexpr double drum_rate = 44100;

ddmf::sample drum(const char* name, const std::vector<double>& x, double peak) {
  ddmf::sample s;
  s.name = name;
  s.pcm = to_pcm(x, peak);
  s.c3freq = uint16_t(drum_rate);
  // A click-free end.
  size_t fade = std::min<size_t>(s.pcm.size(), 64);
  for (size_t i = 0; i < fade; ++i) {
    size_t k = s.pcm.size() - 1 - i;
    s.pcm[k] = int16_t(s.pcm[k] * double(i) / double(fade));
  }
  return s;
}

}  // namespace

ddmf::sample bass() {
  // A plucked, filtered sawtooth: bright at the attack, warm in the sustain.
  // Its envelope is timed for notes around A-1, a quarter of C-3's rate.
  return harmonic_tone("bass", c3freq / 4.0, 0.45, 40, 16,
                       [](int h, double t) {
                         double cutoff = 2.5 + 14.0 * std::exp(-t / 0.06);
                         double lp = 1.0 / (1.0 + std::pow(h / cutoff, 4));
                         double sub = h == 1 ? 0.6 : 0.0;  // a little more weight under the saw
                         return (1.0 / h * lp + sub) * attack_decay(t, 0.004, 0.18, 0.6);
                       },
                       0.95);
}

ddmf::sample lead() {
  // Between a square and a sawtooth, with a soft attack that opens up.
  // Kept to 24 harmonics so the upper notes stay clear of aliasing.
  return harmonic_tone("lead", c3freq * 1.5, 0.35, 24, 16,
                       [](int h, double t) {
                         double cutoff = 7.0 + 10.0 * std::exp(-t / 0.12) * (t < 0.015 ? t / 0.015 : 1.0);
                         double lp = 1.0 / (1.0 + std::pow(h / cutoff, 3));
                         double odd = h % 2 ? 1.0 : 0.45;
                         return odd / h * lp * attack_decay(t, 0.012, 0.25, 0.75);
                       },
                       0.95);
}

ddmf::sample pluck() {
  // A short hollow pluck for the arpeggios; a one-shot.
  return harmonic_tone("arpeggio", c3freq * 2.0, 0.4, 15, 0,
                       [](int h, double t) {
                         double cutoff = 2.0 + 12.0 * std::exp(-t / 0.05);
                         double lp = 1.0 / (1.0 + std::pow(h / cutoff, 3));
                         double odd = h % 2 ? 1.0 : 0.2;
                         double env = (t < 0.002 ? t / 0.002 : 1.0) * std::exp(-t / 0.11);
                         if (t > 0.36) env *= (0.4 - t) / 0.04;
                         return odd / h * lp * env;
                       },
                       0.95);
}

ddmf::sample pad() {
  // Three slightly detuned sawtooth voices. Over a loop of 256 cycles each
  // harmonic h of the outer voices completes 256 h +- h cycles, so the
  // chorus beats slowly and the loop closes exactly.
  const int cycles = 256, loop = cycles * period, harmonics = 9;
  const double rate = c3freq;  // pads play around C-3
  int head = int(std::ceil(0.4 * rate / period)) * period;
  lcg rnd(0x5eed);
  double phase[harmonics + 1][3];
  for (auto& p : phase)
    for (double& v : p) v = rnd.next() * 3.14159;
  std::vector<double> x(size_t(head + loop));
  for (size_t n = 0; n < x.size(); ++n) {
    double v = 0;
    size_t k = n % size_t(loop);
    for (int h = 1; h <= harmonics; ++h) {
      double a = 1.0 / std::pow(h, 1.4);
      for (int d = -1; d <= 1; ++d) {
        double c = double(h * cycles + d * h);
        v += a * (d ? 0.8 : 1.0) * std::sin(two_pi * c * double(k) / loop + phase[h][d + 1]);
      }
    }
    double t = double(n) / rate;
    double env = t < 0.4 ? std::sin(t / 0.4 * 1.5707963) : 1.0;
    x[n] = v * env;
  }
  ddmf::sample s;
  s.name = "pad";
  s.pcm = to_pcm(x, 0.95);
  s.c3freq = c3freq;
  s.loop_start = uint32_t(head);
  s.loop_end = uint32_t(head + loop);
  return s;
}

ddmf::sample kick() {
  // A sine falling from about 155 Hz to 45 Hz, with a short click.
  std::vector<double> x(size_t(0.42 * drum_rate));
  double ph = 0;
  lcg rnd(1);
  for (size_t n = 0; n < x.size(); ++n) {
    double t = n / drum_rate;
    double f = 45.0 + 110.0 * std::exp(-t / 0.035);
    ph += two_pi * f / drum_rate;
    double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.22);
    double click = t < 0.004 ? rnd.next() * 0.25 * (1 - t / 0.004) : 0.0;
    x[n] = std::tanh(1.6 * std::sin(ph) * env) + click;
  }
  return drum("kick", x, 0.97);
}

ddmf::sample snare() {
  // Two damped drum-head modes and a burst of band-limited noise.
  std::vector<double> x(size_t(0.3 * drum_rate));
  lcg rnd(2);
  double lp = 0, prev = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    double t = n / drum_rate;
    double body = 0.55 * std::sin(two_pi * 185 * t) * std::exp(-t / 0.045) +
                  0.3 * std::sin(two_pi * 330 * t) * std::exp(-t / 0.025);
    double w = rnd.next();
    lp += 0.55 * (w - lp);           // takes off the harshest top
    double hp = lp - prev;           // and the rumble
    prev = lp;
    double noise = 1.3 * hp * std::exp(-t / 0.09);
    double env = std::min(1.0, t / 0.001);
    x[n] = (body + noise) * env;
  }
  return drum("snare", x, 0.95);
}

namespace {

// High-passed noise with an exponential decay.
std::vector<double> hat_noise(double length, double decay, uint32_t seed) {
  std::vector<double> x(size_t(length * drum_rate));
  lcg rnd(seed);
  double p1 = 0, p2 = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    double t = n / drum_rate;
    double w = rnd.next();
    double d1 = w - p1;
    p1 = w;
    double d2 = d1 - p2;  // second difference: mostly above 8 kHz
    p2 = d1;
    // A metallic edge from a few inharmonic partials.
    double metal = 0.15 * (std::sin(two_pi * 7100 * t) + std::sin(two_pi * 9350 * t + 1) +
                           std::sin(two_pi * 11900 * t + 2));
    x[n] = (0.5 * d2 + metal) * std::min(1.0, t / 0.0008) * std::exp(-t / decay);
  }
  return x;
}

}  // namespace

ddmf::sample hihat() { return drum("hihat", hat_noise(0.12, 0.022, 3), 0.9); }
ddmf::sample openhat() { return drum("open hihat", hat_noise(0.5, 0.14, 4), 0.9); }

}  // namespace synth
