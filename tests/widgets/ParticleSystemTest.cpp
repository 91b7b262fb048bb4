// Particle files and what a system does with them: values read (with the
// documented defaults), emission over the duration, the end of drawing,
// free movement, angles and the life-long change of size and colour.
#include <dirent.h>

#include <cmath>
#include <functional>
#include <string>

#include "WidgetFixture.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// Wraps ready-made key/value pairs in a plist with one dict. The entries go in unchecked and in
// the order given, so a test can repeat a key, leave its value empty or give it the wrong kind.
std::string particleFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + entries +
           "</dict></plist>\n";
}
// std::to_string writes six decimals and no exponent: 0.5 becomes 0.500000 and 1e30 is spelt out
// in all its digits. Anything that rounds to zero at six decimals would reach the reader as zero.
std::string real(const char* key, double v) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
}
std::string integer(const char* key, long v) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(v) + "</integer>\n";
}

class ParticleTest : public WidgetFixture {
protected:
    // The file must be on disk and the resource root must point at the test's directory before
    // create() looks the name up, hence the order of the three steps.
    ParticleSystem* load(const std::string& name, const std::string& text) {
        writeFile(name, text);
        FileUtils::getInstance().setResourceRoot(dir);
        return ParticleSystem::create(name);
    }
    // A quiet emitter: no variance, no motion unless a test sets it.
    static ParticleConfig still(int maxParticles, float life) {
        // Everything not set here keeps ParticleConfig's own default. Emission runs at
        // maxParticles / lifespan, so still(4, 1) emits four a second, one for each 0.25 s step;
        // the counts expected in the tests below rest on that.
        ParticleConfig c;
        c.maxParticles = maxParticles;
        c.lifespan = life;
        c.startSize = 10.f;
        return c;
    }
    // Puts a system with a plain 8 x 8 texture straight into the scene. The seed is set before any
    // frame runs, so every system made here draws the same random numbers unless the test reseeds
    // it.
    ParticleSystem* onStage(const ParticleConfig& c, const Vec2& at = Vec2(100, 100)) {
        ParticleSystem* s = ParticleSystem::createWithConfig(c, Texture2D::create(8, 8));
        s->setRandomSeed(7);
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    // Draws the scene once and counts quads by their indices, six for the two triangles of each.
    // The sum runs over all triangle calls, so it does not matter how the quads are batched, but
    // anything else in the scene that draws triangles would count too.
    int quadsDrawn() {
        int quads = 0;
        RecordingQueue q = drawScene();
        for (const auto* call : q.triangles()) quads += static_cast<int>(call->indices.size() / 6);
        return quads;
    }
};

// --- Reading files ----------------------------------------------------------

TEST_F(ParticleTest, ReadsTheValuesOfEachFile) {
    // One file's entries and the checks on what was read from them. All cases go through the same
    // loop at the end, so a new case needs only a name, its entries and a check.
    struct Case {
        const char* name;
        std::string entries;
        std::function<void(const ParticleConfig&)> check;
    };
    // Sets the gravity-mode keys to values mostly unlike the defaults, so a key that is skipped or
    // read into another field shows up. Some colour variance channels are left out and are
    // expected to read as 0.
    const std::string full =
        integer("maxParticles", 250) + real("duration", 1.5) + real("particleLifespan", 2) +
        real("particleLifespanVariance", 0.5) + integer("emitterType", 0) + real("angle", 90) +
        real("angleVariance", 15) + real("sourcePositionVariancex", 40) + real("sourcePositionVariancey", 4) +
        real("speed", 120) + real("speedVariance", 30) + real("gravityx", 5) + real("gravityy", -300) +
        real("radialAcceleration", 10) + real("radialAccelVariance", 2) + real("tangentialAcceleration", -20) +
        real("tangentialAccelVariance", 3) + real("startParticleSize", 24) + real("startParticleSizeVariance", 6) +
        real("finishParticleSize", 8) + real("finishParticleSizeVariance", 1) + real("startColorRed", 1) +
        real("startColorGreen", 0.5) + real("startColorBlue", 0.25) + real("startColorAlpha", 1) +
        real("startColorVarianceRed", 0.1) + real("startColorVarianceAlpha", 0.2) + real("finishColorRed", 0) +
        real("finishColorGreen", 0) + real("finishColorBlue", 1) + real("finishColorAlpha", 0) +
        real("finishColorVarianceBlue", 0.3) + real("rotationStart", 10) + real("rotationStartVariance", 5) +
        real("rotationEnd", 190) + real("rotationEndVariance", 7) + integer("blendFuncSource", 770) +
        integer("blendFuncDestination", 1) + "<key>textureFileName</key><string>spark.png</string>\n" +
        "<key>rotationIsDir</key><true/>\n";
    const Case cases[] = {
        {"every gravity key", full,
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 250);
             EXPECT_FLOAT_EQ(c.duration, 1.5f);
             EXPECT_FLOAT_EQ(c.lifespan, 2.f);
             EXPECT_FLOAT_EQ(c.lifespanVariance, 0.5f);
             EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
             EXPECT_FLOAT_EQ(c.angle, 90.f);
             EXPECT_FLOAT_EQ(c.angleVariance, 15.f);
             EXPECT_EQ(c.sourcePositionVariance, Vec2(40, 4));
             EXPECT_FLOAT_EQ(c.speed, 120.f);
             EXPECT_FLOAT_EQ(c.speedVariance, 30.f);
             EXPECT_EQ(c.gravity, Vec2(5, -300));
             EXPECT_FLOAT_EQ(c.radialAccel, 10.f);
             EXPECT_FLOAT_EQ(c.radialAccelVariance, 2.f);
             EXPECT_FLOAT_EQ(c.tangentialAccel, -20.f);
             EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 3.f);
             EXPECT_TRUE(c.rotationIsDir);
             EXPECT_FLOAT_EQ(c.startSize, 24.f);
             EXPECT_FLOAT_EQ(c.startSizeVariance, 6.f);
             EXPECT_FLOAT_EQ(c.finishSize, 8.f);
             EXPECT_FLOAT_EQ(c.finishSizeVariance, 1.f);
             // Channels in the order red, green, blue, alpha. The file gives a start variance for
             // red and alpha alone, and a finish variance for blue alone; the zeros stand for the
             // missing keys.
             const float start[4] = {1, 0.5f, 0.25f, 1}, startVar[4] = {0.1f, 0, 0, 0.2f};
             const float finish[4] = {0, 0, 1, 0}, finishVar[4] = {0, 0, 0.3f, 0};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_FLOAT_EQ(c.startColor[i], start[i]) << i;
                 EXPECT_FLOAT_EQ(c.startColorVariance[i], startVar[i]) << i;
                 EXPECT_FLOAT_EQ(c.finishColor[i], finish[i]) << i;
                 EXPECT_FLOAT_EQ(c.finishColorVariance[i], finishVar[i]) << i;
             }
             EXPECT_FLOAT_EQ(c.rotationStart, 10.f);
             EXPECT_FLOAT_EQ(c.rotationStartVariance, 5.f);
             EXPECT_FLOAT_EQ(c.rotationEnd, 190.f);
             EXPECT_FLOAT_EQ(c.rotationEndVariance, 7.f);
             // The two blend numbers are kept in the config and turned into a mode on request: 770
             // with 1 gives Additive. BlendFactorsChooseTheBlendMode goes through the other pairs.
             EXPECT_EQ(c.blendMode(), BlendMode::Additive);
             EXPECT_EQ(c.textureFileName, "spark.png");
             EXPECT_FLOAT_EQ(c.emissionRate(), 125.f);  // maxParticles / particleLifespan
         }},
        {"radial keys", integer("emitterType", 1) + real("maxRadius", 200) + real("maxRadiusVariance", 20) +
                            real("minRadius", 10) + real("minRadiusVariance", 1) + real("rotatePerSecond", -45) +
                            real("rotatePerSecondVariance", 9),
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.mode, ParticleConfig::Mode::Radial);
             EXPECT_FLOAT_EQ(c.maxRadius, 200.f);
             EXPECT_FLOAT_EQ(c.maxRadiusVariance, 20.f);
             EXPECT_FLOAT_EQ(c.minRadius, 10.f);
             EXPECT_FLOAT_EQ(c.minRadiusVariance, 1.f);
             EXPECT_FLOAT_EQ(c.rotatePerSecond, -45.f);
             EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 9.f);
         }},
        {"missing keys take the documented defaults",
         integer("maxParticles", 30) + real("startParticleSize", 12) + real("startColorRed", 0.2) +
             real("rotationStart", 45),
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 30);
             EXPECT_FLOAT_EQ(c.duration, -1.f);   // for ever
             EXPECT_FLOAT_EQ(c.lifespan, 1.f);
             // With no emitterType key the mode is Gravity, the same as for an explicit 0.
             EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
             EXPECT_FLOAT_EQ(c.angle, 0.f);
             EXPECT_FLOAT_EQ(c.speed, 0.f);
             EXPECT_EQ(c.gravity, Vec2(0, 0));
             EXPECT_FLOAT_EQ(c.finishSize, -1.f);  // same as the start size
             EXPECT_FLOAT_EQ(c.startColor[0], 0.2f);
             // Green is missing from the start colour and so reads as full, unlike a missing
             // variance channel, which reads as 0.
             EXPECT_FLOAT_EQ(c.startColor[1], 1.f);
             EXPECT_FLOAT_EQ(c.finishColor[0], 0.2f);  // a missing finish channel keeps the start one
             // Two defaults in a row: the finish alpha is missing and takes the start alpha, which
             // is missing as well and so is 1.
             EXPECT_FLOAT_EQ(c.finishColor[3], 1.f);
             EXPECT_FLOAT_EQ(c.rotationEnd, 45.f);  // no spin
             EXPECT_EQ(c.blendMode(), BlendMode::Alpha);
             EXPECT_EQ(c.textureFileName, "");
         }},
        {"empty integer and wrong kinds", "<key>maxParticles</key><integer></integer>\n"
                                          "<key>speed</key><string>fast</string>\n" +
                                              integer("emitterType", 7) + integer("maxParticles", 1) +
                                              integer("duration", 3),
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 1);   // the later key wins
             EXPECT_FLOAT_EQ(c.speed, 0.f);  // a string is no number: default
             // The file says 7, which is no known emitter type; it falls back to Gravity and does
             // not fail the load.
             EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
             EXPECT_FLOAT_EQ(c.duration, 3.f);  // integers read as reals
         }},
        {"oversized count is clamped", integer("maxParticles", 5000000),
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, ParticleConfig::kParticleLimit); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is parsed directly and nothing is written to disk. The first case names
        // spark.png, which this test does not provide, and must still count as loaded: a missing
        // picture does not make a file bad.
        ParticleSystem* s = ParticleSystem::createWithData(particleFile(c.entries), "case.plist");
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isLoaded());
        c.check(s->getConfig());
    }
}

