// Decides when the rating pop-up is offered: every third call in a process
// (the map page calls it on each visit), until the player has rated once.
//
// Design note: the count is not stored, so it restarts with every process;
// only the "has_pingfen" flag survives a restart.
#pragma once

class PingFenManager {
public:
    static PingFenManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // The 3rd, 6th, 9th ... call puts a PingFenView on the UI layer unless the
    // player has rated; true when it did.
    bool check_add_pingfen();

private:
    PingFenManager() = default;

    int count_ = 0;
    static PingFenManager* instance_;
};
