// Sound: looping effects stopped by name, the sound flag muting music and
// effects and being stored, and the ad pause of the music.
#include "GameFixture.h"

#include "core/TikoSoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/storage/KeyValueStore.h"

namespace {

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

class SoundTest : public GameFixture {
protected:
    // A failed engine init skips the test body, because a skip inside SetUp ends the test there.
    // The tests below can therefore count on effects really getting ids and playing.
    void SetUp() override {
        GameFixture::SetUp();
        if (!audio().init()) GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    TikoSoundManager* sound() { return TikoSoundManager::getInstance(); }
};

// Loops are listed in the order they were started, so index 0 is the older loop_a. Once it is
// stopped by name, the younger one moves from index 1 to index 0 and keeps its id.
TEST_F(SoundTest, StoppingALoopByNameStopsTheFirstStartedOnly) {
    sound()->onPlayLoopEffect("loop_a.mp3");
    sound()->onPlayLoopEffect("loop_a.mp3");
    sound()->onPlayLoopEffect("loop_b.mp3");
    ASSERT_EQ(sound()->getLoopEffects().size(), 3u);
    const auto first = sound()->getLoopEffects()[0].id;
    const auto second = sound()->getLoopEffects()[1].id;
    // Without this check the "not playing" test below would also pass for a loop that had failed
    // to start.
    ASSERT_NE(first, engine::AudioEngine::kInvalidId);

    sound()->onStopLoopEffect("loop_a.mp3");
    EXPECT_FALSE(audio().isEffectPlaying(first));
    EXPECT_TRUE(audio().isEffectPlaying(second));
    ASSERT_EQ(sound()->getLoopEffects().size(), 2u);
    EXPECT_EQ(sound()->getLoopEffects()[0].id, second);

    sound()->onStopLoopEffect("LOOP_A.mp3");  // names are case-sensitive
    sound()->onStopLoopEffect("missing.mp3");
    EXPECT_EQ(sound()->getLoopEffects().size(), 2u);
}

TEST_F(SoundTest, SoundOffStopsLoopsAndIsStored) {
    sound()->onPlayLoopEffect("loop_a.mp3");
    sound()->onPlayLoopEffect("loop_b.mp3");
    // The ids are taken before the stop, which empties the list they are read from.
    const auto a = sound()->getLoopEffects()[0].id;
    const auto b = sound()->getLoopEffects()[1].id;
    sound()->onStopSound();
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_FALSE(audio().isEffectPlaying(b));
    EXPECT_TRUE(sound()->getLoopEffects().empty());
    // The default passed here is the opposite of the expected value, so a flag that was not stored
    // fails the test. The read after onPlaySound() turns the default round for the same reason.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBool("sound_flag", true));

    // With the flag off nothing starts and nothing is recorded.
    sound()->onPlayLoopEffect("loop_a.mp3");
    sound()->onPlayEffect("click_btn.mp3");
    EXPECT_TRUE(sound()->getLoopEffects().empty());
    EXPECT_EQ(played("click_btn.mp3"), 0);

    sound()->onPlaySound();
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBool("sound_flag", false));
    sound()->onPlayEffect("click_btn.mp3");
    EXPECT_EQ(played("click_btn.mp3"), 1);
}

// The flag acts on the volume, not on the track: music asked for while sound is off becomes the
// current file at volume 0, and turning sound on only raises the volume to 1.
TEST_F(SoundTest, MusicKeepsRunningSilentlyWhileSoundIsOff) {
    if (!canPlayMusic()) GTEST_SKIP() << "no MP3 encoder for the tunes";
    sound()->onStopSound();
    sound()->onPlayBgSound("sound/bg1.mp3");
    EXPECT_EQ(audio().getCurrentMusicFile(), "sound/bg1.mp3");
    EXPECT_EQ(audio().getMusicVolume(), 0.f);
    sound()->onPlayBgSoundAD();  // an ad closing does not bring it back while the flag is off
    EXPECT_EQ(audio().getMusicVolume(), 0.f);
    sound()->onPlaySound();
    EXPECT_EQ(audio().getMusicVolume(), 1.f);
    EXPECT_EQ(audio().getCurrentMusicFile(), "sound/bg1.mp3");  // not restarted
}

// The flag is on here, so the ad pause takes the volume from 1 to 0 and the ad's end brings it
// back to 1. With the flag off the same closing call leaves it at 0, as the test above shows.
TEST_F(SoundTest, RewardedVideoSilencesTheMusicOnlyWhenItWasAudible) {
    sound()->onPlayBgSound("sound/bg2.mp3");
    sound()->onStopBgSoundAD();
    EXPECT_EQ(audio().getMusicVolume(), 0.f);
    sound()->onPlayBgSoundAD();
    EXPECT_EQ(audio().getMusicVolume(), 1.f);
}

TEST_F(SoundTest, StopAllEffectsForgetsTheLoops) {
    sound()->onPlayLoopEffect("loop_a.mp3");
    // The id has to be read first, since the record is gone after the stop and the engine is asked
    // about it by id.
    const auto id = sound()->getLoopEffects()[0].id;
    sound()->onStopAllEffect();
    EXPECT_TRUE(sound()->getLoopEffects().empty());
    EXPECT_FALSE(audio().isEffectPlaying(id));
}

}  // namespace
