// The driver tests' fixture: a GameDriver on the build's asset tree, with
// the game's log kept out of the test output.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "play/GameDriver.h"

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

    GameDriver driver;
};
