// A box of tools read from a layout. It remembers where every tool stood,
// decides on each touch whether the player taps a tool, starts dragging it or
// does nothing, and hands the outcome to hooks that each stage overrides. It
// also has the canned tap reaction (the tool lifts), the rule for boxes with
// a lid ("<box>_kai" open, "<box>_guan" closed) and a hint that makes a tool
// hop without end.
//
// Design note: the click node says what the touch still is. It is cleared on
// every touch down, set by the hit test, and cleared again the moment a drag
// starts, so a click node still set at touch up means the touch never became
// a drag (a tap, or nothing when the finger went more than 50 points away).
//
// The layout in the UI node: a child "tool" whose children are groups whose
// children are the tools (named, tagged). A tool's shadow is a sibling named
// "yingzi" with the tool's tag; a sibling named "noclick" is scenery.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "kits/TOOL_ROW.h"
#include "kits/TikoDropView.h"

// When pressing a tool turns into dragging it.
enum TOOL_DROP_TYPE : int {
    TOOL_DROP_TOUCH = 1,  // onToolDropBegan is asked at once, on touch down
    TOOL_DROP_MOVE = 2,   // asked once the finger has left the box by the drag threshold
};

// The remembered home of one tool.
struct TOOLPOSITION {
    std::string name;       // group name followed directly by the tool's name
    int tag = 0;            // the tool's tag
    engine::Vec2 position;  // in its group
    float rotation = 0.f;   // degrees
};

class TikoToolView : public TikoDropView {
public:
    static constexpr float kDragThreshold = 60.f;  // times the fit scale, away from the box
    static constexpr int kTapSlop = 50;            // points, in x and in y, for a tap
    static constexpr float kLiftHeight = 30.f;     // the canned tap reaction
    static constexpr float kLiftTime = 0.2f;
    static constexpr float kHopHeight = 50.f;      // the hint
    static constexpr float kHopTime = 0.5f;
    static constexpr float kTiltTime = 0.3f;       // a tilted copy turns upright

    static TikoToolView* create();  // autoreleased; null when building fails

    // --- Hooks for the stages ---------------------------------------------------
    // Asked whether pressing the click node starts a drag; true = it did
    // (normally after setDropNode(getClickNode()) and onDropBegin). Default false.
    virtual bool onToolDropBegan(engine::Touch* touch) { return false; }
    virtual void onToolDropMoved(engine::Touch* touch) {}  // every move of a drag (normally onDropMove first)
    virtual void onToolDropEnded(engine::Touch* touch) {}  // the finger lifts after a drag (normally onDropEnd)
    virtual void onToolClick(engine::Touch* touch) {}      // a tap on the click node
    virtual void onCloseHeZi(std::string name) {}          // free for the stages; nothing here calls it

    // --- Settings --------------------------------------------------------------------
    // A vertical box stands at a side edge: its drags start leftwards. A
    // horizontal one (the default) stands at the bottom: drags start upwards.
    virtual bool getIsVertical() const { return isVertical_; }
    virtual void setIsVertical(bool vertical) { isVertical_ = vertical; }
    // Set to TOOL_DROP_TOUCH each time the box enters the stage (a paged box then sets TOOL_DROP_MOVE).
    virtual TOOL_DROP_TYPE getDropType() const { return dropType_; }
    virtual void setDropType(TOOL_DROP_TYPE type) { dropType_ = type; }

    // --- Tools -----------------------------------------------------------------------------
    // Every tool visible, opaque, white and still, back where it stood when
    // the box entered the stage; then every lid closed.
    void onInitTool();
    // The lid rule for the pressed half of a box: the closed half opens that
    // box and closes all others; the open half closes it. Null closes all.
    // Each tool's shadow follows the tool.
    void onDecodeHeZiState(engine::Node* node);
    // The tapped tool lifts by 30 in 0.2 s and its shadows hide. Call from onToolClick.
    void onToolClickMove();
    // The first tool named name hops in place for ever, its shadows clear
    // (after onInitTool when reset).
    void onForeverJumpTool(std::string name, bool reset);

    // --- What the box keeps --------------------------------------------------------------
    const std::vector<TOOLPOSITION>& getToolPositions() const { return toolPositions_; }
    const std::string& getOpenHeZiName() const { return openHeZi_; }  // the box last opened; "" at first
    const engine::Vec2& getTouchDownPoint() const { return touchDown_; }  // window points
    engine::Node* getToolContainer() const;  // the UI node's child "tool"; null when none

    // --- Touches (the view's own swallowing listener) -----------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // true when a tool is hit
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    TikoToolView() = default;
    // Remembers every tool (appends, each time) and registers it with the lock registry.
    void onEnter() override;

    // --- Dragging a tool of a table (TOOL_ROW.h) ---------------------------------------
    // Starts the drag of the click node as its row says: it becomes the drop
    // node; its copy shows the row's picture (the tool hides, no trail),
    // starts tilted and turns upright, and carries the spray; the looping sound starts.
    void onToolRowBegan(engine::Touch* touch, const TOOL_LOOK& tool);
    // Where the tool works for a finger at point (window points): the point
    // moved by the tip shares of the dragged copy's scaled size; the point itself without a copy.
    engine::Vec2 getToolTip(const engine::Vec2& point, const TOOL_LOOK& tool) const;
    // Ends what onToolRowBegan started: the looping sound stops, and so do the
    // copy's sprays (the drops already in the air play out), so it flies home dry.
    void onToolRowEnded(const TOOL_LOOK& tool);

    // Calls fn(group, tool) for every tool of every group, in child order.
    template <class Fn>
    void forEachTool(Fn fn);

private:
    engine::Vec2 touchDown_;
    std::vector<TOOLPOSITION> toolPositions_;
    std::string openHeZi_;
    bool isVertical_ = false;
    TOOL_DROP_TYPE dropType_ = TOOL_DROP_TOUCH;
};

template <class Fn>
void TikoToolView::forEachTool(Fn fn) {
    engine::Node* container = getToolContainer();
    if (!container) return;
    // Copies: a hook may add or remove nodes while we walk.
    for (engine::Node* group : std::vector<engine::Node*>(container->getChildren()))
        for (engine::Node* tool : std::vector<engine::Node*>(group->getChildren())) fn(group, tool);
}
