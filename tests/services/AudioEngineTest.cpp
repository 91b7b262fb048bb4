// Audio through SDL's dummy driver: which effect ids are alive, what the
// music channel plays and at what level. Nothing here listens to sound.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "ServicesTestSupport.h"
#include "ToneFiles.h"
#include "Waiting.h"
#include "engine/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"

using engine::AudioEngine;

namespace {

using testsupport::writeToneMp3;
using testsupport::waitUntil;
using testsupport::writeToneWav;

// Replaces whatever the file held before. The stream is closed on return, so the engine can read
// the new content straight away.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Real time passes in the dummy driver's mixing thread; wait for it, bounded.
constexpr double kMixerWait = 5.0;

// Opens the engine singleton afresh for each test and closes it afterwards, so music, effect ids
// and cached decodings do not carry over. The sound files are generated into dir, and tests may
// overwrite them freely.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The lengths matter to the tests. The 20 ms blip ends by itself almost at once, the 0.25
        // s loop is played looped where a sound has to last, and the one-second tunes are short
        // enough to see music wrap around.
        writeToneWav(dir.file("blip.wav"), 0.02);
        writeToneWav(dir.file("loop.wav"), 0.25, 660.0);
        writeToneWav(dir.file("tune1.wav"), 1.0, 220.0);
        writeToneWav(dir.file("tune2.wav"), 1.0, 330.0);
        // This file exists but holds no MPEG frame, since a frame sync needs a 0xff byte. It
        // stands for a decoding failure, as opposed to missing.mp3, which is never written.
        writeBytes(dir.file("broken.mp3"), std::string(4096, '\x5a'));
        // Makes the scratch folder the search path, so tests can pass bare names such as
        // "loop.wav".
        engine::FileUtils::getInstance().setSearchPaths({dir.path()});
        // SDL picks its driver when audio is opened, so the environment variable must be set
        // before this call.
        ASSERT_TRUE(audio().init());
    }
    void TearDown() override {
        // The engine closes first, while the search path and the sound files are still in place.
        audio().shutdown();
        engine::FileUtils::getInstance().reset();
        engine::Director::getInstance()->reset();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    servicestest::ScratchDir dir;
};

// --- Music -------------------------------------------------------------------

TEST_F(AudioEngineTest, MusicLoopsAndVolumeChangesKeepTheTuneRunning) {
    audio().playMusic("tune1.wav");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().getCurrentMusicFile(), "tune1.wav");

    // A one-second tune still runs after two seconds: it loops.
    ASSERT_TRUE(waitUntil([] { return Mix_GetMusicPosition(nullptr) > 0.2; }, kMixerWait));
    const double before = Mix_GetMusicPosition(nullptr);
    audio().setMusicVolume(0.f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.f);
    // Passing -1 asks SDL_mixer for the current level without changing it, so the check sees what
    // the mixer uses and not only what the engine remembers.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio().setMusicVolume(1.f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    // Setting the level did not start the tune over.
    EXPECT_GE(Mix_GetMusicPosition(nullptr), before);
    EXPECT_EQ(audio().getCurrentMusicFile(), "tune1.wav");

    // At least 0.2 s had already played, so this brings the total to 1.4 s or more, beyond the end
    // of the one-second tune.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(AudioEngineTest, NewTuneReplacesTheOldOneAtTheSameVolume) {
    // The volume is set before any music exists, and it has to apply to the first tune and survive
    // the switch to the second.
    audio().setMusicVolume(0.f);
    audio().playMusic("tune1.wav");
    audio().playMusic("tune2.wav");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().getCurrentMusicFile(), "tune2.wav");
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    audio().setMusicVolume(0.5f);
    // Half of SDL_mixer's maximum of 128 is 64. The values after this lie outside the range and
    // are clamped: 7 becomes 1 and -1 becomes 0.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio().setMusicVolume(7.f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 1.f);
    audio().setMusicVolume(-1.f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.f);
}

TEST_F(AudioEngineTest, MusicPausesResumesAndStops) {
    audio().playMusic("tune1.wav");
    audio().pauseMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    // A paused tune keeps its name, while a stopped one clears it. The name is what tells the two
    // silent states apart.
    EXPECT_EQ(audio().getCurrentMusicFile(), "tune1.wav");
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().getCurrentMusicFile(), "");
    audio().resumeMusic();  // nothing to resume
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(AudioEngineTest, UnplayableMusicLogsItsNameAndLeavesSilence) {
    for (const char* file : {"missing.mp3", "broken.mp3"}) {
        SCOPED_TRACE(file);
        // Something must be playing first, so that silence afterwards shows the failed call
        // stopped the old tune instead of leaving it running.
        audio().playMusic("tune1.wav");
        // Starts capturing only after the good tune has begun, so the single expected line belongs
        // to the failed call.
        servicestest::LogCapture log;
        audio().playMusic(file);
        EXPECT_FALSE(audio().isMusicPlaying());
        EXPECT_EQ(audio().getCurrentMusicFile(), "");
        EXPECT_EQ(log.count(file), 1u);
    }
}

