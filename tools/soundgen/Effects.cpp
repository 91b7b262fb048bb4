/*
 * Renders one-shot effects and loops into mono buffers by summing tones, bells and filtered noise.
 * A one-shot starts from a silent buffer, has layers added at times in seconds, and leaves through
 * finishOneShot, which trims, fades and levels it. The water, dryer and spray loops draw their
 * noise first and run it twice through circular, while hits that may ring past a loop's end go
 * into a longer buffer given to wrapTail; loops leave through finishLoop. Recipes share no state,
 * but inside one the noisy layers share an Rng, so reordering them changes the samples.
 */
#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/soundgen/Dsp.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {
namespace {

Mono blank(double seconds) { return Mono(frames(seconds), 0.0f); }

// Cuts the silent end (below −60 dB of the peak), leaves 10 ms after it.
void trimTail(Mono& x) {
    // A factor of 0.001 is −60 dB. For an all-zero buffer the limit is 0 and the strict comparison
    // below fails at once, so nothing is trimmed.
    float limit = peakOf(x) * 0.001f;
    // An empty buffer gives −1, which skips the scan and leaves the size at 0.
    int last = static_cast<int>(x.size()) - 1;
    while (last > 0 && std::fabs(x[last]) < limit) --last;
    // The min keeps the resize from growing a sound that is still loud at its very end.
    x.resize(std::min(x.size(), static_cast<size_t>(last + frames(0.01))));
}

// The order matters: trimming first puts the fade on the end that is kept, and levelling last
// means neither earlier step can shift the final peak. Takes the buffer by value so that recipes
// can move theirs in.
Sound finishOneShot(Mono x, double fadeOut = 0.01) {
    trimTail(x);
    fadeEdges(x, 0.001, fadeOut);
    normalizeTo(x, -3.0);
    Sound s;
    s.pcm.left = std::move(x);
    return s;
}

// Leaves out the trim and edge fades of finishOneShot: a changed length would break the
// whole-cycle modulation, and a fade would be heard as a dip on each pass.
Sound finishLoop(Mono x) {
    removeDc(x, true);
    normalizeTo(x, -3.0);
    Sound s;
    s.pcm.left = std::move(x);
    s.loop = true;
    return s;
}

// Renders `n` samples of a stateful process driven by period-`n` inputs:
// the process runs once through the loop to settle, and its second lap is
// kept, so the last sample leads into the first as any other pair does.
Mono circular(int n, const std::function<double(int)>& sample) {
    Mono out(n);
    // Called for its side effects alone: the filters captured by `sample` keep their state into
    // the second lap. For that to work `sample(i)` must see the same input both times, so a
    // callback must not draw fresh noise.
    for (int i = 0; i < n; ++i) sample(i);
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(sample(i));
    return out;
}

// A sung vowel: a band-limited harmonic source with a soft tilt through
// three formant resonators, with breath noise mixed into the source.
struct Formants { double f1, f2, f3; };

// Time t counts from the start of the voice, not from the start of the buffer it is mixed into.
struct VoiceShape {
    std::function<double(double)> pitch;     // Hz at time t
    std::function<Formants(double)> vowel;   // formants at time t
    std::function<double(double)> level;     // 0…1 at time t
    std::function<double(double)> breath;    // breath-noise amount at time t
};

// Source and filter: a sum of sines plus noise goes through three parallel resonators, and the
// level curve is applied after them. The result is added to x, so voices can overlap.
void addVoice(Mono& x, Rng& rng, double at, double length, const VoiceShape& v) {
    int s = frames(at), n = frames(length);
    Biquad f1, f2, f3;
    // Counted in cycles, not radians, and accumulated so that a changing pitch bends the wave
    // without jumps.
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Formants are refreshed every 32 samples, about 0.7 ms, to save work. Sample 0 is
        // included, so the filters are tuned before their first use, and retuning keeps their
        // history.
        if (i % 32 == 0) {
            Formants f = v.vowel(t);
            // Dividing the centre by a fixed width gives a q that holds the bandwidth near 90 Hz
            // wherever the formant moves: 420 Hz gives q 4.7, 540 Hz gives 6.
            f1.setBandpass(f.f1, f.f1 / 90.0);
            f2.setBandpass(f.f2, f.f2 / 160.0);
            f3.setBandpass(f.f3, f.f3 / 220.0);
        }
        double hz = v.pitch(t);
        phase += hz / kRate;
        // Dropping whole cycles is inaudible because the harmonics below multiply the phase by
        // whole numbers.
        phase -= std::floor(phase);
        double src = 0.0;
        // Stops below 6 kHz, well under half the sample rate, so harmonics cannot alias: at 600
        // Hz, k runs from 1 to 9. The pitch must stay above zero, or this loop would not end.
        for (int k = 1; k * hz < 6000.0; ++k) src += std::sin(kTwoPi * phase * k) / std::pow(k, 1.2);
        src += v.breath(t) * rng.noise() * 2.0;
        // The resonators peak at 0 dB, so these weights set the formant balance directly. The
        // small unfiltered share keeps some sound between the formants.
        double out = 1.0 * f1.process(src) + 0.55 * f2.process(src) + 0.3 * f3.process(src) + 0.04 * src;
        addAt(x, s + i, v.level(t) * out);
    }
}

}  // namespace

