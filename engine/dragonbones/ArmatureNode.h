// Shows one DragonBones armature and plays its animations. Each frame the
// pose is computed from the animation time alone (bones parent first, then
// slots), and draw() sends one textured quad per visible slot image, bottom
// slot first, through the render queue.
// Design note: the armature's y-down, clockwise space becomes the node's
// y-up space by mirroring y once, at the end; angles keep their sign, since
// "clockwise on screen" means the same in both.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dragonbones/DragonBonesData.h"
#include "engine/scene/Node.h"

namespace engine {

class ArmatureNode : public Node {
public:
    // Loads both files and builds the first armature. Never null: unreadable
    // data logs the file and gives an empty view (isEmpty()).
    static ArmatureNode* create(const std::string& skeletonFile, const std::string& atlasFile);
    // From data already read; atlas may be null (nothing is drawn then).
    static ArmatureNode* createWithData(std::shared_ptr<const DBSkeletonData> skeleton, size_t armatureIndex,
                                        std::shared_ptr<const DBAtlasData> atlas);

    bool isEmpty() const { return armature_ == nullptr; }
    std::string getArmatureName() const;
    std::vector<std::string> getAnimationNames() const;

    // --- Playing ------------------------------------------------------------
    // Plays an animation ("" = the first) from its start. playTimes -1 uses
    // the animation's own count, 0 plays for ever. False for an unknown name.
    bool play(const std::string& animation = "", int playTimes = -1);
    void stop();                          // keeps the current pose
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }  // the play count was reached
    const std::string& getCurrentAnimation() const { return currentName_; }
    // Runs once each time a play reaches its count; may remove this node.
    void setCompletionCallback(std::function<void()> callback) { onComplete_ = std::move(callback); }

    // Moves the animation on. On stage the node does this itself every frame
    // through the scheduler; call it directly for a node that is not.
    void advanceTime(float dt);
    void setAutoAdvance(bool on);
    double getTime() const { return time_; }

    // --- Pose, in this node's space (y up) ------------------------------------
    bool hasBone(const std::string& bone) const { return boneIndex(bone) >= 0; }
    AffineTransform getBoneTransform(const std::string& bone) const;  // identity for an unknown bone
    std::vector<std::string> getSlotNames() const;                    // draw order, bottom first
    int getSlotDisplayIndex(const std::string& slot) const;          // -1 hidden or unknown
    DBColor getSlotColor(const std::string& slot) const;             // neutral for an unknown slot

    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
    void onEnter() override;

protected:
    ArmatureNode() = default;

private:
    struct Quad {
        bool valid = false;
        Vec2 corners[4];  // bone space, y down: bottom-left, bottom-right, top-left, top-right
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct SlotState {
        int displayIndex = -1;
        DBColor color;
        std::vector<Quad> quads;  // one per display
    };

    void setData(std::shared_ptr<const DBSkeletonData> skeleton, size_t index, std::shared_ptr<const DBAtlasData> atlas);
    int boneIndex(const std::string& name) const;
    int slotIndex(const std::string& name) const;
    void updatePose();

    std::shared_ptr<const DBSkeletonData> skeleton_;
    std::shared_ptr<const DBAtlasData> atlas_;
    const DBArmatureData* armature_ = nullptr;  // inside skeleton_
    const DBAnimationData* animation_ = nullptr;

    std::vector<DBTransform> localPose_;      // scratch for updatePose(), kept to avoid allocating
    std::vector<AffineTransform> boneWorld_;  // armature space, y down
    std::vector<SlotState> slots_;

    std::string currentName_;
    double time_ = 0.0;  // seconds into the current play
    int playTimes_ = 1;
    bool playing_ = false;
    bool complete_ = false;
    bool autoAdvance_ = true;
    std::function<void()> onComplete_;
};

}  // namespace engine
