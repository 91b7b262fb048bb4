/*
 * Turns a count of failures in a row into a random wait: the constructor repairs the settings and
 * seeds the generator, ceilingFor computes the capped limit, and nextDelay draws below it. The
 * caller keeps the failure count; each draw advances the generator.
 */
#include "promo/RetryBackoff.h"

#include <algorithm>
#include <cmath>

RetryBackoff::RetryBackoff(const Settings& settings) : settings_(settings) {
    // Written as a negated comparison so that NaN is replaced too, as well as zero and negative
    // values.
    if (!(settings_.baseSeconds > 0.0)) settings_.baseSeconds = 1.0;
    if (!(settings_.capSeconds >= settings_.baseSeconds)) settings_.capSeconds = settings_.baseSeconds;
    random_.seed(settings_.seed != 0 ? settings_.seed : std::random_device()());
}

double RetryBackoff::ceilingFor(int failures, double baseSeconds, double capSeconds) {
    if (failures <= 0 || !(baseSeconds > 0.0)) return 0.0;
    // 2^62 is far past any cap; stop doubling before the exponent overflows
    const int doublings = std::min(failures - 1, 62);
    // With base 1 and cap 60, the 6th failure gives 2^5 = 32, and the 7th gives 64, which is
    // capped to 60.
    return std::min(capSeconds, std::ldexp(baseSeconds, doublings));
}

double RetryBackoff::nextDelay(int failures) {
    const double ceiling = ceilingFor(failures, settings_.baseSeconds, settings_.capSeconds);
    if (ceiling <= 0.0) return 0.0;
    return std::uniform_real_distribution<double>(0.0, ceiling)(random_);
}