// ---- one-shots --------------------------------------------------------------

Sound makeClick() {
    Mono x = blank(0.12);
    // Layers begin 2 ms in, clear of the 1 ms edge fade in finishOneShot, which would otherwise
    // soften the attack.
    addGlide(x, 0.002, 1500.0, 700.0, 0.03, 0.8, 0.0008, 0.018, 0.25);
    addPartial(x, 0.002, 2900.0, 0.25, 0.006);
    Rng rng(101);
    addNoiseBurst(x, rng, 0.002, 0.0003, 0.002, Biquad::bandpass(4500.0, 1.5), 0.6);
    return finishOneShot(std::move(x));
}

Sound makePickUp() {
    Mono x = blank(0.3);
    // "bu-bip": a rising blip and a higher answer
    addGlide(x, 0.002, 420.0, 900.0, 0.07, 0.8, 0.004, 0.05, 0.3);
    // Picks up near the 900 Hz where the first blip ends and climbs by a ratio of 1.5, a musical
    // fifth.
    addGlide(x, 0.075, 880.0, 1320.0, 0.04, 0.55, 0.003, 0.07, 0.2);
    return finishOneShot(std::move(x));
}

Sound makeBubblePop() {
    Mono x = blank(0.4);
    struct Bubble { double at, hz, amp; };
    const Bubble bubbles[] = {{0.002, 520.0, 1.0}, {0.075, 760.0, 0.75}, {0.14, 640.0, 0.6}};
    for (const Bubble& b : bubbles) {
        // a bubble's ring rises as it closes up: the "bloop"
        addGlide(x, b.at, b.hz, b.hz * 3.0, 0.05, b.amp, 0.002, 0.028);
    }
    Rng rng(102);
    // One burst at the time of the first bubble; the later two have no noise of their own.
    addNoiseBurst(x, rng, 0.002, 0.0005, 0.003, Biquad::bandpass(3000.0, 2.0), 0.3);
    return finishOneShot(std::move(x));
}

Sound makeChime() {
    Mono x = blank(1.6);
    const double notes[] = {76, 79, 84};  // E6 G6 C7
    // Starts are 90 ms apart at 2, 92 and 182 ms, with strengths 1.0, 0.85 and 0.7. Note 76 comes
    // out at about 659 Hz.
    for (int i = 0; i < 3; ++i) addBell(x, 0.002 + 0.09 * i, midiHz(notes[i]), 1.0 - 0.15 * i, 0.45);
    // Bells are still ringing when the buffer ends, hence a longer fade than the default 10 ms.
    return finishOneShot(std::move(x), 0.1);
}

