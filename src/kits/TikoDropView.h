// The dragged copy of a tool: a floating copy of any node that follows the
// finger on the effect layer, with an optional white light trail, and flies
// back to the node it came from when the finger lifts.
//
// Design note: the copy and the trail live on the effect layer, not in this
// view, so the copy's fly-home can outlive the view; its landing step holds
// the view and the drop node through weak links and does nothing for a view
// that is gone. All three links (trail, drop node, copy) are weak.
#pragma once

#include <string>

#include "core/TikoBaseView.h"
#include "engine/base/Ref.h"
#include "engine/render/MotionStreak.h"  // complete types for the weak links
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
}  // namespace engine

// What becomes of the drop node once its copy has flown home.
enum DROP_NODE_VISIBLE : int {
    DROP_NODE_SHOW = 0,  // the drop node and its shadows show again
    DROP_NODE_HIDE = 1,  // the drop node stays hidden (its shadows are left as they are)
};

class TikoDropView : public TikoBaseView {
public:
    static constexpr int kDropViewZ = 100;            // the copy on the effect layer
    static constexpr float kDropAnchorX = 0.8f;       // the finger holds the copy near its lower right
    static constexpr float kDropAnchorY = 0.2f;
    static constexpr float kDropStartScale = 0.8f;    // times the fit scale; grows to 1 x
    static constexpr float kDropGrowTime = 0.5f;      // ease back-out
    static constexpr float kFlyHomeTime = 0.3f;
    static constexpr float kStreakFadeTime = 1.f;
    static constexpr float kStreakMinSegment = 1.f;
    static constexpr float kStreakWidth = 10.f;       // times the fit scale

    static TikoDropView* create();  // autoreleased; null when building fails

    // --- Copies -------------------------------------------------------------------
    // A detached copy of node (autoreleased, not added anywhere): a sprite on
    // the same texture, a picture of a render texture's contents, or for any
    // other node an empty sprite of its anchor and size. Null for null.
    engine::Sprite* addReaderDropView(engine::Node* node);

    // --- One drag -----------------------------------------------------------------
    // Makes the copy of the drop node under the finger (the drop node must be
    // set). file: "" = a sprite on the drop node's texture with copies of its
    // children; "reader" = the same two levels deep, for any node; anything
    // else = a sprite of that picture. visible: whether the drop node (and,
    // when false, its shadows) stays shown meanwhile. streak: a light trail.
    void onDropBegin(engine::Touch* touch, std::string file, bool visible, bool streak);
    void onDropMove(engine::Touch* touch);  // the copy (and trail) follow the finger
    // onDropEndCallBack, then the trail goes.
    void onDropEnd(engine::Touch* touch);
    // Default: the copy flies home and the drop node shows again.
    virtual void onDropEndCallBack(engine::Touch* touch);
    // The copy flies to the drop node's place in 0.3 s and goes; then the drop
    // node is shown, hidden or left (visible), and forgotten.
    void onRemoveDropView(DROP_NODE_VISIBLE visible);

    // --- Links (not owned) ------------------------------------------------------------
    virtual engine::Node* getDropNode() const { return dropNode_.get(); }
    virtual void setDropNode(engine::Node* node) { dropNode_ = node; }
    virtual engine::Sprite* getDropingView() const { return dropingView_.get(); }
    virtual void setDropingView(engine::Sprite* view) { dropingView_ = view; }
    engine::MotionStreak* getStreak() const { return streak_.get(); }  // on the effect layer; null when none

protected:
    TikoDropView() = default;

    // Shows or hides every sibling of node named "yingzi" with node's tag.
    static void setShadowsVisible(engine::Node* node, bool visible);

private:
    engine::WeakPtr<engine::MotionStreak> streak_;
    engine::WeakPtr<engine::Node> dropNode_;
    engine::WeakPtr<engine::Sprite> dropingView_;
};
