// Small signal-processing building blocks the sound recipes are made of:
// a seeded noise source, biquad and one-pole filters, envelopes and pitch.
// Design note: nothing here reads a clock or a global random source, so a
// recipe that seeds its own Rng renders the same samples on every build.
#pragma once

#include <cmath>    // sin, exp, pow for oscillators, envelopes and pitch
#include <cstdint>

namespace soundgen {

constexpr int kRate = 44100;              // every sound is rendered at 44.1 kHz
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline int frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// xorshift64*: tiny, fast and fully determined by its seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double noise() { return uniform() * 2.0 - 1.0; }                           // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint64_t>(n)) : 0; }

private:
    uint64_t state_;
};

// Direct-form-I biquad with the usual cookbook designs; coefficients can be
// changed every sample for sweeps without the state blowing up.
class Biquad {
public:
    static Biquad lowpass(double hz, double q = 0.7071) { Biquad b; b.setLowpass(hz, q); return b; }
    static Biquad highpass(double hz, double q = 0.7071) { Biquad b; b.setHighpass(hz, q); return b; }
    static Biquad bandpass(double hz, double q) { Biquad b; b.setBandpass(hz, q); return b; }

    void setLowpass(double hz, double q) {
        double w = omega(hz), c = std::cos(w), a = std::sin(w) / (2.0 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
    }
    void setHighpass(double hz, double q) {
        double w = omega(hz), c = std::cos(w), a = std::sin(w) / (2.0 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    }
    // Constant 0 dB peak gain: a resonator whose level does not depend on q.
    void setBandpass(double hz, double q) {
        double w = omega(hz), c = std::cos(w), a = std::sin(w) / (2.0 * q);
        set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
        return y;
    }

private:
    static double omega(double hz) {
        double f = hz < 10.0 ? 10.0 : (hz > kRate * 0.45 ? kRate * 0.45 : hz);
        return kTwoPi * f / kRate;
    }
    void set(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0; a1_ = a1 / a0; a2_ = a2 / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole smoother / lowpass.
class OnePole {
public:
    explicit OnePole(double hz = 1000.0) { setCutoff(hz); }
    void setCutoff(double hz) { k_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    double process(double x) { y_ += k_ * (x - y_); return y_; }

private:
    double k_ = 0.1;
    double y_ = 0.0;
};

// Attack then exponential decay; time in seconds since the note started.
inline double pluckEnv(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Linear attack, hold, linear release: a gate that is open for `length`.
inline double gateEnv(double t, double attack, double length, double release) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    if (t < length) return 1.0;
    if (t < length + release) return 1.0 - (t - length) / release;
    return 0.0;
}

// Smooth 0 → 1 → 0 hump over [0, 1] (a raised sine), for swells and sweeps.
inline double hump(double x) { return (x <= 0.0 || x >= 1.0) ? 0.0 : 0.5 - 0.5 * std::cos(kTwoPi * x); }

}  // namespace soundgen
