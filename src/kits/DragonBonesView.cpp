// One skeletal animation in a view; see DragonBonesView.h.
#include "kits/DragonBonesView.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"

using namespace engine;

// Loads a skeleton and its texture into the view's own factory, builds the first armature listed
// and removes the armature shown before only once the new one exists, so a failed load leaves the
// earlier display in place.
DragonBonesView* DragonBonesView::create() { return finishCreate(new (std::nothrow) DragonBonesView()); }

void DragonBonesView::addDragonBonesAnimate(std::string skeFile, std::string texFile, int playTimes) {
    factory_.clear();
    const bool skeleton = factory_.loadSkeletonData(skeFile);
    factory_.loadTextureAtlasData(texFile);  // without it the armature poses but draws nothing
    if (!skeleton) return;                   // the loader logged the file
    const std::vector<std::string> armatures = factory_.getArmatureNames();
    if (armatures.empty()) {
        log("DragonBonesView: %s has no armature", skeFile.c_str());
        return;
    }
    ArmatureNode* display = factory_.buildArmatureNode(armatures.front());
    if (!display) return;
    display->setPosition(0.f, 0.f);
    const std::vector<std::string> animations = display->getAnimationNames();
    if (!animations.empty()) display->play(animations.front(), playTimes);
    if (ArmatureNode* old = display_.get()) old->removeFromParent();
    addChild(display);
    // display_ is only a weak link; being a child of this view, through addChild above, is what
    // keeps the armature alive.
    display_ = display;
}
