// Fuzz target: a particle system built from plist bytes, run for a short
// while and drawn into a queue that checks every index it is handed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ParticleSystem* system = engine::ParticleSystem::createWithData(text, "fuzz.plist");
    if (system) {
        // Keep each run short: a file may ask for thousands of particles.
        engine::ParticleConfig config = system->getConfig();
        if (config.maxParticles > 500) {
            config.maxParticles = 500;
            system->setConfig(config);
        }
        system->setRandomSeed(size);
        system->setPosition(engine::Vec2(100.f, 200.f));
        system->setRotation(30.f);
        fuzzsupport::CheckingQueue queue;
        for (int i = 0; i < 24; ++i) {
            system->update(i % 5 == 0 ? 0.25f : 1.f / 60.f);
            if (i % 6 == 0) system->draw(queue, engine::AffineTransform::identity(), 200, engine::Color3B::WHITE);
        }
        (void)system->getParticlePositions();
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
