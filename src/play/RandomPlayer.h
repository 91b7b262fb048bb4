// A random player for soak runs: from a seed it makes up play-script lines
// one at a time against the page on screen now, and plays each at once
// through the script runner. Taps and drags go mostly to the page's controls
// (picture buttons and widened controls first, then tagged and named layout
// nodes), the rest to random points; swipes, the back key, waits of every
// length and host callbacks in any order come between, duplicates and
// impossible ones included (a completion with no video asked for,
// splash-close again, an app list of junk); and as a host does, it mostly
// answers what the game asks for (the splash closes, a video ends), late,
// twice or never. Every so often, and at the end, it plays the way back:
// from whatever is on screen, touches and the back key (with the host's
// answers still coming) must bring the map within kWayBackLimit seconds of
// game time, or the run is stuck.
//
// Design note: every line played is written out as it is played, with
// window points rather than node paths (the node a tap aimed at is noted in a
// comment), so `salon --script` replays the run on a fresh store with the
// same seed and window without looking anything up again.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class ScriptRunner;

class RandomPlayer {
public:
    static constexpr double kWayBackLimit = 30.0;  // game seconds from any page to the map
    static constexpr int kPages = 8;                // the scene numbers 0 (none yet: consent) to 7 (show)
    static const char* const kPageNames[kPages];    // "consent", "logo", ... "show"

    struct Options {
        uint32_t seed = 1;
        double seconds = 60.0;       // game time of random play, the ways back included
        double wayBackEvery = 45.0;  // game seconds of random play between ways back; 0: only at the end
    };

    struct Result {
        bool stuck = false;        // a way back did not reach the map in time
        std::string stuckPage;     // the page it was stuck on (describePage)
        std::string error;         // a line the runner could not play (a fault of the player)
        double seconds = 0.0;      // game time played
        long lines = 0;            // script lines played
        int waysBack = 0;          // ways back that reached the map
        double longestWayBack = 0.0;
        double pageSeconds[kPages] = {};  // game time played on each scene
    };

    // record, when set, receives every line as it is played (flushed each line).
    RandomPlayer(ScriptRunner& runner, const Options& options, std::ostream* record = nullptr);

    Result play();
    // The way back to the map from what is on screen; true once it is there.
    // seconds gets the game time it took.
    bool wayBack(double* seconds = nullptr);
    // A line of random play for the page as it is now (without playing it).
    std::vector<std::string> nextLines();

    // --- What the screen shows ---------------------------------------------------------
    // The map is up, its steps shown, no cover and no pop-up over it.
    static bool mapReady();
    // "6 salon: MakeHairView, pop-ups: MakeHairModelView" for messages.
    static std::string describePage();
    // Called before each line is played (a watchdog's context).
    void setLineObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

private:
    struct Target {
        engine::Rect box;    // where it is shown, clipped to the window
        float weight = 0.f;  // how much more often than a random point it is touched
        std::string label;   // its name#tag or picture, for the comment
    };
    std::vector<Target> targets();  // the pop-up on top's, mostly; else the whole screen's
    const Target* pickTarget(const std::vector<Target>& all);
    engine::Vec2 pointIn(const engine::Rect& box);
    engine::Vec2 randomPoint();
    std::string junkAppList();
    // A host answers what the game asked of it (the splash closes, a video
    // ends), mostly, late or twice: those answers fall due here.
    void answerHost();
    std::vector<std::string> dueAnswers();
    bool playLine(const std::string& line);  // false, error set, when the runner refused it

    // Random numbers from the seed alone, the same on every run.
    uint32_t below(uint32_t n) { return n ? uint32_t(rng_() % n) : 0; }
    float between(float lo, float hi) { return lo + (hi - lo) * float(rng_() % 100001u) / 100000.f; }
    bool chance(float p) { return between(0.f, 1.f) < p; }

    ScriptRunner& runner_;
    Options options_;
    std::ostream* record_ = nullptr;
    std::mt19937 rng_;
    std::function<void(const std::string&)> observer_;
    struct Answer {
        double due = 0.0;  // game time
        std::string line;
    };
    std::vector<Answer> answers_;
    size_t callsSeen_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 finger_;
    Result result_;
};
