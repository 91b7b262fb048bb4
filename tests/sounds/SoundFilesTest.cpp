// Every sound the game plays is found under the name the game asks for,
// decodes with SDL2_mixer, is as long as its use needs, sits at a clear level
// without clipping, and every loop runs from its end into its start without
// a gap or a jump.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr int kRate = 44100;

enum class Kind { OneShot, Loop, Music };

struct Case {
    const char* name;  // as the game passes it to the sound manager
    Kind kind;
    double minSeconds, maxSeconds;
    bool continuous;   // a loop that never falls silent (a gap would be heard)
};

const Case kCases[] = {
    {"sound/bg1.mp3", Kind::Music, 30.0, 60.0, true},
    {"sound/bg2.mp3", Kind::Music, 30.0, 60.0, true},
    {"click_btn.mp3", Kind::OneShot, 0.03, 0.3, false},
    {"apps/click_btn.mp3", Kind::OneShot, 0.03, 0.3, false},
    {"anniuA.mp3", Kind::OneShot, 0.05, 0.6, false},
    {"doudou.mp3", Kind::OneShot, 0.05, 0.6, false},
    {"lingling.mp3", Kind::OneShot, 0.3, 2.0, false},
    {"dress.mp3", Kind::OneShot, 0.3, 1.5, false},
    {"xiao.mp3", Kind::OneShot, 0.4, 2.0, false},
    {"hecai.mp3", Kind::OneShot, 1.5, 4.0, false},
    {"daojuchuxian.mp3", Kind::OneShot, 0.2, 1.0, false},
    {"panzi.mp3", Kind::OneShot, 0.1, 1.0, false},
    {"gaizhang.mp3", Kind::OneShot, 0.1, 0.8, false},
    {"x.mp3", Kind::OneShot, 0.2, 1.5, false},
    {"xiangji.mp3", Kind::OneShot, 0.1, 0.8, false},
    {"yinsizhengce_res/tanchukuang.mp3", Kind::OneShot, 0.1, 0.8, false},
    // throttled to one play every 0.5 s while the comb moves
    {"shutoufa.mp3", Kind::OneShot, 0.2, 0.6, false},
    {"pentou.mp3", Kind::Loop, 1.0, 5.0, true},
    {"chuifengji.mp3", Kind::Loop, 1.0, 5.0, true},
    {"penshui.mp3", Kind::Loop, 1.0, 5.0, true},
    // also played once per cut strand, so a short phrase
    {"jiandao.mp3", Kind::Loop, 0.3, 1.5, false},
};

// Test names already say which file; keep gtest from dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Decoded audio, both channels interleaved as float.
struct Pcm {
    std::vector<float> samples;
    int frames() const { return static_cast<int>(samples.size() / 2); }
    float at(int frame, int ch) const { return samples[static_cast<size_t>(frame) * 2 + ch]; }
};

// RMS of both channels over frames [from, from + n), wrapping round the end.
double windowRms(const Pcm& p, int from, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        int f = ((from + i) % p.frames() + p.frames()) % p.frames();
        sum += p.at(f, 0) * p.at(f, 0) + p.at(f, 1) * p.at(f, 1);
    }
    return std::sqrt(sum / (2.0 * n));
}

class SoundFilesTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024), 0) << Mix_GetError();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(SALON_ASSET_TREE);
        files.setSearchPaths({"common", "sound", "particle"});  // as the game sets them at start
    }
    void TearDown() override {
        engine::FileUtils::getInstance().reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
        engine::Director::getInstance()->reset();
    }

    // Decodes the whole file as an effect chunk; false when it cannot.
    static bool decode(const std::string& path, Pcm& out) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return false;
        const float* data = reinterpret_cast<const float*>(chunk->abuf);
        out.samples.assign(data, data + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return true;
    }
};

TEST_P(SoundFilesTest, DecodesAtAClearLevelAndFitsItsUse) {
    const Case& c = GetParam();
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(c.name);
    ASSERT_FALSE(path.empty()) << c.name << " is not found through the game's search paths";

    Pcm pcm;
    ASSERT_TRUE(decode(path, pcm)) << path << ": " << Mix_GetError();
    const double seconds = static_cast<double>(pcm.frames()) / kRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);

    float peak = 0.0f;
    for (float v : pcm.samples) peak = std::max(peak, std::fabs(v));
    const double peakDb = 20.0 * std::log10(std::max(peak, 1e-9f));
    EXPECT_LT(peakDb, -0.5) << "too hot: it may clip on some decoders";
    EXPECT_GT(peakDb, -8.0) << "too quiet to be heard over the music";

    if (c.kind == Kind::Music) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        EXPECT_NEAR(Mix_MusicDuration(music), seconds, 0.05);
        Mix_FreeMusic(music);
        // a stereo mix, not one channel copied twice
        double diff = 0.0;
        for (int f = 0; f < pcm.frames(); ++f) diff += std::fabs(pcm.at(f, 0) - pcm.at(f, 1));
        EXPECT_GT(diff / pcm.frames(), 1e-3);
    }

    if (c.kind == Kind::OneShot) {
        // a one-shot starts and ends at silence, so playing it never clicks
        EXPECT_LT(std::fabs(pcm.at(0, 0)), 0.02f);
        EXPECT_LT(std::fabs(pcm.at(pcm.frames() - 1, 0)), 0.02f);
        return;
    }

    // Loops: the decoder must hand back exactly the loop (no encoder
    // padding left at either end), so a whole number of 10 ms windows.
    const int window = kRate / 100;
    EXPECT_EQ(pcm.frames() % window, 0) << "decoded length " << pcm.frames() << " frames carries padding";

    // No jump at the seam: the step from the last frame to the first is no
    // bigger than the steps the loop itself makes.
    std::vector<float> steps;
    for (int f = 1; f < pcm.frames(); ++f)
        for (int ch = 0; ch < 2; ++ch) steps.push_back(std::fabs(pcm.at(f, ch) - pcm.at(f - 1, ch)));
    std::sort(steps.begin(), steps.end());
    const float typicalMax = steps[steps.size() * 999 / 1000];
    for (int ch = 0; ch < 2; ++ch) {
        float seam = std::fabs(pcm.at(0, ch) - pcm.at(pcm.frames() - 1, ch));
        EXPECT_LE(seam, typicalMax) << "channel " << ch << " jumps at the seam";
    }

    if (c.continuous) {
        // No gap: the 10 ms either side of the seam are as loud as the loop.
        std::vector<double> levels;
        for (int f = 0; f + window <= pcm.frames(); f += window) levels.push_back(windowRms(pcm, f, window));
        std::sort(levels.begin(), levels.end());
        const double median = levels[levels.size() / 2];
        EXPECT_GT(windowRms(pcm, -window, window), 0.4 * median) << "the loop fades out before its end";
        EXPECT_GT(windowRms(pcm, 0, window), 0.4 * median) << "the loop starts from silence";
        EXPECT_GT(windowRms(pcm, -window / 2, window), 0.4 * median) << "a gap at the seam";
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFilesTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
