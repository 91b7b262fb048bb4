// The base of every page, pop-up, tool box and list: a node that builds its
// whole content in onRun() during create(), takes single-finger touches
// through four overridable handlers while it is on stage, shows and hides
// child pop-ups with the standard pop animation, and offers hit tests that
// respect visibility.
//
// Design note: the touch listener is made on entering the stage and removed
// on leaving it, so a view that leaves and comes back holds exactly one.
// Node links (click, UI, UI background, callback) are weak: they read null
// once their node is gone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/TikoReaderManager.h"
#include "engine/base/Ref.h"
#include "engine/events/ListenerSlot.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// How addSUINode / removeSUINode animate a pop-up.
enum ADD_UI_TYPE : int {
    ADD_UI_NODE = 1,      // the pop-up's UI node grows / shrinks as one
    ADD_UI_CHILDREN = 2,  // the UI node's children grow one after another, shrink in reverse
};

class TikoBaseView : public engine::Node {
public:
    static constexpr const char* kShadowName = "yingzi";  // a tool's shadow, a sibling with the tool's tag
    static constexpr int kPopUpZ = 100;                   // where addSUINode puts a pop-up

    static TikoBaseView* create();  // autoreleased; null when building fails

    // --- Overridable behaviour ------------------------------------------------
    virtual void updateEffect(float dt);  // one 0.05 s tick of the sound throttle
    virtual void onRun() {}               // builds the content; runs inside create()
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return false; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    // A cancelled touch is handled exactly like a lifted finger.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

    // --- Links (not owned) --------------------------------------------------------
    virtual engine::Node* getClickNode() const { return clickNode_.get(); }
    virtual void setClickNode(engine::Node* node) { clickNode_ = node; }
    virtual engine::Node* getUINode() const { return uiNode_.get(); }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    virtual engine::Node* getUIBgNode() const { return uiBgNode_.get(); }
    virtual void setUIBgNode(engine::Node* node) { uiBgNode_ = node; }
    virtual engine::Node* getCallbackNode() const { return callbackNode_.get(); }
    virtual void setCallbackNode(engine::Node* node) { callbackNode_ = node; }
    virtual bool getIsClose() const { return isClose_; }
    virtual void setIsClose(bool close) { isClose_ = close; }

    // --- Helpers ----------------------------------------------------------------------
    // Plays file at most once per 10 ticks (0.5 s); a view that was on stage
    // 0.5 s plays its first call at once. Modal views never tick, so never play.
    void onPlayEffect(std::string file);
    // The dimming backdrop "grayLayer": covers the window, fades in over 0.5 s.
    void addGrayLayer();
    static constexpr const char* kGrayPicture = "common/hui.png";  // the backdrop's picture
    static constexpr const char* kGrayLayerName = "grayLayer";     // the backdrop's name
    // Whether a window point hits the node: false when it is null, hidden,
    // transparent or inside a hidden ancestor. Edges count as inside. A
    // widened control (TouchArea::widen) is also hit in the margin of its
    // touch area that it claims (TouchArea::claimsInMargin).
    bool getIsClickNode(engine::Node* node, const engine::Vec2& point);
    // As getIsClickNode, with a square of side size around the point that must overlap the node.
    bool getIsClickNodeRect(engine::Node* node, const engine::Vec2& point, float size);
    // The tool's shadow: the first sibling named "yingzi" with the node's tag; null when none.
    engine::Node* getYingZi(engine::Node* node);
    // Every shadow of the node (as getYingZi), in child order; none for a null or parentless node.
    static std::vector<engine::Node*> getYingZiList(engine::Node* node);

    // --- Pop-ups -------------------------------------------------------------------------
    // Adds a pop-up (a TikoBaseView) at z 100 and plays its show animation.
    void addSUINode(engine::Node* node, ADD_UI_TYPE type);
    // Plays the hide animation, then calls callback and removes the pop-up.
    // A pop-up that is already closing ignores the call.
    void removeSUINode(engine::Node* node, ADD_UI_TYPE type, const std::function<void()>& callback);

protected:
    TikoBaseView() = default;
    ~TikoBaseView() override = default;  // the listener slot removes the listener
    bool init() override;  // calls onRun(); false when onRun called failBuild
    void onEnter() override;
    void onExit() override;

    // The view's own swallowing listener, bound to the four handlers. With
    // fixedPriority 0 it is served in drawing order (topmost first), otherwise
    // at that fixed priority. Registering again replaces the earlier one, so a
    // view that leaves and re-enters the stage holds exactly one.
    void registerTouchListener(int fixedPriority);
    void unregisterTouchListener();
    void setTouchListenerEnabled(bool enabled);
    // For onRun: this view cannot work (its layout did not load), so create()
    // gives null and callers skip it, as they skip any failed view. Logs file.
    void failBuild(const char* view, const std::string& file);
    // For onRun: file laid out on the 768 x 1024 design, added and kept as
    // the UI node; null, after failBuild, when the file did not load.
    engine::Node* addUiOrFail(const char* view, const std::string& file, ALIGNTYPE align, SCALETYPE scale);

private:
    int effectTicks_ = 0;
    engine::WeakPtr<engine::Node> clickNode_;
    engine::WeakPtr<engine::Node> uiNode_;
    engine::WeakPtr<engine::Node> uiBgNode_;
    engine::WeakPtr<engine::Node> callbackNode_;
    bool isClose_ = false;
    bool buildFailed_ = false;
    engine::ListenerSlot touchListener_;
};
