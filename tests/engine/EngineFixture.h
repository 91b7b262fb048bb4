// A fresh director and a running scene of the default 768 x 1024 window for
// every test; logs are collected so tests can check that misuse was reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        logs.listen();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        director()->reset();
        engine::setLogSink(nullptr);
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void drain() { engine::AutoreleasePool::getInstance().drain(); }
    bool logged(const std::string& fragment) const { return logs.logged(fragment); }

    engine::Scene* scene = nullptr;
    testsupport::LogCapture logs;
};
