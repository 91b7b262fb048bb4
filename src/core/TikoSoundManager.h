// The one gate to the audio engine: background music, effects, the looping
// effects that tools start while dragged, and the player's sound flag.
//
// Design note: music is never stopped for good. It always plays the page's
// tune, at volume 1 with the flag on and 0 with it off (or while a rewarded
// video runs), so switching the flag back on makes the tune audible at once
// without restarting it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LOOPEFFECT {
    std::string name;  // the file it was started with
    uint32_t id = 0;   // the audio engine's id for it
};

class TikoSoundManager {
public:
    static TikoSoundManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();  // also stops all audio
    // Every effect file that was really started (flag on), in order.
    const std::vector<std::string>& testPlayedEffects() const { return played_; }
#endif

    virtual bool getSoundFlag() const { return soundFlag_; }
    virtual void setSoundFlag(bool flag) { soundFlag_ = flag; }  // only stores; see onStopSound / onPlaySound

    void onPlayBgSound(const char* file);  // the page's tune, looping; silent with the flag off
    void onStopSound();                    // player turns sound off: flag, effects, volume 0, stored
    void onPlaySound();                    // player turns sound on: flag, volume 1, stored
    void onPlayEffect(const char* file);   // once, when the flag is on
    void onPlayLoopEffect(std::string file);
    void onStopLoopEffect(std::string file);  // the first one started with that name
    void onStopAllLoopEffect();
    void onStopAllEffect();
    void onStopBgSoundAD();  // before a rewarded video: music to 0 when the flag is on
    void onPlayBgSoundAD();  // after an ad: music to 1 when the flag is on
    void playClickToolDouDou();

    const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopEffects_; }

protected:
    TikoSoundManager() = default;
    virtual ~TikoSoundManager() = default;

private:
    std::vector<LOOPEFFECT> loopEffects_;
    bool soundFlag_ = true;
#ifdef SALON_TESTING
    std::vector<std::string> played_;
#endif
    static TikoSoundManager* instance_;
};