Sound makeSparkleSwish() {
    Mono x = blank(1.1);
    Rng rng(103);
    Biquad band;
    const int n = frames(0.55);
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        // Sweeps evenly in pitch, not in Hz: 1500 Hz at the start, about 3670 halfway, close to
        // 9000 at the end.
        if (i % 16 == 0) band.setBandpass(1500.0 * std::pow(6.0, u), 1.4);
        // The power below 1 pulls the peak of the hump forward, to u = 0.37 or about 0.2 s.
        addAt(x, i, 0.7 * hump(std::pow(u, 0.7)) * band.process(rng.noise()));
    }
    const double pentatonic[] = {0, 2, 4, 7, 9};
    for (int k = 0; k < 14; ++k) {
        double at = 0.04 + 0.045 * k + rng.range(0.0, 0.02);
        // Picks one of five scale steps in one of two octaves, so the notes lie between 96 and 117
        // and random picks still sound in tune with each other.
        double note = 96 + pentatonic[rng.below(5)] + 12 * rng.below(2);
        // Bells weaken along the row, from 0.45 for the first to 0.125 for the last.
        addBell(x, at, midiHz(note), 0.45 * (1.0 - k / 18.0), 0.18);
    }
    return finishOneShot(std::move(x), 0.08);
}

Sound makeGiggle() {
    Mono x = blank(1.0);
    Rng rng(104);
    // Short bright "hee"s with breaths between them, bouncing in pitch and
    // tumbling down; the last one is held a little.
    struct Syllable { double at, length, p0, p1, amp; };
    const Syllable phrase[] = {
        {0.00, 0.055, 600, 700, 1.0},  {0.12, 0.045, 730, 660, 0.95}, {0.23, 0.045, 700, 640, 0.9},
        {0.34, 0.045, 670, 600, 0.85}, {0.45, 0.045, 640, 570, 0.8},  {0.57, 0.15, 610, 470, 0.85},
    };
    // A syllable occupies its length plus 60 ms, which ends before the next one starts: the first
    // runs 115 ms and its successor comes at 120 ms.
    for (const Syllable& s : phrase) {
        const double h = 0.02;  // the breathy "h" before each vowel
        VoiceShape v;
        v.pitch = [=](double t) {
            // Held at 0 during the "h" and at 1 through the release, so pitch and vowel move only
            // while the vowel sounds.
            double u = std::clamp((t - h) / s.length, 0.0, 1.0);
            // A straight line plus an arch of 40 Hz: the first syllable goes 600, 690, 700 Hz at
            // its start, middle and end.
            return s.p0 + (s.p1 - s.p0) * u + 40.0 * std::sin(kPi * u);
        };
        v.vowel = [=](double t) {
            double u = std::clamp((t - h) / s.length, 0.0, 1.0);
            return Formants{420.0 + 120.0 * u, 2800.0 - 300.0 * u, 3600.0};  // "hee" opening to "heh"
        };
        // The attack spans the "h" and 8 ms more, so the breath swells into the vowel. The gate is
        // shut 20 ms before addVoice stops, which avoids a cut-off edge.
        v.level = [=](double t) { return s.amp * gateEnv(t, h + 0.008, h + s.length, 0.02); };
        v.breath = [=](double t) { return t < h + 0.005 ? 0.7 : 0.12; };
        addVoice(x, rng, 0.002 + s.at, h + s.length + 0.04, v);
    }
    return finishOneShot(std::move(x), 0.03);
}

