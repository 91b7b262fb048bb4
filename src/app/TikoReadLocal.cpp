// Start-up's read of the stored progress into the managers that keep it;
// see TikoLocalManager.h.
#include "core/LanguageManager.h"
#include "core/MapManager.h"
#include "core/TikoSoundManager.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoLocalManager.h"

void TikoLocalManager::onReadLocal() {
    int language = getLanguage();
    // The check works on the plain int before the cast, so a number that isLanguage refuses
    // reaches the language manager as LANGUAGE_NONE.
    if (!LanguageManager::isLanguage(language)) language = LANGUAGE_NONE;
    LanguageManager::getInstance()->setCurrentLanguage(static_cast<LANGUAGE_TYPE>(language));

    MapManager::getInstance()->setAllOpen();

    TikoSoundManager::getInstance()->setSoundFlag(getSoundFlag());

    for (MAKEHAIR_TYPE& record : MakeHairManager::getInstance()->getRecords()) {
        const int score = getHairScore(record.level);
        // Scores run from 0 to 3: a stored 2 is kept, while 4 or -1 becomes kHairScoreDefault.
        record.score = (score >= 0 && score <= 3) ? score : kHairScoreDefault;
    }
}
