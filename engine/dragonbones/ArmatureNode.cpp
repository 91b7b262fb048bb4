/*
 * Turns an animation time into a skeleton pose and the pose into textured quads. setData() works
 * out quad corners and texture coordinates once, since they do not depend on time. play() and
 * advanceTime() then set the clock and call updatePose(), which fills boneWorld_ and the slot
 * states that draw() reads. boneWorld_ and slots_ use the same indices as the armature's bones and
 * slots, and armature_ and animation_ point into the data that skeleton_ keeps alive.
 */
#include "engine/dragonbones/ArmatureNode.h"

#include <algorithm>
#include <cmath>  // fmod, floor

#include "engine/base/Log.h"
#include "engine/dragonbones/DragonBonesFactory.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

// One key for scheduling, querying and unscheduling, so setAutoAdvance() can remove what onEnter()
// added.
const char* const kAdvanceKey = "dragonbones.advance";
constexpr double kFrameSnap = 1e-3;

// The keyframe in force at pos, and how far it has blended into the next.
template <class V>
const DBFrame<V>& locate(const std::vector<DBFrame<V>>& frames, double pos, float& progress, const DBFrame<V>*& next) {
    // Finds the first keyframe that starts after pos; the one before it is in force. With starts
    // 0, 10 and 20, pos 12 finds 20 and steps back to 10. The list must be sorted by start and not
    // empty, which the callers check. Of several keyframes with the same start, the last wins.
    auto it = std::upper_bound(frames.begin(), frames.end(), pos,
                               [](double p, const DBFrame<V>& f) { return p < static_cast<double>(f.start); });
    const DBFrame<V>& f = it == frames.begin() ? frames.front() : *(it - 1);
    progress = 0.f;
    next = nullptr;
    // Without a blend next stays null, which tells the caller to use the keyframe's value alone.
    // The duration test also keeps the division below from dividing by zero.
    if (f.duration <= 0 || f.tween.kind == DBTween::Kind::None || pos >= f.start + f.duration || pos <= f.start)
        return f;
    next = it == frames.end() ? &frames.front() : &*it;  // the last keyframe blends back into the first
    // With start 10 and duration 8, pos 12 is 0.25 of the way, before the tween bends it.
    progress = f.tween.apply(static_cast<float>((pos - f.start) / f.duration));
    return f;
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

// y-down armature space to the node's y-up space: mirror y on both sides.
AffineTransform toNodeSpace(const AffineTransform& m) {
    AffineTransform r = m;
    // Mirroring y on input and output flips the terms that cross between x and y once, and d
    // twice, so d keeps its value.
    r.b = -m.b;
    r.c = -m.c;
    r.ty = -m.ty;
    return r;
}

uint8_t channel(float base, float multiplier) {
    // Rounds to nearest, so 255 * 0.5 gives 128. The clamp comes before the cast because
    // converting an out-of-range float to a byte is undefined.
    const float v = base * multiplier + 0.5f;
    return static_cast<uint8_t>(v < 0.f ? 0.f : (v > 255.f ? 255.f : v));
}

}  // namespace

ArmatureNode* ArmatureNode::create(const std::string& skeletonFile, const std::string& atlasFile) {
    DragonBonesFactory factory;
    factory.loadSkeletonData(skeletonFile);
    factory.loadTextureAtlasData(atlasFile);
    ArmatureNode* node = factory.buildArmatureNode();
    // A null skeleton makes setData() return at once, so armature_ stays null and the node counts
    // as empty.
    return node ? node : createWithData(nullptr, 0, nullptr);
}

ArmatureNode* ArmatureNode::createWithData(std::shared_ptr<const DBSkeletonData> skeleton, size_t armatureIndex,
                                           std::shared_ptr<const DBAtlasData> atlas) {
    ArmatureNode* node = finishCreate(new ArmatureNode());
    if (node) node->setData(std::move(skeleton), armatureIndex, std::move(atlas));
    return node;
}

