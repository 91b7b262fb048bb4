// Data read from DragonBones JSON (5.x): the skeleton file (*_ske.json) and
// the texture atlas (*_tex.json). Everything here is in the format's own
// space: y down, angles in degrees, clockwise positive. ArmatureNode turns it
// into the engine's y-up space when it draws.
// Design note: keyframes are stored with their start frame precomputed and
// rotations with their tween delta precomputed, so evaluating a pose is a
// binary search and one blend per timeline, with no allocation.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct DBTransform {
    float x = 0.f, y = 0.f;      // translation
    float skX = 0.f, skY = 0.f;  // skews in degrees; equal skews are a plain rotation
    float scX = 1.f, scY = 1.f;
    // x' = a x + c y + tx in y-down space: the x axis turned by skY, the y axis by skX.
    AffineTransform toMatrix() const;
};

// Colour transform of a slot: multipliers 0..1, offsets -255..255.
struct DBColor {
    float aM = 1.f, rM = 1.f, gM = 1.f, bM = 1.f;
    float aO = 0.f, rO = 0.f, gO = 0.f, bO = 0.f;
};

// How a keyframe blends into the next one.
struct DBTween {
    enum class Kind { None, Linear, QuadIn, QuadOut, QuadInOut, Curve };
    Kind kind = Kind::None;
    float strength = 1.f;                   // quad kinds: 0 = linear .. 1 = full quad
    float curve[4] = {0.f, 0.f, 1.f, 1.f};  // Curve: cubic Bézier (x1, y1, x2, y2) from (0,0) to (1,1)
    float apply(float progress) const;      // 0..1 -> 0..1; None gives 0 (hold)
};

template <class V>
struct DBFrame {
    int start = 0;     // in frames
    int duration = 0;  // in frames
    DBTween tween;
    V value{};
};

struct DBRotate {
    float rotate = 0.f;  // degrees added to the rest pose
    float delta = 0.f;   // towards the next keyframe, the turn direction resolved
};

struct DBBoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1
    DBTransform transform;
};

struct DBDisplayData {
    std::string path;  // the sub-texture name; "" for displays we do not draw
    DBTransform transform;
    Vec2 pivot{0.5f, 0.5f};
};

struct DBSlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0;  // -1 shows nothing
    DBColor color;
    std::vector<DBDisplayData> displays;  // from the default skin
};

struct DBBoneTimeline {
    int bone = 0;
    std::vector<DBFrame<Vec2>> translate;
    std::vector<DBFrame<DBRotate>> rotate;
    std::vector<DBFrame<Vec2>> scale;
};

struct DBSlotTimeline {
    int slot = 0;
    std::vector<DBFrame<int>> display;
    std::vector<DBFrame<DBColor>> color;
};

struct DBAnimationData {
    std::string name;
    int duration = 0;   // frames
    int playTimes = 1;  // 0 = for ever
    std::vector<DBBoneTimeline> bones;
    std::vector<DBSlotTimeline> slots;
};

struct DBArmatureData {
    std::string name;
    float frameRate = 24.f;
    std::vector<DBBoneData> bones;  // parents before children
    std::vector<DBSlotData> slots;  // draw order, bottom first
    std::vector<DBAnimationData> animations;

    // The index of the bone / slot of that name, or -1.
    int findBone(const std::string& boneName) const;
    int findSlot(const std::string& slotName) const;
};

struct DBSkeletonData {
    std::string name;
    std::vector<DBArmatureData> armatures;
};

struct DBSubTexture {
    Rect region;          // in atlas pixels, y down
    bool trimmed = false;
    Rect frame;           // frameX, frameY, frameWidth, frameHeight when trimmed
    bool rotated = false;  // stored turned; not supported, drawn as is
};

struct DBAtlasData {
    std::string name;
    std::string imagePath;
    float width = 0.f, height = 0.f;  // as written; the texture's own size wins
    std::unordered_map<std::string, DBSubTexture> subTextures;
    Texture2D* texture = nullptr;  // retained; null when the picture is missing
    DBAtlasData() = default;
    DBAtlasData(const DBAtlasData&) = delete;
    DBAtlasData& operator=(const DBAtlasData&) = delete;
    ~DBAtlasData();
};

// Limits that keep hostile files small.
struct DBLimits {
    static constexpr int kMaxArmatures = 64;
    static constexpr int kMaxBones = 1000;
    static constexpr int kMaxSlots = 1000;
    static constexpr int kMaxDisplays = 64;
    static constexpr int kMaxAnimations = 256;
    static constexpr int kMaxFrames = 10000;     // keyframes per timeline
    static constexpr int kMaxDuration = 1000000; // frames
    static constexpr int kMaxSubTextures = 10000;
};

// Parse a document; false with error set ("armature[0]/bone[3]/parent: ...").
bool parseDragonBonesSkeleton(const char* text, size_t length, DBSkeletonData& out, std::string& error);
bool parseDragonBonesAtlas(const char* text, size_t length, DBAtlasData& out, std::string& error);

}  // namespace engine
