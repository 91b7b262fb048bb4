/*
 * Plays keyframe tracks on scene nodes as one interval action. addTrack sorts and stores a key
 * list, update turns the action's progress into a frame number, applyFrame clamps and snaps that
 * number, and applyTrack finds the keys around it and writes the blended value to the node. A
 * timeline and its clones share one Tracks block, so addTrack splits it off before changing it. A
 * Tracks block owns one reference per key texture, which its destructor gives back.
 */
#include "engine/formats/LayoutTimeline.h"

#include <algorithm>
#include <cmath>  // floor for frame snapping

#include "engine/actions/ActionEase.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {
// A frame number this close to a whole frame is that frame, so float time
// steps land exactly on keyframes.
constexpr double kFrameSnap = 1e-3;

struct NamedEase {
    const char* name;
    LayoutEase ease;
};
// parseLayoutEase looks names up here, so a new LayoutEase needs a row in this table as well as a
// case in applyLayoutEase.
constexpr NamedEase kEases[] = {
    {"step", LayoutEase::Step},           {"linear", LayoutEase::Linear},       {"quadIn", LayoutEase::QuadIn},
    {"quadOut", LayoutEase::QuadOut},     {"quadInOut", LayoutEase::QuadInOut}, {"sineIn", LayoutEase::SineIn},
    {"sineOut", LayoutEase::SineOut},     {"sineInOut", LayoutEase::SineInOut}, {"backIn", LayoutEase::BackIn},
    {"backOut", LayoutEase::BackOut},     {"backInOut", LayoutEase::BackInOut},
};

struct NamedProperty {
    const char* name;
    LayoutProperty property;
};
constexpr NamedProperty kProperties[] = {
    {"position", LayoutProperty::Position}, {"scale", LayoutProperty::Scale},   {"rotation", LayoutProperty::Rotation},
    {"opacity", LayoutProperty::Opacity},   {"visible", LayoutProperty::Visible}, {"color", LayoutProperty::Color},
    {"picture", LayoutProperty::Picture},
};

}  // namespace

// Matching is exact and case-sensitive. On false, out keeps whatever the caller had in it.
bool parseLayoutEase(const std::string& name, LayoutEase& out) {
    for (const NamedEase& e : kEases)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

bool parseLayoutProperty(const std::string& name, LayoutProperty& out) {
    for (const NamedProperty& p : kProperties)
        if (name == p.name) {
            out = p.property;
            return true;
        }
    return false;
}

// The two early returns make both ends exact, whatever rounding a curve has there.
float applyLayoutEase(LayoutEase ease, float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        // Holds the start value for the whole span; the jump comes from the t >= 1 return above.
        case LayoutEase::Step: return 0.f;
        case LayoutEase::Linear: return t;
        case LayoutEase::QuadIn: return easing::quadIn(t);
        case LayoutEase::QuadOut: return easing::quadOut(t);
        case LayoutEase::QuadInOut: return easing::quadInOut(t);
        case LayoutEase::SineIn: return easing::sineIn(t);
        case LayoutEase::SineOut: return easing::sineOut(t);
        case LayoutEase::SineInOut: return easing::sineInOut(t);
        case LayoutEase::BackIn: return easing::backIn(t);
        case LayoutEase::BackOut: return easing::backOut(t);
        case LayoutEase::BackInOut: return easing::backInOut(t);
    }
    return t;
}

// Balances the retains made in addTrack, so a Tracks block must never hold a texture pointer it
// hasn't retained.
LayoutTimeline::Tracks::~Tracks() {
    for (Track& track : list)
        for (LayoutKey& key : track.keys)
            if (key.texture) key.texture->release();
}

LayoutTimeline* LayoutTimeline::create(float frameRate, int durationFrames) {
    // Written as a negated range so that a NaN frame rate is refused too.
    if (!(frameRate > 0.f && frameRate <= 240.f) || durationFrames < 0) {
        log("LayoutTimeline: bad frame rate %g or duration %d", frameRate, durationFrames);
        return nullptr;
    }
    auto* t = new LayoutTimeline();
    t->frameRate_ = frameRate;
    t->durationFrames_ = durationFrames;
    // The action runs in seconds: 90 frames at 60 per second give 1.5.
    t->initWithDuration(static_cast<float>(durationFrames / static_cast<double>(frameRate)));
    t->tracks_ = std::make_shared<Tracks>();
    t->autorelease();
    return t;
}

LayoutTimeline::~LayoutTimeline() = default;