// Hostile files: counts and sizes far beyond any effect are clamped in the
// reader, so what is drawn stays bounded (count x size x size), and each file
// says so once in the log however often it is played.
TEST_F(ParticleTest, HugeCountsAndSizesAreClampedAndLoggedOncePerFile) {
    const float limit = ParticleConfig::kSizeLimit;
    const struct Case {
        const char* name;
        std::string entries;
        // A finish size of -1 means "same as the start size", so the clamp has to leave it as -1.
        float startSize, finishSize;  // expected base sizes after the clamp
    } cases[] = {
        {"10,000 particles of 2,000 points", integer("maxParticles", 10000) + real("startParticleSize", 2000) +
                                                 real("finishParticleSize", 2000),
         limit, limit},
        {"100,000 points and a huge variance", integer("maxParticles", 500) + real("startParticleSize", 100000) +
                                                   real("startParticleSizeVariance", 1e30) +
                                                   real("finishParticleSize", 10) +
                                                   real("finishParticleSizeVariance", 1e6),
         limit, 10.f},
        {"a finish size of -1 follows the clamped start", real("startParticleSize", 5000) +
                                                              real("finishParticleSize", -1),
         limit, -1.f},
    };
    // The requested start sizes of 2,000, 100,000 and 5,000 must all come out at the limit. Each
    // case builds its file name from its own name, because the warning is given once per file:
    // with a shared name, the second case would find the log empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        const std::string text = particleFile(c.entries + real("particleLifespan", 1) + real("speed", 50) +
                                              real("angleVariance", 180));
        // Cleared before the first load, so the count below covers exactly the two loads of this
        // file.
        logs.clear();
        ParticleSystem* s = ParticleSystem::createWithData(text, file);
        ParticleSystem::createWithData(text, file);  // played again: no second line
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(logs.count(file), 1u);

        const ParticleConfig& config = s->getConfig();
        EXPECT_LE(config.maxParticles, ParticleConfig::kParticleLimit);
        // The largest size a particle can be born or end with. For a finish size of -1 the second
        // sum stays below the first, so the start size decides.
        const float largest = std::max(config.startSize + config.startSizeVariance, config.finishSize + config.finishSizeVariance);
        // Bounds the total area drawn. As the start size is expected to stay at the limit, it is
        // the number of particles that has to give way: at most kAreaLimit / limit² of them may
        // remain.
        EXPECT_LE(float(config.maxParticles) * largest * largest, ParticleConfig::kAreaLimit);
        EXPECT_FLOAT_EQ(config.startSize, c.startSize);
        EXPECT_FLOAT_EQ(config.finishSize, c.finishSize);
        // The variance is bounded together with its base. In the second case the base already
        // stands at the limit, so nothing may be left of the variance of 1e30.
        EXPECT_LE(config.startSize + config.startSizeVariance, limit);
        if (config.finishSize != -1.f) {
            EXPECT_LE(config.finishSize + config.finishSizeVariance, limit);
        }

        s->setTexture(Texture2D::create(8, 8));
        s->setPosition(Vec2(100, 100));
        scene->addChild(s);
        // 90 frames make 1.5 s, longer than the 1 s life, so the first particles have died and
        // been replaced by the time the frame is drawn.
        for (int i = 0; i < 90; ++i) director()->stepFrame(1.f / 60.f);
        RecordingQueue q = drawScene();
        int quads = 0;
        float widest = 0.f;
        for (const auto* call : q.triangles()) {
            quads += static_cast<int>(call->indices.size() / 6);
            // Four vertices in a row form one quad. Comparing each pair of its corners finds the
            // widest distance, the diagonal, however the quad is turned.
            for (size_t v = 0; v + 3 < call->vertices.size(); v += 4)
                for (size_t a = v; a < v + 4; ++a)
                    for (size_t b = a + 1; b < v + 4; ++b)
                        widest = std::max(widest, call->vertices[a].position.distance(call->vertices[b].position));
        }
        EXPECT_GT(quads, 0);
        EXPECT_LE(quads, ParticleConfig::kParticleLimit);
        // A square of side limit has a diagonal of limit times the root of 2; the extra half point
        // allows for rounding.
        EXPECT_LE(widest, limit * std::sqrt(2.f) + 0.5f);  // a quad's diagonal
        // Taken off so that the next case draws and counts its own quads alone.
        s->removeFromParent();
    }
}

