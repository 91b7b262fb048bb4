// A ribbon that trails behind a moving node: its owner sets its position on
// every move, the streak drops a point whenever it has travelled at least the
// minimum segment, and each point fades out over the fade time. It draws one
// textured triangle strip from the oldest point (transparent) to the newest.
// Design note: points are kept in world space, so the trail stays where it
// was drawn however the streak's parents move; the live position is always
// the head of the strip, even before it is a full segment away.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node {
public:
    // texture may be null (a flat-coloured ribbon); a missing file logs its
    // name and gives a flat ribbon, never null.
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture);

    float getFadeTime() const { return fadeTime_; }
    float getMinSegment() const { return minSegment_; }
    float getStrokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(float width) { strokeWidth_ = width; }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);  // retained
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    // Ages the points and records the current position; the scheduler calls it
    // every frame while the streak is on stage.
    void update(float dt);
    void reset();  // forgets the whole trail
    // Points kept so far (the live head not counted).
    size_t getPointCount() const { return points_.size(); }

    void onEnter() override;
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

    // Most points kept; older ones are dropped first.
    static constexpr size_t kMaxPoints = 4096;

protected:
    MotionStreak() = default;
    ~MotionStreak() override;

private:
    struct Point {
        Vec2 position;  // world space
        float age = 0.f;
    };

    bool initStreak(float fadeTime, float minSegment, float strokeWidth, const Color3B& color, Texture2D* texture);
    Vec2 headInWorld() const;

    float fadeTime_ = 1.f;
    float minSegment_ = 1.f;
    float strokeWidth_ = 10.f;
    Color3B streakColor_;
    Texture2D* texture_ = nullptr;  // retained
    BlendMode blend_ = BlendMode::Alpha;
    std::deque<Point> points_;  // oldest first
    Vec2 lastPoint_;            // the last point kept, even after it has faded
    bool hasLastPoint_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
