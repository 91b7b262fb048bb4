/*
 * Records where a moving node has been and draws the path as a ribbon that fades with age.
 * update() ages the kept points, drops the expired ones from the front and appends the current
 * world position once it is far enough from the last one. draw() adds the live head, widens each
 * point into a left and right vertex, and queues the triangles. Both work in world space, and
 * draw() maps the result into the space of the current draw.
 */
#include "engine/render/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/DrawSpace.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {
const char* const kUpdateKey = "motion_streak_update";

uint8_t scaleByte(uint8_t value, float factor) {
    if (!(factor > 0.f)) return 0;
    if (factor >= 1.f) return value;
    return static_cast<uint8_t>(value * factor + 0.5f);
}
}  // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                   const std::string& textureFile) {
    Texture2D* texture = textureFile.empty() ? nullptr : TextureCache::getInstance().addImage(textureFile);
    return create(fadeTime, minSegment, strokeWidth, color, texture);
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                   Texture2D* texture) {
    MotionStreak* streak = finishCreate(new MotionStreak());
    if (streak) streak->initStreak(fadeTime, minSegment, strokeWidth, color, texture);
    return streak;
}

MotionStreak::~MotionStreak() {
    if (texture_) texture_->release();
}

bool MotionStreak::initStreak(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                              Texture2D* texture) {
    // draw() divides by the fade time, so zero, negative and NaN values are replaced before they
    // are stored.
    if (!(fadeTime > 0.f)) {
        log("MotionStreak: fade time %g is not positive; using 1 s", static_cast<double>(fadeTime));
        fadeTime = 1.f;
    }
    fadeTime_ = fadeTime;
    minSegment_ = minSegment > 0.f ? minSegment : 0.f;
    strokeWidth_ = strokeWidth;
    streakColor_ = color;
    setTexture(texture);
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, in case the old one held the
    // last reference to it.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0.f, kUpdateKey);
}

void MotionStreak::reset() {
    points_.clear();
    hasLastPoint_ = false;
}

Vec2 MotionStreak::headInWorld() const { return convertToWorldSpace(getAnchorPointInPoints()); }

void MotionStreak::update(float dt) {
    if (dt > 0.f) {
        // All points age by the same dt and new ones join at the back, so the oldest is at the
        // front and expiry can stop at the first point still alive.
        for (Point& p : points_) p.age += dt;
        while (!points_.empty() && points_.front().age >= fadeTime_) points_.pop_front();
    }
    // A point is kept each time the streak has gone a minimum segment from
    // the last one kept; standing still adds nothing, so the trail fades away.
    const Vec2 head = headInWorld();
    // The equality test matters when minSegment_ is 0: a distance of 0 is not below 0, so a
    // resting streak would otherwise add a point every update.
    if (hasLastPoint_ && (head == lastPoint_ || head.distance(lastPoint_) < minSegment_)) return;
    points_.push_back(Point{head, 0.f});
    if (points_.size() > kMaxPoints) points_.pop_front();
    lastPoint_ = head;
    hasLastPoint_ = true;
}

void MotionStreak::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    // The strip: every kept point, then the live head when it has moved on,
    // as one more point of age 0 past the end of points_ (nothing is copied).
    const Vec2 head = headInWorld();
    const size_t kept = points_.size();
    // With 3 kept points, n is 4 once the head has left the last of them and 3 while it rests
    // there. An empty trail gives 1, too few for a strip.
    const size_t n = kept + (points_.empty() || points_.back().position != head ? 1 : 0);
    if (n < 2 || !(strokeWidth_ > 0.f)) return;

    const AffineTransform map = worldToDrawSpace(*this, world);
    const Color3B tint(static_cast<uint8_t>(unsigned(streakColor_.r) * color.r / 255),
                       static_cast<uint8_t>(unsigned(streakColor_.g) * color.g / 255),
                       static_cast<uint8_t>(unsigned(streakColor_.b) * color.b / 255));

    vertices_.resize(n * 2);
    const float half = strokeWidth_ * 0.5f;
    // Carried from point to point, so where the neighbours coincide and give no direction, the
    // last good normal is used again.
    Vec2 normal(0.f, 1.f);
    // A window of three points slides along the strip, read in order through
    // deque iterators, which step more cheaply than indexing.
    auto next = points_.cbegin();
    auto nextPosition = [&] { return next != points_.cend() ? (next++)->position : head; };
    auto ageOf = points_.cbegin();
    // At the first point behind equals at. For points A, B, C the tangents are B-A, C-A and C-B,
    // so inner joints take the direction between their neighbours.
    Vec2 at = nextPosition(), behind = at, ahead = nextPosition();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            behind = at;
            at = ahead;
            if (i + 1 < n) ahead = nextPosition();  // the last point is its own ahead
        }
        const Vec2 tangent = ahead - behind;
        const float len = tangent.length();
        if (len > 0.f) normal = Vec2(-tangent.y / len, tangent.x / len);
        const float age = i < kept ? (ageOf++)->age : 0.f;
        const float life = 1.f - age / fadeTime_;  // 0 at the tail's end, 1 at the head
        const Color4B vc(tint.r, tint.g, tint.b, scaleByte(opacity, life));
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        Vertex& left = vertices_[i * 2];
        Vertex& right = vertices_[i * 2 + 1];
        left.position = map.apply(at + normal * half);
        right.position = map.apply(at - normal * half);
        left.color = right.color = vc;
        left.u = right.u = u;
        left.v = 0.f;
        right.v = 1.f;
    }
    indices_.resize((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        const int b = static_cast<int>(i * 2);
        // Two triangles share the edge b+1, b+2. Three points make 6 vertices and 12 indices, the
        // second quad starting at b = 2.
        const int quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<long>(i * 6));
    }
    queue.addTriangles(texture_, blend_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

}  // namespace engine
