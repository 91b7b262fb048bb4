// Collects the engine's log lines while it lives, from any thread, so tests
// can check that misuse and bad input were reported. Shared by every test
// area: a fixture holds one and calls listen() in SetUp (which also forgets
// what its construction caught), a test body may hold its own for a while.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() { listen(); }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Forgets every line so far and (again) takes the engine's log sink.
    void listen() {
        clear();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::string operator[](size_t i) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return i < lines_.size() ? lines_[i] : std::string();
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.size();
    }
    bool empty() const { return size() == 0; }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

    // Lines that contain the fragment.
    size_t count(const std::string& fragment) const {
        size_t n = 0;
        for (const std::string& line : lines())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
    bool logged(const std::string& fragment) const { return count(fragment) > 0; }
    // Every line, each ended by a newline (for failure messages and searches).
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
