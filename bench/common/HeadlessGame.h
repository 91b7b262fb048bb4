// The whole game opened headless for a benchmark, on a fresh store of its
// own (with the consent already given, or not) and the recording test host,
// with the game's log kept out of the figures. Closing shuts the game and
// removes the store. Header-only; needs SALON_ASSET_TREE (the bench's CMake
// GAME option).
#pragma once

#include <stdlib.h>  // mkdtemp

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TikoApp.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "play/TestHost.h"

class HeadlessGame {
public:
    HeadlessGame() = default;
    ~HeadlessGame() { close(); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False, with a line on stderr naming tool, when there is no store folder or no view.
    bool open(const char* tool, bool consentGiven, int width = 768, int height = 1024, int safeTop = 0) {
        engine::setLogSink([](const std::string&) {});
        data_ = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
        if (!::mkdtemp(data_.data())) {
            std::fprintf(stderr, "%s: no folder for the store\n", tool);
            data_.clear();
            return false;
        }
        if (consentGiven) {
            TikoApp::useIdentity();  // the store's file name is the game's
            engine::KeyValueStore store;
            store.open(data_);
            store.setBool("yinsi_agree", true);
        }
        TestHost::Settings settings;
        settings.picturesDir = data_ + "/pictures";
        host_ = std::make_unique<TestHost>(settings);
        TikoApp::Config c;
        c.width = width;
        c.height = height;
        c.safeTop = safeTop;
        c.assetRoot = SALON_ASSET_TREE;
        c.dataDir = data_;
        c.host = host_.get();
        c.view = TikoApp::View::Headless;
        c.seeded = true;
        open_ = true;
        if (!TikoApp::open(c)) {
            std::fprintf(stderr, "%s: no headless view\n", tool);
            return false;
        }
        TikoApp::start();
        return true;
    }

    void close() {
        if (open_) TikoApp::shutdown();
        open_ = false;
        host_.reset();
        if (!data_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(data_, ignored);
        }
        data_.clear();
    }

private:
    std::string data_;
    std::unique_ptr<TestHost> host_;
    bool open_ = false;
};
