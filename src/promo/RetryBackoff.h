// When to ask again after a failed request: exponential back-off with full
// jitter. The n-th failure in a row waits a random time between 0 and
// base * 2^(n-1), that ceiling capped (1 s, 2 s, 4 s ... 60 s by default).
//
// Design note: full jitter spreads the retries of many phones that lost the
// network at the same moment, so they do not come back in one wave. The
// random source is seeded, so a test sees the same waits every run.
#pragma once

#include <cstdint>
#include <random>

class RetryBackoff {
public:
    struct Settings {
        double baseSeconds = 1.0;
        double capSeconds = 60.0;
        uint32_t seed = 0;  // 0: a fresh seed from the system
    };

    RetryBackoff() : RetryBackoff(Settings()) {}
    explicit RetryBackoff(const Settings& settings);

    // The longest wait after the given number of failures in a row (>= 1);
    // 0 for none.
    static double ceilingFor(int failures, double baseSeconds, double capSeconds);

    // A wait in [0, ceilingFor(failures)]; draws from the seeded source.
    double nextDelay(int failures);

    const Settings& getSettings() const { return settings_; }

private:
    Settings settings_;
    std::mt19937 random_;
};
