// The spine tests' fixture; see GameFixture.h.
#include "GameFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#ifdef SALON_HAVE_LAME
#include <lame/lame.h>  // the background tunes are MP3, and the music decoder goes by the extension
#endif

#include "bridge/TikoSDKManager.h"
#include "core/TestReset.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Builds and clears the surroundings of a game test: two temporary folders, generated sound files,
// a search path, an open store and a silenced log. SetUp writes the sounds before it registers
// their folder, and TearDown lets go of the store and the path before it deletes the folders.
// Between them, restart closes and reopens the store on the same folder, so what survives must
// have come from disk. The counting helpers read the lists kept by the bridge and the sound
// manager, which grow as a test taps and advances frames.
void put32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void put16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

// A short 16-bit mono tone; the mixer tells the format by its content.
void writeTone(const std::string& path, double seconds) {
    // One second makes 22050 samples, so 44100 bytes of data and a RIFF size of 36 + 44100 =
    // 44136. The 36 covers the header after the size field itself.
    constexpr int kRate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(6000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    // Bytes per second, then bytes per frame, then bits per sample. With one channel of 2 bytes,
    // the first is 22050 * 2 = 44100; the three must agree with the sample type above.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

#ifdef SALON_HAVE_LAME
void writeMp3(const std::string& path, double seconds) {
    constexpr int kRate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(6000.0 * std::sin(2.0 * M_PI * 330.0 * static_cast<double>(i) / kRate));
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kRate);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    // Room for both the encoded samples and the tail that the flush appends: one second gives
    // 22050 * 5 / 4 + 14400 = 41962 bytes.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 14400);
    int n = lame_encode_buffer(lame, samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    // The encoder holds back samples until it can fill a frame. The flush writes them behind the
    // first n bytes, and without it the end of the tune would be lost.
    n += lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), n);
}
#endif

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salon-game-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern holds the real name
    // afterwards. A failure gives an empty string, which SetUp turns into a test failure.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

void GameFixture::SetUp() {
    resetAllForTests();
    dataDir = makeTempDir();
    soundDir = makeTempDir();
    ASSERT_FALSE(dataDir.empty());
    ASSERT_FALSE(soundDir.empty());
    std::filesystem::create_directories(soundDir + "/sound");
#ifdef SALON_HAVE_LAME
    for (const char* name : {"sound/bg1.mp3", "sound/bg2.mp3"}) writeMp3(soundDir + "/" + name, 1.0);
#endif
    // Plain WAV data under .mp3 names, so these effects exist even in a build without the encoder.
    for (const char* name : {"click_btn.mp3", "lingling.mp3", "dress.mp3", "loop_a.mp3", "loop_b.mp3"})
        writeTone(soundDir + "/" + name, 1.0);
    engine::FileUtils::getInstance().reset();
    engine::FileUtils::getInstance().addSearchPath(soundDir);
    engine::KeyValueStore::getInstance().open(dataDir);
    // Missing pictures and busy mixer channels are expected here; keep the output readable.
    engine::setLogSink([](const std::string&) {});
}

void GameFixture::TearDown() {
    resetAllForTests();
    engine::setLogSink(nullptr);
    engine::KeyValueStore::getInstance().close();
    engine::FileUtils::getInstance().reset();
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    std::filesystem::remove_all(soundDir, ignored);
}

void GameFixture::buildRunningScene() {
    scene = engine::Scene::create();
    director()->runWithScene(scene);
    scene->addChild(TikoBgLayer::getInstance());
    scene->addChild(TikoMainLayer::getInstance());
    scene->addChild(TikoButtonLayer::getInstance());
    scene->addChild(TikoUiLayer::getInstance());
    scene->addChild(TikoEffectLayer::getInstance());
}

// The folders stay, and the scene pointer is cleared because it belongs to the launch before. Call
// buildRunningScene again before using it.
void GameFixture::restart() {
    resetAllForTests();
    engine::KeyValueStore::getInstance().close();
    engine::KeyValueStore::getInstance().open(dataDir);
    scene = nullptr;
}

int GameFixture::hostCalls(const std::string& name) {
    int n = 0;
    for (const std::string& call : TikoSDKManager::testCalls())
        if (call == name) ++n;
    return n;
}

int GameFixture::played(const std::string& file) {
    int n = 0;
    for (const std::string& f : TikoSoundManager::getInstance()->testPlayedEffects())
        if (f == file) ++n;
    return n;
}

void GameFixture::tap(const engine::Vec2& point) {
    director()->handleTouch(engine::TouchPhase::Began, point);
    director()->handleTouch(engine::TouchPhase::Ended, point);
}

// Without the encoder the answer is false before the mixer is even tried, since SetUp made no
// background tunes.
bool GameFixture::canPlayMusic() {
#ifdef SALON_HAVE_LAME
    return engine::AudioEngine::getInstance().init();
#else
    return false;
#endif
}
