// Cost of a particle system per frame at steady state, for systems of
// different sizes: update (emission, motion, deaths) and building the quads
// for a draw. The time per live particle should stay flat as N grows.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"

using namespace engine;

namespace {

// Takes the quads in place of a renderer, so BM_Draw times only the building of vertices:
// triangles are counted and dropped, and clip calls do nothing.
class NullQueue : public RenderQueue {
public:
    void addTriangles(Texture2D*, BlendMode, const Vertex* v, int n, const int*, int) override {
        // Makes the vertex pointer count as used, so the optimiser cannot drop the work that
        // filled the array.
        benchmark::DoNotOptimize(v);
        vertices += n;
    }
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    long vertices = 0;
};

// The system comes back with one extra reference, which each benchmark gives up with release()
// before it drains the pool.
ParticleSystem* makeSystem(int n) {
    ParticleConfig c;
    c.maxParticles = n;
    c.lifespan = 1.f;
    c.lifespanVariance = 0.5f;
    c.angle = 90.f;
    c.angleVariance = 40.f;
    c.speed = 200.f;
    c.speedVariance = 50.f;
    c.gravity = Vec2(0, -300);
    c.radialAccel = 10.f;
    c.tangentialAccel = 5.f;
    c.finishSize = 4.f;
    c.rotationEnd = 180.f;
    ParticleSystem* s = ParticleSystem::createWithConfig(c);
    s->retain();
    s->setRandomSeed(1);
    // 120 steps of 1/60 s make 2 s, longer than the longest life of 1 + 0.5 s, so deaths already
    // balance births when timing starts.
    for (int i = 0; i < 120; ++i) s->update(1.f / 60.f);  // reach steady state
    return s;
}

void BM_Update(benchmark::State& state) {
    ParticleSystem* s = makeSystem(static_cast<int>(state.range(0)));
    long particles = 0;
    for (auto _ : state) {
        s->update(1.f / 60.f);
        particles += s->getParticleCount();
    }
    state.counters["live"] = s->getParticleCount();
    // The inverted rate is elapsed seconds divided by the particles summed over all iterations: 5
    // ms for 1,000,000 particles gives 5e-9, or 5 ns.
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    s->release();
    AutoreleasePool::getInstance().drain();
}

void BM_Draw(benchmark::State& state) {
    ParticleSystem* s = makeSystem(static_cast<int>(state.range(0)));
    NullQueue q;
    long particles = 0;
    for (auto _ : state) {
        // No update runs between draws, so every iteration builds quads for the same particles.
        s->draw(q, AffineTransform::identity(), 255, Color3B::WHITE);
        particles += s->getParticleCount();
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    s->release();
    AutoreleasePool::getInstance().drain();
}

}  // namespace

BENCHMARK(BM_Update)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Draw)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
