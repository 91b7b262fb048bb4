// The driver tests' fixture: a GameDriver on the build's asset tree, with
// the game's log kept out of the test output, and the helpers the plays share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/TikoMainLayer.h"
#include "engine/base/Log.h"
#include "play/GameDriver.h"
#include "play/SceneDump.h"

class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogSink([](const std::string&) {}); }
    void TearDown() override {
        driver.stop();
        engine::setLogSink(nullptr);
    }

    static GameDriver::Options options(bool consentGiven) {
        GameDriver::Options o;
        o.assetRoot = SALON_ASSET_TREE;
        o.consentGiven = consentGiven;
        return o;
    }
    // Script lines that must all run; the failure names the line and dumps the scene.
    void play(const std::string& script) {
        std::string error;
        ASSERT_TRUE(driver.run(script, &error)) << error << "\n" << driver.dump();
    }
    // The class of the page in the main layer ("" when none).
    static std::string pageClass() {
        engine::Node* page = TikoMainLayer::getInstance()->getUINode();
        return page ? SceneDump::className(page) : std::string();
    }

    GameDriver driver;
};
