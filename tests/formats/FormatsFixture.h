// Each test gets a fresh director, a scratch folder as the resource root, and
// a texture decoder that needs no GPU: a picture file holds its own size as
// text ("64x32"), and the texture is a plain Texture2D of that size. Log
// lines are collected so tests can check what was reported.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordingQueue.h"
#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Texture2D.h"

class FormatsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        logs.listen();
        ASSERT_FALSE(root.empty());
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(root);
        engine::TextureCache::getInstance().setLoader([](const std::string& path) -> engine::Texture2D* {
            std::ifstream in(path);
            int w = 0, h = 0;
            char x = 0;
            if (!(in >> w >> x >> h) || x != 'x') return nullptr;
            return engine::Texture2D::create(w, h);
        });
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::TextureCache::getInstance().setLoader(&engine::TextureCache::decodeFile);
        engine::FileUtils::getInstance().reset();
        engine::setLogSink(nullptr);
    }

    void write(const std::string& name, const std::string& content) { scratch.write(name, content); }
    void picture(const std::string& name, int w, int h) { write(name, std::to_string(w) + "x" + std::to_string(h)); }

    bool logged(const std::string& fragment) const { return logs.logged(fragment); }
    std::string allLogs() const { return logs.text(); }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame();
    }

    testsupport::ScratchDir scratch{"salon-formats"};
    const std::string root = scratch.path();
    engine::Scene* scene = nullptr;
    testsupport::LogCapture logs;
};
