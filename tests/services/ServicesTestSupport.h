// Shared helpers of the services tests: a scratch folder and a log capture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/base/Log.h"

namespace servicestest {

using testsupport::ScratchDir;

// Collects log lines while alive (from any thread).
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    size_t countContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace servicestest