void LayoutTimeline::addTrack(Node* node, LayoutProperty property, std::vector<LayoutKey> keys) {
    if (!node || keys.empty()) return;
    // After the split the clones keep the old track list, and only this timeline gets the new
    // track.
    if (tracks_.use_count() > 1) {  // shared with a clone: copy before changing
        auto copy = std::make_shared<Tracks>();
        copy->list = tracks_->list;
        // Copying the list copies raw texture pointers. Each copy needs its own retain, because
        // both blocks will release theirs.
        for (Track& tr : copy->list)
            for (LayoutKey& k : tr.keys)
                if (k.texture) k.texture->retain();
        tracks_ = copy;
    }
    // The sort has to be stable: it keeps keys of equal frame in written order, which the tie rule
    // below relies on.
    std::stable_sort(keys.begin(), keys.end(), [](const LayoutKey& a, const LayoutKey& b) { return a.frame < b.frame; });
    // Of keys on the same frame, the last one written wins.
    std::vector<LayoutKey> unique;
    for (LayoutKey& k : keys) {
        // Retaining before the release below keeps a texture alive when two keys on the same frame
        // share it.
        if (k.texture) k.texture->retain();
        // Keys at frames 0, 10 (A), 10 (B) end up as 0 and 10 (B), with A's texture released.
        // Unique frames also keep applyTrack from dividing by zero.
        if (!unique.empty() && unique.back().frame == k.frame) {
            if (unique.back().texture) unique.back().texture->release();
            unique.back() = k;
        } else {
            unique.push_back(k);
        }
    }
    Track track;
    track.node = node;
    track.property = property;
    track.keys = std::move(unique);
    tracks_->list.push_back(std::move(track));
}

size_t LayoutTimeline::getTrackCount() const { return tracks_->list.size(); }

void LayoutTimeline::applyTrack(const Track& track, double frame) {
    Node* node = track.node.get();
    if (!node) return;
    const std::vector<LayoutKey>& keys = track.keys;
    // The last key at or before the frame.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                  [](double f, const LayoutKey& k) { return f < static_cast<double>(k.frame); });
    // With keys at 0, 10 and 20, frame 10 gives a = 10 and after = 20. Before the first key the
    // first one is held, and past the last key the last one.
    const LayoutKey& a = after == keys.begin() ? keys.front() : *(after - 1);
    const bool between = after != keys.begin() && after != keys.end();
    const bool steps = track.property == LayoutProperty::Visible || track.property == LayoutProperty::Picture;
    float v[3] = {a.v[0], a.v[1], a.v[2]};
    if (between && !steps && a.ease != LayoutEase::Step) {
        const LayoutKey& b = *after;
        // Halfway between keys at 10 and 20, frame 15 gives t = 0.5; linear easing from 0 to 100
        // then yields 50.
        const float t = static_cast<float>((frame - a.frame) / static_cast<double>(b.frame - a.frame));
        const float e = applyLayoutEase(a.ease, t);
        for (int i = 0; i < 3; ++i) v[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
    }
    switch (track.property) {
        case LayoutProperty::Position: node->setPosition(v[0], v[1]); break;
        case LayoutProperty::Scale: node->setScale(v[0], v[1]); break;
        case LayoutProperty::Rotation: node->setRotation(v[0]); break;
        case LayoutProperty::Opacity: node->setOpacity(roundToByte(v[0])); break;
        case LayoutProperty::Visible: node->setVisible(v[0] != 0.f); break;
        case LayoutProperty::Color: node->setColor(Color3B(roundToByte(v[0]), roundToByte(v[1]), roundToByte(v[2]))); break;
        case LayoutProperty::Picture:
            if (a.texture) {
                auto* sprite = dynamic_cast<Sprite*>(node);
                // Skips the call when the sprite already shows this texture, since this runs on
                // every update while the key holds.
                if (sprite && sprite->getTexture() != a.texture) sprite->setTexture(a.texture);
            }
            break;
    }
}

void LayoutTimeline::applyFrame(double frame) {
    // The negated test also sends NaN to frame 0.
    if (!(frame >= 0.0)) frame = 0.0;
    if (frame > durationFrames_) frame = durationFrames_;
    const double whole = std::floor(frame + 0.5);
    // For 60 frames, a float t of 0.35 comes out just below frame 21. Without the snap, a key at
    // 21 would not count as reached yet.
    if (std::fabs(frame - whole) < kFrameSnap) frame = whole;
    for (const Track& track : tracks_->list) applyTrack(track, frame);
}

void LayoutTimeline::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    applyFrame(0.0);
}

// Multiplies in double to keep rounding well inside the snap distance; t = 1 lands on the last
// frame.
void LayoutTimeline::update(float t) { applyFrame(static_cast<double>(t) * durationFrames_); }

// The copy drives the same nodes, as it shares the tracks and their weak links.
LayoutTimeline* LayoutTimeline::clone() const {
    LayoutTimeline* copy = create(frameRate_, durationFrames_);
    if (copy) copy->tracks_ = tracks_;
    return copy;
}

}  // namespace engine
