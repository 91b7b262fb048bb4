// The salon (scene 6): the girl with five hair parts, the paged tool box under
// her, the item list at the right edge, the confirm button and, after it, the
// hair spray that ends the stage.
//
// Design note: a tool changes TikoData the moment it is dropped and the
// layers when its show ends, so a look confirmed mid-show already counts the
// change. Every action keeps its own sprite or animation and removes it at its
// own end; the refresh at the end reads the latest TikoData, so overlapping
// shows on one part end on the final look. The tool actions are rows of one
// table (name, what it changes, how it shows), each row a small function.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "stages/salon/SaveFaceView.h"

namespace engine {
class Sprite;
}

class MakeHairListView;
class MakeHairToolView;
class MakeHairTool1View;

class MakeHairView : public SaveFaceView {
public:
    static constexpr float kModeDelay = 1.5f;        // entry to the mode choice
    static constexpr float kMoveToolTime = 1.0f;     // scissors and growth water cross the part
    static constexpr float kTimelineTime = 1.7f;     // straightener, curlers, dyeing machine
    static constexpr float kScissorsFrame = 0.2f;    // the blades open and close
    static constexpr float kCutLine = 0.3f;          // share of the part's height below its position
    static constexpr float kSprayAngle = -22.f;      // degrees, the growth water's and the hair spray's mist
    static constexpr float kBoxSlideTime = 0.5f;
    static constexpr float kTool1Below = 300.f;      // the second box slides up from here
    static constexpr float kToolBelow = 500.f;       // the first box slides down to here
    static constexpr float kSnapshotShown = 1.0f;    // the snapshot stays on the page, out of sight
    static constexpr float kToolAfterTarget = 1.0f;  // the tool box after the target pop-up
    static constexpr int kModeTag = 0x6d6f;  // the wait before the mode choice

    static MakeHairView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // claims a touch on "sure"
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- Stage steps ---------------------------------------------------------------------
    void addTool();     // the tool box, the (hidden) list and "sure"
    void onYangShi();   // level play: the target pop-up, then the tool box
    void onSure();      // the look is confirmed: the box goes, the hair spray comes
    void addTool1();    // the second box slides up, the first one down and away
    void removeTool1(); // the second box slides away; Next (free play) or the result (level play)
    // After a length change of one part: the hit area of the new length. hair
    // is the sprite of the old length; grew says which way it went.
    void onChangeHit(engine::Node* hair, bool grew);
    // The choice of the mode pop-up has been made (SelectModel is set).
    void onModeChosen();

    // --- The six tool actions (hair: the visible sprite of the part hit) -------------------
    void addJianDaoAction(engine::Node* hair);       // scissors: one length shorter
    void addShengFaShuiAction(engine::Node* hair);   // growth water: one length longer
    void addZhiFaBanAction(engine::Node* hair);      // straightener: style 1
    void addDaJuanFaQiAction(engine::Node* hair);    // big curler: style 2
    void addXiaoJuanFaQiAction(engine::Node* hair);  // small curler: style 3
    void addRanSeJiAction(engine::Node* hair);       // dyeing machine: the chosen colour

    // The layout of a timeline tool's show for a hair sprite ("" when it has none).
    static std::string animationFile(engine::Node* hair, const std::string& suffix);

    // --- Children (not owned) ---------------------------------------------------------------
    MakeHairToolView* getToolView() const;
    MakeHairTool1View* getTool1View() const;
    MakeHairListView* getListView() const;
    engine::Node* getChildOfUI(const std::string& name) const;  // null when absent

protected:
    MakeHairView() = default;

private:
    struct MovingTool;
    struct TimelineTool;
    void addMovingTool(engine::Node* hair, engine::Sprite* tool, const MovingTool& row, bool changes);
    void addTimelineAction(engine::Node* hair, const TimelineTool& tool);
    void takeSnapshot();

    // Weak links to the page's own children, kept as nodes so this header needs no kit headers.
    engine::WeakPtr<engine::Node> toolView_;
    engine::WeakPtr<engine::Node> tool1View_;
    engine::WeakPtr<engine::Node> listView_;
};