TEST_F(ParticleTest, BlendFactorsChooseTheBlendMode) {
    // Pairs of blend numbers with the mode expected for each. Two pairs give Additive, and the
    // last one, 774 with 0, matches none of the special modes and is drawn as Alpha.
    struct Case {
        int src, dst;
        BlendMode mode;
    } cases[] = {{770, 771, BlendMode::Alpha},
                 {770, 1, BlendMode::Additive},
                 {1, 1, BlendMode::Additive},
                 {1, 771, BlendMode::Premultiplied},
                 {774, 0, BlendMode::Alpha}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + "/" + std::to_string(c.dst));
        ParticleSystem* s = ParticleSystem::createWithData(
            particleFile(integer("blendFuncSource", c.src) + integer("blendFuncDestination", c.dst)), "b.plist");
        EXPECT_EQ(s->getBlendMode(), c.mode);
    }
}

// Covers a dict that is never closed, an array where the dict should be, a key without a value and
// a file that does not exist. In each case create() still returns a system, so callers need no
// null check; isLoaded() tells the difference, and the log names the file.
TEST_F(ParticleTest, MalformedOrMissingFileGivesAnEmptySystemThatNeverDraws) {
    const std::pair<const char*, std::string> cases[] = {
        {"broken.plist", "<plist><dict><key>maxParticles</key><integer>50</integer>"},
        {"array.plist", "<plist><array><integer>1</integer></array></plist>"},
        {"keyless.plist", "<plist><dict><key>maxParticles</key></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        logs.clear();
        ParticleSystem* s = load(c.first, c.second);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isLoaded());
        EXPECT_TRUE(logged(c.first));
        scene->addChild(s);
        // A whole second would be time enough for a system with default settings to emit; an
        // unloaded one must stay at zero.
        director()->advance(1.f);
        EXPECT_EQ(s->getParticleCount(), 0);
        EXPECT_EQ(quadsDrawn(), 0);
        s->removeFromParent();
    }
    logs.clear();
    ParticleSystem* missing = ParticleSystem::create("nowhere.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_TRUE(logged("nowhere.plist"));
}

// An empty system is not dead for good: setConfig() turns it into a loaded one that emits. At four
// a second, the 0.25 s step gives exactly one particle.
TEST_F(ParticleTest, EmptySystemGivenSettingsStartsEmitting) {
    ParticleSystem* s = ParticleSystem::create("nowhere.plist");
    scene->addChild(s);
    s->setConfig(still(4, 1.f));
    EXPECT_TRUE(s->isLoaded());
    director()->stepFrame(0.25f);
    EXPECT_EQ(s->getParticleCount(), 1);
}

// A float ends near 3.4e38. In the first step gravity adds 0.25 x 3.0e38 to a speed of 3.0e38,
// giving 3.75e38, which overflows to infinity. Such particles still live and are counted, but no
// quad may be made from them.
TEST_F(ParticleTest, ParticlesThatOverflowAreNotDrawn) {
    ParticleConfig c = still(4, 1.f);
    c.speed = 3.0e38f;
    c.gravity = Vec2(3.0e38f, 3.0e38f);
    ParticleSystem* s = onStage(c);
    director()->stepFrame(0.25f);
    director()->stepFrame(0.25f);
    EXPECT_EQ(s->getParticleCount(), 2);
    EXPECT_EQ(quadsDrawn(), 0);  // their positions are no longer finite
}

// spark.png lies both beside a.plist and in common, which comes first in the search paths, so only
// a lookup beside the file can give the expected path. b.plist names a picture found in common
// alone and falls back to the search paths; c.plist names one found nowhere.
TEST_F(ParticleTest, TextureIsFoundNextToTheFileBeforeTheSearchPaths) {
    writeFile("particle/fx/spark.png", "png");
    writeFile("common/spark.png", "png");
    writeFile("common/only_here.png", "png");
    writeFile("particle/fx/a.plist", particleFile("<key>textureFileName</key><string>spark.png</string>"));
    writeFile("particle/fx/b.plist", particleFile("<key>textureFileName</key><string>only_here.png</string>"));
    writeFile("particle/fx/c.plist", particleFile("<key>textureFileName</key><string>absent.png</string>"));
    FileUtils::getInstance().setResourceRoot(dir);
    FileUtils::getInstance().setSearchPaths({"common", "particle"});

    ParticleSystem* beside = ParticleSystem::create("fx/a.plist");
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTexture()->getPath(), dir + "/particle/fx/spark.png");

    ParticleSystem* searched = ParticleSystem::create("fx/b.plist");
    ASSERT_NE(searched->getTexture(), nullptr);
    EXPECT_EQ(searched->getTexture()->getPath(), dir + "/common/only_here.png");

    logs.clear();
    ParticleSystem* absent = ParticleSystem::create("fx/c.plist");
    // Without its picture the system still loads and keeps its settings; it has no texture, and
    // the log names the missing file.
    EXPECT_TRUE(absent->isLoaded());
    EXPECT_EQ(absent->getTexture(), nullptr);
    EXPECT_TRUE(logged("absent.png"));
}

