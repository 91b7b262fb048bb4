/*
 * Writes two tunes as note lists on a step grid and turns each into a finished looping sound. In
 * both, a loop over the bars picks a chord and a melody line from tables, places the melody, and
 * derives the accompaniment from the chord, with drums at fixed steps. Note starts count from the
 * top of the loop, not from the bar. The filled tracks then go into the score, which is rendered
 * and levelled. The two tunes share only the chord helpers and the final step.
 */
#include "tools/soundgen/Tunes.h"

#include <string>
#include <vector>

#include "tools/soundgen/Sequencer.h"

namespace soundgen {
namespace {

struct Chord {
    int root;   // pitch class, C = 0
    bool minor;
};

// The chord's triad as pitch classes above the root: root, third, fifth.
int third(const Chord& c) { return c.minor ? 3 : 4; }

// The chord voiced close, its lowest note at or above `floor`.
std::vector<int> voicing(const Chord& c, int floor) {
    // Each note is lifted by octaves on its own, so the list keeps the order root, third, fifth
    // even when that is not rising. G major with floor 60 gives 67, 71, 62.
    std::vector<int> notes;
    for (int interval : {0, third(c), 7}) {
        int n = c.root + interval;
        while (n < floor) n += 12;
        notes.push_back(n);
    }
    return notes;
}

int bassRoot(const Chord& c) {
    int n = 36 + c.root;
    // C starts at 36 and is lifted to 48, while E stays at 40.
    return n < 40 ? n + 12 : n;  // E2 … D#3
}

Sound finishTune(Stereo pcm) {
    normalizeTo(pcm, -5.0);  // a little under the effects, which play on top
    Sound s;
    s.pcm = std::move(pcm);
    s.channels = 2;
    s.loop = true;
    return s;
}

}  // namespace

Sound makeTuneBouncy() {
    Score score;
    score.stepSeconds = 0.25;  // eighth notes at 120 bpm
    // Sixteen bars of eight steps; this must agree with the bar count and the 8.0 spacing in the
    // loop below.
    score.steps = 16 * 8;
    score.seed = 3101;

    const int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9;
    const Chord chords[16] = {{C, false}, {A, true}, {F, false}, {G, false}, {C, false}, {A, true}, {F, false}, {G, false},
                              {F, false}, {G, false}, {E, true},  {A, true}, {D, true},  {G, false}, {C, false}, {G, false}};
    // One line per bar, and each adds up to eight steps, as in 3 + 1 + 2 + 2 for the fourth. Every
    // bar is placed from its own start, so a line of the wrong length would leave a gap or overlap
    // the next bar without shifting it.
    const char* melody[16] = {
        "E5 G5 C6:2 B5 C6 G5:2",    "A5:2 C6 A5 E5:2 r:2",    "F5 A5 C6:2 D6 C6 A5:2",  "G5:3 F5 E5:2 D5:2",
        "E5 G5 C6:2 B5 C6 E6:2",    "D6 C6 A5:2 C6 A5 E5:2",  "F5 G5 A5 C6 D6:2 C6 A5", "G5:4 r:2 D5 E5",
        "F5:2 A5 F5 C6:2 A5:2",     "B5 A5 G5 A5 B5:2 D6:2",  "E6:2 D6 B5 G5:2 E5:2",   "A5 B5 C6 E6 D6:2 C6:2",
        "D6:2 F6 E6 D6:2 A5:2",     "B5:2 D6 B5 G5:2 F5 G5",  "E5 G5 C6 E6 G6:2 E6:2",  "D6:2 B5:2 G5:2 F5 D5",
    };

    Track lead{Instrument::Marimba, 0.9, -0.15, 0.25, {}};
    Track sparkle{Instrument::Bell, 0.22, 0.3, 0.35, {}};
    Track uke{Instrument::Ukulele, 0.45, 0.4, 0.2, {}};
    Track bass{Instrument::Bass, 0.75, 0.0, 0.05, {}};
    Track kick{Instrument::Kick, 0.7, 0.0, 0.02, {}};
    Track clap{Instrument::Clap, 0.35, 0.1, 0.25, {}};
    Track shaker{Instrument::Shaker, 0.18, -0.45, 0.1, {}};

    for (int bar = 0; bar < 16; ++bar) {
        const double at = bar * 8.0;
        const Chord& c = chords[bar];
        appendLine(lead, melody[bar], at, 0.85);
        if (bar >= 8) appendLine(sparkle, melody[bar], at, 0.6, 12);  // the second half glitters

        // Ukulele strums on the off-beats, strings a few ms apart.
        for (int beat = 0; beat < 4; ++beat) {
            // The strums fall on steps 1, 3, 5 and 7 of the bar. An offset of 0.04 step at 0.25 s
            // a step puts the strings 10 ms apart.
            std::vector<int> v = voicing(c, 60);
            for (size_t s = 0; s < v.size(); ++s)
                uke.notes.push_back({at + beat * 2 + 1 + 0.04 * s, 0.9, static_cast<double>(v[s]), 0.55});
        }

        const int root = bassRoot(c);
        // Each row is the step in the bar, semitones above the bass root, and length in steps.
        // Over C, with its root at 48, the line plays 48, 48, 55, 60, 55.
        const double line[][3] = {{0, 0, 1.5}, {3, 0, 0.8}, {4, 7, 1.5}, {6, 12, 0.8}, {7, 7, 0.8}};
        for (const auto& b : line) bass.notes.push_back({at + b[0], b[2], static_cast<double>(root + b[1]), 0.8});

        kick.notes.push_back({at, 1, 0, 0.9});
        kick.notes.push_back({at + 4, 1, 0, 0.8});
        clap.notes.push_back({at + 2, 1, 0, 0.8});
        clap.notes.push_back({at + 6, 1, 0, 0.8});
        if (bar == 7 || bar == 15) clap.notes.push_back({at + 7, 1, 0, 0.6});  // a little push into the next phrase
        for (int s = 0; s < 8; ++s) shaker.notes.push_back({at + s, 1, 0, s % 2 ? 0.7 : 0.4});
    }
    // The tracks are copied here, so notes added to the local ones after this line would not be
    // heard.
    score.tracks = {lead, sparkle, uke, bass, kick, clap, shaker};
    return finishTune(renderLoop(score));
}

Sound makeTuneLilting() {
    Score score;
    // About 0.208 s for an eighth, so a bar of six lasts 1.25 s and the 32 bars last 40 s.
    score.stepSeconds = 60.0 / 96.0 / 3.0;  // 6/8, a dotted quarter at 96
    score.steps = 32 * 6;
    score.seed = 3202;

    const int C = 0, D = 2, E = 4, G = 7, A = 9;
    const Chord chords[16] = {{G, false}, {C, false}, {G, false}, {D, false}, {G, false}, {C, false}, {A, true}, {D, false},
                              {E, true},  {C, false}, {G, false}, {D, false}, {C, false}, {A, true}, {D, false}, {D, false}};
    // Each line adds up to six steps, and the sixteen lines are played twice, as are the chords.
    const char* melody[16] = {
        "D5:2 G5 B5:2 G5",  "C6:2 B5 A5:2 G5",   "B5:2 D6 B5:2 G5",   "A5:3 F#5:2 A5",
        "D5:2 G5 B5:2 D6",  "E6:2 D6 C6:2 E6",   "D6:2 C6 A5:2 C6",   "B5:3 A5:3",
        "B5:2 E6 G6:2 E6",  "G6:2 E6 C6:2 E6",   "D6:2 B5 G5:2 B5",   "A5:2 D6 F#6:2 D6",
        "E6:2 G6 E6:2 C6",  "C6:2 E6 A5:2 C6",   "B5 C6 D6 A5:2 F#5", "A5:2 C6 F#5:2 A5",
    };

    Track flute{Instrument::Flute, 0.55, 0.15, 0.3, {}};
    Track box{Instrument::Bell, 0.35, -0.25, 0.35, {}};
    Track harp{Instrument::Harp, 0.5, -0.35, 0.3, {}};
    Track bass{Instrument::Bass, 0.7, 0.0, 0.05, {}};
    Track kick{Instrument::Kick, 0.45, 0.0, 0.02, {}};
    Track shaker{Instrument::Shaker, 0.16, 0.45, 0.1, {}};
    Track tambourine{Instrument::Tambourine, 0.2, -0.3, 0.2, {}};

    for (int bar = 0; bar < 32; ++bar) {
        const double at = bar * 6.0;
        const bool second = bar >= 16;  // the second time round the music box takes the tune
        const Chord& c = chords[bar % 16];
        if (second) {
            appendLine(box, melody[bar % 16], at, 0.75, 12);
            // The flute stays under the music box, softer than before and an octave below it.
            appendLine(flute, melody[bar % 16], at, 0.45);
        } else {
            appendLine(flute, melody[bar % 16], at, 0.8);
        }

        // Harp: up and down the chord, one note an eighth.
        const int root = 48 + c.root;
        // A minor has its root at 57 here, which gives 57, 64, 69, 72, 69, 64.
        const int arp[6] = {root, root + 7, root + 12, root + 12 + third(c), root + 12, root + 7};
        // Each note lasts two steps but the next starts after one, so neighbours overlap. The last
        // one reaches a step into the following bar.
        for (int s = 0; s < 6; ++s) harp.notes.push_back({at + s, 2, static_cast<double>(arp[s]), s == 0 ? 0.7 : 0.5});

        const int low = bassRoot(c);
        bass.notes.push_back({at, 2.5, static_cast<double>(low), 0.8});
        bass.notes.push_back({at + 3, 2.5, static_cast<double>(low + 7), 0.7});

        kick.notes.push_back({at, 1, 0, 0.8});
        if (bar % 2 == 1) kick.notes.push_back({at + 3, 1, 0, 0.5});
        for (int s = 0; s < 6; ++s) shaker.notes.push_back({at + s, 1, 0, (s == 0 || s == 3) ? 0.7 : 0.35});
        if (second) tambourine.notes.push_back({at + 3, 1, 0, 0.8});
    }
    score.tracks = {flute, box, harp, bass, kick, shaker, tambourine};
    return finishTune(renderLoop(score));
}

}  // namespace soundgen
