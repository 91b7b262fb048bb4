// Store keys and loading; see TikoLocalManager.h.
#include "state/TikoLocalManager.h"

#include "core/LanguageManager.h"
#include "core/MapManager.h"
#include "core/TikoSoundManager.h"
#include "engine/base/TestResets.h"
#include "engine/storage/KeyValueStore.h"
#include "stages/salon/MakeHairManager.h"

namespace {
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
}  // namespace

TikoLocalManager* TikoLocalManager::instance_ = nullptr;

TikoLocalManager* TikoLocalManager::getInstance() {
    if (!instance_) instance_ = new TikoLocalManager();
    return instance_;
}

#ifdef SALON_TESTING
void TikoLocalManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoLocalManager::resetInstance);
}
#endif

std::string TikoLocalManager::getHairScoreKey(int id) { return "hair" + std::to_string(id) + "_score"; }

void TikoLocalManager::onReadLocal() {
    int language = store().getInt(kLanguage, kLanguageDefault);
    if (!LanguageManager::isLanguage(language)) language = LANGUAGE_NONE;
    LanguageManager::getInstance()->setCurrentLanguage(static_cast<LANGUAGE_TYPE>(language));

    MapManager::getInstance()->setAllOpen();

    TikoSoundManager::getInstance()->setSoundFlag(store().getBool(kSoundFlag, kSoundFlagDefault));

    for (MAKEHAIR_TYPE& record : MakeHairManager::getInstance()->getRecords()) {
        const int score = store().getInt(getHairScoreKey(record.level), kHairScoreDefault);
        record.score = (score >= 0 && score <= 3) ? score : kHairScoreDefault;
    }
}

void TikoLocalManager::onWriteLocal_Language() {
    store().setInt(kLanguage, static_cast<int>(LanguageManager::getInstance()->getCurrentLanguage()));
}

void TikoLocalManager::onWriteLocal_Sound() {
    store().setBool(kSoundFlag, TikoSoundManager::getInstance()->getSoundFlag());
}

void TikoLocalManager::onWirteLocal_Hair() {
    for (const MAKEHAIR_TYPE& record : MakeHairManager::getInstance()->getRecords())
        store().setInt(getHairScoreKey(record.level), record.score);
}

bool TikoLocalManager::getYinSiAgree() const { return store().getBool(kYinSiAgree, kYinSiAgreeDefault); }
void TikoLocalManager::setYinSiAgree(bool agree) { store().setBool(kYinSiAgree, agree); }
bool TikoLocalManager::getIsAuthority() const { return store().getBool(kIsAuthority, kIsAuthorityDefault); }
void TikoLocalManager::setIsAuthority(bool authority) { store().setBool(kIsAuthority, authority); }
bool TikoLocalManager::getHasPingFen() const { return store().getBool(kHasPingFen, kHasPingFenDefault); }
void TikoLocalManager::setHasPingFen(bool rated) { store().setBool(kHasPingFen, rated); }