// --- Effects -----------------------------------------------------------------

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndStopExactlyTheirEffect) {
    // More effects than the mixer starts with channels for.
    std::vector<AudioEngine::EffectId> ids;
    // Looping keeps all forty alive for the checks. Played once, the early ones could end after a
    // quarter of a second and look as if they had been stopped.
    for (int i = 0; i < 40; ++i) ids.push_back(audio().playEffect("loop.wav", true));
    // A set drops duplicates, so equal sizes mean that no id was handed out twice.
    EXPECT_EQ(std::set<AudioEngine::EffectId>(ids.begin(), ids.end()).size(), ids.size());
    for (auto id : ids) {
        EXPECT_NE(id, AudioEngine::kInvalidId);
        EXPECT_TRUE(audio().isEffectPlaying(id));
    }
    audio().stopEffect(ids[7]);
    // Goes through all the ids, since stopping one effect must silence index 7 and leave its 39
    // neighbours playing.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(audio().isEffectPlaying(ids[i]), i != 7) << i;
    audio().stopAllEffects();
    for (auto id : ids) EXPECT_FALSE(audio().isEffectPlaying(id));
}

TEST_F(AudioEngineTest, StaleIdDoesNotStopTheEffectThatReusedItsChannel) {
    // A stopped effect frees its channel; the next one takes it.
    const auto stopped = audio().playEffect("loop.wav", true);
    audio().stopEffect(stopped);
    const auto successor = audio().playEffect("loop.wav", true);
    // Counts the playing channels across the whole mixer. Exactly one shows that the stopped
    // effect is really gone and that only its successor runs.
    ASSERT_EQ(Mix_Playing(-1), 1);
    // The old id must not reach the successor. An id therefore has to stand for one playback and
    // cannot be just a channel number, which would match again after reuse.
    audio().stopEffect(stopped);
    EXPECT_TRUE(audio().isEffectPlaying(successor));
    EXPECT_FALSE(audio().isEffectPlaying(stopped));

    // An effect that ended by itself frees its channel the same way.
    audio().stopAllEffects();
    const auto finished = audio().playEffect("blip.wav");
    EXPECT_TRUE(audio().isEffectPlaying(finished));
    // Waits for the 20 ms blip to run out on the mixing thread, so the channel is freed without
    // any stop call. The same stale-id rule is then checked for that path.
    ASSERT_TRUE(waitUntil([&] { return !audio().isEffectPlaying(finished); }, kMixerWait));
    const auto next = audio().playEffect("loop.wav", true);
    audio().stopEffect(finished);
    EXPECT_TRUE(audio().isEffectPlaying(next));
}

TEST_F(AudioEngineTest, OnceEffectEndsLoopedEffectKeepsGoing) {
    const auto once = audio().playEffect("blip.wav");
    // Both effects come from the same file, so looping has to belong to the single playback and
    // not to the cached sound.
    const auto looped = audio().playEffect("blip.wav", true);
    ASSERT_TRUE(waitUntil([&] { return !audio().isEffectPlaying(once); }, kMixerWait));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // five times its length
    EXPECT_TRUE(audio().isEffectPlaying(looped));
}

TEST_F(AudioEngineTest, PitchPanAndGainAreAcceptedWhateverTheirValues) {
    struct Case {
        float pitch, pan, gain;
    };
    // The first three sets stay within the usual ranges, including a gain of 0, which still counts
    // as playing. The fourth goes beyond them, and NaN needs care because every ordered comparison
    // with it is false, so a plain min and max test can let it through.
    const Case cases[] = {{1.f, 0.f, 1.f}, {2.f, -1.f, 0.5f}, {0.5f, 1.f, 0.f}, {0.f, -7.f, 9.f}, {NAN, NAN, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.pan << " " << c.gain);
        const auto id = audio().playEffect("loop.wav", true, c.pitch, c.pan, c.gain);
        EXPECT_TRUE(audio().isEffectPlaying(id));
        audio().stopEffect(id);
        EXPECT_FALSE(audio().isEffectPlaying(id));
    }
}