Sound makeCheer() {
    const double length = 3.0;
    // The extra 0.2 s gives late claps room to ring out.
    Mono x = blank(length + 0.2);
    Rng rng(105);

    // Applause: single claps, as thick as a small room of kids.
    for (double t = 0.0; t < length; t += 0.001) {
        // Claps per second: builds over 0.25 s, stays at 70 until 2 s, then falls to nothing at 3
        // s. At 2.5 s it is 35.
        double density = 70.0 * std::min(1.0, t / 0.25) * (t < 2.0 ? 1.0 : std::max(0.0, (length - t) / (length - 2.0)));
        // One trial per millisecond, so a density of 70 gives a 7% chance and the claps land at
        // irregular times.
        if (rng.uniform() >= density * 0.001) continue;
        Biquad clap = Biquad::bandpass(rng.range(900.0, 2400.0), rng.range(1.2, 2.0));
        addNoiseBurst(x, rng, t + 0.002, 0.0005, rng.range(0.006, 0.014), clap, rng.range(0.35, 1.0));
    }

    // Kids cheering "ye-aaay": voices that leap up and hold.
    Mono voices = blank(length + 0.2);
    const double base[] = {340, 400, 450, 370, 420};
    for (int k = 0; k < 5; ++k) {
        double at = 0.12 + 0.07 * k, len = 1.5 + 0.12 * k;
        double p = base[k];
        // A slightly different vibrato rate per voice keeps the five from wobbling in step.
        double wob = 5.0 + 0.4 * k;
        VoiceShape v;
        v.pitch = [=](double t) {
            // Eases out: quick at first, flat on arrival at 0.35 s.
            double rise = 1.0 - std::pow(1.0 - std::min(1.0, t / 0.35), 2.0);
            // Reaches 1 at `len` and is not capped there, so the pitch keeps sinking through the
            // release.
            double fall = t > len - 0.3 ? (t - (len - 0.3)) / 0.3 : 0.0;
            // Works in semitones: 340 Hz rises by 5 to about 454 Hz, then drops 4 by the time
            // `len` is reached.
            return p * std::pow(2.0, (5.0 * rise - 4.0 * fall) / 12.0) * (1.0 + 0.02 * std::sin(kTwoPi * wob * t));
        };
        v.vowel = [=](double t) {
            double u = std::min(1.0, t / 0.25);
            return Formants{320.0 + 560.0 * u, 2600.0 - 1100.0 * u, 3000.0};
        };
        v.level = [=](double t) { return gateEnv(t, 0.08, len - 0.1, 0.3); };
        v.breath = [](double) { return 0.15; };
        addVoice(voices, rng, at, len + 0.3, v);
    }
    // Brings the sum of the voices to a known peak, so the 0.7 in the final mix does not depend on
    // how they happened to add up.
    normalizeTo(voices, 0.0);

    // A happy whistle: "wheet-wheee".
    Mono whistle = blank(length + 0.2);
    double phase = 0.0;
    for (int i = 0; i < frames(1.0); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pieces meet without a step: 2200 Hz reaches 2900 at 0.25 s, holds until 0.7 s, then
        // slides to 2600 at 1 s.
        double hz = t < 0.25 ? 2200.0 + 2800.0 * t : (t < 0.7 ? 2900.0 : 2900.0 - 1000.0 * (t - 0.7));
        hz *= 1.0 + 0.01 * std::sin(kTwoPi * 9.0 * t);
        phase += hz / kRate;
        // A 50 ms silence splits the whistle in two while the phase runs on.
        double gap = (t > 0.26 && t < 0.31) ? 0.0 : 1.0;
        // Writes by index, so 0.4 s plus the 1 s of whistle must fit inside the buffer.
        whistle[frames(0.4) + i] += static_cast<float>(gateEnv(t, 0.02, 0.9, 0.1) * gap * std::sin(kTwoPi * phase));
    }

    // A soft crowd bed under it all.
    Biquad bedLo = Biquad::lowpass(2500.0), bedHi = Biquad::highpass(400.0);
    // Reads `voices` and `whistle` at the index of x, so all three must have the same length.
    for (size_t i = 0; i < x.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double bed = gateEnv(t, 0.3, 2.0, 1.0) * bedHi.process(bedLo.process(rng.noise()));
        x[i] = static_cast<float>(0.55 * x[i] + 0.7 * voices[i] + 0.12 * whistle[i] + 0.15 * bed);
    }
    return finishOneShot(std::move(x), 0.3);
}

Sound makeWhoosh() {
    const double length = 0.6;
    Mono x = blank(length);
    Rng rng(106);
    Biquad band, body = Biquad::lowpass(500.0);
    const int n = frames(length);
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        // The peak falls at u = 0.31, about 0.19 s, and the band centre follows the same curve:
        // 350 Hz up to 2950 and back.
        double shape = hump(std::pow(u, 0.6));  // swells fast, dies slower
        if (i % 16 == 0) band.setBandpass(350.0 + 2600.0 * shape, 1.1);
        // One noise value feeds both filters, so hiss and body move as a single gust.
        double w = rng.noise();
        addAt(x, i, shape * (band.process(w) + 0.4 * body.process(w)));
    }
    return finishOneShot(std::move(x), 0.05);
}