// The particle is already alive when the texture is changed. The single draw call with the new
// texture shows that the texture belongs to the system and is not fixed at a particle's birth.
TEST_F(ParticleTest, SetTextureReplacesWhatIsDrawn) {
    ParticleSystem* s = onStage(still(4, 1.f));
    director()->stepFrame(0.25f);
    Texture2D* hair = Texture2D::create(16, 16);
    s->setTexture(hair);
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->texture, hair);
}

// Reads the real particle files from the source tree, so a newly added effect is checked without a
// change here. Each must load without a "malformed" line in the log and name a texture.
TEST_F(ParticleTest, EveryParticleFileOfTheGameReadsCleanlyAndItsBurstsEnd) {
    const std::string root = std::string(SALON_SOURCE_DIR) + "/assets/particles";
    std::vector<std::string> files;
    for (const std::string sub : {"", "/moregames"}) {
        // A directory that cannot be opened is passed over; the check for an empty list below
        // covers the case where neither gave a file.
        if (DIR* d = opendir((root + sub).c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                // The length test comes first because size() - 6 would wrap round for shorter
                // names and make compare() throw. Being strict, it also skips a file called just
                // ".plist".
                if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0)
                    files.push_back(root + sub + "/" + name);
            }
            closedir(d);
        }
    }
    // Skips the test where the assets are absent, since the loop would otherwise pass without
    // having checked anything.
    if (files.empty()) GTEST_SKIP() << "no particle files under " << root;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        logs.clear();
        ParticleSystem* s = ParticleSystem::create(file);
        ASSERT_TRUE(s->isLoaded());
        EXPECT_FALSE(logged("malformed")) << (logs.empty() ? "" : logs[0]);
        EXPECT_FALSE(s->getConfig().textureFileName.empty());
        scene->addChild(s);
        // Three seconds must outlast every timed effect, its duration and its last particle's life
        // together. An effect file that runs longer fails here even if it reads well.
        director()->advance(3.f);
        // A duration of 0 or more is a burst and must be over by now; a negative one runs for ever
        // and must still have particles alive.
        if (s->getConfig().duration >= 0.f) EXPECT_TRUE(s->isFinished());
        else EXPECT_GT(s->getParticleCount(), 0);
        s->removeFromParent();
    }
}

