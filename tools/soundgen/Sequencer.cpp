/*
 * Turns a score of tracks and timed notes into a stereo loop with reverb. Text lines become note
 * events through appendLine, which uses noteNumber to read pitches; renderLoop then plays a
 * track's events into a mono buffer through playNote, pans it into a dry mix and a reverb send,
 * and wraps both to the loop length before the rooms run. One Rng serves timing, loudness and
 * instrument noise across the whole score, so adding or moving a note alters the details of those
 * played after it.
 */
#include "tools/soundgen/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/soundgen/Dsp.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {
namespace {

// Schroeder/Moorer room: four damped combs into two allpasses per side, the
// right side a little longer than the left for width.
class Room {
public:
    // Unequal delay lengths, 25 to 31 ms for the combs, keep the echoes from piling up on one
    // pitch. The lines start at zero, so a new room is silent.
    explicit Room(int spread) {
        const int comb[] = {1116, 1188, 1277, 1356};
        const int pass[] = {556, 441};
        for (int i = 0; i < 4; ++i) combs_[i].resize(comb[i] + spread, 0.0);
        for (int i = 0; i < 2; ++i) passes_[i].resize(pass[i] + spread, 0.0);
    }
    double process(double x) {
        double out = 0.0;
        for (int i = 0; i < 4; ++i) {
            std::vector<double>& d = combs_[i];
            int& p = combPos_[i];
            double y = d[p];
            // A lowpass inside the feedback path, so highs die sooner than lows. It passes steady
            // signals at gain 1, which leaves 0.78 as the highest loop gain; at 1 or more the echo
            // would not fade.
            damp_[i] = y * 0.75 + damp_[i] * 0.25;
            d[p] = x + damp_[i] * 0.78;
            p = (p + 1) % static_cast<int>(d.size());
            out += y;
        }
        for (int i = 0; i < 2; ++i) {
            std::vector<double>& d = passes_[i];
            int& p = passPos_[i];
            double b = d[p];
            // Stores the input before the next line overwrites `out`; swapping the two would feed
            // the result back instead.
            d[p] = out + b * 0.5;
            out = b - out;
            p = (p + 1) % static_cast<int>(d.size());
        }
        // Evens out the sum of the four combs.
        return out * 0.25;
    }

private:
    std::vector<double> combs_[4];
    std::vector<double> passes_[2];
    // One position per line, since the lengths differ and each wraps at its own size.
    int combPos_[4] = {0, 0, 0, 0};
    int passPos_[2] = {0, 0};
    // Lowpass memory of each comb, carried from sample to sample.
    double damp_[4] = {0, 0, 0, 0};
};

void playBass(Mono& x, double at, double len, double hz, double amp) {
    // The extra 50 ms matches the release below, so the note reaches silence before the loop
    // stops.
    int s = frames(at), n = frames(len + 0.05);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += hz / kRate;
        double v = std::sin(kTwoPi * phase) + 0.3 * std::sin(2 * kTwoPi * phase) + 0.1 * std::sin(3 * kTwoPi * phase);
        // The pluck curve shapes attack and decay; the gate opens almost at once and mainly serves
        // to end the note at `len`.
        double env = pluckEnv(t, 0.005, 0.4) * gateEnv(t, 0.0001, len, 0.05);
        addAt(x, s + i, amp * env * v);
    }
}

void playFlute(Mono& x, Rng& rng, double at, double len, double hz, double amp) {
    int s = frames(at), n = frames(len + 0.1);
    double phase = 0.0;
    Biquad breath = Biquad::bandpass(hz * 2.0, 3.0);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Vibrato waits 120 ms and is full at 270 ms, so short notes stay straight. Its depth of
        // 0.6% is about a tenth of a semitone.
        double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, std::max(0.0, (t - 0.12) / 0.15));
        phase += hz * vib / kRate;
        double v = std::sin(kTwoPi * phase) + 0.12 * std::sin(2 * kTwoPi * phase) + 0.05 * std::sin(3 * kTwoPi * phase);
        v += 0.25 * breath.process(rng.noise());
        addAt(x, s + i, amp * gateEnv(t, 0.035, len, 0.08) * v);
    }
}

void playMarimba(Mono& x, Rng& rng, double at, double hz, double amp) {
    // Low bars ring longer: 0.45 at 523 Hz, while two octaves lower the formula gives 0.9 and is
    // capped at 0.7.
    double decay = std::clamp(0.45 * std::sqrt(523.0 / hz), 0.2, 0.7);
    addPartial(x, at, hz, amp, decay, 0.002);
    addPartial(x, at, hz * 3.93, amp * 0.22, decay * 0.15, 0.001);
    addPartial(x, at, hz * 9.2, amp * 0.05, decay * 0.05, 0.0005);
    addNoiseBurst(x, rng, at, 0.0005, 0.003, Biquad::lowpass(2500.0), amp * 0.15);
}

void playClap(Mono& x, Rng& rng, double at, double amp) {
    // Three quick slaps 9 ms apart, growing from 0.7 to 1.0, then a longer burst at 27 ms as the
    // tail.
    for (int k = 0; k < 3; ++k)
        addNoiseBurst(x, rng, at + 0.009 * k, 0.0005, 0.004, Biquad::bandpass(1300.0, 1.2), amp * (0.7 + 0.15 * k));
    addNoiseBurst(x, rng, at + 0.027, 0.001, 0.05, Biquad::bandpass(1200.0, 1.0), amp * 0.8);
}