Sound makePlateClink() {
    Mono x = blank(0.9);
    // Modes of a small china plate; a second, softer touch as it settles.
    const double mode[] = {1850, 3120, 4480, 6270, 8110};
    const double level[] = {1.0, 0.6, 0.45, 0.3, 0.2};
    // Higher modes die sooner, from 0.32 down to 0.06, so the bright edge fades first and the low
    // ring is left.
    const double life[] = {0.32, 0.2, 0.14, 0.09, 0.06};
    Rng rng(107);
    const double hits[][2] = {{0.002, 1.0}, {0.07, 0.35}};
    for (const auto& hit : hits) {
        for (int k = 0; k < 5; ++k) addPartial(x, hit[0], mode[k] * (1.0 + 0.002 * k), hit[1] * level[k] * 0.5, life[k], 0.0004);
        addNoiseBurst(x, rng, hit[0], 0.0002, 0.0015, Biquad::highpass(3000.0), hit[1] * 0.5);
    }
    return finishOneShot(std::move(x), 0.1);
}

Sound makeStampThud() {
    Mono x = blank(0.45);
    Rng rng(108);
    // All four layers start at the same 2 ms and are heard as one impact; moving one would split
    // the hit.
    addGlide(x, 0.002, 120.0, 48.0, 0.09, 1.0, 0.002, 0.09);      // the body
    addGlide(x, 0.002, 260.0, 180.0, 0.04, 0.8, 0.001, 0.035);     // the "thock" small speakers can play
    addNoiseBurst(x, rng, 0.002, 0.001, 0.025, Biquad::lowpass(900.0), 0.7);
    addNoiseBurst(x, rng, 0.002, 0.0003, 0.004, Biquad::bandpass(2200.0, 1.0), 0.25);  // paper slap
    return finishOneShot(std::move(x), 0.05);
}

Sound makeSparkle() {
    Mono x = blank(1.2);
    Rng rng(109);
    const double notes[] = {96, 100, 103, 108, 112};  // C7 E7 G7 C8 E8
    for (int i = 0; i < 5; ++i) addBell(x, 0.002 + 0.035 * i, midiHz(notes[i]), 0.8, 0.3);
    Biquad air = Biquad::highpass(6000.0);
    const int n = frames(0.6);
    // The air peaks at 0.3 s, after the last bell has started at 142 ms.
    for (int i = 0; i < n; ++i) addAt(x, i, 0.15 * hump(static_cast<double>(i) / n) * air.process(rng.noise()));
    return finishOneShot(std::move(x), 0.1);
}

Sound makeShutter() {
    Mono x = blank(0.45);
    Rng rng(110);
    struct Click { double at, amp, ring; };
    const Click clicks[] = {{0.002, 0.8, 3300.0}, {0.11, 1.0, 2500.0}};  // "ka" … "chak"
    for (const Click& c : clicks) {
        addNoiseBurst(x, rng, c.at, 0.0002, 0.002, Biquad::highpass(2000.0), c.amp);
        addNoiseBurst(x, rng, c.at, 0.001, 0.02, Biquad::bandpass(1800.0, 0.8), 0.5 * c.amp);
        addPartial(x, c.at, c.ring, 0.3 * c.amp, 0.015, 0.0003);
        // The ratio 1.57 is not a whole number, so the two partials clash like metal instead of
        // merging into one pitch.
        addPartial(x, c.at, c.ring * 1.57, 0.2 * c.amp, 0.01, 0.0003);
    }
    addGlide(x, 0.11, 180.0, 120.0, 0.03, 0.35, 0.001, 0.025);  // the mirror's knock
    return finishOneShot(std::move(x), 0.03);
}

