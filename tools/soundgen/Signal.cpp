/*
 * Works in place on whole sample buffers: measures the peak, scales to a level, fades the ends,
 * folds a tail and takes out slow offset. The stereo forms handle each channel in turn, but
 * levelling uses one peak for both, which keeps the left-right balance. Folding sets a new buffer
 * length; the others keep it.
 */
#include "tools/soundgen/Signal.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

float peakOf(const Mono& x) {
    float p = 0.0f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

float peakOf(const Stereo& x) { return std::max(peakOf(x.left), peakOf(x.right)); }

static void scale(Mono& x, double g) {
    for (float& v : x) v = static_cast<float>(v * g);
}

void normalizeTo(Mono& x, double db) {
    float p = peakOf(x);
    // Silence has no peak to divide by, so it stays as it is.
    if (p <= 0.0f) return;
    scale(x, dbToGain(db) / p);
}

void normalizeTo(Stereo& x, double db) {
    float p = peakOf(x);
    if (p <= 0.0f) return;
    scale(x.left, dbToGain(db) / p);
    scale(x.right, dbToGain(db) / p);
}

void fadeEdges(Mono& x, double inSeconds, double outSeconds) {
    int n = static_cast<int>(x.size());
    int a = std::min(n, frames(inSeconds));
    int b = std::min(n, frames(outSeconds));
    for (int i = 0; i < a; ++i) x[i] *= static_cast<float>(i) / a;
    for (int i = 0; i < b; ++i) x[n - 1 - i] *= static_cast<float>(i) / b;
}

void wrapTail(Mono& x, int period) {
    int n = static_cast<int>(x.size());
    if (period <= 0 || period >= n) {
        x.resize(std::max(period, 0), 0.0f);
        return;
    }
    // The modulo lets a tail longer than one period go round again: with period 4 and 10 samples,
    // samples 4 and 8 both land on 0.
    for (int i = period; i < n; ++i) x[(i - period) % period] += x[i];
    x.resize(period);
}

void wrapTail(Stereo& x, int period) {
    wrapTail(x.left, period);
    wrapTail(x.right, period);
}

void removeDc(Mono& x, bool circular) {
    const double k = 1.0 - std::exp(-kTwoPi * 10.0 / kRate);
    double mean = 0.0;
    // A circular pass first lets the tracker settle on the loop's own level.
    if (circular)
        for (float v : x) mean += k * (v - mean);
    for (float& v : x) {
        mean += k * (v - mean);
        v = static_cast<float>(v - mean);
    }
}

}  // namespace soundgen
