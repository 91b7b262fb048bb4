// The game's particle files as they play: bursts end by themselves within
// 3 s, sprays keep emitting while their tool is held, and no system ever has
// more than about 150 particles alive, so a show page with several fireworks
// stays inside the frame budget.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Layer.h"

namespace {

// Plays a list of particle files one at a time on a live scene and checks how each one ends. The
// fixture supplies a reset director, the file search paths and a running scene. The test loads a
// file, adds its system to that scene, steps 180 frames while noting the peak particle count, then
// compares the final state with the kind given in the table. The system is removed before the next
// one is loaded, so a count belongs to one file.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        auto& files = engine::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(SALON_ASSET_TREE);
        for (const char* dir : {"common", "sound", "particle"}) files.addSearchPath(dir);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance().reset();
    }
    engine::Scene* scene = nullptr;
};

TEST_F(ParticleFiles, BurstsEndAndSpraysGoOnWithModestCounts) {
    struct Case {
        std::string file;
        bool burst;
    };
    std::vector<Case> cases = {
        {"home_start.plist", true}, {"xiaoxing.plist", true},    {"sanhua1.plist", true},
        {"sanhua2.plist", true},    {"sanhua3.plist", true},     {"xing.plist", true},
        {"zhanshi1.plist", true},   {"zhanshi2.plist", true},    {"pentou.plist", false},
        {"chuifengji.plist", false}, {"penxin.plist", false},    {"paopao.plist", false},
        {"diaofa.plist", false},    {"penwu.plist", false},      {"moregames/anniu_gen.plist", false},
    };
    // Adds yanhua1.plist to yanhua7.plist, which must end like the bursts in the table.
    for (int i = 1; i <= 7; ++i) cases.push_back({"yanhua" + std::to_string(i) + ".plist", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::ParticleSystem* system = engine::ParticleSystem::create(c.file);
        ASSERT_TRUE(system->isLoaded());
        ASSERT_NE(system->getTexture(), nullptr) << "its texture sits next to it";
        // A fixed seed, set before the first frame, keeps the peak count repeatable from run to
        // run.
        system->setRandomSeed(7);
        system->setPosition(384, 512);
        scene->addChild(system);
        int most = 0;
        for (int frame = 0; frame < 180; ++frame) {  // 3 s
            engine::Director::getInstance()->stepFrame();
            most = std::max(most, system->getParticleCount());
        }
        // Without this, a system that never emitted would pass the upper limit with a peak of 0.
        EXPECT_GT(most, 0);
        EXPECT_LE(most, 160);
        if (c.burst) {
            EXPECT_TRUE(system->isFinished()) << "a burst is over within 3 s";
        } else {
            EXPECT_TRUE(system->isActive()) << "a spray keeps going while its tool is held";
        }
        system->removeFromParent();
    }
}

}  // namespace
