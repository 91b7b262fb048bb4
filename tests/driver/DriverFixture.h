// The driver tests' fixture: a GameDriver on the build's asset tree, with
// logs kept quiet (missing pages and pictures are expected while the pages
// are not all part of the game).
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
