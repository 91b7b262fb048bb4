// Note-level voices shared by the effects and the music: each adds one
// event (a partial, a bell, a glide, a noise burst, a plucked string) into a
// buffer at a time in seconds.
// Design note: voices only ever add into the buffer and silently drop what
// falls past its end, so a caller that wants a ring-out to wrap round a loop
// renders into a longer buffer and folds it with wrapTail.
#pragma once

#include "tools/soundgen/Dsp.h"
#include "tools/soundgen/Signal.h"

namespace soundgen {

// Adds v at sample i when i is inside the buffer.
void addAt(Mono& x, int i, double v);

// A decaying sine partial.
void addPartial(Mono& x, double at, double hz, double amp, double decay, double attack = 0.001);

// A small glockenspiel bar: the partial ratios of a free bar, upper ones dying fast.
void addBell(Mono& x, double at, double hz, double amp, double decay);

// A sine whose pitch slides (easing out) from f0 to f1 over `slide` seconds;
// `harmonic2` mixes in the octave for a rounder tone.
void addGlide(Mono& x, double at, double f0, double f1, double slide, double amp, double attack, double decay,
              double harmonic2 = 0.0);

// A burst of noise through a filter (the filter is copied, its state starts at rest).
void addNoiseBurst(Mono& x, Rng& rng, double at, double attack, double decay, Biquad filter, double amp);

// A plucked string (Karplus–Strong) with a fractional-delay tuning allpass;
// `damp` is how long the note is allowed to ring before it is muted.
void addPluck(Mono& x, Rng& rng, double at, double hz, double amp, double damp, double brightness = 0.5);

}  // namespace soundgen
