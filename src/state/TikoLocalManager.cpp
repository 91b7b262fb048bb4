// Store keys and loading; see TikoLocalManager.h.
#include "state/TikoLocalManager.h"

#include "engine/base/TestResets.h"
#include "engine/storage/KeyValueStore.h"

namespace {
// Maps each setting to its key and default in the persistent store, with no cached copy in
// between: every getter reads the store and every setter writes it. Values pass through unchecked
// both ways, so a caller that needs a range must apply it. The object has no data of its own; the
// singleton is only a shared access point.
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
    // Cleared so that the next getInstance builds a new object rather than returning the deleted
    // one.
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoLocalManager::resetInstance);
}
#endif

// Reading and writing a score both build the key here, so the two cannot differ. Changing the
// format would leave scores already stored under the old keys unread. The id is not checked: 0
// gives "hair0_score".
std::string TikoLocalManager::getHairScoreKey(int id) { return "hair" + std::to_string(id) + "_score"; }

int TikoLocalManager::getLanguage() const { return store().getInt(kLanguage, kLanguageDefault); }

bool TikoLocalManager::getSoundFlag() const { return store().getBool(kSoundFlag, kSoundFlagDefault); }

int TikoLocalManager::getHairScore(int level) const { return store().getInt(getHairScoreKey(level), kHairScoreDefault); }

void TikoLocalManager::onWriteLocal_Language(int language) { store().setInt(kLanguage, language); }

void TikoLocalManager::onWriteLocal_Sound(bool soundOn) { store().setBool(kSoundFlag, soundOn); }

void TikoLocalManager::onWirteLocal_Hair(int level, int score) { store().setInt(getHairScoreKey(level), score); }

bool TikoLocalManager::getYinSiAgree() const { return store().getBool(kYinSiAgree, kYinSiAgreeDefault); }
void TikoLocalManager::setYinSiAgree(bool agree) { store().setBool(kYinSiAgree, agree); }
bool TikoLocalManager::getIsAuthority() const { return store().getBool(kIsAuthority, kIsAuthorityDefault); }
void TikoLocalManager::setIsAuthority(bool authority) { store().setBool(kIsAuthority, authority); }
bool TikoLocalManager::getHasPingFen() const { return store().getBool(kHasPingFen, kHasPingFenDefault); }
void TikoLocalManager::setHasPingFen(bool rated) { store().setBool(kHasPingFen, rated); }
