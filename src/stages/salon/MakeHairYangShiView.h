// Level play's target picture: it opens big over the salon and flies by
// itself into its corner beside the girl, shrinking and turning once. A tap
// on the corner picture pops it out big again over the dimmed page; once it
// has fully arrived, any tap sends it back. It never takes a touch, so the
// tools under it keep working the whole time.
#pragma once

#include "core/TikoUIView.h"
#include "engine/base/Types.h"

class MakeHairYangShiView : public TikoUIView {
public:
    static constexpr float kMoveTime = 1.0f;    // either way, corner <-> big
    static constexpr float kHalfTurn = 0.5f;    // each half of the one turn
    static constexpr float kCornerScale = 0.37f;
    static constexpr float kDimTime = 0.5f;
    // The big picture's opacity while it pops out: taps then do nothing.
    static constexpr uint8_t kMovingOpacity = 254;

    static MakeHairYangShiView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // never claimed

    void addFeiRuAction();   // the big picture flies into the corner
    void addTanChuAction();  // the corner picture pops out big

    engine::Node* getCorner() const;  // "yangshi"
    engine::Node* getBig() const;     // "tanchu"
    const engine::Vec2& getHomePosition() const { return home_; }

protected:
    MakeHairYangShiView() = default;

private:
    engine::Vec2 home_;  // where the big picture stands, from the layout
};