void ArmatureNode::setData(std::shared_ptr<const DBSkeletonData> skeleton, size_t index,
                           std::shared_ptr<const DBAtlasData> atlas) {
    if (!skeleton || index >= skeleton->armatures.size()) return;
    skeleton_ = std::move(skeleton);
    atlas_ = std::move(atlas);
    // Has to come after the move into skeleton_: the parameter is empty by now, and the pointer
    // stays valid only as long as skeleton_ holds the data.
    armature_ = &skeleton_->armatures[index];
    boneWorld_.assign(armature_->bones.size(), AffineTransform());
    slots_.assign(armature_->slots.size(), SlotState());

    float texW = 0.f, texH = 0.f;
    if (atlas_) {
        // The loaded texture's pixel size takes precedence over the size written in the atlas, as
        // the texture coordinates below are divided by it.
        texW = atlas_->texture ? static_cast<float>(atlas_->texture->getPixelsWide()) : atlas_->width;
        texH = atlas_->texture ? static_cast<float>(atlas_->texture->getPixelsHigh()) : atlas_->height;
    }
    for (size_t s = 0; s < slots_.size(); ++s) {
        const DBSlotData& data = armature_->slots[s];
        SlotState& state = slots_[s];
        // One quad per display, so a display index is also a quad index. Entries skipped below
        // stay invalid and draw() passes over them.
        state.quads.resize(data.displays.size());
        for (size_t d = 0; d < data.displays.size(); ++d) {
            const DBDisplayData& display = data.displays[d];
            if (!atlas_ || display.path.empty() || texW <= 0.f || texH <= 0.f) continue;
            auto it = atlas_->subTextures.find(display.path);
            if (it == atlas_->subTextures.end()) {
                log("ArmatureNode: %s: no picture \"%s\" in atlas %s", armature_->name.c_str(), display.path.c_str(),
                    atlas_->name.c_str());
                continue;
            }
            const DBSubTexture& st = it->second;
            const float w = st.region.size.width, h = st.region.size.height;
            // For a trimmed picture the frame is the size before trimming, and the pivot is a
            // fraction of that size. With frame width 100, pivot 0.5 and frame x -10, left is -50
            // + 10 = -40; a region 80 wide then ends at 40.
            const float fw = st.trimmed ? st.frame.size.width : w;
            const float fh = st.trimmed ? st.frame.size.height : h;
            const float left = -display.pivot.x * fw - (st.trimmed ? st.frame.origin.x : 0.f);
            const float top = -display.pivot.y * fh - (st.trimmed ? st.frame.origin.y : 0.f);
            const AffineTransform m = display.transform.toMatrix();
            Quad& q = state.quads[d];
            // y still grows downwards here, so top + h is the lower edge. The display's own
            // transform does not animate and is baked into the corners.
            q.corners[0] = m.apply(Vec2(left, top + h));
            q.corners[1] = m.apply(Vec2(left + w, top + h));
            q.corners[2] = m.apply(Vec2(left, top));
            q.corners[3] = m.apply(Vec2(left + w, top));
            q.u0 = st.region.origin.x / texW;
            q.u1 = (st.region.origin.x + w) / texW;
            q.v0 = st.region.origin.y / texH;
            q.v1 = (st.region.origin.y + h) / texH;
            q.valid = true;
        }
    }
    // On a new node no animation is chosen yet, so this sets the rest pose and the node can be
    // drawn before play().
    updatePose();
}

std::string ArmatureNode::getArmatureName() const { return armature_ ? armature_->name : std::string(); }

std::vector<std::string> ArmatureNode::getAnimationNames() const {
    std::vector<std::string> names;
    if (armature_)
        for (const DBAnimationData& a : armature_->animations) names.push_back(a.name);
    return names;
}

bool ArmatureNode::play(const std::string& animation, int playTimes) {
    if (!armature_) {
        log("ArmatureNode::play: the view is empty; \"%s\" not played", animation.c_str());
        return false;
    }
    const DBAnimationData* found = nullptr;
    for (const DBAnimationData& a : armature_->animations)
        if (animation.empty() || a.name == animation) {
            found = &a;
            break;
        }
    if (!found) {
        log("ArmatureNode::play: %s has no animation \"%s\"", armature_->name.c_str(), animation.c_str());
        // An unknown name leaves the animation that was playing, its time and its flags as they
        // were.
        return false;
    }
    animation_ = found;
    currentName_ = found->name;
    playTimes_ = playTimes < 0 ? found->playTimes : playTimes;
    time_ = 0.0;
    playing_ = true;
    complete_ = false;
    // Shows the first frame at once instead of after the next tick.
    updatePose();
    return true;
}

void ArmatureNode::stop() { playing_ = false; }

void ArmatureNode::setAutoAdvance(bool on) {
    // Off stage only the flag changes; onEnter() reads it and does the scheduling then.
    autoAdvance_ = on;
    if (!on)
        unschedule(kAdvanceKey);
    else if (isRunning())
        schedule([this](float dt) { advanceTime(dt); }, 0.f, kAdvanceKey);
}

