// The two background tunes, written as scores for the step sequencer.
// Design note: each tune's last bar is a dominant chord whose melody leads
// into the first note, so the loop sounds like the next verse, not a restart.
#pragma once

#include "tools/soundgen/Signal.h"

namespace soundgen {

Sound makeTuneBouncy();   // "bg1": 120 bpm in 4/4, C major, marimba, ukulele and claps; 32 s
Sound makeTuneLilting();  // "bg2": a 6/8 swing in G major, flute, harp and music box; 40 s

}  // namespace soundgen
