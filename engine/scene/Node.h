// The scene-graph node. A parent retains its children and keeps them ordered
// by z, then by arrival. A removed child is not destroyed at once: its parent's
// reference goes to the autorelease pool, so removing a node from inside its
// own callback is safe and the node dies at the end of the frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Director;
class RenderQueue;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();  // autoreleased; null when initialisation fails

    // --- Children ---------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByName(const std::string& name) const;  // first match, direct children only
    Node* getChildByTag(int tag) const;                   // first match, direct children only
    const std::vector<Node*>& getChildren() const { return children_; }  // drawing order
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    bool isAncestorOf(const Node* node) const;

    // --- Identity and order -------------------------------------------------
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    // --- Transform ------------------------------------------------------------
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;
    // A layer's anchor does not move it: its lower-left corner sits at its position.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }  // meaningful when x and y agree
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getRotation() const { return rotation_; }  // degrees, clockwise
    virtual void setRotation(float degrees);
    // Flipping mirrors the node's content box, children included.
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool flip);
    void setFlippedY(bool flip);

    // --- Appearance -----------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    // Shown on screen as far as visibility goes: this node and every ancestor visible.
    bool isVisibleInTree() const;
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    // When set, this node's displayed opacity / colour multiplies its children's.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    uint8_t getDisplayedOpacity() const;  // own opacity times that of cascading ancestors
    Color3B getDisplayedColor() const;

    // --- Geometry ---------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;  // relative to the anchor point
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Rect getBoundingBox() const;  // the content box in the parent's space

    // --- Lifetime ----------------------------------------------------------------
    virtual void onEnter();  // subclasses extend; call the base
    virtual void onExit();   // subclasses extend; call the base
    bool isRunning() const { return running_; }
    // Stops actions and schedules of this node and its descendants.
    virtual void cleanup();

    // --- Actions ------------------------------------------------------------------
    Action* runAction(Action* action);  // the node's action manager retains it
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Schedules ----------------------------------------------------------------
    // repeat counts the calls after the first; REPEAT_FOREVER never stops.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Pausing ------------------------------------------------------------------
    // A paused node's actions, schedules and touch listeners stand still.
    void pause();
    void resume();
    void pauseRecursive(bool recursive);
    void resumeRecursive(bool recursive);
    bool isPaused() const { return paused_; }

    // --- Drawing ----------------------------------------------------------------
    // Draws this subtree: children below z 0, then the node, then the rest.
    // Hidden nodes draw nothing, children included. Opacity and colour reach
    // the children only through cascading nodes.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // The node's own drawing, in its world transform; plain nodes draw nothing.
    virtual void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) {}

protected:
    Node() = default;
    ~Node() override;
    virtual bool init() { return true; }

    void insertChild(Node* child, int z);
    void markTransformDirty() { transformDirty_ = true; }

    template <class T>
    static T* finishCreate(T* object) {
        Node* node = object;  // init and the destructor are reached through Node
        if (node->init()) {
            node->autorelease();
            return object;
        }
        delete node;
        return nullptr;
    }

private:
    void detachChild(size_t index, bool cleanup);
    bool canAddChild(const Node* child) const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::string name_;
    int tag_ = INVALID_TAG;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool flipX_ = false;
    bool flipY_ = false;
    bool ignoreAnchorForPosition_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = false;
    bool detaching_ = false;

    mutable bool transformDirty_ = true;
    mutable float cachedRotation_ = 0.f;  // the angle cachedCos_/cachedSin_ belong to
    mutable float cachedCos_ = 1.f;
    mutable float cachedSin_ = 0.f;
    mutable AffineTransform localTransform_;

    friend class Director;
};

}  // namespace engine
