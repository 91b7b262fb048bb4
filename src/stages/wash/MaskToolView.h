// The wash page's tool box: nine tools on three pages and a plate that slides
// in for what the tweezers pick out. Each tool acts on the page's hair layers
// at its working tip, a point offset from the finger by a share of the
// dragged copy's size; the hair shows the state of the page the box is on.
//
// Design note: a tool counts as used the moment it starts a drag, and the
// stage completes at the first drag end with all nine used; the "next"
// button's visibility tells that completion already happened. Each tool is
// one row of the tool table, which names its rules for a move and a drop.
#pragma once

#include <string>
#include <vector>

#include "kits/TikoMoveToolView.h"

namespace engine {
class Sprite;
}

class MaskToolView : public TikoMoveToolView {
public:
    static constexpr int kTools = 9;
    static constexpr int kStep = 5;  // opacity moved per wetting or drying move
    static constexpr float kPlateTime = 0.3f;
    static constexpr float kPlateX = 145.f;
    static constexpr float kPlateY = 254.f;
    static constexpr int kTapHopTag = 0x7a9;  // the hop of a tapped tool
    static constexpr float kTapHopHeight = 24.f;
    static constexpr float kTapHopTime = 0.3f;

    // The tools in the order of their used-tool flags.
    using Row = TOOL_ROW<MaskToolView>;
    static const Row kToolTable[kTools];
    static int toolIndex(const std::string& name);  // -1 when not a tool

    static MaskToolView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;
    void onToolClick(engine::Touch* touch) override;  // a tapped tool hops in place: it wants lifting
    void onDecodePage() override;

    void addPanZi();     // the plate slides in
    void removePanZi();  // the plate slides out
    void addPanZiAction(engine::Sprite* sprite);  // a copy hops into the plate, then the plate leaves

    const std::vector<bool>& getUsedTools() const { return used_; }
    // The first tool of the page shown that has not been used yet; null when none (the idle hint's pick).
    engine::Node* firstUnusedShownTool() const;
    // The working tip of the current drag for a touch at point (window points).
    engine::Vec2 tipOf(const engine::Vec2& point) const;

protected:
    MaskToolView() = default;

private:
    engine::Node* pageUI() const;  // the page's UI node
    engine::Node* pageNode(const std::string& name) const;
    const Row* rowOf(const engine::Node* tool) const;  // null when it is no tool of the table

    // The tools' rules, given the working tip.
    void onTweezers(const engine::Vec2& tip);
    void onTweezersLetGo(const engine::Vec2& tip);  // what is still held goes back into the hair
    void onShampoo(const engine::Vec2& tip);
    void onConditioner(const engine::Vec2& tip);
    void onWet(const engine::Vec2& tip);
    void onRinse(const engine::Vec2& tip);
    void onDry(const engine::Vec2& tip);
    void onScissors(const engine::Vec2& tip);
    void onComb(const engine::Vec2& tip);
    void onCombLetGo(const engine::Vec2& tip);  // the falling-hair spray goes

    void shiftHair(const engine::Vec2& tip, const char* target, const char* const* up, int nUp,
                   const char* const* down, int nDown);
    void onLather(const engine::Vec2& tip, const char* picture);

    std::vector<bool> used_;
};
