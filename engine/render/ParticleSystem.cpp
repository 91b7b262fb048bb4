/*
 * Simulates a particle emitter and draws each particle as a textured quad.
 * ParticleConfig::fromPlist() turns a property list into bounded settings, initWithConfig()
 * installs them, and update() then emits, ages, moves and removes particles. A particle keeps the
 * emitter's world transform from its birth and moves in that space, so later moves of the emitter
 * leave it behind. Colour, size and spin are stored as a start value and a change per second, and
 * draw() works them out from the age; position is advanced in update(). draw() also stores the map
 * that getParticlePositions() uses.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>  // cos, sin, atan2 for emission angles and spin
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/formats/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawSpace.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

constexpr float kDegToRad = kPi / 180.f;
const char* const kUpdateKey = "particle_system_update";

uint64_t g_nextSeed = 0x2545F4914F6CDD1DULL;  // systems made without a seed still differ from each other

// Steps the state by an odd constant and scrambles a copy of it, so any seed works, 0 included. It
// runs on g_nextSeed to seed each new system and on rng_ for that system's own numbers.
uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint8_t toByte(float unit) { return roundToByte(unit * 255.f); }

// The negated test also turns NaN into 0, so later steps get a number from 0 to 1.
float clamp01(float v) {
    if (!(v > 0.f)) return 0.f;
    return v > 1.f ? 1.f : v;
}

// Bounded before the cast, because converting a double outside float's range is undefined. 1e39
// becomes 3.0e38, and infinity or NaN gives the default.
float readFloat(const PlistValue& dict, const char* key, float def) {
    const double v = dict.getReal(key, def);
    if (!std::isfinite(v)) return def;
    if (v > 3.0e38) return 3.0e38f;
    if (v < -3.0e38) return -3.0e38f;
    return static_cast<float>(v);
}

// Bounded before narrowing from 64 bits: 5000000000 becomes 1000000000 and does not wrap.
int readInt(const PlistValue& dict, const char* key, int def) {
    const int64_t v = dict.getInteger(key, def);
    if (v > 1000000000) return 1000000000;
    if (v < -1000000000) return -1000000000;
    return static_cast<int>(v);
}

// The texture named by a particle file: next to the file first, then through
// the search paths.
Texture2D* loadParticleTexture(const std::string& name, const std::string& dir) {
    if (name.empty()) return nullptr;
    return TextureCache::getInstance().addImage(FileUtils::getInstance().pathBeside(name, dir));  // logs a missing name
}

// Files whose clamp was logged: once per file, however often it is played.
std::unordered_set<std::string>& reportedClamps() {
    static auto* files = new std::unordered_set<std::string>();  // never destroyed; main thread only
    return *files;
}

}  // namespace

// ---------------------------------------------------------------------------
// ParticleConfig

BlendMode ParticleConfig::blendMode() const {
    constexpr int ONE = 1, ONE_MINUS_SRC_ALPHA = 771;
    // The destination factor alone selects additive blending, whatever the source is; only the
    // premultiplied case needs both to match.
    if (blendDestination == ONE) return BlendMode::Additive;  // 770/1, 1/1
    if (blendSource == ONE && blendDestination == ONE_MINUS_SRC_ALPHA) return BlendMode::Premultiplied;
    return BlendMode::Alpha;  // 770/771 and anything we do not know
}

// Reads into a local config and copies it to out at the end, so out is untouched when false is
// returned. clamped receives a comma-separated list of what was reduced, and stays empty when
// nothing was.
bool ParticleConfig::fromPlist(const PlistValue& d, ParticleConfig& out, std::string* error, std::string* clamped) {
    if (!d.isDict()) {
        if (error) *error = d.isValid() ? "the root is not a dict" : "unreadable property list";
        return false;
    }
    if (clamped) clamped->clear();
    const auto noteClamp = [clamped](const char* key) {
        if (clamped) *clamped += (clamped->empty() ? "" : ", ") + std::string(key);
    };
    ParticleConfig c;  // defaults for every missing key
    // A negative count becomes 0, and with 0 resetSystem() leaves the system inactive.
    c.maxParticles = std::max(0, readInt(d, "maxParticles", c.maxParticles));
    if (c.maxParticles > kParticleLimit) {
        c.maxParticles = kParticleLimit;
        noteClamp("maxParticles");
    }
    c.duration = readFloat(d, "duration", c.duration);
    c.lifespan = readFloat(d, "particleLifespan", c.lifespan);
    c.lifespanVariance = readFloat(d, "particleLifespanVariance", c.lifespanVariance);
    // Only the value 1 selects radial mode; any other number is treated as gravity.
    c.mode = readInt(d, "emitterType", 0) == 1 ? Mode::Radial : Mode::Gravity;
    c.angle = readFloat(d, "angle", c.angle);
    c.angleVariance = readFloat(d, "angleVariance", c.angleVariance);
    c.sourcePositionVariance.x = readFloat(d, "sourcePositionVariancex", 0.f);
    c.sourcePositionVariance.y = readFloat(d, "sourcePositionVariancey", 0.f);

    c.speed = readFloat(d, "speed", c.speed);
    c.speedVariance = readFloat(d, "speedVariance", c.speedVariance);
    c.gravity.x = readFloat(d, "gravityx", 0.f);
    c.gravity.y = readFloat(d, "gravityy", 0.f);
    c.radialAccel = readFloat(d, "radialAcceleration", c.radialAccel);
    c.radialAccelVariance = readFloat(d, "radialAccelVariance", c.radialAccelVariance);
    c.tangentialAccel = readFloat(d, "tangentialAcceleration", c.tangentialAccel);
    c.tangentialAccelVariance = readFloat(d, "tangentialAccelVariance", c.tangentialAccelVariance);
    c.rotationIsDir = d.getBool("rotationIsDir", c.rotationIsDir);

    c.maxRadius = readFloat(d, "maxRadius", c.maxRadius);
    c.maxRadiusVariance = readFloat(d, "maxRadiusVariance", c.maxRadiusVariance);
    c.minRadius = readFloat(d, "minRadius", c.minRadius);
    c.minRadiusVariance = readFloat(d, "minRadiusVariance", c.minRadiusVariance);
    c.rotatePerSecond = readFloat(d, "rotatePerSecond", c.rotatePerSecond);
    c.rotatePerSecondVariance = readFloat(d, "rotatePerSecondVariance", c.rotatePerSecondVariance);

    c.startSize = readFloat(d, "startParticleSize", c.startSize);
    c.startSizeVariance = readFloat(d, "startParticleSizeVariance", c.startSizeVariance);
    c.finishSize = readFloat(d, "finishParticleSize", c.finishSize);
    c.finishSizeVariance = readFloat(d, "finishParticleSizeVariance", c.finishSizeVariance);
    // Base and variance together stay within the limit; a finish size of -1 keeps its meaning.
    const auto clampSize = [&](float& size, float& variance, const char* key) {
        // With a limit L, a base of 0.75 L and a variance of 0.5 L keep the base and cut the
        // variance to 0.25 L; a base above L becomes L with no variance. A negative base counts as
        // 0 when the room for variance is worked out.
        const float base = std::min(size, kSizeLimit);
        const float spread = std::min(std::fabs(variance), kSizeLimit - std::max(0.f, base));
        // Compared with the absolute variance, so a negative sign alone is not reported as a
        // clamp. Dropping the sign changes nothing, as random11() covers -1 to 1 evenly.
        if (base != size || spread != std::fabs(variance)) noteClamp(key);
        size = base;
        variance = spread;
    };
    clampSize(c.startSize, c.startSizeVariance, "startParticleSize");
    if (c.finishSize != -1.f) clampSize(c.finishSize, c.finishSizeVariance, "finishParticleSize");
    // Bounds the worst case, all particles alive at their largest. At 100 points each covers 10000
    // square points, so the count may not pass kAreaLimit / 10000, though at least 1 is kept.
    const float largest = std::max(c.startSize + c.startSizeVariance,
                                   c.finishSize == -1.f ? 0.f : c.finishSize + c.finishSizeVariance);
    if (largest > 0.f && static_cast<float>(c.maxParticles) * largest * largest > kAreaLimit) {
        c.maxParticles = std::max(1, static_cast<int>(kAreaLimit / (largest * largest)));
        noteClamp("the area of all particles");
    }

    static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = kChannels[i];
        c.startColor[i] = readFloat(d, ("startColor" + ch).c_str(), 1.f);
        c.startColorVariance[i] = readFloat(d, ("startColorVariance" + ch).c_str(), 0.f);
        // A missing finish channel keeps the start channel: no change over the life.
        c.finishColor[i] = readFloat(d, ("finishColor" + ch).c_str(), c.startColor[i]);
        c.finishColorVariance[i] = readFloat(d, ("finishColorVariance" + ch).c_str(), 0.f);
    }
    c.rotationStart = readFloat(d, "rotationStart", 0.f);
    c.rotationStartVariance = readFloat(d, "rotationStartVariance", 0.f);
    c.rotationEnd = readFloat(d, "rotationEnd", c.rotationStart);  // missing: no spin
    c.rotationEndVariance = readFloat(d, "rotationEndVariance", 0.f);

    c.blendSource = readInt(d, "blendFuncSource", c.blendSource);
    c.blendDestination = readInt(d, "blendFuncDestination", c.blendDestination);
    c.textureFileName = d.getString("textureFileName", "");
    out = c;
    return true;
}

// ---------------------------------------------------------------------------
// Making

ParticleSystem::ParticleSystem() { rng_ = splitmix(g_nextSeed); }

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

// Gives a system that emits nothing but is a valid node. The loaders return it on failure, and a
// later setConfig() can bring it to life.
ParticleSystem* ParticleSystem::createEmpty() {
    ParticleSystem* system = finishCreate(new ParticleSystem());
    if (system) {
        system->config_.maxParticles = 0;
        system->active_ = false;
    }
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    ParticleSystem* system = finishCreate(new ParticleSystem());
    if (system) system->initWithConfig(config, texture);
    return system;
}

ParticleSystem* ParticleSystem::createWithData(const std::string& plistText, const std::string& sourceName,
                                               const std::string& textureDir) {
    // Made before parsing so that bad data still yields a system and not null; good data then
    // fills this same object.
    ParticleSystem* system = createEmpty();
    if (!system) return nullptr;
    system->sourceFile_ = sourceName;
    const PlistValue root = PropertyList::parse(plistText, sourceName);
    ParticleConfig config;
    std::string error, clamped;
    if (!ParticleConfig::fromPlist(root, config, &error, &clamped)) {
        log("ParticleSystem: %s gives an empty system: %s", sourceName.c_str(), error.c_str());
        return system;
    }
    // insert() reports true only for a name not seen before, and the test before it keeps names
    // without clamps out of the set.
    if (!clamped.empty() && reportedClamps().insert(sourceName).second)
        log("ParticleSystem: %s asks for more than is drawn (%s); clamped to %d particles of at most %.0f points",
            sourceName.c_str(), clamped.c_str(), config.maxParticles, double(ParticleConfig::kSizeLimit));
    system->initWithConfig(config, loadParticleTexture(config.textureFileName, textureDir));
    return system;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (path.empty()) {
        log("ParticleSystem: particle file not found: %s; the system is empty", plistFile.c_str());
        ParticleSystem* system = createEmpty();
        if (system) system->sourceFile_ = plistFile;
        return system;
    }
    std::string text;
    if (!FileUtils::getInstance().getContents(path, text)) {
        ParticleSystem* system = createEmpty();
        if (system) system->sourceFile_ = plistFile;
        return system;
    }
    // The texture is looked for beside the file that was actually found, so the directory comes
    // from the resolved path, while logs show the name the caller gave.
    return createWithData(text, plistFile, FileUtils::directoryOf(path));
}

// The settings go in first because resetSystem() reads maxParticles from them. The closing reset
// also restarts a system that was already running, dropping its live particles.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    setConfig(config);
    setTexture(texture);
    resetSystem();
    return true;
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    // Bounded again because a config may be filled in by code and not by fromPlist().
    config_.maxParticles = std::min(std::max(0, config_.maxParticles), ParticleConfig::kParticleLimit);
    blend_ = config_.blendMode();
    // update() stops emitting at maxParticles, so with this room reserved spawn() does not have to
    // reallocate. Particles already alive stay when the settings change.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    if (!loaded_) {  // an empty system given settings starts emitting
        loaded_ = true;
        resetSystem();
    }
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Replaces the generator's state; particles already alive keep the values they drew.
void ParticleSystem::setRandomSeed(uint64_t seed) { rng_ = seed; }

float ParticleSystem::random11() {
    // 24 bits fit a float exactly, so both ends can be reached: 0 gives -1 and 16777215 gives 1.
    const uint64_t bits = splitmix(rng_) >> 40;  // 24 bits
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1) * 2.f - 1.f;
}

// ---------------------------------------------------------------------------
// Running

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0.f, kUpdateKey);
}

// Ends emission only; live particles go on moving in update() until their life runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitBudget_ = 0.0;
}

// Clears live particles and the clock. Without loaded settings, or with room for none, the system
// stays inactive.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = loaded_ && config_.maxParticles > 0;
    elapsed_ = 0.0;
    emitBudget_ = 0.0;
}

void ParticleSystem::spawn(const AffineTransform& emitterWorld) {
    const ParticleConfig& c = config_;
    const float life = c.lifespan + c.lifespanVariance * random11();
    // The changes per second below divide by life, so it must be above 0. The caller still counts
    // this attempt against its emission budget.
    if (!(life > 0.f)) return;  // born dead

    Particle p;
    // A copy of the transform at birth, not a link to the node, which is what lets the emitter
    // move on without dragging the particle along.
    p.birth = emitterWorld;
    p.life = life;
    p.origin = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());
    p.pos = p.origin;

    for (int i = 0; i < 4; ++i) {
        const float start = clamp01(c.startColor[i] + c.startColorVariance[i] * random11());
        const float end = clamp01(c.finishColor[i] + c.finishColorVariance[i] * random11());
        p.color[i] = start;
        // Change per second: from 1 to 0 over a life of 2 s is -0.5, so draw() gets 0.5 at age 1.
        // Both ends are clamped first, so the fade takes the whole life.
        p.deltaColor[i] = (end - start) / life;
    }
    const float startSize = std::max(0.f, c.startSize + c.startSizeVariance * random11());
    float endSize = startSize;
    // A finish size of exactly -1 means the size stays as it started, including the random part of
    // the start size.
    if (c.finishSize != -1.f) endSize = std::max(0.f, c.finishSize + c.finishSizeVariance * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    const float startSpin = c.rotationStart + c.rotationStartVariance * random11();
    const float endSpin = c.rotationEnd + c.rotationEndVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // One random angle serves both modes: the launch direction under gravity, the starting place
    // on the circle in radial mode.
    const float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVariance * random11();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
        // Replaces the starting spin with the flight direction; draw() still adds deltaRotation
        // times the age.
        if (c.rotationIsDir) p.rotation = std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        const float endRadius = c.minRadius + c.minRadiusVariance * random11();
        p.radius = startRadius;
        // maxRadius is the start and minRadius the end: from 100 to 20 over 2 s is -40 per second.
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Held in radians per second, since update() adds it to an angle in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
        p.pos = p.origin + Vec2(std::cos(angle) * startRadius, std::sin(angle) * startRadius);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // A zero, negative or NaN step changes nothing, not even the clock.
    if (!(dt > 0.f)) return;
    const int maxCount = config_.maxParticles;

    if (active_) {
        // Emission only inside the duration, so a 0.5 s burst at 4 a second is two particles.
        double window = dt;
        // Cuts the last step to what is left of the duration: at 0.45 s of 0.5 s, a step of 0.1 s
        // emits for 0.05 s. A negative duration skips this and emits without end.
        if (config_.duration >= 0.f) window = std::min<double>(dt, std::max(0.0, config_.duration - elapsed_));
        const float rate = config_.emissionRate();
        if (getParticleCount() < maxCount && rate > 0.f) {
            // Fractions carry over between steps: 30 a second at 60 steps a second adds 0.5 each
            // time, so about every second step emits one particle.
            emitBudget_ += window * rate;
            // Taken once, so all particles emitted in this step share the same birth transform.
            const AffineTransform world = getNodeToWorldTransform();
            while (emitBudget_ >= 1.0 && getParticleCount() < maxCount) {
                spawn(world);
                emitBudget_ -= 1.0;
            }
            // When the system is full, at most one particle is carried over, so the unspent rest
            // does not come out as a burst once places free up.
            if (getParticleCount() >= maxCount) emitBudget_ = std::min(emitBudget_, 1.0);
        }
        elapsed_ += dt;
        // Tested after emission, so the last partial window has been spent before stopSystem()
        // clears the budget.
        if (config_.duration >= 0.f && elapsed_ >= config_.duration) stopSystem();
    }

    const bool gravityMode = config_.mode == ParticleConfig::Mode::Gravity;
    for (size_t i = 0; i < particles_.size();) {
        // Particles emitted just above pass through here in the same step, so they are first drawn
        // at age dt, and one whose life is no longer than dt is gone before it is drawn.
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();  // swap-remove: order does not matter
            particles_.pop_back();
            // i stays put, because this slot now holds the former last particle, which has not
            // been stepped yet.
            continue;
        }
        if (gravityMode) {
            Vec2 radial;
            // Distance from the emitter's origin at birth, not from the particle's own starting
            // offset. At exactly 0 there is no direction, so only gravity acts.
            const float len = p.pos.length();
            if (len > 0.f) radial = p.pos / len;
            const Vec2 tangential(-radial.y, radial.x);  // counter-clockwise
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity changes before position, and swapping the two would alter every path. From
            // rest, with gravity -100 and dt 0.1, the velocity becomes -10 and the particle moves
            // -1 in this same step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
            if (config_.rotationIsDir) p.rotation = std::atan2(p.dir.y, p.dir.x) / kDegToRad;
        } else {
            p.angle += p.degreesPerSecond * dt;
            // The radius comes straight from the age, while the angle is summed step by step: a
            // start of 100 changing by -40 per second is 60 at age 1.
            const float r = p.radius + p.deltaRadius * p.age;
            p.pos = p.origin + Vec2(std::cos(p.angle) * r, std::sin(p.angle) * r);
        }
        ++i;
    }

    // Kept as the last statement, because leaving the parent may drop the last reference to this
    // system; no member may be used after it.
    if (autoRemove_ && isFinished() && getParent()) removeFromParent();
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    // Uses the map stored by the latest draw(), so the positions are in that draw's space and
    // follow a changed map only after the next draw.
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(lastDrawMap_.apply(p.birth.apply(p.pos)));
    return out;
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    // Particles are kept in world space; whatever space this draw is in
    // (a render texture may move the root), map world into it.
    lastDrawMap_ = worldToDrawSpace(*this, world);
    if (particles_.empty()) return;

    const size_t n = particles_.size();
    vertices_.resize(n * 4);
    indices_.resize(n * 6);
    const float tintR = color.r / 255.f, tintG = color.g / 255.f, tintB = color.b / 255.f;
    const float tintA = opacity / 255.f;
    const bool premultiply = blend_ == BlendMode::Premultiplied;
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};  // BL, BR, TL, TR
    // v is 1 at the bottom corners and 0 at the top ones, since texture rows start from the top.
    static const float kUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

    size_t quads = 0;
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = particles_[k];
        // A size that would fall below 0 is held at 0, because a negative half would turn the quad
        // round.
        const float half = std::max(0.f, p.size + p.deltaSize * p.age) * 0.5f;
        const float spin = (p.rotation + p.deltaRotation * p.age) * kDegToRad;
        const float cs = std::cos(spin), sn = std::sin(spin);
        float rgba[4];
        for (int i = 0; i < 4; ++i) rgba[i] = clamp01(p.color[i] + p.deltaColor[i] * p.age);
        float a = rgba[3] * tintA;
        float r = rgba[0] * tintR, g = rgba[1] * tintG, b = rgba[2] * tintB;
        // Premultiplied blending adds the colour without scaling it by alpha, so the final alpha,
        // node opacity included, is multiplied in here. Red 1.0 at alpha 0.5 is sent as 0.5.
        if (premultiply) {
            r *= a;
            g *= a;
            b *= a;
        }
        const Color4B vc(toByte(r), toByte(g), toByte(b), toByte(a));
        // Takes the particle from its birth space to the world and from there to the draw's space,
        // the same two steps as in getParticlePositions().
        const AffineTransform t = lastDrawMap_ * p.birth;
        bool finite = true;
        for (int i = 0; i < 4; ++i) {
            const float x = kCorners[i][0] * half, y = kCorners[i][1] * half;
            const Vec2 local(p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs);
            Vertex& v = vertices_[quads * 4 + i];
            v.position = t.apply(local);
            v.color = vc;
            v.u = kUV[i][0];
            v.v = kUV[i][1];
            finite = finite && std::isfinite(v.position.x) && std::isfinite(v.position.y);
        }
        // quads is not advanced, so the next particle overwrites these four vertices and the
        // buffers stay without gaps.
        if (!finite) continue;  // a file with absurd values: such a particle is not drawn
        static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
        // Indices count from the quad's first vertex: the third quad starts at 8 and gives 8, 9,
        // 10, 10, 9, 11.
        for (int i = 0; i < 6; ++i) indices_[quads * 6 + i] = static_cast<int>(quads * 4) + kQuad[i];
        ++quads;
    }
    if (quads == 0) return;
    // The counts come from quads and not from the vector sizes, as the tail is unused when
    // particles were skipped.
    queue.addTriangles(texture_, blend_, vertices_.data(), static_cast<int>(quads * 4), indices_.data(),
                       static_cast<int>(quads * 6));
}

}  // namespace engine