Sound makePopUp() {
    Mono x = blank(0.45);
    const int n = frames(0.4);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = std::min(1.0, t / 0.12);
        // Leaps 300 to 900 Hz in 0.12 s, fast and then easing: halfway through the leap it is
        // already at about 684 Hz.
        double hz = 300.0 * std::pow(3.0, 1.0 - (1.0 - u) * (1.0 - u));
        hz *= 1.0 + 0.04 * std::sin(kTwoPi * 16.0 * t) * std::min(1.0, t / 0.1);  // the spring wobbles
        phase += hz / kRate;
        double v = std::sin(kTwoPi * phase) + 0.3 * std::sin(2.0 * kTwoPi * phase);
        addAt(x, frames(0.002) + i, pluckEnv(t, 0.008, 0.08) * v);
    }
    return finishOneShot(std::move(x), 0.05);
}

Sound makeComb() {
    Mono x = blank(0.55);
    Rng rng(111);
    const double strokes[] = {0.01, 0.28};
    for (double at : strokes) {
        // Built anew per stroke, so the second starts with clear filters.
        Biquad band = Biquad::bandpass(3500.0, 0.8), hp = Biquad::highpass(1500.0);
        const int n = frames(0.22);
        double tick = 0.0;
        for (int i = 0; i < n; ++i) {
            double u = static_cast<double>(i) / n;
            // teeth catching hair: a soft train of ticks about 90 a second
            tick *= 0.995;
            // A tick halves in about 3 ms, while ticks come some 11 ms apart on average, so most
            // have faded before the next.
            if (rng.uniform() < 90.0 / kRate) tick = rng.range(0.6, 1.0);
            // The floor of 0.35 keeps hair noise going between ticks.
            double grain = 0.35 + 0.65 * tick;
            addAt(x, frames(at) + i, hump(u) * grain * hp.process(band.process(rng.noise())));
        }
    }
    return finishOneShot(std::move(x), 0.03);
}

// ---- loops ------------------------------------------------------------------

Sound makeShowerLoop() {
    const int n = frames(3.0);
    Rng rng(201);
    Mono white(n);
    // Drawn ahead so that both laps of circular hear identical noise; drawing inside the callback
    // would break the seam.
    for (float& v : white) v = static_cast<float>(rng.noise());
    Biquad hp = Biquad::highpass(400.0), lp = Biquad::lowpass(7000.0), mid = Biquad::bandpass(2500.0, 0.7);
    Mono x = circular(n, [&](int i) {
        double t = static_cast<double>(i) / n;  // LFOs run whole cycles per loop
        double sway = 1.0 + 0.12 * std::sin(kTwoPi * 2.0 * t) + 0.08 * std::sin(kTwoPi * 5.0 * t + 1.0);
        double w = white[i];
        return sway * (0.3 * lp.process(hp.process(w)) + 0.2 * mid.process(w));
    });
    // Splashes and droplets, placed round the loop: thousands of tiny
    // impacts, a few of them loud, are what make noise sound wet.
    Mono extra(n + frames(0.1), 0.0f);
    for (int k = 0; k < 4500; ++k) {
        double at = rng.range(0.0, 3.0);
        // Spreads evenly in pitch from 1 to 9 kHz, with half the drops below 3 kHz.
        double hz = 1000.0 * std::pow(9.0, rng.uniform());
        // Many soft hits and a few loud ones: the median is about 0.09, while the rarest reach
        // about 4.6. The 1e-6 floor keeps log away from zero, which uniform() can return.
        double amp = 0.15 * std::pow(-std::log(std::max(1e-6, rng.uniform())), 1.3);
        addNoiseBurst(extra, rng, at, 0.0002, rng.range(0.0005, 0.0025), Biquad::bandpass(hz, 1.5), amp);
    }
    for (int k = 0; k < 150; ++k) {
        double at = rng.range(0.0, 3.0);
        double hz = rng.range(1500.0, 5000.0);
        addGlide(extra, at, hz, hz * 1.6, 0.01, rng.range(0.08, 0.25), 0.0005, rng.range(0.004, 0.008));
    }
    wrapTail(extra, n);
    for (int i = 0; i < n; ++i) x[i] += extra[i];
    return finishLoop(std::move(x));
}

