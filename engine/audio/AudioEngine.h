// Plays the game's sound through SDL2_mixer: one music channel that streams a
// file in a loop, and any number of effects that play a cached, decoded chunk
// once or in a loop and are stopped by the id that playing returned.
//
// Design note: an effect id is never reused, and each mixer channel remembers
// the id of the effect it was last given. Stopping id N halts a channel only
// when that channel still carries N, so a stale id can never silence the
// effect that has since taken over its channel. All calls are main-thread
// only; nothing here depends on the mixer's finished-callbacks, which run on
// the audio thread.
//
// If the audio device cannot be opened, every call is a no-op (one log line at
// start): playing returns id 0, queries report silence.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine {
public:
    using EffectId = std::uint32_t;
    static constexpr EffectId kInvalidId = 0;  // returned when nothing plays

    static AudioEngine& getInstance();  // created on first use, never destroyed

    // --- Device ---------------------------------------------------------
    // Opens the device (SDL's audio subsystem, then the mixer). Called on
    // first use by every play call; calling it again is harmless. False when
    // no device could be opened, after which everything is a no-op until
    // shutdown() and a new init().
    bool init();
    bool isAvailable() const { return open_; }
    // Stops everything, frees the cache and closes the device.
    void shutdown();

    // --- Music ------------------------------------------------------------
    // Streams file (resolved through FileUtils) in a loop (or once), replacing
    // whatever music played. The current volume applies. A missing or
    // undecodable file logs its name and leaves the music stopped.
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // 0..1, clamped. Changes the level of the running tune without restarting
    // it, and is kept for tunes started later.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    bool isMusicPlaying() const;  // true while a tune runs and is not paused
    // The name playMusic() was last given while the tune is loaded; "" after
    // stopMusic() or a failed play.
    const std::string& getCurrentMusicFile() const { return musicFile_; }

    // --- Effects ----------------------------------------------------------
    // Plays file once or looping. pan is -1 (left) .. 1 (right), gain 0..1.
    // pitch is accepted and ignored: the mixer has no cheap resampler, and the
    // game only ever plays at pitch 1. Returns the effect's id, or kInvalidId
    // when the file is missing or undecodable (logged) or no channel is free.
    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void stopEffect(EffectId id);  // a finished, stopped or unknown id does nothing
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(EffectId id) const;  // true while that very effect sounds (or is paused)

    // Decodes into the cache without playing; false when it cannot.
    bool preloadEffect(const std::string& file);
    // Drops one file or every file from the cache; effects using it stop. A
    // file that failed to decode is tried once, then again only after this.
    void unloadEffect(const std::string& file);
    void unloadAllEffects();
    size_t getCachedEffectCount() const { return chunks_.size(); }

private:
    AudioEngine() = default;
    bool ensureOpen();
    Mix_Chunk* chunkFor(const std::string& file);
    int channelOf(EffectId id) const;  // -1 when no channel carries it
    int startOnFreeChannel(Mix_Chunk* chunk, int loops);

    bool open_ = false;
    bool triedOpen_ = false;                 // one failed open is reported once, not per call
    bool subsystemInit_ = false;             // we hold a reference on SDL_INIT_AUDIO
    float musicVolume_ = 1.f;
    Mix_Music* music_ = nullptr;             // owned; streamed from disk
    std::string musicFile_;
    EffectId nextId_ = 1;                    // 0 is never handed out
    std::vector<EffectId> channelIds_;       // per mixer channel: id of the effect last started there
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // key: resolved path; owned
    std::unordered_set<std::string> undecodable_;          // resolved paths that failed to decode
};

}  // namespace engine
