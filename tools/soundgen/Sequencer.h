// A tiny step sequencer for the background tunes: tracks of notes on a grid,
// a handful of instruments, constant-power panning and a small room reverb.
// Design note: a tune is rendered as a loop. Ring-outs past the last bar are
// folded onto the first bars and the reverb runs one settling lap round the
// loop before the kept lap, so the end of the tune flows into its start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Signal.h"

namespace soundgen {

enum class Instrument { Marimba, Ukulele, Harp, Bass, Bell, Flute, Kick, Clap, Shaker, Tambourine };

struct NoteEvent {
    double step = 0.0;      // start, in grid steps from the top of the loop
    double length = 1.0;    // in grid steps
    double pitch = 60.0;    // MIDI note number (drums ignore it)
    double velocity = 0.8;  // 0…1
};

struct Track {
    Instrument instrument = Instrument::Marimba;
    double gain = 1.0;
    double pan = 0.0;     // −1 left … +1 right
    double reverb = 0.2;  // send level into the room
    std::vector<NoteEvent> notes;
};

struct Score {
    double stepSeconds = 0.25;  // one grid step
    int steps = 128;            // loop length in grid steps: whole bars
    uint64_t seed = 1;          // for the little timing and touch variations
    std::vector<Track> tracks;
};

// Appends a line like "E5:2 G5 r:2 F#5:1" to `track` from `startStep`:
// a note name with octave (C4 = MIDI 60) or "r" for a rest, ":n" steps long
// (default 1). Returns the step after the line; unknown words are skipped.
double appendLine(Track& track, const std::string& line, double startStep, double velocity = 0.8,
                  int transpose = 0);

// MIDI number of a name like "C#5"; −1 when it is not a note name.
int noteNumber(const std::string& name);

// Renders the score as a stereo loop of exactly steps × stepSeconds.
Stereo renderLoop(const Score& score);

}  // namespace soundgen