Sound makeDryerLoop() {
    const int n = frames(2.0);
    // Harmonics stay whole-cycled too: 240 turns per loop times k. A new motor speed or loop
    // length must keep that product whole.
    const double motor = 120.0;  // whole cycles in 2 s
    Rng rng(202);
    Mono white(n);
    for (float& v : white) v = static_cast<float>(rng.noise());
    Biquad air = Biquad::lowpass(2800.0), rush = Biquad::bandpass(900.0, 0.6);
    Mono x = circular(n, [&](int i) {
        double t = static_cast<double>(i) / kRate;
        double u = static_cast<double>(i) / n;
        // The motor hum: harmonics of the shaft, a little brighter around the fan's whine.
        double hum = 0.0;
        for (int k = 1; k <= 24; ++k) {
            // Harmonic 7, at 840 Hz, is lifted from 0.14 to 0.74, with smaller lifts on its
            // multiples 14 and 21.
            double a = 1.0 / k + (k == 7 ? 0.6 : 0.0) + (k == 14 ? 0.3 : 0.0) + (k == 21 ? 0.15 : 0.0);
            // An offset proportional to k shifts the whole wave in time and leaves its shape
            // alone.
            hum += a * std::sin(kTwoPi * motor * k * t + k * 0.7);
        }
        double flutter = 1.0 + 0.06 * std::sin(kTwoPi * 4.0 * u) + 0.04 * std::sin(kTwoPi * 11.0 * u);
        double w = white[i];
        return 0.25 * hum + flutter * (0.9 * air.process(w) + 0.6 * rush.process(w));
    });
    return finishLoop(std::move(x));
}

Sound makeSprayLoop() {
    const int n = frames(2.0);
    Rng rng(203);
    Mono white(n);
    for (float& v : white) v = static_cast<float>(rng.noise());
    Biquad hp = Biquad::highpass(2500.0), hiss = Biquad::bandpass(7000.0, 0.9), body = Biquad::bandpass(1200.0, 1.0);
    Mono x = circular(n, [&](int i) {
        double u = static_cast<double>(i) / n;
        // Whole numbers of cycles per loop, 3 and 17, bring the sway back to its starting value at
        // the seam.
        double sway = 1.0 + 0.1 * std::sin(kTwoPi * 3.0 * u) + 0.05 * std::sin(kTwoPi * 17.0 * u);
        double w = white[i];
        return sway * (0.8 * hiss.process(hp.process(w)) + 0.15 * body.process(w));
    });
    return finishLoop(std::move(x));
}

Sound makeScissorsLoop() {
    const int n = frames(0.8);
    Mono x(n + frames(0.2), 0.0f);
    Rng rng(204);
    const double snips[] = {0.0, 0.4};
    for (int k = 0; k < 2; ++k) {
        double at = snips[k];
        // The second snip is tuned 6% higher, so the loop sounds like two cuts rather than one
        // repeated.
        double tune = k == 0 ? 1.0 : 1.06;
        // the blades slide: a thin rising rasp …
        Biquad slide = Biquad::bandpass(5200.0 * tune, 2.5);
        const int rasp = frames(0.05);
        for (int i = 0; i < rasp; ++i) {
            double u = static_cast<double>(i) / rasp;
            // The squared ramp starts from zero, so the first snip can sit right at the loop
            // start, and it is loudest just as the blades close.
            addAt(x, frames(at) + i, 0.25 * u * u * slide.process(rng.noise()));
        }
        // … and close: a sharp metal "snip"
        double close = at + 0.05;
        const double ring[] = {2300, 3700, 5900, 8200};
        // Strengths are 0.3, 0.2, 0.15 and 0.12, with shorter decays higher up.
        for (int r = 0; r < 4; ++r) addPartial(x, close, ring[r] * tune, 0.3 / (1 + r * 0.5), 0.05 - 0.008 * r, 0.0003);
        addNoiseBurst(x, rng, close, 0.0002, 0.003, Biquad::highpass(3000.0), 0.8);
        addGlide(x, close, 700.0 * tune, 500.0 * tune, 0.01, 0.3, 0.0005, 0.012);
    }
    wrapTail(x, n);
    return finishLoop(std::move(x));
}

}  // namespace soundgen