// --- Emission and life ------------------------------------------------------------

TEST_F(ParticleTest, EmitsForItsDurationThenDrawsNothingAfterTheLastParticleDies) {
    ParticleConfig c = still(4, 1.f);  // 4 a second
    c.duration = 0.5f;
    ParticleSystem* s = onStage(c);
    // dt 0.25: one particle per step for the 0.5 s of emission; each lives 1 s.
    const int expected[] = {1, 2, 2, 1, 0, 0};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        director()->stepFrame(0.25f);
        EXPECT_EQ(s->getParticleCount(), expected[step]);
        EXPECT_EQ(quadsDrawn(), expected[step]);
        // Active means still emitting. That ends with step 1, when 0.5 s have passed, though two
        // particles are then alive; isFinished() holds only once they are gone too.
        EXPECT_EQ(s->isActive(), step < 1);
    }
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(s->getParent(), scene);  // stays until told otherwise
}

TEST_F(ParticleTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    ParticleConfig c = still(4, 1.f);
    c.duration = 0.25f;
    ParticleSystem* s = onStage(c);
    s->setAutoRemoveOnFinish(true);
    // Removal destroys the system, after which s must not be touched. The weak pointer turns null
    // instead and can be asked at any time.
    WeakPtr<ParticleSystem> link(s);
    director()->advance(0.5f);
    EXPECT_EQ(s->getParent(), scene);
    director()->advance(1.5f);
    EXPECT_EQ(link.get(), nullptr);  // removed and destroyed at the end of the frame
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// At 40 a second and an average life of 0.5 s, about 20 particles would be alive. The variance
// stretches lives to between 0.2 and 0.8 s, so at times more would be due, and emission has to
// hold back at the maximum.
TEST_F(ParticleTest, ForeverSystemKeepsAtMostMaxParticles) {
    ParticleConfig c = still(20, 0.5f);  // 40 a second
    c.lifespanVariance = 0.3f;
    ParticleSystem* s = onStage(c);
    int most = 0;
    for (int i = 0; i < 180; ++i) {
        director()->stepFrame();
        most = std::max(most, s->getParticleCount());
        ASSERT_LE(s->getParticleCount(), 20);
    }
    EXPECT_TRUE(s->isActive());
    // Keeps the upper bound from being met by a system that hardly emits: at some moment the pool
    // must have been at least three quarters full.
    EXPECT_GE(most, 15);
}

// The 2 s after stopSystem() outlast the 1 s life, so the system is finished before the reset. One
// particle after the next 0.25 s step shows that emission starts afresh, with no births owed for
// the time it stood still.
TEST_F(ParticleTest, ResetStartsAStoppedSystemAgain) {
    ParticleSystem* s = onStage(still(4, 1.f));
    director()->stepFrame(0.25f);
    s->stopSystem();
    director()->advance(2.f);
    EXPECT_TRUE(s->isFinished());
    s->resetSystem();
    director()->stepFrame(0.25f);
    EXPECT_EQ(s->getParticleCount(), 1);
}

// All three share settings, place and frames, so the seed is the one difference: a and b keep the
// 7 from onStage, other gets 8. Positions are compared exactly, which holds only while equal seeds
// lead to the same draws in the same order.
TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    ParticleConfig c = still(50, 1.f);
    c.speed = 100.f;
    c.speedVariance = 50.f;
    c.angleVariance = 180.f;
    c.sourcePositionVariance = Vec2(30, 30);
    ParticleSystem* a = onStage(c);
    ParticleSystem* b = onStage(c);
    ParticleSystem* other = onStage(c);
    // Must come before the first frame, as particles already born would keep what they drew from
    // the old seed.
    other->setRandomSeed(8);
    director()->advance(0.5f);
    EXPECT_EQ(a->getParticlePositions(), b->getParticlePositions());
    EXPECT_NE(a->getParticlePositions(), other->getParticlePositions());
}

