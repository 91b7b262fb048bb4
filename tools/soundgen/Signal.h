// Sample buffers and the whole-buffer operations every recipe ends with:
// level, fades, and folding a ring-out back to the start for loops.
// Design note: a loop is rendered longer than its period and the overhang is
// added back onto the start ("wrapTail"), so the end flows into the start the
// way it would if the sound kept on playing; no crossfade is needed.
#pragma once

#include <vector>

namespace soundgen {

using Mono = std::vector<float>;

struct Stereo {
    Mono left;
    Mono right;
    explicit Stereo(int n = 0) : left(n, 0.0f), right(n, 0.0f) {}
    int size() const { return static_cast<int>(left.size()); }
};

// A finished sound: one channel for effects, two for music; `loop` marks a
// sound whose last sample runs straight into its first.
struct Sound {
    Stereo pcm;
    int channels = 1;
    bool loop = false;
};

float peakOf(const Mono& x);
float peakOf(const Stereo& x);

// Scales so the highest peak sits at `db` dBFS (e.g. −3).
void normalizeTo(Mono& x, double db);
void normalizeTo(Stereo& x, double db);

// Short linear fade-in / fade-out so one-shots start and end at silence.
void fadeEdges(Mono& x, double inSeconds, double outSeconds);

// Adds samples [period, size) onto [0, size - period) and cuts to `period`.
void wrapTail(Mono& x, int period);
void wrapTail(Stereo& x, int period);

// Removes any DC offset (one-pole highpass at ~10 Hz, run circularly for loops).
void removeDc(Mono& x, bool circular);

}  // namespace soundgen
