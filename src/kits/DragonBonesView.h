// A view that shows one DragonBones skeletal animation: it keeps its own
// loader of skeletal data, shows the first armature of the file and plays
// the armature's first animation.
//
// Design note: each view owns its loader, so data loaded by one view is never
// shared with another; the armature keeps the parsed data alive by itself,
// so the display stays valid whatever becomes of the loader.
#pragma once

#include <string>

#include "core/TikoBaseView.h"
#include "engine/base/Ref.h"
#include "engine/dragonbones/DragonBonesFactory.h"

namespace engine {
class ArmatureNode;
}

class DragonBonesView : public TikoBaseView {
public:
    static DragonBonesView* create();  // autoreleased, with an empty loader

    // Loads skeFile and texFile, shows the first armature at (0, 0) and plays
    // its first animation playTimes times (0 = for ever, -1 = the file's own
    // count). Unloadable skeleton data leaves the view empty. A second call
    // replaces the armature shown.
    void addDragonBonesAnimate(std::string skeFile, std::string texFile, int playTimes);

    // The armature display, a child of this view; null until loaded.
    engine::ArmatureNode* getArmatureDisplay() const { return display_.get(); }

protected:
    DragonBonesView() = default;

private:
    engine::DragonBonesFactory factory_;
    engine::WeakPtr<engine::ArmatureNode> display_;
};