// --- Motion -------------------------------------------------------------------------

TEST_F(ParticleTest, AnglesPointRightAtZeroAndTurnCounterClockwise) {
    // Emission angles count counter-clockwise from the right, while a node's rotation counts
    // clockwise, so the two work against each other: angle 0 on a node turned by 90 sends
    // particles the same way as angle -90 on an unturned one.
    struct Case {
        float angle;
        float emitterRotation;  // the node's, clockwise
        Vec2 expected;          // after 0.5 s at 100 points a second from (100, 100)
    } cases[] = {
        {0, 0, {150, 100}}, {90, 0, {100, 150}}, {180, 0, {50, 100}}, {-90, 0, {100, 50}},
        {0, 90, {100, 50}},  // a node turned clockwise by 90 degrees sends "right" down
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        ParticleConfig c = still(2, 1.f);  // 2 a second: the first one is born in the first 0.5 s step
        c.speed = 100.f;
        c.angle = k.angle;
        ParticleSystem* s = onStage(c);
        s->setRotation(k.emitterRotation);
        // A particle born in a step is moved through the whole of it: 0.5 s at 100 points a second
        // puts it 50 points from the emitter.
        director()->stepFrame(0.5f);
        const auto positions = s->getParticlePositions();
        ASSERT_EQ(positions.size(), 1u);
        EXPECT_NEAR(positions[0].x, k.expected.x, 1e-3);
        EXPECT_NEAR(positions[0].y, k.expected.y, 1e-3);
        s->removeFromParent();
    }
}

