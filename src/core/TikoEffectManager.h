// Canned effects that buttons, icons and items play when touched or dressed:
// a squash-and-stretch, a pop-in and a burst of confetti with a sound.
//
// Design note: each effect is a fixed composition of engine actions on the
// node given. Only playToFlatToInit stops what the node was doing, so two
// quick taps end at the given scales; the others run alongside.
#pragma once

namespace engine {
class Node;
}

class TikoEffectManager {
public:
    static TikoEffectManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // Squash to (1.1, 0.7), stretch to (0.9, 1.1), back to (sx, sy): 0.1 s each.
    void playToFlatToInit(engine::Node* node, float sx, float sy);
    // The same squash about the node's present scale, alongside what it does;
    // a tap while one is under way changes nothing, so it ends where it began.
    void playSquash(engine::Node* node);
    // From 0 to its present scale in 0.5 s, ease back-out.
    void playBySmallToBig(engine::Node* node);
    // One of "sanhua1..3.plist" where node is, and "dress.mp3".
    void addDressUpPar(engine::Node* node);

private:
    TikoEffectManager() = default;
    static TikoEffectManager* instance_;
};