void ArmatureNode::onEnter() {
    Node::onEnter();
    // The isScheduled() test prevents a second registration when the node enters the stage again.
    if (autoAdvance_ && armature_ && !isScheduled(kAdvanceKey))
        schedule([this](float dt) { advanceTime(dt); }, 0.f, kAdvanceKey);
}

void ArmatureNode::advanceTime(float dt) {
    // The negated test turns away zero, negative and NaN steps, so time never runs backwards.
    // animation_ is only set once armature_ is, so armature_ can be used below.
    if (!playing_ || !animation_ || !(dt > 0.f)) return;
    time_ += dt;
    const double length = animation_->duration / static_cast<double>(armature_->frameRate);
    // The margin absorbs rounding from summing many small steps. 12 frames at 24 per second played
    // twice end at 1.0 s; a play count of 0 never finishes.
    const bool finished = playTimes_ > 0 && time_ >= length * playTimes_ - 1e-6;
    if (finished) {
        time_ = length * playTimes_;
        playing_ = false;
        complete_ = true;
    }
    // The flags and the final pose are in place before the callback runs, so it can inspect the
    // node or call play() again.
    updatePose();
    if (finished && onComplete_) {
        std::function<void()> callback = onComplete_;  // the callback may replace itself
        retain();                                      // or remove this node
        callback();
        release();
    }
}

int ArmatureNode::boneIndex(const std::string& name) const { return armature_ ? armature_->findBone(name) : -1; }

int ArmatureNode::slotIndex(const std::string& name) const { return armature_ ? armature_->findSlot(name) : -1; }

void ArmatureNode::updatePose() {
    if (!armature_) return;
    const std::vector<DBBoneData>& bones = armature_->bones;
    std::vector<DBTransform>& local = localPose_;
    local.resize(bones.size());
    // Starts from the rest pose each time, because the timelines add to position and angle and
    // multiply scale. Building on the previous pose would make the changes pile up.
    for (size_t i = 0; i < bones.size(); ++i) local[i] = bones[i].transform;
    for (size_t s = 0; s < slots_.size(); ++s) {
        slots_[s].displayIndex = armature_->slots[s].displayIndex;
        slots_[s].color = armature_->slots[s].color;
    }

    if (animation_) {
        // The frame position: within the current loop, or the very end once done.
        double pos = 0.0;
        const double length = animation_->duration / static_cast<double>(armature_->frameRate);
        if (length > 0.0) {
            if (playTimes_ > 0 && time_ >= length * playTimes_ - 1e-6) {
                // The end position is the duration and not 0, so a timeline that ends there holds
                // its last keyframe instead of jumping back to the first.
                pos = animation_->duration;
            } else {
                // At 24 frames per second and a length of 1 s, time 1.25 leaves 0.25 s, which is
                // frame 6.
                pos = std::fmod(time_, length) * armature_->frameRate;
                const double whole = std::floor(pos + 0.5);
                // Rounding may leave 5.9996 where frame 6 is meant, and the keyframe starting at 6
                // would be missed. 23.9995 likewise becomes 24, which the next line wraps in a
                // 24-frame loop.
                if (std::fabs(pos - whole) < kFrameSnap) pos = whole;
                if (pos >= animation_->duration) pos = 0.0;  // a lap boundary is the next lap's first frame
            }
        }

        float t = 0.f;
        for (const DBBoneTimeline& tl : animation_->bones) {
            DBTransform& b = local[static_cast<size_t>(tl.bone)];
            if (!tl.translate.empty()) {
                const DBFrame<Vec2>* next = nullptr;
                const DBFrame<Vec2>& f = locate(tl.translate, pos, t, next);
                b.x += next ? mix(f.value.x, next->value.x, t) : f.value.x;
                b.y += next ? mix(f.value.y, next->value.y, t) : f.value.y;
            }
            if (!tl.rotate.empty()) {
                const DBFrame<DBRotate>* next = nullptr;
                const DBFrame<DBRotate>& f = locate(tl.rotate, pos, t, next);
                // delta is the signed turn to the next keyframe, so the angle is not mixed between
                // the two values. From 350 to 10 the delta is 20, and halfway gives 360 instead of
                // swinging back through 180.
                const float r = f.value.rotate + (next ? f.value.delta * t : 0.f);
                // Turning both skews by the same angle rotates the bone without shearing it
                // further.
                b.skX += r;
                b.skY += r;
            }
            if (!tl.scale.empty()) {
                const DBFrame<Vec2>* next = nullptr;
                const DBFrame<Vec2>& f = locate(tl.scale, pos, t, next);
                b.scX *= next ? mix(f.value.x, next->value.x, t) : f.value.x;
                b.scY *= next ? mix(f.value.y, next->value.y, t) : f.value.y;
            }
        }
        for (const DBSlotTimeline& tl : animation_->slots) {
            SlotState& slot = slots_[static_cast<size_t>(tl.slot)];
            if (!tl.display.empty()) {
                const DBFrame<int>* next = nullptr;
                // The timeline replaces the slot's own index; -1 hides the slot.
                slot.displayIndex = locate(tl.display, pos, t, next).value;
            }
            if (!tl.color.empty()) {
                const DBFrame<DBColor>* next = nullptr;
                const DBFrame<DBColor>& f = locate(tl.color, pos, t, next);
                DBColor c = f.value;
                if (next) {
                    const DBColor& n = next->value;
                    c.aM = mix(c.aM, n.aM, t), c.rM = mix(c.rM, n.rM, t), c.gM = mix(c.gM, n.gM, t);
                    c.bM = mix(c.bM, n.bM, t), c.aO = mix(c.aO, n.aO, t), c.rO = mix(c.rO, n.rO, t);
                    c.gO = mix(c.gO, n.gO, t), c.bO = mix(c.bO, n.bO, t);
                }
                // An animated colour replaces the slot's rest colour, unlike the bone timelines,
                // which build on the rest pose.
                slot.color = c;
            }
        }
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        const AffineTransform m = local[i].toMatrix();
        const int parent = bones[i].parent;
        // Needs the parent's matrix from this same pass, so parents must come earlier in the list;
        // the parser refuses a parent that does not.
        boneWorld_[i] = parent >= 0 ? boneWorld_[static_cast<size_t>(parent)] * m : m;
    }
}