// Positions are kept in the scene's space, not the emitter's. After the carrier jumps, the
// particle flies on from (150, 100) for 0.25 s at 100 points a second and reaches 175.
TEST_F(ParticleTest, ParticlesKeepTheirBirthPlaceWhenTheEmitterMoves) {
    Node* carrier = Node::create();
    carrier->setPosition(Vec2(100, 100));
    scene->addChild(carrier);
    ParticleConfig c = still(2, 1.f);
    c.speed = 100.f;
    ParticleSystem* s = ParticleSystem::createWithConfig(c);
    carrier->addChild(s);
    director()->stepFrame(0.5f);  // born at (100, 100), now at (150, 100)
    carrier->setPosition(Vec2(500, 500));
    director()->stepFrame(0.25f);
    const auto positions = s->getParticlePositions();
    // Still one particle: at two a second, the next is due at 1 s and only 0.75 s have passed.
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions[0].x, 175.f, 1e-3);
    EXPECT_NEAR(positions[0].y, 100.f, 1e-3);
    // And it is drawn there: the quad is centred on it.
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0]->vertices;
    // Vertices 0 and 3 are opposite corners, so their midpoint is the quad's centre.
    EXPECT_NEAR((v[0].position.x + v[3].position.x) / 2, 175.f, 1e-3);
    EXPECT_NEAR((v[0].position.y + v[3].position.y) / 2, 100.f, 1e-3);
}

