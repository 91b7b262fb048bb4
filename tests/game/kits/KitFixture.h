// The kit tests' fixture: the game fixture on the real asset tree, a window
// of a chosen size, and tool boxes built from a layout string: three pages
// ("tool1" to "tool3", 768 apart) of three tools with their shadows, and the
// swipe area "bg" along the bottom. The UI node is scaled by the fit scale,
// as the game's layouts are. Each box records its hooks in calling order.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "GameFixture.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "kits/TikoMoveToolView.h"

// What a recording box does when asked to start a drag.
struct DragPlan {
    bool answer = true;                       // onToolDropBegan's answer
    std::string file;                         // onDropBegin's file ("" = the tool's picture)
    bool keepVisible = false;                 // onDropBegin's visible
    bool streak = true;                       // onDropBegin's streak
    DROP_NODE_VISIBLE landing = DROP_NODE_SHOW;  // what onDropEndCallBack hands onRemoveDropView
};

// A box that logs "began", "moved", "ended", "click" and "page" and drags as
// a stage would: setDropNode(click node), onDropBegin; onDropMove; onDropEnd.
template <class Box>
class RecordingBox : public Box {
public:
    static RecordingBox* create(const std::string& layout) {
        auto* box = new RecordingBox();
        box->layout_ = layout;
        return engine::Node::finishCreate(box);
    }
    std::vector<std::string> calls;
    std::vector<int> decodedPages;  // the page at each onDecodePage (paged boxes)
    DragPlan plan;

    // Overrides TikoMoveToolView's hook in paged boxes; unused in plain ones.
    virtual void onDecodePage() {
        if constexpr (std::is_base_of_v<TikoMoveToolView, Box>) decodedPages.push_back(this->getCurrentPage());
    }

    void onRun() override;
    bool onToolDropBegan(engine::Touch* touch) override {
        calls.push_back("began");
        if (!plan.answer) return false;
        this->setDropNode(this->getClickNode());
        this->onDropBegin(touch, plan.file, plan.keepVisible, plan.streak);
        return true;
    }
    void onToolDropMoved(engine::Touch* touch) override {
        calls.push_back("moved");
        this->onDropMove(touch);
    }
    void onToolDropEnded(engine::Touch* touch) override {
        calls.push_back("ended");
        this->onDropEnd(touch);
    }
    void onToolClick(engine::Touch*) override { calls.push_back("click"); }
    void onDropEndCallBack(engine::Touch*) override { this->onRemoveDropView(plan.landing); }

private:
    std::string layout_;
};

using PagedBox = RecordingBox<TikoMoveToolView>;
using PlainBox = RecordingBox<TikoToolView>;

class KitFixture : public GameFixture {
public:
    static float fitScale();  // the 768 x 1024 fit scale of the window

protected:
    void SetUp() override;

    // The window, then the running scene (the fit scale follows the window).
    void openWindow(float w, float h);

    // The three-page layout; page p holds tools tagged 3p-2 .. 3p named in kToolNames.
    static std::string pagedLayout();
    static const char* const kToolNames[9];

    // A box on the main layer, entered; the paged one shows page 1 (onInitPage(true, 0), settled).
    PagedBox* addPagedBox();
    PlainBox* addPlainBox();

    // Finds a tool (or shadow: name "yingzi") by name and tag in any group.
    static engine::Node* tool(TikoToolView* box, const std::string& name, int tag = -2);
    static int streaksOnEffectLayer();

    // Moves from a to b in n equal steps (a itself not sent).
    static void moveSteps(const engine::Vec2& a, const engine::Vec2& b, int n);
};

// The layout becomes the UI node, scaled by the fit scale.
template <class Box>
void RecordingBox<Box>::onRun() {
    engine::Node* ui = engine::LayoutReader::createNodeFromString(layout_, "kit box");
    ui->setScale(KitFixture::fitScale());
    this->addChild(ui);
    this->setUINode(ui);
}
