// Level stars; see MakeHairManager.h.
#include "stages/salon/MakeHairManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "stages/salon/MakeHairLevelTable.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

// Keeps one star record per salon level in a lazily created singleton and rates the current look.
// scoreLevel counts how many features of the shared TikoData agree with the level's target, turns
// the count into stars and stores them through setScore, which also writes the records to the
// local store.
MakeHairManager* MakeHairManager::instance_ = nullptr;

MakeHairManager* MakeHairManager::getInstance() {
    if (!instance_) instance_ = new MakeHairManager();
    return instance_;
}

#ifdef SALON_TESTING
void MakeHairManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &MakeHairManager::resetInstance);
}
#endif

MakeHairManager::MakeHairManager() {
    for (int level = 1; level <= kMakeHairLevelCount; ++level) records_.push_back(MAKEHAIR_TYPE{level, 0});
}

int MakeHairManager::getScore(int level) const {
    for (const MAKEHAIR_TYPE& record : records_)
        if (record.level == level) return record.score;
    return 0;
}

void MakeHairManager::setScore(int level, int score) {
    for (MAKEHAIR_TYPE& record : records_)
        if (record.level == level) record.score = score;
    // The store is written from the records, so the new score has to be in place before this loop.
    for (const MAKEHAIR_TYPE& record : records_)  // every level, in level order
        TikoLocalManager::getInstance()->onWirteLocal_Hair(record.level, record.score);
    engine::log("level %d: %d stars stored", level, score);
}

int MakeHairManager::countMatches(int level) {
    const MAKEHAIR_TARGET* target = getMakeHairTarget(level);
    if (!target) return 0;
    const TikoData* look = TikoData::getInstance();
    int matches = 0;
    // Each comparison adds 1 when it holds and 0 when not, with equal weight for hair parts and
    // worn items.
    for (int p = 1; p <= kToufaPartCount; ++p) matches += look->getToufaPart(p) == target->toufa.part(p);
    matches += look->getDressXiangLian() == target->DressXiangLian;
    matches += look->getDressErHuan() == target->DressErHuan;
    matches += look->getDressTouShi() == target->DressTouShi;
    matches += look->getDressLianYiQun() == target->DressLianYiQun;
    matches += look->getSelectRole() == target->SelectRole;
    return matches;
}

int MakeHairManager::starsFor(int matches) {
    constexpr int kFewestForAStar = 8;
    // For 9 matches this gives 9 - 8 + 1 = 2 stars; the cap keeps the result at 3 even if more
    // features were counted one day.
    return matches < kFewestForAStar ? 0 : std::min(3, matches - kFewestForAStar + 1);
}

int MakeHairManager::scoreLevel(int level) {
    if (!getMakeHairTarget(level)) return 0;
    const int matches = countMatches(level);
    const int stars = starsFor(matches);
    // The caller gets the count, not the stars, and must pass it through starsFor to learn what
    // was earned.
    if (stars > 0) setScore(level, stars);
    return matches;
}