// Pins the order within a step: speed changes first, then the place moves by the new speed. Moving
// first would leave the particle at 0 after the first step and at -50 after the second, not at
// -175.
TEST_F(ParticleTest, GravityPullsAlongItsAxis) {
    ParticleConfig c = still(2, 2.f);  // 1 a second
    c.gravity = Vec2(0, -100);
    ParticleSystem* s = onStage(c, Vec2(0, 0));
    director()->stepFrame(1.f);  // v = -100, y = -100 after one step of 1 s
    director()->stepFrame(0.5f);  // v = -150, y = -175
    const auto positions = s->getParticlePositions();
    ASSERT_GE(positions.size(), 1u);
    EXPECT_NEAR(positions[0].y, -175.f, 1e-3);
    EXPECT_NEAR(positions[0].x, 0.f, 1e-3);
}

// In radial mode the place comes from an angle and a radius about the emitter. After 1 s of a 2 s
// life the radius has shrunk from 100 to 50 and the angle has turned from 0 to 90 degrees,
// straight up: (200, 200 + 50).
TEST_F(ParticleTest, RadialModeCirclesInwards) {
    ParticleConfig c = still(2, 2.f);  // 1 a second
    c.mode = ParticleConfig::Mode::Radial;
    c.maxRadius = 100.f;
    c.minRadius = 0.f;
    c.rotatePerSecond = 90.f;
    ParticleSystem* s = onStage(c, Vec2(200, 200));
    director()->stepFrame(1.f);  // a quarter turn, half way from radius 100 to 0
    const auto positions = s->getParticlePositions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions[0].x, 200.f, 1e-3);
    EXPECT_NEAR(positions[0].y, 250.f, 1e-3);
}

TEST_F(ParticleTest, SizeAndColourChangeLinearlyOverALife) {
    ParticleConfig c = still(2, 1.f);  // 2 a second
    c.startSize = 10.f;
    c.finishSize = 30.f;
    // Red and alpha fall from full to nothing while blue rises, so at half life all three stand at
    // the middle and green stays at 0.
    const float start[4] = {1, 0, 0, 1}, finish[4] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        c.startColor[i] = start[i];
        c.finishColor[i] = finish[i];
    }
    ParticleSystem* s = onStage(c);
    s->setScale(2.f);  // the emitter's scale reaches its particles
    director()->stepFrame(0.5f);
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 40.f, 1e-3);  // size 20 at half life, times 2
    EXPECT_NEAR(v[2].position.y - v[0].position.y, 40.f, 1e-3);
    // Half of 255 is 127.5, so one step either way is allowed for rounding.
    EXPECT_NEAR(v[0].color.r, 128, 1);
    EXPECT_EQ(v[0].color.g, 0);
    EXPECT_NEAR(v[0].color.b, 128, 1);
    EXPECT_NEAR(v[0].color.a, 128, 1);
    // Corners: bottom-left, bottom-right, top-left, top-right; v runs down the picture.
    EXPECT_EQ(v[0].u, 0.f);
    EXPECT_EQ(v[0].v, 1.f);
    EXPECT_EQ(v[3].u, 1.f);
    EXPECT_EQ(v[3].v, 0.f);
}

// The node's own colour and opacity multiply into those of its particles. These are white and
// opaque, so the vertex shows the node's values unchanged: red 255, green 0 and alpha 128.
TEST_F(ParticleTest, NodeOpacityAndColourTintTheParticles) {
    ParticleSystem* s = onStage(still(4, 1.f));
    s->setOpacity(128);
    s->setColor(Color3B(255, 0, 255));
    director()->stepFrame(0.25f);
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    const Color4B col = calls[0]->vertices[0].color;
    EXPECT_EQ(col.r, 255);
    EXPECT_EQ(col.g, 0);
    EXPECT_EQ(col.a, 128);
}

}  // namespace
