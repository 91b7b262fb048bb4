/*
 * Builds each note sample by sample and adds it to the caller's buffer through one bounds-checked
 * write. A start time in seconds becomes a frame, then an envelope shapes a sine or filtered
 * noise; the bell is a stack of such sines, while the string feeds a noise-filled delay line back
 * into itself. The noise and string voices draw from the caller's generator, so the order of calls
 * affects how they sound.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen {

void addAt(Mono& x, int i, double v) {
    if (i >= 0 && i < static_cast<int>(x.size())) x[i] += static_cast<float>(v);
}

// A decaying sine partial.
void addPartial(Mono& x, double at, double hz, double amp, double decay, double attack) {
    if (hz >= kRate * 0.45) return;
    int s = frames(at), n = frames(attack + decay * 7.0);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        addAt(x, s + i, amp * pluckEnv(t, attack, decay) * std::sin(kTwoPi * hz * t));
    }
}

// A small glockenspiel bar: the partial ratios of a free bar, upper ones dying fast.
void addBell(Mono& x, double at, double hz, double amp, double decay) {
    static const double ratio[] = {1.0, 2.756, 5.404, 8.933};
    static const double level[] = {1.0, 0.30, 0.12, 0.05};
    static const double life[] = {1.0, 0.35, 0.15, 0.07};
    for (int k = 0; k < 4; ++k) addPartial(x, at, hz * ratio[k], amp * level[k], decay * life[k]);
}

// A sine whose pitch slides exponentially from f0 to f1 over `slide` seconds.
void addGlide(Mono& x, double at, double f0, double f1, double slide, double amp, double attack, double decay,
              double harmonic2) {
    int s = frames(at), n = frames(attack + decay * 7.0);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = std::min(1.0, t / slide);
        // Halfway through the slide the exponent is already 0.75, so a glide from 400 to 800 Hz
        // has reached about 673 Hz.
        double hz = f0 * std::pow(f1 / f0, 1.0 - (1.0 - u) * (1.0 - u));  // eases out
        // Phase is summed in cycles because the pitch moves; multiplying the current hz by t would
        // give the wrong pitch during the slide.
        phase += hz / kRate;
        double v = std::sin(kTwoPi * phase) + harmonic2 * std::sin(2.0 * kTwoPi * phase);
        addAt(x, s + i, amp * pluckEnv(t, attack, decay) * v);
    }
}

// A burst of noise through a filter.
void addNoiseBurst(Mono& x, Rng& rng, double at, double attack, double decay, Biquad filter, double amp) {
    int s = frames(at), n = frames(attack + decay * 7.0);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Noise is drawn even for samples that fall outside the buffer, so the buffer's length
        // does not alter later draws.
        addAt(x, s + i, amp * pluckEnv(t, attack, decay) * filter.process(rng.noise()));
    }
}

void addPluck(Mono& x, Rng& rng, double at, double hz, double amp, double damp, double brightness) {
    const double period = kRate / hz - 0.5;  // the averaging filter adds half a sample
    const int n = std::max(2, static_cast<int>(period));
    const double frac = period - n;
    // At 44100 Hz a 440 Hz note needs 99.73 samples here: 99 in the line, and c of about 0.16
    // supplies the other 0.73.
    const double c = (1.0 - frac) / (1.0 + frac);  // allpass for the fractional part
    std::vector<double> line(n);
    OnePole soft(hz * (2.0 + 10.0 * brightness));
    for (double& v : line) v = soft.process(rng.noise());
    // The averaging filter passes a constant offset unchanged, so it would ring on with the note
    // unless removed first.
    double mean = 0.0;
    for (double v : line) mean += v / n;
    for (double& v : line) v -= mean;

    const int s = frames(at), total = frames(damp + 0.08);
    const double loss = std::pow(0.001, 1.0 / (hz * 1.2));  // about −60 dB in 1.2 s
    double prev = 0.0, apIn = 0.0, apOut = 0.0;
    int pos = 0;
    for (int i = 0; i < total; ++i) {
        double cur = line[pos];
        double avg = loss * 0.5 * (cur + prev);
        prev = cur;
        double y = c * avg + apIn - c * apOut;  // first-order allpass
        apIn = avg;
        apOut = y;
        line[pos] = y;
        pos = (pos + 1) % n;
        double t = static_cast<double>(i) / kRate;
        double mute = t < damp ? 1.0 : std::max(0.0, 1.0 - (t - damp) / 0.08);
        addAt(x, s + i, amp * mute * cur);
    }
}

}  // namespace soundgen
