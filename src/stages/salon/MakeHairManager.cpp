// Level stars; see MakeHairManager.h.
#include "stages/salon/MakeHairManager.h"

#include "stages/salon/MakeHairLevelTable.h"
#include "state/TikoLocalManager.h"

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
    for (const MAKEHAIR_TYPE& record : records_)  // every level, in level order
        TikoLocalManager::getInstance()->onWirteLocal_Hair(record.level, record.score);
}
