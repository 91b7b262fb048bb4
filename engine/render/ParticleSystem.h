// A particle emitter read from a particle editor's property list. Particles
// live in one contiguous array; a dead particle is swapped with the last one,
// so an update costs O(live particles) and never allocates once the array has
// grown to maxParticles.
// Design note: particles move freely. Each one keeps the emitter's world
// transform of the moment it was born and is simulated in emitter units
// relative to that frame, so a moving emitter (scissors sweeping across the
// hair) leaves its particles behind, while scale, rotation and flip of the
// emitter and its parents shape them exactly. Space is y up; angles are
// degrees, 0 pointing right, counter-clockwise positive. See docs/particles.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;
class Texture2D;

// Every setting of an emitter, as read from its file (missing keys take the
// defaults written here, also listed in docs/particles.md).
struct ParticleConfig {
    enum class Mode { Gravity = 0, Radial = 1 };

    int maxParticles = 100;
    float duration = -1.f;  // seconds of emission; -1 (any negative) for ever
    float lifespan = 1.f, lifespanVariance = 0.f;
    Mode mode = Mode::Gravity;
    float angle = 0.f, angleVariance = 0.f;  // degrees
    Vec2 sourcePositionVariance;

    // Gravity mode
    float speed = 0.f, speedVariance = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVariance = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVariance = 0.f;
    bool rotationIsDir = false;

    // Radial mode
    float maxRadius = 0.f, maxRadiusVariance = 0.f;  // start radius
    float minRadius = 0.f, minRadiusVariance = 0.f;  // end radius
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    // Appearance over a particle's life
    float startSize = 32.f, startSizeVariance = 0.f;
    float finishSize = -1.f, finishSizeVariance = 0.f;  // -1: the start size
    float startColor[4] = {1.f, 1.f, 1.f, 1.f};         // r, g, b, a in 0..1
    float startColorVariance[4] = {0.f, 0.f, 0.f, 0.f};
    float finishColor[4] = {1.f, 1.f, 1.f, 1.f};
    float finishColorVariance[4] = {0.f, 0.f, 0.f, 0.f};
    float rotationStart = 0.f, rotationStartVariance = 0.f;
    float rotationEnd = 0.f, rotationEndVariance = 0.f;

    int blendSource = 770, blendDestination = 771;  // GL factors, as in the file
    std::string textureFileName;

    // Particles per second: maxParticles / lifespan (0 when lifespan <= 0).
    float emissionRate() const { return lifespan > 0.f ? maxParticles / lifespan : 0.f; }
    BlendMode blendMode() const;

    // Most particles a file may ask for, the largest particle (base plus
    // variance, in points), and the most area all of them may cover at once
    // (count x largest size², square points): a file asking for more has its
    // count, then its sizes, then its count again clamped. All stand far above
    // what effects need (our own files: at most 960 particles, 76 points, and
    // some 2 million square points if all were alive at their largest) and
    // keep a hostile file's frame cheap, as drawing costs about the area filled.
    static constexpr int kParticleLimit = 2000;
    static constexpr float kSizeLimit = 256.f;
    static constexpr float kAreaLimit = 1000.f * 128.f * 128.f;
    // Reads a plist dict; false (with the reason in *error) when it is not a
    // dict. The keys that were clamped, if any, go to *clamped ("" when none).
    static bool fromPlist(const PlistValue& dict, ParticleConfig& out, std::string* error,
                          std::string* clamped = nullptr);
};

class ParticleSystem : public Node {
public:
    // --- Making -----------------------------------------------------------------
    // From a particle file found through the search paths. A missing or
    // malformed file logs the file and the reason and gives an empty system
    // that never draws, so callers can add it like any other; null only if
    // the allocation itself fails.
    static ParticleSystem* create(const std::string& plistFile);
    // From plist text in memory; textureDir is where textureFileName is tried first.
    static ParticleSystem* createWithData(const std::string& plistText, const std::string& sourceName,
                                          const std::string& textureDir = "");
    // From settings; the texture is taken as given (may be null).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture = nullptr);
    static ParticleSystem* createEmpty();  // emits nothing until given a config

    // --- Settings -------------------------------------------------------------------
    const ParticleConfig& getConfig() const { return config_; }
    // Replaces the settings; live particles keep going with their own values.
    // An empty system (unreadable file) given settings starts emitting.
    void setConfig(const ParticleConfig& config);
    // False for an empty system (its file could not be read).
    bool isLoaded() const { return loaded_; }
    const std::string& getSourceFile() const { return sourceFile_; }

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);  // retained; null draws flat-coloured squares
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    // --- Running --------------------------------------------------------------------
    // While on stage the system updates itself every frame through the scheduler.
    void update(float dt);
    bool isActive() const { return active_; }  // still emitting
    void stopSystem();                          // stops emitting; live particles play out
    void resetSystem();                         // kills every particle and starts emitting again
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Emission has stopped and the last particle is gone.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // When set, the system removes itself from its parent once finished.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // The generator behind every variance; the same seed gives the same particles.
    void setRandomSeed(uint64_t seed);

    // Where live particles are, in the space the system was last drawn in
    // (world space before the first draw); for tests and tools.
    std::vector<Vec2> getParticlePositions() const;

    void onEnter() override;
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

protected:
    ParticleSystem();
    ~ParticleSystem() override;

private:
    struct Particle {
        AffineTransform birth;  // the emitter's world transform when it was born
        Vec2 pos;               // emitter units, relative to the emitter's origin at birth
        Vec2 origin;            // where it was born (the position-variance offset)
        Vec2 dir;               // gravity mode: velocity, points/s
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        float angle = 0.f;          // radial mode: radians around origin
        float degreesPerSecond = 0.f;
        float radius = 0.f;
        float deltaRadius = 0.f;    // per second
        float color[4] = {1, 1, 1, 1};
        float deltaColor[4] = {0, 0, 0, 0};  // per second
        float size = 0.f;
        float deltaSize = 0.f;       // per second
        float rotation = 0.f;        // degrees, counter-clockwise
        float deltaRotation = 0.f;   // per second
        float age = 0.f;
        float life = 0.f;
    };

    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);
    void spawn(const AffineTransform& emitterWorld);
    float random11();  // uniform in [-1, 1]

    ParticleConfig config_;
    std::vector<Particle> particles_;  // live ones only, in no particular order
    Texture2D* texture_ = nullptr;     // retained
    BlendMode blend_ = BlendMode::Alpha;
    bool loaded_ = false;
    std::string sourceFile_;
    bool active_ = true;
    bool autoRemove_ = false;
    double elapsed_ = 0.0;
    double emitBudget_ = 0.0;  // particles owed to the emission rate
    uint64_t rng_ = 0;
    AffineTransform lastDrawMap_;  // world->draw space of the last draw
    std::vector<Vertex> vertices_;  // reused between draws
    std::vector<int> indices_;
};

}  // namespace engine
