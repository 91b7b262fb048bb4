// A fresh director and bridge for every test, a sink that records what the
// host reported (and on which thread), and the log lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "bridge/HostBridge.h"
#include "engine/Director.h"
#include "engine/base/Log.h"

struct RecordingSink : HostCallbackSink {
    struct Entry {
        HostCallback callback;
        std::string argument;
        std::thread::id thread;
    };
    void onHostCallback(HostCallback callback, const std::string& argument) override {
        entries.push_back({callback, argument, std::this_thread::get_id()});
    }
    std::vector<Entry> entries;
};

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        logs.listen();
    }
    void TearDown() override {
        resetAll();
        engine::setLogSink(nullptr);
    }
    static void resetAll() {
        engine::Director::getInstance()->reset();
#ifdef SALON_TESTING
        HostBridge::getInstance()->reset();
#else
        HostBridge::getInstance()->setHost(nullptr);
        HostBridge::getInstance()->setSink(nullptr);
#endif
    }
    static HostBridge* bridge() { return HostBridge::getInstance(); }
    static void step() { engine::Director::getInstance()->stepFrame(); }
    bool logged(const std::string& fragment) const { return logs.logged(fragment); }

    testsupport::LogCapture logs;
};