// Bass and flute follow `len` and the ukulele caps it at 0.5 s; the others ring for their own
// time. Drums and shakers ignore the pitch as well.
void playNote(Mono& x, Rng& rng, Instrument inst, double at, double len, double pitch, double amp) {
    const double hz = midiHz(pitch);
    switch (inst) {
        case Instrument::Marimba: playMarimba(x, rng, at, hz, amp); break;
        case Instrument::Ukulele: addPluck(x, rng, at, hz, amp, std::min(len, 0.5), 0.55); break;
        case Instrument::Harp: addPluck(x, rng, at, hz, amp, 1.4, 0.3); break;
        case Instrument::Bass: playBass(x, at, len, hz, amp); break;
        case Instrument::Bell: addBell(x, at, hz, amp, 0.7); break;
        case Instrument::Flute: playFlute(x, rng, at, len, hz, amp); break;
        case Instrument::Kick:
            addGlide(x, at, 150.0, 48.0, 0.05, amp, 0.001, 0.12);
            addNoiseBurst(x, rng, at, 0.0003, 0.002, Biquad::lowpass(3000.0), amp * 0.3);
            break;
        case Instrument::Clap: playClap(x, rng, at, amp); break;
        case Instrument::Shaker: addNoiseBurst(x, rng, at, 0.008, 0.022, Biquad::bandpass(6500.0, 1.5), amp); break;
        case Instrument::Tambourine: {
            addNoiseBurst(x, rng, at, 0.001, 0.05, Biquad::highpass(7000.0), amp);
            const double jingle[] = {5800.0, 7300.0, 9100.0};
            // A random detune of up to 1% per jingle makes repeated hits differ.
            for (double j : jingle) addPartial(x, at, j * (1.0 + 0.01 * rng.noise()), amp * 0.12, 0.06, 0.0005);
            break;
        }
    }
}

}  // namespace

// Reads a capital letter, an optional # or b and one octave digit from 0 to 8, with nothing after
// it. "A4" gives 12 * 5 + 9 = 69 and "Bb3" gives 58. The lowest valid result is 11, so −1 can
// stand for a bad name.
int noteNumber(const std::string& name) {
    if (name.size() < 2) return -1;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return -1;
    int n = base[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') { ++n; ++i; }
    else if (name[i] == 'b') { --n; ++i; }
    if (i >= name.size() || name[i] < '0' || name[i] > '8' || i + 1 != name.size()) return -1;
    return 12 * (name[i] - '0' + 1) + n;
}

// Reads words such as "C4:2", where the number is a length in steps and defaults to 1. From step
// 0, "C4:2 r E4" puts C4 at 0 and E4 at 3 and returns 4, where a following line can continue.
double appendLine(Track& track, const std::string& line, double startStep, double velocity, int transpose) {
    std::istringstream words(line);
    std::string word;
    double step = startStep;
    while (words >> word) {
        std::string name = word;
        double length = 1.0;
        size_t colon = word.find(':');
        if (colon != std::string::npos) {
            name = word.substr(0, colon);
            length = std::atof(word.c_str() + colon + 1);
            // Unreadable text after the colon also parses as 0 and is skipped. Skipped words do
            // not advance the step, so later notes move earlier.
            if (length <= 0.0) continue;
        }
        if (name == "r") { step += length; continue; }
        int n = noteNumber(name);
        if (n < 0) continue;
        track.notes.push_back({step, length, static_cast<double>(n + transpose), velocity});
        step += length;
    }
    return step;
}

Stereo renderLoop(const Score& score) {
    const int period = frames(score.steps * score.stepSeconds);
    // Three seconds of room past the loop let the last notes ring out before wrapTail.
    const int total = period + frames(3.0);
    Rng rng(score.seed);
    Stereo mix(total), send(total);
    for (const Track& track : score.tracks) {
        Mono voice(total, 0.0f);
        for (const NoteEvent& e : track.notes) {
            // Delays a note by up to 4 ms but does not advance it, so one at step 0 cannot start
            // before the buffer.
            double at = e.step * score.stepSeconds + rng.range(0.0, 0.004);  // a hand, not a clock
            double amp = e.velocity * rng.range(0.9, 1.0);
            playNote(voice, rng, track.instrument, at, e.length * score.stepSeconds, e.pitch, amp);
        }
        // Maps pan −1 to 1 onto a quarter circle, so the power stays equal: the centre gives 0.707
        // on both sides, and −1 gives left alone.
        const double angle = (track.pan + 1.0) * kPi / 4.0;
        const double gl = std::cos(angle) * track.gain, gr = std::sin(angle) * track.gain;
        for (int i = 0; i < total; ++i) {
            mix.left[i] += static_cast<float>(gl * voice[i]);
            mix.right[i] += static_cast<float>(gr * voice[i]);
            send.left[i] += static_cast<float>(gl * track.reverb * voice[i]);
            send.right[i] += static_cast<float>(gr * track.reverb * voice[i]);
        }
    }
    // Must come before the reverb, so the rooms hear the loop with its ringing ends in place.
    wrapTail(mix, period);
    wrapTail(send, period);

    Room left(0), right(23);
    // The first lap fills the delay lines and its output is dropped; the second is added to the
    // mix, so the loop's start carries the reverb of its end.
    for (int lap = 0; lap < 2; ++lap) {
        for (int i = 0; i < period; ++i) {
            double l = left.process(send.left[i]), r = right.process(send.right[i]);
            if (lap == 1) {
                mix.left[i] += static_cast<float>(l);
                mix.right[i] += static_cast<float>(r);
            }
        }
    }
    return mix;
}

}  // namespace soundgen
