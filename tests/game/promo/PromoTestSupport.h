// Shared set-up of the promotion tests: a fresh director with a running
// scene, fresh game state and feed, a log capture, a scratch folder, icons
// written as small PNGs, and a frame pump that waits for the network.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "PromoCatalogue.h"
#include "ScratchDir.h"
#include "Waiting.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "promo/AppManager.h"
#include "state/TikoData.h"

namespace promotest {

using testsupport::ScratchDir;

// Writes NAME.png (size x size, one colour per name) for every icon of the catalogue.
inline bool writeIcons(const PromoCatalogue& catalogue, const std::string& dir, int size = 48) {
    unsigned hue = 0;
    for (const std::string& name : catalogue.iconNames()) {
        hue += 37;
        engine::Image image(size, size, engine::Color4B(hue % 256, (hue * 3) % 256, 200, 255));
        if (!image.saveToPNG(dir + "/" + name + ".png")) return false;
    }
    return true;
}

inline PromoCatalogue sampleCatalogue() {
    PromoCatalogue catalogue;
    std::string error;
    if (!catalogue.loadFile(PROMO_SAMPLE_CATALOGUE, error)) ADD_FAILURE() << error;
    return catalogue;
}

// Every package of a catalogue's list, as the host would report them installed.
inline std::vector<std::string> packagesOf(const PromoCatalogue& catalogue, int type) {
    std::vector<std::string> out;
    for (const CatalogueApp& app : catalogue.list(type)) out.push_back(app.link.substr(app.link.find('=') + 1));
    return out;
}

class PromoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        longestFrameMs = 0.0;
        log_.listen();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        // Short waits and a fixed seed: the same retries every run, in seconds of game time.
        feed()->setRetrySettings({0.1, 60.0, 20261223});
    }
    void TearDown() override {
        resetAll();
        engine::setLogSink({});
    }
    static void resetAll() {
        engine::HttpClient::getInstance()->shutdown();  // nothing in flight calls back into the next test
        engine::Director::getInstance()->reset();
        AppManager::resetInstance();
        TikoData::resetInstance();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static AppManager* feed() { return AppManager::getInstance(); }

    // Steps 1/60 s frames until done() or the real-time limit. Time runs as
    // fast as the machine allows, except while a request is in flight: then
    // frames are paced to real time, so the network is as slow as a player
    // would see it, however loaded the machine is (so is the feed's reading
    // and decoding off the main thread).
    static bool pumpUntil(const std::function<bool()>& done, double realSeconds = 20.0) {
        return testsupport::pumpPacedUntil(done, realSeconds, &longestFrameMs, [] { return feed()->isBusy(); });
    }
    // Runs the given game time (and waits for answers on the way).
    void pumpGameSeconds(double seconds, double realSeconds = 20.0) {
        const double until = director()->getTotalTime() + seconds;
        pumpUntil([&] { return director()->getTotalTime() >= until; }, realSeconds);
    }

    void requestAllLists() {
        feed()->addXinAppHttp();
        feed()->addHuoBaoAppHttp();
        feed()->addTuiChuAppHttp();
    }
    bool allLoaded() const {
        return feed()->isXinLoaded && feed()->isHuoBaoLoaded && feed()->isTuiChuLoaded;
    }
    static bool allPictures() {
        for (const auto* list : {&feed()->tuiChuApps, &feed()->xinApps, &feed()->huoBaoApps})
            for (const APP_TYPE& app : *list)
                if (!app.picture) return false;
        return true;
    }

    std::vector<std::string> logs() const { return log_.lines(); }
    size_t countLogs(const std::string& fragment) const { return log_.count(fragment); }
    bool logged(const std::string& fragment) const { return log_.logged(fragment); }

    engine::Scene* scene = nullptr;
    static inline double longestFrameMs = 0.0;  // the longest frame pumpUntil stepped in this test

private:
    testsupport::LogCapture log_;
};

}  // namespace promotest
