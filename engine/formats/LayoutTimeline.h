// A layout's timeline: per node and property a list of keyframes, applied as
// one action. The action's target is the layout root, but each track drives
// its own node through a weak link, so a node removed from the tree is simply
// skipped. Values are computed from the frame number alone (never accumulated),
// so every keyframe lands exactly on its frame, once or looping.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;
class Texture2D;

// How a value travels from one keyframe to the next.
enum class LayoutEase { Step, Linear, QuadIn, QuadOut, QuadInOut, SineIn, SineOut, SineInOut, BackIn, BackOut, BackInOut };

bool parseLayoutEase(const std::string& name, LayoutEase& out);  // false for an unknown name
float applyLayoutEase(LayoutEase ease, float t);                  // t in 0..1; ends are exact

enum class LayoutProperty { Position, Scale, Rotation, Opacity, Visible, Color, Picture };

bool parseLayoutProperty(const std::string& name, LayoutProperty& out);

struct LayoutKey {
    int frame = 0;
    LayoutEase ease = LayoutEase::Linear;  // towards the next key; visibility and pictures always step
    float v[3] = {0.f, 0.f, 0.f};          // position x y | scale x y | rotation | opacity | r g b | visible 0/1
    Texture2D* texture = nullptr;          // picture keys; retained by the timeline
};

class LayoutTimeline : public ActionInterval {
public:
    static constexpr float kDefaultFrameRate = 60.f;

    // Autoreleased; null for a frame rate outside (0, 240] or a negative duration.
    static LayoutTimeline* create(float frameRate, int durationFrames);
    ~LayoutTimeline() override;

    // Keys are sorted by frame here (a later key wins a tie). Picture keys
    // only make sense on sprites; the caller checks that.
    void addTrack(Node* node, LayoutProperty property, std::vector<LayoutKey> keys);
    size_t getTrackCount() const;

    float getFrameRate() const { return frameRate_; }
    int getDurationFrames() const { return durationFrames_; }

    // Sets every track's node to its value at this frame (fractions allowed).
    void applyFrame(double frame);
    void applyTime(double seconds) { applyFrame(seconds * frameRate_); }

    // Starting puts every node on frame 0 at once.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    LayoutTimeline* clone() const override;

private:
    struct Track {
        WeakPtr<Node> node;
        LayoutProperty property = LayoutProperty::Position;
        std::vector<LayoutKey> keys;
    };
    struct Tracks {
        std::vector<Track> list;
        ~Tracks();
    };

    LayoutTimeline() = default;
    static void applyTrack(const Track& track, double frame);

    float frameRate_ = kDefaultFrameRate;
    int durationFrames_ = 0;
    std::shared_ptr<Tracks> tracks_;  // shared with clones; textures released with the last
};

}  // namespace engine
