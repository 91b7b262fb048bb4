/*
 * Wraps the mixer's single music stream and its numbered channels. Play calls go through
 * ensureOpen(), which opens the device on first need and does not repeat a failed attempt. An
 * effect passes from chunkFor(), which finds or loads the decoded chunk, to startOnFreeChannel(),
 * and its new id is then written to channelIds_ at the channel's index. stopEffect() and
 * isEffectPlaying() go the other way, from id to channel through channelOf(), so channelIds_ must
 * stay as long as the mixer's channel list.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
constexpr int kFirstChannelCount = 16;
constexpr int kMaxChannelCount = 256;  // enough for any page; beyond that an effect is dropped
constexpr int kMixerRate = 44100;
// Mix_OpenAudio counts this in sample frames: 1024 at 44100 Hz is about 23 ms of sound per buffer.
constexpr int kMixerChunkBytes = 1024;

// Maps 0..1 onto the mixer's 0..128, rounding to nearest: 0.3 gives 38.4 and so 38. Clamping does
// not catch NaN, so callers filter it out first.
int toMixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();  // lives for the whole process
    return *instance;
}

bool AudioEngine::init() {
    if (open_) return true;
    // Set before the attempt, so that after a failure ensureOpen() returns false instead of trying
    // the device on each play call.
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio subsystem (%s); sound is off", SDL_GetError());
        return false;
    }
    subsystemInit_ = true;
    if (Mix_OpenAudio(kMixerRate, MIX_DEFAULT_FORMAT, 2, kMixerChunkBytes) != 0) {
        log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
        // Gives back the subsystem reference taken above, so shutdown() does not drop it a second
        // time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemInit_ = false;
        return false;
    }
    // WAV is built in; the game's sounds are MP3. A missing decoder only
    // means those files fail to load, which is logged per file.
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder (%s)", Mix_GetError());
    open_ = true;
    // Sized by what the mixer really allocated; each index here is a mixer channel number.
    channelIds_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannelCount)), kInvalidId);
    // setMusicVolume() also works with the device closed; the level stored then takes effect here.
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    return true;
}

bool AudioEngine::ensureOpen() {
    if (open_) return true;
    if (triedOpen_) return false;
    return init();
}

// Playback stops first, then music and chunks are freed while the mixer is still open, and the
// subsystem goes last. Clearing triedOpen_ lets a later play call try the device again. nextId_ is
// left to carry on, so the numbering does not restart with the next init().
void AudioEngine::shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    undecodable_.clear();
    channelIds_.clear();
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystemInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    triedOpen_ = false;
    subsystemInit_ = false;
    musicVolume_ = 1.f;
}

// --- Music -------------------------------------------------------------------

void AudioEngine::playMusic(const std::string& file, bool loop) {
    if (!ensureOpen()) return;
    // Stopping first means that each failure below leaves silence and an empty musicFile_.
    stopMusic();
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: music file not found: %s", file.c_str());
        return;
    }
    std::string why;
    SDL_RWops* rw = FileUtils::openFile(path, &why);
    if (!rw) {
        log("audio: cannot read music %s (%s)", path.c_str(), why.c_str());
        return;
    }
    music_ = Mix_LoadMUS_RW(rw, 1);  // the mixer streams from the reader and closes it with the music
    if (!music_) {
        log("audio: cannot decode music %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    // For music, 1 plays the tune once, while a channel in playEffect() takes 0 for once; -1 loops
    // forever in both.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return;
    }
    musicFile_ = file;
}

void AudioEngine::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
}

void AudioEngine::pauseMusic() {
    if (open_ && music_) Mix_PauseMusic();
}

void AudioEngine::resumeMusic() {
    if (open_ && music_) Mix_ResumeMusic();
}

void AudioEngine::setMusicVolume(float volume) {
    if (std::isnan(volume)) {
        log("audio: music volume is not a number; ignored");
        return;
    }
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (open_) Mix_VolumeMusic(toMixerVolume(musicVolume_));
}

bool AudioEngine::isMusicPlaying() const { return open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

// --- Effects -----------------------------------------------------------------

Mix_Chunk* AudioEngine::chunkFor(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        log("audio: effect file not found: %s", file.c_str());
        return nullptr;
    }
    // Keyed by resolved path, so two names that lead to the same file share one chunk.
    auto hit = chunks_.find(path);
    if (hit != chunks_.end()) return hit->second;
    if (undecodable_.count(path)) return nullptr;  // logged when it failed
    std::string why;
    SDL_RWops* rw = FileUtils::openFile(path, &why);
    if (!rw) {
        log("audio: cannot read effect %s (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        // Remembered, so an effect played on every touch is not read and
        // logged again each time; unloading it gives the file another chance.
        log("audio: cannot decode effect %s (%s); not tried again until it is unloaded", path.c_str(),
            Mix_GetError());
        undecodable_.insert(path);
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

// Channel -1 asks the mixer for the first free one. Growth doubles the count, 16 to 32 and on up
// to 256; with all 256 busy this returns -1 and the effect is dropped.
int AudioEngine::startOnFreeChannel(Mix_Chunk* chunk, int loops) {
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannelCount) {
        // Every channel is busy: grow, then try again on one of the new ones.
        const int grown = Mix_AllocateChannels(std::min(kMaxChannelCount, static_cast<int>(channelIds_.size()) * 2));
        channelIds_.resize(static_cast<size_t>(grown), kInvalidId);
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    return channel;
}

AudioEngine::EffectId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!ensureOpen()) return kInvalidId;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return kInvalidId;
    const int channel = startOnFreeChannel(chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) {
        log("audio: no free channel for %s", file.c_str());
        return kInvalidId;
    }
    // The channel may carry the pan and volume of the effect it played before.
    Mix_Volume(channel, toMixerVolume(std::isnan(gain) ? 1.f : gain));
    const float p = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    // Panning only turns down the far side: a pan of 0.5 gives left 255 * 0.5 = 127.5, rounded to
    // 128, and right 255; -1 gives 255 and 0.
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect
    (void)pitch;

    const EffectId id = nextId_;
    // Wraps from the largest value to 1, skipping 0, which is kInvalidId.
    nextId_ = nextId_ == UINT32_MAX ? 1 : nextId_ + 1;
    channelIds_[static_cast<size_t>(channel)] = id;
    return id;
}

int AudioEngine::channelOf(EffectId id) const {
    // Channels without an effect hold kInvalidId too, so without this check an id of 0 would match
    // the first of them.
    if (id == kInvalidId) return -1;
    for (size_t i = 0; i < channelIds_.size(); ++i)
        if (channelIds_[i] == id) return static_cast<int>(i);
    return -1;
}

void AudioEngine::stopEffect(EffectId id) {
    if (!open_) return;
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelIds_[static_cast<size_t>(channel)] = kInvalidId;
}

void AudioEngine::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), kInvalidId);
}

void AudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

bool AudioEngine::isEffectPlaying(EffectId id) const {
    if (!open_) return false;
    const int channel = channelOf(id);
    // A finished effect leaves its id in channelIds_ until the channel is reused, so the mixer
    // must be asked as well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

bool AudioEngine::preloadEffect(const std::string& file) { return ensureOpen() && chunkFor(file) != nullptr; }

void AudioEngine::unloadEffect(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    undecodable_.erase(path);
    auto hit = chunks_.find(path);
    if (hit == chunks_.end()) return;
    Mix_FreeChunk(hit->second);  // halts the channels playing it first
    chunks_.erase(hit);
}

void AudioEngine::unloadAllEffects() {
    // Halted before the chunks are freed, so no channel is still reading from one of them.
    if (open_) Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    undecodable_.clear();
    std::fill(channelIds_.begin(), channelIds_.end(), kInvalidId);
}

}  // namespace engine
