// The stars earned in the twelve salon levels, kept for the process and
// saved whole to the store whenever one changes, and the scoring of the
// current look against a level's target.
#pragma once

#include <vector>

struct MAKEHAIR_TYPE {
    int level = 0;  // 1 ... 12
    int score = 0;  // stars, 0 ... 3
};

class MakeHairManager {
public:
    static MakeHairManager* getInstance();  // created on first use (12 records, no stars), never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // The score of the first record of that level; 0 when there is none.
    int getScore(int level) const;
    // Sets the score of every record of that level and saves the whole set.
    void setScore(int level, int score);

    // The records in level order; the store loads scores straight into them.
    std::vector<MAKEHAIR_TYPE>& getRecords() { return records_; }

    // --- Scoring -------------------------------------------------------------------
    // How many of the level's ten features the current look (the shared game
    // state) matches: each hair part as a whole, then necklace, earrings, head
    // ornament, clothes and skin. 0 for a level outside 1..12.
    static int countMatches(int level);
    // The stars a count earns: none below 8, then 1, 2 and 3 for 8, 9 and 10.
    static int starsFor(int matches);
    // Scores the current look on a level and keeps what it earns: a count of
    // 8 or more stores its stars in place of any earlier score (even a higher
    // one) and saves; fewer leaves the stored score alone. Returns the count,
    // 0 for a level outside 1..12 (which stores nothing).
    int scoreLevel(int level);

private:
    MakeHairManager();

    std::vector<MAKEHAIR_TYPE> records_;
    static MakeHairManager* instance_;
};
