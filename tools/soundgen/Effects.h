// The game's sound effects and effect loops, each a recipe of oscillators,
// envelopes and filtered noise that returns a finished, levelled Sound.
// Design note: every recipe seeds its own Rng, so the recipes can run on any
// thread in any order and still give the same samples.
#pragma once

#include "tools/soundgen/Signal.h"

namespace soundgen {

// One-shots (mono, peak −3 dBFS).
Sound makeClick();        // a short woody button tick
Sound makePickUp();       // a tool is lifted: a quick rising blip
Sound makeBubblePop();    // two or three bubbles popping
Sound makeChime();        // a three-note bell "ling-ling"
Sound makeSparkleSwish(); // a swish of air full of glitter
Sound makeGiggle();       // a child's cheerful "hee-hee-hee"
Sound makeCheer();        // applause with kids cheering and a whistle
Sound makeWhoosh();       // something slides in
Sound makePlateClink();   // a small thing lands on a china plate
Sound makeStampThud();    // a rubber stamp hits the paper
Sound makeSparkle();      // a bright twinkle as a star appears
Sound makeShutter();      // a camera shutter "ka-chak"
Sound makePopUp();        // a window springs open
Sound makeComb();         // two soft strokes of a comb through hair

// Loops (mono; the last sample runs into the first).
Sound makeShowerLoop();   // running water from a shower head
Sound makeDryerLoop();    // hair-dryer motor hum and rushing air
Sound makeSprayLoop();    // a fine mist sprayer
Sound makeScissorsLoop(); // two snips, one every 0.4 s

}  // namespace soundgen