TEST_F(AudioEngineTest, UnplayableEffectLogsItsNameAndReturnsADeadId) {
    for (const char* file : {"missing.mp3", "broken.mp3", ""}) {
        SCOPED_TRACE(file);
        servicestest::LogCapture log;
        const auto id = audio().playEffect(file, true);
        EXPECT_EQ(id, AudioEngine::kInvalidId);
        EXPECT_FALSE(audio().isEffectPlaying(id));
        // Fatal on purpose: the next line reads the first entry, which must exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file), std::string::npos);
        audio().stopEffect(id);  // harmless
    }
    // No failed call may leave a channel occupied.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// An effect that will not decode is tried once: played on every touch, it
// neither reads the file again nor logs again, until it is unloaded.
TEST_F(AudioEngineTest, AnUndecodableEffectIsTriedOnceUntilUnloaded) {
    servicestest::LogCapture log;
    // Five calls give one log line, so the first failure is remembered and the later calls return
    // the invalid id quietly.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(audio().playEffect("broken.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(log.lines().size(), 1u);
    writeToneWav(dir.file("broken.mp3"), 0.02);  // mended on disk (any format the mixer reads)
    // The file is playable by now, yet the remembered failure still answers. Only unloadEffect
    // makes the engine look at the disk again.
    EXPECT_EQ(audio().playEffect("broken.mp3"), AudioEngine::kInvalidId);
    audio().unloadEffect("broken.mp3");
    EXPECT_NE(audio().playEffect("broken.mp3"), AudioEngine::kInvalidId);
    // The count is still one: neither the refused call after the mending nor the successful one
    // added a line.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioEngineTest, EffectIsDecodedOnceAndServedFromTheCache) {
    // Decodes the sound without playing it. This has to happen before the file is overwritten
    // below.
    ASSERT_TRUE(audio().preloadEffect("loop.wav"));
    // The file turns to garbage on disk; the cached decoding still plays,
    // also when reached through its full path.
    writeBytes(dir.file("loop.wav"), "not a sound any more");
    const auto byName = audio().playEffect("loop.wav", true);
    const auto byPath = audio().playEffect(dir.file("loop.wav"), true);
    EXPECT_TRUE(audio().isEffectPlaying(byName));
    EXPECT_TRUE(audio().isEffectPlaying(byPath));
    // The bare name and the full path must lead to the same cache entry. Two entries would mean a
    // second decoding, and that one would have read the garbage.
    EXPECT_EQ(audio().getCachedEffectCount(), 1u);

    // Unloading stops it and forgets the decoding: the garbage now shows.
    audio().unloadEffect("loop.wav");
    EXPECT_FALSE(audio().isEffectPlaying(byName));
    EXPECT_EQ(audio().playEffect("loop.wav"), AudioEngine::kInvalidId);
}

TEST_F(AudioEngineTest, Mp3PlaysAsMusicAndAsEffect) {
    writeToneMp3(dir.file("tune.mp3"), 0.5);
    audio().playMusic("tune.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    // The music is still running here, so the same file is in use as a tune and as an effect at
    // once.
    const auto id = audio().playEffect("tune.mp3", true);
    EXPECT_TRUE(audio().isEffectPlaying(id));
}

TEST_F(AudioEngineTest, WithoutADeviceEverythingIsASilentNoOp) {
    audio().playMusic("tune1.wav");
    // Kept across the shutdown to show that an id from an earlier session is dead and does not
    // upset later queries.
    const auto before = audio().playEffect("loop.wav", true);
    audio().shutdown();
    EXPECT_FALSE(audio().isEffectPlaying(before));
    EXPECT_FALSE(audio().isMusicPlaying());

    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    servicestest::LogCapture log;
    // The unknown driver makes opening fail. From here each call has to return without a device,
    // and TearDown's shutdown() will also meet an engine that is not open.
    EXPECT_FALSE(audio().init());
    EXPECT_FALSE(audio().isAvailable());
    audio().playMusic("tune1.wav");
    audio().setMusicVolume(0.25f);
    audio().pauseMusic();
    audio().resumeMusic();
    const auto id = audio().playEffect("loop.wav", true);
    EXPECT_EQ(id, AudioEngine::kInvalidId);
    EXPECT_FALSE(audio().isEffectPlaying(id));
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FALSE(audio().preloadEffect("loop.wav"));
    audio().stopAllEffects();
    audio().stopMusic();
    // Only the failed init() may log. If the play calls complained too, a machine without sound
    // would fill its log.
    EXPECT_EQ(log.lines().size(), 1u);  // the failed open, once
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
