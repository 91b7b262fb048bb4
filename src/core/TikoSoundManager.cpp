// Sound; see TikoSoundManager.h.
#include "core/TikoSoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/TestResets.h"
#include "state/TikoLocalManager.h"

namespace {
// Passes music and effect requests to the audio engine, filtered by one sound flag. With the flag
// off, effects are not started at all, while music is started and then muted. Looping effects are
// also listed by file name with their engine id, so that one can be stopped without the others.
// onStopSound and onPlaySound change the flag, set the volume and then hand the flag over for
// storing.
engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

TikoSoundManager* TikoSoundManager::instance_ = nullptr;

TikoSoundManager* TikoSoundManager::getInstance() {
    if (!instance_) instance_ = new TikoSoundManager();
    return instance_;
}

#ifdef SALON_TESTING
void TikoSoundManager::resetInstance() {
    if (audio().isAvailable()) {
        audio().stopAllEffects();
        audio().stopMusic();
    }
    // The volume is kept by the engine and not by this object, so a test that muted the music must
    // not leave it at 0 for the next one.
    audio().setMusicVolume(1.f);
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoSoundManager::resetInstance);
}
#endif

void TikoSoundManager::onPlayBgSound(const char* file) {
    if (!file) return;
    audio().stopMusic();
    audio().playMusic(file, true);
    // With the flag on, the volume is not touched here, so this method does not itself lift a mute
    // set by onStopBgSoundAD.
    if (!soundFlag_) audio().setMusicVolume(0.f);
}

void TikoSoundManager::onStopSound() {
    setSoundFlag(false);
    audio().stopAllEffects();
    loopEffects_.clear();  // the stop-all above has stopped them
    audio().setMusicVolume(0.f);
    TikoLocalManager::getInstance()->onWriteLocal_Sound(getSoundFlag());
}

void TikoSoundManager::onPlaySound() {
    setSoundFlag(true);
    audio().setMusicVolume(1.f);
    TikoLocalManager::getInstance()->onWriteLocal_Sound(getSoundFlag());
}

void TikoSoundManager::onPlayEffect(const char* file) {
    if (!soundFlag_ || !file) return;
    audio().playEffect(file, false, 1.f, 0.f, 1.f);
#ifdef SALON_TESTING
    played_.push_back(file);
#endif
}

void TikoSoundManager::onPlayLoopEffect(std::string file) {
    if (!soundFlag_) return;
    const engine::AudioEngine::EffectId id = audio().playEffect(file, true, 1.f, 0.f, 1.f);
    // Entries are not merged: a file started twice has two entries with their own ids and needs
    // two onStopLoopEffect calls.
    loopEffects_.push_back(LOOPEFFECT{file, id});
#ifdef SALON_TESTING
    played_.push_back(file);
#endif
}

void TikoSoundManager::onStopLoopEffect(std::string file) {
    for (auto it = loopEffects_.begin(); it != loopEffects_.end(); ++it) {
        if (it->name != file) continue;
        audio().stopEffect(it->id);
        loopEffects_.erase(it);
        // The erase has invalidated the iterator, so the loop must end here.
        return;
    }
}

void TikoSoundManager::onStopAllLoopEffect() {
    for (const LOOPEFFECT& effect : loopEffects_) audio().stopEffect(effect.id);
    loopEffects_.clear();
}

void TikoSoundManager::onStopAllEffect() {
    // Empties the list as well; stopAllEffects alone would leave ids of stopped effects in it.
    onStopAllLoopEffect();
    audio().stopAllEffects();
}

void TikoSoundManager::onStopBgSoundAD() {
    if (soundFlag_) audio().setMusicVolume(0.f);
}

void TikoSoundManager::onPlayBgSoundAD() {
    // The check keeps the end of a video from unmuting music that the player has turned off.
    if (soundFlag_) audio().setMusicVolume(1.f);
}

void TikoSoundManager::playClickToolDouDou() { onPlayEffect("doudou.mp3"); }
