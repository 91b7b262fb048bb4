// Shared set-up for the widget tests: a fresh director with a running scene,
// collected log lines, a texture loader that makes plain 8 x 8 textures, a
// scratch folder for files, and a render queue that records what is drawn.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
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

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        logs.listen();
        ASSERT_FALSE(dir.empty());
        engine::FileUtils::getInstance().reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::TextureCache::getInstance().setLoader(
            [](const std::string&) { return engine::Texture2D::create(8, 8); });
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        director()->reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::TextureCache::getInstance().setLoader(nullptr);
        engine::FileUtils::getInstance().reset();
        engine::setLogSink(nullptr);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Writes a file under the scratch folder; returns its full path.
    std::string writeFile(const std::string& relative, const std::string& text) {
        return scratch.write(relative, text);
    }

    bool logged(const std::string& fragment) const { return logs.logged(fragment); }

    RecordingQueue drawScene() {
        RecordingQueue q;
        scene->visit(q, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        return q;
    }

    engine::Scene* scene = nullptr;
    testsupport::LogCapture logs;
    testsupport::ScratchDir scratch{"salon-widgets"};
    const std::string dir = scratch.path();
};