AffineTransform ArmatureNode::getBoneTransform(const std::string& bone) const {
    const int i = boneIndex(bone);
    return i < 0 ? AffineTransform() : toNodeSpace(boneWorld_[static_cast<size_t>(i)]);
}

std::vector<std::string> ArmatureNode::getSlotNames() const {
    std::vector<std::string> names;
    if (armature_)
        for (const DBSlotData& s : armature_->slots) names.push_back(s.name);
    return names;
}

int ArmatureNode::getSlotDisplayIndex(const std::string& slot) const {
    const int i = slotIndex(slot);
    return i < 0 ? -1 : slots_[static_cast<size_t>(i)].displayIndex;
}

DBColor ArmatureNode::getSlotColor(const std::string& slot) const {
    const int i = slotIndex(slot);
    return i < 0 ? DBColor() : slots_[static_cast<size_t>(i)].color;
}

void ArmatureNode::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!armature_ || !atlas_ || !atlas_->texture) return;
    for (size_t s = 0; s < slots_.size(); ++s) {
        const SlotState& slot = slots_[s];
        // The index can lie past the last display, since the parser checks it against a general
        // limit and not against the slot's own count.
        if (slot.displayIndex < 0 || static_cast<size_t>(slot.displayIndex) >= slot.quads.size()) continue;
        const Quad& q = slot.quads[static_cast<size_t>(slot.displayIndex)];
        if (!q.valid) continue;
        // Read from right to left: bone space to armature space, mirrored to y up, then into the
        // world.
        const AffineTransform m = world * toNodeSpace(boneWorld_[static_cast<size_t>(armature_->slots[s].bone)]);
        const Color4B tint(channel(color.r, slot.color.rM), channel(color.g, slot.color.gM),
                           channel(color.b, slot.color.bM), channel(opacity, slot.color.aM));
        if (tint.a == 0) continue;
        Vertex v[4];
        const float us[4] = {q.u0, q.u1, q.u0, q.u1};
        // The first two corners are the lower edge, and v grows downwards in the picture, so they
        // take v1.
        const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
        for (int i = 0; i < 4; ++i) {
            // The corners are stored y down. Negating y here matches the mirrored matrix; without
            // it the pictures would be flipped within their bones.
            v[i].position = m.apply(Vec2(q.corners[i].x, -q.corners[i].y));
            v[i].color = tint;
            v[i].u = us[i];
            v[i].v = vs[i];
        }
        queue.addQuad(atlas_->texture, BlendMode::Alpha, v);
    }
}

}  // namespace engine
